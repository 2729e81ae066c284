#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/model.h"
#include "step/step_flows.h"
#include "step_fixture.h"
#include "transport/density.h"

namespace rv {
namespace {

using testing::MakeStepModel;

constexpr Int kSegment = 8;  // an inner segment of branch 2

// One tributary in the first slot, into kSegment of branch 2.
void OneTributary(Model& m, Real q, Real t, const char* placement) {
  m.TRIBUTARIES_ON = true;
  m.STEP_TRIBUTARY_COUNT = 1;
  m.TRIBUTARY_BRANCH(1) = 2;
  m.ITR(1) = kSegment;
  m.QTR(1) = q;
  m.TTR(1) = t;
  m.TRIBUTARY_BY_DENSITY(1) = std::string(placement) == " DENSITY";
  m.TRIBUTARY_SPECIFIED(1) = std::string(placement) == " SPECIFY";
}

TEST(LateralFluxes, TributaryFractionsSumToOneAndPlaceTheWholeInflow) {
  struct Case {
    const char* what;
    const char* placement;
    Real q, t;         // m3/s, deg C
    Real top, bottom;  // elevations of a specified placement, m
    Real rho_base;     // kg/m3: layer k holds rho_base + k
    int expect_top;    // -1: the surface layer; -2: the bottom layer; 0: not checked
    int expect_bottom;
  };
  const std::vector<Case> cases = {
      {"whole column", "        ", 3.0, 12.0, 0.0, 0.0, 995.0, -1, -2},
      {"between elevations", " SPECIFY", 3.0, 12.0, 4.2, 2.5, 995.0, 0, 0},
      {"above the water surface", " SPECIFY", 3.0, 12.0, 7.5, 6.9, 995.0, -1, -1},
      {"small inflow denser than every layer stays in the bottom layer", " DENSITY", 0.01, 4.0,
       0.0, 0.0, 990.0, -2, -2},
      {"small light inflow stays at the surface", " DENSITY", 0.01, 30.0, 0.0, 0.0, 995.0, -1, -1},
      {"large dense inflow spreads over the column", " DENSITY", 5000.0, 4.0, 0.0, 0.0, 990.0, -1,
       -2},
      {"large inflow of middle density", " DENSITY", 400.0, 19.0, 0.0, 0.0, 995.0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto owner = MakeStepModel();
    Model& m = *owner;
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) m.RHO(k, kSegment) = c.rho_base + k;
    OneTributary(m, c.q, c.t, c.placement);
    m.EL_TRIBUTARY_TOP(1) = c.top;
    m.EL_TRIBUTARY_BOTTOM(1) = c.bottom;
    LateralFluxes(m);

    const Int kt = m.KT(1);
    const Int kb = m.K_BOTTOM(kSegment);
    const auto expected_layer = [&](int e) { return e == -1 ? kt : kb; };
    if (c.expect_top != 0) {
      EXPECT_EQ(m.K_TRIBUTARY_TOP(1), expected_layer(c.expect_top));
    }
    if (c.expect_bottom != 0) {
      EXPECT_EQ(m.K_TRIBUTARY_BOTTOM(1), expected_layer(c.expect_bottom));
    }
    Real fraction = 0.0, source = 0.0, lateral = 0.0;
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
      const Real f = m.TRIBUTARY_LAYER_FRACTION(k, 1);
      EXPECT_GE(f, 0.0) << k;
      if (k < m.K_TRIBUTARY_TOP(1) || k > m.K_TRIBUTARY_BOTTOM(1)) {
        EXPECT_EQ(f, 0.0) << k;
        EXPECT_EQ(m.Q_SOURCE_SINK(k, kSegment), 0.0) << k;
      }
      fraction += f;
      source += m.Q_SOURCE_SINK(k, kSegment);
      lateral += m.LATERAL_INFLOW(k, kSegment);
    }
    EXPECT_NEAR(fraction, 1.0, 1e-12);
    EXPECT_NEAR(source, c.q, 1e-12 * c.q);
    EXPECT_NEAR(lateral, c.q, 1e-12 * c.q);
    EXPECT_GE(m.K_TRIBUTARY_TOP(1), kt);
    EXPECT_LE(m.K_TRIBUTARY_BOTTOM(1), kb);
  }
}

TEST(LateralFluxes, DensityPlacementTakesHalfACellAtMostWhileItSpreads) {
  // An inflow of the density of layer 5 fills layer 5 and the layers above
  // with half their volume each, then goes on below layer 5.
  auto owner = MakeStepModel();
  Model& m = *owner;
  for (Int k = 1; k <= m.LAYER_COUNT; ++k) m.RHO(k, kSegment) = 995.0 + k;
  OneTributary(m, 0.0, 4.0, " DENSITY");  // 999.97 kg/m3: starts in layer 5
  const Int kt = m.KT(1);
  Real above = 0.5 * m.SURFACE_LAYER_VOLUME(kSegment);
  for (Int k = kt + 1; k <= 5; ++k) above += 0.5 * m.CELL_VOLUME(k, kSegment);
  const Real volume = above + 0.25 * m.CELL_VOLUME(6, kSegment);
  m.QTR(1) = volume / m.DLT;
  LateralFluxes(m);
  EXPECT_EQ(m.K_TRIBUTARY_TOP(1), kt);
  EXPECT_EQ(m.K_TRIBUTARY_BOTTOM(1), 6);
  EXPECT_NEAR(m.TRIBUTARY_LAYER_FRACTION(5, 1), 0.5 * m.CELL_VOLUME(5, kSegment) / volume, 1e-12);
  EXPECT_NEAR(m.TRIBUTARY_LAYER_FRACTION(6, 1), 0.25 * m.CELL_VOLUME(6, kSegment) / volume, 1e-12);
  EXPECT_EQ(m.TRIBUTARY_LAYER_FRACTION(7, 1), 0.0);
}

TEST(LateralFluxes, DensityPlacedInflowStartsInTheFirstLayerAsDenseAsItIs) {
  // Layers 5 and 6 hold water of exactly the inflow's density, the layers
  // above lighter and those below denser water: a small inflow enters
  // layer 5, the first it is not denser than.
  auto owner = MakeStepModel();
  Model& m = *owner;
  OneTributary(m, 0.01, 12.0, " DENSITY");
  m.CTR.Fill(0.0);  // no dissolved or suspended solids
  m.CURRENT_WATERBODY = 1;  // of branch 2
  const Real r = WaterDensity(m, 12.0, 0.0, 0.0);
  for (Int k = 1; k <= m.LAYER_COUNT; ++k)
    m.RHO(k, kSegment) = k < 5 ? r - 0.5 + 0.1 * k : (k <= 6 ? r : r + 0.4);
  LateralFluxes(m);
  EXPECT_EQ(m.K_TRIBUTARY_TOP(1), 5);
  EXPECT_EQ(m.K_TRIBUTARY_BOTTOM(1), 5);
  EXPECT_EQ(m.TRIBUTARY_LAYER_FRACTION(5, 1), 1.0);
  EXPECT_EQ(m.Q_SOURCE_SINK(5, kSegment), 0.01);
}

TEST(LateralFluxes, WithdrawalAboveTheCurrentUpstreamSegmentDrawsFromIt) {
  // Segment 7 has left branch 2, whose current upstream segment is now 8: a
  // withdrawal given at segment 7 draws its whole flow from segment 8.
  auto owner = MakeStepModel();
  Model& m = *owner;
  m.WITHDRAWALS_ON = true;
  m.WITHDRAWAL_COUNT = 1;  // the first slot
  m.WITHDRAWAL_BRANCH(1) = 2;
  m.IWD(1) = 7;
  m.QWD(1) = 3.0;
  m.EWD(1) = 3.0;
  m.K_WITHDRAWAL_TOP_LIMIT(1) = 2;
  m.K_WITHDRAWAL_BOTTOM_LIMIT(1) = 7;
  m.CUS(2) = 8;
  LateralFluxes(m);
  Real drawn = 0.0;
  for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
    EXPECT_EQ(m.Q_SOURCE_SINK(k, 7), 0.0) << k;
    drawn -= m.Q_SOURCE_SINK(k, 8);
  }
  EXPECT_NEAR(drawn, 3.0, 1e-12);
}

