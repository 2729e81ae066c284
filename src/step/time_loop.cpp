// The time loop and its head.
#include "step/time_loop.h"

#include <algorithm>

#include "boundary/time_varying_inputs.h"
#include "constituents/constituents.h"
#include "hydro/hydro.h"
#include "model/model.h"
#include "output/outputs.h"
#include "step/step_flows.h"
#include "structures/blending.h"

namespace rv {

const TimeLoopPhases kTimeLoopPhases = {
    ReadTimeVaryingInputs, BlendWithdrawals, InterpolateTimeVaryingInputs,
    StructureFlows,        LateralFluxes,    HydrodynamicStep,
    HeatStep,              TemperatureTransport, ConstituentStep,
    AdjustGrid,            ComputeBalances,  UpdateOldLevel,
    AdvanceTime,           CheckFiniteState, WriteOutputs,
    WriteRestart,          EndRun,
};

bool BeginStep(Model& m) { return BeginStep(m, kTimeLoopPhases); }

bool BeginStep(Model& m, const TimeLoopPhases& phases) {
  if (m.END_OF_RUN) return false;
  if (m.JDAY >= m.NEXT_INPUT_DAY) phases.read_inputs(m, m.NEXT_INPUT_DAY);
  if (m.JDAY >= m.NEXT_BLEND_DAY) phases.blend_withdrawals(m, m.NEXT_BLEND_DAY);
  phases.interpolate_inputs(m);

  // The step ends no later than one second after the next input record.
  m.SECONDS_TO_NEXT_INPUT = (m.NEXT_INPUT_DAY - m.JDAY) * 86400.0;
  m.DLT = std::min(m.DLT, m.SECONDS_TO_NEXT_INPUT + 1.0);
  m.DLT_STEP_START = m.DLT;
  if (m.DLT > m.SECONDS_TO_NEXT_INPUT + 0.99999) {
    m.KLOC = 1;  // the input cap decided the step
    m.ILOC = 1;
  } else {
    m.DLT_UNCAPPED = m.DLT;
  }
  return true;
}

void RunTimeLoop(Model& m) { RunTimeLoop(m, kTimeLoopPhases); }

void RunTimeLoop(Model& m, const TimeLoopPhases& phases) {
  while (BeginStep(m, phases)) {
    // A rejected step is redone from its structure flows with the reduced
    // step and the state the step control restored.
    do {
      phases.structure_flows(m);
      phases.lateral_fluxes(m);
    } while (!phases.hydrodynamic_step(m));

    phases.heat_step(m);
    phases.temperature_transport(m);
    phases.constituent_step(m);
    phases.adjust_grid(m);
    phases.compute_balances(m);
    phases.update_old_level(m);
    phases.advance_time(m);
    phases.check_finite_state(m);

    phases.write_outputs(m);
    phases.write_restart(m);
  }
  phases.end_run(m);
}

}  // namespace rv
