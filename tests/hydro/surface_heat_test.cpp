// Surface heat exchange, short-wave penetration, sediment heat and ice cover
// of a branch, on small columns built in memory.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "../input/input_test_support.h"
#include "../kinetics/kinetics_fixture.h"
#include "../platform/test_support.h"
#include "hydro/hydro.h"
#include "input/control_input.h"
#include "transport/heat_exchange.h"

namespace rv {
namespace {

constexpr Real kRhoCp = 4186000.0;                  // J/m3/K
constexpr Real kHeatToIce = 3.273403726963929E-09;  // m of ice per J/m2

// Columns of `layers` layers (widths narrowing with depth: 10, 8, 6, 4 m),
// 200 m long, with a mild day of meteorology, a given net short-wave
// radiation, term-by-term exchange and no sediment exchange.
std::unique_ptr<Model> MakeColumns(Int layers = 4, Int segments = 1) {
  auto mp = test::MakeKineticsModel({.segments = segments, .layers = layers});
  Model& m = *mp;
  m.CONSTITUENTS_ACTIVE = false;
  m.C_CURRENT.Fill(0.0);  // clear water unless a test adds matter
  m.VOLUMETRIC_HEAT_CAPACITY = kRhoCp;
  m.HEAT_TERM_BY_TERM(1) = true;
  m.SHORT_WAVE_INPUT(1) = true;
  m.SRON(1) = 400.0;
  m.TAIR(1) = 15.0;
  m.TDEW(1) = 8.0;
  m.CLOUD(1) = 3.0;
  m.WIND_SPEED(1) = 3.0;
  m.WIND_HEIGHT(1) = 10.0;
  m.WIND_FUNCTION_A(1) = 9.2;
  m.WIND_FUNCTION_B(1) = 0.46;
  m.WIND_FUNCTION_C(1) = 2.0;
  m.SHORTWAVE_SURFACE_FRACTION(1) = 0.45;
  m.WATER_LIGHT_EXTINCTION(1) = 0.45;
  m.SEDIMENT_SHORTWAVE_FRACTION(1) = 0.0;
  m.SEDIMENT_HEAT_EXCHANGE(1) = 0.0;
  m.SEDIMENT_TEMPERATURE(1) = 10.0;
  m.DLT = 300.0;
  m.JDAY = 45.25;
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
    m.WIND_SHELTERING(i) = 1.0;
    m.ICE_FREE_FACTOR(i) = 1.0;
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) m.RHO(k, i) = 999.0;
  }
  return mp;
}

// The heat pass of the one waterbody and branch, without the boundary terms.
void RunSurfaceHeat(Model& m) {
  m.CURRENT_WATERBODY = 1;
  m.CURRENT_SURFACE_LAYER = m.KT(1);
  SurfaceRadiation(m);
  m.CURRENT_BRANCH = 1;
  SurfaceHeatStep(m);
}

// Sum of the heat sources of column i, deg C m3/s.
Real ColumnSource(const Model& m, Int i) {
  Real sum = 0.0;
  for (Int k = m.KT(1); k <= m.K_BOTTOM(i); ++k) sum += m.T_SOURCE_SINK(k, i);
  return sum;
}

// A column with a thick, cold ice cover and the detailed ice balance.
void CoverWithIce(Model& m, Real thickness) {
  m.ICE_CALCULATION(1) = true;
  m.ICE_DETAILED(1) = true;
  m.ICE_ALBEDO(1) = 0.25;
  m.ICE_SURFACE_ABSORPTION(1) = 0.6;
  m.ICE_LIGHT_EXTINCTION(1) = 0.07;
  m.ICE_WATER_HEAT_EXCHANGE(1) = 10.0;
  m.ICE_MINIMUM_THICKNESS(1) = 0.03;
  m.ICE_FORMATION_TEMPERATURE(1) = -0.5;
  for (Int i = 2; i <= m.BRANCH_DOWNSTREAM_SEGMENT(1); ++i) {
    m.ICETH(i) = thickness;
    m.ICE_COVER(i) = thickness > 0.0;
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) m.T_CURRENT(k, i) = 0.0;
  }
}

// Residual of the ice-surface balance (W/m2) of segment i at ice-surface
// temperature ti: net flux into the surface minus the conduction to the
// water at 0 deg C below.
Real IceSurfaceResidual(Model& m, Int i, Real ti) {
  m.CURRENT_WATERBODY = 1;
  m.CURRENT_SEGMENT = i;
  SurfaceHeatTerms(m, ti);
  const Real sun = (1.0 - m.ICE_ALBEDO(1)) * m.SHADE(i) * m.SRON(1) / 0.94;
  const Real net = sun * m.ICE_SURFACE_ABSORPTION(1) + m.LONGWAVE_RADIATION(1) -
                   m.BACK_RADIATION(i) - m.EVAPORATION_HEAT_FLUX(i) - m.CONDUCTION_HEAT_FLUX(i);
  return net - 2.12 * ti / m.ICETH(i);
}

