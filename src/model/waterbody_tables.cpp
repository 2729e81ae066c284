/*
 * Accepts the model and returns without reading or changing it.
 */
#include "model/waterbody_tables.h"

#include "model/model.h"
#include "model/storage.h"

namespace rv {

void CreateWaterbodyTables(Model& m) { (void)m; }

}  // namespace rv
