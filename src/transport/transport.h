// The transport scheme used for heat and every constituent: QUICKEST face
// values (third-order upstream interpolation with a curvature correction,
// written for non-uniform spacing), optionally through the ULTIMATE limiter,
// or first-order upwind values; explicit horizontal transport and the
// explicit share of vertical advection, then an implicit vertical solve for
// the rest of vertical advection and all vertical diffusion.
//
// The step entries work on one branch: CURRENT_WATERBODY, CURRENT_SURFACE_LAYER,
// CURRENT_UPSTREAM_SEGMENT and CURRENT_DOWNSTREAM_SEGMENT are set by the
// caller, and the four operand views of m.transport are aimed at the
// quantity's fields.  CURRENT_SEGMENT serves as the column index and is left
// changed.  Per branch and quantity the order is: aim TRANSPORT_FIELD_OLD;
// TransportHorizontalTerms; TransportVerticalTerms; aim the other three
// operands; TransportExplicitUpdate; (temperature pass only)
// TransportVerticalCoefficients; TransportTridiagonalSolve.  The
// coefficients of a branch's temperature pass serve its constituent passes
// of the same step.
#pragma once

namespace rv {

struct Model;

// Creates the unit's work arrays (start-up, before the storage is cleared)
// and clears the step work and HORIZONTAL_FACE_FLUX.
void AllocateTransportArrays(Model& m);

// Fills the weight and limiter tables from the finished geometry (once, at
// the end of the geometry set-up).  Uses CURRENT_SEGMENT, CURRENT_BRANCH and
// CURRENT_WATERBODY as loop variables.
void InterpolationMultipliers(Model& m);

// Horizontal face terms HORIZONTAL_FACE_FLUX of the faces CUS .. DS - 1:
// dispersive transport minus U times the face value (quantity x m/s).
void TransportHorizontalTerms(Model& m);

// Vertical face terms (-W times the face value) of the interfaces below the
// layers KT .. KB - 1 of every column; the interface below the bottom layer
// carries no flux.
void TransportVerticalTerms(Model& m);

// New values of every cell of the branch from the face terms, the boundary
// source and (with constituents on) the kinetic source.
void TransportExplicitUpdate(Model& m);

// Tridiagonal coefficients of the implicit vertical advection and diffusion
// of every column of the branch.
void TransportVerticalCoefficients(Model& m);

// Solves each column's tridiagonal system with the explicit result as right
// side; single-layer columns keep the explicit result.
void TransportTridiagonalSolve(Model& m);

}  // namespace rv
