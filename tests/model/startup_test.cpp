/*
 * Checks how a run starts: reading the head of the control file, deriving the counts and refusing
 * a grid too large to store. Decks are made by taking the fixture's lines, replacing some of them
 * and writing the result as rv_con.npt into a temporary directory. The ReadControlHead tests read
 * it in this process and look at the model, while the Program test runs the built executable there
 * and looks at its exit status and stderr. The storage test sets its counts directly and needs no
 * deck.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/model.h"
#include "model/run_model.h"
#include "../platform/test_support.h"
#include "platform/diagnostics.h"
#include "platform/format.h"

namespace rv {
namespace {

namespace fs = std::filesystem;
using testing::InputStopMessage;
using testing::TempDir;

// The control-file head of tests/model/data: one waterbody, two branches,
// 9 segments, 6 layers; dimension card 1 has its data on line 16, card 2 on
// line 19, card 3 on line 22 and card 4 on line 25.
std::vector<std::string> FixtureLines() {
  std::ifstream in(std::string(RV_SOURCE_DIR) + "/tests/model/data/rv_con_head.npt");
  std::vector<std::string> lines;
  // getline drops the line feed, so WriteDeck has to put the line ends back.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A data line of a dimension card: 8-column label, then 8-column integers.
std::string CardLine(const std::string& label, const std::vector<long>& values) {
  std::string line = label;
  // Pads a short label, and would cut a long one, so that the first number starts in column 9.
  // With {1, -4, 2} the line ends at column 32, which leaves any later field of the card blank.
  line.resize(8, ' ');
  for (long v : values) line += FormatInt(v, 8);
  return line;
}


void WriteDeck(const TempDir& dir, const std::vector<std::string>& lines) {
  std::string bytes;
  // Lines end in CR LF, so these tests also cover that the carriage return does not get into a
  // title or a number.
  for (const std::string& line : lines) bytes += line + "\r\n";
  TempDir::Write(dir.File("rv_con.npt"), bytes);
}

struct ProgramResult {
  // Stays -1 unless the shell exited normally, so it cannot be mistaken for an exit status.
  int status = -1;
  std::string out, err;
};

ProgramResult RunProgram(const TempDir& dir) {
  // The cd comes first because the program looks for rv_con.npt in its working directory; the two
  // output files are relative too and land beside the deck.
  const std::string command = "cd '" + dir.File("") + "' && '" + RV_PROGRAM +
                              "' > stdout.txt 2> stderr.txt";
  const int raw = std::system(command.c_str());
  ProgramResult r;
  // system() returns a wait status, not the exit status: on Linux an exit with 2 arrives as 512.
  // It must be tested with WIFEXITED before it is unpacked.
  if (raw != -1 && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
  r.out = TempDir::Read(dir.File("stdout.txt"));
  r.err = TempDir::Read(dir.File("stderr.txt"));
  return r;
}

TEST(ReadControlHead, ReadsTheTitleBlockAndTheDimensionCards) {
  TempDir dir;
  WriteDeck(dir, FixtureLines());
  // Must be in place before ReadControlHead, which finds the control file through the working
  // directory.
  testing::WorkingDirectory in(dir.File(""));
  auto model = std::make_unique<Model>();
  Model& m = *model;
  ReadControlHead(m);

  ASSERT_EQ(m.TITLE.Extent(1), 11);
  EXPECT_EQ(m.TITLE(1).Trimmed(), "Start-up fixture: title line 1");
  EXPECT_EQ(m.TITLE(2).View().substr(0, 12), "Title line 2");
  // A title holds 72 characters, columns 9 to 80. Index 69 is therefore column 78, and matching
  // "end" up to the end of the view checks the length as well.
  EXPECT_EQ(m.TITLE(2).View().substr(69), "end");  // column 80 is the last character
  EXPECT_EQ(m.TITLE(3).View().substr(67), "col80");  // what follows column 80 is not read
  EXPECT_EQ(m.TITLE(4).Trimmed(), "x");
  EXPECT_TRUE(m.TITLE(5).IsBlank());
  EXPECT_EQ(m.TITLE(10).Trimmed(), "Title line 10");
  EXPECT_TRUE(m.TITLE(11).IsBlank());

  const std::map<std::string, Int> counts = {
      {"WATERBODY_COUNT", m.WATERBODY_COUNT}, {"BRANCH_COUNT", m.BRANCH_COUNT},
      {"SEGMENT_COUNT", m.SEGMENT_COUNT},     {"LAYER_COUNT", m.LAYER_COUNT},
      {"TRIBUTARY_COUNT", m.TRIBUTARY_COUNT}, {"MAX_BRANCH_STRUCTURES", m.MAX_BRANCH_STRUCTURES},
      {"BARRIER_COUNT", m.BARRIER_COUNT},     {"WITHDRAWAL_COUNT", m.WITHDRAWAL_COUNT},
      {"GATE_COUNT", m.GATE_COUNT},           {"SPILLWAY_COUNT", m.SPILLWAY_COUNT},
      {"PIPE_COUNT", m.PIPE_COUNT},           {"PUMP_COUNT", m.PUMP_COUNT},
      {"generic", m.GENERIC_CONSTITUENT_COUNT}, {"SS", m.SUSPENDED_SOLIDS_COUNT},
      {"ALGAE", m.ALGAL_GROUP_COUNT},         {"EPIPHYTON", m.EPIPHYTON_GROUP_COUNT},
      {"demand", m.CBOD_GROUP_COUNT},           {"DATE_LIST_CAPACITY", m.DATE_LIST_CAPACITY},
      {"CONSTITUENT_COUNT", m.CONSTITUENT_COUNT}, {"TRIBUTARY_CAPACITY", m.TRIBUTARY_CAPACITY},
      {"WITHDRAWAL_CAPACITY", m.WITHDRAWAL_CAPACITY}};
  // The last entries are derived. CONSTITUENT_COUNT is 15 plus the groups: 15 + 1 generic + 2 SS +
  // 2 algae + 1 demand = 21. Both capacities add the one gate and the one pump to a count of 1,
  // giving 3.
  const std::map<std::string, Int> expected = {
      {"WATERBODY_COUNT", 1}, {"BRANCH_COUNT", 2}, {"SEGMENT_COUNT", 9}, {"LAYER_COUNT", 6},
      {"TRIBUTARY_COUNT", 1}, {"MAX_BRANCH_STRUCTURES", 2}, {"BARRIER_COUNT", 0},
      {"WITHDRAWAL_COUNT", 1}, {"GATE_COUNT", 1}, {"SPILLWAY_COUNT", 0}, {"PIPE_COUNT", 0},
      {"PUMP_COUNT", 1}, {"generic", 1}, {"SS", 2}, {"ALGAE", 2}, {"EPIPHYTON", 0},
      {"demand", 1}, {"DATE_LIST_CAPACITY", 5}, {"CONSTITUENT_COUNT", 21},
      {"TRIBUTARY_CAPACITY", 3}, {"WITHDRAWAL_CAPACITY", 3}};
  EXPECT_EQ(counts, expected);

  // The control file stays open on channel 10 after dimension card 4.
  EXPECT_TRUE(m.io.IsOpen(10));
  EXPECT_EQ(m.io.LineNumber(10), 25);
  EXPECT_GE(m.CPU_TIME_AT_START, 0.0);
}

TEST(ReadControlHead, ClampsNegativeCountsAndReadsBlankFieldsAsZero) {
  std::vector<std::string> lines = FixtureLines();
  lines[18] = CardLine("devices", {1, 2, 0, 1, -2, 0, 0, 1});
  lines[21] = CardLine("groups", {1, -4, 2});  // fields 4 and 5 blank
  TempDir dir;
  WriteDeck(dir, lines);
  testing::WorkingDirectory in(dir.File(""));
  auto model = std::make_unique<Model>();
  Model& m = *model;
  ReadControlHead(m);
  EXPECT_EQ(m.GATE_COUNT, 0);
  EXPECT_EQ(m.SUSPENDED_SOLIDS_COUNT, 0);
  EXPECT_EQ(m.CBOD_GROUP_COUNT, 0);
  // An empty group is a range whose last index is one below its first, so a loop over it does
  // nothing.
  EXPECT_EQ(m.SS_LAST_INDEX, m.SS_FIRST_INDEX - 1);
  // 15 + 1 generic + 2 algae, with the -4 taken as 0.
  EXPECT_EQ(m.CONSTITUENT_COUNT, 18);
  // One tributary and one pump. An unclamped gate count of -2 would give 1 - 2 + 1 = 0.
  EXPECT_EQ(m.TRIBUTARY_CAPACITY, 2);
  EXPECT_EQ(m.WITHDRAWAL_CAPACITY, 2);
}

TEST(CreateModelStorage, StorageThatCannotBeHadStopsTheRunWithStatus2) {
  auto model = std::make_unique<Model>();
  Model& m = *model;
  m.WATERBODY_COUNT = 1;
  m.BRANCH_COUNT = 1;
  m.SEGMENT_COUNT = 100000;
  m.LAYER_COUNT = 99999999;
  // The derived counts have to be set before the storage is sized. The grid here has about 1e13
  // cells, so even one byte per cell would pass the limit.
  DeriveCounts(m);
  const std::string message = InputStopMessage([&] { CreateModelStorage(m); });
  EXPECT_NE(message.find("of model storage, more than the 16 GiB"), std::string::npos) << message;
}

// The program run in a directory holding a (possibly altered) control-file head.
struct ProgramCase {
  std::string name;
  bool write_deck;
  std::size_t keep_lines;                  // lines of the fixture kept (0: all)
  std::map<std::size_t, std::string> edits;  // line number (from 1) -> new line
  int status;
  std::vector<std::string> message;  // texts the one-line message must hold
};

TEST(Program, StopsWithOneLineAfterAHeadOnlyDeckOrOnABadHead) {
  const ProgramCase cases[] = {
      // A valid head is read whole; the head-only fixture then ends where
      // card 1 of the rest of the control file should start.
      {"valid head", true, 0, {}, 2, {"rv_con.npt, line 26: the file ends early"}},
      {"negative count", true, 0, {{19, CardLine("devices", {1, 2, 0, 1, -1, 0, 0, 1})}}, 2,
       {"rv_con.npt, line 26: the file ends early"}},
      {"no control file", false, 0, {}, 2, {"rv_con.npt"}},
      {"malformed grid field", true, 0, {{16, "GRID           1       2     9x6       6"}}, 2,
       {"rv_con.npt", "line 16", "SEGMENT_COUNT"}},
      {"malformed list field", true, 0, {{25, "MISCELL      5.5"}}, 2,
       {"rv_con.npt", "line 25", "DATE_LIST_CAPACITY"}},
      {"ends in the title block", true, 8, {}, 2, {"rv_con.npt"}},
      {"ends before the list card", true, 23, {}, 2, {"rv_con.npt"}},
      {"storage that cannot be had", true, 0,
       {{16, CardLine("grid", {1, 2, 100000, 99999999})}}, 2, {"storage"}},
  };
  for (const ProgramCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (c.write_deck) {
      std::vector<std::string> lines = FixtureLines();
      // The cut comes before the edits, so an edit may only name a line that is kept.
      if (c.keep_lines > 0) lines.resize(c.keep_lines);
      for (const auto& [number, text] : c.edits) lines[number - 1] = text;
      WriteDeck(dir, lines);
    }
    const ProgramResult r = RunProgram(dir);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.status == 0) {
      EXPECT_EQ(r.err, "");
      continue;
    }
    // Exactly one line feed: a second message, or one without its line end, fails here.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    for (const std::string& text : c.message) {
      EXPECT_NE(r.err.find(text), std::string::npos) << "message: " << r.err;
    }
  }
}

}  // namespace
}  // namespace rv
