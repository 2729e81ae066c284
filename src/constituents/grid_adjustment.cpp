#include "constituents/constituents.h"
#include "model/model.h"

namespace rv {

void AdjustGrid(Model& /*m*/) {}

}  // namespace rv
