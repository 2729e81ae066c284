#include "transport/heat_exchange.h"

#include <gtest/gtest.h>

#include <cmath>

#include "transport_fixture.h"

namespace rv {
namespace {

std::unique_ptr<Model> MakeSite(Real longitude, Real latitude) {
  auto m = testing::MakeBranchModel(testing::BranchSpec{});
  m->LONGITUDE(1) = longitude;
  m->LATITUDE(1) = latitude;
  m->CURRENT_WATERBODY = 1;
  m->CURRENT_SEGMENT = 3;
  return m;
}

TEST(ShortWaveRadiation, MidsummerNoonOnTheEquator) {
  auto m = MakeSite(0.0, 0.0);
  const Real jday = 172.5;
  ShortWaveRadiation(*m, jday);
  EXPECT_NEAR(m->EQUATION_OF_TIME, -0.02337, 5e-6);
  EXPECT_NEAR(m->SUN_DECLINATION(1), 0.40932, 5e-6);
  EXPECT_NEAR(m->SUN_ALTITUDE(1), 66.5455, 5e-5);
  EXPECT_NEAR(m->SRON(1), 904.47, 5e-3);
  // Midnight of the same day: the sun is below the horizon.
  const Real midnight = 172.0;
  ShortWaveRadiation(*m, midnight);
  EXPECT_LT(m->SUN_ALTITUDE(1), 0.0);
  EXPECT_EQ(m->SRON(1), 0.0);
}

TEST(ShortWaveRadiation, DeclinationAndNoonAltitudeFollowTheSeasons) {
  struct Case {
    Real day;            // Julian day of the date
    Real declination;    // published declination of the sun, degrees
    Real tolerance;
  };
  const Case dates[] = {{80.0, 0.0, 0.5}, {172.0, 23.44, 0.05}, {355.0, -23.44, 0.05}};
  const Real latitudes[] = {0.0, 45.0, -30.0, 60.0};
  for (const Case& c : dates) {
    for (Real lat : latitudes) {
      auto m = MakeSite(0.0, lat);
      // The highest altitude of the day is 90 - |latitude - declination|.
      Real highest = -90.0;
      for (int step = 0; step < 4000; ++step) {
        const Real jday = c.day + 0.45 + 0.1 * step / 4000.0;
        ShortWaveRadiation(*m, jday);
        highest = std::max(highest, m->SUN_ALTITUDE(1));
      }
      const Real dec = m->SUN_DECLINATION(1) * 57.2957795;
      EXPECT_NEAR(dec, c.declination, c.tolerance) << "day " << c.day;
      EXPECT_NEAR(highest, 90.0 - std::abs(lat - dec), 0.01) << "day " << c.day << " latitude " << lat;
    }
  }
}

TEST(ShortWaveRadiation, LocalTimeFollowsTheLongitude) {
  // A longitude of -97.5 is 7.5 degrees past whole 15-degree steps: half an hour.
  auto west = MakeSite(-97.5, 0.0);
  auto zero = MakeSite(0.0, 0.0);
  const Real jday = 100.3;
  ShortWaveRadiation(*west, jday);
  ShortWaveRadiation(*zero, jday);
  EXPECT_NEAR(west->SUN_HOUR_ANGLE(1) - zero->SUN_HOUR_ANGLE(1), 0.5 * 0.261799, 1e-6);
}

TEST(ShortWaveRadiation, CloudCoverScalesTheClearSkyValue) {
  auto m = MakeSite(0.0, 0.0);
  const Real jday = 172.5;
  ShortWaveRadiation(*m, jday);
  const Real clear = m->SRON(1);
  m->CLOUD(1) = 10.0;
  ShortWaveRadiation(*m, jday);
  EXPECT_NEAR(m->SRON(1) / clear, (24.0 - 15.6) / 24.0, 1e-12);
}

// A meteorology case: air 20 C, dew point 12 C, 3 m/s measured at 2 m, the
// wind function 9.2 + 0.46 W^2, 250 W/m2 of short-wave radiation.
std::unique_ptr<Model> MakeWeather() {
  auto m = MakeSite(0.0, 45.0);
  m->TAIR(1) = 20.0;
  m->TDEW(1) = 12.0;
  m->WIND_SPEED(1) = 3.0;
  m->WIND_HEIGHT(1) = 2.0;
  m->WIND_SHELTERING(3) = 1.0;
  m->WIND_FUNCTION_A(1) = 9.2;
  m->WIND_FUNCTION_B(1) = 0.46;
  m->WIND_FUNCTION_C(1) = 2.0;
  m->SRON(1) = 250.0;
  m->SHADE(3) = 1.0;
  return m;
}

TEST(EquilibriumTemperature, OneMeteorologyCase) {
  auto m = MakeWeather();
  EquilibriumTemperature(*m);
  EXPECT_NEAR(m->ET(3), 23.92196, 1e-5);
  EXPECT_NEAR(m->CSHE(3), 5.547754e-6, 1e-12);
  // About 23 W/m2 per degree, the usual size of the exchange coefficient.
  EXPECT_NEAR(m->CSHE(3) * m->VOLUMETRIC_HEAT_CAPACITY, 23.2, 0.1);
  // Less radiation lowers the equilibrium temperature.
  m->SHADE(3) = 0.5;
  EquilibriumTemperature(*m);
  EXPECT_LT(m->ET(3), 23.0);
}

TEST(EquilibriumTemperature, WithoutWindItIsTheRadiativeBalance) {
  auto m = MakeWeather();
  m->WIND_FUNCTION_A(1) = 0.0;
  m->WIND_FUNCTION_B(1) = 0.0;
  m->SRON(1) = 150.0;
  m->TDEW(1) = 10.0;
  EquilibriumTemperature(*m);
  // Only radiation is left: 15.7 ET = SW + RA - 1801 in BTU/ft2/day and F.
  const Real ta = 1.8 * 20.0 + 32.0 + 459.67;
  const Real et_f = (150.0 * 7.60796 + 3.1872e-8 * ta * ta * ta * ta - 1801.0) / 15.7;
  EXPECT_NEAR(m->ET(3), (et_f - 32.0) / 1.8, 1e-9);
  EXPECT_NEAR(m->CSHE(3), 15.7 * 0.23659 / 4186000.0, 1e-18);
}

TEST(EquilibriumTemperature, AnyWindExponentCarriesItsOwnConversion) {
  // b W^1.5 with b = b1 / sqrt(W) is the same wind function as b1 W, so it
  // must give the same result, also as the first call of the run.
  auto linear = MakeWeather();
  linear->WIND_FUNCTION_C(1) = 1.0;
  linear->WIND_FUNCTION_B(1) = 1.5;
  auto other = MakeWeather();
  const Real w_ms = 3.0 * 2.23714 / 2.23694;  // the 2 m wind after both unit conversions
  other->WIND_FUNCTION_C(1) = 1.5;
  other->WIND_FUNCTION_B(1) = 1.5 / std::sqrt(w_ms);
  EquilibriumTemperature(*other);
  EquilibriumTemperature(*linear);
  EXPECT_NEAR(other->ET(3), linear->ET(3), 1e-5);
  EXPECT_NEAR(other->CSHE(3), linear->CSHE(3), 1e-11);
  // The general factor reproduces the two given ones.
  EXPECT_NEAR(WindFunctionConversion(1.0000001), 3.401062, 1e-5);
  EXPECT_NEAR(WindFunctionConversion(1.9999999), 1.520411, 1e-5);
}

// The heat balance of the surface at temperature `et` (F), BTU/ft2/day:
// short-wave and atmospheric radiation in, back radiation (linearised as
// 1801 + 15.7 T), evaporation and conduction out, the vapour-pressure slope
// taken at the mean of the dew point and `et`.
Real HeatBalance(const Model& m, Real et) {
  const Real td = 1.8 * m.TDEW(1) + 32.0, ta = 1.8 * m.TAIR(1) + 32.0;
  const Real u2 = WindAtTwoMetres(m, 1, 3) * 2.23714;
  const Real c = m.WIND_FUNCTION_C(1);
  const Real fw = 7.60796 * m.WIND_FUNCTION_A(1) +
                  WindFunctionConversion(c) * m.WIND_FUNCTION_B(1) * std::pow(u2, c);
  const Real t = 0.5 * (td + et);
  const Real beta = 0.255 - 0.0085 * t + 0.000204 * t * t;
  const Real sw = m.SRON(1) * m.SHADE(3) * 7.60796;
  const Real ra = 3.1872e-8 * std::pow(ta + 459.67, 4);
  return sw + ra - (1801.0 + 15.7 * et) - fw * beta * (et - td) - fw * 0.26 * (et - ta);
}

TEST(EquilibriumTemperature, SolvesTheBalanceWhereTheReplacementsSwing) {
  struct Case {
    Real air, dew, wind, height, a, b, c, sron, shade, shelter;
    Real settled_et, settled_cshe;  // the ten replacements' result where they settle, else 0
    Real fixed_point;               // the root of the balance, deg C, where they do not
  };
  const Case cases[] = {
      // They settle: the result is kept to the last bit.
      {20, 12, 3.0, 2, 9.2, 0.46, 2, 250, 1.0, 1.0, 23.921962090186469, 5.5477535754163119e-06, 0},
      {10, 8, 5.0, 2, 9.2, 0.46, 2, 0, 1.0, 1.0, 6.7621763738483835, 5.7694442090378538e-06, 0},
      {2, -3, 8.0, 2, 9.2, 0.46, 2, 100, 1.0, 1.0, 1.3434239668645738, 8.2913448107432065e-06, 0},
      {25, 15, 2.0, 10, 5.0, 1.5, 1, 600, 0.8, 0.9, 41.120978652271049, 4.5917490818507091e-06, 0},
      // Strong sun and light wind: the tenth replacement is 50.01 C, 2.6 C
      // short of the fixed point.
      {35, 5, 0.3, 2, 9.2, 0.46, 2, 950, 1.0, 1.0, 0, 0, 52.581805170605534},
      {30, 10, 0.5, 2, 9.2, 0.46, 2, 900, 1.0, 1.0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "air " << c.air << " dew " << c.dew << " wind " << c.wind
                                      << " sun " << c.sron);
    auto m = MakeWeather();
    m->TAIR(1) = c.air;
    m->TDEW(1) = c.dew;
    m->WIND_SPEED(1) = c.wind;
    m->WIND_HEIGHT(1) = c.height;
    m->WIND_FUNCTION_A(1) = c.a;
    m->WIND_FUNCTION_B(1) = c.b;
    m->WIND_FUNCTION_C(1) = c.c;
    m->SRON(1) = c.sron;
    m->SHADE(3) = c.shade;
    m->WIND_SHELTERING(3) = c.shelter;
    EquilibriumTemperature(*m);
    const Real et_f = 1.8 * m->ET(3) + 32.0;
    // The balance divided by the exchange coefficient is the distance to the
    // next estimate, F: within the replacements' 0.05 where they settle, and
    // within 1e-6 C of the fixed point where the root is solved for.
    const Real k = m->CSHE(3) * m->VOLUMETRIC_HEAT_CAPACITY / 0.23659;
    const Real miss = std::abs(HeatBalance(*m, et_f)) / k;
    if (c.settled_et != 0.0) {
      EXPECT_EQ(m->ET(3), c.settled_et);
      EXPECT_EQ(m->CSHE(3), c.settled_cshe);
      EXPECT_LE(miss, 0.05);
    } else {
      EXPECT_LE(miss, 1.8e-7);
      if (c.fixed_point != 0.0) {
        EXPECT_NEAR(m->ET(3), c.fixed_point, 1e-6);
      }
    }
  }
}

// The replacements of the equilibrium balance as they are defined, from the
// dew point: each estimate gives the coefficient K and the next estimate;
// they stop on an estimate within 0.05 F of the one before (keeping that
// one) or after the tenth replacement.  Returns the estimate kept (C), sets
// its exchange coefficient (m/s), the number of replacements made and
// whether the last estimate settled.
Real TheReplacements(const Model& m, Real& cshe, int& replacements, bool& settled) {
  const Real td = 1.8 * m.TDEW(1) + 32.0, ta = 1.8 * m.TAIR(1) + 32.0;
  const Real u2 = WindAtTwoMetres(m, 1, 3) * 2.23714;
  const Real fw = 7.60796 * m.WIND_FUNCTION_A(1) + 1.520411 * m.WIND_FUNCTION_B(1) * u2 * u2;
  const Real sw = m.SRON(1) * m.SHADE(3) * 7.60796;
  const Real ra = 3.1872e-8 * std::pow(ta + 459.67, 4);
  Real et = td, k = 0.0;
  for (replacements = 0;; ++replacements) {
    const Real t = 0.5 * (td + et);
    const Real beta = 0.255 - 0.0085 * t + 0.000204 * t * t;
    k = (beta + 0.26) * fw + 15.7;
    const Real en =
        (beta * td + 0.26 * ta) * (k - 15.7) / ((beta + 0.26) * k) + (sw + ra - 1801.0) / k;
    settled = std::abs(en - et) <= 0.05;
    if (settled || replacements == 10) break;
    et = en;
  }
  cshe = k * 0.23659 / m.VOLUMETRIC_HEAT_CAPACITY;
  return (et - 32.0) / 1.8;
}

// Sun and a light wind whose replacements settle on the last one allowed:
// the estimate after the tenth replacement is within 0.05 F of the next and
// is kept as it is.
TEST(EquilibriumTemperature, SettlingOnTheTenthReplacementKeepsItsEstimate) {
  auto m = MakeWeather();
  m->TAIR(1) = 30.0;
  m->TDEW(1) = 10.0;
  m->WIND_SPEED(1) = 0.8;
  m->SRON(1) = 470.0;
  Real cshe = 0.0;
  int replacements = 0;
  bool settled = false;
  const Real et = TheReplacements(*m, cshe, replacements, settled);
  ASSERT_EQ(replacements, 10);
  ASSERT_TRUE(settled);
  EquilibriumTemperature(*m);
  EXPECT_NEAR(m->ET(3), et, 1e-12);
  EXPECT_NEAR(m->CSHE(3), cshe, 1e-12 * cshe);
}

TEST(SurfaceHeatTerms, VapourPressureAndFluxes) {
  // Saturation vapour pressure over water and ice, mm of mercury (tables).
  EXPECT_NEAR(SaturationVapourPressure(20.0), 17.535, 0.01);
  EXPECT_NEAR(SaturationVapourPressure(10.0), 9.209, 0.01);
  EXPECT_NEAR(SaturationVapourPressure(0.0), 4.579, 0.01);
  EXPECT_NEAR(SaturationVapourPressure(-10.0), 1.950, 0.01);

  auto m = MakeWeather();
  const Real fw = 9.2 + 0.46 * 3.0 * 3.0;
  const Real ts = 15.0;
  SurfaceHeatTerms(*m, ts);
  EXPECT_NEAR(m->EVAPORATION_HEAT_FLUX(3),
              fw * (SaturationVapourPressure(15.0) - SaturationVapourPressure(12.0)), 1e-9);
  EXPECT_NEAR(m->CONDUCTION_HEAT_FLUX(3), fw * (15.0 - 20.0) * 0.47, 1e-9);
  // Grey-body emission of water at 15 C, about 0.97 sigma T^4.
  EXPECT_NEAR(m->BACK_RADIATION(3), 0.97 * 5.670374e-8 * std::pow(288.15, 4), 1.0);
  // No evaporation at the dew point, no conduction at the air temperature.
  const Real dew = 12.0, air = 20.0;
  SurfaceHeatTerms(*m, dew);
  EXPECT_EQ(m->EVAPORATION_HEAT_FLUX(3), 0.0);
  SurfaceHeatTerms(*m, air);
  EXPECT_EQ(m->CONDUCTION_HEAT_FLUX(3), 0.0);
}

TEST(SurfaceHeatTerms, VirtualTemperatureWindFunction) {
  auto m = MakeWeather();
  m->EVAPORATION_VT_FORM(1) = true;
  m->WIND_SPEED(1) = 0.0;
  // Calm air over warmer water: free convection alone, 3.59 dTv^0.3333.
  const Real ts = 25.0;
  SurfaceHeatTerms(*m, ts);
  const Real ea = SaturationVapourPressure(12.0), es = SaturationVapourPressure(25.0);
  const Real dtv = (25.0 + 273.0) / (1.0 - 0.0004973684210526315 * es) -
                   (20.0 + 273.0) / (1.0 - 0.0004973684210526315 * ea);
  EXPECT_NEAR(m->EVAPORATION_HEAT_FLUX(3), 3.59 * std::pow(dtv, 0.3333) * (es - ea), 1e-9);
  // Colder water in calm air: no free convection, so no evaporation.
  const Real cold = 5.0;
  SurfaceHeatTerms(*m, cold);
  EXPECT_EQ(m->CONDUCTION_HEAT_FLUX(3), 0.0);
}

}  // namespace
}  // namespace rv
