// Private work storage of the transport and heat-exchange units.
//
// The transport unit moves heat and every active constituent through the
// layer-by-segment grid of one branch at a time.  Its weight tables are
// filled once after the geometry is built (InterpolationMultipliers); the
// face terms and the tridiagonal coefficients are work of the step entries.
// Grid arrays are (layer, segment); direction 1 is flow toward higher index
// (downstream, or downward in the vertical), direction 2 the reverse.
// Suffixes 1, 2 and 3 name the previous, middle and next cell of a
// three-cell stencil in index order.  Lengths and heights in metres.
#pragma once

#include <cstdint>

#include "model/array.h"

namespace rv {

struct TransportWork {
  // ---- Operands of the step entries (the only set in the model), aimed by
  // the constituent step before each pass at the quantity being transported.
  View<Real, 2> TRANSPORT_FIELD_OLD;        // quantity at the start of the step (read)
  View<Real, 2> TRANSPORT_FIELD_NEW;        // receives the new values
  View<Real, 2> TRANSPORT_BOUNDARY_SOURCE;  // boundary sources and sinks, quantity x m3/s per cell
  View<Real, 2> TRANSPORT_KINETIC_SOURCE;   // kinetic source rate, quantity per second per cell

  // ---- Horizontal limiter factors (segment), ULTIMATE waterbodies only.
  Array<Real, 1> HORIZONTAL_SPACING_RATIO;       // S(I-1) / S(I), S the centre spacing
  Array<Real, 1> HORIZONTAL_SPACING_RATIO_RECIPROCAL;  // 1 / HORIZONTAL_SPACING_RATIO
  Array<Real, 1> HORIZONTAL_CURVATURE_PREVIOUS;  // curvature weight of the previous cell
  Array<Real, 1> HORIZONTAL_CURVATURE_SELF;      // curvature weight of the cell itself
  Array<Real, 1> HORIZONTAL_CURVATURE_NEXT;      // curvature weight of the next cell

  // ---- Horizontal face spacing (layer, segment): 0.5 (DLX(I) + DLX(I+1)).
  Array<Real, 2> HORIZONTAL_FACE_SPACING;

  // ---- Vertical face spacing and limiter factors (layer, waterbody).
  Array<Real, 2> VERTICAL_FACE_SPACING;  // 0.5 (H(K) + H(K+1))
  Array<Real, 2> VERTICAL_SPACING_RATIO;
  Array<Real, 2> VERTICAL_SPACING_RATIO_RECIPROCAL;  // 1 / VERTICAL_SPACING_RATIO
  Array<Real, 2> VERTICAL_CURVATURE_PREVIOUS;
  Array<Real, 2> VERTICAL_CURVATURE_SELF;
  Array<Real, 2> VERTICAL_CURVATURE_NEXT;

  // ---- Face terms of a pass (layer, segment).
  Array<Real, 2> VERTICAL_FACE_FLUX;  // -W x face value at the interface below a cell

  // ---- Transport work of the step (layer, segment): everything of a pass
  // that does not depend on the quantity moved.  Formed once per branch and
  // step by FormTransportStepWork from the step's U, W, diffusivities, DLT and
  // geometry; read by the temperature pass and by every constituent pass of
  // the branch in that step.  Face (K, I) lies between segments I and I+1,
  // interface (K, I) below cell (K, I); only the faces and interfaces of the
  // branch's columns are written, and of each family only what its scheme reads.
  //
  // Horizontal faces.  HORIZONTAL_STENCIL packs the column of each stencil
  // cell relative to I (-1 to 2, stored plus 1 in two bits: cell 1 in bits
  // 0-1, cell 2 in bits 2-3, cell 3 in bits 4-5), after the replacements at
  // barriers, missing neighbours and reversed flow.
  Array<Int, 2> HORIZONTAL_STENCIL;                  // QUICKEST and ULTIMATE
  Array<Real, 2> HORIZONTAL_FLUX_COEFFICIENT_1;      // D1 - U E1: face term = sum of these x C (QUICKEST)
  Array<Real, 2> HORIZONTAL_FLUX_COEFFICIENT_2;      // D2 - U E2
  Array<Real, 2> HORIZONTAL_FLUX_COEFFICIENT_3;      // D3 - U E3
  Array<Real, 2> HORIZONTAL_FACE_WEIGHT_1;           // QUICKEST face weights E1..E3 (ULTIMATE)
  Array<Real, 2> HORIZONTAL_FACE_WEIGHT_2;
  Array<Real, 2> HORIZONTAL_FACE_WEIGHT_3;
  Array<Real, 2> HORIZONTAL_DISPERSION_COEFFICIENT_1;  // DX x dispersion weight, m/s (ULTIMATE)
  Array<Real, 2> HORIZONTAL_DISPERSION_COEFFICIENT_2;
  Array<Real, 2> HORIZONTAL_DISPERSION_COEFFICIENT_3;
  Array<Real, 2> HORIZONTAL_COURANT;                 // DLT U / S, signed (ULTIMATE)
  Array<Real, 2> HORIZONTAL_CONDUCTANCE;             // DX / face spacing, m/s (upwind)
  // Vertical interfaces.
  Array<Real, 2> VERTICAL_FACE_WEIGHT_1;             // QUICKEST face weights E1..E3
  Array<Real, 2> VERTICAL_FACE_WEIGHT_2;
  Array<Real, 2> VERTICAL_FACE_WEIGHT_3;
  Array<Real, 2> VERTICAL_COURANT;                   // DLT W / face spacing, signed (ULTIMATE)
  Array<Real, 2> VERTICAL_LIMITER_RATIO;             // limiter factors of the donor (ULTIMATE)
  Array<Real, 2> VERTICAL_LIMITER_RATIO_RECIPROCAL;
  Array<Real, 2> VERTICAL_LIMITER_CURVATURE_NEXT;
  Array<Real, 2> VERTICAL_LIMITER_CURVATURE_SELF;
  Array<Real, 2> VERTICAL_LIMITER_CURVATURE_PREVIOUS;
  // Implicit vertical system of each column and its forward elimination.
  Array<Real, 2> TRIDIAGONAL_LOWER;               // coefficient of C(K-1) in row K
  Array<Real, 2> TRIDIAGONAL_UPPER;               // coefficient of C(K+1) in row K
  Array<Real, 2> TRIDIAGONAL_DIAGONAL;            // coefficient of C(K) in row K
  Array<Real, 2> TRIDIAGONAL_PIVOT;               // pivots of the forward elimination
  Array<Real, 2> TRIDIAGONAL_ELIMINATION_RATIO;   // LOWER(K) / PIVOT(K-1), rows below the surface

