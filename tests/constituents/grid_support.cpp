/*
 * Sets a small one-branch model up by hand and moves it one step at a time without solving any
 * flow. Each step has two halves that must alternate: SetLevel writes the new surface areas beside
 * the current ones and books their difference, then FinishStep adjusts the grid, computes the
 * balances and makes the new areas current. A second SetLevel without FinishStep would book its
 * change from the old areas again. The remaining functions only read the results, from the model
 * or from its output files.
 */
#include "grid_support.h"

#include <algorithm>
#include <cmath>

#include "constituents/constituents.h"
#include "input/control_input.h"
#include "setup/geometry.h"
#include "setup/initial_conditions.h"

namespace rv::testing {

namespace {

constexpr int kSnapshotUnit = 40;
constexpr Real kLayerHeights[] = {1.0, 1.2, 0.8};  // m, repeated down the grid

}  // namespace

std::unique_ptr<Basin> MakeBasin(const BasinSpec& spec) {
  auto basin = std::make_unique<Basin>();
  GridSpec grid;
  grid.segments = spec.segments + 2;
  grid.layers = spec.layers;
  grid.elws = spec.elws;
  const Int us = 2;
  const Int ds = spec.segments + 1;
  grid.branches = {BranchSpec{us, ds, spec.slope, 0, 0, spec.min_layers}};
  basin->model = MakeGridModel(grid);
  Model& m = *basin->model;
  for (Int k = 1; k <= m.LAYER_COUNT; ++k) m.LAYER_HEIGHT(k, 1) = kLayerHeights[(k - 1) % 3];
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
    // The clamp gives each boundary column the bottom of its neighbour. With four segments and
    // bottoms {7, 9, 11}, columns 1 and 2 get 7, column 3 gets 9, and columns 4 to 6 get 11.
    const Int n = std::clamp<Int>(i - us, 0, spec.segments - 1);
    const Int kb = spec.bottoms[std::min<std::size_t>(static_cast<std::size_t>(n),
                                                      spec.bottoms.size() - 1)];
    for (Int k = 2; k <= m.LAYER_COUNT - 1; ++k) m.WIDTH(k, i) = k <= kb ? 20.0 - k : 0.0;
  }
  // Needs the heights and widths set above; the loops below rely on KT and CUS being in place.
  BuildGeometry(m);

  basin->tracer = m.PO4_INDEX;
  m.ACTIVE_CONSTITUENT_COUNT = 1;
  m.ACTIVE_CONSTITUENT_INDEX(1) = basin->tracer;
  m.HORIZONTAL_DIFFUSIVITY_COEFFICIENT(1) = 1.0;
  m.VOLUME_BALANCE(1) = true;
  m.ENERGY_BALANCE(1) = true;
  m.MASS_BALANCE(1) = true;
  m.VOLUME_WARNING_ARMED = true;
  m.DLT = 60.0;
  m.JDAY = 100.0;
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
      m.T2(k, i) = 10.0 + 0.5 * k + 0.1 * i;
      m.T_CURRENT(k, i) = m.T2(k, i);
      m.C_NEW(k, i, basin->tracer) = 2.0 + 0.3 * k + 0.7 * i;
      m.C_CURRENT(k, i, basin->tracer) = m.C_NEW(k, i, basin->tracer);
    }
  }
  // The balances start from what the active columns hold now, so later inflows are the only change
  // to account for. Boundary columns are left out.
  for (Int i = m.CUS(1); i <= ds; ++i) {
    AddColumnContent(m, m.KT(1), i, m.SURFACE_LAYER_AREA, m.BRANCH_INITIAL_HEAT(1),
                     [&](Int k) { return m.T2(k, i); });
    AddColumnContent(m, m.KT(1), i, m.SURFACE_LAYER_AREA, m.CMBRT(basin->tracer, 1),
                     [&](Int k) { return m.C_NEW(k, i, basin->tracer); });
  }

  m.SNAPSHOT_ON(1) = true;
  m.OUTPUT_UNIT_TABLE(1, 1) = kSnapshotUnit;
  m.io.OpenNew(kSnapshotUnit, basin->dir.File("snp.opt"));
  m.io.OpenMessage(kWarningFileUnit, basin->dir.File("rv.wrn"));
  m.io.OpenMessage(kErrorFileUnit, basin->dir.File("rv.err"));
  m.io.SetConsoleSink([](std::string_view) {});
  return basin;
}

