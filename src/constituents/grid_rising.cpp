// Rising water: a new surface layer on top of every column of a waterbody,
// the raising of bottoms that falling water lowered on sloped branches, and
// the segments that become deep enough to join a branch at its upstream end.
#include <algorithm>
#include <string>

#include "constituents/grid_internal.h"
#include "kinetics/kinetics.h"
#include "model/model.h"
#include "output/warnings.h"
#include "platform/format.h"
#include "setup/geometry.h"
#include "transport/density.h"
#include "transport/shading.h"

namespace rv {

namespace {

constexpr Real kInitialEddyViscosity = 1.4e-06;  // m2/s, of an interface that opens
constexpr Real kJoiningEpiphyton = 0.01;         // g/m3, epiphyton of a cell that joins

// Every column IU - 1 .. ID + 1 of branch jb: the former surface cell (kt + 1)
// is split into the new surface cell kt and a full cell below it, both with
// the former cell's state.
void SplitSurfaceCells(Model& m, Int jw, Int jb) {
  const Int kt = m.KT(jw);
  const auto& h = m.LAYER_HEIGHT;
  for (Int i = m.CUS(jb) - 1; i <= m.BRANCH_DOWNSTREAM_SEGMENT(jb) + 1; ++i) {
    m.CURRENT_SEGMENT = i;
    m.Z(i) = m.Z(i) + h(kt, jw);
    const Real thickness = h(kt, jw) - m.Z(i);
    m.SURFACE_LAYER_THICKNESS_NEW(i) = thickness;
    ColumnDepths(m, jw, i, thickness);
    m.SURFACE_LAYER_AREA_NEW(i) = m.SURFACE_LAYER_AREA_NEW(i) - m.CELL_AREA(kt + 1, i);
    const Real s = m.SURFACE_LAYER_AREA_NEW(i);
    m.SURFACE_LAYER_VOLUME(i) = s * m.SEGMENT_LENGTH(i);
    m.SURFACE_LAYER_WIDTH(i) = s / thickness;

    // The state at the start of the step goes with it, so that the rates and
    // derived quantities the adjustment forms for the new cell are its own,
    // not those of a surface cell removed earlier.
    m.T2(kt, i) = m.T2(kt + 1, i);
    for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
      const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
      m.C_NEW(kt, i, jc) = m.C_NEW(kt + 1, i, jc);
      m.C_CURRENT(kt, i, jc) = m.C_CURRENT(kt + 1, i, jc);
      m.C_KINETIC_SOURCE_SINK(kt, i, jc) = m.C_KINETIC_SOURCE_SINK(kt + 1, i, jc);
    }
    m.INORGANIC_SUSPENDED_SOLIDS(kt, i) = m.INORGANIC_SUSPENDED_SOLIDS(kt + 1, i);
    // The solids are those of the cell the new one copies.
    m.RHO(kt, i) = WaterDensity(m, m.T2(kt, i), std::max(m.DISSOLVED_SOLIDS(kt + 1, i), 0.0),
                                std::max(m.INORGANIC_SUSPENDED_SOLIDS(kt + 1, i), 0.0));

    // Epiphyton: the same biomass per unit wetted perimeter in both cells.
    const Real a = m.CELL_AREA(kt + 1, i);
    const Real bs = m.WIDTH(m.K_TOP_SEGMENT(i), i);
    const Real b1 = m.WIDTH(kt + 1, i);
    const Real b2 = kt + 1 == m.K_BOTTOM(i) ? 0.0 : m.WIDTH(kt + 2, i);
    const Real p_top = 2.0 * thickness + bs - b1;
    const Real p_low = 2.0 * h(kt + 1, jw) + b1 - b2;
    const Real p_all = p_top + p_low;
    if (p_all == 0.0) continue;
    for (Int je = 1; je <= m.EPIPHYTON_GROUP_COUNT; ++je) {
      const Real per_perimeter = m.EPIPHYTON_PER_VOLUME(kt + 1, i, je) * (s + a) / p_all;
      m.EPI(kt, i, je) = per_perimeter;
      m.EPI(kt + 1, i, je) = per_perimeter;
      m.EPIPHYTON_PER_VOLUME(kt, i, je) = m.EPI(kt, i, je) * p_top / s;
      m.EPIPHYTON_PER_VOLUME(kt + 1, i, je) = m.EPI(kt + 1, i, je) * p_low / a;
    }
  }
}

// Splits a head-boundary flow profile of the former surface layer between
// the two new layers in proportion to their face areas a (new surface) and
// b (the full cell below).
template <class Profile>
void SplitHeadLayer(Profile&& profile, Int kt, Real a, Real b) {
  const Real q = profile(kt + 1);
  profile(kt) = q * a / (a + b);
  profile(kt + 1) = q * b / (a + b);
}

// Faces, vertical velocities, head flows and mixing of the new layer in
// branch jb.
void NewLayerFaces(Model& m, Int jw, Int jb) {
  const Int kt = m.KT(jw);
  const Int iu = m.CUS(jb);
  const Int id = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
  for (Int i = iu - 1; i <= id; ++i) {
    m.BHRKT1(i) = 0.5 * (m.SURFACE_LAYER_AREA_NEW(i) + m.SURFACE_LAYER_AREA_NEW(i + 1));
    m.U(kt, i) = m.U(kt + 1, i);
  }
  for (Int i = iu; i <= id; ++i) {
    if (m.SINGLE_LAYER_SEGMENT(i)) {
      m.W(kt, i) = 0.0;
      continue;
    }
    // Continuity of the former surface cell, now the cell below the new one.
    const Real a = m.CELL_AREA(kt + 1, i);
    m.W(kt, i) = ((m.BHR(kt + 1, i) * m.U(kt + 1, i) - m.BHR(kt + 1, i - 1) * m.U(kt + 1, i - 1) -
                   m.Q_SOURCE_SINK(kt + 1, i) * a / (a + m.SURFACE_LAYER_AREA_NEW(i))) /
                      m.SEGMENT_LENGTH(i) +
                  m.W(kt + 1, i) * m.WIDTH_LAYER_BOTTOM(kt + 1, i)) /
                 m.WIDTH_LAYER_BOTTOM(kt, i);
  }

  const auto split_heads = [&](auto& q, auto& t_flux, auto& c_flux, Int face) {
    const Real a = m.BHRKT1(face);
    const Real b = m.BHR(kt + 1, face);
    SplitHeadLayer([&](Int k) -> Real& { return q(k, jb); }, kt, a, b);
    SplitHeadLayer([&](Int k) -> Real& { return t_flux(k, jb); }, kt, a, b);
    for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
      const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
      SplitHeadLayer([&](Int k) -> Real& { return c_flux(k, jc, jb); }, kt, a, b);
    }
  };
  if (m.UPSTREAM_HEAD_BOUNDARY(jb)) {
    split_heads(m.Q_UPSTREAM_HEAD, m.T_FLUX_UPSTREAM_HEAD, m.C_FLUX_UPSTREAM_HEAD, iu - 1);
  }
  if (m.DOWNSTREAM_HEAD_BOUNDARY(jb)) {
    split_heads(m.Q_DOWNSTREAM_HEAD, m.T_FLUX_DOWNSTREAM_HEAD, m.C_FLUX_DOWNSTREAM_HEAD, id);
  }

