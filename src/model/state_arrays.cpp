#include "model/state_arrays.h"

#include "model/model.h"
#include "model/storage.h"

namespace rv {

void CreateStateArrays(Model& m) { (void)m; }

}  // namespace rv
