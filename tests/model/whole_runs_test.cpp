// Whole runs of the shipped decks against analytic results: the start-up,
// every phase of the time loop in its order, and the end of the run.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../input/input_test_support.h"
#include "model/model.h"
#include "model/run_model.h"
#include "output/outputs.h"
#include "setup/initial_conditions.h"
#include "step/time_loop.h"

namespace rv {
namespace {

// Called after every accepted step of a run started by RunDeck.
void (*after_step)(const Model&) = nullptr;
void OutputsThenSample(Model& m) {
  WriteOutputs(m);
  if (after_step != nullptr) after_step(m);
}
void StartAndRun(Model& m) {
  ReadModelInput(m);
  SetUpModel(m);
  TimeLoopPhases phases = kTimeLoopPhases;
  phases.write_outputs = OutputsThenSample;
  RunTimeLoop(m, phases);
}

// Runs a deck of examples/ from start to end in a copy of its directory,
// calling `sample` after the outputs of every accepted step.  Returns the
// exit status; `console` receives what the run printed.
int RunDeck(Model& m, const std::string& example, void (*sample)(const Model&),
            std::string& console) {
  testing::DeckCopy deck("examples/" + example);
  m.io.SetConsoleSink([&console](std::string_view line) { console += std::string(line) + "\n"; });
  m.io.SetErrorSink([&console](std::string_view line) { console += std::string(line) + "\n"; });
  testing::WorkingDirectory here(deck.Dir());
  after_step = sample;
  const int status = RunGuarded(m, StartAndRun);
  after_step = nullptr;
  return status;
}

// Water held in the active cells, m3.
Real Volume(const Model& m) {
  Real total = 0.0;
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
      for (Int i = m.CUS(jb); i <= m.BRANCH_DOWNSTREAM_SEGMENT(jb); ++i) {
        AddColumnContent(m, m.KT(jw), i, m.SURFACE_LAYER_AREA, total, [](Int) { return 1.0; });
      }
    }
  }
  return total;
}

// The surface of segment 2 and the volume after every step.
std::vector<std::pair<Real, Real>> surface;  // (Julian day, m)
std::vector<Real> volumes;                   // m3
void SampleSurfaceAndVolume(const Model& m) {
  surface.emplace_back(m.JDAY, m.ELWS(2));
  volumes.push_back(Volume(m));
}

// A closed rectangular basin, 1000 m long and 4.4 m deep, released with its
// surface tilted in the first mode: it oscillates with the period 2L/sqrt(gh),
// its amplitude never grows, and its volume stays what it was.
TEST(WholeRun, SeicheHasTheBasinPeriodAndNeverGrows) {
  auto m = std::make_unique<Model>();
  std::string console;
  surface.clear();
  volumes.clear();
  ASSERT_EQ(RunDeck(*m, "seiche", SampleSurfaceAndVolume, console), 0) << console;
  const Real mean = 104.4, g = 9.81, depth = 4.4, length = 1000.0;
  for (Real v : volumes) ASSERT_NEAR(v / volumes.front(), 1.0, 1e-12);

  // Upward crossings of the mean surface give the period; the largest
  // excursion of each half period never grows.
  std::vector<Real> crossings;
  std::vector<Real> peaks = {0.0};
  for (std::size_t n = 1; n < surface.size(); ++n) {
    const auto [d0, e0] = surface[n - 1];
    const auto [d1, e1] = surface[n];
    if ((e0 - mean) * (e1 - mean) < 0.0) peaks.push_back(0.0);
    peaks.back() = std::max(peaks.back(), std::abs(e1 - mean));
    if (e0 < mean && e1 >= mean)
      crossings.push_back((d0 + (mean - e0) / (e1 - e0) * (d1 - d0)) * 86400.0);
  }
  ASSERT_GE(crossings.size(), 6u);
  const Real period = (crossings.back() - crossings.front()) / Real(crossings.size() - 1);
  EXPECT_NEAR(period / (2.0 * length / std::sqrt(g * depth)), 1.0, 0.01);
  EXPECT_GT(peaks[1], 0.01);  // the surface really moved (2 cm at the start)
  for (std::size_t n = 2; n + 1 < peaks.size(); ++n) EXPECT_LE(peaks[n], peaks[n - 1] * (1.0 + 1e-9));
}

// A steady wind along a closed single-layer basin: once the seiches have died
// away, the surface slope balances the wind stress, tau / (rho g h).
TEST(WholeRun, WindSetUpBalancesTheStress) {
  auto owner = std::make_unique<Model>();
  Model& m = *owner;
  std::string console;
  volumes.clear();
  surface.clear();
  ASSERT_EQ(RunDeck(m, "wind_setup", SampleSurfaceAndVolume, console), 0) << console;
  for (Real v : volumes) ASSERT_NEAR(v / volumes.front(), 1.0, 1e-12);

  // Least-squares slope of the surface over the segment centres.
  const Int us = m.BRANCH_UPSTREAM_SEGMENT(1), ds = m.BRANCH_DOWNSTREAM_SEGMENT(1);
  Real sx = 0, sy = 0, sxx = 0, sxy = 0, x = 0;
  const Real n = ds - us + 1;
  for (Int i = us; i <= ds; ++i) {
    const Real xi = x + 0.5 * m.SEGMENT_LENGTH(i);
    x += m.SEGMENT_LENGTH(i);
    sx += xi, sy += m.ELWS(i), sxx += xi * xi, sxy += xi * m.ELWS(i);
  }
  const Real slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  // The stress per unit density (m2/s2) along the basin over 2.5 m of water.
  const Real tau = m.WIND_STRESS_LONGITUDINAL(us + 4);
  ASSERT_GT(tau, 0.0);
  EXPECT_NEAR(slope / (tau / (9.81 * 2.5)), 1.0, 0.01);
}

void StartUp(Model& m) {
  ReadModelInput(m);
  SetUpModel(m);
}

// The first step starts from surface faces formed from the initial surface,
// as every later step starts from those of the step before.
TEST(WholeRun, FirstStepSeesTheInitialSurfaceAtEveryFace) {
  auto owner = std::make_unique<Model>();
  Model& m = *owner;
  testing::DeckCopy deck("examples/seiche");
  m.io.SetConsoleSink([](std::string_view) {});
  {
    testing::WorkingDirectory here(deck.Dir());
    ASSERT_EQ(RunGuarded(m, StartUp), 0);
  }
  for (Int i = m.CUS(1); i < m.BRANCH_DOWNSTREAM_SEGMENT(1); ++i) {
    SCOPED_TRACE(i);
    const Real face = 0.5 * (m.SURFACE_LAYER_THICKNESS(i) + m.SURFACE_LAYER_THICKNESS(i + 1));
    EXPECT_GT(face, 0.0);
    EXPECT_EQ(m.SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE(i), face);
    EXPECT_EQ(m.SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE_SAVED(i), face);
  }
}

// The shipped example runs from its start to its end and ends normally.
TEST(WholeRun, ExampleReservoirEndsNormally) {
  auto owner = std::make_unique<Model>();
  Model& m = *owner;
  std::string console;
  ASSERT_EQ(RunDeck(m, "reservoir", nullptr, console), 0) << console;
  EXPECT_TRUE(m.END_OF_RUN);
  EXPECT_GE(m.JDAY, m.RUN_END_DAY);
  EXPECT_NE(console.find("\n                           Normal termination\n"), std::string::npos)
      << console;
}

}  // namespace
}  // namespace rv
