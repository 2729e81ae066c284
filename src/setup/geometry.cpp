#include "setup/geometry.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "model/grid_lookup.h"
#include "model/model.h"
#include "platform/diagnostics.h"
#include "platform/number_text.h"
#include "setup/elevation_propagation.h"
#include "transport/transport.h"

namespace rv {

namespace {

constexpr Real kWidthBelowSlopedBottom =
    0.01;  // m, width of the rows below a sloped column's bottom
constexpr Real kWaterHeatCapacity = 4186000.0;  // J/m3/K

std::string Place(Int jw, Int jb, Int i) {
  return "waterbody " + std::to_string(jw) + ", branch " + std::to_string(jb) + ", segment " +
         std::to_string(i);
}

// The file, line and field the value came from, then the place in the grid.
std::string Place(const Model& m, const ControlItem& value, Int jw, Int jb, Int i) {
  return m.input.Location(value) + ": " + Place(jw, jb, i);
}

// The surface layer needs a layer above it and one below it in the grid.
void CheckLayerCount(const Model& m) {
  if (m.WATERBODY_COUNT >= 1 && m.LAYER_COUNT < 3) {
    StopInputError("the grid has " + std::to_string(m.LAYER_COUNT) +
                   " layers (LAYER_COUNT); it needs at least 3: the layer above the water, the "
                   "active layers and the bottom row");
  }
}

// The first branch of the model whose segments hold `segment`, the branch to
// which an end of branch jb is joined.
Int BranchHolding(const Model& m, Int segment, Int jb, const char* end) {
  const Int j = BranchOfSegment(m, segment);
  if (j != 0) return j;
  StopInputError("branch " + std::to_string(jb) + ": its " + end + " end is joined to segment " +
                 std::to_string(segment) + ", which lies in no branch");
}

// Visits every column of waterbody jw, branch by branch from the boundary
// column before each branch's first segment to the one after its last:
// visit(jb, i).
template <class Visit>
void EachBranchColumn(const Model& m, Int jw, Visit&& visit) {
  for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
    for (Int i = m.BRANCH_UPSTREAM_SEGMENT(jb) - 1; i <= m.BRANCH_DOWNSTREAM_SEGMENT(jb) + 1; ++i) {
      visit(jb, i);
    }
  }
}

// Smallest and largest layer height over every waterbody (the bottom row
// excluded).
void LayerHeightStatistics(Model& m) {
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    for (Int k = 1; k <= m.LAYER_COUNT - 1; ++k) {
      m.LAYER_HEIGHT_MIN = std::min(m.LAYER_HEIGHT_MIN, m.LAYER_HEIGHT(k, jw));
      m.LAYER_HEIGHT_MAX = std::max(m.LAYER_HEIGHT_MAX, m.LAYER_HEIGHT(k, jw));
    }
  }
  m.LAYER_HEIGHT_MAX_SQUARED = m.LAYER_HEIGHT_MAX * m.LAYER_HEIGHT_MAX;
}

