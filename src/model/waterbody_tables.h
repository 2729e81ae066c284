// Per-waterbody parameter and file-name tables.
#pragma once

#include "model/array.h"

namespace rv {

struct WaterbodyTables {
};

}  // namespace rv
