// Private work storage of the constituent step (the zero kinetic field of the temperature pass).
#pragma once

#include "model/array.h"

namespace rv {

struct ConstituentWork {};

}  // namespace rv
