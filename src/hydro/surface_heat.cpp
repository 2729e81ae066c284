#include "hydro/hydro.h"
#include "model/model.h"

namespace rv {

void SurfaceRadiation(Model& /*m*/) {}
void SurfaceHeatStep(Model& /*m*/) {}

}  // namespace rv
