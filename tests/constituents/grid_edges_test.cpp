// Edges of the grid adjustment: the thresholds of adding and removing a
// layer, the limits of the surface layer, and what joining segments, a new
// surface cell and a raised bottom start with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "constituents/constituents.h"
#include "constituents/grid_internal.h"
#include "grid_support.h"
#include "model/model.h"
#include "transport/density.h"

namespace rv {
namespace {

using testing::Basin;
using testing::BasinSpec;
using testing::FileLines;
using testing::MakeBasin;
using testing::SetLevel;
using testing::StepToLevel;

// Puts the surface of every column of the basin at depression z below the
// top of its surface layer and adjusts the grid.
void AdjustAtDepression(Basin& b, Real z) {
  Model& m = b.m();
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) m.Z(i) = z;
  AdjustGrid(m);
}

// The surface layer of the basin (layers 1.0, 1.2, 0.8, ... m from the top)
// after one adjustment with the surface at a depression given in layer
// heights: strict comparisons at 0.85 of the layer above and 0.60 of the
// surface layer, 0.80 for a second layer in the same step.
TEST(GridEdges, LayerThresholds) {
  struct Case {
    const char* what;
    Real elws;  // start, m
    Real (*depression)(const Model&);
    Int kt;     // after
  };
  const std::vector<Case> cases = {
      {"exactly 0.85 of the layer above adds none", 6.3,
       [](const Model& m) { return -0.85 * m.LAYER_HEIGHT(5, 1); }, 6},
      {"beyond 0.85 adds one", 6.3,
       [](const Model& m) { return -0.86 * m.LAYER_HEIGHT(5, 1); }, 5},
      {"a second layer needs 0.80", 6.3,
       [](const Model& m) { return -(m.LAYER_HEIGHT(5, 1) + 0.81 * m.LAYER_HEIGHT(4, 1)); }, 4},
      {"... and stops short of it", 6.3,
       [](const Model& m) { return -(m.LAYER_HEIGHT(5, 1) + 0.79 * m.LAYER_HEIGHT(4, 1)); }, 5},
      {"exactly 0.60 of the surface layer removes none", 6.3,
       [](const Model& m) { return 0.60 * m.LAYER_HEIGHT(6, 1); }, 6},
      {"beyond 0.60 removes one", 6.3,
       [](const Model& m) { return 0.61 * m.LAYER_HEIGHT(6, 1); }, 7},
      {"with KT = 2 no layer is added", 10.0, [](const Model&) { return -5.0; }, 2},
      {"with KT = LAYER_COUNT - 1 no layer is removed", 1.5, [](const Model&) { return 1.1; }, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BasinSpec spec;
    spec.elws = c.elws;
    spec.min_layers = 1;  // every segment stays, down to a single layer
    auto basin = MakeBasin(spec);
    Model& m = basin->m();
    AdjustAtDepression(*basin, c.depression(m));
    EXPECT_EQ(m.KT(1), c.kt);
    EXPECT_GE(m.KT(1), 2);
    EXPECT_LE(m.KT(1), m.LAYER_COUNT - 1);
  }
}

// Segments 2 and 3 leave when segment 3 gets too shallow and join again when
// the water comes back; they copy segment 4, whose bottom (layer 9) lies above
// segment 2's (layer 11).
TEST(GridEdges, JoiningSegmentsStartFromTheFirstSegmentWithoutSources) {
  BasinSpec spec;
  spec.bottoms = {11, 7, 9, 11};
  auto basin = MakeBasin(spec);
  Basin& b = *basin;
  Model& m = b.m();
  const Int tracer = b.tracer;
  m.EPIPHYTON_PER_VOLUME.Fill(3.0);
  StepToLevel(b, 5.4);  // layer 7 the surface layer: segment 3 has one layer
  ASSERT_EQ(m.KT(1), 7);
  ASSERT_EQ(m.CUS(1), 4);
  // What the columns that left may still hold must not come back.
  for (Int i = 2; i <= 3; ++i) {
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
      m.C_KINETIC_SOURCE_SINK(k, i, tracer) = 5.0;
      m.C_BOUNDARY_SOURCE_SINK(k, i, tracer) = 7.0;
    }
  }
  for (Int k = 1; k <= m.LAYER_COUNT; ++k) m.HORIZONTAL_FACE_FLUX(k, 1) = 3.0;

  StepToLevel(b, 6.3);
  ASSERT_EQ(m.KT(1), 6);
  ASSERT_EQ(m.CUS(1), 2);
  for (Int i = 2; i <= 3; ++i) {
    for (Int k = m.KT(1); k <= m.K_BOTTOM(i); ++k) {
      const Int from = std::min<Int>(k, 9);
      EXPECT_EQ(m.T2(k, i), m.T2(from, 4)) << "layer " << k << ", segment " << i;
      EXPECT_EQ(m.C_NEW(k, i, tracer), m.C_NEW(from, 4, tracer)) << "layer " << k;
      EXPECT_EQ(m.C_KINETIC_SOURCE_SINK(k, i, tracer), 0.0) << "layer " << k;
      EXPECT_EQ(m.C_BOUNDARY_SOURCE_SINK(k, i, tracer), 0.0) << "layer " << k;
      EXPECT_EQ(m.EPIPHYTON_PER_VOLUME(k, i, 1), 0.01) << "layer " << k;
    }
  }
  for (Int k = 1; k <= m.LAYER_COUNT; ++k) EXPECT_EQ(m.HORIZONTAL_FACE_FLUX(k, 1), 0.0);
  // Mixing only across faces open on both sides: segment 2 is deeper than 3.
  EXPECT_EQ(m.HORIZONTAL_DIFFUSIVITY(7, 2), 1.0);
  EXPECT_EQ(m.HORIZONTAL_DIFFUSIVITY(8, 2), 0.0);
  EXPECT_LT(testing::TracerBalanceError(m, tracer), 1e-12);
  EXPECT_LT(testing::HeatBalanceError(m), 1e-12);
  const std::vector<std::string> lines = FileLines(b, "snp.opt");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), std::string(17, ' ') + " Add segments 2 through 3");
}