// Current upstream segments, head joins, bottom layers of the head boundary
// cells, tributary and withdrawal branches, face bottoms and segment spacing.
void SetBranchTables(Model& m) {
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    const Int kt = m.KT(jw);
    m.CURRENT_WATERBODY = jw;
    m.CURRENT_SURFACE_LAYER = kt;
    for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
      const Int us = m.BRANCH_UPSTREAM_SEGMENT(jb);
      const Int ds = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
      m.CURRENT_BRANCH = jb;
      m.CURRENT_UPSTREAM_SEGMENT = us;
      m.CURRENT_DOWNSTREAM_SEGMENT = ds;

      // The segment after the last one with fewer active layers than the
      // branch minimum.
      Int cus = us;
      for (Int i = us; i <= ds; ++i) {
        m.SINGLE_LAYER_SEGMENT(i) = m.K_BOTTOM(i) == kt;
        if (m.K_BOTTOM(i) - kt < m.BRANCH_MIN_LAYERS(jb) - 1) cus = i + 1;
      }
      if (cus > ds) {
        StopInputError(Place(m, {"BRANCH_MIN_LAYERS", jb}, jw, jb, ds) +
                       ": no segment of the branch has the " +
                       std::to_string(m.BRANCH_MIN_LAYERS(jb)) +
                       " active layers of BRANCH_MIN_LAYERS, so the branch has no active segment");
      }
      m.CUS(jb) = cus;

      if (m.UPSTREAM_EXTERNAL_HEAD(jb)) m.K_BOTTOM(cus - 1) = m.K_BOTTOM(cus);
      if (m.DOWNSTREAM_EXTERNAL_HEAD(jb)) m.K_BOTTOM(ds + 1) = m.K_BOTTOM(ds);

      if (m.TRIBUTARIES_ON) {
        for (Int jt = 1; jt <= m.TRIBUTARY_COUNT; ++jt) {
          if (us <= m.ITR(jt) && m.ITR(jt) <= ds) m.TRIBUTARY_BRANCH(jt) = jb;
        }
      }
      if (m.WITHDRAWALS_ON) {
        for (Int jwd = 1; jwd <= m.WITHDRAWAL_COUNT; ++jwd) {
          if (us <= m.IWD(jwd) && m.IWD(jwd) <= ds) m.WITHDRAWAL_BRANCH(jwd) = jb;
        }
      }

      const Int uhs = m.BRANCH_UPSTREAM_HEAD_SEGMENT(jb);
      const Int dhs = m.BRANCH_DOWNSTREAM_HEAD_SEGMENT(jb);
      if (m.UPSTREAM_INTERNAL_HEAD(jb) ||
          (m.UPSTREAM_FED_BY_BRANCH(jb) && m.UPSTREAM_CONTINUES_BRANCH(jb))) {
        m.BRANCH_UPSTREAM_HEAD_BRANCH(jb) = BranchHolding(m, uhs, jb, "upstream");
      }
      if (m.DOWNSTREAM_INTERNAL_HEAD(jb)) {
        m.BRANCH_DOWNSTREAM_HEAD_BRANCH(jb) = BranchHolding(m, dhs, jb, "downstream");
      }
      if (m.UPSTREAM_INTERNAL_HEAD(jb)) {
        m.K_BOTTOM(cus - 1) = HeadBoundaryBottomLayer(
            m, jw, cus, uhs, m.BRANCH_UPSTREAM_HEAD_BRANCH(jb), m.K_BOTTOM(cus - 1));
      }
      if (m.DOWNSTREAM_INTERNAL_HEAD(jb)) {
        m.K_BOTTOM(ds + 1) = HeadBoundaryBottomLayer(
            m, jw, ds, dhs, m.BRANCH_DOWNSTREAM_HEAD_BRANCH(jb), m.K_BOTTOM(ds + 1));
      }

      auto& dlx = m.SEGMENT_LENGTH;
      dlx(us - 1) = dlx(us);
      dlx(ds + 1) = dlx(ds);
      for (Int i = us - 1; i <= ds; ++i) {
        m.K_BOTTOM_INTERFACE(i) = std::min(m.K_BOTTOM(i), m.K_BOTTOM(i + 1));
        m.SEGMENT_CENTRE_SPACING(i) = 0.5 * (dlx(i) + dlx(i + 1));
      }
      m.SEGMENT_CENTRE_SPACING(ds + 1) = dlx(ds + 1);
      m.K_BOTTOM_INTERFACE(ds + 1) = m.K_BOTTOM_INTERFACE(ds);

      for (Int i = us; i <= ds; ++i) {
        m.SEGMENT_LENGTH_MIN = std::min(m.SEGMENT_LENGTH_MIN, dlx(i));
        m.SEGMENT_LENGTH_MAX = std::max(m.SEGMENT_LENGTH_MAX, dlx(i));
      }
    }
  }
}

// Rows above the top active layer copy layer 2; rows below the bottom layer
// continue the bottom width in a level branch and are nearly closed (0.01 m)
// in a sloped one.
void WidthsOutsideActiveGrid(Model& m) {
  auto& b = m.WIDTH;
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    EachBranchColumn(m, jw, [&](Int jb, Int i) {
      const bool level = m.BRANCH_SLOPE(jb) == 0.0;
      b(1, i) = b(2, i);
      const Int kb = m.K_BOTTOM(i);
      for (Int k = kb + 1; k <= m.LAYER_COUNT; ++k) {
        b(k, i) = level ? b(kb, i) : kWidthBelowSlopedBottom;
      }
    });
  }
}

