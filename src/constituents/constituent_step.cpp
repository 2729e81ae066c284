#include "constituents/constituents.h"
#include "model/model.h"

namespace rv {

void HeatStep(Model& /*m*/) {}
void TemperatureTransport(Model& /*m*/) {}
void ConstituentStep(Model& /*m*/) {}

}  // namespace rv
