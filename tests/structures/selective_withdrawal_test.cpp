#include "structures/selective_withdrawal.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "withdrawal_fixture.h"

namespace rv {
namespace {

using testing::BottomLayer;
using testing::ColumnSpec;
using testing::kSurfaceLayer;
using testing::MakeColumnModel;
using testing::SetColumn;

// The fixture's outlet segment: the downstream segment of the branch for a
// structure; the same segment is used for the withdrawals.
constexpr Int kOutletSegment = 3;

enum class Sink { kStructurePoint, kStructureLine, kWithdrawal };

struct Outlet {
  Sink sink;
  Real elevation;  // m
  Int top_limit, bottom_limit;
  Real flow;  // m3/s
};

// Draws `o` from the fixture column and returns the flow of every layer.
std::vector<Real> Draw(Model& m, const Outlet& o) {
  std::vector<Real> flows(static_cast<std::size_t>(m.LAYER_COUNT) + 1, 0.0);
  if (o.sink == Sink::kWithdrawal) {
    m.EWD(1) = o.elevation;
    m.K_WITHDRAWAL_TOP_LIMIT(1) = o.top_limit;
    m.K_WITHDRAWAL_BOTTOM_LIMIT(1) = o.bottom_limit;
    m.QWD(1) = o.flow;
    m.CURRENT_SEGMENT = kOutletSegment;
    SelectiveWithdrawalPointSink(m, 1);
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) flows[k] = m.QSW(k, 1);
    return flows;
  }
  m.STRUCTURE_ELEVATION(1, 1) = o.elevation;
  m.STRUCTURE_TOP_LAYER_LIMIT(1, 1) = o.top_limit;
  m.STRUCTURE_BOTTOM_LAYER_LIMIT(1, 1) = o.bottom_limit;
  m.STRUCTURE_POINT_SINK(1, 1) = o.sink == Sink::kStructurePoint;
  m.STRUCTURE_WIDTH(1, 1) = 5.0;
  m.QSTR(1, 1) = o.flow;
  SelectiveWithdrawalStructure(m, 1);
  for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
    flows[k] = m.LAYER_OUTFLOW_WORK(k);
    EXPECT_EQ(m.QOUT(k, 1), flows[k]) << "layer " << k;
  }
  return flows;
}

// Area through which layer k of the fixture yields its water: the face area
// for a structure, the cell area for a withdrawal, and the surface layer's
// own areas for layer 2.
Real YieldArea(const Model& m, Sink sink, Int k) {
  const bool withdrawal = sink == Sink::kWithdrawal;
  if (k == kSurfaceLayer) {
    return withdrawal ? m.SURFACE_LAYER_AREA(kOutletSegment) : m.BHRKT1_PREVIOUS(kOutletSegment);
  }
  return withdrawal ? m.CELL_AREA(k, kOutletSegment) : m.BHR(k, kOutletSegment);
}

// Layers of 0.6 to 2 m (from the top of layer 1 at 100 m, layer 2 spans
// 99 to 98.4 m, layer 3 to 97, layer 4 to 96.2, layer 5 to 94.2, layer 6 to
// 93.1, layer 7 to 91.4 m), with face areas apart from the cell areas.
const std::vector<Real> kUnevenHeights = {1.0, 0.6, 1.4, 0.8, 2.0, 1.1, 1.7, 1.0};

std::unique_ptr<Model> OutletModel(const std::vector<Real>& heights = {}) {
  return MakeColumnModel(ColumnSpec{.withdrawals = 1, .heights = heights});
}

TEST(SelectiveWithdrawal, UniformColumnSplitsTheFlowByLayerArea) {
  // Layers 2 .. 7 span 99 m to 93 m (91.4 m for the uneven layers); the
  // outlet sits in layer 4 (layer 3 of the uneven layers).
  const std::vector<Outlet> outlets = {
      {Sink::kStructurePoint, 96.5, 2, 7, 10.0}, {Sink::kStructureLine, 96.5, 2, 7, 10.0},
      {Sink::kWithdrawal, 96.5, 2, 7, 10.0},     {Sink::kStructurePoint, 96.5, 3, 5, 4.0},
      {Sink::kWithdrawal, 96.5, 3, 5, 4.0},
  };
  for (const auto& heights : {std::vector<Real>{}, kUnevenHeights}) {
    for (const Outlet& o : outlets) {
      auto m = OutletModel(heights);
      const std::vector<Real> flows = Draw(*m, o);
      Real area = 0.0;
      for (Int k = o.top_limit; k <= o.bottom_limit; ++k) area += YieldArea(*m, o.sink, k);
      Real total = 0.0;
      for (Int k = 1; k <= m->LAYER_COUNT; ++k) {
        const bool in_zone = k >= o.top_limit && k <= o.bottom_limit;
        const Real expected = in_zone ? o.flow * YieldArea(*m, o.sink, k) / area : 0.0;
        EXPECT_NEAR(flows[k], expected, 1e-12)
            << "sink " << static_cast<int>(o.sink) << " layer " << k << ", uneven "
            << !heights.empty();
        total += flows[k];
      }
      EXPECT_NEAR(total, o.flow, 1e-12);
      if (o.sink == Sink::kWithdrawal) {
        EXPECT_EQ(m->KTW(1), o.top_limit);
        EXPECT_EQ(m->KBW(1), o.bottom_limit);
      }
    }
  }
}

