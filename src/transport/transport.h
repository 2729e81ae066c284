// The transport scheme used for heat and every constituent: QUICKEST face
// values (third-order upstream interpolation with a curvature correction,
// written for non-uniform spacing), optionally through the ULTIMATE limiter,
// or first-order upwind values; explicit horizontal transport and the
// explicit share of vertical advection, then an implicit vertical solve for
// the rest of vertical advection and all vertical diffusion.
//
// The step entries work on one branch: CURRENT_WATERBODY, CURRENT_SURFACE_LAYER,
// CURRENT_BRANCH, CURRENT_UPSTREAM_SEGMENT and CURRENT_DOWNSTREAM_SEGMENT are
// set by the caller, and the four operand views of m.transport are aimed at
// the quantity's fields.  CURRENT_SEGMENT serves as the column index and is
// left changed.
//
// Everything of a pass that does not depend on the quantity moved (face
// weights, Courant and diffusion numbers, dispersion products, limiter
// factors, the implicit vertical system and its elimination) is the branch's
// step work, formed once per branch and step by FormTransportStepWork after
// the step's velocities, diffusivities, DLT and geometry are final.  Per
// branch the order is: FormTransportStepWork; then per quantity (temperature
// first, then each constituent): aim TRANSPORT_FIELD_OLD;
// TransportHorizontalTerms; TransportVerticalTerms; aim the other three
// operands; TransportExplicitUpdate; TransportTridiagonalSolve.  Each entry
// that reads the step work stops the program with a message when the work
// was formed for another step, time step, surface layer or first segment
// (and, in builds with bounds checks, from other inputs).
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

// The step work of the current branch from U, W, HORIZONTAL_DIFFUSIVITY,
// VERTICAL_DIFFUSIVITY, VERTICAL_DIFFUSIVITY_LIMITED, DLT, the waterbody's
// scheme switches and VERTICAL_TRANSPORT_WEIGHT, and the geometry (K_BOTTOM,
// KT, CUS, BARRIER_CELL, CELL_AREA, WIDTH_LAYER_BOTTOM, the surface-layer
// thickness, area and centre spacing, the weight tables): the face work, the
// tridiagonal coefficients and the forward elimination; records what it was
// formed for.
void FormTransportStepWork(Model& m);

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
// of every column of the branch (part of FormTransportStepWork).
void TransportVerticalCoefficients(Model& m);

// Solves each column's tridiagonal system, eliminated by the step work, with
// the explicit result as right side; single-layer columns keep the explicit
// result.
void TransportTridiagonalSolve(Model& m);

}  // namespace rv
