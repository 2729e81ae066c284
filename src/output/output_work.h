// Private work storage of the outputs of the step and the normal end.
#pragma once

#include "model/array.h"

namespace rv {

struct OutputWork {};

}  // namespace rv