// ------------------------------------------------------------------ penetration

// The short wave that leaves the surface layer is absorbed layer by layer;
// what reaches the bottom (where a layer is wider than the one below, and
// at the bottom layer) is returned at the sediment's share F and otherwise
// lost.  The column's sources therefore sum to the surface flux less
// (1 - F) times the energy that meets the bottom, by Beer-Lambert.
TEST(SurfaceHeatPenetration, LayerSourcesSumToTheAbsorbedRadiation) {
  struct Case {
    const char* what;
    Int layers;
    Real f;  // SEDIMENT_SHORTWAVE_FRACTION
  };
  const Case cases[] = {{"narrowing column, all returned", 4, 1.0},
                        {"narrowing column, part returned", 4, 0.35},
                        {"narrowing column, none returned", 4, 0.0},
                        {"single layer, part returned", 1, 0.35}};
  for (const Case& c : cases) {
    auto mp = MakeColumns(c.layers);
    Model& m = *mp;
    m.SEDIMENT_SHORTWAVE_FRACTION(1) = c.f;
    // Uneven layers so that a wrong layer height shows.
    const Real heights[] = {0.0, 0.0, 1.2, 0.7, 2.1, 1.6, 0.0};
    for (Int k = 2; k <= m.LAYER_COUNT; ++k) m.LAYER_HEIGHT(k, 1) = heights[k];
    const Int i = 2;
    const Int kt = m.KT(1);
    m.SURFACE_LAYER_THICKNESS(i) = 1.2;
    m.DEPTH(kt, i) = 1.2;
    for (Int k = kt + 1; k <= m.LAYER_COUNT; ++k) m.DEPTH(k, i) = m.DEPTH(k - 1, i) + heights[k];
    RunSurfaceHeat(m);

    const Real b = m.WIDTH(kt, i);
    const Real l = m.SEGMENT_LENGTH(i);
    const Real surface = m.NET_SURFACE_HEAT_FLUX(i) / kRhoCp * b * l;
    // Flux per unit area below the surface layer, deg C m/s, at depth z.
    const Real below = (1.0 - 0.45) * m.SRON(1) / kRhoCp;
    const auto flux = [&](Real z) { return below * std::exp(-0.45 * z); };
    Real at_bottom = 0.0;
    const Int kb = m.K_BOTTOM(i);
    for (Int k = kt; k <= kb; ++k) {
      const Real exposed = k == kb ? m.WIDTH(k, i) : m.WIDTH(k, i) - m.WIDTH(k + 1, i);
      at_bottom += flux(m.DEPTH(k, i)) * exposed * l;
    }
    const Real expected = surface - (1.0 - c.f) * at_bottom;
    EXPECT_NEAR(ColumnSource(m, i), expected, 1e-12 * std::abs(surface)) << c.what;
    EXPECT_NEAR(m.HEAT_SURFACE_EXCHANGE(1), ColumnSource(m, i) * m.DLT,
                1e-12 * std::abs(surface * m.DLT))
        << c.what;
    EXPECT_EQ(m.HEAT_SEDIMENT(1), 0.0) << c.what;
    EXPECT_GT(at_bottom, 0.0) << c.what;
  }
}

// In a column of even width every layer absorbs what Beer-Lambert gives
// between its top and bottom depths, with the extinction of its own cell:
// the water's alone without constituents, with constituents also organic
// matter, zooplankton, algae and solids, and with read extinction the
// organic matter and zooplankton only.
TEST(SurfaceHeatPenetration, LayersAbsorbByBeerLambertWithTheirOwnExtinction) {
  struct Case {
    const char* what;
    bool constituents;
    bool extinction_input;
    Real g_second;  // extinction of the second layer, 1/m
  };
  // Second layer: LPOM 2, RPOM 3, zooplankton 1, algae 4 (0.2 per g/m3),
  // solids 10 (0.01 per g/m3); organic extinction 0.01 per g/m3.
  const Case cases[] = {{"water only", false, false, 0.45},
                        {"with constituents", true, false, 0.45 + 0.06 + (0.8 + 0.1)},
                        {"with read extinction", true, true, 0.45 + 0.06}};
  for (const Case& c : cases) {
    auto mp = MakeColumns(4);
    Model& m = *mp;
    const Int i = 2;
    const Int kt = m.KT(1);
    for (Int k = kt; k <= m.K_BOTTOM(i); ++k) m.WIDTH(k, i) = 7.0;
    const Real heights[] = {0.0, 0.0, 1.0, 0.5, 2.0, 1.5, 0.0};
    m.DEPTH(kt, i) = 1.0;
    for (Int k = kt + 1; k <= m.LAYER_COUNT; ++k) {
      m.LAYER_HEIGHT(k, 1) = heights[k];
      m.DEPTH(k, i) = m.DEPTH(k - 1, i) + heights[k];
    }
    m.CONSTITUENTS_ACTIVE = c.constituents;
    m.EXTINCTION_INPUT(1) = c.extinction_input;
    const Int k2 = kt + 1;
    m.LPOM(k2, i) = 2.0;
    m.RPOM(k2, i) = 3.0;
    m.ZOOPLANKTON(k2, i) = 1.0;
    m.ALGAE(k2, i, 1) = 4.0;
    m.SUSPENDED_SOLIDS(k2, i, 1) = 10.0;
    RunSurfaceHeat(m);

    const Real l = m.SEGMENT_LENGTH(i);
    const Real entering = (1.0 - 0.45) * m.SRON(1) / kRhoCp * std::exp(-0.45 * 1.0) * 7.0 * l;
    const Real after_second = entering * std::exp(-c.g_second * 0.5);
    EXPECT_NEAR(m.T_SOURCE_SINK(k2, i), entering - after_second, 1e-12 * entering) << c.what;
    const Real after_third = after_second * std::exp(-0.45 * 2.0);
    EXPECT_NEAR(m.T_SOURCE_SINK(k2 + 1, i), after_second - after_third, 1e-12 * entering) << c.what;
  }
}