// Widths of the boundary cell `cell` beside the end segment `inner` of a
// branch of waterbody jw, for the layers 1 .. KMX - 1.  When the end is tied to segment `head` of
// branch `joined`, the cell takes the widths of the connected column: as they
// stand within the waterbody, and across waterbodies by matching the layer
// bands at the common face, where `c_own` is added to this branch's layer
// tops and `c_joined` subtracted from the connected ones (half a segment of
// each slope).
void BoundaryCellWidths(Model& m, Int jw, Int cell, Int inner, bool tied, Int head, Int joined,
                        Real c_own, Real c_joined) {
  auto& b = m.WIDTH;
  const auto& el = m.EL_LAYER_TOP;
  const Int kmx = m.LAYER_COUNT;
  const bool same_waterbody =
      m.WATERBODY_FIRST_BRANCH(jw) <= joined && joined <= m.WATERBODY_LAST_BRANCH(jw);
  for (Int k = 1; k <= kmx - 1; ++k) {
    b(k, cell) = b(k, inner);
    if (!tied) continue;
    if (same_waterbody) {
      b(k, cell) = b(k, head);
      continue;
    }
    const Real top = el(k, inner) + c_own;
    const Real bottom = el(k + 1, inner) + c_own;
    if (top >= el(2, head) - c_joined) {
      b(k, cell) = b(2, head);
      continue;
    }
    Int found = 0;
    for (Int i = 2; i <= kmx - 1 && found == 0; ++i) {
      if (top < el(i, head) - c_joined && el(i + 1, head) - c_joined <= top) found = i;
    }
    if (found != 0) {
      if (bottom >= el(found + 1, head) - c_joined) {
        b(k, cell) = b(found, head);
      } else {
        // Thickness-weighted mean over the connected layers the band spans.
        Real sum = 0.0;
        Real p = top;
        Real q = 0.0;
        Int j = found;
        do {
          q = std::max(el(j + 1, head) - c_joined, bottom);
          sum += (p - q) * b(j, head);
          p = q;
          ++j;
        } while (q != bottom && j != kmx);
        b(k, cell) = sum / m.LAYER_HEIGHT(k, jw);
      }
    }
    // Layer 1 has no layer above it to copy from.
    if (k > 1) {
      if (el(k, inner) < el(kmx, head)) b(k, cell) = b(k - 1, cell);
      if (b(k, cell) == 0.0) b(k, cell) = b(k - 1, cell);
    }
  }
}

