// Global scalars of the model: the shared current indices, time and step
// counters, and every other single value that the phases pass to one another
// through storage.  Each subsystem keeps its scalars in its own section below.
#pragma once

#include "model/array.h"

namespace rv {

struct ModelScalars {
  // ---------------------------------------------------------------- current indices
  // Set by a calling phase before it calls a unit's entry operation; several
  // operations use them as loop variables and leave them changed.
  Int CURRENT_WATERBODY = 0;
  Int CURRENT_BRANCH = 0;
  Int CURRENT_SEGMENT = 0;
  Int CURRENT_SURFACE_LAYER = 0;
  Int CURRENT_UPSTREAM_SEGMENT = 0;
  Int CURRENT_DOWNSTREAM_SEGMENT = 0;
  Int CURRENT_CONSTITUENT = 0;
  Int CONNECTED_BRANCH = 0;
  Real JUNCTION_ANGLE = 0.0;


  // ---------------------------------------------------------------- model storage and start-up
  Real CPU_TIME_AT_START = 0.0;  // s of processor time when the program started


  // ---------------------------------------------------------------- control input


  // ---------------------------------------------------------------- transport, heat exchange, density


  // ---------------------------------------------------------------- report tables, calendar, screen


  // ---------------------------------------------------------------- boundary inputs


  // ---------------------------------------------------------------- initial set-up


  // ---------------------------------------------------------------- structures and connections


  // ---------------------------------------------------------------- step boundary flows


  // ---------------------------------------------------------------- hydrodynamics


  // ---------------------------------------------------------------- kinetics


  // ---------------------------------------------------------------- constituents, grid, balances


  // ---------------------------------------------------------------- output and end of run


};

}  // namespace rv
