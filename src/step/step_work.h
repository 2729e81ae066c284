// Private work storage of the step boundary flows (structure and lateral flows).
#pragma once

#include "model/array.h"

namespace rv {

struct StepWork {};

}  // namespace rv
