/*
 * Takes the model and returns, leaving every table as it was.
 */
#include "model/branch_tables.h"

#include "model/model.h"
#include "model/storage.h"

namespace rv {

void CreateBranchTables(Model& m) { (void)m; }

}  // namespace rv
