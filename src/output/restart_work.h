// Work storage of the restart file between its reading and the set-up.
#pragma once

#include <vector>

#include "model/array.h"

namespace rv {

// The values of the carried-state record of a restart file, in record
// order, kept from the restart input (before the clearing and the geometry
// set-up, which give these items their cold-start values) until the set-up
// puts them back.
struct RestartWork {
  bool CARRIED_STATE_READ = false;  // the file held the carried-state record
  std::vector<Int> CARRIED_INTS;
  std::vector<Real> CARRIED_REALS;
  std::vector<Logical> CARRIED_LOGICALS;
};

}  // namespace rv
