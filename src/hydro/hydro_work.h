// Private work storage of the hydrodynamic solver (saved state for a repeated step, solver rows).
#pragma once

#include "model/array.h"

namespace rv {

struct HydroWork {};

}  // namespace rv
