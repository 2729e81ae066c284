#include "model/model.h"
#include "output/outputs.h"

namespace rv {

void WriteRestart(Model& /*m*/) {}

}  // namespace rv
