// Start-up steps 1 to 9: the control-file head and the creation of storage.
#include "model/model.h"
#include "model/run_model.h"
#include "model/storage.h"

namespace rv {

void ReadControlHead(Model& m) { DeriveCounts(m); }

void CreateModelStorage(Model& m) {
  CreateStateArrays(m);      // step 3
  SetArrayViews(m);          // step 4
  CreateWaterbodyTables(m);  // step 5
  CreateBranchTables(m);     // step 6
  CreateGridArrays(m);       // step 7
  CreateStructureArrays(m);  // step 8
}

}  // namespace rv
