// What the set-up does with a restart file beyond reading it.
#pragma once

namespace rv {

struct Model;

// On a restart, once the geometry and the initial state are set up: the state that the run carries
// from step to step beyond the twelve saved records (the current upstream
// segments and lowered bottoms, epiphyton per volume, the reversible-outlet
// flags, the pipe state) is put back from the carried-state record; a file
// without that record leaves those items as the set-up made them, except
// epiphyton per volume, which is derived from the restored epiphyton per
// area.  Nothing on a cold start.
void RestoreCarriedState(Model& m);

}  // namespace rv