TEST(LateralFluxes, RawNegativeSolidsDoNotMakeATributaryLighter) {
  // A negative concentration read from a file counts as none: the inflow is
  // placed as fresh water of its temperature.
  auto placed_at = [](Real ds) {
    auto owner = MakeStepModel();
    Model& m = *owner;
    for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) m.FRESH_WATER(jw) = true;
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) m.RHO(k, kSegment) = 999.0 + 0.2 * k;
    OneTributary(m, 0.001, 10.0, " DENSITY");
    m.CTR(1, 1) = ds;
    LateralFluxes(m);
    return m.K_TRIBUTARY_TOP(1);
  };
  EXPECT_EQ(placed_at(-5000.0), placed_at(0.0));
}

// Evaporation of segment kSegment with a warm surface under moderate wind.
struct Weather {
  bool ice = false;
  Real surface = 20.0;  // deg C
  Real dew = 10.0;      // deg C
  bool virtual_temperature = false;
  Real length = 1000.0;  // m, of the segment
};

Real Evaporation(const Weather& w, Real* source_sink = nullptr) {
  auto owner = MakeStepModel();
  Model& m = *owner;
  m.EVAPORATION(1) = true;
  m.EVAPORATION_VT_FORM(1) = w.virtual_temperature;
  m.TDEW(1) = w.dew;
  m.TAIR(1) = 15.0;
  m.WIND_SPEED(1) = 3.0;
  m.WIND_HEIGHT(1) = 10.0;
  m.WIND_FUNCTION_A(1) = 9.2;
  m.WIND_FUNCTION_B(1) = 0.46;
  m.WIND_FUNCTION_C(1) = 2.0;
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) m.WIND_SHELTERING(i) = 1.0;
  m.ICE_COVER(kSegment) = w.ice;
  m.T_CURRENT(m.KT(1), kSegment) = w.surface;
  m.SEGMENT_LENGTH(kSegment) = w.length;
  LateralFluxes(m);
  if (source_sink != nullptr) *source_sink = m.Q_SOURCE_SINK(m.KT(1), kSegment);
  return m.EV(kSegment);
}

