// A restart continues exactly as the uninterrupted run: a deck run from its
// start to its end, and the same deck broken off right after its restart
// file of a middle day and restarted from that file, give the same later output rows in
// every output file, the same restart files at later days and the same
// console lines, once the run-stamp lines and the run-statistics blocks are
// masked.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "model/model.h"
#include "model/run_model.h"
#include "platform/clock.h"
#include "platform/diagnostics.h"
#include "step/time_loop.h"
#include "../input/input_test_support.h"
#include "../model/deck_run_support.h"

namespace rv {
namespace {

namespace fs = std::filesystem;
using testing::DeckCopy;
using testing::EditField;

struct Run {
  int status = -1;
  std::vector<std::string> console;
  std::string errors;
};

// The status of a run broken off by the test.
constexpr int kInterrupted = 99;
// The day after whose restart file the interrupted run is broken off.
Real interrupt_day = 0.0;

// The restart output, then the run broken off as a killed program would be
// (its files closed with what they hold, no normal end) once the restart
// file of the interruption day is written.
void WriteRestartAndBreakOff(Model& m) {
  kTimeLoopPhases.write_restart(m);
  if (m.JDAY >= interrupt_day) throw RunStop(kInterrupted, "");
}

void InterruptedProgram(Model& m) {
  ReadModelInput(m);
  SetUpModel(m);
  TimeLoopPhases phases = kTimeLoopPhases;
  phases.write_restart = WriteRestartAndBreakOff;
  RunTimeLoop(m, phases);
}

// The whole program in the deck's directory, with the clock pinned; broken
// off after the restart file of `stop_day` when that is given.
Run RunProgram(const fs::path& dir, const char* stop_day = nullptr) {
  Run run;
  Model m;
  m.io.SetConsoleSink([&run](std::string_view line) { run.console.emplace_back(line); });
  m.io.SetErrorSink([&run](std::string_view line) { run.errors += std::string(line); });
  PinnedClock clock(WallClock{2024, 5, 6, 7, 8, 9, 0}, 0.0);
  testing::WorkingDirectory here(dir);
  if (stop_day == nullptr) {
    run.status = RunModel(m);
  } else {
    interrupt_day = std::stod(stop_day);
    run.status = RunGuarded(m, InterruptedProgram);
  }
  return run;
}

// The lines of an output file with the run-stamp lines masked and the
// run-statistics blocks (the empty line before "Normal termination at "
// through the CPU line) left out.
std::vector<std::string> Masked(const fs::path& file) {
  const std::vector<std::string> lines = testing::ReadLines(file);
  std::vector<std::string> kept;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    if (line.rfind("Normal termination at ", 0) == 0) {
      if (!kept.empty() && kept.back().empty()) kept.pop_back();
      while (n < lines.size() && lines[n].rfind("  Total cpu runtime", 0) != 0) ++n;
      continue;
    }
    const bool stamp = line.find("Model run at ") != std::string::npos ||
                       line.find("Model restarted at ") != std::string::npos;
    kept.push_back(stamp ? "(run stamp)" : line);
  }
  return kept;
}

// The file's later rows as the restarted run wrote them: the same file as
// the uninterrupted run's, or (for the files that every start begins anew)
// the same header followed by the uninterrupted run's last rows.
void ExpectSameLaterRows(const fs::path& whole, const fs::path& restarted,
                         const std::string& name) {
  const std::vector<std::string> a = Masked(whole);
  const std::vector<std::string> b = Masked(restarted);
  if (a == b) return;
  const bool started_anew = name.rfind("qwo_", 0) == 0 || name.rfind("two_", 0) == 0 ||
                            name.rfind("cwo_", 0) == 0 || name.rfind("dwo_", 0) == 0 ||
                            name == "blend_ratios.opt" || name == "avoidance_log.opt" ||
                            name == "rv.wrn";  // the warnings of the restarted run alone
  if (!started_anew) {
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
    FAIL() << name << " differs first at line " << n + 1 << ":\n  uninterrupted: "
           << (n < a.size() ? a[n] : "(end)") << "\n  restarted:     "
           << (n < b.size() ? b[n] : "(end)");
  }
  ASSERT_LE(b.size(), a.size()) << name;
  std::size_t header = 0;
  while (header < b.size() && a[header] == b[header]) ++header;
  EXPECT_TRUE(std::equal(b.begin() + static_cast<long>(header), b.end(),
                         a.end() - static_cast<long>(b.size() - header)))
      << name << ": the restarted rows are not the last rows of the uninterrupted run";
}

struct InvarianceDeck {
  const char* source;  // deck directory under the source tree
  const char* end_day;     // the run's end day, as its control field
  const char* middle_day;  // the first part is broken off after its restart file of this day
  int kinetics_interval;   // kinetics every n steps; n > 1: the middle day falls between updates
  std::function<void(DeckCopy&)> edit;  // further edits (outputs, processes, ...)
};

// The step count that a restart file holds (its first value).
int SavedStepCount(const fs::path& file) {
  std::ifstream in(file);
  int nit = -1;
  in >> nit;
  return nit;
}

void ExpectRestartInvariance(const InvarianceDeck& d) {
  const auto prepare = [&d](DeckCopy& deck) {
    // The run to the end day, restart files from the middle day on, every
    // half day.
    EditField(deck, "period", 1, 2, d.end_day);
    EditField(deck, "restart", 1, 1, "ON");
    EditField(deck, "restart", 1, 2, "1");
    EditField(deck, "rst-day", 1, 1, d.middle_day);
    EditField(deck, "rst-frq", 1, 1, "0.5");
    EditField(deck, "constit", 1, 3, std::to_string(d.kinetics_interval));
    if (d.edit) d.edit(deck);
  };
  DeckCopy whole(d.source);
  prepare(whole);
  std::set<std::string> inputs;
  for (const auto& entry : fs::directory_iterator(whole.Dir())) {
    inputs.insert(entry.path().filename().string());
  }
  const Run whole_run = RunProgram(whole.Dir());
  ASSERT_EQ(whole_run.status, 0) << whole_run.errors;

  // The same run broken off right after its restart file of the middle day.
  DeckCopy stopped(d.source);
  prepare(stopped);
  const Run first_part = RunProgram(stopped.Dir(), d.middle_day);
  ASSERT_EQ(first_part.status, kInterrupted) << first_part.errors;
  const std::string middle(d.middle_day);
  const std::string restart_file = "rso" + middle.substr(0, middle.find('.')) + ".opt";
  ASSERT_TRUE(fs::exists(stopped.File(restart_file))) << restart_file;
  if (d.kinetics_interval > 1) {
    // The restart must fall between two kinetics updates to show that what
    // the last update left is carried over.
    EXPECT_NE(SavedStepCount(stopped.File(restart_file)) % d.kinetics_interval, 0)
        << "the middle day falls on a kinetics update";
  }

  // The same directory continues from that file.
  EditField(stopped, "restart", 1, 3, "ON");
  auto lines = stopped.Lines();
  lines[testing::FindLine(lines, "f-rstin", 1)] = "f-rstin " + restart_file;
  stopped.SetLines(lines);
  const Run second_part = RunProgram(stopped.Dir());
  ASSERT_EQ(second_part.status, 0) << second_part.errors;

  // Console: the first part's lines, then the second part's, are the
  // uninterrupted run's.
  std::vector<std::string> console = first_part.console;
  console.insert(console.end(), second_part.console.begin(), second_part.console.end());
  EXPECT_EQ(console, whole_run.console);

  for (const auto& entry : fs::directory_iterator(whole.Dir())) {
    const std::string name = entry.path().filename().string();
    if (inputs.count(name) != 0) continue;
    ASSERT_TRUE(fs::exists(stopped.File(name))) << name;
    ExpectSameLaterRows(entry.path(), stopped.File(name), name);
  }
}

struct FieldEdit {
  const char* label;
  int occurrence;
  int field;
  const char* text;
};

void ApplyEdits(DeckCopy& deck, std::initializer_list<FieldEdit> edits) {
  for (const FieldEdit& e : edits) EditField(deck, e.label, e.occurrence, e.field, e.text);
}

// Freezing weather: the meteorology file of the reservoir deck with air at
// -20 C and light wind on every day.
void FreezingWeather(DeckCopy& deck) {
  std::vector<std::string> lines = {"Freezing air, dry and calm", "", "    JDAY"};
  for (int day = 100; day <= 103; ++day) {
    lines.push_back(" " + std::to_string(day) + ".000 -20.000 -25.000   3.000   4.712   2.000");
  }
  deck.SetLines(lines, "met.npt");
}

TEST(RestartInvariance, ARestartContinuesAsTheUninterruptedRun) {
  const InvarianceDeck decks[] = {
      // Kinetics every third step, the restart between two updates; every
      // per-waterbody file, the time series and the outlet outflows.
      {"examples/reservoir", "102.0", "101.0", 3,
       [](DeckCopy& deck) {
         ApplyEdits(deck, {{"profile", 1, 1, "ON"},     {"profile", 1, 2, "1"},
                           {"profile", 1, 3, "2"},      {"prof-day", 1, 1, "100.0"},
                           {"prof-frq", 1, 1, "0.25"},  {"prof-seg", 1, 1, "4"},
                           {"prof-seg", 1, 2, "9"},     {"sheet", 1, 1, "ON"},
                           {"sheet", 1, 2, "1"},        {"sheet", 1, 3, "2"},
                           {"sht-day", 1, 1, "100.0"},  {"sht-frq", 1, 1, "0.25"},
                           {"sht-seg", 1, 1, "4"},      {"sht-seg", 1, 2, "9"},
                           {"vector", 1, 1, "ON"},      {"vector", 1, 2, "1"},
                           {"vec-day", 1, 1, "100.0"},  {"vec-frq", 1, 1, "0.25"},
                           {"contour", 1, 1, "ON"},     {"contour", 1, 2, "1"},
                           {"con-day", 1, 1, "100.0"},  {"con-frq", 1, 1, "0.25"},
                           {"series", 1, 1, "ON"},      {"series", 1, 2, "1"},
                           {"series", 1, 3, "2"},       {"ser-day", 1, 1, "100.0"},
                           {"ser-frq", 1, 1, "0.1"},    {"ser-seg", 1, 1, "4"},
                           {"ser-seg", 1, 2, "9"},      {"ser-pos", 1, 1, "1.0"},
                           {"ser-pos", 1, 2, "-3"},     {"outflow", 1, 1, "ON"},
                           {"outflow", 1, 2, "1"},      {"outflow", 1, 3, "1"},
                           {"out-day", 1, 1, "100.0"},  {"out-frq", 1, 1, "0.1"},
                           {"out-seg", 1, 1, "11"}});
       }},
      // Near-freezing water under freezing air: the ice cover forms on the
      // first day and is there at the restart; epiphyton and sediment grow
      // in every step on the rate factors of the last kinetics update, and
      // the formatted kinetic-flux file writes its sums every quarter day.
      {"examples/reservoir", "102.0", "101.0", 5,
       [](DeckCopy& deck) {
         ApplyEdits(deck, {{"initial", 1, 1, "0.5"},   {"epi-on", 1, 1, "ON"},
                           {"epi-init", 1, 1, "1.0"},  {"sediment", 1, 1, "ON"},
                           {"sediment", 1, 3, "1.0"},  {"flux", 1, 1, "ASCII"},
                           {"flux", 1, 2, "1"},        {"flux-day", 1, 1, "100.0"},
                           {"flux-frq", 1, 1, "0.25"}, {"flux-on", 1, 1, "ON"},
                           {"flux-on", 3, 1, "ON"},    {"flux-on", 20, 1, "ON"}});
         FreezingWeather(deck);
       }},
      // The same under the simple ice growth, which forms the equilibrium
      // temperature of each segment from the weather of every step.
      {"examples/reservoir", "102.0", "101.0", 5,
       [](DeckCopy& deck) {
         ApplyEdits(deck, {{"initial", 1, 1, "0.5"}, {"ice", 1, 2, "SIMPLE"}});
         FreezingWeather(deck);
       }},
      // Lake Mendota in January with the detailed ice: the restart falls
      // on the ice's first day, the winter rule and the new ice carried over.
      {"examples/mendota_winter", "6.75", "6.25", 1,
       [](DeckCopy& deck) { EditField(deck, "dt-max", 1, 1, "300.0"); }},
      // The sloped river with its withdrawal and downstream head, and the
      // junction of three branches in two waterbodies.
      {"examples/river", "101.5", "101.0", 5, nullptr},
      {"examples/junction", "101.5", "101.0", 5, nullptr},
      {"examples/lake", "155.0", "154.0", 5, nullptr},
      // A sloped reach that drains: the grid adjustment lowers the bottoms
      // of its shallow upstream segments before and after the restart.
      {"tests/output/data/sloped_reach", "100.45", "100.3", 3, nullptr},
      // The reservoir drained and filled: the restart falls while two of its
      // segments are out of the branch, which the rising water brings back
      // after it; the water balance carries the water they took out.
      {"examples/reservoir", "103.0", "101.5", 1,
       [](DeckCopy& deck) {
         testing::MakeDrainAndFill(deck);
         ApplyEdits(deck, {{"snap-frq", 1, 1, "0.25"}});
       }},
      // Two basins joined by a pipe, a pump and a reversible outlet of basin
      // 1 that generates, pumps back from basin 2 and stands idle from before
      // the restart to the end (its direction flags, the pumped-back water in
      // its column and the inflow of basin 2 stay as the pumping left them;
      // the last restart file shows them); snapshots of both basins.
      {"examples/two_basins", "100.42", "100.3", 5,
       [](DeckCopy& deck) {
         ApplyEdits(deck, {{"devices", 1, 2, "1"},     {"outlets", 1, 1, "1"},
                           {"o-interp", 1, 1, "OFF"},  {"o-top", 1, 1, "2"},
                           {"o-bottom", 1, 1, "6"},    {"o-sink", 1, 1, "LINE"},
                           {"o-elev", 1, 1, "102.0"},  {"o-width", 1, 1, "5.0"},
                           {"reverse", 1, 1, "1"},
                           {"reverse", 1, 2, "2"},     {"reverse", 1, 3, "3"},
                           {"reverse", 1, 4, "2"},     {"reverse", 1, 5, "2"},
                           {"reverse", 1, 6, "3"}});
         deck.SetLines({"Reversible outlet of basin 1, m3/s", "", "    JDAY",
                        " 100.000   0.200", " 100.150  -0.200", " 100.250   0.000",
                        " 100.450   0.200", " 100.550  -0.200", " 101.000  -0.200"},
                       "qot_1.npt");
         ApplyEdits(deck, {{"rst-frq", 1, 1, "0.1"},    {"snapshot", 1, 1, "ON"},
                           {"snapshot", 1, 2, "1"},     {"snapshot", 1, 3, "2"},
                           {"snap-day", 1, 1, "100.0"}, {"snap-frq", 1, 1, "0.1"},
                           {"snap-seg", 1, 1, "2"},     {"snap-seg", 1, 2, "5"},
                           {"snapshot", 2, 1, "ON"},    {"snapshot", 2, 2, "1"},
                           {"snapshot", 2, 3, "2"},     {"snap-day", 2, 1, "100.0"},
                           {"snap-frq", 2, 1, "0.1"},   {"snap-seg", 2, 1, "8"},
                           {"snap-seg", 2, 2, "11"},    {"screen", 1, 1, "ON"},
                           {"screen", 1, 2, "1"},       {"scr-day", 1, 1, "100.0"},
                           {"scr-frq", 1, 1, "0.1"}});
       }},
  };
  for (const InvarianceDeck& d : decks) {
    SCOPED_TRACE(d.source);
    ExpectRestartInvariance(d);
  }
}

}  // namespace
}  // namespace rv
