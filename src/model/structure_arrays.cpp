#include "model/structure_arrays.h"

#include "model/model.h"
#include "model/storage.h"

namespace rv {

void CreateStructureArrays(Model& m) { (void)m; }

}  // namespace rv