// Warm water (997 kg/m3) over cold water (1000 kg/m3) in layers 2 to 4
// and 5 to 7: an outlet draws only from its own water mass, in proportion
// to the layer areas there; on the 1 m layers and on the uneven ones.
TEST(SelectiveWithdrawal, TwoLayerStratificationDrawsFromTheOutletsWaterMass) {
  struct Case {
    Outlet outlet;
    Int first, last;  // layers of the outlet's water mass
  };
  struct Grid {
    std::vector<Real> heights;
    Real warm, cold;  // an outlet elevation in each water mass, m
  };
  const std::vector<Grid> grids = {{{}, 98.4, 94.5}, {kUnevenHeights, 97.5, 92.5}};
  for (const Grid& g : grids) {
    const std::vector<Case> cases = {
        {{Sink::kStructurePoint, g.cold, 2, 7, 1.0}, 5, 7},
        {{Sink::kStructurePoint, g.warm, 2, 7, 1.0}, 2, 4},
        {{Sink::kStructureLine, g.cold, 2, 7, 1.0}, 5, 7},
        {{Sink::kWithdrawal, g.cold, 2, 7, 1.0}, 5, 7},
        {{Sink::kWithdrawal, g.warm, 2, 7, 1.0}, 2, 4},
    };
    for (const Case& c : cases) {
      auto m = OutletModel(g.heights);
      SetColumn(m->RHO, kOutletSegment, {997.0, 997.0, 997.0, 1000.0, 1000.0, 1000.0});
      const std::vector<Real> flows = Draw(*m, c.outlet);
      Real area = 0.0;
      for (Int k = c.first; k <= c.last; ++k) area += YieldArea(*m, c.outlet.sink, k);
      for (Int k = 1; k <= m->LAYER_COUNT; ++k) {
        const bool own = k >= c.first && k <= c.last;
        const Real expected = own ? c.outlet.flow * YieldArea(*m, c.outlet.sink, k) / area : 0.0;
        EXPECT_NEAR(flows[k], expected, 1e-12)
            << "outlet at " << c.outlet.elevation << " layer " << k << ", uneven "
            << !g.heights.empty();
      }
    }
  }
}

// A steady density gradient of 0.5 kg/m3 per layer: a small flow is drawn
// from the outlet's own layer alone, wherever the outlet was put.
TEST(SelectiveWithdrawal, SmallFlowInAGradientComesFromTheOutletLayer) {
  struct Case {
    const char* what;
    Real elevation;
    Int top_limit, bottom_limit;
    Int layer;  // the layer that gives all the flow
  };
  const std::vector<Case> cases = {
      {"outlet in layer 5", 95.5, 2, 7, 5},
      {"outlet above the water is moved to the surface", 105.0, 2, 7, 2},
      {"outlet below the bottom is moved to the bottom layer", 90.0, 2, 7, 7},
      {"bottom limit above the outlet moves it to the surface", 94.5, 2, 4, 2},
      {"moved to the surface above its top limit: the nearest layer within the limits", 94.5, 4, 5,
       4},
  };
  for (const Sink sink : {Sink::kStructurePoint, Sink::kWithdrawal}) {
    for (const Case& c : cases) {
      auto m = OutletModel();
      SetColumn(m->RHO, kOutletSegment, {997.0, 997.5, 998.0, 998.5, 999.0, 999.5});
      const std::vector<Real> flows =
          Draw(*m, Outlet{sink, c.elevation, c.top_limit, c.bottom_limit, 0.01});
      for (Int k = 1; k <= m->LAYER_COUNT; ++k) {
        EXPECT_NEAR(flows[k], k == c.layer ? 0.01 : 0.0, 1e-15)
            << c.what << ", sink " << static_cast<int>(sink) << ", layer " << k;
      }
    }
  }
}

