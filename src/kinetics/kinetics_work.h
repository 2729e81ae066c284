// Private work storage of the kinetics unit.
#pragma once

#include "model/array.h"

namespace rv {

struct KineticsWork {
};

}  // namespace rv
