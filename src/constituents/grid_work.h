// Private work storage of the grid adjustment and the balances.
#pragma once

#include "model/array.h"

namespace rv {

struct GridWork {};

}  // namespace rv