// A large flow reaches over the whole gradient; the share per unit area is
// largest in the outlet's layer and falls off with the density difference.
TEST(SelectiveWithdrawal, LargeFlowInAGradientWidensTheZone) {
  for (const Sink sink : {Sink::kStructurePoint, Sink::kWithdrawal}) {
    auto m = OutletModel();
    SetColumn(m->RHO, kOutletSegment, {997.0, 997.5, 998.0, 998.5, 999.0, 999.5});
    const std::vector<Real> flows = Draw(*m, Outlet{sink, 95.5, 2, 7, 50.0});
    Real total = 0.0;
    std::vector<Real> per_area(flows.size(), 0.0);
    for (Int k = 2; k <= 7; ++k) {
      EXPECT_GT(flows[k], 0.0) << "layer " << k;
      per_area[k] = flows[k] / YieldArea(*m, sink, k);
      total += flows[k];
    }
    EXPECT_NEAR(total, 50.0, 1e-12);
    for (Int k = 2; k < 5; ++k) EXPECT_LT(per_area[k], per_area[k + 1]) << "layer " << k;
    for (Int k = 5; k < 7; ++k) EXPECT_GT(per_area[k], per_area[k + 1]) << "layer " << k;
  }
}

// An outlet in the top or the bottom tenth of the range between the
// zone-bottom layer's top (94 m) and the surface (99 m) doubles the flow
// coefficient of the zone height.  In the 0.5 kg/m3-per-layer gradient:
//  - an outlet at 98.8 m (ratio 0.96) drawing 0.03 m3/s reaches one layer
//    down only with the doubled coefficient (half-heights 0.73 m and 0.93 m
//    against the 0.8 m to the top of layer 3), where the layer yields at
//    |1 - (0.5/1)^2| = 0.75 of its area;
//  - an outlet at 94.2 m (ratio 0.04) drawing 0.2 m3/s reaches layer 4
//    upwards only with the doubled coefficient (1.89 m against 1.8 m), so
//    that layers 5 and 7 yield at 0.75 of their area beside layer 6.
// With a single coefficient both draw from their own layer alone.  An outlet
// in the bottom layer (ratio below 0) is in the bottom tenth too.
TEST(SelectiveWithdrawal, OutletNearAnEndOfItsRangeWidensTheZone) {
  struct Case {
    Real elevation, flow;
    std::vector<std::pair<Int, Real>> yields;  // layer and fraction of its area
  };
  const std::vector<Case> cases = {
      {98.8, 0.03, {{2, 1.0}, {3, 0.75}}},
      {94.2, 0.2, {{5, 0.75}, {6, 1.0}, {7, 0.75}}},
      // Inside the bottom layer the outlet stays where it is: 1.5 m below
      // the top of layer 6 its zone (half-height 1.2 m) ends there.
      {93.5, 0.05, {{7, 1.0}}},
  };
  for (const Sink sink : {Sink::kStructurePoint, Sink::kWithdrawal}) {
    for (const Case& c : cases) {
      auto m = OutletModel();
      SetColumn(m->RHO, kOutletSegment, {997.0, 997.5, 998.0, 998.5, 999.0, 999.5});
      const std::vector<Real> flows = Draw(*m, Outlet{sink, c.elevation, 2, 7, c.flow});
      std::vector<Real> weight(flows.size(), 0.0);
      Real sum = 0.0;
      for (const auto& [k, f] : c.yields) sum += weight[k] = f * YieldArea(*m, sink, k);
      for (Int k = 1; k <= m->LAYER_COUNT; ++k) {
        EXPECT_NEAR(flows[k], c.flow * weight[k] / sum, 1e-12 * c.flow)
            << "outlet at " << c.elevation << ", sink " << static_cast<int>(sink) << ", layer "
            << k;
      }
    }
  }
}

TEST(SelectiveWithdrawal, ZeroWithdrawalGivesTheZoneLimitsAndAClearedColumn) {
  auto m = OutletModel();
  for (Int k = 1; k <= m->LAYER_COUNT; ++k) m->QSW(k, 1) = 7.0;
  Draw(*m, Outlet{Sink::kWithdrawal, 96.5, 3, 5, 0.0});
  EXPECT_EQ(m->KTW(1), 3);
  EXPECT_EQ(m->KBW(1), 5);
  for (Int k = 1; k <= m->LAYER_COUNT; ++k) EXPECT_EQ(m->QSW(k, 1), 0.0) << "layer " << k;
}

