// The blocks of the hydrodynamic step, shared between the files of the
// solver.  Each works on the branch named by the current indices
// (CURRENT_WATERBODY, CURRENT_BRANCH, CURRENT_SURFACE_LAYER,
// CURRENT_UPSTREAM_SEGMENT, CURRENT_DOWNSTREAM_SEGMENT).
#pragma once

#include "model/model.h"

namespace rv {

// Index ranges of the current branch: columns iut .. idt (a head boundary
// adds its boundary column) and faces iut .. idt - 1.
struct BranchRange {
  Int jw, jb, kt, iu, id, iut, idt;
};
BranchRange CurrentBranch(const Model& m);

// Sets the current indices to waterbody jw and branch jb.
void SelectHydroBranch(Model& m, Int jw, Int jb);

// First branch loop.
void BoundaryColumnsAndDensities(Model& m);  // boundary columns, QIN/TIN/CIN, RHO
void PressureGradient(Model& m);             // hydrostatic pressure and its gradient
void WindForcing(Model& m);                  // wind stress, wave decay, junctions, inflow mixing
void EddyViscosity(Model& m);                // AZ and the vertical diffusivities
void MomentumTerms(Model& m);                // shear, friction, advection, dispersion, slope
void ColumnSums(Model& m);                   // the column sums of the surface system

// Second branch loop.
void FreeSurface(Model& m);            // surface system of the branch and its solution
void SurfaceGeometry(Model& m);        // surface layer index, thickness, area, width
void NewPressureGradient(Model& m);    // pressure gradient with the new surface
void BoundaryVelocities(Model& m);     // inflow placement and the boundary faces
void InteriorVelocities(Model& m);     // explicit update of the interior faces
void ImplicitViscosity(Model& m);      // implicit vertical viscosity of each face
void FlowCorrection(Model& m);         // face flows made consistent with the surface
void HeadFlowsAndVerticalVelocity(Model& m);
void LayerDepths(Model& m);            // depths of the accepted step

// After both loops: true when the step stands; false when it was rejected
// with DLT reduced and the saved state restored.
bool TimeStepControl(Model& m);

// Face area of layer k at face i: the new surface-layer face area in the
// surface layer, BHR below.
inline Real FaceArea(const Model& m, Int k, Int i, Int kt) {
  return k == kt ? m.BHRKT1(i) : m.BHR(k, i);
}
// The same at the start of the step.
inline Real FaceAreaStart(const Model& m, Int k, Int i, Int kt) {
  return k == kt ? m.BHRKT1_PREVIOUS(i) : m.BHR(k, i);
}

}  // namespace rv
