// Whole runs: every deck under examples/ (listed when the program starts)
// and closed basins of 10 x 10 to 200 x 40 cells built from the seiche deck.
// Each reports the cells x steps per second of the run, the cost of a
// cell-step of the time loop and the share of the loop spent in each group
// of phases.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "constituents/constituent_step.h"
#include "model/model.h"
#include "model/run_model.h"
#include "step/time_loop.h"

namespace {

namespace fs = std::filesystem;
using rv::Int;
using rv::Model;
using rv::Real;
using Clock = std::chrono::steady_clock;

// ---- Phase timers -----------------------------------------------------------

enum Group { kStructures, kHydrodynamics, kHeat, kTransport, kKinetics, kOutputs, kGroups };
const char* const kGroupNames[kGroups] = {"structures", "hydrodynamics", "heat",
                                          "transport",  "kinetics",      "outputs"};

// What the phases of the runs of one benchmark took, summed over its runs.
struct RunTally {
  Clock::duration group[kGroups]{};
  Clock::duration loop{};
  Clock::duration run{};
  double cell_steps = 0.0;  // active cells summed over the accepted steps
  double steps = 0.0;
  int failed_status = 0;
  std::string error;  // what a failed run wrote to the error console
};
RunTally tally;

struct GroupTimer {
  Group g;
  Clock::time_point start = Clock::now();
  ~GroupTimer() { tally.group[g] += Clock::now() - start; }
};

// A phase of the program's table, called through a timer of its group.
template <int Id, Group G, class R, class... A>
struct Timed {
  static inline R (*phase)(Model&, A...) = nullptr;
  static R Call(Model& m, A... a) {
    GroupTimer timer{G};
    return phase(m, a...);
  }
};
template <int Id, Group G, class R, class... A>
auto Time(R (*phase)(Model&, A...)) {
  Timed<Id, G, R, A...>::phase = phase;
  return &Timed<Id, G, R, A...>::Call;
}

// The active cells of every branch at its waterbody's current surface.
double ActiveCells(const Model& m) {
  double cells = 0.0;
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
      for (Int i = m.CUS(jb); i <= m.BRANCH_DOWNSTREAM_SEGMENT(jb); ++i) {
        cells += m.K_BOTTOM(i) - m.KT(jw) + 1;
      }
    }
  }
  return cells;
}

void CountThenAdvance(Model& m) {
  tally.cell_steps += ActiveCells(m);
  tally.steps += 1.0;
  rv::kTimeLoopPhases.advance_time(m);
}

// The constituent step split into its kinetics and its transport, the two
// halves it calls in this order.
void ConstituentStepByHalves(Model& m) {
  if (!m.CONSTITUENTS_ACTIVE) return;
  Time<100, kKinetics>(rv::KineticsDispatch)(m);
  Time<101, kTransport>(rv::ConstituentTransport)(m);
}

rv::TimeLoopPhases TimedPhases() {
  const rv::TimeLoopPhases& p = rv::kTimeLoopPhases;
  rv::TimeLoopPhases t = p;
  t.blend_withdrawals = Time<1, kStructures>(p.blend_withdrawals);
  t.structure_flows = Time<2, kStructures>(p.structure_flows);
  t.lateral_fluxes = Time<3, kStructures>(p.lateral_fluxes);
  t.hydrodynamic_step = Time<4, kHydrodynamics>(p.hydrodynamic_step);
  t.heat_step = Time<5, kHeat>(p.heat_step);
  t.temperature_transport = Time<6, kTransport>(p.temperature_transport);
  t.constituent_step = ConstituentStepByHalves;
  t.advance_time = CountThenAdvance;
  t.write_outputs = Time<7, kOutputs>(p.write_outputs);
  t.write_restart = Time<8, kOutputs>(p.write_restart);
  return t;
}

void TimedRun(Model& m) {
  rv::ReadModelInput(m);
  rv::SetUpModel(m);
  const Clock::time_point start = Clock::now();
  rv::RunTimeLoop(m, TimedPhases());
  tally.loop += Clock::now() - start;
}

// ---- Runs in a scratch copy of a deck ---------------------------------------

