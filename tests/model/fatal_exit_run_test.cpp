// Whole runs of the example reservoir that end by the fatal exits of the time
// loop: an outlet that drains the reservoir faster than its surface layer can
// follow.  With the smallest step at one hour and the step limits off, the
// surface layer goes negative at the smallest step (the unstable-surface
// exit); with the step control free to shorten the step, the surface falls
// until the branch keeps too few segments (the insufficient-segments exit).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../input/input_test_support.h"

namespace rv {
namespace {

using testing::DeckCopy;
using testing::Edit;
using testing::ReadLines;

constexpr const char* kAbnormalLine = " Abnormal termination - see the file rv.err for more information";

// The reservoir with an outlet flow of 20000 m3/s all through the run.
void DrainReservoir(DeckCopy& deck) {
  testing::ApplyEdits(deck, {{" 100.000", 0, 1, "20000.0", 0, "qot.npt"},
                             {" 101.000", 0, 1, "20000.0", 0, "qot.npt"},
                             {" 102.000", 0, 1, "20000.0", 0, "qot.npt"}});
}

// What every fatal end leaves: exit status 1, the abnormal-termination line as
// the last console line, both message files on disk, and no sign of a normal
// end in the snapshot file.
void ExpectFatalEnd(const DeckCopy& deck, const testing::ProgramRun& run) {
  EXPECT_FALSE(run.hung);
  EXPECT_EQ(run.status, 1) << run.errors;
  EXPECT_EQ(run.errors, "");
  const auto console = ReadLines(deck.File("console.txt"));
  ASSERT_FALSE(console.empty());
  EXPECT_EQ(console.back(), kAbnormalLine);
  EXPECT_TRUE(std::filesystem::exists(deck.File("rv.wrn")));
  const std::string snapshot = testing::TempDir::Read(deck.File("snp.opt").string());
  EXPECT_NE(snapshot.find("RIVOSTRATA"), std::string::npos);
  EXPECT_EQ(snapshot.find("Normal termination"), std::string::npos);
  for (const auto& entry : std::filesystem::directory_iterator(deck.Dir())) {
    EXPECT_NE(entry.path().filename().string().rfind("rso", 0), 0u) << "a restart file was written";
  }
}

TEST(FatalExitRun, NegativeSurfaceLayerAtTheSmallestStep) {
  DeckCopy deck("examples/reservoir");
  DrainReservoir(deck);
  testing::ApplyEdits(deck, {{"steps", 1, 2, "3600.0"},
                             {"dt-limit", 1, 1, "OFF"},
                             {"dt-limit", 1, 2, "OFF"}});
  const auto run = testing::RunProgram(deck.Dir());
  ExpectFatalEnd(deck, run);

  const auto report = ReadLines(deck.File("rv.err"));
  ASSERT_GE(report.size(), 6u);
  EXPECT_EQ(report[0].rfind("Unstable water surface elevation on day 100.", 0), 0u) << report[0];
  EXPECT_EQ(report[1].rfind(", negative surface layer thickness using minimum timestep at iteration ",
                            0),
            0u)
      << report[1];
  EXPECT_EQ(report[2],
            "Segment, Water surface elevation, m  Bottom elevation, m  Elevation difference, m");
  // One row per segment from the one before the current upstream segment to
  // the one after the downstream segment (11 of the branch), in order, each
  // 76 characters long.
  const std::size_t rows = report.size() - 3;
  int segment = std::stoi(report[3].substr(0, 8));
  EXPECT_GE(segment, 1);
  for (std::size_t n = 3; n < report.size(); ++n) {
    SCOPED_TRACE(report[n]);
    EXPECT_EQ(report[n].size(), 76u);
    EXPECT_EQ(std::stoi(report[n].substr(0, 8)), segment++);
    // The difference is the surface less the bottom value.
    const double ws = std::stod(report[n].substr(20, 8));
    const double bottom = std::stod(report[n].substr(46, 8));
    EXPECT_NEAR(std::stod(report[n].substr(68, 8)), ws - bottom, 0.0015);
  }
  EXPECT_EQ(segment - 1, 12) << "the last row is the segment after the branch's downstream end";
  EXPECT_GE(rows, 3u);

  // The warning on the segment that went negative is the last one written.
  const auto warnings = ReadLines(deck.File("rv.wrn"));
  ASSERT_GE(warnings.size(), 2u);
  EXPECT_NE(warnings[warnings.size() - 2].find("Computational warning at Julian day = "),
            std::string::npos);
  EXPECT_NE(warnings.back().find("timestep = 3600.000"), std::string::npos) << warnings.back();
  EXPECT_NE(warnings.back().find("layer thickness = -"), std::string::npos) << warnings.back();
}

TEST(FatalExitRun, BranchLeftWithTooFewSegments) {
  DeckCopy deck("examples/reservoir");
  DrainReservoir(deck);
  const auto run = testing::RunProgram(deck.Dir());
  ExpectFatalEnd(deck, run);

  const auto report = ReadLines(deck.File("rv.err"));
  ASSERT_EQ(report.size(), 3u);
  EXPECT_EQ(report[0], "Fatal error - insufficient segments in branch 1");
  EXPECT_EQ(report[1].rfind("Julian day = 100.", 0), 0u) << report[1];
  // The surface layer is the new one after the removal: below the layers the
  // branch needs for two segments (11 of 12 layers of the grid here).
  EXPECT_NE(report[1].find(" water surface layer = 11"), std::string::npos) << report[1];
  EXPECT_EQ(report[2], "Minimum water surface located at segment 11 with a bottom layer at 11");
  // The layers were taken away one after another before the exit.
  const std::string snapshot = testing::TempDir::Read(deck.File("snp.opt").string());
  EXPECT_NE(snapshot.find("Subtract layer 10"), std::string::npos);
}

}  // namespace
}  // namespace rv