  for (Int i = iu; i <= id - 1; ++i) {
    m.HORIZONTAL_DIFFUSIVITY(kt, i) =
        m.BARRIER_CELL(kt, i) ? 0.0 : m.HORIZONTAL_DIFFUSIVITY_COEFFICIENT(jw);
  }
  const Int first = m.UPSTREAM_HEAD_BOUNDARY(jb) ? iu - 1 : iu;
  const Int last = m.DOWNSTREAM_HEAD_BOUNDARY(jb) ? id : id - 1;
  for (Int i = first; i <= last; ++i) {
    const Real az = m.BARRIER_CELL(kt, i) ? 0.0 : kInitialEddyViscosity;
    m.AZ(kt, i) = az;
    m.AZ_SAVED(kt, i) = az;
  }
}

void BranchKineticRates(Model& m) {
  if (!m.CONSTITUENTS_ACTIVE) return;
  TemperatureRateMultipliers(m);
  KineticRates(m);
}

// Raises the bottom of column i of a sloped branch by one layer, back
// towards its set-up position.  The cell that leaves the grid takes its
// content out of the balance bases when it belonged to the branch, and its
// faces keep no flow, mixing or flux into the now inactive cell.
void RaiseBottom(Model& m, Int jb, Int i) {
  const Int us = m.BRANCH_UPSTREAM_SEGMENT(jb);
  const Int ds = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
  const Int kb = m.K_BOTTOM(i);
  if (m.CUS(jb) <= i && i <= ds) BookCell(m, jb, kb, i, -1.0);
  m.HORIZONTAL_DIFFUSIVITY(kb, i) = 0.0;
  m.K_BOTTOM(i) = kb - 1;
  if (i != ds + 1) {
    m.K_BOTTOM_INTERFACE(i) = std::min(m.K_BOTTOM(i), m.K_BOTTOM(i + 1));
    m.U(kb, i) = 0.0;
    m.U_SAVED(kb, i) = 0.0;
    m.HORIZONTAL_FACE_FLUX(kb, i) = 0.0;
  }
  if (i != us - 1) {
    m.K_BOTTOM_INTERFACE(i - 1) = std::min(m.K_BOTTOM(i - 1), m.K_BOTTOM(i));
    m.HORIZONTAL_DIFFUSIVITY(kb, i - 1) = 0.0;
    m.U(kb, i - 1) = 0.0;
    m.U_SAVED(kb, i - 1) = 0.0;
    m.HORIZONTAL_FACE_FLUX(kb, i - 1) = 0.0;
  }
  WarnBottomMoved(m, "Raising bottom layer at segment ", i);
}