// Cell areas, the surface cell, face widths and areas, volumes and depths of
// the columns of branch jb.
void AreasVolumesDepths(Model& m, Int jw, Int jb) {
  const Int kmx = m.LAYER_COUNT;
  const Int kt = m.KT(jw);
  const Int us = m.BRANCH_UPSTREAM_SEGMENT(jb);
  const Int ds = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
  const auto& b = m.WIDTH;
  const auto& h = m.LAYER_HEIGHT;
  const auto& dlx = m.SEGMENT_LENGTH;
  auto& area = m.CELL_AREA;
  m.CURRENT_SURFACE_LAYER = kt;

  for (Int i = us - 1; i <= ds + 1; ++i) {
    for (Int k = 1; k <= kmx - 1; ++k) {
      area(k, i) = b(k, i) * h(k, jw);
      m.WIDTH_LAYER_BOTTOM(k, i) = 0.5 * (b(k, i) + b(k + 1, i));
    }
    area(kmx, i) = area(kmx - 1, i);
  }

  for (Int i = us - 1; i <= ds + 1; ++i) {
    const Real thickness = h(kt, jw) - m.Z(i);
    m.SURFACE_LAYER_THICKNESS(i) = thickness;
    m.SURFACE_LAYER_CENTRE_SPACING(i) = 0.5 * (thickness + h(kt + 1, jw));
    const Real surface_area = SurfaceCellArea(m, jw, jb, i);
    m.SURFACE_LAYER_AREA(i) = surface_area;  // its new level is copied after the last branch
    m.SURFACE_LAYER_WIDTH(i) = surface_area / thickness;
  }

  for (Int i = us - 1; i <= ds; ++i) {
    m.BHRKT1_PREVIOUS(i) = 0.5 * (m.SURFACE_LAYER_AREA(i) + m.SURFACE_LAYER_AREA(i + 1));
    for (Int k = 1; k <= kmx; ++k) {
      m.WIDTH_DOWNSTREAM_FACE(k, i) = 0.5 * (b(k, i) + b(k, i + 1));
      m.BHR(k, i) = 0.5 * (area(k, i) + area(k, i + 1));
    }
  }
  m.BHRKT1_PREVIOUS(ds + 1) = m.SURFACE_LAYER_AREA(ds + 1);
  for (Int k = 1; k <= kmx - 1; ++k) {
    m.WIDTH_DOWNSTREAM_FACE(k, ds + 1) = b(k, ds + 1);
    m.BHR(k, ds + 1) = area(k, ds + 1);
    m.LAYER_CENTRE_SPACING(k, jw) = 0.5 * (h(k, jw) + h(k + 1, jw));
  }

  const Int first = m.UPSTREAM_HEAD_BOUNDARY(jb) ? us - 1 : us;
  for (Int i = first; i <= ds; ++i) {
    const Real thickness = m.SURFACE_LAYER_THICKNESS(i);
    m.SURFACE_LAYER_VOLUME(i) = dlx(i) * m.SURFACE_LAYER_AREA(i);
    for (Int k = 1; k <= kmx - 1; ++k) m.CELL_VOLUME(k, i) = dlx(i) * area(k, i);
    ColumnDepths(m, jw, i, thickness);
  }
}

// Boundary-cell widths at the heads and the areas, volumes and depths, one
// branch after the other.
void CellGeometry(Model& m) {
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    m.CURRENT_WATERBODY = jw;
    for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
      m.CURRENT_BRANCH = jb;
      const Int us = m.BRANCH_UPSTREAM_SEGMENT(jb);
      const Int ds = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
      const Real s = m.SIN_BRANCH_SLOPE(jb);
      const auto& dlx = m.SEGMENT_LENGTH;

      const bool up_tied = m.UPSTREAM_INTERNAL_HEAD(jb) || m.UPSTREAM_CONTINUES_BRANCH(jb);
      const Int uhs = m.BRANCH_UPSTREAM_HEAD_SEGMENT(jb);
      const Int up_joined = m.BRANCH_UPSTREAM_HEAD_BRANCH(jb);
      BoundaryCellWidths(m, jw, us - 1, us, up_tied, uhs, up_joined, s * dlx(us) * 0.5,
                         up_tied ? m.SIN_BRANCH_SLOPE(up_joined) * dlx(uhs) * 0.5 : 0.0);

      const bool down_tied = m.DOWNSTREAM_INTERNAL_HEAD(jb);
      const Int dhs = m.BRANCH_DOWNSTREAM_HEAD_SEGMENT(jb);
      const Int down_joined = m.BRANCH_DOWNSTREAM_HEAD_BRANCH(jb);
      BoundaryCellWidths(m, jw, ds + 1, ds, down_tied, dhs, down_joined, -(s * dlx(ds) * 0.5),
                         down_tied ? -(m.SIN_BRANCH_SLOPE(down_joined) * dlx(dhs) * 0.5) : 0.0);

      AreasVolumesDepths(m, jw, jb);
    }
  }
}

