// Falling water: the surface cell of every column of a waterbody merged into
// the cell below, the lowering of bottoms on sloped branches so that shallow
// columns keep a cell, and the segments at the upstream end of a branch that
// become too shallow and leave it.
#include <algorithm>

#include "constituents/grid_internal.h"
#include "model/model.h"
#include "output/fatal_exits.h"
#include "output/warnings.h"
#include "platform/format.h"
#include "setup/geometry.h"

namespace rv {

namespace {

// Every column IU - 1 .. ID + 1 of branch jb: the removed cell kt - 1 merged
// into the new surface cell kt.
void MergeSurfaceCells(Model& m, Int jw, Int jb) {
  const Int kt = m.KT(jw);
  const Int iu = m.CUS(jb);
  const Int id = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
  const auto& h = m.LAYER_HEIGHT;
  if (m.CONSTITUENTS_ACTIVE) {
    for (Int i = iu - 1; i <= id + 1; ++i) m.AEROBIC_FACTOR(kt - 1, i) = 0.0;
  }
  for (Int i = iu - 1; i <= id + 1; ++i) {
    m.CURRENT_SEGMENT = i;
    const bool single = m.SINGLE_LAYER_SEGMENT(i);
    const bool counted = iu <= i && i <= id;
    if (single) {
      // The column's only cell is the one removed; the cell below its bottom
      // holds no water of its own, so the merged cell keeps the removed
      // cell's state and this step's sources.  The content the merged cell
      // gains or loses is booked.
      if (counted) BookColumn(m, jb, kt - 1, i, -1.0);
      m.T2(kt, i) = m.T2(kt - 1, i);
      for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
        const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
        m.C_NEW(kt, i, jc) = m.C_NEW(kt - 1, i, jc);
        m.C_CURRENT(kt, i, jc) = m.C_CURRENT(kt - 1, i, jc);
        m.C_KINETIC_SOURCE_SINK(kt, i, jc) = 0.0;
        m.C_BOUNDARY_SOURCE_SINK(kt, i, jc) = 0.0;
      }
      m.INORGANIC_SUSPENDED_SOLIDS(kt, i) = m.INORGANIC_SUSPENDED_SOLIDS(kt - 1, i);
      m.DERIVED_QUANTITY_13(kt, i) = 0.0;  // the removed cell's production is added below
    }

    const Real a = m.CELL_AREA(kt, i);
    m.Z(i) = m.Z(i) - h(kt - 1, jw);
    const Real thickness = h(kt, jw) - m.Z(i);
    m.SURFACE_LAYER_THICKNESS_NEW(i) = thickness;
    m.SURFACE_LAYER_AREA_NEW(i) = m.SURFACE_LAYER_AREA_NEW(i) + a;
    const Real s = m.SURFACE_LAYER_AREA_NEW(i);
    m.SURFACE_LAYER_WIDTH(i) = s / thickness;
    if (!single) {
      m.U(kt, i) = (m.U(kt, i) * m.BHR(kt, i) + m.U(kt - 1, i) * m.BHRKT1(i)) /
                   (m.BHRKT1(i) + m.BHR(kt, i));
      m.T2(kt, i) = (m.T2(kt, i) * a + m.T2(kt - 1, i) * (s - a)) / s;
    }
    m.SURFACE_LAYER_VOLUME(i) = s * m.SEGMENT_LENGTH(i);
    for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
      const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
      m.C_NEW(kt, i, jc) = (m.C_NEW(kt, i, jc) * a + m.C_NEW(kt - 1, i, jc) * (s - a)) / s;
      m.C_KINETIC_SOURCE_SINK(kt, i, jc) =
          (m.C_KINETIC_SOURCE_SINK(kt, i, jc) * a + m.C_KINETIC_SOURCE_SINK(kt - 1, i, jc) * (s - a)) /
          s;
      // Boundary sources are totals of the cell, not densities: they add up.
      m.C_BOUNDARY_SOURCE_SINK(kt, i, jc) =
          m.C_BOUNDARY_SOURCE_SINK(kt - 1, i, jc) + m.C_BOUNDARY_SOURCE_SINK(kt, i, jc);
      m.C_BOUNDARY_SOURCE_SINK(kt - 1, i, jc) = 0.0;
      m.C_KINETIC_SOURCE_SINK(kt - 1, i, jc) = 0.0;
      // The start-of-step state of the merged cell, from which its derived
      // quantities are formed (the single-layer cell above copied it).
      if (!single) {
        m.C_CURRENT(kt, i, jc) =
            (m.C_CURRENT(kt, i, jc) * a + m.C_CURRENT(kt - 1, i, jc) * (s - a)) / s;
      }
    }
    if (!single) {
      m.INORGANIC_SUSPENDED_SOLIDS(kt, i) = (m.INORGANIC_SUSPENDED_SOLIDS(kt, i) * a +
                                             m.INORGANIC_SUSPENDED_SOLIDS(kt - 1, i) * (s - a)) /
                                            s;
    }
    // Net algal production is per unit surface over the cell's height: the
    // merged cell produces what its two parts did.
    m.DERIVED_QUANTITY_13(kt, i) += m.DERIVED_QUANTITY_13(kt - 1, i);