// Segments iu .. CUS - 1 join branch jb: each takes the water surface and
// the state of the branch's first segment (its rows below that segment's
// bottom the bottom layer's), with no sources of its own in this step.
void JoinSegments(Model& m, Int jw, Int jb, Int iu) {
  const Int kt = m.KT(jw);
  const Int first = m.CUS(jb);  // the old first segment
  const Int kb_first = m.K_BOTTOM(first);
  WriteGridNotice(m, jw,
                  Record()
                      .Blanks(17)
                      .Lit(" Add segments ")
                      .Int(iu)
                      .Lit(" through ")
                      .Int(first - 1)
                      .Line());

  for (Int i = iu - 1; i <= first - 1; ++i) {
    m.Z(i) = m.Z(first);
    m.K_TOP_SEGMENT(i) = m.K_TOP_SEGMENT(first);
    const Real thickness = m.LAYER_HEIGHT(kt, jw) - m.Z(first);
    m.SURFACE_LAYER_THICKNESS_NEW(i) = thickness;
    m.SURFACE_LAYER_AREA_NEW(i) = SurfaceCellArea(m, jw, jb, i);
    m.SURFACE_LAYER_WIDTH(i) = m.SURFACE_LAYER_AREA_NEW(i) / thickness;
    m.SURFACE_LAYER_VOLUME(i) = m.SURFACE_LAYER_AREA_NEW(i) * m.SEGMENT_LENGTH(i);
    ColumnDepths(m, jw, i, thickness);
  }
  for (Int i = iu - 1; i <= first - 1; ++i) {
    m.BHRKT1(i) = 0.5 * (m.SURFACE_LAYER_AREA_NEW(i) + m.SURFACE_LAYER_AREA_NEW(i + 1));
  }

  for (Int i = iu; i <= first - 1; ++i) {
    m.CURRENT_SEGMENT = i;
    m.ICE_COVER(i) = m.ICE_COVER(first);
    m.ICETH(i) = m.ICETH(first);
    if (m.DYNAMIC_SHADE(i)) ShadeFactor(m);
    for (Int k = kt; k <= m.K_BOTTOM(i); ++k) {
      const Int from = std::min(k, kb_first);
      m.HORIZONTAL_DIFFUSIVITY(k, i) = OpenFaceDiffusivity(m, jw, k, i);
      m.T2(k, i) = m.T2(from, first);
      m.T_CURRENT(k, i) = m.T2(k, i);
      m.U(k, i) = m.U(k, first);
      m.U_SAVED(k, i) = m.U(k, i);
      for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
        const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
        m.C_NEW(k, i, jc) = m.C_NEW(from, first, jc);
        m.C_CURRENT(k, i, jc) = m.C_NEW(k, i, jc);
        m.C_KINETIC_SOURCE_SINK(k, i, jc) = 0.0;
        m.C_BOUNDARY_SOURCE_SINK(k, i, jc) = 0.0;
      }
      m.INORGANIC_SUSPENDED_SOLIDS(k, i) = m.INORGANIC_SUSPENDED_SOLIDS(from, first);
      for (Int je = 1; je <= m.EPIPHYTON_GROUP_DIM; ++je) {
        m.EPIPHYTON_PER_VOLUME(k, i, je) = kJoiningEpiphyton;
      }
    }
    // The balances count the water that joined as present from the start.
    BookColumn(m, jb, kt, i, 1.0);
    for (Int k = kt; k <= m.K_BOTTOM(i) - 1; ++k) {
      const Real az = m.BARRIER_CELL(k, i) ? 0.0 : m.AZ(kt, first);
      m.AZ(k, i) = az;
      m.AZ_SAVED(k, i) = az;
    }
  }

  for (Int k = m.K_BOTTOM(iu); k <= kb_first; ++k) {
    m.U(k, first - 1) = 0.0;
    m.U_SAVED(k, first - 1) = 0.0;
    m.HORIZONTAL_FACE_FLUX(k, first) = 0.0;
  }
  // The new upstream boundary face carries no transport term of its own.
  for (Int k = 1; k <= m.LAYER_COUNT; ++k) m.HORIZONTAL_FACE_FLUX(k, iu - 1) = 0.0;

  m.CUS(jb) = iu;
  m.CURRENT_UPSTREAM_SEGMENT = iu;
  SetUpstreamBoundaryBottom(m, jw, jb, iu);
  if (m.UPSTREAM_HEAD_BOUNDARY(jb)) {
    for (Int k = kt; k <= m.K_BOTTOM(iu - 1) - 1; ++k) {
      m.AZ(k, iu - 1) = kInitialEddyViscosity;
      m.AZ_SAVED(k, iu - 1) = kInitialEddyViscosity;
    }
  }
}

