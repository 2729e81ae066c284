// Oxygen saturation, the temperature limbs and the carbonate equilibrium.
#include <gtest/gtest.h>

#include <cmath>

#include "kinetics/kinetics.h"

namespace rv {
namespace {

TEST(DissolvedOxygenSaturation, FreshWaterTable) {
  // Published saturation of fresh water at sea level (g/m3).
  const struct {
    Real t, published, formula;
  } cases[] = {{0.0, 14.621, 14.62528},
               {10.0, 11.288, 11.28992},
               {20.0, 9.092, 9.09534},
               {25.0, 8.263, 8.26233},
               {30.0, 7.559, 7.55491}};
  for (const auto& c : cases) {
    const Real v = DissolvedOxygenSaturation(c.t, 35.0, 1.0, false);  // fresh water ignores S
    EXPECT_NEAR(v, c.published, 0.01) << "T = " << c.t;
    EXPECT_NEAR(v, c.formula, 1e-5) << "T = " << c.t;
  }
}

TEST(DissolvedOxygenSaturation, SaltWaterAndPressure) {
  EXPECT_NEAR(DissolvedOxygenSaturation(20.0, 35.0, 1.0, true), 7.39843, 1e-5);
  EXPECT_NEAR(DissolvedOxygenSaturation(0.0, 35.0, 1.0, true), 11.44920, 1e-5);
  EXPECT_EQ(DissolvedOxygenSaturation(20.0, 0.0, 1.0, true),
            DissolvedOxygenSaturation(20.0, 0.0, 1.0, false));
  // The pressure factor scales the fresh-water value exactly; the salinity
  // factor multiplies the scaled value.
  EXPECT_EQ(DissolvedOxygenSaturation(12.0, 0.0, 0.9, false),
            DissolvedOxygenSaturation(12.0, 0.0, 1.0, false) * 0.9);
  EXPECT_NEAR(DissolvedOxygenSaturation(20.0, 35.0, 0.9, true), 0.9 * 7.39843, 1e-5);
}

Real RisingFactor(Real t, Real t1, Real t2, Real k1, Real k2) {
  const Real v = RisingLimbMultiplier(t, t1, t2, k1, k2);
  return v / (v - k1 + 1.0);
}
Real FallingFactor(Real t, Real t3, Real t4, Real k3, Real k4) {
  const Real v = FallingLimbMultiplier(t, t3, t4, k3, k4);
  return v / (v - k4 + 1.0);
}

TEST(TemperatureLimbs, PassThroughTheirCoefficientPoints) {
  const struct {
    Real t, rising, falling;
  } cases[] = {{0.0, 0.01142, -1}, {5.0, 0.1, -1},      {12.5, 0.76834, -1}, {20.0, 0.99, -1},
               {25.0, -1, 0.99},   {30.0, -1, 0.76834}, {35.0, -1, 0.1}};
  for (const auto& c : cases) {
    if (c.rising >= 0) {
      EXPECT_NEAR(RisingFactor(c.t, 5.0, 20.0, 0.1, 0.99), c.rising, 1e-5) << c.t;
    }
    if (c.falling >= 0) {
      EXPECT_NEAR(FallingFactor(c.t, 25.0, 35.0, 0.99, 0.1), c.falling, 1e-5) << c.t;
    }
  }
  // Monotone and bounded: towards 0 far below, towards 1 far above.
  EXPECT_LT(RisingFactor(-30.0, 5.0, 20.0, 0.1, 0.99), 1e-6);
  EXPECT_GT(RisingFactor(60.0, 5.0, 20.0, 0.1, 0.99), 1.0 - 1e-6);
  EXPECT_LT(FallingFactor(36.0, 25.0, 35.0, 0.99, 0.1), FallingFactor(34.0, 25.0, 35.0, 0.99, 0.1));
}

// Direct solution of the charge balance by bisection on log10 H, with the
// given constants corrected by the activity coefficients at zero ionic
// strength; returns the pH.
Real ChargeBalancePh(Real tic, Real alk, Real pk1, Real pk2, Real pkw, Real& k1, Real& k2) {
  const Real g1 = std::pow(10.0, 0.004745694);
  const Real g2 = std::pow(10.0, 0.01205665);
  const Real kw = std::pow(10.0, -pkw) / g1;
  k1 = std::pow(10.0, -pk1) / g1;
  k2 = std::pow(10.0, -pk2) * g1 / g2;
  const Real ct = tic / 12000.0;
  const Real at = alk / 50000.0;
  auto f = [&](Real x) {
    const Real h = std::pow(10.0, x);
    return kw / h + ct * k1 * (h + 2.0 * k2) / (h * h + k1 * h + k1 * k2) - at - h / g1;
  };
  Real lo = -14.0, hi = 0.0;  // f(lo) > 0 > f(hi)
  for (int n = 0; n < 200; ++n) {
    const Real mid = 0.5 * (lo + hi);
    (f(mid) > 0.0 ? lo : hi) = mid;
  }
  return -0.5 * (lo + hi);
}

TEST(CarbonateEquilibrium, AgreesWithTheChargeBalance) {
  // Inorganic carbon (g C/m3) and alkalinity (g/m3 as CaCO3) pairs from
  // acid to alkaline water, at 25 deg C and zero ionic strength.
  const struct {
    Real tic, alk;
  } cases[] = {{12.0, 50.0}, {30.0, 100.0}, {24.0, 20.0}, {5.0, 30.0}, {2.0, 0.5}, {40.0, 180.0}};
  for (const auto& c : cases) {
    Real k1 = 0, k2 = 0;
    const Real ph_direct = ChargeBalancePh(c.tic, c.alk, 6.352, 10.329, 14.00, k1, k2);
    for (const Real start : {0.0, 7.0, 9.5}) {
      if (start > 0.0 && ph_direct > start + 2.0)
        continue;  // the search only moves down from start + 2.1
      const CarbonateState s = CarbonateEquilibrium(c.tic, c.alk, 25.0, 0.0, start);
      // The search stops at the last hundredth whose solution is still more
      // alkaline than the given alkalinity.
      EXPECT_GE(s.ph - ph_direct, -0.002) << c.tic << " " << c.alk << " from " << start;
      EXPECT_LE(s.ph - ph_direct, 0.012) << c.tic << " " << c.alk << " from " << start;
      EXPECT_NEAR(s.co2 + s.hco3 + s.co3, c.tic, 1e-12 * c.tic);
      const Real h = std::pow(10.0, -s.ph);
      EXPECT_NEAR(s.hco3 / s.co2, k1 / h, 0.005 * k1 / h);
      EXPECT_NEAR(s.co3 / s.hco3, k2 / h, 0.005 * k2 / h);
    }
  }
}

TEST(CarbonateEquilibrium, StepsOfTheSearch) {
  // From a stored pH of 0 the first trial is pH 13; a balance that is
  // already negative there (water less alkaline than the given alkalinity at
  // every trial) ends every stage one step back, at pH 14.
  EXPECT_NEAR(CarbonateEquilibrium(1.0, 1.0e6, 25.0, 0.0, 0.0).ph, 14.0, 1e-9);
  // A balance positive at all 12 trials of every stage still steps back
  // once per stage: 11 + 1.1 + 0.11 units below the start of pH 7 + 2.1.
  EXPECT_NEAR(CarbonateEquilibrium(1.0, -1.0e9, 25.0, 0.0, 7.0).ph, 9.1 - 12.21, 1e-9);
}

}  // namespace
}  // namespace rv
