// Rising and falling water on a small basin: layers added and removed keep
// what every column holds, the surface layer stays within the grid, and the
// balances close across every change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "constituents/grid_internal.h"
#include "grid_support.h"
#include "model/model.h"
#include "setup/geometry.h"

namespace rv {
namespace {

using testing::Basin;
using testing::BasinSpec;
using testing::FileLines;
using testing::MakeBasin;
using testing::StepToLevel;
using testing::Totals;

// Layer tops of the basin (uneven layers 1.0, 1.2, 0.8 m from the top, the
// grid bottom at 0 m): layer 3 at 9.0 m, 4 at 8.2, 5 at 7.2, 6 at 6.0, 7 at
// 5.2, 8 at 4.2, 9 at 3.0.  It starts with its surface at 6.3 m, KT = 6.

// One grid adjustment at a new level keeps the volume, heat and tracer of
// every column of the branch; the surface layer moves by the layers crossed.
TEST(GridAdjustment, LayerChangesKeepColumnTotals) {
  struct Case {
    const char* what;
    Real elws;  // m
    Int kt;     // surface layer after the adjustment
  };
  const std::vector<Case> cases = {
      {"one layer added", 7.1, 5},
      {"two layers added (the second at 0.80 of the layer)", 8.1, 4},
      {"one layer removed", 5.5, 7},
      {"two layers removed", 4.55, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto basin = MakeBasin(BasinSpec{});
    Model& m = basin->m();
    ASSERT_EQ(m.KT(1), 6);
    // The totals the columns hold at the new level before the grid follows.
    testing::SetLevel(*basin, c.elws);
    std::vector<testing::ColumnTotals> before;
    for (Int i = 2; i <= 5; ++i) before.push_back(Totals(m, i));
    testing::FinishStep(*basin);
    EXPECT_EQ(m.KT(1), c.kt);
    for (Int i = 2; i <= 5; ++i) {
      const testing::ColumnTotals after = Totals(m, i);
      const auto& b = before[static_cast<std::size_t>(i - 2)];
      EXPECT_NEAR(after.volume, b.volume, 1e-12 * b.volume) << "segment " << i;
      EXPECT_NEAR(after.heat, b.heat, 1e-12 * b.heat) << "segment " << i;
      EXPECT_NEAR(after.tracer, b.tracer, 1e-12 * b.tracer) << "segment " << i;
    }
    EXPECT_LT(testing::HeatBalanceError(m), 1e-13);
    EXPECT_LT(testing::TracerBalanceError(m, basin->tracer), 1e-13);
  }
}

}  // namespace
}  // namespace rv

namespace rv {
namespace {

// The grid notices of the snapshot file, with their day and iteration cut
// off: "Add layer 5", "Subtract segments 2 through 2" and so on.
std::vector<std::string> Notices(const Basin& b) {
  std::vector<std::string> notices;
  for (const std::string& line : FileLines(b, "snp.opt")) {
    if (line.empty()) continue;
    const std::size_t at = line.find(" at Julian day");
    std::string text = line.substr(0, at);
    text.erase(0, text.find_first_not_of(" *"));
    notices.push_back(text);
  }
  return notices;
}

std::vector<Real> Levels(Real from, Real to, Real step) {
  std::vector<Real> levels;
  const Real sign = to > from ? 1.0 : -1.0;
  for (Real e = from + sign * step; sign * (to - e) > -1e-9; e += sign * step) levels.push_back(e);
  return levels;
}

// A fill from 6.3 m to 9.6 m, a drain to 3.3 m and a refill to 6.3 m, in
// 5 cm steps: at every step the balances close, KT stays within the grid and
// the active cells are counted right.
struct FillDrainRun {
  std::unique_ptr<Basin> basin;
  Int kt_min = 1000;
  Int kt_max = 0;
  Real worst_heat = 0.0;
  Real worst_tracer = 0.0;
  bool counts_right = true;
};

FillDrainRun RunFillAndDrain(const BasinSpec& spec) {
  FillDrainRun run;
  run.basin = MakeBasin(spec);
  Basin& b = *run.basin;
  Model& m = b.m();
  std::vector<Real> levels = Levels(6.3, 9.6, 0.05);
  for (Real e : Levels(9.6, 3.3, 0.05)) levels.push_back(e);
  for (Real e : Levels(3.3, 6.3, 0.05)) levels.push_back(e);
  for (Real e : levels) {
    StepToLevel(b, e);
    run.kt_min = std::min(run.kt_min, m.KT(1));
    run.kt_max = std::max(run.kt_max, m.KT(1));
    run.worst_heat = std::max(run.worst_heat, testing::HeatBalanceError(m));
    run.worst_tracer = std::max(run.worst_tracer, testing::TracerBalanceError(m, b.tracer));
    run.counts_right = run.counts_right && m.ACTIVE_CELL_COUNT == ActiveCellCount(m) &&
                       m.MIN_ACTIVE_CELLS <= m.ACTIVE_CELL_COUNT &&
                       m.ACTIVE_CELL_COUNT <= m.MAX_ACTIVE_CELLS;
  }
  return run;
}

TEST(GridAdjustment, LevelFillAndDrainWritesItsNoticesAndKeepsTheBalances) {
  BasinSpec spec;
  spec.bottoms = {7, 9, 11};  // segment 2 leaves below layer 6, segment 3 below layer 8
  FillDrainRun run = RunFillAndDrain(spec);
  Basin& b = *run.basin;
  Model& m = b.m();
  const std::vector<std::string> expected = {
      "Add layer 5",       "Add layer 4",       "Add layer 3",
      "Subtract layer 3",  "Subtract layer 4",  "Subtract layer 5",
      "Subtract layer 6",  "Subtract segments 2 through 2",
      "Subtract layer 7",  "Subtract layer 8",  "Subtract segments 3 through 3",
      "Add layer 8",       "Add segments 3 through 3",
      "Add layer 7",       "Add layer 6",       "Add segments 2 through 2",
  };
  EXPECT_EQ(Notices(b), expected);
  // The first notice in full: 15 steps of 5 cm lift the surface 1.02 m
  // above layer 6 (0.85 of layer 5).
  const std::vector<std::string> lines = FileLines(b, "snp.opt");
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], " *************   Add layer 5 at Julian day = 100.010    NIT = 14*************");
  EXPECT_EQ(lines[7].substr(0, 29), " *************Subtract layer ");
  EXPECT_NE(lines[7].back(), '*');
  EXPECT_EQ(lines[15], std::string(17, ' ') + " Subtract segments 2 through 2");

