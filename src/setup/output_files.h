// Which blending and withdrawal-output files exist, and the opening of every
// output file of the run with its header.
#pragma once

namespace rv {

struct Model;

// After the withdrawal groups (every start): the blend-ratio file stays on
// only when some group has several withdrawals or some withdrawal is not
// fixed (its channel then taken from NEXT_FREE_UNIT); the weekend switch of
// the blending; and, when the segment outflows are put out, every
// withdrawal that shares its withdrawal-output segment with another gets
// four files of its own, with four channels from NEXT_FREE_UNIT.
void DecideBlendingOutputs(Model& m);

// Last step of the set-up.  Cold start: creates the time-series and
// per-waterbody files with their headers (the profile file with the number
// of profile dates and the initial profiles).  Restart: reopens them for
// appending and moves the spreadsheet, profile and time-series files back
// to the restart day, so that the rows written from then on replace those
// of the earlier run from that day on (a profile dated exactly JDAY stays).
// Every start: creates the withdrawal outflow files, "blend_ratios.opt" and
// "avoidance_log.opt" with their headers, each when its output is on.
void OpenOutputFiles(Model& m);

}  // namespace rv
