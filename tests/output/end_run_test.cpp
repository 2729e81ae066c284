// The normal end: run statistics in the snapshot files that are on, files
// closed, the message files removed or kept, the final console lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "input/control_input.h"
#include "model/run_model.h"
#include "output/outputs.h"
#include "output/warnings.h"
#include "platform/clock.h"
#include "../setup/tables_fixture.h"

namespace rv {
namespace {

namespace fs = std::filesystem;
using testing::DeckSpec;
using testing::MakeDeck;
using testing::TempDir;

// 3 March 2021, 14:05:07.
constexpr WallClock kEndClock{2021, 3, 3, 14, 5, 7, 42};

// Two waterbodies: the first with its snapshot file on (holding an earlier
// report), the second with only its vector-plot file; one time-series
// location; both message files open; the statistics of a run of 480 steps.
std::unique_ptr<Model> EndDeck() {
  DeckSpec spec;
  spec.waterbodies = 2;
  spec.branches = 2;
  spec.time_series_locations = 1;
  auto owner = MakeDeck(spec);
  Model& m = *owner;
  m.SNAPSHOT_ON(1) = true;
  m.VECTOR_ON(2) = true;
  m.TIME_SERIES_ON = true;
  m.io.OpenAppend(m.SNAPSHOT_UNIT(1), "snp1.opt");
  m.io.OpenNew(m.VECTOR_UNIT(2), "vpl2.opt");
  m.io.OpenNew(m.TIME_SERIES_UNITS(1), "tsr_1.opt");
  m.io.OpenMessage(kWarningFileUnit, "rv.wrn");
  m.io.OpenMessage(kErrorFileUnit, "rv.err");
  m.MAX_ACTIVE_CELLS = 32;
  m.MIN_ACTIVE_CELLS = 28;
  m.SEGMENT_LENGTH_MIN = 250.0;
  m.SEGMENT_LENGTH_MAX = 1000.0;
  m.LAYER_HEIGHT_MIN = 0.5;
  m.LAYER_HEIGHT_MAX = 2.0;
  m.NIT = 480;
  m.NV = 7;
  m.DLTAV = 180.6;
  m.ELTMJD = 3.3;
  m.CPU_TIME_AT_START = 1.5;
  return owner;
}

TEST(EndRun, StatisticsGoToTheSnapshotFilesThatAreOn) {
  testing::WorkIn dir;
  TempDir::Write("snp1.opt", "earlier report\r\n");
  auto owner = EndDeck();
  Model& m = *owner;
  PinnedClock clock(kEndClock, 1.5 + 90.6);  // 1.51 CPU minutes since the start
  std::vector<std::string> console;
  m.io.SetConsoleSink([&](std::string_view line) { console.emplace_back(line); });
  EndRun(m);

  EXPECT_EQ(TempDir::Read("snp1.opt"),
            TempDir::Read(std::string(RV_SOURCE_DIR) + "/tests/output/data/end_run/snapshot.opt"));
  EXPECT_EQ(m.RUN_DATE_TEXT.Str(), "20210303");
  EXPECT_EQ(m.RUN_TIME_TEXT.Str(), "140507.420");
  EXPECT_EQ(console, (std::vector<std::string>{"", "                           Normal termination"}));
  // Everything closed; the message files are gone without a warning.
  for (int unit : {m.SNAPSHOT_UNIT(1), m.VECTOR_UNIT(2), m.TIME_SERIES_UNITS(1),
                   kWarningFileUnit, kErrorFileUnit}) {
    EXPECT_FALSE(m.io.IsOpen(unit)) << unit;
  }
  EXPECT_TRUE(fs::exists("vpl2.opt"));
  EXPECT_TRUE(fs::exists("tsr_1.opt"));
  EXPECT_FALSE(fs::exists("rv.wrn"));
  EXPECT_FALSE(fs::exists("rv.err"));
}

// The violation share is a real per cent of the steps, 0 before any step;
// the hours and CPU minutes are the fractions left after the whole days.
TEST(EndRun, ViolationShareAndTimes) {
  struct Case {
    Int nit, nv;
    Real eltmjd, cpu_seconds;
    const char* violations;
    const char* simulation;
    const char* cpu;
  };
  for (const Case& c :
       {Case{0, 0, 0.0, 0.0, "0.00", "0 days 0.00 hours", "0.00 min"},
        Case{3, 1, 1.0, 6.0, "33.33", "1 days 0.00 hours", "0.10 min"},
        Case{400, 399, 10.75, 3600.0, "99.75", "10 days 18.00 hours", "60.00 min"}}) {
    testing::WorkIn dir;
    auto owner = EndDeck();
    Model& m = *owner;
    m.NIT = c.nit;
    m.NV = c.nv;
    m.ELTMJD = c.eltmjd;
    m.CPU_TIME_AT_START = 0.0;
    PinnedClock clock(kEndClock, c.cpu_seconds);
    m.io.SetConsoleSink([](std::string_view) {});
    EndRun(m);
    const std::string text = TempDir::Read("snp1.opt");
    const std::string at = std::to_string(c.nit) + " steps";
    EXPECT_NE(text.find("    % violations       = " + std::string(c.violations) + "\r\n"),
              std::string::npos) << at << "\n" << text;
    EXPECT_NE(text.find("  Simulation time      = " + std::string(c.simulation) + "\r\n"),
              std::string::npos) << at << "\n" << text;
    EXPECT_NE(text.find("  Total cpu runtime    = " + std::string(c.cpu) + "\r\n"),
              std::string::npos) << at << "\n" << text;
  }
}

// With every snapshot file off the statistics appear nowhere; a warning
// keeps "rv.wrn"; the run ends with status 0 and the console's last line,
// ended by CR LF, is the normal-termination line.
TEST(EndRun, AWarningKeepsTheWarningFile) {
  testing::WorkIn dir;
  auto owner = EndDeck();
  Model& m = *owner;
  m.io.Close(m.SNAPSHOT_UNIT(1));
  fs::remove("snp1.opt");
  m.SNAPSHOT_ON(1) = false;
  WriteWarning(m, "one warning");
  ::testing::internal::CaptureStdout();
  const int status = RunGuarded(m, [](Model& model) { EndRun(model); });
  const std::string console = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0);
  // The kept warning file is named on the console after the end line.
  EXPECT_EQ(console,
            "\r\n                           Normal termination\r\n"
            " Warnings were written - see the file rv.wrn\r\n");
  EXPECT_EQ(TempDir::Read("rv.wrn"), "one warning\r\n");
  EXPECT_FALSE(fs::exists("rv.err"));
  EXPECT_FALSE(fs::exists("snp1.opt"));
}

}  // namespace
}  // namespace rv