    // Epiphyton of both cells spread over the new cell's wetted perimeter.
    Real p = 2.0 * thickness + m.WIDTH(m.K_TOP_SEGMENT(i), i);
    if (kt != m.K_BOTTOM(i)) p -= m.WIDTH(kt + 1, i);
    if (p != 0.0) {
      for (Int je = 1; je <= m.EPIPHYTON_GROUP_COUNT; ++je) {
        m.EPI(kt, i, je) = (m.EPIPHYTON_PER_VOLUME(kt - 1, i, je) * (s - a) +
                            m.EPIPHYTON_PER_VOLUME(kt, i, je) * a) /
                           p;
        m.EPIPHYTON_PER_VOLUME(kt, i, je) = m.EPI(kt, i, je) * p / s;
      }
    }
    if (single && counted) BookColumn(m, jb, kt, i, 1.0);
  }
  for (Int i = iu - 1; i <= id; ++i) {
    m.BHRKT1(i) = 0.5 * (m.SURFACE_LAYER_AREA_NEW(i) + m.SURFACE_LAYER_AREA_NEW(i + 1));
  }
  for (Int i = iu; i <= id; ++i) RenewCellDerivedQuantities(m, jw, jb, kt, i);
}

// The head-boundary flow profiles of the removed layer join the new surface
// layer (the removed layer's entries stay as they are).
void MergeHeadLayers(Model& m, Int kt, Int jb) {
  const auto merge = [&](auto& q, auto& t_flux, auto& c_flux) {
    q(kt, jb) += q(kt - 1, jb);
    t_flux(kt, jb) += t_flux(kt - 1, jb);
    for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
      const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
      c_flux(kt, jc, jb) += c_flux(kt - 1, jc, jb);
    }
  };
  if (m.UPSTREAM_HEAD_BOUNDARY(jb)) {
    merge(m.Q_UPSTREAM_HEAD, m.T_FLUX_UPSTREAM_HEAD, m.C_FLUX_UPSTREAM_HEAD);
  }
  if (m.DOWNSTREAM_HEAD_BOUNDARY(jb)) {
    merge(m.Q_DOWNSTREAM_HEAD, m.T_FLUX_DOWNSTREAM_HEAD, m.C_FLUX_DOWNSTREAM_HEAD);
  }
}

// Columns of a sloped branch whose bottom lies above the new surface layer
// get their bottom lowered to it, except the column of the lowest surface.
void LowerBottoms(Model& m, Int jw, Int jb) {
  const Int kt = m.KT(jw);
  const Int us = m.BRANCH_UPSTREAM_SEGMENT(jb);
  const Int ds = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
  for (Int i = us - 1; i <= ds + 1; ++i) {
    if (m.K_BOTTOM(i) >= kt || i == m.LOWEST_SURFACE_SEGMENT(jw)) continue;
    const bool counted = m.CUS(jb) <= i && i <= ds;
    if (counted) BookColumn(m, jb, kt, i, -1.0);
    m.K_BOTTOM(i) = kt;
    m.T2(kt, i) = m.T2(kt - 1, i);
    for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
      const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
      m.C_NEW(kt, i, jc) = m.C_NEW(kt - 1, i, jc);
    }
    if (i != ds + 1) m.K_BOTTOM_INTERFACE(i) = std::min(kt, m.K_BOTTOM(i + 1));
    if (i != us - 1) m.K_BOTTOM_INTERFACE(i - 1) = std::min(m.K_BOTTOM(i - 1), kt);
    // The new cell mixes across the faces that are open to it.
    m.HORIZONTAL_DIFFUSIVITY(kt, i) = OpenFaceDiffusivity(m, jw, kt, i);
    if (i != us - 1) m.HORIZONTAL_DIFFUSIVITY(kt, i - 1) = OpenFaceDiffusivity(m, jw, kt, i - 1);
    if (counted) BookColumn(m, jb, kt, i, 1.0);
    WarnBottomMoved(m, "Lowering segment ", i);
  }
}

