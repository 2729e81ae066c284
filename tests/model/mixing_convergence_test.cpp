// Vertical mixing of a small closed basin run at several time steps: the
// Lake Mendota grid (four segments of 2375 m, 25 water layers, the lake's
// hypsography) with the surface heat exchange off, a steady wind and a
// prescribed initial temperature profile.  What must not depend on the step
// does not: a steady wind mixing down into a linear stratification gives
// the same profile at 30 s and 60 s and deepens the layer about as fast as
// the laboratory law for wind-driven entrainment, and a column with dense
// water above light water overturns to its mean temperature at any step,
// keeping its heat exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "deck_run_support.h"

namespace rv {
namespace {

constexpr Int kMonitor = 3;  // the deep-hole segment

// Initial temperature (C) of each water layer from the surface down: the
// surface layer holds the top 1 m, then 1 m layers.
std::vector<Real> LayerProfile(Real (*of_depth)(Real)) {
  std::vector<Real> t;
  for (int j = 0; j < 25; ++j) t.push_back(of_depth(j == 0 ? 0.5 : j + 0.5));  // centre depth, m
  return t;
}

// Values in 8-column fields, after a blank 8-column label when `label`.
std::string Fields(const std::vector<Real>& values, int precision, bool label) {
  std::string line(label ? 8 : 0, ' ');
  char text[32];
  for (Real v : values) {
    std::snprintf(text, sizeof text, "%8.*f", precision, v);
    line += text;
  }
  return line;
}

// The deck edited into the analytic case: `days` from day 95, largest step
// `dlt` (s), no surface heat exchange, the initial profile `t0`, a steady
// wind of `wind` m/s at 10 m (off when 0).
void SetUpCase(testing::DeckCopy& deck, Real days, Real dlt, const std::vector<Real>& t0,
               Real wind) {
  char text[16];
  std::snprintf(text, sizeof text, "%.4f", 95.0 + days);
  testing::EditField(deck, "period", 1, 2, text);
  std::snprintf(text, sizeof text, "%.1f", dlt);
  testing::EditField(deck, "dt-max", 1, 1, text);
  testing::EditField(deck, "initial", 1, 1, "-1.0");
  testing::EditField(deck, "proc-off", 1, 4, "OFF");
  if (wind == 0.0) testing::EditField(deck, "proc-off", 1, 1, "OFF");

  std::vector<std::string> profile = {"Initial temperature of each layer", "", "Temperature, C"};
  for (std::size_t j = 0; j < t0.size(); j += 9) {
    profile.push_back(
        Fields(std::vector<Real>(t0.begin() + static_cast<long>(j),
                                 t0.begin() + static_cast<long>(std::min(j + 9, t0.size()))),
               3, true));
  }
  deck.SetLines(profile, "vpr_1.npt");

  // Air temperature, dew point, wind, direction, cloud, short wave: only the
  // wind matters with the heat exchange off.
  auto met = deck.Lines("met_1.npt");
  met.resize(3);
  for (Real day : {94.0, 400.0})
    met.push_back(Fields({day, 10.0, 5.0, wind, 0.7854, 5.0, 0.0}, 4, false));
  deck.SetLines(met, "met_1.npt");
}

struct Outcome {
  std::unique_ptr<Model> model;
  testing::Held first, last;
  Real heat_in = 0.0;              // m3 C through the surface and the bed
  std::vector<Real> day, surface;  // surface-layer temperature after every step
  Real ustar = 0.0;                // shear velocity of the wind stress, m/s
  Real n2 = 0.0;                   // initial buoyancy frequency squared of the top 10 m, 1/s2
};

Outcome RunCase(Real days, Real dlt, const std::vector<Real>& t0, Real wind) {
  testing::DeckCopy deck("examples/mendota");
  SetUpCase(deck, days, dlt, t0, wind);
  Outcome o;
  o.model = std::make_unique<Model>();
  std::string console;
  bool started = false;
  const int status = testing::RunDeckSampling(
      *o.model, deck,
      [&](const Model& x) {
        const Int kt = x.KT(1);
        o.last = testing::HeldByBranch(x, 1, 1);
        if (!started) {
          started = true;
          o.first = o.last;
          o.n2 = x.GRAVITY * (x.RHO(kt + 10, kMonitor) - x.RHO(kt, kMonitor)) / (1000.0 * 10.0);
          return;
        }
        o.heat_in = x.HEAT_SURFACE_EXCHANGE(1) + x.HEAT_SEDIMENT(1) + x.HEAT_ICE(1);
        o.day.push_back(x.JDAY);
        o.surface.push_back(x.T_CURRENT(kt, kMonitor));
        o.ustar = std::sqrt(
            std::hypot(x.WIND_STRESS_LONGITUDINAL(kMonitor), x.WIND_STRESS_LATERAL(kMonitor)));
      },
      console);
  EXPECT_EQ(status, 0) << console;
  EXPECT_NE(console.find("Normal termination"), std::string::npos) << console;
  // A closed basin: the water stays and the heat changes only by what
  // crossed the surface and the bed.
  EXPECT_NEAR(o.last.volume / o.first.volume, 1.0, 1e-12);
  EXPECT_NEAR(o.last.heat - o.first.heat, o.heat_in, 1e-9 * o.first.heat);
  return o;
}

Real SurfaceAt(const Outcome& o, Real day) {
  std::size_t n = 0;
  for (std::size_t j = 0; j < o.day.size(); ++j) {
    if (std::abs(o.day[j] - day) < std::abs(o.day[n] - day)) n = j;
  }
  return o.surface.at(n);
}

// A steady wind of 5 m/s over water stratified by 0.4 C/m (20 C at the
// surface), for one day.  A layer mixed from the top to depth D out of the
// linear profile T = 20 - 0.4 z keeps its heat at 20 - 0.2 D, so the
// surface temperature gives the mixed depth; the laboratory law of
// wind-driven entrainment into a linear stratification is D = 1.05 u*
// (t / N)^(1/2).
TEST(MixingConvergence, WindMixingIntoLinearStratificationIsTheSameAtShortSteps) {
  const auto t0 = LayerProfile([](Real z) { return 20.0 - 0.4 * z; });
  const Outcome a = RunCase(1.0, 30.0, t0, 5.0);
  const Outcome b = RunCase(1.0, 60.0, t0, 5.0);
  ASSERT_FALSE(HasFailure());

  // Every cell of the basin within 0.02 C at the two steps.
  Real worst = 0.0;
  const Model& ma = *a.model;
  const Model& mb = *b.model;
  for (Int i = ma.CUS(1); i <= ma.BRANCH_DOWNSTREAM_SEGMENT(1); ++i) {
    for (Int k = ma.KT(1); k <= ma.K_BOTTOM(i); ++k) {
      worst = std::max(worst, std::abs(ma.T_CURRENT(k, i) - mb.T_CURRENT(k, i)));
    }
  }
  EXPECT_LT(worst, 0.02);

  // The wind mixes: the surface cools and the water at 5.5 m warms.
  const Int kt = ma.KT(1);
  EXPECT_LT(ma.T_CURRENT(kt, kMonitor), 19.0);
  EXPECT_GT(ma.T_CURRENT(kt + 5, kMonitor), t0[5] + 0.1);

  // After the day, the mixed depth within a factor of two of the laboratory
  // law (about 0.6 of it here).
  ASSERT_GT(a.n2, 0.0);
  ASSERT_GT(a.ustar, 0.0);
  const Real depth = 2.0 * (20.0 - SurfaceAt(a, 96.0)) / 0.4;
  const Real law = 1.05 * a.ustar * std::sqrt(86400.0 / std::sqrt(a.n2));
  EXPECT_GT(depth, 0.5 * law) << "law " << law;
  EXPECT_LT(depth, 2.0 * law) << "law " << law;
}

// Water of 6 C over water of 16 C (the upper water denser), no wind, for six
// hours: at any step the column overturns to the mean temperature of the
// basin and the heat stays exactly.
TEST(MixingConvergence, DenseWaterAboveLightOverturnsToTheMeanAtAnyStep) {
  const auto t0 = LayerProfile([](Real z) { return z < 10.0 ? 6.0 : 16.0; });
  for (Real dlt : {60.0, 300.0, 900.0}) {
    SCOPED_TRACE(dlt);
    const Outcome o = RunCase(0.25, dlt, t0, 0.0);
    if (HasFailure()) return;
    const Real mean = o.first.heat / o.first.volume;
    EXPECT_GT(mean, 8.0);
    EXPECT_LT(mean, 10.0);
    const Model& m = *o.model;
    for (Int i = m.CUS(1); i <= m.BRANCH_DOWNSTREAM_SEGMENT(1); ++i) {
      for (Int k = m.KT(1); k <= m.K_BOTTOM(i); ++k) {
        ASSERT_NEAR(m.T_CURRENT(k, i), mean, 0.01) << "layer " << k << " segment " << i;
      }
    }
  }
}

}  // namespace
}  // namespace rv