// A new surface cell takes the density of its temperature with the solids
// of the cell it copies.
TEST(GridEdges, NewSurfaceCellDensityUsesTheSolidsBelow) {
  auto basin = MakeBasin(BasinSpec{});
  Model& m = basin->m();
  m.FRESH_WATER(1) = true;
  m.CURRENT_WATERBODY = 1;
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) m.DISSOLVED_SOLIDS(6, i) = 500.0;
  StepToLevel(*basin, 7.1);
  ASSERT_EQ(m.KT(1), 5);
  for (Int i = 2; i <= 5; ++i) {
    EXPECT_EQ(m.RHO(5, i), WaterDensity(m, m.T2(6, i), 500.0, 0.0)) << "segment " << i;
  }
}

// A bottom raised back by one layer leaves no flow, mixing or transport term
// on either face of the cell that left the grid.
TEST(GridEdges, RaisedBottomClearsBothFaces) {
  BasinSpec spec;
  spec.slope = 0.0002;
  spec.min_layers = 1;
  auto basin = MakeBasin(spec);
  Basin& b = *basin;
  Model& m = b.m();
  // Segment 3 as a falling surface leaves it: lowered one layer.
  const Int kb = m.K_BOTTOM(3) + 1;
  m.K_BOTTOM(3) = kb;
  m.K_BOTTOM_INTERFACE(2) = std::min(m.K_BOTTOM(2), kb);
  m.K_BOTTOM_INTERFACE(3) = std::min(kb, m.K_BOTTOM(4));
  BookCell(m, 1, kb, 3, 1.0);  // the branch holds the lowered cell
  for (Int i = 2; i <= 3; ++i) {
    m.HORIZONTAL_DIFFUSIVITY(kb, i) = 1.0;
    m.U(kb, i) = 0.1;
    m.U_SAVED(kb, i) = 0.1;
    m.HORIZONTAL_FACE_FLUX(kb, i) = 0.5;
  }
  const Int kt = m.KT(1);
  // One layer's height above the top of the surface layer everywhere.
  SetLevel(b, m.EL_LAYER_TOP(kt, m.CUS(1)) + m.LAYER_HEIGHT(kt - 1, 1));
  testing::FinishStep(b);
  ASSERT_EQ(m.KT(1), kt - 1);
  EXPECT_EQ(m.K_BOTTOM(3), kb - 1);
  for (Int i = 2; i <= 3; ++i) {
    EXPECT_EQ(m.HORIZONTAL_DIFFUSIVITY(kb, i), 0.0) << "face " << i;
    EXPECT_EQ(m.U(kb, i), 0.0) << "face " << i;
    EXPECT_EQ(m.U_SAVED(kb, i), 0.0) << "face " << i;
    EXPECT_EQ(m.HORIZONTAL_FACE_FLUX(kb, i), 0.0) << "face " << i;
  }
  EXPECT_EQ(m.K_BOTTOM_INTERFACE(2), kb - 1);
  const std::vector<std::string> warnings = FileLines(b, "rv.wrn");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "Raising bottom layer at segment        3 on iteration        0 at "
                         "Julian day 100.000");
  EXPECT_LT(testing::HeatBalanceError(m), 1e-12);
  EXPECT_LT(testing::TracerBalanceError(m, b.tracer), 1e-12);
}


