/*
 * Builds the small basins used by the hydrodynamic tests and steps them in place of the time loop.
 * MakeBasin turns a BasinSpec into a grid description and run settings, then builds the geometry,
 * the initial state and the solver arrays, in that order. Step repeats the hydrodynamic step until
 * it is accepted and then calls EndOfStep, which makes the new state the old one for the next
 * call. BranchVolume and MaxVelocity reduce the state of branch 1 to one number for checks.
 */
#include "hydro_fixture.h"

#include <algorithm>
#include <cmath>

#include "../setup/grid_fixture.h"
#include "hydro/hydro.h"
#include "input/control_input.h"
#include "setup/initial_conditions.h"

namespace rv::testing {

std::unique_ptr<Model> MakeBasin(const BasinSpec& spec, const std::function<void(Model&)>& adjust) {
  GridSpec grid;
  grid.segments = spec.branches * (spec.segments + 2);
  grid.layers = spec.layers + 2;
  grid.layer_height = spec.layer_height;
  grid.length = spec.length;
  grid.width = spec.width;
  grid.elws = spec.elws;
  grid.branches.clear();
  grid.waterbodies = {WaterbodySpec{1, spec.branches}};
  for (Int jb = 1; jb <= spec.branches; ++jb) {
    // Every branch takes its active segments plus one boundary column at each end. With two
    // branches of 4 segments the grid has 12 columns, and branch 2 runs from segment 8 to 11,
    // between columns 7 and 12.
    const Int us = (jb - 1) * (spec.segments + 2) + 2;
    grid.branches.push_back(BranchSpec{us, us + spec.segments - 1, spec.slope});
  }
  auto owner = MakeGridModel(grid);
  Model& m = *owner;
  for (Int jb = 1; jb <= m.BRANCH_COUNT; ++jb) {
    m.UPSTREAM_FLOW_BOUNDARY(jb) = true;
    m.DOWNSTREAM_FLOW_BOUNDARY(jb) = true;
  }
  m.T_INITIAL_UNIFORM(1) = true;
  m.T_INITIAL(1) = spec.temperature;
  m.EDDY_VISCOSITY_FORMULA(1) = spec.closure;
  m.IMPLICIT_SCHEME(1) = spec.implicit;
  m.MANNING_FRICTION(1) = spec.manning;
  m.AZ_MAXIMUM(1) = 1.0E-3;
  m.WIND_HEIGHT(1) = 10.0;
  m.INTERFACIAL_FRICTION(1) = 0.01;
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
    m.SEGMENT_FRICTION(i) = spec.friction;
    m.WIND_SHELTERING(i) = 1.0;
    m.ICE_FREE_FACTOR(i) = 1.0;
  }
  m.DLT = spec.dlt;
  m.DLT_UNCAPPED = spec.dlt;
  m.DLT_LIST_INDEX = 1;
  m.DLT_INTERVAL_MAX(1) = spec.dlt;
  m.DLT_INTERVAL_FRACTION(1) = 0.9;
  m.DLT_LOWER_LIMIT = 0.01;
  m.MINDLT = 1.0E10;
  m.JDAY = 1.0;
  // Runs after all defaults above, so it can override any of them, and before BuildGeometry, so
  // changed widths or elevations still shape the grid.
  if (adjust) adjust(m);
  BuildGeometry(m);
  SetInitialConditions(m);
  // The set-up leaves the face thickness of the surface layer to the first
  // end-of-step update; the step needs it from the start.
  for (Int jb = 1; jb <= m.BRANCH_COUNT; ++jb) {
    const Int id = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
    for (Int i = m.CUS(jb) - 1; i <= id + 1; ++i) {
      // The mean of the two segments that share the face; column id + 1 has no neighbour
      // downstream and takes its own thickness.
      m.SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE(i) =
          i <= id ? 0.5 * (m.SURFACE_LAYER_THICKNESS(i) + m.SURFACE_LAYER_THICKNESS(i + 1)) : m.SURFACE_LAYER_THICKNESS(i);
    }
  }
  CopyWhole(m.SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE, m.SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE_SAVED);
  AllocateHydroArrays(m);
  return owner;
}