// ------------------------------------------------------------------ exchange

// The two exchange methods agree on the direction of the surface heat flux
// (the short wave all absorbed in the surface layer, no penetration): warm
// water under cold dry air at night loses heat, cold water under warm humid
// air and sun gains it.
TEST(SurfaceHeatExchange, TermByTermAndEquilibriumAgreeInDirection) {
  struct Case {
    const char* what;
    Real water, air, dew, sun;
    Real sign;
  };
  const Case cases[] = {{"warm water, cold night", 22.0, 2.0, -3.0, 0.0, -1.0},
                        {"cold water, warm sunny day", 4.0, 28.0, 18.0, 700.0, +1.0}};
  for (const Case& c : cases) {
    Real flux[2] = {0.0, 0.0};
    for (int method = 0; method < 2; ++method) {
      auto mp = MakeColumns(3);
      Model& m = *mp;
      m.HEAT_TERM_BY_TERM(1) = method == 0;
      m.SHORTWAVE_SURFACE_FRACTION(1) = 1.0;
      m.TAIR(1) = c.air;
      m.TDEW(1) = c.dew;
      m.SRON(1) = c.sun;
      m.SHADE(2) = 1.0;
      for (Int k = 1; k <= m.LAYER_COUNT; ++k) m.T_CURRENT(k, 2) = c.water;
      RunSurfaceHeat(m);
      flux[method] = m.T_SOURCE_SINK(m.KT(1), 2);
      EXPECT_EQ(m.T_SOURCE_SINK(m.KT(1) + 1, 2), 0.0) << c.what;
      if (method == 1) {
        EXPECT_GT((m.ET(2) - c.water) * c.sign, 0.0) << c.what;
      }
    }
    EXPECT_GT(flux[0] * c.sign, 0.0) << c.what << ": term by term";
    EXPECT_GT(flux[1] * c.sign, 0.0) << c.what << ": equilibrium";
  }
}

// The bottom exchange reaches every cell through the part of its width not
// covered by the layer below, also under ice, and points from the warmer to
// the colder side.
TEST(SurfaceHeatExchange, SedimentHeatFlowsThroughEachCellsBottomArea) {
  auto mp = MakeColumns(4);
  Model& m = *mp;
  m.SRON(1) = 0.0;
  m.SEDIMENT_HEAT_EXCHANGE(1) = 7.0;
  m.SEDIMENT_TEMPERATURE(1) = 9.0;
  CoverWithIce(m, 0.3);
  const Int i = 2;
  const Int kt = m.KT(1);
  const Real temperatures[] = {0.0, 0.0, 3.0, 6.0, 10.0, 12.0};
  for (Int k = kt; k <= m.K_BOTTOM(i); ++k) m.T_CURRENT(k, i) = temperatures[k];
  m.T_CURRENT(kt, i) = 0.0;  // under ice
  RunSurfaceHeat(m);
  const Real l = m.SEGMENT_LENGTH(i);
  // Widths 10, 8, 6, 4: exposed bottoms 2, 2, 2 and the bottom layer's 4.
  const Real exposed[] = {0.0, 0.0, 2.0, 2.0, 2.0, 4.0};
  Real total = 0.0;
  for (Int k = kt + 1; k <= m.K_BOTTOM(i); ++k) {
    const Real expected = 7.0 / kRhoCp * (9.0 - temperatures[k]) * l * exposed[k];
    EXPECT_NEAR(m.T_SOURCE_SINK(k, i), expected, 1e-15) << "layer " << k;
    total += expected;
  }
  total += 7.0 / kRhoCp * 9.0 * l * exposed[kt];
  EXPECT_LT(m.T_SOURCE_SINK(kt + 3, i), 0.0);  // the bottom layer is warmer than the sediment
  EXPECT_GT(m.T_SOURCE_SINK(kt + 1, i), 0.0);
  EXPECT_NEAR(m.HEAT_SEDIMENT(1), total * m.DLT, 1e-12 * std::abs(total * m.DLT));
  EXPECT_EQ(m.HEAT_SURFACE_EXCHANGE(1), 0.0);  // no open-water exchange under ice

  // A single-layer segment exchanges through its whole surface width.
  auto single = MakeColumns(1);
  single->SRON(1) = 0.0;
  single->SEDIMENT_HEAT_EXCHANGE(1) = 7.0;
  single->SEDIMENT_TEMPERATURE(1) = 9.0;
  CoverWithIce(*single, 0.3);
  RunSurfaceHeat(*single);
  EXPECT_NEAR(single->HEAT_SEDIMENT(1), 7.0 / kRhoCp * 9.0 * l * 10.0 * single->DLT, 1e-12);
}

