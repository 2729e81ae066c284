#include "setup/elevation_propagation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../platform/test_support.h"
#include "grid_fixture.h"
#include "model/model.h"
#include "setup/geometry.h"

namespace rv {
namespace {

using testing::BranchSpec;
using testing::GridSpec;
using testing::MakeGridModel;

// One branch over segments 2 .. 4 of five, four 1 m layers, sine `s` set
// directly (the marches read only the sine and the cosine).
std::unique_ptr<Model> MarchModel(Real s, std::vector<Real> lengths = {}) {
  GridSpec spec;
  spec.layers = 4;
  auto m = MakeGridModel(spec);
  m->SIN_BRANCH_SLOPE(1) = s;
  m->COS_BRANCH_SLOPE(1) = std::sqrt(1.0 - s * s);
  for (std::size_t n = 0; n < lengths.size(); ++n) m->SEGMENT_LENGTH(static_cast<Int>(n) + 1) = lengths[n];
  return m;
}

Real Bottom(const Model& m, Int i) { return m.EL_LAYER_TOP(m.LAYER_COUNT, i); }

// The worked example: every segment 1000 m, sine 0.001, anchor 100 m in
// column 5.  The boundary columns step one end-segment length beyond a head
// boundary and copy the end column otherwise, in every row.
TEST(ElevationMarch, UpstreamFromTheAnchorWithBoundaryColumns) {
  struct Case {
    bool upstream_head, downstream_head;
    Real column_1, column_5;
  };
  for (const Case& c : std::vector<Case>{
           {false, false, 102.0, 100.0}, {true, false, 103.0, 100.0},
           {false, true, 102.0, 99.0}, {true, true, 103.0, 99.0}}) {
    SCOPED_TRACE(std::to_string(c.upstream_head) + std::to_string(c.downstream_head));
    auto m = MarchModel(0.001);
    m->UPSTREAM_HEAD_BOUNDARY(1) = c.upstream_head;
    m->DOWNSTREAM_HEAD_BOUNDARY(1) = c.downstream_head;
    m->EL_LAYER_TOP(4, 5) = 100.0;
    MarchBranchUpstream(*m, 1, 1);
    SetBranchBoundaryColumns(*m, 1);

    EXPECT_EQ(Bottom(*m, 4), 100.0);  // the anchor value, unchanged
    EXPECT_NEAR(Bottom(*m, 3), 101.0, 1e-12);
    EXPECT_NEAR(Bottom(*m, 2), 102.0, 1e-12);
    EXPECT_NEAR(Bottom(*m, 1), c.column_1, 1e-12);
    EXPECT_NEAR(Bottom(*m, 5), c.column_5, 1e-12);
    const Real c1 = m->COS_BRANCH_SLOPE(1);
    for (Int i = 1; i <= 5; ++i) {
      EXPECT_NEAR(m->EL_LAYER_TOP(1, i), Bottom(*m, i) + 3.0 * c1, 1e-12) << "column " << i;
    }
    EXPECT_EQ(m->CURRENT_SEGMENT, 1);
  }
}

TEST(ElevationMarch, DownstreamFromTheAnchorClearsItsFlag) {
  auto m = MarchModel(0.001);
  m->EL_LAYER_TOP(4, 1) = 102.0;
  m->ELEVATION_FROM_UPSTREAM_END = 1;
  MarchBranchDownstream(*m, 1, 1);
  EXPECT_EQ(Bottom(*m, 2), 102.0);
  EXPECT_NEAR(Bottom(*m, 3), 101.0, 1e-12);
  EXPECT_NEAR(Bottom(*m, 4), 100.0, 1e-12);
  EXPECT_EQ(m->ELEVATION_FROM_UPSTREAM_END, 0);
  EXPECT_EQ(m->CURRENT_SEGMENT, 5);
}

// From an interior junction at segment 3 (start value 100 m): one slope step
// per 1000 m outward, the start value kept exactly.
TEST(ElevationMarch, FromAnInteriorJunction) {
  GridSpec spec;
  spec.segments = 7;
  spec.layers = 3;
  spec.branches = {BranchSpec{2, 5}, BranchSpec{6, 6, 0.0, 3}};
  spec.waterbodies = {{1, 2, 0.0, 0}};
  auto m = MakeGridModel(spec);
  const Real s = 0.002;
  m->SIN_BRANCH_SLOPE(1) = s;
  m->COS_BRANCH_SLOPE(1) = 1.0;
  m->CONNECTED_BRANCH = 2;  // joins branch 1 at segment 3 with its upstream end
  m->ELEVATION_FROM_JUNCTION = 1;
  m->EL_LAYER_TOP(3, 3) = 100.0;
  MarchBranchFromJunction(*m, 1, 1);
  EXPECT_EQ(Bottom(*m, 3), 100.0);
  EXPECT_NEAR(Bottom(*m, 4), 100.0 - 1000.0 * s, 1e-12);
  EXPECT_NEAR(Bottom(*m, 5), 100.0 - 2000.0 * s, 1e-12);
  EXPECT_NEAR(Bottom(*m, 2), 100.0 + 1000.0 * s, 1e-12);
  EXPECT_NEAR(m->EL_LAYER_TOP(1, 2), 102.0 + 2.0, 1e-12);
  EXPECT_EQ(m->ELEVATION_FROM_JUNCTION, 0);
}

// Whichever march fills a branch, its ends differ by the sine times the
// distance between the centres of its end segments.
TEST(ElevationMarch, EndsDifferBySineTimesCentreDistance) {
  const std::vector<Real> lengths = {400.0, 300.0, 500.0, 700.0, 900.0};
  const Real s = 0.003;
  const Real expected = s * (0.5 * 300.0 + 500.0 + 0.5 * 700.0);
  for (int march = 0; march < 3; ++march) {
    auto m = MarchModel(s, lengths);
    m->EL_LAYER_TOP(4, 5) = 10.0;
    m->EL_LAYER_TOP(4, 1) = 10.0;
    m->EL_LAYER_TOP(4, 2) = 10.0;
    m->BRANCH_UPSTREAM_HEAD_SEGMENT(1) = 2;  // the junction, read through CONNECTED_BRANCH
    m->CONNECTED_BRANCH = 1;
    if (march == 0) MarchBranchUpstream(*m, 1, 1);
    if (march == 1) MarchBranchDownstream(*m, 1, 1);
    if (march == 2) MarchBranchFromJunction(*m, 1, 1);
    EXPECT_NEAR(Bottom(*m, 2) - Bottom(*m, 4), expected, 1e-12) << "march " << march;
  }
}

// Four sloped branches: 3 and 4 join branch 1 at their downstream ends, 2
// joins only branch 3.  Each search takes the lowest-numbered joinable branch,
// so the order is 1, 3, 2, 4.
TEST(ElevationPropagation, PlacementOrderAndJoinElevation) {
  GridSpec spec;
  spec.segments = 20;
  spec.branches = {BranchSpec{2, 6, 0.001}, BranchSpec{9, 10, 0.002, 0, 13},
                   BranchSpec{13, 14, 0.003, 0, 4}, BranchSpec{17, 18, 0.001, 0, 5}};
  spec.waterbodies = {{1, 4, 50.0, 1}};
  auto m = MakeGridModel(spec);
  ComputeBranchSlopes(*m);
  m->BRANCH_ELEVATION_DONE(1) = 1;
  m->ELEVATION_BRANCHES_DONE = 1;
  m->EL_LAYER_TOP(10, 7) = 50.0;
  MarchBranchUpstream(*m, 1, 1);

  std::vector<Int> order;
  for (Int jb; (jb = JoinNextBranch(*m, 1)) != 0;) {
    order.push_back(jb);
    MarchBranchUpstream(*m, jb, 1);
  }
  EXPECT_EQ(order, (std::vector<Int>{3, 2, 4}));
  EXPECT_EQ(m->ELEVATION_BRANCHES_DONE, 4);
  // Downstream-end join: both half lengths weighted with the joining
  // branch's own sine.
  EXPECT_EQ(Bottom(*m, 15), (1000.0 + 1000.0) * m->SIN_BRANCH_SLOPE(3) * 0.5 + Bottom(*m, 4));
}

// Which join test a pair meets, the elevation it writes and the march it
// selects.  Branch 1 is placed; branch 2 is to be placed.
TEST(ElevationPropagation, JoinTests) {
  struct Case {
    std::string what;
    BranchSpec placed, joining;
    Int written;  // bottom-row column written for branch 2
    Real value;
    Int junction_flag, upstream_flag;
  };
  // Placed branch 1: segments 2 .. 4 with its bottom at 100, 99, 98 m
  // (lengths 1000 m, sine 0.001); branch 2: segments 7 .. 8, lengths 500 m
  // for segment 8, sine 0.002.
  const std::vector<Case> cases = {
      {"downstream end of 2 on segment 3 of 1", {2, 4}, {7, 8, 0, 0, 3}, 9,
       (500.0 + 1000.0) * 0.002 * 0.5 + 99.0, 0, 0},
      {"upstream end of 1 on the last segment of 2", {2, 4, 0, 8}, {7, 8}, 9,
       (0.001 * 1000.0 + 0.002 * 500.0) * 0.5 + 100.0, 0, 0},
      {"upstream end of 1 inside 2", {2, 4, 0, 7}, {7, 8}, 7, 0.001 * 1000.0 * 0.5 + 100.0, 1, 0},
      {"upstream end of 2 on segment 4 of 1", {2, 4}, {7, 8, 0, 4}, 6, 98.0 - 0.002 * 1000.0 * 0.5, 0, 1},
      {"downstream end of 2 on 1 and upstream end of 1 inside 2", {2, 4, 0, 7}, {7, 8, 0, 0, 3}, 9,
       (500.0 + 1000.0) * 0.002 * 0.5 + 99.0, 0, 0},
  };
  for (const Case& c : cases) {
    GridSpec spec;
    spec.segments = 10;
    spec.branches = {c.placed, c.joining};
    spec.waterbodies = {{1, 2, 0.0, 1}};
    auto m = MakeGridModel(spec);
    m->SIN_BRANCH_SLOPE(1) = 0.001;
    m->SIN_BRANCH_SLOPE(2) = 0.002;
    m->SEGMENT_LENGTH(8) = 500.0;
    m->EL_LAYER_TOP(10, 2) = 100.0;
    m->EL_LAYER_TOP(10, 3) = 99.0;
    m->EL_LAYER_TOP(10, 4) = 98.0;
    m->BRANCH_ELEVATION_DONE(1) = 1;
    m->ELEVATION_BRANCHES_DONE = 1;
    EXPECT_EQ(JoinNextBranch(*m, 1), 2) << c.what;
    EXPECT_EQ(m->CONNECTED_BRANCH, 1) << c.what;
    EXPECT_EQ(Bottom(*m, c.written), c.value) << c.what;
    EXPECT_EQ(m->ELEVATION_FROM_JUNCTION, c.junction_flag) << c.what;
    EXPECT_EQ(m->ELEVATION_FROM_UPSTREAM_END, c.upstream_flag) << c.what;
    EXPECT_EQ(m->BRANCH_ELEVATION_DONE(2), 1) << c.what;
    EXPECT_EQ(m->ELEVATION_BRANCHES_DONE, 2) << c.what;
  }
}

// A branch placed through an interior join gets its boundary columns like a
// branch marched from an end, so the surface search finds real elevations
// there even with the whole waterbody below 0 m.
TEST(ElevationPropagation, JunctionBranchGetsItsBoundaryColumns) {
  GridSpec spec;
  spec.segments = 10;
  spec.elws = -14.5;
  // Branch 1 leaves branch 2 at segment 6 with its upstream end.
  spec.branches = {BranchSpec{2, 3, 0.001, 6}, BranchSpec{6, 8, 0.002, -1, -1}};
  spec.waterbodies = {{1, 2, -20.0, 1}};
  auto m = MakeGridModel(spec);
  ComputeBranchSlopes(*m);
  SetLayerElevations(*m);
  const Real s2 = m->SIN_BRANCH_SLOPE(2);
  for (Int k = 1; k <= 10; ++k) {
    EXPECT_NEAR(m->EL_LAYER_TOP(k, 5), m->EL_LAYER_TOP(k, 6) + s2 * 1000.0, 1e-12) << "row " << k;
    EXPECT_NEAR(m->EL_LAYER_TOP(k, 9), m->EL_LAYER_TOP(k, 8) - s2 * 1000.0, 1e-12) << "row " << k;
  }
  // The downstream end of branch 2 lies lower: its surface there stands at
  // the top of layer 2, the highest the grid holds.
  m->ELWS(8) = m->EL_LAYER_TOP(2, 8);
  m->ELWS(9) = m->EL_LAYER_TOP(2, 9);
  EXPECT_EQ(testing::InputStopMessage([&] { SetSurfaceAndBottomLayers(*m); }), "(no stop)");
  // The upstream boundary column of branch 2, 2 m above its bottom of
  // -18.5 m, holds the highest bottom: layer 8 tops there at -14.5 m.
  EXPECT_EQ(m->KT(1), 8);
}

}  // namespace
}  // namespace rv
