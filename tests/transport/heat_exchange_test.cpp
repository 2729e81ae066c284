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
