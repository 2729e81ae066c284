// Structure, withdrawal and tributary arrays.
#pragma once

#include "model/array.h"

namespace rv {

struct StructureArrays {
};

}  // namespace rv