// With the heat exchange off no source is formed and the ice stays as it
// is; the short wave and the shade that the kinetics read are still formed
// when constituents are on.
TEST(SurfaceHeatExchange, OffLeavesTemperatureAlone) {
  auto mp = MakeColumns(3, 2);
  Model& m = *mp;
  CoverWithIce(m, 0.2);
  m.ICE_COVER(3) = false;
  m.ICETH(3) = 0.0;
  for (Int k = 1; k <= m.LAYER_COUNT; ++k) m.T_CURRENT(k, 3) = -1.0;  // would freeze
  m.SEDIMENT_HEAT_EXCHANGE(1) = 7.0;
  m.HEAT_EXCHANGE_OFF(1) = true;
  m.CONSTITUENTS_ACTIVE = true;
  m.SHORT_WAVE_INPUT(1) = false;
  m.SRON(1) = 0.0;
  m.JDAY = 172.5;  // noon
  m.DYNAMIC_SHADE(2) = true;
  m.SHADE(2) = 0.25;  // no horizon and no vegetation: the new shade is 1
  m.SHADE(3) = 0.25;
  RunSurfaceHeat(m);
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) EXPECT_EQ(m.T_SOURCE_SINK(k, i), 0.0);
  }
  EXPECT_EQ(m.HEAT_SURFACE_EXCHANGE(1), 0.0);
  EXPECT_EQ(m.HEAT_SEDIMENT(1), 0.0);
  EXPECT_EQ(m.HEAT_ICE(1), 0.0);
  EXPECT_EQ(m.ICETH(2), 0.2);
  EXPECT_EQ(m.ICETH(3), 0.0);
  EXPECT_GT(m.SRON(1), 100.0);
  EXPECT_EQ(m.SHADE(2), 1.0);
  EXPECT_EQ(m.SHADE(3), 0.25);  // its shade is not dynamic
}

// The atmospheric long wave is formed for the term-by-term exchange and for
// the detailed ice balance, which uses it with either exchange method.
TEST(SurfaceHeatExchange, LongWaveIsFormedWheneverABalanceUsesIt) {
  struct Case {
    const char* what;
    bool term_by_term, ice, detailed, off;
    bool formed;
  };
  const Case cases[] = {{"term by term", true, false, false, false, true},
                        {"equilibrium with detailed ice", false, true, true, false, true},
                        {"equilibrium with simple ice", false, true, false, false, false},
                        {"equilibrium without ice", false, false, false, false, false},
                        {"exchange off", true, true, true, true, false}};
  for (const Case& c : cases) {
    auto mp = MakeColumns(2);
    Model& m = *mp;
    m.HEAT_TERM_BY_TERM(1) = c.term_by_term;
    m.ICE_CALCULATION(1) = c.ice;
    m.ICE_DETAILED(1) = c.detailed;
    m.HEAT_EXCHANGE_OFF(1) = c.off;
    m.TAIR(1) = -4.0;
    m.CLOUD(1) = 6.0;
    m.CURRENT_WATERBODY = 1;
    SurfaceRadiation(m);
    const Real expected = c.formed ? 5.1507E-13 * std::pow(269.15, 6) * (1.0 + 0.0017 * 36.0) : 0.0;
    EXPECT_NEAR(m.LONGWAVE_RADIATION(1), expected, 1e-9) << c.what;
  }
}

// ------------------------------------------------------------------ ice