void OpenMessageFiles(Model& m) {
  m.io.OpenMessage(kWarningFileUnit, "rv.wrn");
  m.io.OpenMessage(kErrorFileUnit, "rv.err");
}

void EndOfStep(Model& m) {
  // Lateral flows last for one step only: a test that wants a steady source must set it again
  // before each step.
  m.Q_SOURCE_SINK.Fill(0.0);
  CopyWhole(m.Z, m.Z_SAVED);
  CopyWhole(m.U, m.U_SAVED);
  CopyWhole(m.W, m.W_SAVED);
  CopyWhole(m.AZ, m.AZ_SAVED);
  CopyWhole(m.K_TOP_SEGMENT, m.K_TOP_SEGMENT_SAVED);
  CopyWhole(m.SURFACE_LAYER_WIDTH, m.SURFACE_LAYER_WIDTH_SAVED);
  // The new thickness has to become the current one before the loop below, which computes the
  // centre spacing from it.
  CopyWhole(m.SURFACE_LAYER_THICKNESS_NEW, m.SURFACE_LAYER_THICKNESS);
  CopyWhole(m.SURFACE_LAYER_AREA_NEW, m.SURFACE_LAYER_AREA);
  CopyWhole(m.BHRKT1, m.BHRKT1_PREVIOUS);
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    const Int kt = m.KT(jw);
    for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
      const Int iu = m.CUS(jb);
      const Int id = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
      for (Int i = iu - 1; i <= id + 1; ++i) {
        m.ELWS(i) = m.EL_LAYER_TOP(kt, i) - m.Z(i) * m.COS_BRANCH_SLOPE(jb);
        m.SURFACE_LAYER_CENTRE_SPACING(i) = 0.5 * (m.SURFACE_LAYER_THICKNESS(i) + m.LAYER_HEIGHT(kt + 1, jw));
        m.SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE(i) =
            i <= id ? 0.5 * (m.SURFACE_LAYER_THICKNESS_NEW(i) + m.SURFACE_LAYER_THICKNESS_NEW(i + 1))
                    : m.SURFACE_LAYER_THICKNESS_NEW(i);
      }
    }
  }
  // Saved only now, because the loop above has just recomputed both arrays.
  CopyWhole(m.SURFACE_LAYER_CENTRE_SPACING, m.SURFACE_LAYER_CENTRE_SPACING_SAVED);
  CopyWhole(m.SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE, m.SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE_SAVED);
  // Dividing by the fraction makes that fraction of the limit equal to the interval's maximum
  // step: 10 s / 0.9 gives 11.1 s.
  m.DLT_STABLE = m.DLT_INTERVAL_MAX(m.DLT_LIST_INDEX) / m.DLT_INTERVAL_FRACTION(m.DLT_LIST_INDEX);
  m.NIT += 1;
}

Int Step(Model& m, const std::function<void(Model&)>& sources) {
  // No EndOfStep has run before the first step, so its starting limit is set here.
  if (m.NIT == 0) m.DLT_STABLE = m.DLT_INTERVAL_MAX(m.DLT_LIST_INDEX) / m.DLT_INTERVAL_FRACTION(m.DLT_LIST_INDEX);
  Int passes = 0;
  do {
    ++passes;
    if (sources) sources(m);
  } while (!HydrodynamicStep(m));
  EndOfStep(m);
  return passes;
}

Real BranchVolume(const Model& m) {
  Real v = 0.0;
  for (Int i = m.CUS(1); i <= m.BRANCH_DOWNSTREAM_SEGMENT(1); ++i) v += SegmentVolume(m, 1, i);
  return v;
}

Real MaxVelocity(const Model& m) {
  Real v = 0.0;
  const Int kt = m.KT(1);
  // Starts one column before the first active segment, whose U is the velocity through the
  // upstream end of the branch.
  for (Int i = m.CUS(1) - 1; i <= m.BRANCH_DOWNSTREAM_SEGMENT(1); ++i) {
    for (Int k = kt; k <= m.K_BOTTOM(i); ++k) v = std::max({v, std::abs(m.U(k, i)), std::abs(m.W(k, i))});
  }
  return v;
}

}  // namespace rv::testing
