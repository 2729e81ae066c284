#include "model/grid_arrays.h"

#include "model/model.h"
#include "model/storage.h"

namespace rv {

void CreateGridArrays(Model& m) { (void)m; }

}  // namespace rv
