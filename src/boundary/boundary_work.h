// Private storage of the time-varying boundary-input unit: the file units and
// the previous and next records of every series.
#pragma once

#include "model/array.h"

namespace rv {

struct BoundaryInputWork {
};

}  // namespace rv
