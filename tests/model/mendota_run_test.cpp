// The Lake Mendota 2015 deck, run from its spring start (uniform 4 C, just
// after the ice went off) to the first days of the buoy record, with a longer
// time step.  The whole season runs in the release build for the deck's
// README; this shortened run checks what must hold on the way: the run ends
// normally with finite temperatures, the closed basin keeps its water and
// gains exactly the heat its surface and bed gave, the lake stratifies, and
// the deep-hole temperature near the surface and at 20 m is within a few
// degrees of the buoy.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "deck_run_support.h"

namespace rv {
namespace {

// Temperature (C) of one time-series file, by Julian day.
std::map<Real, Real> SeriesTemperature(const testing::fs::path& file) {
  std::map<Real, Real> t;
  for (const std::string& line : testing::ReadLines(file)) {
    std::istringstream row(line);
    Real day = 0, dlt = 0, elws = 0, temperature = 0;
    if (row >> day >> dlt >> elws >> temperature) t[day] = temperature;
  }
  return t;
}

TEST(MendotaRun, SpringToEarlySummerStratifiesAndMeetsTheBuoy) {
  testing::DeckCopy deck("examples/mendota");
  // To 3 July 2015, 14:24, with steps of up to 300 s instead of the deck's 60 s:
  // a fifth of the cost.  The longer step mixes more heat down in spring (on
  // 25 June the water at 20.5 m is 1.5 C and at 12.5 m 2.4 C warmer than with
  // 60 s), which the loose margins below allow.
  testing::EditField(deck, "period", 1, 2, "184.6");
  testing::EditField(deck, "dt-max", 1, 1, "300.0");
  auto m = std::make_unique<Model>();
  std::string console;
  // What the basin holds before the first step and after every step, and the
  // heat that entered through the surface and the bed up to then (m3 C).
  testing::Held first, last;
  Real heat_in = 0.0;
  bool started = false;
  ASSERT_EQ(testing::RunDeckSampling(
                *m, deck,
                [&](const Model& x) {
                  last = testing::HeldByBranch(x, 1, 1);
                  if (!started) first = last, started = true;
                  heat_in = x.HEAT_SURFACE_EXCHANGE(1) + x.HEAT_SEDIMENT(1) + x.HEAT_ICE(1);
                },
                console),
            0)
      << console;
  EXPECT_NE(console.find("Normal termination"), std::string::npos) << console;

  // A closed basin: the water stays, and the heat it gains is what the
  // surface exchange, the absorbed short wave and the bed gave.
  EXPECT_NEAR(last.volume / first.volume, 1.0, 1e-12);
  EXPECT_NEAR(last.heat - first.heat, heat_in, 1e-9 * last.heat) << "heat gained " << last.heat - first.heat;

  // The first and the last time-series locations: 0.5 m and 20.5 m below the
  // surface at the deep-hole segment.
  const auto top = SeriesTemperature(deck.File("tsr_1.opt"));
  const auto deep = SeriesTemperature(deck.File("tsr_21.opt"));
  ASSERT_GT(top.size(), 700u);  // every 3 h from day 95
  ASSERT_EQ(top.size(), deep.size());
  for (Int location = 1; location <= 21; ++location) {
    for (const auto& [day, t] : SeriesTemperature(deck.File("tsr_" + std::to_string(location) + ".opt"))) {
      ASSERT_TRUE(std::isfinite(t) && t > -1.0 && t < 35.0) << "location " << location << " day " << day;
    }
  }

  // Spring: the column starts mixed; by early summer the surface is warmer
  // than 20 m by several degrees (the buoy shows about 12.5 C in late June).
  EXPECT_LT(std::abs(top.at(100.0) - deep.at(100.0)), 2.0);
  EXPECT_GT(top.at(150.5) - deep.at(150.5), 5.0);
  EXPECT_GT(top.at(176.5) - deep.at(176.5), 8.0);

  // The buoy at noon, 25 June to 3 July 2015: (day, 0 m, 20 m), C.
  struct Buoy {
    Real day, surface, bottom;
  };
  const Buoy buoy[] = {{176.5, 23.51, 10.02}, {177.5, 22.47, 9.97}, {178.5, 22.86, 10.01},
                       {179.5, 22.54, 10.02}, {180.5, 22.85, 9.99}, {181.5, 22.26, 9.99},
                       {182.5, 22.30, 10.11}, {183.5, 22.11, 9.98}, {184.5, 22.77, 9.95}};
  // Over these days the simulated surface runs about 2 C warm: each day
  // within 4 C, and on average within 3 C.
  Real surface_error = 0, bottom_error = 0;
  for (const Buoy& b : buoy) {
    SCOPED_TRACE(b.day);
    ASSERT_EQ(top.count(b.day), 1u);
    EXPECT_NEAR(top.at(b.day), b.surface, 4.0);
    EXPECT_NEAR(deep.at(b.day), b.bottom, 4.0);
    surface_error += std::abs(top.at(b.day) - b.surface) / static_cast<Real>(std::size(buoy));
    bottom_error += std::abs(deep.at(b.day) - b.bottom) / static_cast<Real>(std::size(buoy));
  }
  EXPECT_LT(surface_error, 3.0);
  EXPECT_LT(bottom_error, 3.0);
}

}  // namespace
}  // namespace rv
