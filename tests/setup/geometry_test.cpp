#include "setup/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../platform/test_support.h"
#include "grid_fixture.h"
#include "model/model.h"

namespace rv {
namespace {

using testing::BuildGeometry;
using testing::GridSpec;
using testing::InputStopMessage;
using testing::MakeGridModel;
using testing::SegmentVolume;

// A flat rectangular basin: one branch over segments 2 .. 4 with boundary
// columns 1 and 5, ten 1 m layers, 10 m wide, bottom at 0 m, 1000 m segments.
// Its water volume per segment is length x width x water depth whatever layer
// the surface falls in.
TEST(Geometry, FlatBasinSurfaceLayerAndVolumes) {
  struct Case {
    Real elws;
    bool vertical_profile;  // initial conditions from a vertical-profile file
    Int kt;
    Real z;
  };
  const std::vector<Case> cases = {
      {6.5, false, 4, -0.5},  // surface halfway up layer 3
      {6.0, false, 4, 0.0},   // exactly at the top of layer 4
      {6.9, false, 3, 0.1},   // 0.9 m above layer 4: start one layer higher
      {6.9, true, 4, -0.9},   // ... but not with a vertical profile
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("ELWS " + std::to_string(c.elws) + (c.vertical_profile ? ", profile" : ""));
    GridSpec spec;
    spec.elws = c.elws;
    auto m = MakeGridModel(spec);
    m->VERTICAL_PROFILE_FILE(1) = c.vertical_profile;
    BuildGeometry(*m);

    EXPECT_EQ(m->KT(1), c.kt);
    EXPECT_NEAR(m->ELKT(1), c.elws, 1e-12);
    EXPECT_EQ(m->CUS(1), 2);
    for (Int i = 1; i <= 5; ++i) {
      EXPECT_NEAR(m->Z(i), c.z, 1e-12) << "segment " << i;
      EXPECT_NEAR(m->SURFACE_LAYER_THICKNESS(i), 1.0 - c.z, 1e-12) << "segment " << i;
      EXPECT_EQ(m->K_BOTTOM(i), 9) << "segment " << i;
      EXPECT_DOUBLE_EQ(m->EL_LAYER_TOP(1, i), 9.0);
      EXPECT_DOUBLE_EQ(m->EL_LAYER_TOP(10, i), 0.0);
    }
    for (Int i = 2; i <= 4; ++i) {
      EXPECT_NEAR(SegmentVolume(*m, 1, i), 1000.0 * 10.0 * c.elws, 1e-8) << "segment " << i;
      EXPECT_NEAR(m->DEPTH(9, i), c.elws, 1e-12) << "segment " << i;
    }
    EXPECT_EQ(m->MAX_ACTIVE_CELLS, 3 * (9 - c.kt + 1));
    EXPECT_EQ(m->MIN_ACTIVE_CELLS, m->MAX_ACTIVE_CELLS);
  }
}

// Uneven initial surfaces, one of them right at the top of layer 2 (the
// highest the grid holds): every column keeps its water, whatever layer its
// surface falls in.
TEST(Geometry, UnevenSurfaceUpToTheTopOfLayerTwoKeepsEveryColumnsWater) {
  GridSpec spec;
  auto m = MakeGridModel(spec);
  const Real elws[] = {6.5, 8.0, 3.25, 7.0, 6.5};  // columns 1 .. 5, m
  for (Int i = 1; i <= 5; ++i) m->ELWS(i) = elws[i - 1];
  BuildGeometry(*m);
  EXPECT_EQ(m->KT(1), 7);
  for (Int i = 2; i <= 4; ++i) {
    EXPECT_NEAR(m->Z(i), 3.0 - elws[i - 1], 1e-12) << "segment " << i;
    EXPECT_NEAR(SegmentVolume(*m, 1, i), 1000.0 * 10.0 * elws[i - 1], 1e-8) << "segment " << i;
  }
}

TEST(Geometry, FlatBasinStatisticsAndFaces) {
  auto m = MakeGridModel(GridSpec{});
  // Boundary columns without widths of their own, as bathymetry files give
  // them: both take the bottom layer and the widths of the end segment.
  for (Int k = 1; k <= 10; ++k) m->WIDTH(k, 1) = m->WIDTH(k, 5) = 0.0;
  BuildGeometry(*m);
  EXPECT_EQ(m->K_BOTTOM(1), 9);
  EXPECT_EQ(m->K_BOTTOM(5), 9);
  EXPECT_DOUBLE_EQ(m->WIDTH(5, 1), 10.0);
  EXPECT_DOUBLE_EQ(m->WIDTH(5, 5), 10.0);
  EXPECT_DOUBLE_EQ(m->BHR(5, 4), 10.0);
  EXPECT_EQ(m->LAYER_HEIGHT_MIN, 1.0);
  EXPECT_EQ(m->LAYER_HEIGHT_MAX, 1.0);
  EXPECT_EQ(m->SEGMENT_LENGTH_MIN, 1000.0);
  EXPECT_EQ(m->SEGMENT_LENGTH_MAX, 1000.0);
  EXPECT_EQ(m->VOLUMETRIC_HEAT_CAPACITY, 4186000.0);
  EXPECT_EQ(m->WATERBODY_DEEPEST_LAYER(1), 9);
  // Surface cell of 1.5 m: 15 m2 at every face; rows below the bottom keep
  // the bottom width in a level branch.
  EXPECT_DOUBLE_EQ(m->SURFACE_LAYER_AREA(3), 15.0);
  EXPECT_DOUBLE_EQ(m->BHRKT1(3), 15.0);
  EXPECT_DOUBLE_EQ(m->SURFACE_LAYER_WIDTH(3), 10.0);
  EXPECT_DOUBLE_EQ(m->WIDTH(10, 3), 10.0);
  EXPECT_DOUBLE_EQ(m->WIDTH(1, 3), 10.0);
  EXPECT_DOUBLE_EQ(m->SEGMENT_GRADIENT_FACTOR(2), 0.5 / 1.0e6);
  EXPECT_DOUBLE_EQ(m->DISTANCE_FROM_UPSTREAM_END(4, 1), 3000.0);
  EXPECT_DOUBLE_EQ(m->DISTANCE_FROM_DOWNSTREAM_END(2, 1), 3000.0);
  // The set-up ends with the transport weights of the finished grid.
  EXPECT_DOUBLE_EQ(m->transport.VERTICAL_FACE_SPACING(5, 1), 1.0);
}

// A width positive in every row gives the bottom row as the bottom layer;
// the scan stops there.
TEST(Geometry, BottomLayerScanStopsAtTheBottomRow) {
  auto m = MakeGridModel(GridSpec{});
  for (Int k = 1; k <= 10; ++k) m->WIDTH(k, 3) = 10.0;
  BuildGeometry(*m);
  EXPECT_EQ(m->K_BOTTOM(3), 10);
  EXPECT_EQ(m->K_BOTTOM(2), 9);
  EXPECT_EQ(m->K_BOTTOM_INTERFACE(2), 9);
  EXPECT_EQ(m->K_BOTTOM_INTERFACE(3), 9);
}

// A sloped branch: the bottom rises 1000 m x sine upstream per segment, so
// with a level water surface at 6.5 m the water is 6.5, 5.5 and 4.5 m deep at
// segments 4, 3 and 2.  The surface layer is the one of the shallowest
// column; Z is measured from its top in every column.
TEST(Geometry, SlopedBranchAgainstHandValues) {
  GridSpec spec;
  spec.branches[0].slope = 0.001;
  auto m = MakeGridModel(spec);
  BuildGeometry(*m);

  const Real s = std::sin(std::atan(0.001));
  const Real c = std::cos(std::atan(0.001));
  EXPECT_DOUBLE_EQ(m->EL_LAYER_TOP(10, 4), 0.0);
  EXPECT_DOUBLE_EQ(m->EL_LAYER_TOP(10, 3), 1000.0 * s);
  EXPECT_NEAR(m->EL_LAYER_TOP(10, 2), 2000.0 * s, 1e-12);
  EXPECT_NEAR(m->EL_LAYER_TOP(1, 2), 2000.0 * s + 9.0 * c, 1e-12);
  EXPECT_DOUBLE_EQ(m->EL_LAYER_TOP(10, 1), m->EL_LAYER_TOP(10, 2));  // no head: copies
  EXPECT_DOUBLE_EQ(m->EL_LAYER_TOP(10, 5), m->EL_LAYER_TOP(10, 4));

  EXPECT_EQ(m->KT(1), 6);
  EXPECT_NEAR(m->Z(2), -0.5, 1e-5);
  EXPECT_NEAR(m->Z(3), -1.5, 1e-5);
  EXPECT_NEAR(m->Z(4), -2.5, 1e-5);
  EXPECT_NEAR(m->ELKT(1), 6.5, 1e-12);
  // Layers are H thick across the slope: volume = length x width x depth / cos.
  const Real depth[] = {0.0, 0.0, 4.5, 5.5, 6.5};
  for (Int i = 2; i <= 4; ++i) {
    EXPECT_NEAR(SegmentVolume(*m, 1, i), 1.0e4 * depth[i] / c, 0.05) << "segment " << i;
  }
  // Rows below the bottom of a sloped column are nearly closed.
  EXPECT_DOUBLE_EQ(m->WIDTH(10, 3), 0.01);
}

// A restart keeps the surface layer and deviation of the restart file and
// derives the surface cell and ELKT from them.
TEST(Geometry, RestartKeepsTheSurfaceOfTheRestartFile) {
  auto m = MakeGridModel(GridSpec{});
  m->RESTART_IN = true;
  m->KT(1) = 3;
  for (Int i = 1; i <= 5; ++i) {
    m->Z(i) = 0.25;
    m->K_TOP_SEGMENT(i) = 3;
  }
  BuildGeometry(*m);
  EXPECT_EQ(m->KT(1), 3);
  EXPECT_DOUBLE_EQ(m->Z(3), 0.25);
  EXPECT_DOUBLE_EQ(m->SURFACE_LAYER_THICKNESS(3), 0.75);
  EXPECT_DOUBLE_EQ(m->ELKT(1), 6.75);
  EXPECT_NEAR(SegmentVolume(*m, 1, 3), 1.0e4 * 6.75, 1e-8);
}

// The branch tables: a branch whose upstream segments hold too few layers
// starts further down; a downstream head joined above the joined branch's
// current upstream segment moves to it.
TEST(Geometry, CurrentUpstreamSegmentAndDownstreamHead) {
  GridSpec spec;
  spec.segments = 10;
  spec.branches = {{2, 5, 0.0, 0, 0, 3}, {8, 8, 0.0, 0, 2, 1}};
  spec.waterbodies = {{1, 2, 0.0, 0}};
  auto m = MakeGridModel(spec);
  for (Int k = 6; k <= 9; ++k) m->WIDTH(k, 2) = 0.0;  // segment 2: layers 2 .. 5
  BuildGeometry(*m);
  ASSERT_EQ(m->KT(1), 4);
  EXPECT_EQ(m->K_BOTTOM(2), 5);
  EXPECT_EQ(m->CUS(1), 3);  // 5 - 4 < 3 - 1
  EXPECT_EQ(m->BRANCH_DOWNSTREAM_HEAD_BRANCH(2), 1);
  EXPECT_EQ(m->BRANCH_CURRENT_DOWNSTREAM_HEAD_SEGMENT(2), 3);
  EXPECT_EQ(m->MAX_ACTIVE_CELLS, 3 * 6 + 6);
}

// The upstream boundary cell of a branch tied to a segment of another
// waterbody takes the widths of the connected column at the common face:
// where a layer band straddles two connected layers, their thickness-weighted
// mean; where it lies below the connected grid, the width above.
TEST(Geometry, BoundaryCellWidthsAcrossWaterbodies) {
  struct Case {
    Real el_bottom;               // bottom of the second waterbody, m
    std::vector<Real> expected;   // widths of rows 1 .. 9 of its boundary cell 6
  };
  const std::vector<Case> cases = {
      {0.5, {20, 20, 25, 35, 45, 55, 65, 75, 85}},  // half a layer higher
      {-2.0, {30, 40, 50, 60, 70, 80, 90, 90, 90}},  // two layers lower
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("bottom " + std::to_string(c.el_bottom));
    GridSpec spec;
    spec.segments = 10;
    spec.elws = 5.5;  // below the top of layer 2 of both waterbodies
    spec.branches = {{2, 4}, {7, 9, 0.0, 3}};  // branch 2 starts at segment 3 of branch 1
    spec.waterbodies = {{1, 1, 0.0, 0}, {2, 2, c.el_bottom, 0}};
    auto m = MakeGridModel(spec);
    for (Int k = 2; k <= 9; ++k) m->WIDTH(k, 3) = 10.0 * k;
    BuildGeometry(*m);
    for (Int k = 1; k <= 9; ++k) EXPECT_DOUBLE_EQ(m->WIDTH(k, 6), c.expected[k - 1]) << "row " << k;
  }
}

// Descriptions the geometry cannot lay out stop with an input error that says
// where the problem lies.
TEST(Geometry, ImpossibleDescriptionsStop) {
  struct Case {
    std::string what;
    GridSpec spec;
    void (*change)(Model&);
    std::vector<std::string> expected;
  };
  GridSpec below;
  below.elws = -1.0;
  GridSpec lowest;
  lowest.elws = 0.1;
  GridSpec above;
  above.elws = 8.25;  // layer 2 tops at 8 m
  GridSpec two_layers;
  two_layers.layers = 2;
  GridSpec unreachable;
  unreachable.segments = 8;
  unreachable.branches = {{2, 3, 0.001}, {6, 7, 0.001}};
  unreachable.waterbodies = {{1, 2, 0.0, 0}};
  GridSpec outside_reference = unreachable;
  outside_reference.waterbodies = {{1, 1, 0.0, 2}, {2, 2, 0.0, 2}};
  GridSpec stray_head;
  stray_head.branches[0].dhs = 5;  // a boundary column, in no branch
  const std::vector<Case> cases = {
      {"surface below the grid", below, nullptr,
       {"waterbody 1, branch 1, segment 1", "below the bottom of the grid"}},
      {"surface in the bottom row", lowest, nullptr, {"waterbody 1, branch 1", "lowest layer"}},
      {"surface above layer 2", above, nullptr,
       {"waterbody 1, branch 1, segment 1", "8.25 m lies above the top of layer 2 (8 m)"}},
      {"too few layers", two_layers, nullptr, {"LAYER_COUNT", "at least 3"}},
      {"segment dry in layer 2", GridSpec{}, [](Model& m) { m.WIDTH(2, 3) = 0.0; },
       {"waterbody 1, branch 1, segment 3", "width of layer 2"}},
      {"branch no join reaches", unreachable, nullptr, {"waterbody 1, branch 2", "no chain"}},
      {"reference branch of another waterbody", outside_reference, nullptr,
       {"waterbody 1", "reference branch 2"}},
      {"head segment in no branch", stray_head, nullptr, {"branch 1", "segment 5"}},
  };
  for (const Case& c : cases) {
    auto m = MakeGridModel(c.spec);
    if (c.change != nullptr) c.change(*m);
    const std::string message = InputStopMessage([&] { BuildGeometry(*m); });
    for (const std::string& part : c.expected) {
      EXPECT_NE(message.find(part), std::string::npos) << c.what << ": " << message;
    }
  }
}

}  // namespace
}  // namespace rv