// The ice-surface temperature balances the surface fluxes against the
// conduction through the ice, for cold air (the ice grows at its base) and
// for warm air (the surface melts); the temperature is read back from the
// change of thickness and the balance checked at it.
TEST(SurfaceHeatIce, SurfaceBalanceConvergesForWarmAndColdAir) {
  struct Case {
    const char* what;
    Real air, dew, sun;
    Real growth_sign;  // +1 the ice grows at its base, -1 its surface melts
  };
  // The relaxation starts from the air temperature, above the balance in
  // the mild night (a negative residual) and below it in the others.
  const Case cases[] = {{"cold clear night", -18.0, -22.0, 0.0, +1.0},
                        {"cold sunny day", -8.0, -12.0, 200.0, +1.0},
                        {"mild night", 5.0, 1.0, 0.0, +1.0},
                        {"warm sunny day", 9.0, 4.0, 600.0, -1.0}};
  for (const Case& c : cases) {
    auto mp = MakeColumns(3);
    Model& m = *mp;
    CoverWithIce(m, 0.25);
    m.TAIR(1) = c.air;
    m.TDEW(1) = c.dew;
    m.SRON(1) = c.sun;
    m.SHADE(2) = 1.0;
    RunSurfaceHeat(m);
    const Real change = m.ICETH(2) - 0.25;
    m.ICETH(2) = 0.25;
    if (change > 0.0) {
      const Real ti = -change / (2.12 / 0.25 * m.DLT * kHeatToIce);  // growth at the base
      EXPECT_LE(std::abs(IceSurfaceResidual(m, 2, ti)), 1.0 + 1e-6) << c.what << ", TI " << ti;
    } else {
      // Melt at the top: the balance lies above 0 deg C, and the surplus of
      // the surface held at 0 deg C melts the ice over the step.
      const Real surplus = IceSurfaceResidual(m, 2, 0.0);
      EXPECT_GT(surplus, 1.0) << c.what;
      EXPECT_NEAR(change, -surplus * m.DLT * kHeatToIce, 1e-15) << c.what;
    }
    EXPECT_FALSE(m.WARNING_WRITTEN) << c.what;
    EXPECT_GT(change * c.growth_sign, 0.0) << c.what;
  }
}

// The top melt is a heat flux over the step: one sunny step on 0.30 m of
// ice over water at 0 deg C melts five times as much in 300 s as in 60 s,
// the surplus of the surface balance at 0 deg C times the step.
TEST(SurfaceHeatIce, TopMeltIsInProportionToTheStep) {
  struct Case {
    Real dlt;  // s
    Real sun;  // W/m2
  };
  const Case cases[] = {{60.0, 700.0}, {300.0, 700.0}, {60.0, 400.0}, {300.0, 400.0}};
  Real melt[4];
  for (int n = 0; n < 4; ++n) {
    const Case& c = cases[n];
    auto mp = MakeColumns(3);
    Model& m = *mp;
    CoverWithIce(m, 0.30);
    m.DLT = c.dlt;
    m.TAIR(1) = 10.0;
    m.TDEW(1) = 5.0;
    m.SRON(1) = c.sun;
    m.SHADE(2) = 1.0;
    RunSurfaceHeat(m);
    melt[n] = 0.30 - m.ICETH(2);
    m.ICETH(2) = 0.30;
    const Real surplus = IceSurfaceResidual(m, 2, 0.0);  // W/m2 at a 0 deg C surface
    EXPECT_NEAR(melt[n], surplus * c.dlt * kHeatToIce, 1e-15) << c.dlt << " s, " << c.sun;
    EXPECT_GT(melt[n], 0.0) << c.dlt << " s, " << c.sun;
    EXPECT_LT(melt[n], 2.0e-3) << c.dlt << " s, " << c.sun;  // not 7e-3 m in every step
  }
  EXPECT_NEAR(melt[1] / melt[0], 5.0, 1e-9);
  EXPECT_NEAR(melt[3] / melt[2], 5.0, 1e-9);
  EXPECT_GT(melt[0], melt[2]);  // more sun, more melt
}

// The sun absorbed at the ice surface counts in W/m2: it slows the growth
// under cold air.  The part that passes the ice warms the water below.
TEST(SurfaceHeatIce, SunAtTheIceSurfaceSlowsGrowth) {
  Real growth[2];
  Real through[2];
  for (int lit = 0; lit < 2; ++lit) {
    auto mp = MakeColumns(3);
    Model& m = *mp;
    CoverWithIce(m, 0.25);
    m.TAIR(1) = -10.0;
    m.TDEW(1) = -14.0;
    m.SRON(1) = lit ? 600.0 : 0.0;
    m.SHADE(2) = 1.0;
    RunSurfaceHeat(m);
    growth[lit] = m.ICETH(2) - 0.25;
    through[lit] = m.HEAT_ICE(1);
  }
  EXPECT_GT(growth[0], 0.0);
  EXPECT_LT(growth[1], 0.8 * growth[0]);
  EXPECT_EQ(through[0], 0.0);
  const Real expected = (1.0 - 0.6) * (0.75 * 600.0 / (kRhoCp * 0.94)) * std::exp(-0.07 * 0.25) *
                        10.0 * 200.0 * 300.0;
  EXPECT_NEAR(through[1], expected, 1e-12 * expected);
}

