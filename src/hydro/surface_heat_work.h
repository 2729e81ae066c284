// Private work storage of the surface heat exchange and ice cover.
#pragma once

#include "model/array.h"

namespace rv {

struct SurfaceHeatWork {};

}  // namespace rv
