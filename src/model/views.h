// Named views into the state arrays (no storage of their own).
#pragma once

#include "model/array.h"

namespace rv {

struct ArrayViews {
};

}  // namespace rv
