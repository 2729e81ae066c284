#include "model/model.h"
#include "step/time_loop.h"

namespace rv {

void CheckFiniteState(Model& /*m*/) {}

}  // namespace rv
