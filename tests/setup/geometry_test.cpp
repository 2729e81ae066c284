#include "setup/geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "../platform/test_support.h"
#include "grid_fixture.h"
#include "model/model.h"

namespace rv {
namespace {

using testing::BranchSpec;
using testing::BuildGeometry;
using testing::GridSpec;
using testing::InputStopMessage;
using testing::MakeGridModel;
using testing::SegmentVolume;
using testing::WaterbodySpec;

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

// A sloped and a level branch of uneven layers, lengths, widths and bottoms
// (segments 2 .. 5, bottom layers 6, 7, 6, 7), with and without external
// heads at its ends: elevations, volumes, depths, faces and spacings against values
// formed from the bathymetry alone.  Layer 1 and the bottom row are the
// thinnest and thickest rows, so the statistics show which rows they span.
TEST(Geometry, UnevenBranchAgainstTheBathymetry) {
  const std::vector<Real> h = {0.5, 0.6, 0.9, 1.3, 0.7, 1.1, 0.8, 3.0};  // rows 1 .. 8, m
  const std::vector<Real> len = {50.0, 800.0, 1200.0, 600.0, 1500.0, 70.0};  // columns 1 .. 6, m
  const Int bottom_layer[] = {0, 0, 6, 7, 6, 7, 0};  // segments 2 .. 5
  const Real elws = 4.6;
  for (int variant = 0; variant < 4; ++variant) {
    const bool heads = variant % 2 == 1;
    const Real slope = variant < 2 ? 0.0005 : 0.0;
    SCOPED_TRACE(std::string(heads ? "external heads at both ends" : "no heads") + ", slope " +
                 std::to_string(slope));
    GridSpec spec;
    spec.segments = 6;
    spec.layers = 8;
    spec.layer_heights = h;
    spec.lengths = len;
    spec.elws = elws;
    spec.branches = {{2, 5, slope, heads ? -1 : 0, heads ? -1 : 0}};
    auto m = MakeGridModel(spec);
    auto width = [](Int k, Int i) { return 5.0 + k + 2.0 * i; };  // m, in the active rows
    for (Int i = 1; i <= 6; ++i) {
      for (Int k = 1; k <= 8; ++k) {
        const bool active = i >= 2 && i <= 5 && k >= 2 && k <= bottom_layer[i];
        m->WIDTH(k, i) = active ? width(k, i) : 0.0;
      }
    }
    BuildGeometry(*m);
    const Model& g = *m;
    const Real s = std::sin(std::atan(slope)), c = std::cos(std::atan(slope));
    auto H = [&](Int k) { return h[static_cast<std::size_t>(k - 1)]; };
    auto L = [&](Int i) { return len[static_cast<std::size_t>(i - 1)]; };

    // Bed: level with the waterbody bottom at segment 5, rising upstream by
    // the slope times the distance between segment centres.
    std::vector<Real> bed(7, 0.0);  // top of the bottom row, columns 1 .. 6
    for (Int i = 4; i >= 2; --i) bed[i] = bed[i + 1] + s * 0.5 * (L(i) + L(i + 1));
    bed[1] = bed[2] + (heads ? s * L(2) : 0.0);
    bed[6] = bed[5] - (heads ? s * L(5) : 0.0);
    for (Int i = 1; i <= 6; ++i) {
      Real top = bed[i];
      for (Int k = 8; k >= 1; --k) {
        EXPECT_NEAR(g.EL_LAYER_TOP(k, i), top, 1e-9) << "row " << k << ", column " << i;
        if (k > 1) top += H(k - 1) * c;
      }
    }
    // The boundary columns copy the bottom layer and length of their end
    // segment.
    EXPECT_EQ(g.K_BOTTOM(1), 6);
    EXPECT_EQ(g.K_BOTTOM(6), 7);
    EXPECT_DOUBLE_EQ(g.SEGMENT_LENGTH(1), 800.0);
    EXPECT_DOUBLE_EQ(g.SEGMENT_LENGTH(6), 1500.0);
    EXPECT_NEAR(g.ELKT(1), elws, 1e-12);

    // Volume: each cell holds width x its wetted height across the slope.
    const Int first = heads ? 1 : 2;
    for (Int i = first; i <= 5; ++i) {
      const Int from = i == 1 ? 2 : i;  // the head column takes segment 2's widths
      Real volume = 0.0;
      for (Int k = 2; k <= g.K_BOTTOM(i); ++k) {
        const Real wet = std::clamp(elws - g.EL_LAYER_TOP(k + 1, i), 0.0, H(k) * c);
        volume += g.SEGMENT_LENGTH(i) * width(k, from) * wet / c;
      }
      EXPECT_NEAR(SegmentVolume(g, 1, i) / volume, 1.0, 1e-12) << "column " << i;
      EXPECT_NEAR(g.DEPTH(g.K_BOTTOM(i), i), (elws - g.EL_LAYER_TOP(g.K_BOTTOM(i) + 1, i)) / c, 1e-9)
          << "column " << i;
      for (Int k = g.KT(1) + 1; k <= g.K_BOTTOM(i); ++k) {
        EXPECT_NEAR(g.DEPTH_LAYER_CENTRE(k, i), g.DEPTH(k, i) - 0.5 * H(k), 1e-12) << k << ", " << i;
      }
      EXPECT_NEAR(g.SURFACE_LAYER_THICKNESS(i), H(g.KT(1)) - g.Z(i), 1e-12) << "column " << i;
    }
    if (heads) {
      EXPECT_DOUBLE_EQ(g.SEGMENT_GRADIENT_FACTOR(1), 0.5 / (800.0 * 1000.0));
    }

    // Faces and spacings.
    for (Int i = 1; i <= 5; ++i) {
      const Real spacing = i == 1 ? L(2) : i == 5 ? L(5) : 0.5 * (L(i) + L(i + 1));
      EXPECT_DOUBLE_EQ(g.SEGMENT_CENTRE_SPACING(i), spacing) << "face " << i;
      EXPECT_EQ(g.K_BOTTOM_INTERFACE(i), std::min(g.K_BOTTOM(i), g.K_BOTTOM(i + 1))) << "face " << i;
      for (Int k = 2; k <= 6; ++k) {
        EXPECT_DOUBLE_EQ(g.BHR(k, i), 0.5 * (g.CELL_AREA(k, i) + g.CELL_AREA(k, i + 1))) << k << ", " << i;
      }
    }
    EXPECT_DOUBLE_EQ(g.SEGMENT_CENTRE_SPACING(6), L(5));
    for (Int k = 2; k <= 7; ++k) EXPECT_DOUBLE_EQ(g.BHR(k, 6), width(k, 5) * H(k)) << "row " << k;
    EXPECT_EQ(g.K_BOTTOM_INTERFACE(6), 7);
    for (Int i = 2; i <= 5; ++i) {
      EXPECT_DOUBLE_EQ(g.CELL_AREA(4, i), width(4, i) * H(4)) << "segment " << i;
      EXPECT_DOUBLE_EQ(g.WIDTH_LAYER_BOTTOM(3, i), 0.5 * (width(3, i) + width(4, i))) << i;
      // Below the bottom of a level column the rows continue its bottom
      // width; below a sloped column's bottom they are nearly closed.
      const Int kb = bottom_layer[i];
      const Real below = slope == 0.0 ? width(kb, i) : 0.01;
      EXPECT_DOUBLE_EQ(g.WIDTH(kb + 1, i), below) << "segment " << i;
      EXPECT_DOUBLE_EQ(g.WIDTH_LAYER_BOTTOM(kb, i), 0.5 * (width(kb, i) + below)) << "segment " << i;
      EXPECT_DOUBLE_EQ(g.DISTANCE_FROM_UPSTREAM_END(i, 1), std::accumulate(&len[1], &len[i], 0.0));
      EXPECT_DOUBLE_EQ(g.DISTANCE_FROM_DOWNSTREAM_END(i, 1), std::accumulate(&len[i - 1], &len[5], 0.0));
    }
    for (Int k = 1; k <= 7; ++k) {
      EXPECT_DOUBLE_EQ(g.LAYER_CENTRE_SPACING(k, 1), 0.5 * (H(k) + H(k + 1))) << "row " << k;
      if (k >= 2) {
        EXPECT_DOUBLE_EQ(g.transport.VERTICAL_FACE_SPACING(k, 1), 0.5 * (H(k) + H(k + 1)));
      }
    }
    EXPECT_EQ(g.LAYER_HEIGHT_MIN, 0.5);
    EXPECT_EQ(g.LAYER_HEIGHT_MAX, 1.3);
    EXPECT_EQ(g.SEGMENT_LENGTH_MIN, 600.0);
    EXPECT_EQ(g.SEGMENT_LENGTH_MAX, 1500.0);
  }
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

// The boundary cell of an end tied to a segment of another branch of the
// same waterbody reaches down to the shallower of the two joined columns:
// branch 2 (segments 8 .. 9) starts at segment 3 of branch 1, which is three
// layers shallower than segment 8, and ends at segment 4, which is deeper
// than segment 9.
TEST(Geometry, InternalHeadCellTakesTheShallowerBottom) {
  GridSpec spec;
  spec.segments = 10;
  spec.branches = {{2, 5, 0.0, 0, 0, 1}, {8, 9, 0.0, 3, 4, 1}};
  spec.waterbodies = {{1, 2, 0.0, 0}};
  auto m = MakeGridModel(spec);
  for (Int k = 7; k <= 9; ++k) m->WIDTH(k, 3) = 0.0;  // segment 3: layers 2 .. 6
  for (Int k = 6; k <= 9; ++k) m->WIDTH(k, 9) = 0.0;  // segment 9: layers 2 .. 5
  BuildGeometry(*m);
  ASSERT_TRUE(m->UPSTREAM_INTERNAL_HEAD(2));
  ASSERT_TRUE(m->DOWNSTREAM_INTERNAL_HEAD(2));
  ASSERT_EQ(m->K_BOTTOM(3), 6);
  ASSERT_EQ(m->K_BOTTOM(8), 9);
  ASSERT_EQ(m->K_BOTTOM(9), 5);
  ASSERT_EQ(m->K_BOTTOM(4), 9);
  EXPECT_EQ(m->K_BOTTOM(7), 6);   // upstream boundary cell: segment 3's bottom
  EXPECT_EQ(m->K_BOTTOM(10), 5);  // downstream boundary cell: segment 9's bottom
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

// The same matching at both ends of a sloped branch: the common face lies
// half a segment of the slope above the upstream segment's centre and below
// the downstream segment's centre (0.5 m here), so the layer bands there
// are shifted by half a layer against the level, connected waterbody.
TEST(Geometry, BoundaryCellWidthsAtTheFaceOfASlopedBranch) {
  struct Case {
    const char* what;
    std::vector<BranchSpec> branches;
    std::vector<WaterbodySpec> waterbodies;
    Int cell, connected;          // boundary cell and the column whose widths it takes
    std::vector<Real> expected;   // rows 1 .. 8
  };
  const std::vector<Case> cases = {
      // Branch 2 (waterbody 2, sloped) starts at segment 3 of branch 1; its
      // bottom is set so that its bands at the face meet branch 1's layers.
      {"upstream end",
       {{2, 4}, {7, 9, 0.001, 3}},
       {{1, 1, 0.0, 0}, {2, 2, -2.5, 0}},
       6, 3,
       {20, 20, 30, 40, 50, 60, 70, 80}},
      // Branch 1 (waterbody 1, sloped) ends in segment 8 of branch 2: at the
      // face its bands lie half a layer low, across two connected layers.
      {"downstream end",
       {{2, 4, 0.001, 0, 8}, {7, 9}},
       {{1, 1, 0.0, 0}, {2, 2, 0.0, 0}},
       5, 8,
       {20, 25, 35, 45, 55, 65, 75, 85}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridSpec spec;
    spec.segments = 10;
    spec.elws = 5.4;
    spec.branches = c.branches;
    spec.waterbodies = c.waterbodies;
    auto m = MakeGridModel(spec);
    for (Int k = 2; k <= 9; ++k) m->WIDTH(k, c.connected) = 10.0 * k;
    BuildGeometry(*m);
    for (Int k = 1; k <= 8; ++k) {
      EXPECT_NEAR(m->WIDTH(k, c.cell), c.expected[static_cast<std::size_t>(k - 1)], 1e-3) << "row " << k;
    }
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
