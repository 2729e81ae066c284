// Broken decks: each edit of a copy of the dense deck stops the start-up
// with status 2 and a message naming the file, the line and the field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/control_input.h"
#include "input_test_support.h"

namespace rv {
namespace {

using testing::DeckCopy;
using testing::RunStartUp;

using testing::Edit;

// One broken deck and the message it has to draw. The edits of a row are applied together to one
// copy, so a row can also take out lines that its first edit makes surplus.
struct BrokenDeck {
  // Printed with a failing check: the rows share one loop, so the position of the check alone
  // would not tell which deck failed.
  const char* what;
  // In the rows, an edit gives a line's label, which line of that label is meant, a field and its
  // new text. A fifth number is the 1-based column where the text goes, and a last entry names a
  // file other than "rv_con.npt". The "Phosphate" row thus overwrites columns 46-53 of a
  // "graph.npt" line with eight characters. An edit without new text takes its line out.
  std::vector<Edit> edits;
  // Expected part of the message; "@" stands for the number of the line of
  // the first edit.
  const char* message;
};

// The two kinds of deck file count fields differently. A line of "rv_con.npt" starts with an
// eight-column label, so text put at column 9 is field 1. A bathymetry line has no label: column 9
// is field 2 there, and column 57 is field 8, since 7 * 8 + 1 = 57.
TEST(BrokenDecks, EachStopsNamingFileLineAndField) {
  // A list holds nine values to a line, so entry 11 is field 2 of the second line (11 - 9 = 2).
  // Waterbody 1 lists ten snapshot segments on two lines, which puts waterbody 2 on the third: the
  // edit {"snap-seg", 3, 3, "21"} changes SNAPSHOT_SEGMENTS(3,2). The field named can differ from
  // the one edited: with 5 written to field 1 of that list, the message names field 2, where
  // segment 3 now follows 5.
  const BrokenDeck cases[] = {
      {"a missing line", {{"heat", 1}}, "rv_con.npt, line "},
      {"a bad integer", {{"period", 1, 3, "20x4"}},
       "rv_con.npt, line @, field 3 (card 1, CALENDAR_YEAR): \"    20x4\" is not an integer"},
      {"a bad real", {{"o-elev", 1, 2, "8.8.5"}},
       "rv_con.npt, line @, field 2 (card 28, STRUCTURE_ELEVATION_CARD(2,1))"},
      {"a segment outside the grid", {{"branch", 1, 2, "25"}},
       "rv_con.npt, line @, field 2 (card 7, BRANCH_DOWNSTREAM_SEGMENT(1)): 25 is not"},
      {"a tributary in no branch", {{"t-seg", 1, 2, "9"}},
       "rv_con.npt, line @, field 2 (card 62, ITR(2)): 9 is not a segment of any branch"},
      {"a device segment in no branch", {{"pipe", 1, 1, "14"}},
       "rv_con.npt, line @, field 1 (card 31, PIPE_UPSTREAM_SEGMENT(1))"},
      {"a layer below the grid", {{"o-top", 1, 2, "9"}},
       "rv_con.npt, line @, field 2 (card 22, STRUCTURE_TOP_LAYER_CARD(2,1)): 9 is not a layer"},
      {"a branch outside the model", {{"wbody", 2, 5, "4"}},
       "rv_con.npt, line @, field 5 (card 8, WATERBODY_LAST_BRANCH(2))"},
      {"a withdrawal group above the count", {{"w-group", 1, 3, "4"}},
       "rv_con.npt, line @, field 3 (card 50, WITHDRAWAL_GROUP(3))"},
      {"an avoidance group above the count", {{"rule", 1, 4, "5"}},
       "rv_con.npt, line @, field 4 (card 59, AVOIDANCE_RULE_GROUP(1)): 5 is above the number"},
      {"a pump-back layer below the grid", {{"reverse", 1, 3, "9"}},
       "rv_con.npt, line @, field 3 (card 66, PUMPBACK_BOTTOM_LAYER)"},
      {"a time-series location in no waterbody", {{"ser-seg", 1, 1, "21"}},
       "rv_con.npt, line @, field 1 (card 114, TIME_SERIES_SEGMENTS(1)): 21 is not a segment of "
       "any waterbody"},
      {"a time-series layer below the grid", {{"ser-pos", 1, 2, "-9.0"}},
       "rv_con.npt, line @, field 2 (card 115, TIME_SERIES_VERTICAL_POSITION(2))"},
      {"a snapshot segment outside the grid", {{"snap-seg", 3, 3, "21"}},
       "rv_con.npt, line @, field 3 (card 76, SNAPSHOT_SEGMENTS(3,2))"},
      {"a snapshot list running upstream", {{"snap-seg", 1, 1, "5"}},
       "rv_con.npt, line @, field 2 (SNAPSHOT_SEGMENTS): segment 3 at list position 2 of "
       "waterbody 1 does not lie downstream"},
      {"a time-step count above its capacity", {{"steps", 1, 1, "13"}},
       "rv_con.npt, line @, field 1 (card 2, DLT_LIST_COUNT): 13 is not a count from 0 to its "
       "capacity DATE_LIST_CAPACITY (0 to 12)"},
      {"a structure count above its capacity", {{"outlets", 1, 1, "3"}},
       "rv_con.npt, line @, field 1 (card 18, N_STRUCTURES(1))"},
      {"a segment count above its capacity", {{"snapshot", 1, 3, "21"}},
       "rv_con.npt, line @, field 3 (card 70, N_SNAPSHOT_SEGMENTS(1))"},
      {"a blending count above its capacity", {{"blend", 1, 2, "13"}},
       "rv_con.npt, line @, field 2 (card 56, BLEND_TIME_COUNT)"},
      {"a negative count", {{"series", 1, 2, "-1"}},
       "rv_con.npt, line @, field 2 (card 111, TIME_SERIES_DATE_COUNT)"},
      {"an outflow source that is no downstream segment", {{"branch", 3, 3, "-5"}},
       "rv_con.npt, line @, field 3 (card 7, BRANCH_UPSTREAM_HEAD_SEGMENT(3)): -5 names no "
       "branch's downstream segment"},
      {"an outflow source in no branch", {{"branch", 3, 3, "-9"}},
       "rv_con.npt, line @, field 3 (card 7, BRANCH_UPSTREAM_HEAD_SEGMENT(3)): -9 names no"},
      {"a head segment in no branch", {{"branch", 2, 4, "9"}},
       "rv_con.npt, line @, field 4 (card 7, BRANCH_DOWNSTREAM_HEAD_SEGMENT(2)): 9 is not a "
       "segment of any branch"},
      {"no time-step interval",
       {{"steps", 1, 1, "0"}, {"dt-start", 2}, {"dt-max", 2}, {"dt-frac", 2}},
       "rv_con.npt, line @, field 1 (card 2, DLT_LIST_COUNT): the run needs at least one"},
      {"a time-step fraction above 1", {{"dt-frac", 2, 2, "1.5"}},
       "rv_con.npt, line @, field 2 (card 5, DLT_INTERVAL_FRACTION(11)): 1.5 is not a fraction"},
      {"a time-step fraction of 0", {{"dt-frac", 1, 1, "0.0"}},
       "rv_con.npt, line @, field 1 (card 5, DLT_INTERVAL_FRACTION(1))"},
      {"a maximum time step of 0", {{"dt-max", 2, 2, "0.0"}},
       "rv_con.npt, line @, field 2 (card 4, DLT_INTERVAL_MAX(11)): 0 s is not a positive maximum"},
      {"a negative maximum time step", {{"dt-max", 1, 1, "-60.0"}},
       "rv_con.npt, line @, field 1 (card 4, DLT_INTERVAL_MAX(1))"},
      {"a minimum time step of 0", {{"steps", 1, 2, "0.0"}},
       "rv_con.npt, line @, field 2 (card 2, DLT_LOWER_LIMIT): 0 s is not a positive minimum"},
      {"a kinetics interval of 0", {{"constit", 1, 3, "0"}},
       "rv_con.npt, line @, field 3 (card 123, KINETICS_UPDATE_INTERVAL): 0 is below 1"},
      {"a snapshot frequency of 0", {{"snap-frq", 1, 1, "0.0"}},
       "rv_con.npt, line @, field 1 (card 74, SNAPSHOT_FREQUENCIES(1,1)): 0 is not a positive"},
      {"a negative restart frequency", {{"rst-frq", 1, 1, "-1.0"}},
       "rv_con.npt, line @, field 1 (card 122, RESTART_FREQUENCIES(1))"},
      {"a binary flux frequency of 0", {{"flux-frq", 2, 2, "0"}},
       "rv_con.npt, line @, field 2 (card 110, FLUX_FREQUENCIES(2,2))"},
      {"a time-series frequency of 0", {{"ser-frq", 1, 2, "0.0"}},
       "rv_con.npt, line @, field 2 (card 113, TIME_SERIES_FREQUENCIES(2))"},
      {"a wind height of 0.003 m", {{"heat", 1, 9, "0.003"}},
       "rv_con.npt, line @, field 9 (card 13, WIND_HEIGHT(1)): 0.003 m is not above"},
      {"a maximum eddy viscosity of 0", {{"eddy", 1, 3, "0.0"}},
       "rv_con.npt, line @, field 3 (card 17, AZ_MAXIMUM(1)): 0 m2/s is not a positive maximum eddy "
       "viscosity"},
      {"a branch whose segments need no layer", {{"branch", 1, 7, "0"}},
       "rv_con.npt, line @, field 7 (card 7, BRANCH_MIN_LAYERS(1)): 0 is below 1"},
      {"a pipe of length 0", {{"pipe", 1, 6, "0.0"}},
       "rv_con.npt, line @, field 6 (card 31, PIPE_LENGTH(1)): 0 m is not a positive length"},
      {"a withdrawal-output segment listed twice", {{"out-seg", 1, 2, "7"}},
       "rv_con.npt, line @, field 2 (card 119, WITHDRAWAL_OUTPUT_SEGMENTS(2)): segment 7 is listed "
       "already (entry 1)"},
      {"pipe inverts further apart than the pipe is long", {{"pipe", 1, 4, "-200.0"}},
       "rv_con.npt, line @, field 4 (card 31, EL_PIPE_DOWNSTREAM_INVERT(1)): the inverts 89 and "
       "-200 m differ by more than the pipe's 200 m length"},
      {"a pipe of diameter 0", {{"pipe", 1, 5, "0.0"}},
       "rv_con.npt, line @, field 5 (card 31, PIPE_DIAMETER(1)): 0 m is not a positive"},
      {"the control file ends early", {{"f-spare", 1}, {"f-spare", 0}},
       "rv_con.npt, line 999: the file ends early"},
      {"two output files of one name", {{"f-prof", 1, 0, "snp_1.opt ", 9}},
       "rv_con.npt, line @, field 1 (card 214, PROFILE_FILE(1)): the output file \"snp_1.opt\" "
       "has the name of SNAPSHOT_FILE(1) (line 973): two files of one run cannot share a name"},
      {"an output file named like an input", {{"f-sheet", 2, 0, "edh_3.npt ", 9}},
       "rv_con.npt, line @, field 1 (card 217, SPREADSHEET_FILE(2)): the output file "
       "\"edh_3.npt\" has the name of ELDH_FILE(3) (line 960)"},
      {"an output file named like a message file", {{"f-flux", 1, 0, "rv.wrn    ", 9}},
       "(card 218, FLUX_FILE(1)): the output file \"rv.wrn\" has the name of the run's own file"},
      {"a print layout that is a format",
       {{"Horizontal velocity", 0, 0, "%s%n     ", 45, "graph.npt"}},
       "graph.npt, line @, field HYDRO_FIELD_LABEL(1), columns 45-53: \"%s%n\" is not a print "
       "layout"},
      {"a print layout too wide", {{"Temperature", 0, 0, "(F12.2)  ", 45, "graph.npt"}},
       "graph.npt, line @, field HYDRO_FIELD_LABEL(3)"},
      {"a bad multiplier", {{"Phosphate", 0, 0, "1.0.0   ", 46, "graph.npt"}},
       "graph.npt, line @, field CONSTITUENT_OUTPUT_MULTIPLIER(6), columns 46-53"},
      {"a missing bathymetry line", {{"WIDTHS OF SEGMENT 3", 0, 0, nullptr, 0, "bth_2.npt"}},
       "bth_2.npt, line "},
      {"a segment of length 0", {{"   510.0", 0, 0, "     0.0", 9, "bth_1.npt"}},
       "bth_1.npt, line @, field 2 (SEGMENT_LENGTH(2)): the value must be positive"},
      {"a layer of height 0", {{"     1.0     2.0", 0, 0, "     0.0", 9, "bth_1.npt"}},
       "bth_1.npt, line @, field 2 (LAYER_HEIGHT(2,1)): the value must be positive"},
      {"a width in the bottom row of a branch segment",
       {{"   120.0   120.0", 0, 0, "    95.0", 57, "bth_1.npt"}},
       "bth_1.npt, line @, field 8 (WIDTH(8,3)): the bottom layer of a segment of a branch is a "
       "boundary layer"},
      {"a bad bathymetry value", {{"   510.0", 0, 0, "   5x0.0", 1, "bth_1.npt"}},
       "bth_1.npt, line @, field 1 (SEGMENT_LENGTH(1)): \"   5x0.0\" is not a number"},
  };
  // The checks in the loop are EXPECT, not ASSERT, so the decks after a failing one are still
  // tried.
  for (const BrokenDeck& c : cases) {
    // The copy is made inside the loop so that edits do not pile up. With a shared copy, a fault
    // left by one row could stop the start-up before it reaches the fault of the next.
    DeckCopy deck("tests/input/data/dense");
    // The line kept for "@" is that of the first edit, so a row with several edits must begin with
    // the one its message points at. In the row without a time-step interval that is the count.
    // The count of 11 needed two lines for each of the three lists, a count of 0 needs one, and
    // the second lines go too; otherwise the cards after them would be read from the wrong lines.
    const long line = testing::ApplyEdits(deck, c.edits);
    const auto run = RunStartUp(deck.Dir());
    EXPECT_EQ(run.status, 2) << c.what << ": " << run.message;
    // Only "@" is filled in. Line numbers written out in a row, such as 973 for SNAPSHOT_FILE(1)
    // or 999 for the early end, belong to the dense deck as it stands and have to be changed when
    // lines are added to or removed from its control file.
    const std::string expected = testing::ExpectedMessage(c.message, line);
    // A part of the message is enough, so a row may stop before the wording of the reason. The
    // rows ending in "line " ask for no more than a file and a line: after a line is taken out,
    // the ones below move up, and the fault shows wherever a shifted line first fails to fit.
    EXPECT_NE(run.message.find(expected), std::string::npos)
        << c.what << "\n  message:  " << run.message << "\n  expected: " << expected;
  }
}

TEST(BrokenDecks, MissingFiles) {
  // One file of each kind: a bathymetry file, whose name is itself a field of the control file,
  // and two whose messages carry no control-file position.
  const char* const files[] = {"bth_2.npt", "graph.npt", "rv_con.npt"};
  for (const char* file : files) {
    DeckCopy deck("tests/input/data/dense");
    std::filesystem::remove(deck.File(file));
    const auto run = RunStartUp(deck.Dir());
    EXPECT_EQ(run.status, 2) << file;
    // A file the control file names is named with the line that names it.
    const std::string named =
        file == std::string("bth_2.npt")
            ? "rv_con.npt, line 862, field 1 (card 189, BATHYMETRY_FILE(2)): "
            : "";
    // This compares the whole message, unlike the search in the test above, so text added before
    // or after it fails. For "graph.npt" the message is just "graph.npt: the file does not exist".
    // The 862 in the other prefix is a fixed line of the dense deck and moves with its control
    // file.
    EXPECT_EQ(run.message, named + file + ": the file does not exist");
  }
}

// The program itself: the example deck runs its start-up and ends with
// status 0; a broken deck ends with status 2.
TEST(Program, ExampleDeckEndsCleanly) {
  DeckCopy example("examples/reservoir");
  const auto run = testing::RunProgram(example.Dir());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");

  // A second copy keeps the broken run apart from whatever the first run wrote into its directory.
  DeckCopy broken("examples/reservoir");
  // Field 2 of a "branch" line is the branch's downstream segment (card 7), the same field that
  // the dense deck breaks with 25.
  testing::EditField(broken, "branch", 1, 2, "12");
  const auto stopped = testing::RunProgram(broken.Dir());
  EXPECT_EQ(stopped.status, 2);
  const auto err = testing::ReadLines(broken.File("errors.txt"));
  // ASSERT is needed here: with no line in the file, err[0] below would read past the end of an
  // empty vector. It also holds the program to a report of exactly one line.
  ASSERT_EQ(err.size(), 1u);
  EXPECT_NE(err[0].find("rv_con.npt, line "), std::string::npos) << err[0];
}

// "rv.err" and "rv.wrn" are emptied when they are opened, so a run never
// leaves an earlier run's report in them.
TEST(MessageFiles, StartEmpty) {
  DeckCopy deck("tests/input/data/dense");
  // Both files get some text first, so that a size of 0 afterwards can come only from their being
  // emptied.
  testing::WriteLines(deck.File("rv.err"), {"an earlier run's fatal report"});
  testing::WriteLines(deck.File("rv.wrn"), {"an earlier run's warning"});
  // The model is created outside the block below because its channel table is still examined after
  // the block has ended.
  auto model = std::make_unique<Model>();
  {
    // OpenMessageFiles is given no directory, so the deck's directory has to be the working
    // directory during the call. The checks after the block use full deck paths and do not depend
    // on it.
    testing::WorkingDirectory here(deck.Dir());
    OpenMessageFiles(*model);
  }
  // The sizes are read while the channels are still open, so the earlier text must be gone as soon
  // as the files are opened, not when they are closed.
  EXPECT_EQ(std::filesystem::file_size(deck.File("rv.err")), 0u);
  EXPECT_EQ(std::filesystem::file_size(deck.File("rv.wrn")), 0u);
  EXPECT_TRUE(model->io.IsOpen(33) && model->io.IsOpen(32));
}

}  // namespace
}  // namespace rv
