// First tables and the three- and four-dimensional state arrays.
#pragma once

#include "model/array.h"

namespace rv {

struct StateArrays {
};

}  // namespace rv