  // ---- What the step work of each branch (BRANCH_COUNT) was formed for: the
  // step (NIT), its length DLT (s), the surface layer and the first active
  // segment; and, in builds with bounds checks, a fingerprint of the bits of
  // every input it was formed from.  Every pass that reads the work checks
  // these against the model's current values first.
  Array<Int, 1> STEP_WORK_ITERATION;
  Array<Real, 1> STEP_WORK_TIME_STEP;
  Array<Int, 1> STEP_WORK_SURFACE_LAYER;
  Array<Int, 1> STEP_WORK_UPSTREAM_SEGMENT;
  Array<std::uint64_t, 1> STEP_WORK_INPUTS;

  // ---- Horizontal weights (layer, segment, direction).
  Array<Real, 3> HORIZONTAL_LINEAR_WEIGHT_DOWNSTREAM;  // L0 / (L0 + LD)
  Array<Real, 3> HORIZONTAL_DONOR_LENGTH_SQUARED;      // L0^2
  Array<Real, 3> HORIZONTAL_LINEAR_WEIGHT_DONOR;       // LD / (L0 + LD)
  Array<Real, 3> HORIZONTAL_QUICKEST_DENOMINATOR_1;
  Array<Real, 3> HORIZONTAL_QUICKEST_DENOMINATOR_2;
  Array<Real, 3> HORIZONTAL_QUICKEST_DENOMINATOR_3;
  Array<Real, 3> HORIZONTAL_QUICKEST_GRADIENT_1;
  Array<Real, 3> HORIZONTAL_QUICKEST_GRADIENT_2;
  Array<Real, 3> HORIZONTAL_QUICKEST_GRADIENT_3;
  Array<Real, 3> HORIZONTAL_DISPERSION_WEIGHT_1;  // gradient / (denominator x face spacing)
  Array<Real, 3> HORIZONTAL_DISPERSION_WEIGHT_2;
  Array<Real, 3> HORIZONTAL_DISPERSION_WEIGHT_3;

  // ---- Vertical weights (layer, direction, waterbody).  The rows at the
  // surface layer are formed per column from its actual thickness.
  Array<Real, 3> VERTICAL_DONOR_HEIGHT_SQUARED;
  Array<Real, 3> VERTICAL_LINEAR_WEIGHT_DOWNSTREAM;
  Array<Real, 3> VERTICAL_LINEAR_WEIGHT_DONOR;
  Array<Real, 3> VERTICAL_QUICKEST_DENOMINATOR_1;
  Array<Real, 3> VERTICAL_QUICKEST_DENOMINATOR_2;
  Array<Real, 3> VERTICAL_QUICKEST_DENOMINATOR_3;
  Array<Real, 3> VERTICAL_QUICKEST_GRADIENT_1;
  Array<Real, 3> VERTICAL_QUICKEST_GRADIENT_2;
  Array<Real, 3> VERTICAL_QUICKEST_GRADIENT_3;
};

}  // namespace rv