// Active cells of the model and running lengths along each branch.
void ActiveCellsAndDistances(Model& m) {
  m.ACTIVE_CELL_COUNT = ActiveCellCount(m);
  m.MIN_ACTIVE_CELLS = m.ACTIVE_CELL_COUNT;
  m.MAX_ACTIVE_CELLS = m.ACTIVE_CELL_COUNT;
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
      const Int us = m.BRANCH_UPSTREAM_SEGMENT(jb);
      const Int ds = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
      for (Int i = us; i <= ds; ++i) {
        m.DISTANCE_FROM_UPSTREAM_END(i, jb) =
            m.DISTANCE_FROM_UPSTREAM_END(i - 1, jb) + m.SEGMENT_LENGTH(i);
      }
      for (Int i = ds; i >= us; --i) {
        m.DISTANCE_FROM_DOWNSTREAM_END(i, jb) =
            m.DISTANCE_FROM_DOWNSTREAM_END(i + 1, jb) + m.SEGMENT_LENGTH(i);
      }
    }
  }
}

void SnapshotDeepestLayers(Model& m) {
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    for (Int n = 1; n <= m.N_SNAPSHOT_SEGMENTS(jw); ++n) {
      m.SNAPSHOT_DEEPEST_LAYER(jw) =
          std::max(m.SNAPSHOT_DEEPEST_LAYER(jw), m.K_BOTTOM(m.SNAPSHOT_SEGMENTS(n, jw)));
    }
  }
}

// Factor of the horizontal-gradient momentum terms of each face.
void GradientFactors(Model& m) {
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
      const Int us = m.BRANCH_UPSTREAM_SEGMENT(jb);
      const Int first = m.UPSTREAM_HEAD_BOUNDARY(jb) ? us - 1 : us;
      for (Int i = first; i <= m.BRANCH_DOWNSTREAM_SEGMENT(jb); ++i) {
        m.SEGMENT_GRADIENT_FACTOR(i) = 0.5 / (m.SEGMENT_CENTRE_SPACING(i) * 1000.0);
      }
    }
  }
}

}  // namespace

// The bottom layer of the boundary cell beside column `inner` whose branch
// end is tied to segment `head` of branch `joined`; `current` is the cell's
// bottom layer so far.
Int HeadBoundaryBottomLayer(const Model& m, Int jw, Int inner, Int head, Int joined, Int current) {
  const Int bs = m.WATERBODY_FIRST_BRANCH(jw);
  const Int be = m.WATERBODY_LAST_BRANCH(jw);
  if (bs <= joined && joined <= be) return std::min(m.K_BOTTOM(inner), m.K_BOTTOM(head));
  // Another waterbody: down to the first layer whose top lies at or below the
  // top of the connected segment's bottom layer.
  const Real e = m.EL_LAYER_TOP(m.K_BOTTOM(head), head);
  if (m.EL_LAYER_TOP(m.K_BOTTOM(inner), inner) >= e) return m.K_BOTTOM(inner);
  for (Int k = m.KT(jw); k <= m.K_BOTTOM(inner); ++k) {
    if (m.EL_LAYER_TOP(k, inner) <= e) return k;
  }
  return current;
}

Real SurfaceCellArea(const Model& m, Int jw, Int jb, Int i) {
  const Int kt = m.KT(jw);
  const Int ks = m.K_TOP_SEGMENT(i);
  const Real cosa = m.COS_BRANCH_SLOPE(jb);
  const auto& b = m.WIDTH;
  const auto& el = m.EL_LAYER_TOP;
  // The wetted part of layer KS, then the whole layers down to KT.
  Real area = ks != kt ? b(ks, i) * (el(kt, i) - el(ks + 1, i) - m.Z(i) * cosa) / cosa
                       : (m.LAYER_HEIGHT(kt, jw) - m.Z(i)) * b(kt, i);
  for (Int k = ks + 1; k <= kt; ++k) area += m.CELL_AREA(k, i);
  return area;
}

void ColumnDepths(Model& m, Int jw, Int i, Real thickness) {
  const Int kt = m.KT(jw);
  const auto& h = m.LAYER_HEIGHT;
  m.DEPTH(kt, i) = thickness;
  m.DEPTH_LAYER_CENTRE(kt, i) = 0.5 * thickness;
  m.DEPTH(kt + 1, i) = thickness + h(kt + 1, jw);
  m.DEPTH_LAYER_CENTRE(kt + 1, i) = thickness + 0.5 * h(kt + 1, jw);
  for (Int k = kt + 2; k <= m.LAYER_COUNT; ++k) {
    m.DEPTH(k, i) = m.DEPTH(k - 1, i) + h(k, jw);
    m.DEPTH_LAYER_CENTRE(k, i) = m.DEPTH_LAYER_CENTRE(k - 1, i) + 0.5 * (h(k - 1, jw) + h(k, jw));
  }
}