// Ice forms, grows and melts, and its heat goes the right way: freezing
// releases heat to the water, warm water under ice gives heat to the ice.
TEST(SurfaceHeatIce, FormsGrowsAndMeltsWithTheRightHeatFlux) {
  struct Case {
    const char* what;
    Real thickness;  // at the start, m (0: open water)
    Real water;      // surface-layer temperature, deg C
    Real air;
    Real thickness_after;  // -1: larger than at the start, -2: smaller but above 0
    Real heat_sign;        // sign of HEAT_ICE, 0 for none
    bool winter = false;
  };
  // Freezing of 1.5 m of water at -0.5 deg C: 0.5 x 999 x 1.5 x 1.3702468E-05 m of ice.
  const Real frozen = 0.5 * 999.0 * 1.5 * 1.3702468001071006E-05;
  const Case cases[] = {
      {"supercooled open water freezes", 0.0, -0.5, -10.0, frozen, +1.0},
      {"slight supercooling forms no ice", 0.0, -0.1, -10.0, 0.0, 0.0},
      {"ice grows under cold air", 0.2, 0.0, -15.0, -1.0, 0.0},
      {"warm water and mild air melt ice", 0.2, 3.0, 8.0, -2.0, -1.0},
      {"thin ice under warm air melts away", 0.00503, 4.0, 12.0, 0.0, -1.0},
      // In winter ice thinner than the branch minimum (0.03 m) on a column
      // warmer than the formation temperature (-0.5) is cleared.
      {"winter clears thin ice on a warm column", 0.02, 0.0, -15.0, 0.0, 0.0, true},
      {"winter keeps thick ice", 0.04, 0.0, -15.0, -1.0, 0.0, true},
  };
  for (const Case& c : cases) {
    auto mp = MakeColumns(3);
    Model& m = *mp;
    CoverWithIce(m, c.thickness);
    m.SRON(1) = 0.0;
    m.TAIR(1) = c.air;
    m.TDEW(1) = c.air - 4.0;
    m.WINTER_FLAG = c.winter;
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) m.T_CURRENT(k, 2) = c.water;
    RunSurfaceHeat(m);
    if (c.thickness_after == -1.0) {
      EXPECT_GT(m.ICETH(2), c.thickness) << c.what;
    } else if (c.thickness_after == -2.0) {
      EXPECT_LT(m.ICETH(2), c.thickness) << c.what;
      EXPECT_GT(m.ICETH(2), 0.0) << c.what;
    } else {
      EXPECT_NEAR(m.ICETH(2), c.thickness_after, 1e-15) << c.what;
    }
    EXPECT_EQ(m.ICE_COVER(2), m.ICETH(2) > 0.0) << c.what;
    EXPECT_EQ(m.ICE_FREE_FACTOR(2), m.ICE_COVER(2) ? 0.0 : 1.0) << c.what;
    if (c.heat_sign == 0.0) {
      EXPECT_EQ(m.HEAT_ICE(1), 0.0) << c.what;
    } else {
      EXPECT_GT(m.HEAT_ICE(1) * c.heat_sign, 0.0) << c.what;
    }
  }
  // The heat released by the freezing takes the surface layer back to 0 deg C.
  auto mp = MakeColumns(3);
  Model& m = *mp;
  CoverWithIce(m, 0.0);
  for (Int k = 1; k <= m.LAYER_COUNT; ++k) m.T_CURRENT(k, 2) = -0.5;
  RunSurfaceHeat(m);
  const Real volume = 1.5 * 10.0 * 200.0;
  EXPECT_NEAR(m.HEAT_ICE(1) / volume, 0.5 * 999.0 * 4186.0 / kRhoCp, 1e-12);
}

