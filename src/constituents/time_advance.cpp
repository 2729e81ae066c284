#include "constituents/constituents.h"
#include "model/model.h"

namespace rv {

void UpdateOldLevel(Model& /*m*/) {}
void AdvanceTime(Model& m) { m.END_OF_RUN = true; }

}  // namespace rv
