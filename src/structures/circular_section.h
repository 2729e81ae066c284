// Section geometry of a circular pipe, partly or completely full, and the
// critical depth of a flow in it.
//
// Depths y are measured from the invert, diameters D in metres, flows in m3/s.
// A full pipe (y >= D) keeps a narrow pressure slot of width 0.005 D above the
// crown: it enters only the top width, so that the continuity equation of the
// culvert solver still has a finite storage term when the pipe is surcharged.
#pragma once

#include "model/array.h"

namespace rv {

struct Model;

// Flow area (m2) at depth y in a pipe of diameter D.
Real CircularFlowArea(Real y, Real d);
// Width of the free surface (m); the pressure-slot width 0.005 D when full.
Real CircularTopWidth(Real y, Real d);
// Wetted perimeter (m).
Real CircularWettedPerimeter(Real y, Real d);

// Critical-flow residual Q^2 T(y) / (g A(y)^3) - 1 of flow q at trial depth y
// in the pipe whose diameter is in CULVERT_DIAMETER: positive below the
// critical depth, negative above it.
Real CriticalFlowResidual(Model& m, Real y, Real q);

// Critical depth (m) of the flow magnitude q in the pipe whose diameter is in
// CULVERT_DIAMETER.  0 for q = 0 (no flow has no critical depth above the
// invert); otherwise within (0, D]: a flow too large for the pipe to carry at
// a free surface reaches critical only at the crown.
Real CulvertCriticalDepth(Model& m, Real q);

}  // namespace rv
