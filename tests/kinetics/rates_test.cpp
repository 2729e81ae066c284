// Temperature rate multipliers, temperature-corrected decay, and what the
// operations do with branches and work arrays that hold nothing yet.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include <string>

#include "kinetics_fixture.h"

namespace rv {
namespace {

using test::kPerDay;

TEST(TemperatureRateMultipliers, EqualTheirCoefficientsAtTheCoefficientTemperatures) {
  auto model = test::MakeKineticsModel();
  Model& m = *model;
  const Int kt = m.KT(1);
  // Rising limbs from 5 (K1 = 0.1) to 25 deg C (K2 = 0.99); the algal
  // rising limb from 5 to 18 and the falling limb from 25 to 35.
  const struct {
    Real t, single, algal_rising, algal_falling;
  } cases[] = {
      {5.0, 0.1, 0.1, -1}, {25.0, 0.99, -1, 0.99}, {35.0, -1, -1, 0.1}, {18.0, -1, 0.99, -1}};
  for (const auto& c : cases) {
    m.T2.Fill(c.t);
    test::SelectBranch(m);
    TemperatureRateMultipliers(m);
    const KineticsWork& w = m.kinetics;
    for (Int i = 2; i <= 3; ++i) {
      for (Int k = kt; k <= m.K_BOTTOM(i); ++k) {
        if (c.single >= 0) {
          for (const auto* a : {&w.NITRIFICATION_MULTIPLIER, &w.DENITRIFICATION_MULTIPLIER,
                                &w.OM_DECAY_MULTIPLIER, &w.SOD_DECAY_MULTIPLIER}) {
            EXPECT_NEAR((*a)(k, i), c.single, 1e-12) << "T = " << c.t;
          }
        }
        if (c.algal_rising >= 0) {
          EXPECT_NEAR(w.ALGAL_RISING_LIMB(k, i, 1), c.algal_rising, 1e-12);
          EXPECT_NEAR(w.EPIPHYTON_RISING_LIMB(k, i, 1), c.algal_rising, 1e-12);
        }
        if (c.algal_falling >= 0) {
          EXPECT_NEAR(w.ALGAL_FALLING_LIMB(k, i, 1), c.algal_falling, 1e-12);
        }
        EXPECT_EQ(w.ALGAL_TEMPERATURE_MULTIPLIER(k, i, 1),
                  w.ALGAL_RISING_LIMB(k, i, 1) * w.ALGAL_FALLING_LIMB(k, i, 1));
      }
    }
    EXPECT_EQ(m.CURRENT_SEGMENT, 4);  // left at the downstream segment plus 1
  }
}

TEST(TemperatureCorrectedDecay, ThetaFactors) {
  auto model = test::MakeKineticsModel();
  Model& m = *model;
  const Int kt = m.KT(1);
  m.T2.Fill(30.0);
  m.GENERIC_SETTLING_VELOCITY(1) = 0.0;
  const Real k1 = m.GENERIC_FIRST_ORDER_RATE(1);
  const Real c = m.GENERIC_CONSTITUENTS(kt + 1, 2, 1);
  // theta^(T - 20): 1.047^10 = 1.583 multiplies the first-order rate; a
  // theta of 0 means no correction, the same as a theta of 1.
  const struct {
    Real theta, factor;
  } cases[] = {{1.047, 1.5829486134645083}, {1.0, 1.0}, {0.0, 1.0}};
  for (const auto& t : cases) {
    m.GENERIC_THETA(1) = t.theta;
    test::KineticsUpdate(m);
    EXPECT_NEAR(m.GENERIC_SOURCE_SINK(kt + 1, 2, 1), -k1 * t.factor * c, 1e-15 * k1 * c) << t.theta;
  }
  // The zero-order rate acts whatever the concentration.
  m.GENERIC_ZERO_ORDER_RATE(1) = 0.01 * kPerDay;
  m.GENERIC_CONSTITUENTS.Fill(0.0);
  test::KineticsUpdate(m);
  EXPECT_EQ(m.GENERIC_SOURCE_SINK(kt, 2, 1), -0.01 * kPerDay);

  // Oxygen-demand groups, and nothing decays without oxygen.
  EXPECT_NEAR(m.CBOD_CELL_DECAY_RATE(kt, 2, 1), m.CBOD_DECAY_COEFFICIENT(1) * 1.5829486134645083,
              1e-12 * m.CBOD_DECAY_COEFFICIENT(1));
  EXPECT_EQ(m.KF_CBOD_DECAY(kt, 2), m.CBOD_CELL_DECAY_RATE(kt, 2, 1) * m.CBOD(kt, 2, 1));
  m.DO.Fill(0.0);
  test::KineticsUpdate(m);
  EXPECT_EQ(m.CBOD_CELL_DECAY_RATE(kt, 2, 1), 0.0);
  EXPECT_EQ(m.KF_LDOM_DECAY(kt, 2), 0.0);
  EXPECT_GT(m.KF_NO3_DENITRIFICATION(kt, 2), 0.0);
}

TEST(KineticsOperations, BranchWithoutSegmentsIsLeftAlone) {
  auto model = test::MakeKineticsModel();
  Model& m = *model;
  test::KineticsUpdate(m);
  const Real before = m.PO4_SOURCE_SINK(2, 2);
  m.CUS(1) = 4;  // past the downstream segment 3
  m.PO4.Fill(1.0);
  test::KineticsUpdate(m);
  EXPECT_EQ(m.CURRENT_SEGMENT, 4);
  EXPECT_EQ(m.PO4_SOURCE_SINK(2, 2), before);
}

// The epiphyton and sediment operations run on the first step before any
// kinetics update has set the multipliers and the oxygen factors: these
// start at 0, so nothing grows and nothing becomes undefined.
TEST(KineticsOperations, FirstStepEpiphytonSeesZeroMultipliers) {
  auto model = test::MakeKineticsModel();
  Model& m = *model;
  const Int kt = m.KT(1);
  const Real before = m.EPIPHYTON_PER_VOLUME(kt, 2, 1);
  test::SelectBranch(m);
  KineticsEpiphyton(m, 1);
  KineticsSediment(m);
  for (Int i = 2; i <= 3; ++i) {
    for (Int k = kt; k <= m.K_BOTTOM(i); ++k) {
      EXPECT_EQ(m.EPIPHYTON_GROWTH(k, i, 1), 0.0);
      EXPECT_EQ(m.EPIPHYTON_RESPIRATION(k, i, 1), 0.0);
      EXPECT_TRUE(std::isfinite(m.EPIPHYTON_PER_VOLUME(k, i, 1)));
      EXPECT_TRUE(std::isfinite(m.EPI(k, i, 1)));
      EXPECT_TRUE(std::isfinite(m.SEDIMENT(k, i)));
    }
  }
  // Only the mortality (1 - 0 + 0 of its maximum) and the density loss act.
  EXPECT_LT(m.EPIPHYTON_PER_VOLUME(kt, 2, 1), before);
  EXPECT_GT(m.EPIPHYTON_PER_VOLUME(kt, 2, 1), 0.0);
}

// Mean of Steele's curve f(x) = x e^(1 - x) over a layer of thickness h
// whose light, relative to saturation, is x0 at its top and falls as
// e^(-lambda z) below it, by Simpson's rule.
Real SteeleMean(Real x0, Real lambda, Real h) {
  const int n = 2000;
  const Real dz = h / n;
  Real sum = 0.0;
  for (int j = 0; j <= n; ++j) {
    const Real x = x0 * std::exp(-lambda * j * dz);
    const Real f = x * std::exp(1.0 - x);
    sum += f * (j == 0 || j == n ? 1.0 : (j % 2 == 1 ? 4.0 : 2.0));
  }
  return sum * dz / 3.0 / h;
}

// Light limits of two algal groups and epiphyton in two columns of uneven
// layers, with light above saturation at the surface (the falling side of
// the curve) and far below it at depth.  The extinction of each layer is the
// water's plus each algal group's own coefficient times its biomass; each
// layer's limit is the depth mean of the curve over that layer.
TEST(LightLimit, IsTheLayerMeanOfTheLightCurve) {
  auto model = test::MakeKineticsModel(
      {.segments = 2, .layers = 4, .algae = 2, .uneven_layers = true});
  Model& m = *model;
  m.SOLIDS_LIGHT_EXTINCTION(1) = m.ORGANIC_LIGHT_EXTINCTION(1) = 0.0;
  m.ALGAL_LIGHT_EXTINCTION(1) = 0.1;
  m.ALGAL_LIGHT_EXTINCTION(2) = 0.3;
  m.SHADE(3) = 0.6;
  const Int kt = m.KT(1);
  for (Int i = 2; i <= 3; ++i) {
    for (Int k = kt; k <= m.K_BOTTOM(i); ++k) {
      m.ALGAE(k, i, 1) = 0.5 + 0.3 * (k - kt) + 0.2 * (i - 2);
      m.ALGAE(k, i, 2) = 1.5 - 0.2 * (k - kt);
    }
  }
  test::KineticsUpdate(m);
  KineticsEpiphyton(m, 1);
  const Real light = (1.0 - m.SHORTWAVE_SURFACE_FRACTION(1)) * m.SRON(1);
  for (Int i = 2; i <= 3; ++i) {
    // Light at the top of each layer relative to each saturation.
    Real x[3] = {light * m.SHADE(i) / m.ALGAL_LIGHT_SATURATION(1),
                 light * m.SHADE(i) / m.ALGAL_LIGHT_SATURATION(2),
                 light * m.SHADE(i) / m.EPIPHYTON_LIGHT_SATURATION(1)};
    for (Int k = kt; k <= m.K_BOTTOM(i); ++k) {
      const Real h = m.LAYER_HEIGHT(k, 1);
      const Real lambda = m.WATER_LIGHT_EXTINCTION(1) +
                          m.ALGAL_LIGHT_EXTINCTION(1) * m.ALGAE(k, i, 1) +
                          m.ALGAL_LIGHT_EXTINCTION(2) * m.ALGAE(k, i, 2);
      const Real limits[3] = {m.ALGAL_LIGHT_LIMIT(k, i, 1), m.ALGAL_LIGHT_LIMIT(k, i, 2),
                              m.EPIPHYTON_LIGHT_LIMIT(k, i, 1)};
      for (int g = 0; g < 3; ++g) {
        const Real expected = SteeleMean(x[g], lambda, h);
        EXPECT_NEAR(limits[g], expected, 1e-6 * expected)
            << "curve " << g << ", layer " << k << ", segment " << i;
        x[g] *= std::exp(-lambda * h);
      }
    }
  }
  // Above saturation at the surface the limit is below 1.
  EXPECT_GT(light / m.EPIPHYTON_LIGHT_SATURATION(1), 1.0);
  EXPECT_LT(m.EPIPHYTON_LIGHT_LIMIT(kt, 2, 1), 1.0);
}

// The temperature limbs of the loss rates, at the coefficient points of
// the fixture's limbs (algae and epiphyton rise 5 to 18 deg C through 0.1
// and 0.99 and fall 25 to 35 through 0.99 and 0.1; zooplankton rises 0 to
// 15 through 0.1 and 0.9 and falls 20 to 36 through 0.98 and 0.1):
// algal and epiphyton mortality run from 0.1 of the maximum in cold water
// to 1.9 at the hot end; zooplankton mortality is 1 less the falling limb,
// with a floor of 0.02, doubled in water short of oxygen, where grazing
// stops; respiration follows the rising limb and stops without oxygen.
TEST(LossRates, FollowTheTemperatureLimbsAndTheOxygen) {
  struct Case {
    Real t, dissolved_oxygen;
    Real algal_mortality;  // of the maximum; negative: not checked
    Real zoo_mortality, zoo_respiration, algal_respiration;
  };
  const std::vector<Case> cases = {
      {5.0, 8.0, 0.1, 0.02, -1.0, -1.0},
      {35.0, 8.0, 1.9, -1.0, -1.0, -1.0},
      {36.0, 8.0, -1.0, 0.9, -1.0, -1.0},
      {36.0, 1.5, -1.0, 2.0 * 0.9, -1.0, -1.0},
      {15.0, 1.5, -1.0, 2.0 * 0.02, 0.9, -1.0},
      {0.0, 8.0, -1.0, 0.02, 0.1, -1.0},
      {15.0, 0.0, -1.0, 2.0 * 0.02, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    auto model = test::MakeKineticsModel();
    Model& m = *model;
    m.T2.Fill(c.t);
    m.DO.Fill(c.dissolved_oxygen);
    test::KineticsUpdate(m);
    KineticsEpiphyton(m, 1);
    const std::string where =
        "T " + std::to_string(c.t) + ", DO " + std::to_string(c.dissolved_oxygen);
    for (Int i = 2; i <= 3; ++i) {
      const Int k = m.K_BOTTOM(i);
      if (c.algal_mortality >= 0.0) {
        EXPECT_NEAR(m.ALGAL_MORTALITY(k, i, 1) / m.ALGAL_MORTALITY_MAX(1), c.algal_mortality, 2e-6)
            << where;
        EXPECT_NEAR(m.EPIPHYTON_MORTALITY(k, i, 1) / m.EPIPHYTON_MORTALITY_MAX(1),
                    c.algal_mortality, 2e-6)
            << where;
      }
      if (c.zoo_mortality >= 0.0) {
        EXPECT_NEAR(m.ZOOPLANKTON_MORTALITY(k, i) / m.ZOOPLANKTON_MORTALITY_MAX, c.zoo_mortality,
                    1e-9)
            << where;
      }
      if (c.zoo_respiration >= 0.0) {
        EXPECT_NEAR(m.ZOOPLANKTON_RESPIRATION(k, i) / m.ZOOPLANKTON_RESPIRATION_MAX,
                    c.zoo_respiration, 1e-9)
            << where;
      }
      if (c.dissolved_oxygen < 2.0) {
        EXPECT_EQ(m.ZOOPLANKTON_GRAZING(k, i), 0.0) << where;
      } else {
        EXPECT_GT(m.ZOOPLANKTON_GRAZING(k, i), 0.0) << where;
      }
      if (c.algal_respiration == 0.0) {
        EXPECT_EQ(m.ALGAL_RESPIRATION(k, i, 1), 0.0) << where;
        EXPECT_EQ(m.EPIPHYTON_RESPIRATION(k, i, 1), 0.0) << where;
      }
    }
  }
}

// Growth is capped so that one step takes no more nitrogen than the cell
// holds: with nitrogen nearly gone (and a half-saturation so small that it
// does not limit), algae and epiphyton take exactly what there is, each at
// its own nitrogen fraction.
TEST(GrowthCap, TakesNoMoreNitrogenThanTheCellHolds) {
  auto model = test::MakeKineticsModel();
  Model& m = *model;
  m.ALGAL_N_FRACTION(1) = 0.07;
  m.EPIPHYTON_N_FRACTION(1) = 0.09;
  m.ALGAL_N_HALF_SATURATION(1) = 1e-12;
  m.EPIPHYTON_N_HALF_SATURATION(1) = 1e-12;
  const Real n = 5e-6;
  m.NH4.Fill(2e-6);
  m.NO3.Fill(n - 2e-6);
  test::KineticsUpdate(m);
  Array<Real, 3> amount;
  amount.Create(m.LAYER_COUNT, m.SEGMENT_COUNT, 1);
  for (Int i = 2; i <= 3; ++i)
    for (Int k = m.KT(1); k <= m.K_BOTTOM(i); ++k) amount(k, i, 1) = m.EPIPHYTON_PER_VOLUME(k, i, 1);
  KineticsEpiphyton(m, 1);
  for (Int i = 2; i <= 3; ++i) {
    for (Int k = m.KT(1); k <= m.K_BOTTOM(i); ++k) {
      EXPECT_NEAR(m.ALGAL_GROWTH(k, i, 1) * m.DLT * m.ALGAL_N_FRACTION(1) * m.ALGAE(k, i, 1), n,
                  1e-9 * n)
          << k << " " << i;
      EXPECT_NEAR(m.EPIPHYTON_GROWTH(k, i, 1) * m.DLT * m.EPIPHYTON_N_FRACTION(1) * amount(k, i, 1),
                  n, 1e-9 * n)
          << k << " " << i;
    }
  }
}

}  // namespace
}  // namespace rv
