// Temperature rate multipliers, temperature-corrected decay, and what the
// operations do with branches and work arrays that hold nothing yet.
#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
}  // namespace rv
