#include "model/model.h"
#include "output/outputs.h"

namespace rv {

void EndRun(Model& /*m*/) {}

}  // namespace rv
