// What the sediment and the epiphyton exchange with the water keeps its mass.
#include <gtest/gtest.h>

#include <cmath>

#include "kinetics_fixture.h"

namespace rv {
namespace {

using test::CellVolume;

// Sediment sliding down the sloping bottom of a column whose layers narrow
// downwards (10, 8, 6, 4 m): each cell passes sediment to the smaller cell
// below, which receives the same mass, so the column keeps what it holds.
TEST(SedimentBudget, SlidingDownTheSlopeKeepsTheColumnMass) {
  auto model = test::MakeKineticsModel({.segments = 1, .layers = 4});
  Model& m = *model;
  test::SelectBranch(m);
  const Int kt = m.KT(1), i = 2, kb = m.K_BOTTOM(i);
  // Nothing settles in and nothing decays: only the sediment moves.
  m.ALGAE.Fill(0.0);
  m.ZOOPLANKTON.Fill(0.0);
  m.LPOM.Fill(0.0);
  m.RPOM.Fill(0.0);
  m.EPIPHYTON_PER_VOLUME.Fill(0.0);
  m.kinetics.EPIPHYTON_EXCHANGED.Fill(0.0);
  m.KF_SEDIMENT_DECAY.Fill(0.0);
  m.POM_SETTLING_VELOCITY(1) = 2.0 * test::kPerDay;
  m.DLT = 3600.0;
  const Real profile[] = {3.0, 5.0, 2.0, 7.0};
  Real before = 0.0;
  for (Int k = kt; k <= kb; ++k) {
    m.SEDIMENT(k, i) = profile[k - kt];
    before += m.SEDIMENT(k, i) * CellVolume(m, k, i);
  }
  KineticsSediment(m);
  Real after = 0.0, moved = 0.0, net = 0.0;
  for (Int k = kt; k <= kb; ++k) {
    after += m.SEDIMENT(k, i) * CellVolume(m, k, i);
    net += m.KF_SEDIMENT_NET_SETTLING(k, i) * CellVolume(m, k, i);
    moved += std::abs(m.KF_SEDIMENT_NET_SETTLING(k, i)) * CellVolume(m, k, i) * m.DLT;
  }
  ASSERT_GT(moved, 1e-3 * before);
  EXPECT_NEAR(after, before, 1e-13 * before);
  EXPECT_NEAR(net * m.DLT, 0.0, 1e-13 * moved);
  // The bottom cell gains what the cell above passes over the width they share.
  const Real passed = profile[kb - 1 - kt] * m.POM_SETTLING_VELOCITY(1) * m.WIDTH(kb, i) *
                      test::kSegmentLength * m.DLT;
  EXPECT_NEAR((m.SEDIMENT(kb, i) - profile[kb - kt]) * CellVolume(m, kb, i), passed, 1e-12 * passed);
}

// Particulate organic matter settling onto the bottom that each cell exposes
// (narrowing layers of uneven heights) enters the sediment at its sediment
// equivalent: labile and refractory matter each weighted by its own decay
// rate relative to the sediment's, three distinct rates and two distinct
// profiles, so that one rate taken for the other shows.
TEST(SedimentBudget, SettlingOrganicMatterArrivesAtItsDecayEquivalent) {
  auto model = test::MakeKineticsModel({.segments = 1, .layers = 4, .uneven_layers = true});
  Model& m = *model;
  test::SelectBranch(m);
  const Int kt = m.KT(1), i = 2, kb = m.K_BOTTOM(i);
  m.LPOM_DECAY_RATE(1) = 0.08 * test::kPerDay;
  m.RPOM_DECAY_RATE(1) = 0.003 * test::kPerDay;
  m.SEDIMENT_DECAY_RATE(1) = 0.05 * test::kPerDay;
  m.POM_SETTLING_VELOCITY(1) = 1.5 * test::kPerDay;
  const Real labile[] = {0.8, 1.6, 2.9, 4.1};
  const Real refractory[] = {6.0, 4.5, 2.2, 1.1};
  for (Int k = kt; k <= kb; ++k) {
    m.LPOM(k, i) = labile[k - kt];
    m.RPOM(k, i) = refractory[k - kt];
  }
  KineticsSediment(m);
  for (Int k = kt; k <= kb; ++k) {
    SCOPED_TRACE(k);
    const Real exposed = k == kb ? m.WIDTH(k, i) : m.WIDTH(k, i) - m.WIDTH(k + 1, i);
    const Real equivalent = (labile[k - kt] * 0.08 + refractory[k - kt] * 0.003) / 0.05;
    const Real landing = equivalent * m.POM_SETTLING_VELOCITY(1) * exposed * test::kSegmentLength;
    EXPECT_NEAR(m.KF_SEDIMENT_LPOM_SETTLING(k, i) * CellVolume(m, k, i), landing, 1e-12 * landing);
  }
}

// One step of the epiphyton and then of the kinetics: what the epiphyton
// gain or lose of phosphorus and nitrogen the water (and, for the dead
// epiphyton, the sediment) loses or gains, to round-off, in every cell.
TEST(EpiphytonBudget, TheWaterTakesWhatTheEpiphytonGiveInTheSameStep) {
  auto model = test::MakeKineticsModel({.segments = 2, .layers = 3});
  Model& m = *model;
  test::SelectBranch(m);
  m.EPIPHYTON_DENSITY_LOSS_RATE(1) = 0.0;  // sloughing takes mass out of the lake
  m.DLT = 1800.0;
  // Distinct amounts per cell, so a wrong cell or level shows.
  auto start = [](Int k, Int i) { return 1.0 + 0.7 * Real(k) + 0.3 * Real(i); };
  auto set_start = [&] {
    for (Int i = 2; i <= 3; ++i)
      for (Int k = m.KT(1); k <= m.K_BOTTOM(i); ++k) m.EPIPHYTON_PER_VOLUME(k, i, 1) = start(k, i);
  };
  // The order of the constituent step: epiphyton and sediment, then the
  // kinetics update (whose first pass fills the multipliers the epiphyton
  // read; the second step is the one checked).
  for (int pass = 0; pass < 2; ++pass) {
    set_start();
    test::SelectBranch(m);
    KineticsEpiphyton(m, 1);
    test::SelectBranch(m);
    KineticsSediment(m);
    test::KineticsUpdate(m);
  }
  const Real fp = m.EPIPHYTON_P_FRACTION(1), fn = m.EPIPHYTON_N_FRACTION(1);
  const Real op = m.ORGANIC_P_FRACTION(1), on = m.ORGANIC_N_FRACTION(1);
  for (Int i = 2; i <= 3; ++i) {
    for (Int k = m.KT(1); k <= m.K_BOTTOM(i); ++k) {
      SCOPED_TRACE(::testing::Message() << "cell " << k << ", " << i);
      const Real change = m.EPIPHYTON_PER_VOLUME(k, i, 1) - start(k, i);
      ASSERT_GT(std::abs(change), 1e-4 * start(k, i));
      const Real dead = m.KF_LDOM_EPIPHYTON_MORTALITY(k, i) + m.KF_LPOM_EPIPHYTON_PRODUCTION(k, i);
      const Real water_p = m.KF_PO4_EPIPHYTON_NET(k, i) + op * dead;
      const Real water_n = m.KF_NH4_EPIPHYTON_NET(k, i) - m.KF_NO3_EPIPHYTON_GROWTH(k, i) + on * dead;
      EXPECT_NEAR(change * fp, -water_p * m.DLT, 1e-12 * std::abs(change * fp));
      EXPECT_NEAR(change * fn, -water_n * m.DLT, 1e-12 * std::abs(change * fn));
    }
  }
}

}  // namespace
}  // namespace rv
