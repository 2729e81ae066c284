#include "model/views.h"

#include "model/model.h"
#include "model/storage.h"

namespace rv {

void SetArrayViews(Model& m) { (void)m; }

}  // namespace rv
