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
  Array<Real, 1> HORIZONTAL_CURVATURE_PREVIOUS;  // curvature weight of the previous cell
  Array<Real, 1> HORIZONTAL_CURVATURE_SELF;      // curvature weight of the cell itself
  Array<Real, 1> HORIZONTAL_CURVATURE_NEXT;      // curvature weight of the next cell

  // ---- Forward-sweep column of the tridiagonal solve (layer), reused by every column.
  Array<Real, 1> TRIDIAGONAL_FORWARD;

  // ---- Horizontal face spacing (layer, segment): 0.5 (DLX(I) + DLX(I+1)).
  Array<Real, 2> HORIZONTAL_FACE_SPACING;

  // ---- Vertical face spacing and limiter factors (layer, waterbody).
  Array<Real, 2> VERTICAL_FACE_SPACING;  // 0.5 (H(K) + H(K+1))
  Array<Real, 2> VERTICAL_SPACING_RATIO;
  Array<Real, 2> VERTICAL_CURVATURE_PREVIOUS;
  Array<Real, 2> VERTICAL_CURVATURE_SELF;
  Array<Real, 2> VERTICAL_CURVATURE_NEXT;

  // ---- Step work (layer, segment).  The per-face QUICKEST and dispersion
  // weights are formed and used inside one face; they need no array.
  Array<Real, 2> VERTICAL_FACE_FLUX;      // -W x face value at the interface below a cell
  Array<Real, 2> TRIDIAGONAL_LOWER;       // coefficient of C(K-1) in row K
  Array<Real, 2> TRIDIAGONAL_UPPER;       // coefficient of C(K+1) in row K
  Array<Real, 2> TRIDIAGONAL_DIAGONAL;    // coefficient of C(K) in row K
  Array<Real, 2> TRIDIAGONAL_RIGHT_SIDE;  // right-hand side (the explicit result)
  Array<Real, 2> TRIDIAGONAL_PIVOT;       // pivots of the forward elimination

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
