#include "structures/connections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "two_waterbodies.h"

namespace rv {
namespace {

using fixtures::MakeTwoWaterbodies;
using fixtures::SetCurrentBranch;
using fixtures::WaterbodyLayout;

// Branch 2 (waterbody 2, segments 7..9) is tied at both ends to segment 3 of
// branch 1 (waterbody 1): its upstream boundary column is 6, its downstream
// boundary column 10.
constexpr Int kJoined = 3;
constexpr Int kUpstreamColumn = 6;
constexpr Int kDownstreamColumn = 10;

std::unique_ptr<Model> MakeJoined(const WaterbodyLayout& joined, const WaterbodyLayout& branch) {
  auto m = MakeTwoWaterbodies(joined, branch);
  m->BRANCH_UPSTREAM_HEAD_SEGMENT(2) = kJoined;
  m->BRANCH_CURRENT_DOWNSTREAM_HEAD_SEGMENT(2) = kJoined;
  m->ACTIVE_CONSTITUENT_COUNT = 2;
  m->ACTIVE_CONSTITUENT_INDEX(1) = 1;
  m->ACTIVE_CONSTITUENT_INDEX(2) = 5;
  SetCurrentBranch(*m, 2);
  return m;
}

void FillJoinedColumn(Model& m) {
  for (Int k = 1; k <= fixtures::kLayers; ++k) {
    m.T2(k, kJoined) = 10.0 + k;
    m.T_CURRENT(k, kJoined) = 20.0 + k;
    m.C_OLD(k, kJoined, 1) = 30.0 + k;
    m.C_OLD(k, kJoined, 5) = 40.0 + k;
  }
}

TEST(Connections, IdenticalLayeringsMapEachLayerToItself) {
  auto m = MakeJoined({}, {});
  FillJoinedColumn(*m);
  for (Int k = 2; k <= 6; ++k) {
    m->U(k, kJoined) = 0.1 * k;
    m->VOLUME_UPSTREAM_HEAD(k, 2) = 100.0 * k;
    m->VOLUME_DOWNSTREAM_HEAD(k, 2) = -50.0 * k;
  }
  RemapUpstreamHeadColumn(*m);
  RemapDownstreamHeadColumn(*m);
  RemapUpstreamHeadVelocity(*m);
  RemapUpstreamHeadFlows(*m);
  RemapDownstreamHeadFlows(*m);
  EXPECT_EQ(m->CONNECTED_BRANCH, 1);
  for (Int k = 2; k <= 6; ++k) {
    SCOPED_TRACE(k);
    for (Int col : {kUpstreamColumn, kDownstreamColumn}) {
      EXPECT_EQ(m->T2(k, col), 10.0 + k);
      EXPECT_EQ(m->T_CURRENT(k, col), 20.0 + k);
      for (Int jc : {1, 5}) {
        EXPECT_EQ(m->C_OLD(k, col, jc), m->C_OLD(k, kJoined, jc));
        EXPECT_EQ(m->C_NEW(k, col, jc), m->C_OLD(k, kJoined, jc));
        EXPECT_EQ(m->C_CURRENT(k, col, jc), m->C_OLD(k, kJoined, jc));
      }
    }
    EXPECT_DOUBLE_EQ(m->U(k, kUpstreamColumn), 0.1 * k);
    const Real up = 100.0 * k / m->DLT;
    const Real down = -50.0 * k / m->DLT;
    EXPECT_DOUBLE_EQ(m->connections.UPSTREAM_HEAD_LAYER_FLOW(k, 2), up);
    EXPECT_DOUBLE_EQ(m->connections.DOWNSTREAM_HEAD_LAYER_FLOW(k, 2), down);
    EXPECT_DOUBLE_EQ(m->Q_SOURCE_SINK(k, kJoined), -up + down);
  }
  // Constituents not in the active list are left alone.
  EXPECT_EQ(m->C_OLD(3, kUpstreamColumn, 2), 0.0);
}

TEST(Connections, TargetLayerSpanningThreeSourceLayersGetsTheirWidthWeightedMean) {
  // Joined column: 0.5 m layers 2..10, widths growing downward; the branch's
  // column: 1.5 m layers 2..4 over the same 4.5 m.
  auto m = MakeJoined({10.0, 0.5, 2, 10, 5.0}, {10.0, 1.5, 2, 4, 5.0});
  for (Int k = 2; k <= 10; ++k) {
    m->WIDTH(k, kJoined) = 1.0 + k;
    m->T2(k, kJoined) = static_cast<Real>(k * k);
    m->T_CURRENT(k, kJoined) = -static_cast<Real>(k);
    m->C_OLD(k, kJoined, 5) = 100.0 + k;
  }
  m->SURFACE_LAYER_AREA(kJoined) = 0.5 * m->WIDTH(2, kJoined);
  RemapUpstreamHeadColumn(*m);
  for (Int k = 2; k <= 4; ++k) {
    Real w = 0.0, t2 = 0.0, t = 0.0, c = 0.0;
    for (Int s = 3 * k - 4; s <= 3 * k - 2; ++s) {  // source layers beside target layer k
      const Real ws = 0.5 * m->WIDTH(s, kJoined);
      w += ws;
      t2 += ws * m->T2(s, kJoined);
      t += ws * m->T_CURRENT(s, kJoined);
      c += ws * m->C_OLD(s, kJoined, 5);
    }
    SCOPED_TRACE(k);
    EXPECT_NEAR(m->T2(k, kUpstreamColumn), t2 / w, 1e-12);
    EXPECT_NEAR(m->T_CURRENT(k, kUpstreamColumn), t / w, 1e-12);
    EXPECT_NEAR(m->C_CURRENT(k, kUpstreamColumn, 5), c / w, 1e-12);
  }
}

// The downstream head remap weighs a straddling source layer only while it
// lies above the bottom layer of the segment after the joined one.  Joined
// column: 0.5 m layers 2..10 (bottoms 9.5, 9.0, ... 5.5 m); the branch's
// column: 1.2 m layers 2..4 (bottoms 8.8, 7.6, 6.4 m), so layers 4, 6 and 9
// of the joined column straddle the target bottoms.  With the segment after
// the joined one reaching down to layer 6 only, layers 6 and 9 count just as
// whole layers, not with their straddling parts; layer 4 counts in full.
TEST(Connections, DownstreamRemapDropsStraddlingLayersBelowTheNextSegmentsBottom) {
  auto m = MakeJoined({10.0, 0.5, 2, 10, 5.0}, {10.0, 1.2, 2, 4, 5.0});
  for (Int k = 2; k <= 10; ++k) {
    m->WIDTH(k, kJoined) = 1.0 + k;
    m->T2(k, kJoined) = static_cast<Real>(k * k);
    m->C_OLD(k, kJoined, 5) = 100.0 + 3.0 * k;
  }
  m->SURFACE_LAYER_AREA(kJoined) = 0.5 * m->WIDTH(2, kJoined);
  const Int cut = 6;
  m->K_BOTTOM(kJoined + 1) = cut;
  RemapDownstreamHeadColumn(*m);
  for (Int k = 2; k <= 4; ++k) {
    const Real top = 10.0 - 1.2 * (k - 2), bottom = top - 1.2;
    Real w = 0.0, t2 = 0.0, c = 0.0;
    for (Int s = 2; s <= 10; ++s) {
      const Real s_top = 10.0 - 0.5 * (s - 2), s_bottom = s_top - 0.5;
      const bool straddles = s_top > bottom && s_bottom < bottom;
      if (straddles && s >= cut) continue;
      const Real overlap = std::min(top, s_top) - std::max(bottom, s_bottom);
      if (overlap <= 0.0) continue;
      const Real ws = overlap * m->WIDTH(s, kJoined);
      w += ws;
      t2 += ws * m->T2(s, kJoined);
      c += ws * m->C_OLD(s, kJoined, 5);
    }
    SCOPED_TRACE(k);
    EXPECT_NEAR(m->T2(k, kDownstreamColumn), t2 / w, 1e-12);
    EXPECT_NEAR(m->C_OLD(k, kDownstreamColumn, 5), c / w, 1e-12);
  }
}

TEST(Connections, RemappedHeadFlowsSumToTheBranchLayerFlows) {
  // The branch's 1.0 m layers against 0.7 m layers of a deeper joined column,
  // once with the water at the top of the branch's surface layer and once
  // 0.35 m below it, so that the surface layer holds 0.65 m of water and
  // differs from the layers below.
  for (const Real drop : {0.0, 0.35}) {
    for (bool downstream : {false, true}) {
      SCOPED_TRACE(::testing::Message() << (downstream ? "downstream" : "upstream") << ", surface "
                                        << drop << " m below the top of its layer");
      auto m = MakeJoined({10.0, 0.7, 2, 11, 5.0}, {10.0, 1.0, 2, 6, 5.0});
      for (Int i = fixtures::FirstSegment(2) - 1; i <= fixtures::LastSegment(2) + 1; ++i) {
        m->Z(i) = drop;
        m->SURFACE_LAYER_THICKNESS(i) = 1.0 - drop;
        m->SURFACE_LAYER_AREA(i) = 5.0 * (1.0 - drop);
        m->BHRKT1(i) = 5.0 * (1.0 - drop);
      }
      Real total = 0.0;
      for (Int k = 2; k <= 6; ++k) {
        const Real v = 30.0 * k - 100.0;  // mixed directions
        (downstream ? m->VOLUME_DOWNSTREAM_HEAD : m->VOLUME_UPSTREAM_HEAD)(k, 2) = v;
        total += v / m->DLT;
      }
      if (downstream) {
        RemapDownstreamHeadFlows(*m);
      } else {
        RemapUpstreamHeadFlows(*m);
      }
      const auto& stored = downstream ? m->connections.DOWNSTREAM_HEAD_LAYER_FLOW
                                      : m->connections.UPSTREAM_HEAD_LAYER_FLOW;
      Real sum = 0.0, source_sink = 0.0;
      for (Int k = 1; k <= fixtures::kLayers; ++k) {
        sum += stored(k, 2);
        source_sink += m->Q_SOURCE_SINK(k, kJoined);
      }
      EXPECT_NEAR(sum, total, 1e-12);
      EXPECT_NEAR(source_sink, downstream ? total : -total, 1e-12);
    }
  }
}

TEST(Connections, HeadExchangeCarriesTheUpwindValueWithEachLayerFlow) {
  // Upstream head: water leaving the joined segment into the branch carries
  // the values of the boundary column IU-1, water coming back those of IU.
  auto m = MakeJoined({}, {});
  for (Int k = 2; k <= 6; ++k) {
    m->VOLUME_UPSTREAM_HEAD(k, 2) = k % 2 == 0 ? 100.0 : -100.0;
    m->T_CURRENT(k, kUpstreamColumn) = 1000.0 + k;
    m->T_CURRENT(k, kUpstreamColumn + 1) = 2000.0 + k;
  }
  RemapUpstreamHeadFlows(*m);
  UpstreamHeadTransportFlux(*m, m->T_CURRENT, m->T_SOURCE_SINK);
  for (Int k = 2; k <= 6; ++k) {
    const Real g = m->connections.UPSTREAM_HEAD_LAYER_FLOW(k, 2);
    const Real value = g >= 0.0 ? 1000.0 + k : 2000.0 + k;
    EXPECT_DOUBLE_EQ(m->T_SOURCE_SINK(k, kJoined), -value * g) << k;
  }
}

TEST(Connections, TwoBranchesTiedIntoOneSegmentKeepTheirOwnFlows) {
  // Branches 2 and 3, each a waterbody of its own, both take their upstream
  // water from segment 3: each exchange carries its own branch's flows.
  auto m = fixtures::MakeWaterbodies({{}, {}, {}});
  const Real flow[] = {0.0, 0.0, 100.0, -40.0};  // volume per layer, by branch
  for (Int jb : {2, 3}) {
    m->BRANCH_UPSTREAM_HEAD_SEGMENT(jb) = kJoined;
    const Int boundary = fixtures::FirstSegment(jb) - 1;
    for (Int k = 2; k <= 6; ++k) {
      m->VOLUME_UPSTREAM_HEAD(k, jb) = flow[jb] * k;
      m->T_CURRENT(k, boundary) = 10.0 * jb + k;     // upwind of water entering the branch
      m->T_CURRENT(k, boundary + 1) = 100.0 * jb + k;  // upwind of water coming back
    }
  }
  for (Int jb : {2, 3}) {
    SetCurrentBranch(*m, jb);
    RemapUpstreamHeadFlows(*m);
  }
  for (Int jb : {2, 3}) {
    SetCurrentBranch(*m, jb);
    UpstreamHeadTransportFlux(*m, m->T_CURRENT, m->T_SOURCE_SINK);
  }
  for (Int k = 2; k <= 6; ++k) {
    SCOPED_TRACE(k);
    const Real q2 = flow[2] * k / m->DLT;
    const Real q3 = flow[3] * k / m->DLT;
    EXPECT_DOUBLE_EQ(m->connections.UPSTREAM_HEAD_LAYER_FLOW(k, 2), q2);
    EXPECT_DOUBLE_EQ(m->connections.UPSTREAM_HEAD_LAYER_FLOW(k, 3), q3);
    EXPECT_DOUBLE_EQ(m->Q_SOURCE_SINK(k, kJoined), -q2 - q3);
    EXPECT_DOUBLE_EQ(m->T_SOURCE_SINK(k, kJoined), -(20.0 + k) * q2 - (300.0 + k) * q3);
  }
}

TEST(Connections, SourceLayerWithoutThicknessCarriesNothing) {
  // The branch's surface layer has dried to no thickness: its volume moves
  // nothing, and the layers below still deliver theirs.
  auto m = MakeJoined({}, {});
  m->SURFACE_LAYER_THICKNESS(fixtures::FirstSegment(2)) = 0.0;
  for (Int k = 2; k <= 6; ++k) m->VOLUME_UPSTREAM_HEAD(k, 2) = 100.0;
  RemapUpstreamHeadFlows(*m);
  UpstreamHeadTransportFlux(*m, m->T_CURRENT, m->T_SOURCE_SINK);
  for (Int k = 1; k <= fixtures::kLayers; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(std::isfinite(m->Q_SOURCE_SINK(k, kJoined)));
    EXPECT_TRUE(std::isfinite(m->T_SOURCE_SINK(k, kJoined)));
  }
  EXPECT_EQ(m->connections.UPSTREAM_HEAD_LAYER_FLOW(3, 2), 100.0 / m->DLT);
}

TEST(Connections, DownstreamExchangeOfASlopingBranchUsesTheLayersOfItsFlows) {
  // The branch falls 0.1 m per metre over a 10 m end segment, and the joined
  // column stands 0.5 m lower, so that the branch's layers at its downstream
  // face meet the joined layers one for one.  Each joined layer must receive
  // the heat of the very layer whose water it received.
  auto m = MakeJoined({9.5, 1.0, 2, 6, 5.0}, {10.0, 1.0, 2, 6, 5.0});
  const Int id = fixtures::LastSegment(2);
  m->SIN_BRANCH_SLOPE(2) = 0.1;
  m->COS_BRANCH_SLOPE(2) = std::sqrt(0.99);
  m->SEGMENT_LENGTH(id) = 10.0;
  for (Int k = 2; k <= 6; ++k) {
    m->VOLUME_DOWNSTREAM_HEAD(k, 2) = 10.0 * k;
    m->T_CURRENT(k, id) = 5.0 * k;
  }
  RemapDownstreamHeadFlows(*m);
  DownstreamHeadTransportFlux(*m, m->T_CURRENT, m->T_SOURCE_SINK);
  for (Int k = 2; k <= 6; ++k) {
    SCOPED_TRACE(k);
    const Real g = m->connections.DOWNSTREAM_HEAD_LAYER_FLOW(k, 2);
    EXPECT_DOUBLE_EQ(g, 10.0 * k / m->DLT);
    EXPECT_DOUBLE_EQ(m->T_SOURCE_SINK(k, kJoined), 5.0 * k * g);
  }
}

TEST(Connections, JunctionSplitsTheJoiningFlowByTheAngle) {
  struct Case {
    Real angle;
    Real sign;  // of the joining volumes: the magnitudes are the same either way
  } cases[] = {{std::numbers::pi / 2, 1.0}, {0.0, 1.0}, {std::numbers::pi / 3, -1.0}};
  for (bool downstream : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << (downstream ? "downstream " : "upstream ") << c.angle);
      auto m = MakeJoined({}, {});
      SetCurrentBranch(*m, 1);
      m->CURRENT_SEGMENT = kJoined;
      m->CONNECTED_BRANCH = 2;
      m->JUNCTION_ANGLE = c.angle;
      const Int face = downstream ? fixtures::LastSegment(2) : fixtures::FirstSegment(2) - 1;
      for (Int k = 2; k <= 6; ++k) {
        (downstream ? m->VOLUME_DOWNSTREAM_HEAD : m->VOLUME_UPSTREAM_HEAD)(k, 2) = c.sign * 20.0 * k;
        m->U(k, face) = c.sign * 0.05 * k;
      }
      if (downstream) {
        RemapDownstreamJunctionFlows(*m);
      } else {
        RemapUpstreamJunctionFlows(*m);
      }
      for (Int k = 2; k <= 6; ++k) {
        const Real q = 20.0 * k / m->DLT;
        const Real v = 0.05 * k;  // the same face areas on both sides
        EXPECT_NEAR(m->LATERAL_INFLOW(k, kJoined), q * std::fabs(std::sin(c.angle)), 1e-12) << k;
        EXPECT_NEAR(m->LATERAL_MOMENTUM_SOURCE(k, kJoined),
                    std::fabs(std::cos(c.angle)) * v * q / fixtures::kSegmentLength, 1e-12)
            << k;
      }
    }
  }
}

