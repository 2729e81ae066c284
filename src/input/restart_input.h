// What the set-up does with a restart file beyond reading it.
#pragma once

namespace rv {

struct Model;

// On a restart, once the geometry, the initial state and the first boundary
// records are set up: the state that the run carries from step to step
// beyond the twelve saved records (the active grid, the surface cells, what
// the last kinetics update and the last open-water heat exchange left, the
// reversible outlet, the branch inflows, the pipe state, the report pages)
// is put back from the carried-state record; a file without that record
// leaves those items as the set-up made them, except epiphyton per volume,
// which is derived from the restored epiphyton per area.  The ice-free wind
// factors follow the restored ice cover in either case.  Nothing on a cold
// start.
void RestoreCarriedState(Model& m);

}  // namespace rv
