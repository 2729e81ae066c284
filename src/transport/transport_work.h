// Private work storage of the transport and heat-exchange units.
#pragma once

#include "model/array.h"

namespace rv {

struct TransportWork {
};

}  // namespace rv
