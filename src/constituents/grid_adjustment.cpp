/*
 * Runs the grid adjustment of every waterbody, layer additions before removals, and holds the
 * bookkeeping both directions share. When a column or cell changes hands, its water, heat and
 * constituent mass go with a sign into the branch's balance bases; a cell that changes in place is
 * booked out with -1 before the change and in with +1 after it. The other helpers find the lowest
 * surface, renew derived quantities and set boundary bottoms and face mixing from the grid as it
 * stands, so callers update bottoms and interfaces first.
 */
#include "constituents/constituents.h"
#include "constituents/grid_internal.h"
#include "kinetics/kinetics.h"
#include "model/model.h"
#include "output/warnings.h"
#include "platform/format.h"
#include "setup/geometry.h"
#include "setup/initial_conditions.h"

namespace rv {

void AdjustGrid(Model& m) {
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    m.CURRENT_WATERBODY = jw;
    m.CURRENT_SURFACE_LAYER = m.KT(jw);
    // Goes first because it decides SUBTRACT_LAYER, which the removal loop reads.
    AddLayersAndSegments(m);
    SubtractLayersAndSegments(m);
  }
}

void FindLowestSurface(Model& m, Int jw, bool locate) {
  // Z grows downward from the top of the surface layer, so the search takes a maximum: of
  // deviations -0.2 and 0.5 the lowest surface is 0.5.
  Real lowest = -1000.0;
  for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
    for (Int i = m.CUS(jb); i <= m.BRANCH_DOWNSTREAM_SEGMENT(jb); ++i) {
      if (m.Z(i) > lowest) {
        lowest = m.Z(i);
        // The searches repeated after a layer change pass false, so LowerBottoms keeps exempting
        // the segment found at the start of the pass.
        if (locate) {
          m.LOWEST_SURFACE_SEGMENT(jw) = i;
          m.LOWEST_SURFACE_BRANCH = jb;
        }
      }
    }
  }
  m.LOWEST_SURFACE_DEVIATION(jw) = lowest;
}

void WriteGridNotice(Model& m, Int jw, const std::string& line) {
  if (!m.SNAPSHOT_ON(jw)) return;
  const int unit = m.SNAPSHOT_UNIT(jw);
  m.io.WriteLine(unit, "");
  m.io.WriteLine(unit, line);
}

void WarnBottomMoved(Model& m, std::string_view what, Int i) {
  WriteWarning(m, Record()
                      .Lit(what)
                      .Int(i, 8)
                      .Lit(" on iteration ")
                      .Int(m.NIT, 8)
                      .Lit(" at Julian day ")
                      .Real(m.JDAY, 3)
                      .Line());
}

Real ColumnSourceRate(const Model& m, Int kt, Int i, Int jc) {
  Real rate = 0.0;
  AddColumnContent(m, kt, i, m.SURFACE_LAYER_AREA_NEW, rate,
                   [&](Int k) { return m.C_KINETIC_SOURCE_SINK(k, i, jc); });
  // After a removal the bottom can lie above kt until it is lowered: with kt = 6 and K_BOTTOM = 5,
  // row 6 is still counted.
  const Int kb = kt > m.K_BOTTOM(i) ? kt : m.K_BOTTOM(i);
  for (Int k = kt; k <= kb; ++k) rate += m.C_BOUNDARY_SOURCE_SINK(k, i, jc);
  return rate;
}

// The water of a column or cell that joins or leaves a branch's cells: the
// grid holds it, so the spatial change counts it, and the temporal sum gets
// the same volume in the accumulator of what crossed the branch's upstream
// end (where segments join and leave), so the two stay comparable.
void BookVolume(Model& m, Int jb, Real volume) {
  Int jw = 1;  // the waterbody of branch jb
  while (jw < m.WATERBODY_COUNT && jb > m.WATERBODY_LAST_BRANCH(jw)) ++jw;
  // This switch gates the water alone; heat and mass are booked regardless.
  if (!m.VOLUME_BALANCE(jw)) return;
  m.VOLSBR(jb) += volume;
  m.VOL_UPSTREAM_INFLOW(jb) += volume;
}