// Segments CUS .. iu - 1 leave branch jb: their content leaves the balance
// bases (with this step's sources, which the mass balance will not count for
// them), their columns and the old boundary column are cleared, and column
// iu - 1 becomes the boundary column with the water surface of iu.
void RemoveSegments(Model& m, Int jw, Int jb, Int iu) {
  const Int kt = m.KT(jw);
  const Int first = m.CUS(jb);  // the old first segment
  WriteGridNotice(m, jw,
                  Record()
                      .Blanks(17)
                      .Lit(" Subtract segments ")
                      .Int(first)
                      .Lit(" through ")
                      .Int(iu - 1)
                      .Line());
  for (Int i = first; i <= iu - 1; ++i) BookColumn(m, jb, kt, i, -1.0);

  const Int kb = m.K_BOTTOM(iu);
  for (Int i = first - 1; i <= iu - 1; ++i) {
    m.FACE_FORCE_SUM(i) = 0.0;
    m.Z(i) = 0.0;
    m.ICETH(i) = 0.0;
    m.FACE_AREA_OVER_DENSITY(i) = 0.0;
    m.ICE_COVER(i) = false;
    for (Int k = kt; k <= kb; ++k) {
      m.HORIZONTAL_FACE_FLUX(k, i) = 0.0;
      m.HORIZONTAL_DIFFUSIVITY(k, i) = 0.0;
      m.AZ(k, i) = 0.0;
      m.AZ_SAVED(k, i) = 0.0;
      m.U(k, i) = 0.0;
      m.U_SAVED(k, i) = 0.0;
      m.T2(k, i) = 0.0;
      m.T_SOURCE_SINK(k, i) = 0.0;
      m.Q_SOURCE_SINK(k, i) = 0.0;
      for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
        const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
        m.C_NEW(k, i, jc) = 0.0;
        m.C_CURRENT(k, i, jc) = 0.0;
        m.C_OLD(k, i, jc) = 0.0;
        m.C_BOUNDARY_SOURCE_SINK(k, i, jc) = 0.0;
        m.C_KINETIC_SOURCE_SINK(k, i, jc) = 0.0;
      }
    }
  }
  m.CUS(jb) = iu;
  m.CURRENT_UPSTREAM_SEGMENT = iu;

  const Int b = iu - 1;
  const Real cosa = m.COS_BRANCH_SLOPE(jb);
  const auto& el = m.EL_LAYER_TOP;
  m.Z(b) = (el(kt, b) - (el(kt, iu) - m.Z(iu) * cosa)) / cosa;
  m.K_TOP_SEGMENT(b) = m.K_TOP_SEGMENT(iu);
  const Real thickness = m.LAYER_HEIGHT(kt, jw) - m.Z(b);
  m.SURFACE_LAYER_THICKNESS_NEW(b) = thickness;
  m.SURFACE_LAYER_AREA_NEW(b) = SurfaceCellArea(m, jw, jb, b);
  m.SURFACE_LAYER_WIDTH(b) = m.SURFACE_LAYER_AREA_NEW(b) / thickness;
  m.BHRKT1(b) = 0.5 * (m.SURFACE_LAYER_AREA_NEW(b) + m.SURFACE_LAYER_AREA_NEW(iu));
  SetUpstreamBoundaryBottom(m, jw, jb, iu);
}

// One layer taken off the top of waterbody jw.
void SubtractLayer(Model& m, Int jw) {
  const Int kt_before = m.KT(jw);
  WriteGridNotice(m, jw,
                  Record()
                      .Blanks(1)
                      .Lit("*************")
                      .Lit("Subtract layer ")
                      .Int(kt_before)
                      .Lit(" at Julian day = ")
                      .Real(m.JDAY, 3)
                      .Lit(" NIT = ")
                      .Int(m.NIT)
                      .Line());
  m.KT(jw) = kt_before + 1;
  const Int kt = m.KT(jw);
  m.CURRENT_SURFACE_LAYER = kt;
  for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
    const Int us = m.BRANCH_UPSTREAM_SEGMENT(jb);
    const Int ds = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
    m.CURRENT_BRANCH = jb;
    m.CURRENT_UPSTREAM_SEGMENT = m.CUS(jb);
    m.CURRENT_DOWNSTREAM_SEGMENT = ds;
    MergeSurfaceCells(m, jw, jb);
    MergeHeadLayers(m, kt, jb);
    if (m.BRANCH_SLOPE(jb) != 0.0) LowerBottoms(m, jw, jb);

    // The segment after the last one with too few layers starts the branch.
    Int iu = us;
    for (Int i = us; i <= ds; ++i) {
      if (m.K_BOTTOM(i) - kt < m.BRANCH_MIN_LAYERS(jb) - 1) iu = i + 1;
      m.SINGLE_LAYER_SEGMENT(i) = kt == m.K_BOTTOM(i);
    }
    if (iu > ds - 1) ReportInsufficientSegments(m);
    // Segments leave only from the upstream end: a start upstream of CUS
    // (a lowered bottom made a removed segment deep enough) waits for the
    // rising water to bring it back.
    if (iu > m.CUS(jb)) RemoveSegments(m, jw, jb, iu);
  }
  m.ACTIVE_CELL_COUNT = ActiveCellCount(m);
  m.MIN_ACTIVE_CELLS = std::min(m.MIN_ACTIVE_CELLS, m.ACTIVE_CELL_COUNT);
}

}  // namespace

void SubtractLayersAndSegments(Model& m) {
  const Int jw = m.CURRENT_WATERBODY;
  while (m.SUBTRACT_LAYER) {
    SubtractLayer(m, jw);
    FindLowestSurface(m, jw, false);
    const Int kt = m.KT(jw);
    m.SUBTRACT_LAYER =
        m.LOWEST_SURFACE_DEVIATION(jw) > 0.60 * m.LAYER_HEIGHT(kt, jw) && kt < m.LAYER_COUNT - 1;
  }
}

}  // namespace rv