// A downstream head joined to a segment upstream of the joined branch's
// current upstream segment moves to that segment.
void CurrentDownstreamHeads(Model& m) {
  for (Int jb = 1; jb <= m.BRANCH_COUNT; ++jb) {
    const Int dhs = m.BRANCH_DOWNSTREAM_HEAD_SEGMENT(jb);
    if (dhs < 1) continue;
    const Int jj = BranchHolding(m, dhs, jb, "downstream");
    if (dhs < m.CUS(jj)) m.BRANCH_CURRENT_DOWNSTREAM_HEAD_SEGMENT(jb) = m.CUS(jj);
  }
}

Int ActiveCellCount(const Model& m) {
  Int count = 0;
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    const Int kt = m.KT(jw);
    for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
      for (Int i = m.CUS(jb); i <= m.BRANCH_DOWNSTREAM_SEGMENT(jb); ++i) {
        if (m.K_BOTTOM(i) >= kt) count += m.K_BOTTOM(i) - kt + 1;
      }
    }
  }
  return count;
}

void ComputeBranchSlopes(Model& m) {
  for (Int jb = 1; jb <= m.BRANCH_COUNT; ++jb) {
    m.BRANCH_SLOPE_ANGLE(jb) = std::atan(m.BRANCH_SLOPE(jb));
    m.SIN_BRANCH_SLOPE(jb) = std::sin(m.BRANCH_SLOPE_ANGLE(jb));
    m.COS_BRANCH_SLOPE(jb) = std::cos(m.BRANCH_SLOPE_ANGLE(jb));
  }
}

