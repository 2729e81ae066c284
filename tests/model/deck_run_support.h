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
// run printed and its exit status.
template <class Sample>
struct SampledRun {
  std::unique_ptr<Model> model;
  std::vector<Sample> samples;
  std::string console;
  int status = -1;

  void Run(const std::string& example, Sample (*take)(const Model&)) {
    DeckCopy deck(example);
    model = std::make_unique<Model>();
    samples.clear();
    status = RunDeckSampling(
        *model, deck, [this, take](const Model& x) { samples.push_back(take(x)); }, console);
  }
};

}  // namespace rv::testing
