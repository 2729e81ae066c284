// The Lake Mendota winter deck (1 January to 30 April 2015, detailed ice),
// run to 6 April with a step five times the deck's (about a minute under
// the sanitizers; the ice goes off on 30 March).  The run
// ends normally; the ice forms early in January, stays unbroken to spring
// and goes off in April, 0.2 to 1 m thick at its peak; the water under the
// ice is coldest at the top; the first ice holds the latent heat that the
// supercooled water got back; and the closed basin keeps its water and
// gains, in every step through freeze-up and melt, the heat booked to its
// surface, its bed and its ice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "deck_run_support.h"

namespace rv {
namespace {

struct Sample {
  Real day = 0.0;
  Real ice = 0.0;                // m, at the deep-hole segment
  Real top = 0.0, bottom = 0.0;  // C, surface and deepest cell there
  Real heat_error = 0.0;         // heat gained less the heat booked, m3 C
  Real volume = 0.0;             // m3
  Real heat_ice = 0.0;           // HEAT_ICE, m3 C
  Real ice_heat = 0.0;           // latent heat of the ice of all segments, J
};

TEST(MendotaWinterRun, IceFormsStaysAndGoesOffKeepingHeat) {
  testing::DeckCopy deck("examples/mendota_winter");
  testing::EditField(deck, "period", 1, 2, "96.0");
  testing::EditField(deck, "dt-max", 1, 1, "300.0");
  auto m = std::make_unique<Model>();
  std::string console;
  testing::Held first;
  bool started = false;
  std::vector<Sample> samples;
  ASSERT_EQ(testing::RunDeckSampling(
                *m, deck,
                [&](const Model& x) {
                  const testing::Held held = testing::HeldByBranch(x, 1, 1);
                  if (!started) first = held, started = true;
                  const Int i = 3;
                  Sample s;
                  s.day = x.JDAY;
                  s.ice = x.ICETH(i);
                  s.top = x.T_CURRENT(x.KT(1), i);
                  s.bottom = x.T_CURRENT(x.K_BOTTOM(i), i);
                  s.heat_error = (held.heat - first.heat) -
                                 (x.HEAT_SURFACE_EXCHANGE(1) + x.HEAT_SEDIMENT(1) + x.HEAT_ICE(1));
                  s.volume = held.volume;
                  s.heat_ice = x.HEAT_ICE(1);
                  for (Int j = x.CUS(1); j <= x.BRANCH_DOWNSTREAM_SEGMENT(1); ++j) {
                    s.ice_heat += x.ICETH(j) * x.WIDTH(x.K_TOP_SEGMENT(j), j) *
                                  x.SEGMENT_LENGTH(j) / 3.273403726963929E-09;
                  }
                  samples.push_back(s);
                },
                console),
            0)
      << console;
  EXPECT_NE(console.find("Normal termination"), std::string::npos) << console;
  ASSERT_GT(samples.size(), 100u);

  // The ice: on within 5 days of the observed 2 January, off within 7 days
  // of the observed 3 April, unbroken between.
  std::size_t on = samples.size(), off = samples.size();
  for (std::size_t n = 0; n < samples.size(); ++n) {
    if (samples[n].ice > 0.0 && on == samples.size()) on = n;
    if (samples[n].ice > 0.0) off = n + 1;
  }
  ASSERT_LT(on, samples.size()) << "no ice";
  ASSERT_LT(off, samples.size()) << "the ice is still on at the end";
  EXPECT_NEAR(samples[on].day, 2.0, 5.0);
  EXPECT_NEAR(samples[off].day, 93.0, 7.0);
  Real peak = 0.0;
  for (std::size_t n = on; n < off; ++n) {
    ASSERT_GT(samples[n].ice, 0.0) << "open water on day " << samples[n].day;
    peak = std::max(peak, samples[n].ice);
    // Under the ice: the coldest water at the top, near 0 C, and the
    // deepest cell, which the bed warms, not far above 4 C.
    if (samples[n].day > samples[on].day + 2.0) {
      EXPECT_LE(samples[n].top, samples[n].bottom + 1e-9) << samples[n].day;
      EXPECT_GE(samples[n].top, -0.05) << samples[n].day;
      EXPECT_LT(samples[n].bottom, 5.0) << samples[n].day;
    }
  }
  EXPECT_GT(peak, 0.2);
  EXPECT_LT(peak, 1.0);

  // Freeze-up: the first ice is the supercooling of the surface water, whose
  // latent heat the water gets back (booked to the ice) in the same step.
  std::size_t frozen = 0;
  while (samples[frozen].ice_heat == 0.0) ++frozen;
  ASSERT_GT(frozen, 0u);
  EXPECT_EQ(samples[frozen - 1].heat_ice, 0.0);
  EXPECT_NEAR(samples[frozen].heat_ice * 4186000.0, samples[frozen].ice_heat,
              1e-12 * samples[frozen].ice_heat);

  // Heat and water kept in every step, with ice and without.  The heat
  // closes to about 1e-9 of what the lake holds (2 m3 C of 9e8 at the end),
  // as it does with the ice calculation off.
  for (const Sample& s : samples) {
    ASSERT_NEAR(s.volume / first.volume, 1.0, 1e-12) << s.day;
    ASSERT_NEAR(s.heat_error, 0.0, 1e-8 * std::abs(first.heat)) << s.day;
  }
  EXPECT_NE(m->HEAT_ICE(1), 0.0);
}

}  // namespace
}  // namespace rv