void SetLevel(Basin& b, Real elws) {
  Model& m = b.m();
  const Int jb = 1;
  const Int kt = m.KT(1);
  const Real cosa = m.COS_BRANCH_SLOPE(jb);
  const Int ds = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
  Real volume = 0.0;
  Real heat = 0.0;
  for (Int i = m.CUS(jb) - 1; i <= ds + 1; ++i) {
    // Z counts downward from the top of the surface layer, so a risen surface is negative: at 7.1
    // m with KT = 6 (top at 6.0 m) a level branch gets -1.1, and a thickness of 0.8 + 1.1 = 1.9 m.
    m.Z(i) = (m.EL_LAYER_TOP(kt, i) - elws) / cosa;
    Int k = 2;
    while (k < m.LAYER_COUNT && m.EL_LAYER_TOP(k, i) > elws) ++k;
    // The loop stops at the first layer top not above the water, so the surface lies one layer
    // higher: 5 for 7.1 m. After a fall the result is capped at KT.
    m.K_TOP_SEGMENT(i) = std::clamp<Int>(k - 1, 2, kt);
    const Real thickness = m.LAYER_HEIGHT(kt, 1) - m.Z(i);
    const Real area = SurfaceCellArea(m, 1, jb, i);
    if (m.CUS(jb) <= i && i <= ds) {
      // Negative when the water falls. The water comes or goes at the cell's own temperature and
      // concentration, so neither has to change.
      const Real added = (area - m.SURFACE_LAYER_AREA(i)) * m.SEGMENT_LENGTH(i);
      volume += added;
      heat += m.T2(kt, i) * added;
      // A rate, hence the division by the time step: 30 m3 at 5 g/m3 over 60 s gives 2.5 g/s.
      m.C_BOUNDARY_SOURCE_SINK(kt, i, b.tracer) = m.C_NEW(kt, i, b.tracer) * added / m.DLT;
    }
    m.SURFACE_LAYER_THICKNESS_NEW(i) = thickness;
    m.SURFACE_LAYER_AREA_NEW(i) = area;
    m.SURFACE_LAYER_VOLUME(i) = area * m.SEGMENT_LENGTH(i);
  }
  m.BRANCH_VOLUME_CHANGE(jb) = volume;
  m.VOL_UPSTREAM_INFLOW(jb) += volume;
  m.HEAT_UPSTREAM_INFLOW(jb) += heat;
}

void FinishStep(Basin& b) {
  Model& m = b.m();
  AdjustGrid(m);
  // Must run before the boundary source is cleared below.
  ComputeBalances(m);

  CopyWhole(m.SURFACE_LAYER_AREA_NEW, m.SURFACE_LAYER_AREA);
  CopyWhole(m.SURFACE_LAYER_THICKNESS_NEW, m.SURFACE_LAYER_THICKNESS);
  CopyWhole(m.T2, m.T_CURRENT);
  CopyWhole(m.C_NEW, m.C_CURRENT);
  // The surface layer may have moved, so the next SetLevel might not overwrite this entry, and it
  // would count twice.
  m.C_BOUNDARY_SOURCE_SINK.Fill(0.0);
  m.NIT += 1;
  m.JDAY += m.DLT / 86400.0;
}

void StepToLevel(Basin& b, Real elws) {
  SetLevel(b, elws);
  FinishStep(b);
}

ColumnTotals Totals(const Model& m, Int i) {
  ColumnTotals t;
  const Int kt = m.KT(1);
  const Int tracer = m.ACTIVE_CONSTITUENT_INDEX(1);
  // The new areas make the totals valid between SetLevel and FinishStep too; a weight of 1 gives
  // plain volume.
  AddColumnContent(m, kt, i, m.SURFACE_LAYER_AREA_NEW, t.volume, [](Int) { return 1.0; });
  AddColumnContent(m, kt, i, m.SURFACE_LAYER_AREA_NEW, t.heat, [&](Int k) { return m.T2(k, i); });
  AddColumnContent(m, kt, i, m.SURFACE_LAYER_AREA_NEW, t.tracer,
                   [&](Int k) { return m.C_NEW(k, i, tracer); });
  return t;
}

Real HeatBalanceError(const Model& m, Int jb) {
  return std::abs(m.ETBR(jb) - m.ESBR(jb)) / std::abs(m.ESBR(jb));
}

Real TracerBalanceError(const Model& m, Int tracer, Int jb) {
  return std::abs(m.CMBRT(tracer, jb) - m.CMBRS(tracer, jb)) / std::abs(m.CMBRS(tracer, jb));
}

std::vector<std::string> FileLines(const Basin& b, const std::string& name) {
  const std::string bytes = TempDir::Read(b.dir.File(name));
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    // Keeps an unterminated last line; a file ending in a line end gets no extra empty line, and
    // an empty file gives none.
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace rv::testing