// After the branch's last outlet slot the faces without outflow are closed.
TEST(SelectiveWithdrawal, LastSlotStopsTheVelocityOfLayersWithoutOutflow) {
  auto m = MakeColumnModel(ColumnSpec{.structures = 2});
  for (Int js = 1; js <= 2; ++js) {
    m->STRUCTURE_ELEVATION(js, 1) = 96.5;
    m->STRUCTURE_TOP_LAYER_LIMIT(js, 1) = 3;
    m->STRUCTURE_BOTTOM_LAYER_LIMIT(js, 1) = 4 + js - 1;  // 3..4, then 3..5
    m->STRUCTURE_POINT_SINK(js, 1) = true;
    m->QSTR(js, 1) = 1.0;
  }
  for (Int k = 1; k <= m->LAYER_COUNT; ++k) m->U(k, kOutletSegment) = 0.3;
  SelectiveWithdrawalStructure(*m, 1);
  for (Int k = 1; k <= m->LAYER_COUNT; ++k) EXPECT_EQ(m->U(k, kOutletSegment), 0.3);
  SelectiveWithdrawalStructure(*m, 2);
  Real total = 0.0;
  for (Int k = 1; k <= m->LAYER_COUNT; ++k) {
    EXPECT_EQ(m->U(k, kOutletSegment), (k >= 3 && k <= 5) ? 0.3 : 0.0) << "layer " << k;
    total += m->QOUT(k, 1);
  }
  EXPECT_NEAR(total, 2.0, 1e-12);  // QOUT sums both outlets
}

TEST(CheckWithdrawalLimits, RejectsZonesWhoseBottomLiesAboveTheTop) {
  struct Case {
    const char* what;
    void (*set)(Model&);
    const char* field;  // named in the message; empty: accepted
  };
  const std::vector<Case> cases = {
      {"equal limits",
       [](Model& w) {
         w.K_WITHDRAWAL_TOP_LIMIT(1) = 4;
         w.K_WITHDRAWAL_BOTTOM_LIMIT(1) = 4;
       },
       ""},
      {"withdrawal",
       [](Model& w) {
         w.K_WITHDRAWAL_TOP_LIMIT(1) = 5;
         w.K_WITHDRAWAL_BOTTOM_LIMIT(1) = 3;
       },
       "K_WITHDRAWAL_BOTTOM_LIMIT(1)"},
      {"withdrawal zone in the last layer that can be active",
       [](Model& w) {
         w.K_WITHDRAWAL_TOP_LIMIT(1) = 7;
         w.K_WITHDRAWAL_BOTTOM_LIMIT(1) = 7;
       },
       ""},
      {"withdrawal top limit below the grid",
       [](Model& w) {
         w.K_WITHDRAWAL_TOP_LIMIT(1) = 8;
         w.K_WITHDRAWAL_BOTTOM_LIMIT(1) = 9;
       },
       "K_WITHDRAWAL_TOP_LIMIT(1)"},
      {"outlet structure",
       [](Model& w) {
         w.STRUCTURE_TOP_LAYER_CARD(1, 1) = 4;
         w.STRUCTURE_BOTTOM_LAYER_CARD(1, 1) = 2;
       },
       "STRUCTURE_BOTTOM_LAYER_CARD(1,1)"},
      {"gate intake",
       [](Model& w) {
         w.K_GATE_UPSTREAM_WITHDRAWAL_TOP(1) = 6;
         w.K_GATE_UPSTREAM_WITHDRAWAL_BOTTOM(1) = 5;
       },
       "K_GATE_UPSTREAM_WITHDRAWAL_BOTTOM(1)"},
      {"spillway reverse flow",
       [](Model& w) {
         w.K_SPILLWAY_DOWNSTREAM_WITHDRAWAL_TOP(1) = 3;
         w.K_SPILLWAY_DOWNSTREAM_WITHDRAWAL_BOTTOM(1) = 2;
       },
       "K_SPILLWAY_DOWNSTREAM_WITHDRAWAL_BOTTOM(1)"},
  };
  for (const Case& c : cases) {
    auto m = MakeColumnModel(ColumnSpec{.withdrawals = 1, .spillways = 1, .gates = 1});
    m->N_STRUCTURES(1) = 1;
    // Usable limits everywhere, then the case's own.
    m->STRUCTURE_TOP_LAYER_CARD(1, 1) = 2;
    m->STRUCTURE_BOTTOM_LAYER_CARD(1, 1) = 7;
    m->K_WITHDRAWAL_TOP_LIMIT(1) = 2;
    m->K_WITHDRAWAL_BOTTOM_LIMIT(1) = 7;
    c.set(*m);
    testing::ExpectInputCheck([&] { CheckWithdrawalLimits(*m); }, c.field, c.what);
  }
}

}  // namespace
}  // namespace rv