// The upstream end of branch jb after a layer was added: lowered bottoms of a
// sloped branch come up one layer, and the segments upstream of CUS that are
// now deep enough join.
void ExtendBranch(Model& m, Int jw, Int jb) {
  const Int kt = m.KT(jw);
  const Int us = m.BRANCH_UPSTREAM_SEGMENT(jb);
  const Int ds = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
  const Int nl = m.BRANCH_MIN_LAYERS(jb);
  const bool sloped = m.BRANCH_SLOPE(jb) != 0.0;
  Int iu = us;
  for (Int i = sloped ? us - 1 : us; i <= (sloped ? ds + 1 : ds); ++i) {
    if (sloped && m.K_BOTTOM(i) > m.K_BOTTOM_INITIAL(i)) RaiseBottom(m, jb, i);
    // Only the branch's own segments decide where it starts.
    if (us <= i && i <= ds && m.K_BOTTOM(i) - kt < nl - 1) iu = i + 1;
  }
  if (iu < m.CUS(jb)) JoinSegments(m, jw, jb, iu);
}

// Derived quantities of the cells of branch jb that the addition created:
// the new surface cell of every segment from `first_old` (the first segment
// before the addition) on, and every cell of the segments that joined.  The
// rates they need were formed for the branch with the new grid.
void NewCellDerivedQuantities(Model& m, Int jw, Int jb, Int first_old) {
  if (!m.CONSTITUENTS_ACTIVE) return;
  const Int kt = m.KT(jw);
  for (Int i = m.CUS(jb); i <= m.BRANCH_DOWNSTREAM_SEGMENT(jb); ++i) {
    const Int last = i < first_old ? m.K_BOTTOM(i) : kt;
    for (Int k = kt; k <= last; ++k) {
      if (m.DERIVED_CONSTITUENTS_ON) {
        const Real h = k == kt ? m.SURFACE_LAYER_THICKNESS_NEW(i) : m.LAYER_HEIGHT(k, jw);
        m.DERIVED_QUANTITY_13(k, i) = CellNetAlgalProduction(m, k, i, h);
      }
      RenewCellDerivedQuantities(m, jw, jb, k, i);
    }
  }
}

