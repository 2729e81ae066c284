// Two-dimensional grid arrays and flags.
#pragma once

#include "model/array.h"

namespace rv {

struct GridArrays {
};

}  // namespace rv
