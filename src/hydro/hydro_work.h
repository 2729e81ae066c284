// Private work storage of the hydrodynamic solver.
#pragma once

#include "model/array.h"

namespace rv {

struct HydroWork {
  // The warning on a face closed by barriers in every layer has been written
  // (once per run).
  Logical CLOSED_FACE_WARNED = false;
};

struct Model;

// Sets the solver's work storage to its starting state (start-up).
void AllocateHydroArrays(Model& m);

}  // namespace rv
