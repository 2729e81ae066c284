// The time loop: its head and the order of the phases of one step.
#pragma once

#include "model/array.h"

namespace rv {

struct Model;

// The operations that one pass of the loop calls, in the order of a step.
// The program runs the loop with kTimeLoopPhases; a table with some entries
// replaced runs the same loop around other work (the clock alone, a step
// that is rejected once), which is how the loop itself is tested.
struct TimeLoopPhases {
  // Loop head.
  void (*read_inputs)(Model&, Real& next_input_day);
  void (*blend_withdrawals)(Model&, Real& next_blend_day);
  void (*interpolate_inputs)(Model&);
  // Step re-entry: the boundary flows and the hydrodynamics, repeated while
  // the step control rejects the step.
  void (*structure_flows)(Model&);
  void (*lateral_fluxes)(Model&);
  bool (*hydrodynamic_step)(Model&);
  // The accepted step.
  void (*heat_step)(Model&);
  void (*temperature_transport)(Model&);
  void (*constituent_step)(Model&);
  void (*adjust_grid)(Model&);
  void (*compute_balances)(Model&);
  void (*update_old_level)(Model&);
  void (*advance_time)(Model&);
  void (*check_finite_state)(Model&);
  void (*write_outputs)(Model&);
  void (*write_restart)(Model&);
  // After the last step.
  void (*end_run)(Model&);
};

// The phases of the program.
extern const TimeLoopPhases kTimeLoopPhases;

// The loop head of every pass: the end-of-run test, the due boundary records,
// the blending re-evaluation, the boundary values of the current day and the
// cap that ends the step no later than one second after the next input
// record.  Returns false when the run has reached its end (END_OF_RUN).
bool BeginStep(Model& m);
bool BeginStep(Model& m, const TimeLoopPhases& phases);

// After an accepted step: a surface elevation, temperature or next time step
// that is not finite in an active cell (or a Julian day beyond the range of
// whole days) ends the run through the fatal exit, with a report in "rv.err"
// naming the quantity, the cell and the day.
void CheckFiniteState(Model& m);

// Runs time steps from the loop head until the end of the run, then the
// normal end.  A step that the time-step control rejects is repeated from its
// structure flows with the reduced step; the head does not run again for it.
void RunTimeLoop(Model& m);
void RunTimeLoop(Model& m, const TimeLoopPhases& phases);

}  // namespace rv
