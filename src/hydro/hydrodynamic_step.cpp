#include "hydro/hydro.h"
#include "model/model.h"

namespace rv {

bool HydrodynamicStep(Model& /*m*/) { return true; }

}  // namespace rv
