// Whole runs of the shipped decks against analytic results: the start-up,
// every phase of the time loop in its order, and the end of the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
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

// Runs a copy of a deck of examples/ from start to end in its directory,
// calling `sample` after the outputs of every accepted step; the deck's output
// files stay in the copy.  Returns the exit status; `console` receives what
// the run printed.
int RunDeck(Model& m, const testing::DeckCopy& deck, void (*sample)(const Model&),
            std::string& console) {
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

// The period of a surface record (Julian day, m) from its upward crossings of
// the mean level, s, and the largest excursion of each half period after the
// first crossing, m.
struct Oscillation {
  std::size_t crossings = 0;
  Real period = 0.0;
  std::vector<Real> peaks;
};
Oscillation Oscillate(const std::vector<std::pair<Real, Real>>& record, Real mean) {
  std::vector<Real> crossings;
  std::vector<Real> peaks = {0.0};
  for (std::size_t n = 1; n < record.size(); ++n) {
    const auto [d0, e0] = record[n - 1];
    const auto [d1, e1] = record[n];
    if ((e0 - mean) * (e1 - mean) < 0.0) peaks.push_back(0.0);
    peaks.back() = std::max(peaks.back(), std::abs(e1 - mean));
    if (e0 < mean && e1 >= mean)
      crossings.push_back((d0 + (mean - e0) / (e1 - e0) * (d1 - d0)) * 86400.0);
  }
  Oscillation o;
  o.crossings = crossings.size();
  if (crossings.size() > 1) o.period = (crossings.back() - crossings.front()) / Real(crossings.size() - 1);
  o.peaks.assign(peaks.begin() + 1, peaks.end());
  return o;
}

// The surface of the first segment less the basin's mean level after each
// output of a vector-plot file: after its 11 title lines and the grid, an
// output starts with the line of its Julian day and date (the only lines
// with a comma), then Z of the `segments` segments, then the top elevation of
// every layer from the surface layer down, segment by segment, then U and W.
std::vector<std::pair<Real, Real>> VectorPlotSurface(const testing::fs::path& file, std::size_t segments) {
  const std::vector<std::string> lines = testing::ReadLines(file);
  std::vector<std::pair<Real, Real>> record;
  for (std::size_t n = 11; n < lines.size(); ++n) {
    if (lines[n].find(',') == std::string::npos) continue;
    std::vector<Real> values;
    for (std::size_t k = n + 1; k < lines.size() && lines[k].find(',') == std::string::npos; ++k) {
      std::istringstream in(lines[k]);
      for (Real v; in >> v;) values.push_back(v);
    }
    const std::size_t layers = (values.size() - segments) / (3 * segments);
    if (layers == 0) break;
    Real mean = 0.0, first = 0.0;
    for (std::size_t j = 0; j < segments; ++j) {
      const Real elevation = values[segments + j * layers] - values[j];
      mean += elevation / Real(segments);
      if (j == 0) first = elevation;
    }
    record.emplace_back(std::stod(lines[n]), first - mean);
  }
  return record;
}

// A closed rectangular basin, 1000 m long and 4.4 m deep, released with its
// surface tilted in the first mode: it oscillates with the period 2L/sqrt(gh),
// its amplitude never grows, and its volume stays what it was.  The deck's
// vector-plot file, every 0.0002 days, shows the same.
TEST(WholeRun, SeicheHasTheBasinPeriodAndNeverGrows) {
  auto m = std::make_unique<Model>();
  std::string console;
  surface.clear();
  volumes.clear();
  testing::DeckCopy deck("examples/seiche");
  ASSERT_EQ(RunDeck(*m, deck, SampleSurfaceAndVolume, console), 0) << console;
  const Real mean = 104.4, g = 9.81, depth = 4.4, length = 1000.0;
  for (Real v : volumes) ASSERT_NEAR(v / volumes.front(), 1.0, 1e-12);

  const Oscillation stepped = Oscillate(surface, mean);
  const Oscillation written = Oscillate(VectorPlotSurface(deck.File("vpl_1.opt"), 10), 0.0);
  for (const Oscillation* o : {&stepped, &written}) {
    SCOPED_TRACE(o == &stepped ? "every step" : "vector-plot file");
    ASSERT_GE(o->crossings, 6u);
    EXPECT_NEAR(o->period / (2.0 * length / std::sqrt(g * depth)), 1.0, 0.01);
    ASSERT_GE(o->peaks.size(), 3u);
    EXPECT_GT(o->peaks[0], 0.01);  // the surface really moved (2 cm at the start)
    for (std::size_t n = 1; n + 1 < o->peaks.size(); ++n) EXPECT_LE(o->peaks[n], o->peaks[n - 1] * (1.0 + 1e-9));
  }
}

// The last table of this title in a snapshot file: one value per listed
// segment, in the line after the segment numbers.
std::vector<Real> LastSnapshotRow(const testing::fs::path& file, const std::string& title) {
  const std::vector<std::string> lines = testing::ReadLines(file);
  std::vector<Real> row;
  for (std::size_t n = 0; n + 3 < lines.size(); ++n) {
    if (lines[n].find(title) == std::string::npos) continue;
    row.clear();
    std::istringstream in(lines[n + 3]);
    for (Real v; in >> v;) row.push_back(v);
  }
  return row;
}

// A steady wind along a closed single-layer basin: once the seiches have died
// away, the surface slope balances the wind stress, tau / (rho g h).
TEST(WholeRun, WindSetUpBalancesTheStress) {
  auto owner = std::make_unique<Model>();
  Model& m = *owner;
  std::string console;
  volumes.clear();
  surface.clear();
  testing::DeckCopy deck("examples/wind_setup");
  ASSERT_EQ(RunDeck(m, deck, SampleSurfaceAndVolume, console), 0) << console;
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
  // The stress of an 8 m/s wind at 10 m: 0.00125 W^2 x 0.0005 sqrt(W).
  EXPECT_NEAR(tau, 0.00125 * 64.0 * 0.0005 * std::sqrt(8.0), 1e-15);

  // The snapshot at the end shows the slope: its surface deviation (positive
  // downwards, 4 decimals) of every segment.
  const std::vector<Real> z = LastSnapshotRow(deck.File("snp_1.opt"), "Water Surface Deviation");
  ASSERT_EQ(z.size(), std::size_t(n));
  Real tx = 0, ty = 0, txx = 0, txy = 0;
  for (std::size_t j = 0; j < z.size(); ++j) {
    const Real xj = 250.0 + 500.0 * Real(j);
    tx += xj, ty -= z[j], txx += xj * xj, txy -= xj * z[j];
  }
  EXPECT_NEAR((n * txy - tx * ty) / (n * txx - tx * tx) / (tau / (9.81 * 2.5)), 1.0, 0.01);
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
  testing::DeckCopy deck("examples/reservoir");
  ASSERT_EQ(RunDeck(m, deck, nullptr, console), 0) << console;
  EXPECT_TRUE(m.END_OF_RUN);
  EXPECT_GE(m.JDAY, m.RUN_END_DAY);
  EXPECT_NE(console.find("\n                           Normal termination\n"), std::string::npos)
      << console;
}

}  // namespace
}  // namespace rv