TEST(LateralFluxes, EvaporationProperties) {
  for (const bool vt : {false, true}) {
    SCOPED_TRACE(vt ? "virtual-temperature form" : "wind function");
    Weather w;
    w.virtual_temperature = vt;
    Real source_sink = 0.0;
    const Real ev = Evaporation(w, &source_sink);
    EXPECT_GT(ev, 0.0);
    EXPECT_EQ(source_sink, -ev);
    // Twice the surface, twice the evaporation.
    Weather longer = w;
    longer.length = 2000.0;
    EXPECT_NEAR(Evaporation(longer), 2.0 * ev, 1e-12 * ev);
    // Under ice, and with the surface no warmer than the dew point: none.
    Weather ice = w;
    ice.ice = true;
    EXPECT_EQ(Evaporation(ice), 0.0);
    Weather at_dew = w;
    at_dew.surface = at_dew.dew;
    EXPECT_EQ(Evaporation(at_dew), 0.0);
    Weather cold = w;
    cold.surface = 5.0;
    EXPECT_EQ(Evaporation(cold), 0.0);
  }
}

TEST(LateralFluxes, SurfaceInflowsShareTheBranchByArea) {
  auto owner = MakeStepModel();
  Model& m = *owner;
  m.PRECIPITATION(1) = true;
  m.PRECIPITATION_RATE(2) = 1.0e-6;  // m/s
  m.DISTRIBUTED_TRIBUTARY_ON(2) = true;
  m.QDTR(2) = 4.0;
  m.SEGMENT_LENGTH(8) = 3000.0;  // one segment three times as long
  LateralFluxes(m);
  const Int kt = m.KT(1);
  Real rain = 0.0, distributed = 0.0, area = 0.0;
  for (Int i = 7; i <= 9; ++i) {
    const Real a = m.WIDTH(m.K_TOP_SEGMENT(i), i) * m.SEGMENT_LENGTH(i);
    area += a;
    EXPECT_NEAR(m.PR(i), 1.0e-6 * a, 1e-18) << i;
    EXPECT_NEAR(m.Q_SOURCE_SINK(kt, i), m.PR(i) + m.Q_DISTRIBUTED_TRIBUTARY(i), 1e-15) << i;
    rain += m.PR(i);
    distributed += m.Q_DISTRIBUTED_TRIBUTARY(i);
  }
  EXPECT_NEAR(distributed, 4.0, 1e-12);
  EXPECT_NEAR(m.Q_DISTRIBUTED_TRIBUTARY(8), 4.0 * 0.6, 1e-12);  // 3 of 5 parts
  EXPECT_NEAR(rain, 1.0e-6 * area, 1e-15);
}

}  // namespace
}  // namespace rv

namespace rv {
namespace {

TEST(LateralFluxes, InternalHeadWithinTheWaterbodyMovesItsLastVolumes) {
  // Branch 2's upstream end is tied to segment 3 of branch 1, in the same
  // waterbody: the volumes through that end in the last step leave segment
  // 3, unless the two branches continue each other end to end.  The
  // boundary column reaches down to the shallower of the two joined
  // segments: once both equally deep, once with the joined segment two
  // layers shallower and once two layers deeper than the branch's first.
  struct Case {
    const char* what;
    bool continued;
    Int joined_bottom_shift;  // layers, relative to segment 7's bottom
  };
  for (const Case& c :
       {Case{"side segment", false, 0}, Case{"continued", true, 0},
        Case{"shallower side segment", false, -2}, Case{"deeper side segment", false, 2}}) {
    SCOPED_TRACE(c.what);
    const bool continued = c.continued;
    auto owner = MakeStepModel();
    Model& m = *owner;
    const Int joined = continued ? 4 : 3;
    m.UPSTREAM_INTERNAL_HEAD(2) = true;
    m.BRANCH_UPSTREAM_HEAD_BRANCH(2) = 1;
    m.BRANCH_UPSTREAM_HEAD_SEGMENT(2) = joined;
    if (continued) m.BRANCH_DOWNSTREAM_HEAD_SEGMENT(1) = 7;
    if (c.joined_bottom_shift > 0) m.K_BOTTOM(7) -= c.joined_bottom_shift;
    m.K_BOTTOM(joined) = m.K_BOTTOM(7) + c.joined_bottom_shift;
    m.K_BOTTOM(6) = std::min(m.K_BOTTOM(7), m.K_BOTTOM(joined));
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) m.VOLUME_UPSTREAM_HEAD(k, 2) = 60.0 * k;
    LateralFluxes(m);
    Real moved = 0.0;
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
      const bool crossed = !continued && k >= m.KT(1) && k <= m.K_BOTTOM(6);
      EXPECT_EQ(m.Q_SOURCE_SINK(k, joined), crossed ? -60.0 * k / m.DLT : 0.0) << k;
      moved += m.Q_SOURCE_SINK(k, joined);
    }
    EXPECT_EQ(moved != 0.0, !continued);
  }
}

}  // namespace
}  // namespace rv