  EXPECT_EQ(run.kt_min, 3);
  EXPECT_EQ(run.kt_max, 9);
  EXPECT_LT(run.worst_heat, 1e-12);
  EXPECT_LT(run.worst_tracer, 1e-12);
  EXPECT_TRUE(run.counts_right);
  EXPECT_EQ(m.KT(1), 6);
  EXPECT_EQ(m.CUS(1), 2);
}

// On a sloped branch falling water lowers the bottoms of columns left
// with a single layer (all but the lowest surface's) and rising water raises
// them back to their set-up layers, one warning line for each; with one layer
// enough to stay, a lowered column stays in the branch.
TEST(GridAdjustment, SlopedFillAndDrainKeepsTheBalancesAcrossMovedBottoms) {
  struct Case {
    const char* what;
    Int min_layers;
    std::vector<Int> bottoms;
  };
  const std::vector<Case> cases = {
      {"segments leave and join", 2, {7, 9, 11}},
      {"a lowered column stays in the branch", 1, {7, 7, 11}},
      {"a lowered column upstream of the branch stays out", 1, {7, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BasinSpec spec;
    spec.slope = 0.0002;
    spec.min_layers = c.min_layers;
    spec.bottoms = c.bottoms;
    FillDrainRun run = RunFillAndDrain(spec);
    Basin& b = *run.basin;
    Model& m = b.m();
    const std::vector<std::string> notices = Notices(b);
    // At least three layers each way, all additions of the fill before the
    // first removal.
    Int adds = 0;
    Int removals = 0;
    for (const std::string& n : notices) {
      if (n.rfind("Add layer", 0) == 0 && removals == 0) ++adds;
      if (n.rfind("Subtract layer", 0) == 0) ++removals;
    }
    EXPECT_GE(adds, 3);
    EXPECT_GE(removals, 3);
    // Segments join and leave at the upstream end only, a range at a time.
    for (const std::string& n : notices) {
      const std::size_t through = n.find(" through ");
      if (through == std::string::npos) continue;
      const int from = std::stoi(n.substr(n.rfind(' ', through - 1) + 1));
      const int to = std::stoi(n.substr(through + 9));
      EXPECT_LE(from, to) << n;
    }
    Int lowered = 0;
    Int raised = 0;
    for (const std::string& line : FileLines(b, "rv.wrn")) {
      if (line.rfind("Lowering segment ", 0) == 0) ++lowered;
      if (line.rfind("Raising bottom layer at segment ", 0) == 0) ++raised;
    }
    EXPECT_GT(lowered, 0);
    EXPECT_GT(raised, 0);
    EXPECT_GE(run.kt_min, 2);
    EXPECT_LE(run.kt_max, m.LAYER_COUNT - 1);
    EXPECT_LT(run.worst_heat, 1e-12);
    EXPECT_LT(run.worst_tracer, 1e-12);
    EXPECT_TRUE(run.counts_right);
    // Every lowered bottom is back where the set-up put it.
    for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
      EXPECT_EQ(m.K_BOTTOM(i), m.K_BOTTOM_INITIAL(i)) << "segment " << i;
    }
  }
}

}  // namespace
}  // namespace rv