// A fresh directory under the system's temporary directory, removed at the end.
class Scratch {
 public:
  explicit Scratch(const fs::path& deck) {
    std::random_device random;
    dir_ = fs::temp_directory_path() / ("rv_bench_" + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(dir_);
    for (const auto& entry : fs::directory_iterator(deck)) {
      if (entry.is_regular_file()) fs::copy_file(entry.path(), dir_ / entry.path().filename());
    }
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const fs::path& Dir() const { return dir_; }

 private:
  fs::path dir_;
};

// One whole run in `dir`, its console and error output dropped; adds to tally.
void RunIn(const fs::path& dir) {
  const fs::path saved = fs::current_path();
  fs::current_path(dir);
  {
    auto owner = std::make_unique<Model>();
    Model& m = *owner;
    m.io.SetConsoleSink([](std::string_view) {});
    m.io.SetErrorSink([](std::string_view line) { tally.error.append(line).append(" "); });
    const Clock::time_point start = Clock::now();
    const int status = rv::RunGuarded(m, TimedRun);
    tally.run += Clock::now() - start;
    if (status != 0) tally.failed_status = status;
  }
  fs::current_path(saved);
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Runs the deck once per iteration, each time in a fresh copy, and sets the
// counters: cells x steps per second of the whole run (set-up included), ns
// per cell-step of the time loop, and each group's share of the loop.
void RunDeckBenchmark(benchmark::State& state, const fs::path& deck) {
  tally = RunTally{};
  for (auto _ : state) {
    state.PauseTiming();
    Scratch scratch(deck);
    state.ResumeTiming();
    RunIn(scratch.Dir());
  }
  if (tally.failed_status != 0) {
    state.SkipWithError(
        ("the run ended with status " + std::to_string(tally.failed_status) + ": " + tally.error).c_str());
    return;
  }
  const double loop = Seconds(tally.loop);
  state.counters["cell_steps_per_s"] = tally.cell_steps / Seconds(tally.run);
  state.counters["ns_per_cell_step"] = 1e9 * loop / tally.cell_steps;
  state.counters["steps"] = tally.steps / static_cast<double>(state.iterations());
  state.counters["cells"] = tally.cell_steps / tally.steps;
  for (int g = 0; g < kGroups; ++g) {
    state.counters[std::string("share_") + kGroupNames[g]] = Seconds(tally.group[g]) / loop;
  }
}

// ---- Closed basins of any size ------------------------------------------------

// Rewrites the card of `label` (its value line, after the caption line) in
// the control file.
void SetCard(std::vector<std::string>& lines, std::string_view label, const std::string& values) {
  for (std::size_t n = 0; n + 1 < lines.size(); ++n) {
    if (lines[n].rfind(label, 0) == 0 && lines[n + 1].rfind(label, 0) == 0) {
      lines[n + 1] = std::string(label) + std::string(8 - label.size(), ' ') + values;
      return;
    }
  }
  std::fprintf(stderr, "no card %s in the seiche deck\n", std::string(label).c_str());
  std::abort();
}

// Rewrites the value lines of the list card `label` with `count` copies of
// `value` (eight columns), nine to a line.
void SetList(std::vector<std::string>& lines, std::string_view label, std::string_view value, Int count) {
  std::size_t n = 0;
  while (n < lines.size() && lines[n].rfind(label, 0) != 0) ++n;
  if (n == lines.size()) {
    std::fprintf(stderr, "no card %s in the seiche deck\n", std::string(label).c_str());
    std::abort();
  }
  const std::size_t first = n + 1;
  std::size_t last = first;
  while (last < lines.size() && lines[last].rfind(label, 0) == 0) ++last;
  std::vector<std::string> values;
  for (Int v = 0; v < count; v += 9) {
    std::string line = std::string(label) + std::string(8 - label.size(), ' ');
    for (Int j = v; j < std::min(count, v + 9); ++j) line += value;
    values.push_back(line);
  }
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.begin() + static_cast<std::ptrdiff_t>(last));
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(first), values.begin(), values.end());
}

std::string Field(const char* format, double v) {
  char text[32];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// Values ten to a line, eight columns each.
void WriteBlock(std::ofstream& out, const std::string& caption, const std::vector<double>& values,
                const char* format = "%8.3f") {
  out << "\n" << caption << "\n";
  for (std::size_t n = 0; n < values.size(); ++n) {
    out << Field(format, values[n]);
    if (n % 10 == 9 || n + 1 == values.size()) out << "\n";
  }
}

// The seiche deck widened to `segments` segments of 100 m and deepened to
// `layers` layers of 0.5 m (20 m wide), its surface tilted in the first mode
// by 2 cm, run for 864 s.
void BuildBasin(const fs::path& dir, Int segments, Int layers) {
  const Int imx = segments + 2;
  const Int kmx = layers + 2;
  std::vector<std::string> control;
  {
    std::ifstream in(dir / "rv_con.npt");
    for (std::string line; std::getline(in, line);) control.push_back(line);
  }
  char values[96];
  std::snprintf(values, sizeof values, "%8d%8d%8d%8d", 1, 1, imx, kmx);
  SetCard(control, "grid", values);
  std::snprintf(values, sizeof values, "%8d%8d%8d%8d%8d%8d%8d%8.1f", 2, imx - 1, 0, 0, 0, 0, 1, 0.0);
  SetCard(control, "branch", values);
  SetCard(control, "period", "   100.0  100.01    2015");
  SetList(control, "sod", "     0.3", imx);
  {
    std::ofstream out(dir / "rv_con.npt", std::ios::binary);
    for (const std::string& line : control) out << line << "\n";
  }

  // The bed at 100 m; the surface 1.1 m below the top of the grid.
  const double level = 100.0 + 0.5 * kmx - 1.1;
  std::ofstream bth(dir / "bth_1.npt", std::ios::binary);
  bth << "Closed rectangular basin of " << segments << " x " << layers << " cells\n";
  std::vector<double> surface(imx, level);
  for (Int i = 2; i <= imx - 1; ++i) {
    surface[i - 1] = level + 0.02 * std::cos(std::numbers::pi * (i - 1.5) / segments);
  }
  WriteBlock(bth, "Segment lengths, m", std::vector<double>(imx, 100.0));
  WriteBlock(bth, "Initial surface, m", surface, "%8.4f");
  WriteBlock(bth, "Orientation, rad", std::vector<double>(imx, 1.571));
  WriteBlock(bth, "Friction", std::vector<double>(imx, 70.0));
  WriteBlock(bth, "Layer heights, m", std::vector<double>(kmx, 0.5));
  for (Int i = 1; i <= imx; ++i) {
    std::vector<double> widths(kmx, 0.0);
    if (i > 1 && i < imx) std::fill(widths.begin() + 1, widths.end() - 1, 20.0);
    WriteBlock(bth, "Widths of segment " + std::to_string(i) + ", m", widths);
  }

  std::ofstream shade(dir / "shade.npt", std::ios::binary);
  shade << "Shade of every segment: none\n\n     seg   shade\n";
  for (Int i = 1; i <= imx; ++i) shade << Field("%8.0f", i) << "    1.00\n";

  std::ofstream wsc(dir / "wsc.npt", std::ios::binary);
  wsc << "Wind sheltering coefficient of every segment\n\n     day\n";
  for (double day : {100.0, 101.05}) {
    wsc << Field("%8.3f", day);
    for (Int i = 1; i <= imx; ++i) {
      wsc << "    1.00";
      if (i % 9 == 0 || i == imx) wsc << (i == imx ? "\n" : "\n        ");
    }
  }
}

fs::path ExamplesDir() { return fs::path(RV_SOURCE_DIR) / "examples"; }

void BM_BasinRun(benchmark::State& state) {
  Scratch scratch(ExamplesDir() / "seiche");
  BuildBasin(scratch.Dir(), static_cast<Int>(state.range(0)), static_cast<Int>(state.range(1)));
  RunDeckBenchmark(state, scratch.Dir());
}
BENCHMARK(BM_BasinRun)
    ->Args({10, 10})
    ->Args({50, 10})
    ->Args({100, 20})
    ->Args({200, 40})
    ->Unit(benchmark::kMillisecond);

// ns per cell-step of the time loop of the smallest and the largest basin,
// run in turn in every iteration, and their ratio (largest over smallest).
void BM_BasinCostGrowth(benchmark::State& state) {
  Scratch small(ExamplesDir() / "seiche");
  Scratch large(ExamplesDir() / "seiche");
  BuildBasin(small.Dir(), 10, 10);
  BuildBasin(large.Dir(), 200, 40);
  double ns[2] = {0.0, 0.0};
  for (auto _ : state) {
    int n = 0;
    for (const Scratch* s : {&small, &large}) {
      Scratch run(s->Dir());
      tally = RunTally{};
      RunIn(run.Dir());
      if (tally.failed_status != 0) {
        state.SkipWithError(("a basin run failed: " + tally.error).c_str());
        return;
      }
      ns[n++] += 1e9 * Seconds(tally.loop) / tally.cell_steps;
    }
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["ns_per_cell_step_10x10"] = ns[0] / runs;
  state.counters["ns_per_cell_step_200x40"] = ns[1] / runs;
  state.counters["large_over_small"] = ns[1] / ns[0];
}
BENCHMARK(BM_BasinCostGrowth)->Unit(benchmark::kMillisecond);

// One benchmark per deck found under examples/ when the program starts.
const bool kDecksRegistered = [] {
  std::vector<fs::path> decks;
  for (const auto& entry : fs::directory_iterator(ExamplesDir())) {
    if (fs::exists(entry.path() / "rv_con.npt")) decks.push_back(entry.path());
  }
  std::sort(decks.begin(), decks.end());
  for (const fs::path& deck : decks) {
    benchmark::RegisterBenchmark(("BM_DeckRun/" + deck.filename().string()).c_str(),
                                 [deck](benchmark::State& state) { RunDeckBenchmark(state, deck); })
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
