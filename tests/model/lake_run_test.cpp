// Whole runs of the example lake: a closed basin that stratifies under
// early-summer weather, with every constituent group on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "../input/input_test_support.h"
#include "model/model.h"
#include "model/run_model.h"
#include "output/outputs.h"
#include "setup/initial_conditions.h"
#include "step/time_loop.h"

namespace rv {
namespace {

// Called once the model is set up and after the outputs of every accepted step.
void (*sample_state)(const Model&) = nullptr;
void OutputsThenSample(Model& m) {
  WriteOutputs(m);
  sample_state(m);
}
void StartAndRun(Model& m) {
  ReadModelInput(m);
  SetUpModel(m);
  sample_state(m);
  TimeLoopPhases phases = kTimeLoopPhases;
  phases.write_outputs = OutputsThenSample;
  RunTimeLoop(m, phases);
}

int RunLake(Model& m, const testing::DeckCopy& deck, void (*sample)(const Model&), std::string& console) {
  m.io.SetConsoleSink([&console](std::string_view line) { console += std::string(line) + "\n"; });
  m.io.SetErrorSink([&console](std::string_view line) { console += std::string(line) + "\n"; });
  testing::WorkingDirectory here(deck.Dir());
  sample_state = sample;
  const int status = RunGuarded(m, StartAndRun);
  sample_state = nullptr;
  return status;
}

// Sum over the active cells of the lake of volume times value(k, i).
template <class Value>
Real LakeSum(const Model& m, Value&& value) {
  Real total = 0.0;
  const Int kt = m.KT(1);
  for (Int i = m.CUS(1); i <= m.BRANCH_DOWNSTREAM_SEGMENT(1); ++i) {
    total += m.SURFACE_LAYER_VOLUME(i) * value(kt, i);
    for (Int k = kt + 1; k <= m.K_BOTTOM(i); ++k) total += m.CELL_VOLUME(k, i) * value(k, i);
  }
  return total;
}

enum Element { kPhosphorus, kNitrogen };
constexpr const char* kElementName[] = {"phosphorus", "nitrogen"};

// Element held per m3 of a cell in the water and in the epiphyton, g/m3.
Real Held(const Model& m, Element e, Int k, Int i) {
  const bool p = e == kPhosphorus;
  Real c = p ? m.PO4(k, i) : m.NH4(k, i) + m.NO3(k, i);
  const Real om = p ? m.ORGANIC_P_FRACTION(1) : m.ORGANIC_N_FRACTION(1);
  c += om * (m.LDOM(k, i) + m.RDOM(k, i) + m.LPOM(k, i) + m.RPOM(k, i));
  for (Int j = 1; j <= m.CBOD_GROUP_COUNT; ++j)
    c += (p ? m.CBOD_P_RATIO(j) : m.CBOD_N_RATIO(j)) * m.CBOD(k, i, j);
  for (Int j = 1; j <= m.ALGAL_GROUP_COUNT; ++j)
    c += (p ? m.ALGAL_P_FRACTION(j) : m.ALGAL_N_FRACTION(j)) * m.ALGAE(k, i, j);
  c += (p ? m.ZOOPLANKTON_P_FRACTION : m.ZOOPLANKTON_N_FRACTION) * m.ZOOPLANKTON(k, i);
  for (Int j = 1; j <= m.EPIPHYTON_GROUP_COUNT; ++j)
    c += (p ? m.EPIPHYTON_P_FRACTION(j) : m.EPIPHYTON_N_FRACTION(j)) * m.EPIPHYTON_PER_VOLUME(k, i, j);
  return c;
}

// Rate at which a cell's water and epiphyton gain the element across the
// bottom, g/m3/s: what the sediment releases, less what settles onto it and,
// for nitrogen, what leaves as gas or into the bottom.  The settling algae
// are summed over the groups, which share one set of element fractions in
// the example.
Real Exchange(const Model& m, Element e, Int k, Int i) {
  const bool p = e == kPhosphorus;
  const Real om = p ? m.ORGANIC_P_FRACTION(1) : m.ORGANIC_N_FRACTION(1);
  Real settled = 0.0;
  // Sinking algae and zooplankton landing on the bottom, dead epiphyton, and
  // the particulate organic matter the column loses (its net settling sums
  // to minus the loss through the bottom).
  settled += m.KF_SEDIMENT_ALGAL_SETTLING(k, i) * (p ? m.ALGAL_P_FRACTION(1) : m.ALGAL_N_FRACTION(1));
  settled += m.KF_SEDIMENT_ZOOP_SETTLING(k, i) * (p ? m.ZOOPLANKTON_P_FRACTION : m.ZOOPLANKTON_N_FRACTION);
  settled += m.KF_LPOM_EPIPHYTON_PRODUCTION(k, i) * (p ? m.EPIPHYTON_P_FRACTION(1) : m.EPIPHYTON_N_FRACTION(1));
  settled -= om * (m.KF_LPOM_NET_SETTLING(k, i) + m.KF_RPOM_NET_SETTLING(k, i));
  if (p) {
    settled -= m.KF_PO4_NET_SETTLING(k, i);
    return m.KF_PO4_SEDIMENT_DECAY(k, i) + m.KF_PO4_SOD_RELEASE(k, i) - settled;
  }
  return m.KF_NH4_SEDIMENT_DECAY(k, i) + m.KF_NH4_SOD_RELEASE(k, i) - settled -
         m.KF_NO3_DENITRIFICATION(k, i) - m.KF_NO3_SEDIMENT_UPTAKE(k, i);
}

struct Budget {
  std::array<Real, 2> start{}, held{}, exchanged{};
  Real sediment_start = 0.0, sediment = 0.0, sediment_gained = 0.0;
  Real decay_before = 0.0;  // sediment decay of the last kinetics update, g/s
  Real last_day = 0.0;
  int samples = 0;
};
Budget budget;

void SampleBudget(const Model& m) {
  const bool first = budget.samples++ == 0;
  const Real dt = first ? 0.0 : (m.JDAY - budget.last_day) * 86400.0;
  budget.last_day = m.JDAY;
  for (Element e : {kPhosphorus, kNitrogen}) {
    budget.held[e] = LakeSum(m, [&](Int k, Int i) { return Held(m, e, k, i); });
    budget.exchanged[e] += dt * LakeSum(m, [&](Int k, Int i) { return Exchange(m, e, k, i); });
    if (first) budget.start[e] = budget.held[e];
  }
  // The sediment of a step decays at the rate of the kinetics update before
  // it; everything else it receives was formed in the step itself.
  budget.sediment = LakeSum(m, [&](Int k, Int i) { return m.SEDIMENT(k, i); });
  budget.sediment_gained += dt * (LakeSum(m, [&](Int k, Int i) {
                                    return m.KF_LPOM_EPIPHYTON_PRODUCTION(k, i) +
                                           m.KF_SEDIMENT_ALGAL_SETTLING(k, i) +
                                           m.KF_SEDIMENT_ZOOP_SETTLING(k, i) +
                                           m.KF_SEDIMENT_LPOM_SETTLING(k, i);
                                  }) - budget.decay_before);
  budget.decay_before = LakeSum(m, [&](Int k, Int i) { return m.KF_SEDIMENT_DECAY(k, i); });
  if (first) budget.sediment_start = budget.sediment;
}

// What the run looks like at its end and along the way.
struct Watch {
  Real start_bottom_do = 0.0;
  Real lowest_do = 1e30;
  Real lowest = 1e30;  // lowest transported concentration of any constituent, g/m3
  Real lowest_ph = 1e30, highest_ph = -1e30;
  bool finite = true;
  int samples = 0;
};
Watch watch;

void SampleState(const Model& m) {
  const Int kt = m.KT(1);
  if (watch.samples++ == 0) watch.start_bottom_do = m.DO(m.K_BOTTOM(4), 4);
  for (Int i = m.CUS(1); i <= m.BRANCH_DOWNSTREAM_SEGMENT(1); ++i) {
    for (Int k = kt; k <= m.K_BOTTOM(i); ++k) {
      watch.finite = watch.finite && std::isfinite(m.T2(k, i)) && std::isfinite(m.SEDIMENT(k, i)) &&
                     std::isfinite(m.EPI(k, i, 1));
      for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
        const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
        watch.finite = watch.finite && std::isfinite(m.C_NEW(k, i, jc));
        watch.lowest = std::min(watch.lowest, m.C_NEW(k, i, jc));
      }
      watch.lowest = std::min({watch.lowest, m.SEDIMENT(k, i), m.EPI(k, i, 1)});
      watch.lowest_do = std::min(watch.lowest_do, m.DO(k, i));
      if (watch.samples > 1) {
        watch.lowest_ph = std::min(watch.lowest_ph, m.PH(k, i));
        watch.highest_ph = std::max(watch.highest_ph, m.PH(k, i));
      }
    }
  }
}

// Ten days of early summer: the surface warms well above the hypolimnion,
// which loses oxygen to the sediment and to decay while nothing replaces
// it; no value turns NaN or negative and the pH stays that of fresh water.
TEST(LakeRun, StratifiesAndTheHypolimnionLosesOxygen) {
  auto owner = std::make_unique<Model>();
  Model& m = *owner;
  testing::DeckCopy deck("examples/lake");
  testing::EditField(deck, "period", 1, 2, "162.0");
  std::string console;
  watch = Watch{};
  ASSERT_EQ(RunLake(m, deck, SampleState, console), 0) << console;
  EXPECT_NE(console.find("Normal termination"), std::string::npos) << console;
  EXPECT_TRUE(watch.finite);
  const Int kt = m.KT(1), deep = 4, kb = m.K_BOTTOM(deep);
  ASSERT_GT(kb - kt, 6);
  // Segment 4, the deepest: about 24 C at the surface against 8.1 C at the
  // bottom on day 162 (8 C everywhere at the start), the water warmer upwards.
  EXPECT_GT(m.T2(kt, deep) - m.T2(kb, deep), 10.0);
  EXPECT_LT(m.T2(kb, deep), 9.0);
  for (Int k = kt; k < kb; ++k) EXPECT_GE(m.T2(k, deep), m.T2(k + 1, deep) - 0.05) << k;
  EXPECT_LT(m.DO(kb, deep), watch.start_bottom_do - 1.5);
  EXPECT_GE(watch.lowest_do, 0.0);
  EXPECT_GE(watch.lowest, -1e-9);
  EXPECT_GT(watch.lowest_ph, 6.5);
  EXPECT_LT(watch.highest_ph, 9.5);
  // The two algal groups and the zooplankton are still alive.
  EXPECT_GT(m.ALGAE(kt, deep, 1), 0.1);
  EXPECT_GT(m.ALGAE(kt + 2, deep, 2), 0.05);
  EXPECT_GT(m.ZOOPLANKTON(kt, deep), 0.001);
}

// The closed lake keeps its phosphorus and nitrogen: what the water and the
// epiphyton hold changes only by what settles onto the bottom, what the
// sediment releases and, for nitrogen, what denitrification and the
// sediment's uptake remove.  The sediment itself holds what it received
// less what decayed, whatever slid down the sloping bottom.
TEST(LakeRun, ClosedLakeKeepsPhosphorusAndNitrogen) {
  auto owner = std::make_unique<Model>();
  testing::DeckCopy deck("examples/lake");
  testing::EditField(deck, "period", 1, 2, "162.0");
  std::string console;
  budget = Budget{};
  ASSERT_EQ(RunLake(*owner, deck, SampleBudget, console), 0) << console;
  for (Int j = 2; j <= owner->ALGAL_GROUP_COUNT; ++j) {
    ASSERT_EQ(owner->ALGAL_P_FRACTION(j), owner->ALGAL_P_FRACTION(1));
    ASSERT_EQ(owner->ALGAL_N_FRACTION(j), owner->ALGAL_N_FRACTION(1));
  }
  for (Element e : {kPhosphorus, kNitrogen}) {
    SCOPED_TRACE(kElementName[e]);
    const Real change = budget.held[e] - budget.start[e];
    // Several per cent of each element moved across the bottom.
    EXPECT_GT(std::abs(budget.exchanged[e]), 0.02 * budget.start[e]);
    EXPECT_NEAR(change, budget.exchanged[e], 2e-8 * budget.start[e]);
  }
  EXPECT_GT(budget.sediment, 0.0);
  EXPECT_NEAR(budget.sediment - budget.sediment_start, budget.sediment_gained, 1e-6 * budget.sediment);
}

}  // namespace
}  // namespace rv
