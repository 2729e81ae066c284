// Kinetic flux titles and accumulation, and the derived quantities.
#include <gtest/gtest.h>

#include <cmath>

#include "kinetics_fixture.h"

namespace rv {
namespace {

// The title table is zero-based while KINETIC_FLUX_LIST holds one-based term numbers, so term 68,
// the reaeration term used below, has its title at index 67. Inserting or removing a title shifts
// every later one away from its term, which the fixed positions checked here reveal.
TEST(KineticFluxTitles, FitTheirFieldAndEndInKgPerDay) {
  for (std::string_view t : kKineticFluxTitles) {
    EXPECT_LE(t.size(), 45u) << t;
    EXPECT_TRUE(t.ends_with("kg/day")) << t;
  }
  EXPECT_EQ(kKineticFluxTitles[0].size(), 33u);
  // This title is exactly 45 characters long, so it sits right at the limit checked above.
  EXPECT_EQ(kKineticFluxTitles[55], "LPOM zoop grazing/mortality - src/snk, kg/day");
  EXPECT_EQ(kKineticFluxTitles[67], "DO rearation - source, kg/day");
  EXPECT_EQ(kKineticFluxTitles[78], "Sediment zoop settling - source, kg/day");
}

// Computes the expected sums independently, with fresh rates and a different step length before
// each call, and compares them with what AccumulateKineticFluxes adds up over four calls.
TEST(AccumulateKineticFluxes, SumsRateTimesVolumeTimesStep) {
  auto model = test::MakeKineticsModel();
  Model& m = *model;
  const Int kt = m.KT(1);
  m.FLUX_OUTPUT_COUNT(1) = 2;
  m.KINETIC_FLUX_LIST(1, 1) = 16;
  m.KINETIC_FLUX_LIST(2, 1) = 68;
  // Uneven steps make each call's contribution depend on the DLT in force at that moment; one
  // common step length applied to the summed rates would give another result.
  const Real steps[] = {300.0, 450.0, 120.0, 60.0};
  // Indexed directly by the model's one-based layer and segment, so rows 0 and 1 stay unused. The
  // default shape reaches layer 5 and segment 3; a larger shape needs larger bounds.
  Real expected[2][6][4] = {};  // [term][layer][segment]
  for (int n = 0; n < 4; ++n) {
    m.DLT = steps[n];
    for (Int i = 2; i <= 3; ++i) {
      for (Int k = kt; k <= m.K_BOTTOM(i); ++k) {
        // The rates differ by layer, segment and step so that swapped indices show up. For k = 2,
        // i = 2, n = 0 the rate is 2.2e-5, and with 3000 m3 and 300 s the cell gains 19.8.
        const Real rate16 = 1e-6 * (k + 10 * i + n);
        const Real rate68 = -2e-7 * (k * i + n);
        m.KF_NH4_NITRIFICATION(k, i) = rate16;
        m.KF_DO_REAERATION(k, i) = rate68;
        m.KF_NH4_ALGAL_RESPIRATION(k, i) = 1.0;  // not selected
        expected[0][k][i] += rate16 * test::CellVolume(m, k, i) * steps[n];
        expected[1][k][i] += rate68 * test::CellVolume(m, k, i) * steps[n];
      }
    }
    m.CURRENT_WATERBODY = 1;
    m.CURRENT_SURFACE_LAYER = kt;
    AccumulateKineticFluxes(m);
  }
  for (Int i = 2; i <= 3; ++i) {
    for (Int k = kt; k <= m.K_BOTTOM(i); ++k) {
      EXPECT_NEAR(m.KINETIC_FLUX_SUM(k, i, 16), expected[0][k][i],
                  1e-14 * std::abs(expected[0][k][i]));
      EXPECT_NEAR(m.KINETIC_FLUX_SUM(k, i, 68), expected[1][k][i],
                  1e-14 * std::abs(expected[1][k][i]));
      // Term 17 is not in the list, so its sum has to stay exactly zero.
      EXPECT_EQ(m.KINETIC_FLUX_SUM(k, i, 17), 0.0);
    }
  }
  // Without selected terms nothing is accumulated.
  m.FLUX_OUTPUT_COUNT(1) = 0;
  // The rates and the list are still in place, so if the zero count were ignored this cell would
  // grow by 2.5e-5 * 3000 * 60 = 4.5.
  const Real before = m.KINETIC_FLUX_SUM(kt, 2, 16);
  AccumulateKineticFluxes(m);
  EXPECT_EQ(m.KINETIC_FLUX_SUM(kt, 2, 16), before);
}

TEST(DerivedConstituents, OxygenPercentSaturation) {
  auto model = test::MakeKineticsModel();
  Model& m = *model;
  const Int kt = m.KT(1);
  // Pressure-altitude factor of the water surface at the branch's middle
  // segment, (2 + 3) / 2 = 2.
  const Real p = std::pow(1.0 - 2.257336343115124e-05 * m.EL_LAYER_TOP(kt, 2), 5.25);
  for (Int i = 2; i <= 3; ++i) {
    for (Int k = kt; k <= m.K_BOTTOM(i); ++k) {
      // Layers 2 to 5 get 10 to 19 deg C, and each cell holds the saturation value of its own
      // temperature, so all must come out at 100 percent.
      m.T2(k, i) = 4.0 + 3.0 * k;
      m.DO(k, i) = DissolvedOxygenSaturation(m.T2(k, i), m.DISSOLVED_SOLIDS(k, i), p, false);
    }
  }
  DerivedConstituents(m);
  // The fixture stores a factor of 1.0, so equality shows that the call computed its own: a layer
  // top at 98.5 m gives about 0.988.
  EXPECT_EQ(m.PRESSURE_ALTITUDE_FACTOR, p);
  for (Int i = 2; i <= 3; ++i) {
    for (Int k = kt; k <= m.K_BOTTOM(i); ++k)
      EXPECT_NEAR(m.DO_PERCENT_SATURATION(k, i), 100.0, 1e-12);
  }
  // Salt water holds less oxygen: the same oxygen is a higher percentage.
  m.FRESH_WATER(1) = false;
  m.SALT_WATER(1) = true;
  m.DISSOLVED_SOLIDS.Fill(35.0);
  DerivedConstituents(m);
  // The surface cell is at 10 deg C. Fresh-water saturation exceeds that at salinity 35 by about
  // 28 percent at 0 deg C and 23 percent at 20 deg C, so 120 is a lower bound with some room.
  EXPECT_GT(m.DO_PERCENT_SATURATION(kt, 2), 120.0);
}

TEST(DerivedConstituents, TotalsOfTheCell) {
  auto model = test::MakeKineticsModel({.segments = 1, .layers = 1});
  Model& m = *model;
  const Int kt = m.KT(1);
  // Has to run before the table is built, because the table copies the derived values when it is
  // initialised.
  DerivedConstituents(m);
  // Fixture cell: LDOM 2, RDOM 5, LPOM 1, RPOM 3, CBOD 2, algae 1,
  // zooplankton 0.2, NH4 0.2, NO3 0.5, PO4 0.05, suspended solids 10.
  const struct {
    const char* name;
    Real value, expected;
  } cases[] = {
      {"TON", m.TOTAL_ORGANIC_NITROGEN(kt, 2), 0.08 * (7.0 + 4.0 + 2.0 + 1.0 + 0.2)},
      {"TN", m.TOTAL_NITROGEN(kt, 2), 0.08 * 14.2 + 0.7},
      {"TP", m.TOTAL_PHOSPHORUS(kt, 2), 0.005 * 14.2 + 0.05},
      {"TOC", m.TOTAL_ORGANIC_CARBON(kt, 2), 0.45 * 14.2},
      {"chlorophyll a", m.CHLOROPHYLL_A(kt, 2), 1.0 / 65.0},
      {"total algae", m.DERIVED_QUANTITY_15(kt, 2), 1.0},
      {"TSS", m.TOTAL_SUSPENDED_SOLIDS(kt, 2),
       1.0 + 0.0 + 4.0 + 0.2},  // inorganic solids before any rates
      {"oxygen demand", m.DERIVED_QUANTITY_19(kt, 2), (7.0 + 4.0 + 1.0 + 0.2) * 1.4 + 2.0},
  };
  // All pools share the same element fractions here, so nitrogen reduces to 0.08 * 14.2 + 0.7 =
  // 1.836, the 0.7 being NH4 plus NO3. CBOD enters the oxygen demand without the factor 1.4: 12.2
  // * 1.4 + 2 = 19.08.
  for (const auto& c : cases) EXPECT_NEAR(c.value, c.expected, 1e-12) << c.name;
}

// The same cell with a ratio of its own for every pool: organic matter, the
// oxygen-demand group, the algae and the zooplankton each count with their
// own carbon, nitrogen and phosphorus fractions.
TEST(DerivedConstituents, TotalsWeighEachPoolByItsOwnRatio) {
  auto model = test::MakeKineticsModel({.segments = 1, .layers = 1});
  Model& m = *model;
  const Int kt = m.KT(1);
  // These replace the fixture's shared fractions. With equal fractions a pool weighted by another
  // pool's ratio would go unnoticed; with distinct ones it changes a total.
  m.ORGANIC_C_FRACTION(1) = 0.41;
  m.ORGANIC_N_FRACTION(1) = 0.07;
  m.ORGANIC_P_FRACTION(1) = 0.004;
  m.CBOD_C_RATIO(1) = 0.38;
  m.CBOD_N_RATIO(1) = 0.11;
  m.CBOD_P_RATIO(1) = 0.009;
  m.ALGAL_C_FRACTION(1) = 0.5;
  m.ALGAL_N_FRACTION(1) = 0.085;
  m.ALGAL_P_FRACTION(1) = 0.012;
  m.ZOOPLANKTON_C_FRACTION = 0.47;
  m.ZOOPLANKTON_N_FRACTION = 0.095;
  m.ZOOPLANKTON_P_FRACTION = 0.015;
  DerivedConstituents(m);
  // Organic matter 11 (DOM 7, POM 4), CBOD 2, algae 1, zooplankton 0.2.
  const Real ton = 0.07 * 11.0 + 0.11 * 2.0 + 0.085 * 1.0 + 0.095 * 0.2;
  const Real top = 0.004 * 11.0 + 0.009 * 2.0 + 0.012 * 1.0 + 0.015 * 0.2;
  const Real toc = 0.41 * 11.0 + 0.38 * 2.0 + 0.5 * 1.0 + 0.47 * 0.2;
  const struct {
    const char* name;
    Real value, expected;
  } cases[] = {
      {"TON", m.TOTAL_ORGANIC_NITROGEN(kt, 2), ton},
      {"TN", m.TOTAL_NITROGEN(kt, 2), ton + 0.7},
      {"TOP", m.TOTAL_ORGANIC_PHOSPHORUS(kt, 2), top},
      {"TP", m.TOTAL_PHOSPHORUS(kt, 2), top + 0.05},
      {"TOC", m.TOTAL_ORGANIC_CARBON(kt, 2), toc},
  };
  // EXPECT_NEAR does not stop the test, so one run reports every total that is off, by name.
  for (const auto& c : cases) EXPECT_NEAR(c.value, c.expected, 1e-12) << c.name;
}

}  // namespace
}  // namespace rv
