#include "model/model.h"
#include "step/step_flows.h"

namespace rv {

void StructureFlows(Model& /*m*/) {}

}  // namespace rv