TEST(Connections, VelocityOfTheStraddlingBottomLayerIsSplitByItsOverlap) {
  // Joined column: 1 m layers 2..4 (10 m to 7 m); the branch's column:
  // 1.2 m layers 2..4.  The joined bottom layer (8 m to 7 m) reaches 0.4 m
  // into target layer 3 (8.8 m to 7.6 m): 40 percent of its flow goes there,
  // the other 60 percent to target layer 4.
  auto m = MakeJoined({10.0, 1.0, 2, 4, 5.0}, {10.0, 1.2, 2, 4, 5.0});
  m->U(2, kJoined) = 0.1;
  m->U(3, kJoined) = 0.2;
  m->U(4, kJoined) = 0.3;
  RemapUpstreamHeadVelocity(*m);
  const Real target_area = 5.0 * 1.2;
  const Real f2 = 0.1 * 5.0, f3 = 0.2 * 5.0, f4 = 0.3 * 5.0;
  EXPECT_NEAR(m->U(2, kUpstreamColumn), (f2 + 0.2 * f3) / target_area, 1e-12);
  EXPECT_NEAR(m->U(3, kUpstreamColumn), (0.8 * f3 + 0.4 * f4) / target_area, 1e-12);
  EXPECT_NEAR(m->U(4, kUpstreamColumn), 0.6 * f4 / target_area, 1e-12);
}

TEST(Connections, JoinedSegmentOutsideEveryActiveBranchChangesNothing) {
  // Segment 2 is no longer active once branch 1 starts at segment 3.
  auto m = MakeJoined({}, {});
  FillJoinedColumn(*m);
  m->CUS(1) = 3;
  m->BRANCH_UPSTREAM_HEAD_SEGMENT(2) = 2;
  m->VOLUME_UPSTREAM_HEAD(3, 2) = 100.0;
  RemapUpstreamHeadColumn(*m);
  RemapUpstreamHeadFlows(*m);
  EXPECT_EQ(m->CONNECTED_BRANCH, 0);
  EXPECT_EQ(m->T2(3, kUpstreamColumn), 0.0);
  EXPECT_EQ(m->Q_SOURCE_SINK(3, 2), 0.0);
}

}  // namespace
}  // namespace rv
