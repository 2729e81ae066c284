// The outputs of every step and the normal end of the run.
#pragma once

namespace rv {

struct Model;

// Per waterbody the snapshot, profile, spreadsheet, vector-plot, contour,
// kinetic-flux and screen outputs that are due; then the time-series and
// withdrawal outflow outputs that are due.
void WriteOutputs(Model& m);

// The restart file, when one is due.
void WriteRestart(Model& m);

// The normal end: run statistics in every snapshot file that is on, files
// closed, "rv.wrn" removed unless a warning was written, "rv.err" removed, and
// the final console lines.
void EndRun(Model& m);

}  // namespace rv