// Freezing of open water and the winter rule, with the winter flag as the
// start-up sets it on a cold start and on a restart on days 39, 40, 300 and
// 301: the surface layer (1.5 m) freezes when its supercooling gives at
// least 0.005 m of ice (-0.2432 deg C); the new ice of a branch not yet
// covered stays over warmer water below, except after day 300, when it stays
// only on a column at or below the formation temperature.
TEST(SurfaceHeatIce, FreezingThresholdAndWinterRuleByStartDay) {
  testing::DeckCopy deck("tests/input/data/dense");
  auto run = testing::RunStartUp(deck.Dir());
  ASSERT_EQ(run.status, 0) << run.message;
  Model& start = *run.model;
  struct Case {
    Real day;       // day of the year of the start
    bool restart;   // restart file of the second year, else a cold start
    Real surface;   // surface-layer temperature, deg C
    Real deep;      // temperature of the layers below, deg C
    bool winter;    // the flag the start-up sets
    bool ice;       // ice after the step
  };
  const Case cases[] = {
      {39.0, false, -0.30, 3.0, false, true},  {39.0, true, -0.30, 3.0, false, true},
      {40.0, false, -0.30, 3.0, false, true},  {40.0, true, -0.30, 3.0, false, true},
      {300.0, false, -0.30, 3.0, false, true}, {300.0, true, -0.30, 3.0, false, true},
      {301.0, false, -0.30, 3.0, true, false}, {301.0, true, -0.30, 3.0, true, false},
      // After day 300 a column wholly at or below the formation temperature
      // (-0.5 deg C) keeps its new ice.
      {301.0, false, -0.60, -0.55, true, true}, {301.0, true, -0.60, -0.55, true, true},
      // The threshold of freezing, in and out of winter.
      {39.0, false, -0.24, 3.0, false, false}, {39.0, false, -0.25, 3.0, false, true},
      {300.0, true, -0.24, 3.0, false, false}, {300.0, true, -0.25, 3.0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.day) + (c.restart ? " restart" : " cold start") + ", surface " +
                 std::to_string(c.surface));
    start.RESTART_IN = c.restart;
    start.START_CALENDAR_YEAR = 2014;
    start.CALENDAR_YEAR = c.restart ? 2015 : 2014;
    start.JDAY = c.restart ? c.day + 365.0 : c.day;
    start.RUN_START_DAY = start.JDAY;
    DeriveOptionSwitches(start);
    EXPECT_EQ(start.WINTER_FLAG, c.winter);

    auto mp = MakeColumns(3);
    Model& m = *mp;
    CoverWithIce(m, 0.0);
    m.WINTER_FLAG = start.WINTER_FLAG;
    m.SRON(1) = 0.0;
    m.TAIR(1) = -10.0;
    m.TDEW(1) = -14.0;
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) m.T_CURRENT(k, 2) = c.deep;
    m.T_CURRENT(m.KT(1), 2) = c.surface;
    RunSurfaceHeat(m);
    const Real formed = -c.surface * 999.0 * 1.5 * 1.3702468001071006E-05;
    EXPECT_EQ(m.ICE_COVER(2), c.ice);
    EXPECT_NEAR(m.ICETH(2), c.ice ? formed : 0.0, 1e-15);
    EXPECT_EQ(m.ICE_FREE_FACTOR(2), c.ice ? 0.0 : 1.0);
  }
}

// The simple method grows ice from the equilibrium temperature of the
// current weather, formed in the step whatever the cover and the exchange
// method, keeps the wind stress on and cools the water below towards 0 C.
// A stale equilibrium left from an earlier step (here -17.68 C) is not used:
// under warm air the ice melts.
TEST(SurfaceHeatIce, SimpleGrowthFromTheCurrentEquilibrium) {
  struct Case {
    const char* what;
    bool term_by_term;
    Real thickness;  // m at the start (0: open water)
    Real air, sun;
    Real water;  // C, whole column
    int sign;    // +1 the ice grows, -1 it melts (or none forms), 0 none at all
  };
  const Case cases[] = {
      {"equilibrium, covered, cold", false, 0.1, -15.0, 0.0, 1.0, +1},
      {"equilibrium, covered, warm", false, 0.1, 15.0, 600.0, 1.0, -1},
      {"term by term, covered, cold", true, 0.1, -15.0, 0.0, 1.0, +1},
      {"term by term, covered, warm", true, 0.1, 15.0, 600.0, 1.0, -1},
      {"term by term, open, cold", true, 0.0, -15.0, 0.0, 0.0, +1},
      {"term by term, open, warm", true, 0.0, 15.0, 600.0, 4.0, 0},
      // A film too thin to matter goes in the first mild step.
      {"equilibrium, a film, warm", false, 1.0e-6, 15.0, 600.0, 1.0, -1},
      {"term by term, a film, mild day", true, 1.0e-6, 8.0, 150.0, 1.0, -1},
  };
  for (const Case& c : cases) {
    auto mp = MakeColumns(3);
    Model& m = *mp;
    CoverWithIce(m, c.thickness);
    m.ICE_DETAILED(1) = false;
    m.HEAT_TERM_BY_TERM(1) = c.term_by_term;
    m.TAIR(1) = c.air;
    m.TDEW(1) = c.air - 4.0;
    m.SRON(1) = c.sun;
    m.SHADE(2) = 1.0;
    m.ET(2) = -17.68;
    m.CSHE(2) = 30.0 / kRhoCp;
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) m.T_CURRENT(k, 2) = c.water;
    // The equilibrium of the current weather, formed on a copy.
    auto weather = MakeColumns(3);
    weather->TAIR(1) = c.air;
    weather->TDEW(1) = c.air - 4.0;
    weather->SRON(1) = c.sun;
    weather->SHADE(2) = 1.0;
    weather->CURRENT_WATERBODY = 1;
    weather->CURRENT_SEGMENT = 2;
    EquilibriumTemperature(*weather);
    const Real et = weather->ET(2);
    const Real cshe = weather->CSHE(2);

    RunSurfaceHeat(m);
    EXPECT_EQ(m.ET(2), et) << c.what;
    EXPECT_EQ(m.CSHE(2), cshe) << c.what;
    const Real expected = std::max(
        0.0, c.thickness + ((0.0 - et) / (5.65E-08 / (0.2367 * cshe) + c.thickness / 2.12) - c.water) *
                               m.DLT * kHeatToIce);
    EXPECT_NEAR(m.ICETH(2), expected, 1e-15) << c.what;
    if (c.sign > 0) {
      EXPECT_GT(m.ICETH(2), c.thickness) << c.what;
    } else if (c.sign < 0) {
      EXPECT_LT(m.ICETH(2), c.thickness) << c.what;
    }
    if (c.sign == 0 || (c.sign < 0 && c.thickness < 1e-3)) {
      EXPECT_EQ(m.ICETH(2), 0.0) << c.what;  // none forms; the film is gone
    }
    EXPECT_EQ(m.ICE_COVER(2), m.ICETH(2) > 0.0) << c.what;
    EXPECT_EQ(m.ICE_FREE_FACTOR(2), 1.0) << c.what;
    const Real under = m.ICE_COVER(2) ? -c.water * 10.0 * 200.0 * 2.392E-07 * m.DLT : 0.0;
    EXPECT_NEAR(m.HEAT_ICE(1), under, 1e-15) << c.what;
  }
}

