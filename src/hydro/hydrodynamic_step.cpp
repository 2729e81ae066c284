// The hydrodynamic step: two loops over the waterbodies and their branches,
// then the time-step control.
#include "hydro/hydro.h"
#include "hydro/hydro_internal.h"

namespace rv {

BranchRange CurrentBranch(const Model& m) {
  BranchRange b{};
  b.jw = m.CURRENT_WATERBODY;
  b.jb = m.CURRENT_BRANCH;
  b.kt = m.CURRENT_SURFACE_LAYER;
  b.iu = m.CURRENT_UPSTREAM_SEGMENT;
  b.id = m.CURRENT_DOWNSTREAM_SEGMENT;
  // With iu = 5 and id = 20, head boundaries at both ends give columns 4 .. 21 and faces 4 .. 20;
  // flow boundaries give columns 5 .. 20 and faces 5 .. 19.
  b.iut = m.UPSTREAM_HEAD_BOUNDARY(b.jb) ? b.iu - 1 : b.iu;
  b.idt = m.DOWNSTREAM_HEAD_BOUNDARY(b.jb) ? b.id + 1 : b.id;
  return b;
}

void SelectHydroBranch(Model& m, Int jw, Int jb) {
  m.CURRENT_WATERBODY = jw;
  m.CURRENT_SURFACE_LAYER = m.KT(jw);
  m.CURRENT_BRANCH = jb;
  m.CURRENT_UPSTREAM_SEGMENT = m.CUS(jb);
  m.CURRENT_DOWNSTREAM_SEGMENT = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
}

void AllocateHydroArrays(Model& m) { m.hydro.CLOSED_FACE_WARNED = false; }

namespace {

// Selects each branch before calling the block, since the blocks find their branch through the
// current indices. Those indices stay on the last branch afterwards.
template <class Block>
void ForEachBranch(Model& m, Block&& block) {
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
      SelectHydroBranch(m, jw, jb);
      block();
    }
  }
}

}  // namespace

bool HydrodynamicStep(Model& m) {
  // Column terms of every branch.
  ForEachBranch(m, [&] {
    BoundaryColumnsAndDensities(m);
    PressureGradient(m);
    WindForcing(m);
    EddyViscosity(m);
    MomentumTerms(m);
    ColumnSums(m);
  });
  // Surface and velocities of every branch.
  ForEachBranch(m, [&] {
    FreeSurface(m);
    SurfaceGeometry(m);
    NewPressureGradient(m);
    BoundaryVelocities(m);
    InteriorVelocities(m);
    ImplicitViscosity(m);
    FlowCorrection(m);
    HeadFlowsAndVerticalVelocity(m);
  });
  // Leaving here on rejection keeps LayerDepths from storing depths of a surface that was
  // discarded.
  if (!TimeStepControl(m)) return false;
  ForEachBranch(m, [&] { LayerDepths(m); });
  return true;
}

}  // namespace rv
