// Private work storage of the surface heat exchange and ice cover.
#pragma once

#include "model/array.h"

namespace rv {

// Thinnest ice the detailed ice balance keeps, m: a thinner new thickness
// melts the ice away.  The ice-surface temperature relaxation converges only
// for ice at least this thick, so no starting thickness may lie between 0
// and this value when the detailed balance runs.
inline constexpr Real kThinnestIce = 0.005;

// Passes of the ice-surface temperature relaxation after which it stops with
// a warning.
inline constexpr Int kIceSurfacePassLimit = 500;

// The unit keeps no storage between its calls: the light extinction of a
// cell is formed where it is used, and everything that persists (ice, the
// heat accumulators) is model state.
struct SurfaceHeatWork {};

}  // namespace rv