// One layer added on top of waterbody jw.
void AddLayer(Model& m, Int jw) {
  const Int kt_before = m.KT(jw);
  WriteGridNotice(m, jw,
                  Record()
                      .Blanks(1)
                      .Lit("*************")
                      .Lit("   Add layer ")
                      .Int(kt_before - 1)
                      .Lit(" at Julian day = ")
                      .Real(m.JDAY, 3)
                      .Lit("    NIT = ")
                      .Int(m.NIT)
                      .Lit("*************")
                      .Line());
  m.KT(jw) = kt_before - 1;
  m.CURRENT_SURFACE_LAYER = m.KT(jw);
  for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
    m.CURRENT_BRANCH = jb;
    m.CURRENT_UPSTREAM_SEGMENT = m.CUS(jb);
    m.CURRENT_DOWNSTREAM_SEGMENT = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
    const Int first_old = m.CUS(jb);
    SplitSurfaceCells(m, jw, jb);
    NewLayerFaces(m, jw, jb);
    BranchKineticRates(m);
    ExtendBranch(m, jw, jb);

    m.CURRENT_SURFACE_LAYER = m.KT(jw);
    m.CURRENT_UPSTREAM_SEGMENT = m.CUS(jb);
    m.CURRENT_DOWNSTREAM_SEGMENT = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
    BranchKineticRates(m);
    NewCellDerivedQuantities(m, jw, jb, first_old);
    for (Int i = m.CUS(jb); i <= m.BRANCH_DOWNSTREAM_SEGMENT(jb); ++i) {
      m.SINGLE_LAYER_SEGMENT(i) = m.KT(jw) == m.K_BOTTOM(i);
    }
  }
  m.ACTIVE_CELL_COUNT = ActiveCellCount(m);
  m.MAX_ACTIVE_CELLS = std::max(m.MAX_ACTIVE_CELLS, m.ACTIVE_CELL_COUNT);
}

}  // namespace

void AddLayersAndSegments(Model& m) {
  const Int jw = m.CURRENT_WATERBODY;
  const auto& h = m.LAYER_HEIGHT;
  FindLowestSurface(m, jw, true);
  Int kt = m.KT(jw);
  const Real lowest = m.LOWEST_SURFACE_DEVIATION(jw);
  m.ADD_LAYER = lowest < -0.85 * h(kt - 1, jw) && kt != 2;
  m.SUBTRACT_LAYER = lowest > 0.60 * h(kt, jw);

  // Low water at the bottom of a sloped branch: the last layer above the
  // bottom row is kept.
  if (m.SUBTRACT_LAYER && m.BRANCH_SLOPE(m.LOWEST_SURFACE_BRANCH) > 0.0 &&
      kt == m.LAYER_COUNT - 1 && m.SINGLE_LAYER_SEGMENT(m.LOWEST_SURFACE_SEGMENT(jw))) {
    if (lowest > 0.99 * h(kt, jw)) {
      WriteWarning(m, Record()
                          .Lit("Low water in segment ")
                          .Int(m.LOWEST_SURFACE_SEGMENT(jw))
                          .Lit(" water surface deviation = ")
                          .Real(lowest, 3)
                          .Lit(" at day ")
                          .Real(m.JDAY, 3)
                          .Line());
    }
    m.WARNING_WRITTEN = true;
    m.SUBTRACT_LAYER = false;
  }
  // The surface layer always keeps a layer below it in the grid.
  if (kt >= m.LAYER_COUNT - 1) m.SUBTRACT_LAYER = false;

  while (m.ADD_LAYER) {
    AddLayer(m, jw);
    FindLowestSurface(m, jw, false);
    kt = m.KT(jw);
    m.ADD_LAYER = m.LOWEST_SURFACE_DEVIATION(jw) < -0.80 * h(kt - 1, jw) && kt != 2;
  }
}

}  // namespace rv