// Low water on a sloped branch whose surface layer is the last above the
// bottom row and whose lowest surface lies in a single-layer column: the
// layer is kept; the warning file is kept too, with a line only when the
// surface is within 1 % of the layer's bottom.
TEST(GridEdges, LowWaterGuardKeepsTheLastLayer) {
  struct Case {
    Real depression;  // in heights of the surface layer
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {0.9, {}},
      {0.995, {"Low water in segment 2 water surface deviation = 1.194 at day 100.000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depression);
    BasinSpec spec;
    spec.slope = 0.0002;
    spec.min_layers = 1;
    spec.elws = 2.5;
    auto basin = MakeBasin(spec);
    Model& m = basin->m();
    ASSERT_EQ(m.KT(1), m.LAYER_COUNT - 1);
    ASSERT_TRUE(m.SINGLE_LAYER_SEGMENT(2));
    AdjustAtDepression(*basin, c.depression * m.LAYER_HEIGHT(m.KT(1), 1));
    EXPECT_EQ(m.KT(1), m.LAYER_COUNT - 1);
    EXPECT_TRUE(m.WARNING_WRITTEN);
    EXPECT_EQ(FileLines(*basin, "rv.wrn"), c.lines);
  }
}

// On a sloped branch only the branch's own segments decide where it starts:
// a shallow boundary column beyond its downstream end leaves the branch
// whole when a layer is added.
TEST(GridEdges, ShallowBoundaryColumnKeepsTheSlopedBranch) {
  BasinSpec spec;
  spec.slope = 0.0002;
  auto basin = MakeBasin(spec);
  Basin& b = *basin;
  Model& m = b.m();
  const Int kt = m.KT(1);
  const Int cus = m.CUS(1);
  const Int beyond = m.BRANCH_DOWNSTREAM_SEGMENT(1) + 1;
  m.K_BOTTOM(beyond) = kt - 2;
  m.K_BOTTOM_INITIAL(beyond) = kt - 2;
  SetLevel(b, m.EL_LAYER_TOP(kt, cus) + m.LAYER_HEIGHT(kt - 1, 1));
  testing::FinishStep(b);
  EXPECT_EQ(m.KT(1), kt - 1);
  EXPECT_EQ(m.CUS(1), cus);
  for (const std::string& line : FileLines(b, "snp.opt")) {
    EXPECT_EQ(line.find("segments"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace rv
