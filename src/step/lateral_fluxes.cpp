#include "model/model.h"
#include "step/step_flows.h"

namespace rv {

void LateralFluxes(Model& /*m*/) {}

}  // namespace rv