void SetSurfaceAndBottomLayers(Model& m) {
  const bool cold = !m.RESTART_IN;
  const Int kmx = m.LAYER_COUNT;
  const auto& el = m.EL_LAYER_TOP;
  const auto& b = m.WIDTH;
  const auto& h = m.LAYER_HEIGHT;
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    const Int bs = m.WATERBODY_FIRST_BRANCH(jw);
    const Int be = m.WATERBODY_LAST_BRANCH(jw);
    Int deepest_branch = 0;  // where the surface search went deepest
    Int deepest_segment = 0;
    Int deepest_row = 0;
    for (Int jb = bs; jb <= be; ++jb) {
      const Int us = m.BRANCH_UPSTREAM_SEGMENT(jb);
      const Int ds = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
      for (Int i = us - 1; i <= ds + 1; ++i) {
        if (cold) {
          // Row 1 only gives layer 2 a layer above it: a surface above the
          // top of layer 2 would be cut off (the surface layer is never
          // taken above layer 2).
          if (m.ELWS(i) > el(2, i)) {
            StopInputError(Place(m, {"ELWS", i}, jw, jb, i) +
                           ": the initial water surface (ELWS) " + NumberForMessage(m.ELWS(i)) +
                           " m lies above the top of layer 2 (" + NumberForMessage(el(2, i)) +
                           " m); the grid cannot hold it");
          }
          // Down from row 2 to the first layer whose top is at or below the
          // water surface; the bottom row is the last there is.
          Int k = 2;
          while (m.ELWS(i) < el(k, i)) {
            if (k == kmx) {
              StopInputError(
                  Place(m, {"ELWS", i}, jw, jb, i) +
                  ": the initial water surface (ELWS) lies below the bottom of the grid");
            }
            ++k;
          }
          if (k > deepest_row) {
            deepest_row = k;
            deepest_branch = jb;
            deepest_segment = i;
          }
          m.Z(i) = (el(k, i) - m.ELWS(i)) / m.COS_BRANCH_SLOPE(jb);
          if (m.Z(i) > m.LOWEST_SURFACE_DEVIATION(jw)) m.LOWEST_SURFACE_SEGMENT(jw) = i;
          m.LOWEST_SURFACE_DEVIATION(jw) = std::max(m.LOWEST_SURFACE_DEVIATION(jw), m.Z(i));
          m.KT(jw) = std::max({m.KT(jw), k, Int{2}});
          m.K_TOP_SEGMENT(i) = std::max(k - 1, Int{2});
        }
        // Down from row 2 while the width stays positive, to the bottom row
        // at most.
        if (b(2, i) > 0.0) {
          Int k = 2;
          while (k < kmx && b(k + 1, i) > 0.0) ++k;
          m.K_BOTTOM(i) = k;
        } else if (us <= i && i <= ds) {
          StopInputError(
              Place(m, {"WIDTH", 2, i}, jw, jb, i) +
              ": the width of layer 2 is not positive, so the segment has no bottom layer");
        }
        m.WATERBODY_DEEPEST_LAYER(jw) = std::max(m.WATERBODY_DEEPEST_LAYER(jw), m.K_BOTTOM(i));
      }
      m.K_BOTTOM(us - 1) = m.K_BOTTOM(us);
      m.K_BOTTOM(ds + 1) = m.K_BOTTOM(ds);
    }

    CopyWhole(m.K_BOTTOM, m.K_BOTTOM_INITIAL);
    m.CURRENT_SURFACE_LAYER = m.KT(jw);

    if (cold) {
      // Z measured from the top of layer KT of the waterbody: less every
      // whole layer between the surface and that top.  K_TOP_SEGMENT is
      // never above 2, so a surface right at the top of layer 2 has layer 2
      // itself to count too.
      EachBranchColumn(m, jw, [&](Int, Int i) {
        const Int first = m.ELWS(i) >= el(2, i) ? 2 : m.K_TOP_SEGMENT(i) + 1;
        for (Int k = first; k <= m.KT(jw) - 1; ++k) m.Z(i) -= h(k, jw);
      });
      // Even the lowest surface far above the top of layer KT: start one
      // layer higher.
      if (!m.VERTICAL_PROFILE_FILE(jw) &&
          m.LOWEST_SURFACE_DEVIATION(jw) < -0.8 * h(m.KT(jw) - 1, jw)) {
        m.KT(jw) = std::max(m.KT(jw) - 1, Int{2});
        EachBranchColumn(m, jw, [&](Int, Int i) { m.Z(i) += h(m.KT(jw), jw); });
      }
      if (m.KT(jw) > kmx - 1) {
        StopInputError(Place(m, {"ELWS", deepest_segment}, jw, deepest_branch, deepest_segment) +
                       ": the initial water surface lies in the lowest layer of the grid, which "
                       "leaves the surface layer no layer below it");
      }
    }

    const Int d = m.BRANCH_DOWNSTREAM_SEGMENT(be);
    m.ELKT(jw) = el(m.KT(jw), d) - m.Z(d) * m.COS_BRANCH_SLOPE(be);
  }
}

void SetUpGeometry(Model& m) {
  CheckLayerCount(m);
  SetLayerElevations(m);
  LayerHeightStatistics(m);
  SetSurfaceAndBottomLayers(m);
  if (m.PUMPBACK_LOWER_BRANCH >= 1) {
    m.PUMPBACK_INTAKE_BOTTOM_LAYER =
        std::min(m.PUMPBACK_INTAKE_BOTTOM_LAYER,
                 m.K_BOTTOM(m.BRANCH_UPSTREAM_SEGMENT(m.PUMPBACK_LOWER_BRANCH)));
  }
  SetBranchTables(m);
  WidthsOutsideActiveGrid(m);
  CellGeometry(m);
  CopyWhole(m.SURFACE_LAYER_THICKNESS, m.SURFACE_LAYER_THICKNESS_NEW);
  CopyWhole(m.SURFACE_LAYER_AREA, m.SURFACE_LAYER_AREA_NEW);
  CopyWhole(m.BHRKT1_PREVIOUS, m.BHRKT1);
  CurrentDownstreamHeads(m);
  ActiveCellsAndDistances(m);
  SnapshotDeepestLayers(m);
  m.VOLUMETRIC_HEAT_CAPACITY = kWaterHeatCapacity;
  GradientFactors(m);
  InterpolationMultipliers(m);
}

}  // namespace rv
