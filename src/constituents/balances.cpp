#include "constituents/constituents.h"
#include "model/model.h"

namespace rv {

void ComputeBalances(Model& /*m*/) {}

}  // namespace rv
