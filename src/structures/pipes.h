// Pipes: the flow of every pipe over one time step, from the water levels at
// its two ends, by the unsteady culvert model advanced in sub-steps.
#pragma once

#include "model/array.h"

namespace rv {

struct Model;

// Creates the per-pipe maximum velocity (0.01 m/s) and the first-sub-step and
// no-flow flags (both true); called once at start-up, after the culvert unit.
void AllocatePipeArrays(Model& m);

// Sets Q_PIPE of every pipe to its mean flow over DLT (m3/s, positive from
// the upstream to the downstream segment) and advances the pipe state.
// `iteration` is NIT (0 on the first step of a cold start: ten equal
// sub-steps), `julian_day` is JDAY, used only in culvert warnings.
void PipeFlows(Model& m, Int iteration, Real julian_day);

// Saves the whole pipe state that a try of a step changes (the six profile,
// sub-step and flow arrays, the maximum velocity and the first-sub-step and
// no-flow flags), and
// puts it back for a repeated try, so that the repeated try starts every pipe
// exactly where the rejected one did.  The step flows call SavePipeState
// right before PipeFlows; the step repetition calls RestorePipeState before
// the step is tried again.  Both do nothing without pipes.
void SavePipeState(Model& m);
void RestorePipeState(Model& m);

}  // namespace rv
