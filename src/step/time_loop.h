// The time loop: its head and the order of the phases of one step.
#pragma once

namespace rv {

struct Model;

// The loop head of every pass: the end-of-run test, the due boundary records,
// the blending re-evaluation, the boundary values of the current day and the
// cap that ends the step no later than one second after the next input
// record.  Returns false when the run has reached its end (END_OF_RUN).
bool BeginStep(Model& m);

// After an accepted step: a surface elevation, temperature or next time step
// that is not finite in an active cell ends the run through the fatal exit.
void CheckFiniteState(Model& m);

// Runs time steps from the loop head until the end of the run.  A step that
// the time-step control rejects is repeated from its structure flows with the
// reduced step; the head does not run again for it.
void RunTimeLoop(Model& m);

}  // namespace rv