void BookColumn(Model& m, Int jb, Int kt, Int i, Real sign) {
  Real volume = 0.0;
  AddColumnContent(m, kt, i, m.SURFACE_LAYER_AREA_NEW, volume, [](Int) { return 1.0; });
  BookVolume(m, jb, sign * volume);
  Real heat = 0.0;
  AddColumnContent(m, kt, i, m.SURFACE_LAYER_AREA_NEW, heat, [&](Int k) { return m.T2(k, i); });
  m.BRANCH_INITIAL_HEAT(jb) += sign * heat;
  for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
    const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
    Real mass = 0.0;
    AddColumnContent(m, kt, i, m.SURFACE_LAYER_AREA_NEW, mass,
                     [&](Int k) { return m.C_NEW(k, i, jc); });
    // With 1000 g in the column, 2 g/s of sources and DLT = 100 s, 800 g is booked and the mass
    // balance adds the other 200 g.
    m.CMBRT(jc, jb) += sign * (mass - ColumnSourceRate(m, kt, i, jc) * m.DLT);
  }
}

void BookCell(Model& m, Int jb, Int k, Int i, Real sign) {
  // The full cell area holds only below the surface layer, whose area follows the water level.
  const Real volume = m.SEGMENT_LENGTH(i) * m.CELL_AREA(k, i);
  BookVolume(m, jb, sign * volume);
  m.BRANCH_INITIAL_HEAT(jb) += sign * (m.T2(k, i) * volume);
  for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
    const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
    const Real sources =
        m.C_KINETIC_SOURCE_SINK(k, i, jc) * volume + m.C_BOUNDARY_SOURCE_SINK(k, i, jc);
    m.CMBRT(jc, jb) += sign * (m.C_NEW(k, i, jc) * volume - sources * m.DLT);
  }
}

void RenewCellDerivedQuantities(Model& m, Int jw, Int jb, Int k, Int i) {
  if (!m.CONSTITUENTS_ACTIVE) return;
  const bool derived = m.DERIVED_CONSTITUENTS_ON;
  const bool carbonate = m.CARBONATE_CHEMISTRY(jw);
  if (!derived && !carbonate) return;
  // The oxygen saturation of the branch with its new grid; the factor the
  // step's other users set for themselves is kept.
  const Real factor = m.PRESSURE_ALTITUDE_FACTOR;
  m.PRESSURE_ALTITUDE_FACTOR =
      BranchPressureAltitudeFactor(m, m.KT(jw), jb, m.CUS(jb), m.BRANCH_DOWNSTREAM_SEGMENT(jb));
  if (derived) CellDerivedQuantities(m, jw, k, i);
  if (carbonate) CellCarbonateEquilibrium(m, jw, k, i);
  m.PRESSURE_ALTITUDE_FACTOR = factor;
}

void SetUpstreamBoundaryBottom(Model& m, Int jw, Int jb, Int iu) {
  if (m.UPSTREAM_EXTERNAL_HEAD(jb)) m.K_BOTTOM(iu - 1) = m.K_BOTTOM(iu);
  if (m.UPSTREAM_INTERNAL_HEAD(jb)) {
    // The old bottom of the boundary column is an input to the rule, so it must still be in place
    // here.
    m.K_BOTTOM(iu - 1) =
        HeadBoundaryBottomLayer(m, jw, iu, m.BRANCH_UPSTREAM_HEAD_SEGMENT(jb),
                                m.BRANCH_UPSTREAM_HEAD_BRANCH(jb), m.K_BOTTOM(iu - 1));
  }
}

Real OpenFaceDiffusivity(const Model& m, Int jw, Int k, Int i) {
  // The interface is the shallower of two neighbouring bottoms: with bottoms 8 and 6, layer 6 can
  // mix across the face and layer 7 gets 0.
  if (k > m.K_BOTTOM_INTERFACE(i) || m.BARRIER_CELL(k, i)) return 0.0;
  return m.HORIZONTAL_DIFFUSIVITY_COEFFICIENT(jw);
}

}  // namespace rv
