// Private work storage of the constituent step.
#pragma once

#include "model/array.h"

namespace rv {

struct ConstituentWork {
  // Kinetic operand of the temperature pass, (layer, segment): zero in every
  // cell for the whole run, since temperature has no kinetic source.  Created
  // at start-up and never written.
  Array<Real, 2> ZERO_KINETIC_SOURCE;
};

}  // namespace rv
