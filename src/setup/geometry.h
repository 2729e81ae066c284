// Geometry of the grid, derived once at start-up from the bathymetry and the
// branch and waterbody cards.
//
// Conventions: layer K = 1 is the top row and LAYER_COUNT (KMX) the bottom
// row, whose top EL_LAYER_TOP(KMX, I) is the bottom of the grid; the active
// layers of a column are KT .. K_BOTTOM, within 2 .. KMX - 1.  Each branch
// owns the boundary columns US - 1 and DS + 1 beside its segments US .. DS.
// Z is the depression of the water surface below the top of the surface
// layer KT, positive downwards.  Lengths in m, areas in m2, volumes in m3.
//
// The set-up runs in two moments of the start-up sequence (the barrier cells
// are marked earlier, with the option switches):
//   ComputeBranchSlopes  -- the slope trigonometry, before the time schedule;
//   SetUpGeometry        -- everything else, after the run stamp and before
//                           the initial conditions; it ends with the transport
//                           interpolation weights.
#pragma once

#include "model/grid_lookup.h"

#include "model/array.h"

namespace rv {

struct Model;

// BRANCH_SLOPE_ANGLE = atan(BRANCH_SLOPE), and its sine and cosine, for
// every branch.
void ComputeBranchSlopes(Model& m);

// Layer elevations, surface and bottom layers, branch tables, widths, areas,
// volumes and depths, run statistics and gradient factors of every waterbody,
// then InterpolationMultipliers.  On a restart the surface layers KT,
// K_TOP_SEGMENT and Z (and the lowest surface per waterbody) stay as the
// restart file gave them, and everything that follows from them is
// recomputed.  An impossible description (too few layers, a water surface
// below the grid, a branch segment without water in layer 2, a branch that no
// join reaches) stops with an input error naming where it lies.
void SetUpGeometry(Model& m);


// Surface layer and deviation (cold start only) and bottom layer of every
// column of every waterbody, the deepest layer per waterbody, K_BOTTOM_INITIAL
// and ELKT.  Reads EL_LAYER_TOP, which it requires complete.
void SetSurfaceAndBottomLayers(Model& m);

}  // namespace rv
