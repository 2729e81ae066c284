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

bool BeginStep(Model& m) {
  if (m.END_OF_RUN) return false;
  if (m.JDAY >= m.NEXT_INPUT_DAY) ReadTimeVaryingInputs(m, m.NEXT_INPUT_DAY);
  if (m.JDAY >= m.NEXT_BLEND_DAY) BlendWithdrawals(m, m.NEXT_BLEND_DAY);
  InterpolateTimeVaryingInputs(m);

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

void RunTimeLoop(Model& m) {
  while (BeginStep(m)) {
    // A rejected step is redone from its structure flows with the reduced
    // step and the state the step control restored.
    do {
      StructureFlows(m);
      LateralFluxes(m);
    } while (!HydrodynamicStep(m));

    HeatStep(m);
    TemperatureTransport(m);
    ConstituentStep(m);
    AdjustGrid(m);
    ComputeBalances(m);
    UpdateOldLevel(m);
    AdvanceTime(m);
    CheckFiniteState(m);

    WriteOutputs(m);
    WriteRestart(m);
  }
  EndRun(m);
}

}  // namespace rv
