#include "model/model.h"
#include "output/outputs.h"

namespace rv {

void WriteOutputs(Model& /*m*/) {}

}  // namespace rv
