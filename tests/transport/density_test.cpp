/*
 * Checks water density against tabulated values, against the temperature of its maximum, and
 * through the call that picks the water type from the model. DensityOfWater takes the type as
 * flags, while WaterDensity uses the current waterbody's, so the last test compares the two on the
 * same inputs.
 */
#include "transport/density.h"

#include <gtest/gtest.h>

#include "transport_fixture.h"

namespace rv {
namespace {

// The flags decide how ds is read: as a salinity with salt, as dissolved solids in g/m3 with
// fresh, and not at all with neither.
struct DensityCase {
  const char* what;
  Real t, ds, ss;
  bool fresh, salt, solids;
  Real expected;  // kg/m3
  Real tolerance;
};

TEST(WaterDensity, MatchesTheOneAtmosphereEquationOfStateAndItsTerms) {
  const DensityCase cases[] = {
      // Check values of the 1980 equation of state of seawater at one atmosphere.
      {"pure water 5 C", 5.0, 0.0, 0.0, false, true, false, 999.96675, 5e-6},
      {"seawater 5 C, S 35", 5.0, 35.0, 0.0, false, true, false, 1027.67547, 5e-6},
      {"seawater 25 C, S 35", 25.0, 35.0, 0.0, false, true, false, 1023.34306, 5e-6},
      {"pure water 0 C", 0.0, 0.0, 0.0, false, false, false, 999.842594, 1e-9},
      {"pure water 4 C", 4.0, 0.0, 0.0, false, false, false, 999.97496, 5e-6},
      {"pure water 20 C", 20.0, 0.0, 0.0, false, false, false, 998.20632, 5e-6},
      // Fresh-water dissolved solids and suspended solids.
      {"fresh, 500 g/m3 dissolved", 20.0, 500.0, 0.0, true, false, false, 998.58865, 5e-6},
      {"fresh, dissolved and 100 g/m3 solids", 20.0, 500.0, 100.0, true, false, true, 998.65065, 5e-6},
      {"solids off ignore SS", 20.0, 0.0, 100.0, false, false, false, 998.20632, 5e-6},
      {"neither water type ignores DS", 20.0, 500.0, 0.0, false, false, false, 998.20632, 5e-6},
      // A negative salinity counts as none.
      {"negative salinity", 5.0, -3.0, 0.0, false, true, false, 999.96675, 5e-6},
  };
  for (const DensityCase& c : cases) {
    const Real rho = DensityOfWater(c.t, c.ds, c.ss, c.fresh, c.salt, c.solids);
    EXPECT_NEAR(rho, c.expected, c.tolerance) << c.what;
  }
}

TEST(WaterDensity, PureWaterIsDensestNearFourDegrees) {
  Real best_t = 0.0;
  Real best = 0.0;
  for (Real t = 0.0; t <= 8.0; t += 0.001) {
    const Real rho = DensityOfWater(t, 0.0, 0.0, false, false, false);
    // Strictly greater keeps the first of equal maxima; the 0.001 degree step is well inside the
    // tolerance below.
    if (rho > best) {
      best = rho;
      best_t = t;
    }
  }
  EXPECT_NEAR(best_t, 3.98, 0.01);
}

TEST(WaterDensity, UsesTheWaterTypeOfTheCurrentWaterbody) {
  testing::BranchSpec spec;
  spec.waterbodies = 3;
  auto m = testing::MakeBranchModel(spec);
  m->FRESH_WATER(1) = true;
  m->SALT_WATER(2) = true;  // waterbody 3 is neither
  const Real t = 10.0, ds = 30.0, ss = 50.0;
  // Slot 0 stays unused so that the index is the waterbody number.
  Real rho[4] = {};
  for (Int jw = 1; jw <= 3; ++jw) {
    m->CURRENT_WATERBODY = jw;
    rho[jw] = WaterDensity(*m, t, ds, ss);
  }
  EXPECT_EQ(rho[1], DensityOfWater(t, ds, ss, true, false, false));
  EXPECT_EQ(rho[2], DensityOfWater(t, ds, ss, false, true, false));
  // With no water type and solids still off, ds and ss must both drop out.
  EXPECT_EQ(rho[3], DensityOfWater(t, 0.0, 0.0, false, false, false));
  // The same 30 is a salinity in waterbody 2 but only 30 g/m3 in waterbody 1, which adds far less.
  EXPECT_GT(rho[2], rho[1]);
  m->SOLIDS_IN_DENSITY = true;
  m->CURRENT_WATERBODY = 3;
  // Only the solids term separates this from rho[3]: 6.2e-4 * 50 = 0.031 kg/m3.
  EXPECT_NEAR(WaterDensity(*m, t, ds, ss) - rho[3], 6.2e-4 * ss, 1e-9);
}

}  // namespace
}  // namespace rv
