// Whole runs of the example decks with a look at the model after every step,
// and the water, heat and dissolved mass the grid holds.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../input/input_test_support.h"
#include "model/model.h"
#include "model/run_model.h"
#include "output/outputs.h"
#include "step/time_loop.h"

namespace rv::testing {

// What the active cells of one branch hold.
struct Held {
  Real volume = 0.0;  // m3
  Real heat = 0.0;    // m3 x deg C
  Real mass = 0.0;    // g of constituent 1 (dissolved solids)
};

inline Held HeldByBranch(const Model& m, Int jw, Int jb) {
  Held h;
  const Int kt = m.KT(jw);
  for (Int i = m.CUS(jb); i <= m.BRANCH_DOWNSTREAM_SEGMENT(jb); ++i) {
    for (Int k = kt; k <= m.K_BOTTOM(i); ++k) {
      const Real v = k == kt ? m.SURFACE_LAYER_VOLUME(i) : m.CELL_VOLUME(k, i);
      h.volume += v;
      h.heat += v * m.T_CURRENT(k, i);
      if (m.CONSTITUENT_COUNT > 0) h.mass += v * m.C_CURRENT(k, i, 1);
    }
  }
  return h;
}

// Called before the first step and after the outputs of every accepted step.
inline std::function<void(const Model&)> deck_run_sample;

inline void SampleAfterOutputs(Model& m) {
  WriteOutputs(m);
  if (deck_run_sample) deck_run_sample(m);
}

// Reads the deck, sets the model up, calls `before` and runs the time loop
// with `phases`.
inline void StartAndRun(Model& m, const TimeLoopPhases& phases, void (*before)(Model&) = nullptr) {
  ReadModelInput(m);
  SetUpModel(m);
  if (before != nullptr) before(m);
  RunTimeLoop(m, phases);
}

inline void StartAndRunSampling(Model& m) {
  TimeLoopPhases phases = kTimeLoopPhases;
  phases.write_outputs = SampleAfterOutputs;
  StartAndRun(m, phases, [](Model& x) {
    if (deck_run_sample) deck_run_sample(x);
  });
}

// Runs the deck in its directory from start to end; `console` receives what
// the run printed.  Returns the exit status.
inline int RunDeckSampling(Model& m, const DeckCopy& deck,
                           std::function<void(const Model&)> sample, std::string& console) {
  m.io.SetConsoleSink([&console](std::string_view line) { console += std::string(line) + "\n"; });
  m.io.SetErrorSink([&console](std::string_view line) { console += std::string(line) + "\n"; });
  WorkingDirectory here(deck.Dir());
  deck_run_sample = std::move(sample);
  const int status = RunGuarded(m, StartAndRunSampling);
  deck_run_sample = nullptr;
  return status;
}

// One whole run of a deck shared by the tests of a suite: the model at the
// end, a sample taken before the first step and after every step, what the
// run printed, its exit status, and the run's directory with its output files.
template <class Sample>
struct SampledRun {
  std::unique_ptr<Model> model;
  std::vector<Sample> samples;
  std::string console;
  int status = -1;
  std::unique_ptr<DeckCopy> deck;

  void Run(const std::string& example, Sample (*take)(const Model&)) {
    deck = std::make_unique<DeckCopy>(example);
    model = std::make_unique<Model>();
    samples.clear();
    status = RunDeckSampling(
        *model, *deck, [this, take](const Model& x) { samples.push_back(take(x)); }, console);
  }
  void Reset() {
    model.reset();
    deck.reset();
  }
};

// The time-series files tsr_1.opt, tsr_2.opt, ... of a run show in their
// column Q (columns 41-50, m3/s; 11 title lines and a label line before the
// rows), averaged over the rows dated after `after`, the expected flows.
inline void ExpectSeriesFlows(const DeckCopy& deck, Real after, const std::vector<Real>& expected) {
  for (std::size_t j = 1; j <= expected.size(); ++j) {
    SCOPED_TRACE("tsr_" + std::to_string(j) + ".opt");
    const std::vector<std::string> lines = ReadLines(deck.File("tsr_" + std::to_string(j) + ".opt"));
    Real sum = 0.0;
    int rows = 0;
    for (std::size_t n = 12; n < lines.size(); ++n) {
      if (std::stod(lines[n].substr(0, 10)) <= after) continue;
      sum += std::stod(lines[n].substr(40, 10));
      ++rows;
    }
    ASSERT_GT(rows, 0);
    EXPECT_NEAR(sum / rows, expected[j - 1], 0.05);
  }
}

// The example reservoir drained through its outlet from day 100.25 to 101.45
// (its surface from layer 3 to layer 7, segments 2 and 3 leaving) and filled
// by its inflow from day 101.55 to 102.75 (back to layer 3, both segments
// joining again), to day 103: the series files carried on to day 103 (the
// deck's last record repeated), the mass balance and four derived quantities
// on.
inline void MakeDrainAndFill(DeckCopy& deck) {
  EditField(deck, "period", 1, 2, "103.0");
  EditField(deck, "compute", 1, 3, "ON");  // the mass balance too
  auto lines = deck.Lines();
  for (const char* label : {"TN      ", "%DO     ", "TSS     ", "TISS    "}) {
    SetField(lines[FindLine(lines, label, 0)], 1, "ON");
  }
  deck.SetLines(lines);
  deck.SetLines({"Outlet structure outflow, m3/s", "", "    JDAY", " 100.000   4.200",
                 " 100.250 3000.00", " 101.350 3000.00", " 101.450   0.000", " 103.000   0.000"},
                "qot.npt");
  deck.SetLines({"Branch inflow, m3/s", "", "    JDAY", " 100.000   3.500", " 101.450   3.500",
                 " 101.550 3000.00", " 102.650 3000.00", " 102.750   3.500", " 103.000   3.500"},
                "qin.npt");
  for (const char* file : {"met.npt", "tin.npt", "cin.npt", "qtr.npt", "ttr.npt", "ctr.npt"}) {
    auto series = deck.Lines(file);
    series.push_back(" 103.000" + series.back().substr(8));
    deck.SetLines(series, file);
  }
  auto wind = deck.Lines("wsc.npt");
  wind.push_back(" 103.000" + wind[wind.size() - 2].substr(8));
  wind.push_back(wind[wind.size() - 2]);
  deck.SetLines(wind, "wsc.npt");
}

}  // namespace rv::testing