// A relaxation that has not balanced the ice surface after 500 passes
// stops with one warning line naming the segment, the day and the residual;
// the other segment balances and is not named.
TEST(SurfaceHeatIce, PassLimitWarning) {
  testing::ScratchDirectory scratch;
  auto mp = MakeColumns(3, 2);
  Model& m = *mp;
  m.io.OpenMessage(kWarningFileUnit, "rv.wrn");
  CoverWithIce(m, 0.05);
  // Very cold still air and very thick ice: the surface cools by radiation
  // alone, a few tenths of a degree per pass.
  m.ICETH(3) = 100.0;
  m.TAIR(1) = -100.0;
  m.TDEW(1) = -100.0;
  m.WIND_FUNCTION_A(1) = 0.0;
  m.WIND_FUNCTION_B(1) = 0.0;
  m.CLOUD(1) = 0.0;
  m.SRON(1) = 0.0;
  RunSurfaceHeat(m);
  m.io.Close(kWarningFileUnit);
  EXPECT_TRUE(m.WARNING_WRITTEN);
  EXPECT_EQ(testing::TempDir::Read(scratch.File("rv.wrn")),
            "Ice surface temperature not balanced after 500 passes in segment 3 at Julian day = "
            "45.250, residual flux = -13.048 W/m^2\r\n");
}

// ------------------------------------------------------------------ input

// The detailed ice balance cannot start from ice thinner than it keeps.
TEST(SurfaceHeatIce, InitialIceThinnerThanTheBalanceKeepsIsRejected) {
  struct Case {
    const char* what;
    int waterbody;  // line of the initial-condition card
    const char* thickness;
    const char* method;  // ice method of waterbody 1
    int status;
  };
  const Case cases[] = {{"detailed ice of 3 mm", 1, "0.003", "  DETAIL", 2},
                        {"detailed ice of 5 mm", 1, "0.005", "  DETAIL", 0},
                        {"open water", 1, "0.0", "  DETAIL", 0},
                        {"simple ice of 3 mm", 1, "0.003", "  SIMPLE", 0},
                        {"3 mm where ice is off", 2, "0.003", "  DETAIL", 0}};
  for (const Case& c : cases) {
    testing::DeckCopy deck("tests/input/data/dense");
    testing::EditField(deck, "initial", c.waterbody, 2, c.thickness);
    testing::EditField(deck, "ice", 1, 2, c.method);
    const auto lines = deck.Lines();
    const long line = static_cast<long>(testing::FindLine(lines, "initial", c.waterbody)) + 1;
    const auto run = testing::RunStartUp(deck.Dir());
    EXPECT_EQ(run.status, c.status) << c.what << ": " << run.message;
    if (c.status == 2) {
      EXPECT_NE(run.message.find("rv_con.npt, line " + std::to_string(line) +
                                 ", field 2 (card 9, ICETH_INITIAL(1)): 0.003 m is thinner than "
                                 "the 0.005 m of the thinnest ice the detailed ice balance keeps"),
                std::string::npos)
          << run.message;
    }
  }
}

}  // namespace
}  // namespace rv
