// The broken-deck corpus: copies of the example decks, each broken in one
// way, run by the program itself as a process.  Every run must end by itself
// within its time limit with its one clear message and exit status 2 (input)
// or 1 (a fatal model exit, reported in "rv.err"), never by a crash, a
// sanitizer report, or an exit 0 with a non-finite number in an output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "input_test_support.h"

namespace rv {
namespace {

namespace fs = std::filesystem;
using testing::DeckCopy;
using testing::Edit;

// A change of a deck that is not an edit of one line.
using DeckChange = void (*)(DeckCopy&);

struct CorpusCase {
  const char* name;
  const char* deck;  // directory under examples/
  std::vector<Edit> edits;
  DeckChange change;  // applied after the edits; may be null
  int status;         // 2 input error, 1 fatal model exit, 0 normal end
  // Expected part of the console error line (status 2, "@" the number of the
  // first edited line) or of "rv.err" (status 1).
  const char* message;
};

std::ostream& operator<<(std::ostream& out, const CorpusCase& c) { return out << c.name; }

// Keeps the first `n` lines of a file of the deck.
template <int n>
void Keep(DeckCopy& deck, const char* file) {
  auto lines = deck.Lines(file);
  lines.resize(std::min<std::size_t>(lines.size(), n));
  deck.SetLines(lines, file);
}

// Keeps the first half of the lines of a file of the deck.
void Halve(DeckCopy& deck, const char* file) {
  auto lines = deck.Lines(file);
  lines.resize(lines.size() / 2);
  deck.SetLines(lines, file);
}

// Texts that only a crash or an undefined operation leaves on the error
// console of a sanitized or bounds-checked build.
constexpr const char* kFaultReports[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                         "runtime error:", "array index out of range"};

// Whether a text holds a number that is not finite, as the writers print it:
// a word "nan", "inf" or "infinity" in any case ("Inflow" is no such word).
bool HoldsNonFinite(const std::string& text) {
  std::string word;
  for (std::size_t n = 0; n <= text.size(); ++n) {
    const char c = n < text.size() ? text[n] : ' ';
    if (std::isalpha(static_cast<unsigned char>(c))) {
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      continue;
    }
    if (word == "nan" || word == "inf" || word == "infinity") return true;
    word.clear();
  }
  return false;
}

// A run that ended by itself, without a crash or an undefined operation.
void ExpectNoFault(const testing::ProgramRun& run) {
  ASSERT_FALSE(run.hung) << "the run did not end within its time limit";
  for (const char* report : kFaultReports) {
    ASSERT_EQ(run.errors.find(report), std::string::npos) << run.errors;
  }
  ASSERT_GE(run.status, 0) << "the program died of a signal: " << run.errors;
}

class BrokenDeckCorpus : public ::testing::TestWithParam<CorpusCase> {};

TEST_P(BrokenDeckCorpus, EndsWithItsMessageAndStatus) {
  const CorpusCase& c = GetParam();
  DeckCopy deck(std::string("examples/") + c.deck);
  const long line = c.edits.empty() ? 0 : testing::ApplyEdits(deck, c.edits);
  if (c.change != nullptr) c.change(deck);
  const auto run = testing::RunProgram(deck.Dir());
  ASSERT_NO_FATAL_FAILURE(ExpectNoFault(run));
  ASSERT_EQ(run.status, c.status) << "errors: " << run.errors << "\nconsole tail: "
                                  << run.console.substr(run.console.size() > 400
                                                            ? run.console.size() - 400
                                                            : 0);
  const std::string expected = testing::ExpectedMessage(c.message, line);
  if (c.status == 2) {
    // One line on the error console, naming what is wrong.
    const auto err = testing::ReadLines(deck.File("errors.txt"));
    ASSERT_EQ(err.size(), 1u) << run.errors;
    EXPECT_NE(err[0].find(expected), std::string::npos)
        << "\n  message:  " << err[0] << "\n  expected: " << expected;
  } else if (c.status == 1) {
    const std::string report = testing::TempDir::Read(deck.File("rv.err").string());
    EXPECT_NE(report.find(expected), std::string::npos) << report;
    EXPECT_NE(run.console.find(" Abnormal termination - see the file rv.err"), std::string::npos);
    EXPECT_EQ(run.errors, "");
  }
  if (c.status != 2) {
    for (const auto& entry : fs::directory_iterator(deck.Dir())) {
      if (entry.path().extension() != ".opt") continue;
      EXPECT_FALSE(HoldsNonFinite(testing::TempDir::Read(entry.path().string())))
          << entry.path().filename() << " holds a number that is not finite";
    }
  }
}

// Missing and truncated files, then garbage, NaN, huge and negative values of
// each field kind, indices out of range, counts that disagree, a series whose
// days run backwards and decks that drive the solver out of its range.
const CorpusCase kCases[] = {
    // Files cut short.
    {"ControlFileEndsInTheDimensionCards", "reservoir", {},
     [](DeckCopy& d) { Keep<17>(d, "rv_con.npt"); }, 2, "rv_con.npt, line 18: the file ends early"},
    {"SeriesEndsInItsHeader", "reservoir", {}, [](DeckCopy& d) { Keep<2>(d, "met.npt"); }, 2,
     "met.npt, line 3: the file ends within its three header lines"},
    {"SeriesEndsBeforeTheRunDoes", "reservoir", {}, [](DeckCopy& d) { Keep<10>(d, "met.npt"); }, 2,
     "met.npt, line 11: the file ends after its record of day 100.75, but the run ends on day 102 "
     "(RUN_END_DAY): the series must reach the end of the run"},
    {"WrappedRecordEndsEarly", "reservoir", {}, [](DeckCopy& d) { Keep<4>(d, "wsc.npt"); }, 2,
     "wsc.npt, line 5, field 2 (columns 9-16): the file ends within a record that continues"},

    // Garbage, NaN and infinities in each field kind.
    {"IntegerGarbage", "reservoir", {{"grid", 1, 3, "abc"}}, nullptr, 2,
     "rv_con.npt, line 16, field 3 (SEGMENT_COUNT): \"     abc\" is not an integer"},
    {"RealGarbage", "reservoir", {{"period", 1, 1, "1.2.3"}}, nullptr, 2,
     "rv_con.npt, line 28, field 1 (card 1, RUN_START_DAY): \"   1.2.3\" is not a number"},
    {"ControlNaN", "reservoir", {{"period", 1, 2, "NaN"}}, nullptr, 2,
     "rv_con.npt, line 28, field 2 (card 1, RUN_END_DAY): \"     NaN\" is not a number"},
    {"ControlInfinity", "reservoir", {{"initial", 1, 1, "1e999"}}, nullptr, 2,
     "rv_con.npt, line @, field 1 (card 9, T_INITIAL(1)): \"   1e999\" is not a finite number"},
    {"BathymetryNaN", "reservoir", {{"   950.0", 0, 0, "     NaN", 1, "bth.npt"}}, nullptr, 2,
     "bth.npt, line @, field 1 (SEGMENT_LENGTH(1)): \"     NaN\" is not a number"},
    {"BathymetryGarbage", "two_basins", {{" 104.800", 0, 0, " 1O4.800", 0, "bth_2.npt"}}, nullptr,
     2, "bth_2.npt, line @, field 1 (ELWS(7)): \" 1O4.800\" is not a number"},
    {"SeriesValueGarbage", "reservoir", {{" 100.250", 0, 1, "x.y", 0, "met.npt"}}, nullptr, 2,
     "met.npt, line @, field 2 (columns 9-16): \"     x.y\" is not a number"},
    {"SeriesValueNaN", "reservoir", {{" 100.250", 0, 2, "nan", 0, "met.npt"}}, nullptr, 2,
     "met.npt, line @, field 3 (columns 17-24): \"     nan\" is not a number"},
    {"SeriesValueInfinity", "reservoir", {{" 101.000", 0, 1, "inf", 0, "qin.npt"}}, nullptr, 2,
     "qin.npt, line @, field 2 (columns 9-16): \"     inf\" is not a number"},
    {"SeriesDayGarbage", "reservoir", {{" 101.000", 0, 0, "1o1.000", 0, "tin.npt"}}, nullptr, 2,
     "tin.npt, line @, field 1 (columns 1-8): \" 1o1.000\" is not a number"},

    // Huge and negative values: the run either stays sound or ends by a
    // fatal model exit with its report.
    {"HugeInflow", "reservoir", {{" 101.000", 0, 1, "1e30", 0, "qin.npt"}}, nullptr, 2,
     "qin.npt, line @, field 2 (columns 9-16): 1e+30 lies outside -10000000 .. 10000000, the "
     "range of a flow, m3/s"},
    {"HugeInflowTemperature", "reservoir", {{" 100.000", 0, 1, "1e30", 0, "tin.npt"}}, nullptr, 1,
     "Non-finite model state at the end of the step"},
    {"HugeAirTemperature", "reservoir", {{" 100.250", 0, 1, "1e30", 0, "met.npt"}}, nullptr, 2,
     "met.npt, line @, field 2 (columns 9-16): 1e+30 lies outside -100 .. 100"},
    {"HugeWind", "reservoir", {{" 100.250", 0, 3, "1e30", 0, "met.npt"}}, nullptr, 2,
     "met.npt, line @, field 4 (columns 25-32): 1e+30 lies outside 0 .. 200"},
    {"HugeNegativeCloud", "reservoir", {{" 100.250", 0, 5, "-1e30", 0, "met.npt"}}, nullptr, 2,
     "met.npt, line @, field 6 (columns 41-48): -1e+30 lies outside 0 .. 10"},
    {"HugeConcentration", "reservoir", {{" 100.000", 0, 2, "1e30", 0, "cin.npt"}}, nullptr, 1,
     "Unstable water surface elevation on day "},
    {"HugeTributaryFlow", "reservoir", {{" 100.000", 0, 1, "1e30", 0, "qtr.npt"}}, nullptr, 2,
     "qtr.npt, line @, field 2 (columns 9-16): 1e+30 lies outside -10000000 .. 10000000"},
    {"HugeOutletFlow", "reservoir", {{" 100.000", 0, 1, "1e30", 0, "qot.npt"}}, nullptr, 2,
     "qot.npt, line @, field 2 (columns 9-16): 1e+30 lies outside -10000000 .. 10000000"},
    {"HugeNegativeInflowTemperature", "reservoir",
     {{" 100.000", 0, 1, "-1e30", 0, "tin.npt"}}, nullptr, 1,
     "Non-finite model state at the end of the step"},
    {"HugeInitialTemperature", "reservoir", {{"initial", 1, 1, "1e30"}}, nullptr, 1,
     "Unstable water surface elevation on day "},
    {"HugeViscosity", "reservoir", {{"hydcoef", 1, 1, "1e30"}}, nullptr, 1,
     "Unstable water surface elevation on day "},
    {"HugeSheltering", "reservoir", {{" 100.000", 0, 1, "1e30", 0, "wsc.npt"}}, nullptr, 2,
     "wsc.npt, line @, field 2 (columns 9-16): 1e+30 lies outside 0 .. 10"},
    {"HugeLatitude", "reservoir", {{"wbody", 1, 1, "1e30"}}, nullptr, 0, ""},
    {"HugeLargestStep", "reservoir", {{"dt-max", 1, 1, "1e30"}}, nullptr, 0, ""},
    {"HugeBottomElevation", "reservoir", {{"wbody", 1, 3, "1e30"}}, nullptr, 2,
     "waterbody 1, branch 1, segment 1: the initial water surface (ELWS) lies below the bottom"},
    {"HugeEndDay", "reservoir", {{"period", 1, 2, "1e30"}}, nullptr, 2,
     "wsc.npt, line 8: the file ends after its record of day 102, but the run ends on day 1e+30 "
     "(RUN_END_DAY)"},
    {"NegativeInflow", "reservoir",
     {{" 100.000", 0, 1, "-1e4", 0, "qin.npt"}, {" 101.000", 0, 1, "-1e4", 0, "qin.npt"}}, nullptr,
     0, ""},
    {"NegativeIce", "reservoir", {{"initial", 1, 2, "-5.0"}}, nullptr, 0, ""},
    {"EndBeforeStart", "reservoir", {{"period", 1, 2, "50.0"}}, nullptr, 2,
     "rv_con.npt, line 28, field 2 (card 1, RUN_END_DAY): 50 is before RUN_START_DAY 100: the run "
     "would end before it starts"},

    // Indices outside their ranges.
    {"BranchEndOutsideTheGrid", "reservoir", {{"branch", 1, 2, "99"}}, nullptr, 2,
     "rv_con.npt, line @, field 2 (card 7, BRANCH_DOWNSTREAM_SEGMENT(1)): 99 is not an inner "
     "segment"},
    {"BranchStartZero", "reservoir", {{"branch", 1, 1, "0"}}, nullptr, 2,
     "rv_con.npt, line @, field 1 (card 7, BRANCH_UPSTREAM_SEGMENT(1)): 0 is not an inner segment"},
    {"BranchStartNegative", "reservoir", {{"branch", 1, 1, "-3"}}, nullptr, 2,
     "(card 7, BRANCH_UPSTREAM_SEGMENT(1)): -3 is not an inner segment"},
    {"UpstreamHeadOutsideTheGrid", "reservoir", {{"branch", 1, 3, "99"}}, nullptr, 2,
     "(card 7, BRANCH_UPSTREAM_HEAD_SEGMENT(1)): 99 is not 0, -1, a segment or minus a segment"},
    {"TributaryOutsideTheGrid", "reservoir", {{"t-seg", 1, 1, "99"}}, nullptr, 2,
     "rv_con.npt, line @, field 1 (card 62, ITR(1)): 99 is not a segment of any branch"},
    {"OutletBelowTheGrid", "reservoir", {{"o-top", 1, 1, "99"}}, nullptr, 2,
     "(card 22, STRUCTURE_TOP_LAYER_CARD(1,1)): 99 is not a layer of the grid (1 to 12)"},
    {"OutletLayerZero", "reservoir", {{"o-bottom", 1, 1, "0"}}, nullptr, 2,
     "(card 24, STRUCTURE_BOTTOM_LAYER_CARD(1,1)): 0 is not a layer of the grid"},
    {"SnapshotSegmentOutsideTheGrid", "reservoir", {{"snap-seg", 1, 1, "99"}}, nullptr, 2,
     "(card 76, SNAPSHOT_SEGMENTS(1,1)): 99 is not a segment of the grid (1 to 12)"},
    {"FirstBranchOutsideTheModel", "reservoir", {{"wbody", 1, 4, "5"}}, nullptr, 2,
     "(card 8, WATERBODY_FIRST_BRANCH(1)): 5 is not a branch (1 to 1)"},
    {"ReferenceBranchOutsideTheModel", "reservoir", {{"wbody", 1, 6, "9"}}, nullptr, 2,
     "(card 8, BOTTOM_REFERENCE_BRANCH(1)): 9 is not 0 or a branch"},
    {"MoreLayersNeededThanTheGridHas", "reservoir", {{"branch", 1, 7, "99"}}, nullptr, 2,
     "(card 7, BRANCH_MIN_LAYERS(1)): waterbody 1, branch 1, segment 11: no segment of the branch "
     "has the 99 active layers of BRANCH_MIN_LAYERS"},

    // Counts that disagree with each other or with the files.
    {"NoWaterbody", "reservoir", {{"grid", 1, 1, "0"}}, nullptr, 2,
     "rv_con.npt, line 16, field 1 (WATERBODY_COUNT): 0 waterbodies: a run needs at least one"},
    {"MoreWaterbodiesThanDescribed", "reservoir", {{"grid", 1, 1, "2"}}, nullptr, 2,
     "(card 7, BRANCH_UPSTREAM_SEGMENT(1)): 0 is not an inner segment"},
    {"MoreBranchesThanDescribed", "reservoir", {{"grid", 1, 2, "2"}}, nullptr, 2,
     "(card 7, BRANCH_UPSTREAM_SEGMENT(2)): 0 is not an inner segment"},
    {"FewerSegmentsThanTheBranchUses", "reservoir", {{"grid", 1, 3, "10"}}, nullptr, 2,
     "(card 7, BRANCH_DOWNSTREAM_SEGMENT(1)): 11 is not an inner segment"},
    {"MoreSegmentsThanTheFilesHold", "reservoir", {{"grid", 1, 3, "30"}}, nullptr, 2,
     "is not a number"},
    {"NoSegments", "reservoir", {{"grid", 1, 3, "0"}}, nullptr, 2,
     "(card 7, BRANCH_UPSTREAM_SEGMENT(1)): 2 is not an inner segment of the grid"},
    {"FewerLayersThanTheOutletUses", "reservoir", {{"grid", 1, 4, "5"}}, nullptr, 2,
     "(card 24, STRUCTURE_BOTTOM_LAYER_CARD(1,1)): 11 is not a layer of the grid (1 to 5)"},
    {"MoreLayersThanTheBathymetryHolds", "reservoir", {{"grid", 1, 4, "30"}}, nullptr, 2,
     "bth.npt, line "},
    {"NegativeLayerCount", "reservoir", {{"grid", 1, 4, "-12"}}, nullptr, 2,
     "rv_con.npt, line 16, field 4 (LAYER_COUNT): -12 layers: the grid needs at least 3"},
    {"MoreTributariesThanListed", "reservoir", {{"devices", 1, 1, "3"}}, nullptr, 2,
     "(card 62, ITR(2)): 0 is not a segment of any branch"},
    {"NoOutletSlot", "reservoir", {{"devices", 1, 2, "0"}}, nullptr, 2,
     "(card 18, N_STRUCTURES(1)): 1 is not a count from 0 to its capacity MAX_BRANCH_STRUCTURES"},
    {"FewerConstituentsThanListed", "reservoir", {{"groups", 1, 1, "0"}}, nullptr, 2,
     "is not a number"},
    {"MoreAlgaeThanListed", "reservoir", {{"groups", 1, 3, "5"}}, nullptr, 2, "is not a number"},
    {"NoListEntries", "reservoir", {{"lists", 1, 1, "0"}}, nullptr, 2,
     "(card 2, DLT_LIST_COUNT): 1 is not a count from 0 to its capacity DATE_LIST_CAPACITY (0 to "
     "0)"},
    {"CountAboveItsCapacity", "reservoir", {{"snapshot", 1, 2, "11"}}, nullptr, 2,
     "(card 70, SNAPSHOT_DATE_COUNT(1)): 11 is not a count from 0 to its capacity"},
    {"NegativeCount", "reservoir", {{"screen", 1, 2, "-4"}}, nullptr, 2,
     "(card 77, SCREEN_DATE_COUNT(1)): -4 is not a count from 0"},
    {"MoreSnapshotSegmentsThanListed", "reservoir", {{"snapshot", 1, 3, "7"}}, nullptr, 2,
     "(card 76, SNAPSHOT_SEGMENTS(7,1)): 0 is not a segment of the grid"},
    {"MoreAvoidanceRulesThanTheFileHolds", "reservoir", {{"avoid", 1, 2, "99999999"}}, nullptr,
     2, "(card 59, AVOIDANCE_RULE_THRESHOLD(3))"},

    // Storage that cannot be had.
    // (99999999 is the largest count an 8-column field holds.)
    {"LayersAtTheLargestCount", "reservoir", {{"grid", 1, 4, "99999999"}}, nullptr, 2,
     "rv_con.npt, lines 16 to 25 (the grid, inflow and outflow, constituent group and list "
     "dimension cards): their counts need at least "},
    {"CellsBeyondAFourByteCount", "reservoir", {{"grid", 1, 3, "50000"}, {"grid", 1, 4, "50000"}},
     nullptr, 2, "dimension cards): their counts need at least "},
    {"DateListsAtTheLargestCount", "reservoir", {{"lists", 1, 1, "99999999"}}, nullptr, 2,
     "dimension cards): their counts need at least "},
    {"ManyWithdrawals", "reservoir", {{"devices", 1, 4, "200000"}}, nullptr, 2,
     "dimension cards): their counts need at least "},
    {"GenericConstituentsAtTheLargestCount", "reservoir", {{"groups", 1, 1, "99999999"}}, nullptr,
     2, "dimension cards): their counts need at least "},

    // Series whose days run backwards.
    {"MeteorologyDaysBackwards", "reservoir", {{" 100.500", 0, 0, "100.100", 0, "met.npt"}},
     nullptr, 0, ""},
    {"InflowDayBeforeTheStart", "reservoir", {{" 101.000", 0, 0, "99.000", 0, "qin.npt"}}, nullptr,
     0, ""},
    {"InflowLastDayBackwards", "reservoir", {{" 102.000", 0, 0, "100.500", 0, "qin.npt"}}, nullptr,
     2, "qin.npt, line 7: the file ends after its record of day 100.5 (the latest day of its "
        "records is 101), but the run ends on day 102 (RUN_END_DAY)"},
    {"FirstBasinMeteorologyDayBeforeTheStart", "two_basins", {{" 101.000", 0, 0, "99.000", 0, "met_1.npt"}},
     nullptr, 2, "met_1.npt, line 6: the file ends after its record of day 99 (the latest day of "
                 "its records is 100), but the run ends on day 100.7 (RUN_END_DAY)"},

    // Slips that would otherwise run to a normal end with a wrong value.
    // A tab in any fixed-column file, named at its column.
    {"TabInTheControlFile", "reservoir", {{"dt-max", 1, 0, "dt-max\t3600.0", 1}}, nullptr, 2,
     "rv_con.npt, line @, column 7: the line holds a tab; its fields are counted in columns"},
    {"TabInTheBathymetry", "reservoir", {{"   950.0", 0, 0, "\t950.0", 1, "bth.npt"}}, nullptr, 2,
     "bth.npt, line @, column 1: the line holds a tab"},
    {"TabInASeries", "reservoir", {{" 100.250", 0, 0, "\t", 9, "met.npt"}}, nullptr, 2,
     "met.npt, line @, column 9: the line holds a tab"},
    {"TabInTheGraphFile", "reservoir", {{"Total dissolved solids", 0, 0, "\t", 44, "graph.npt"}},
     nullptr, 2, "graph.npt, line @, column 44: the line holds a tab"},
    // Digits split by blanks inside one field, and a value shifted one
    // column so that its last digit joins the next field.
    {"DigitsSplitInTheControlFile", "reservoir", {{"period", 1, 2, "10 2.0"}}, nullptr, 2,
     "rv_con.npt, line 28, field 2 (card 1, RUN_END_DAY): \"  10 2.0\" has blanks between its "
     "digits"},
    {"ValueShiftedIntoTheNextField", "reservoir", {{"   950.0", 0, 0, "    950.0", 1, "bth.npt"}},
     nullptr, 2,
     "bth.npt, line @, field 2 (SEGMENT_LENGTH(2)): \"0  950.0\" has blanks between its digits"},
    {"DigitsSplitInASeries", "reservoir", {{" 100.000", 0, 1, "11 .0", 0, "qin.npt"}}, nullptr, 2,
     "qin.npt, line @, field 2 (columns 9-16): \"   11 .0\" has blanks between its digits"},
    // The run period.
    {"StartDayZero", "reservoir", {{"period", 1, 1, "0.0"}}, nullptr, 2,
     "rv_con.npt, line 28, field 1 (card 1, RUN_START_DAY): 0 is before day 1, which is 1 "
     "January of CALENDAR_YEAR"},
    {"StartDayHalf", "reservoir", {{"period", 1, 1, "0.5"}, {"period", 1, 2, "1.5"}}, nullptr, 2,
     "(card 1, RUN_START_DAY): 0.5 is before day 1"},
    {"StartDayNegative", "reservoir", {{"period", 1, 1, "-1.0"}}, nullptr, 2,
     "(card 1, RUN_START_DAY): -1 is before day 1"},
    {"EndOnTheStartDay", "reservoir", {{"period", 1, 2, "100.0"}}, nullptr, 0, ""},
    // A series that ends within the run's last two seconds may still carry
    // it to its end; one that ends earlier stops at the set-up.
    {"SeriesEndsOnTheLastDay", "reservoir", {{"period", 1, 2, "101.0"}},
     [](DeckCopy& d) { Keep<12>(d, "met.npt"); }, 0, ""},
    {"SeriesEndsBeforeTheLastStep", "reservoir", {{"period", 1, 2, "101.0"}},
     [](DeckCopy& d) { Keep<11>(d, "met.npt"); }, 2,
     "met.npt, line 12: the file ends after its record of day 100.875, but the run ends on day "
     "101 (RUN_END_DAY): the series must reach the end of the run"},
    // An output named like an input, however spelled, and two outputs of
    // one file.
    {"OutputNamedLikeTheControlFile", "reservoir", {{"f-snap", 1, 0, "./rv_con.npt", 9}}, nullptr,
     2,
     "rv_con.npt, line @, field 1 (card 213, SNAPSHOT_FILE(1)): the output file \"./rv_con.npt\" "
     "is the file \"rv_con.npt\" of the run's own file: two files of one run cannot share a "
     "file"},
    {"OutputNamedLikeTheBathymetry", "reservoir", {{"f-snap", 1, 0, "./bth.npt", 9}}, nullptr, 2,
     "the output file \"./bth.npt\" is the file \"bth.npt\" of BATHYMETRY_FILE(1) (line 739)"},
    {"OutputNamedLikeTheMeteorology", "reservoir", {{"f-snap", 1, 0, "./met.npt", 9}}, nullptr, 2,
     "the output file \"./met.npt\" is the file \"met.npt\" of METEOROLOGY_FILE(1) (line 742)"},
    {"OutputHardLinkedToAnInput", "reservoir", {{"f-snap", 1, 0, "other.opt", 9}},
     [](DeckCopy& d) { fs::create_hard_link(d.File("met.npt"), d.File("other.opt")); }, 2,
     "the output file \"other.opt\" is the file \"met.npt\" of METEOROLOGY_FILE(1) (line 742)"},
    {"TwoOutputsOfOneFile", "junction", {{"f-snap", 2, 0, "./snp_1.opt", 9}}, nullptr, 2,
     "(card 213, SNAPSHOT_FILE(2)): the output file \"./snp_1.opt\" is the file \"snp_1.opt\" "
     "of SNAPSHOT_FILE(1) (line 920)"},
    // Set-up and file errors name the file and line the value came from.
    {"SurfaceAboveLayerTwo", "reservoir", {{"   399.5", 0, 0, "   999.5", 1, "bth.npt"}}, nullptr,
     2,
     "bth.npt, line @, field 1 (ELWS(1)): waterbody 1, branch 1, segment 1: the initial water "
     "surface (ELWS) 999.5 m lies above the top of layer 2"},
    {"BranchMinLayersAMillion", "reservoir", {{"branch", 1, 7, "1000000"}}, nullptr, 2,
     "rv_con.npt, line @, field 7 (card 7, BRANCH_MIN_LAYERS(1)): waterbody 1, branch 1, segment "
     "11: no segment of the branch has the 1000000 active layers"},
    {"LayerCountMinusOne", "reservoir", {{"grid", 1, 4, "-1"}}, nullptr, 2,
     "rv_con.npt, line 16, field 4 (LAYER_COUNT): -1 layers: the grid needs at least 3"},
    {"NamedFileMissing", "reservoir", {}, [](DeckCopy& d) { fs::remove(d.File("met.npt")); }, 2,
     "rv_con.npt, line 742, field 1 (card 190, METEOROLOGY_FILE(1)): met.npt: the file does not "
     "exist"},
    {"BlankFileName", "reservoir", {{"f-meteo", 1, 0, "       ", 9}}, nullptr, 2,
     "rv_con.npt, line @, field 1 (card 190, METEOROLOGY_FILE(1)): the file name is blank"},

    // Decks on the other examples.
    {"SeicheWithoutStepControl", "seiche",
     {{"steps", 1, 2, "600.0"}, {"dt-max", 1, 1, "600.0"}, {"dt-limit", 1, 1, "OFF"},
      {"dt-limit", 1, 2, "OFF"}},
     nullptr, 0, ""},
    {"WindSetUpHugeWind", "wind_setup", {{" 100.000", 0, 3, "1e30", 0, "met_1.npt"}}, nullptr, 2,
     "met_1.npt, line @, field 4 (columns 25-32): 1e+30 lies outside 0 .. 200"},
    {"RiverHugeDownstreamHead", "river", {{" 100.000", 0, 1, "1e30", 0, "edh.npt"}}, nullptr, 1,
     "Non-finite model state at the end of the step"},
    {"RiverWithdrawalOutsideTheGrid", "river", {{"w-seg", 1, 1, "99"}}, nullptr, 2,
     "rv_con.npt, line @, field 1 (card 51, IWD(1)): 99 is not a segment of any branch"},
    {"JunctionSpillwayIntoNoBranch", "junction", {{"spill", 1, 2, "20"}}, nullptr, 2,
     "rv_con.npt, line @, field 2 (card 34, SPILLWAY_DOWNSTREAM_SEGMENT(1)): 20 is not a segment "
     "of any branch (nor 0)"},
    {"JunctionSpillwayFromSegmentZero", "junction", {{"spill", 1, 1, "0"}}, nullptr, 2,
     "(card 34, SPILLWAY_UPSTREAM_SEGMENT(1)): 0 is not a segment of any branch"},
    {"LakeBathymetryGarbage", "lake", {{"  1000.0", 0, 0, "  1O00.0", 0, "bth.npt"}}, nullptr, 2,
     "bth.npt, line @, field 1 (SEGMENT_LENGTH(1)): \"  1O00.0\" is not a number"},
    {"LakeHugeInflow", "lake",
     {{"period", 1, 2, "152.2"}, {" 152.000", 0, 1, "1e30", 0, "qin.npt"}}, nullptr, 2,
     "qin.npt, line 4, field 2 (columns 9-16): 1e+30 lies outside -10000000 .. 10000000"},
    {"MendotaMeteorologyGarbage", "mendota", {{" 94.0000", 0, 3, "9..9", 0, "met_1.npt"}}, nullptr,
     2, "met_1.npt, line @, field 4 (columns 25-32): \"    9..9\" is not a number"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BrokenDeckCorpus, ::testing::ValuesIn(kCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// The input files of a deck: every ".npt" file of its directory.
std::vector<std::string> InputFilesOf(const std::string& source) {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(testing::SourcePath(source))) {
    if (entry.path().extension() == ".npt") files.push_back(entry.path().filename().string());
  }
  return files;
}

// The example decks whose whole runs take a fraction of a second.
const auto kQuickDecks =
    ::testing::Values("reservoir", "two_basins", "seiche", "wind_setup", "river", "junction");

// Every input file of an example deck is read: without it, or with only the
// first half of its lines, the run stops with one message that names the file.
class EveryFileOfTheDeck : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryFileOfTheDeck, MissingOrCutInHalfStopsNamingTheFile) {
  const std::string source = std::string("examples/") + GetParam();
  const std::vector<std::string> files = InputFilesOf(source);
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    for (const bool missing : {true, false}) {
      SCOPED_TRACE(file + (missing ? " missing" : " cut in half"));
      DeckCopy deck(source);
      if (missing) {
        fs::remove(deck.File(file));
      } else {
        Halve(deck, file.c_str());
      }
      const auto run = testing::RunProgram(deck.Dir());
      ASSERT_NO_FATAL_FAILURE(ExpectNoFault(run));
      EXPECT_EQ(run.status, 2);
      const auto err = testing::ReadLines(deck.File("errors.txt"));
      ASSERT_EQ(err.size(), 1u) << run.errors;
      if (missing) {
        // Every file but the two of fixed name is named with the line of
        // the control file that names it.
        const bool fixed = file == "rv_con.npt" || file == "graph.npt";
        const std::string problem = file + ": the file does not exist";
        EXPECT_TRUE(err[0].size() >= problem.size() &&
                    err[0].compare(err[0].size() - problem.size(), problem.size(), problem) == 0)
            << err[0];
        EXPECT_EQ(err[0].rfind("rv_con.npt, line ", 0) == 0, !fixed) << err[0];
        if (!fixed) {
          EXPECT_NE(err[0].find("_FILE"), std::string::npos) << err[0];
        }
      } else {
        EXPECT_EQ(err[0].rfind(file + ", line ", 0), 0u) << err[0];
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, EveryFileOfTheDeck, kQuickDecks,
                         [](const auto& tested) { return std::string(tested.param); });

// A keyword that is not in its field's list selects the default, as the
// deck format defines, but the run says so: one warning per field in
// "rv.wrn", which is kept, and a console line at the end naming the file.
TEST(KeywordSlips, AreWarnedAndTheWarningFileIsNamedAtTheEnd) {
  struct Case {
    const char* what;
    Edit edit;
    const char* warning;  // "@": the line of the edit
  };
  const Case cases[] = {
      {"a switch in lower case", {"snapshot", 1, 1, "on"},
       "rv_con.npt, line @, field 1 (card 70, SNAPSHOT_SWITCH(1)): \"      on\" is not a word "
       "listed for the field (\"      ON\", \"     OFF\", matched exactly, case and "
       "justification included); the default is taken"},
      {"a switch left-justified", {"constit", 1, 0, "ON      ", 9},
       "rv_con.npt, line @, field 1 (card 123, CONSTITUENTS_SWITCH): \"ON      \" is not a word "
       "listed"},
      {"a choice misspelt", {"eddy", 1, 1, "nick"},
       "rv_con.npt, line @, field 1 (card 17, EDDY_VISCOSITY_FORMULA(1)): \"    nick\" is not a "
       "word listed for the field (\"     RVN\", \"    NICK\", \"   PARAB\", \"     RNG\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeckCopy deck("examples/reservoir");
    const long line = testing::ApplyEdits(deck, {c.edit});
    const auto run = testing::RunProgram(deck.Dir());
    ASSERT_NO_FATAL_FAILURE(ExpectNoFault(run));
    EXPECT_EQ(run.status, 0) << run.errors;
    const auto warnings = testing::ReadLines(deck.File("rv.wrn"));
    ASSERT_EQ(warnings.size(), 1u);
    const std::string expected = testing::ExpectedMessage(c.warning, line);
    EXPECT_EQ(warnings[0].rfind(expected, 0), 0u) << warnings[0] << "\n  expected: " << expected;
    const auto console = testing::ReadLines(deck.File("console.txt"));
    ASSERT_GE(console.size(), 2u);
    EXPECT_EQ(console[console.size() - 2], "                           Normal termination");
    EXPECT_EQ(console.back(), " Warnings were written - see the file rv.wrn");
  }
  // A run without a warning removes the file and says nothing of it.
  DeckCopy clean("examples/reservoir");
  const auto run = testing::RunProgram(clean.Dir());
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(fs::exists(clean.File("rv.wrn")));
  EXPECT_EQ(run.console.find("Warnings were written"), std::string::npos);
}

// The fuzzer's edits, applied to every input file of a deck at a line the
// start-up reads (the first record or data line; the period card of the
// control file): a hostile value in its first value field, and the line
// deleted, duplicated, swapped with the next one or cut to half its length.
// Each run ends by itself with status 0, 1 or 2; a stop names the file it
// found at fault first; a value the input refuses (malformed, split digits,
// a tab) stops the run naming the edited file and line.  Huge magnitudes
// need only end so; their range checks are the readers' own.
enum class FuzzKind { kRefused, kHostile, kLine };

struct FuzzEdit {
  const char* name;
  FuzzKind kind;
  const char* value;  // 8 columns put at the value column; null for a line edit
  void (*line_edit)(std::vector<std::string>& lines, std::size_t at);
};

const FuzzEdit kFuzzEdits[] = {
    {"malformed", FuzzKind::kRefused, "   1x2.5", nullptr},
    {"split digits", FuzzKind::kRefused, "  12 5.0", nullptr},
    {"tab", FuzzKind::kRefused, "\t    1.0", nullptr},
    {"1E300", FuzzKind::kHostile, "   1E300", nullptr},
    {"-1E300", FuzzKind::kHostile, "  -1E300", nullptr},
    {"99999999", FuzzKind::kHostile, "99999999", nullptr},
    {"deleted", FuzzKind::kLine, nullptr,
     [](std::vector<std::string>& l, std::size_t at) {
       l.erase(l.begin() + static_cast<long>(at));
     }},
    {"duplicated", FuzzKind::kLine, nullptr,
     [](std::vector<std::string>& l, std::size_t at) {
       const std::string copy = l[at];
       l.insert(l.begin() + static_cast<long>(at), copy);
     }},
    {"swapped", FuzzKind::kLine, nullptr,
     [](std::vector<std::string>& l, std::size_t at) {
       if (at + 1 < l.size()) std::swap(l[at], l[at + 1]);
     }},
    {"truncated", FuzzKind::kLine, nullptr,
     [](std::vector<std::string>& l, std::size_t at) { l[at].resize(l[at].size() / 2); }},
};

// Whether a stop message begins with the name of a file of the deck.
bool NamesAFileOf(const fs::path& dir, const std::string& message) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (message.size() > name.size() && message.compare(0, name.size(), name) == 0 &&
        (message[name.size()] == ',' || message[name.size()] == ':')) {
      return true;
    }
  }
  return false;
}

class FuzzEditsOfEveryFile : public ::testing::TestWithParam<const char*> {};

TEST_P(FuzzEditsOfEveryFile, EndClearly) {
  const std::string source = std::string("examples/") + GetParam();
  const std::vector<std::string> files = InputFilesOf(source);
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    for (const FuzzEdit& edit : kFuzzEdits) {
      SCOPED_TRACE(file + ", " + edit.name);
      DeckCopy deck(source);
      auto lines = deck.Lines(file);
      const bool control = file == "rv_con.npt";
      const std::size_t at = control ? testing::FindLine(lines, "period", 1) : 3;
      ASSERT_LT(at, lines.size());
      if (edit.value != nullptr) {
        // The first value: columns 9-16, or the multiplier of "graph.npt".
        const std::size_t column = file == "graph.npt" ? 45 : 8;
        std::string& line = lines[at];
        if (line.size() < column + 8) line.resize(column + 8, ' ');
        line.replace(column, 8, edit.value);
      } else {
        edit.line_edit(lines, at);
      }
      deck.SetLines(lines, file);
      const auto run = testing::RunProgram(deck.Dir());
      ExpectNoFault(run);  // a fault is recorded, and the next edit is run
      if (run.hung || run.status < 0) continue;
      EXPECT_TRUE(run.status == 0 || run.status == 1 || run.status == 2) << run.status;
      if (edit.kind == FuzzKind::kRefused) {
        EXPECT_EQ(run.status, 2);
      }
      if (run.status == 2) {
        const auto err = testing::ReadLines(deck.File("errors.txt"));
        ASSERT_EQ(err.size(), 1u) << run.errors;
        EXPECT_TRUE(NamesAFileOf(deck.Dir(), err[0])) << err[0];
        if (edit.kind == FuzzKind::kRefused) {
          const std::string place = file + ", line " + std::to_string(at + 1) + ",";
          EXPECT_EQ(err[0].rfind(place, 0), 0u) << err[0];
        }
      } else if (run.status == 1) {
        EXPECT_FALSE(testing::TempDir::Read(deck.File("rv.err").string()).empty());
      } else if (edit.kind != FuzzKind::kHostile) {
        for (const auto& entry : fs::directory_iterator(deck.Dir())) {
          if (entry.path().extension() != ".opt") continue;
          EXPECT_FALSE(HoldsNonFinite(testing::TempDir::Read(entry.path().string())))
              << entry.path().filename() << " holds a number that is not finite";
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, FuzzEditsOfEveryFile, kQuickDecks,
                         [](const auto& tested) { return std::string(tested.param); });

}  // namespace
}  // namespace rv
