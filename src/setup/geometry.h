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


// The rules of the geometry that the grid adjustment applies again when the
// surface layer or a branch's upstream end moves:

// Cross-section of the surface cell of column i of branch jb (waterbody jw)
// from KT, K_TOP_SEGMENT and Z: the wetted part of layer K_TOP_SEGMENT
// below the water surface and the whole cells down to KT, m2.
Real SurfaceCellArea(const Model& m, Int jw, Int jb, Int i);

// DEPTH and DEPTH_LAYER_CENTRE of column i, layers KT .. LAYER_COUNT, below a
// surface cell `thickness` m thick.
void ColumnDepths(Model& m, Int jw, Int i, Real thickness);

// Bottom layer of the boundary cell beside column `inner` of a branch of
// waterbody jw whose end is tied to segment `head` of branch `joined`:
// within the waterbody the shallower of the two columns; across waterbodies
// down to the first layer whose top lies at or below the top of the head
// segment's bottom layer.  `current` is kept when no layer qualifies.
Int HeadBoundaryBottomLayer(const Model& m, Int jw, Int inner, Int head, Int joined, Int current);

// Every branch whose downstream end is tied to a segment above the current
// upstream segment of the branch holding it is tied to that current upstream
// segment instead (BRANCH_CURRENT_DOWNSTREAM_HEAD_SEGMENT); never moved back.
void CurrentDownstreamHeads(Model& m);

// Number of active cells of the model: KT .. K_BOTTOM of every segment
// CUS .. BRANCH_DOWNSTREAM_SEGMENT of every branch.
Int ActiveCellCount(const Model& m);

// Surface layer and deviation (cold start only) and bottom layer of every
// column of every waterbody, the deepest layer per waterbody, K_BOTTOM_INITIAL
// and ELKT.  Reads EL_LAYER_TOP, which it requires complete.
void SetSurfaceAndBottomLayers(Model& m);

}  // namespace rv
