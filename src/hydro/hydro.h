// The hydrodynamic solver: water surface, velocities, eddy viscosity, the
// stable time step with step repetition, and the surface heat exchange and
// ice cover.
#pragma once

namespace rv {

struct Model;

// Boundary columns and densities, pressure gradients, wind, eddy viscosity,
// momentum terms, the free surface and the velocities of every branch, then
// the time-step control.  Returns true when the step is accepted (the depths
// of the accepted step are then set); false when it was rejected: DLT is
// reduced, the saved state is restored and the step must be redone from the
// structure flows.  A negative surface layer at the minimum step ends the
// run through the unstable-surface exit.
bool HydrodynamicStep(Model& m);

// Radiation of the current waterbody (CURRENT_WATERBODY, CURRENT_SURFACE_LAYER
// set): short-wave and long-wave terms that its branches share.
void SurfaceRadiation(Model& m);

// Surface heat exchange, short-wave penetration, sediment heat and ice cover
// of the current branch (CURRENT_WATERBODY, CURRENT_BRANCH,
// CURRENT_SURFACE_LAYER set), after SurfaceRadiation of its waterbody.
void SurfaceHeatStep(Model& m);

// The wind-stress factor of every segment of every branch as the ice cover
// left it (0 under detailed ice, else 1), for a run that starts from a saved
// ice cover.
void DeriveIceFreeFactors(Model& m);

}  // namespace rv
