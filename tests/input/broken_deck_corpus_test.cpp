// The broken-deck corpus: copies of the example decks, each broken in one
// way, run by the program itself as a process.  Every run must end by itself
// within its time limit with its one clear message and exit status 2 (input)
// or 1 (a fatal model exit, reported in "rv.err"), never by a crash, a
// sanitizer report, or an exit 0 with a non-finite number in an output.
#include <gtest/gtest.h>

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
     "met.npt, line 11, field 1 (columns 1-8): the file has no further record; the last record "
     "read is of day 100.75"},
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
     "bth.npt, line @, field SEGMENT_LENGTH(1): \"     NaN\" is not a number"},
    {"BathymetryGarbage", "two_basins", {{" 104.800", 0, 0, " 1O4.800", 0, "bth_2.npt"}}, nullptr,
     2, "bth_2.npt, line @, field ELWS(7): \" 1O4.800\" is not a number"},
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
    {"HugeInflow", "reservoir", {{" 101.000", 0, 1, "1e30", 0, "qin.npt"}}, nullptr, 1,
     "Non-finite model state at the end of the step"},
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
    {"HugeTributaryFlow", "reservoir", {{" 100.000", 0, 1, "1e30", 0, "qtr.npt"}}, nullptr, 1,
     "Non-finite model state at the end of the step"},
    {"HugeOutletFlow", "reservoir", {{" 100.000", 0, 1, "1e30", 0, "qot.npt"}}, nullptr, 1,
     "Unstable water surface elevation on day "},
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
     "wsc.npt, line 8, field 1 (columns 1-8): the file has no further record"},
    {"NegativeInflow", "reservoir",
     {{" 100.000", 0, 1, "-1e4", 0, "qin.npt"}, {" 101.000", 0, 1, "-1e4", 0, "qin.npt"}}, nullptr,
     0, ""},
    {"NegativeIce", "reservoir", {{"initial", 1, 2, "-5.0"}}, nullptr, 0, ""},
    {"EndBeforeStart", "reservoir", {{"period", 1, 2, "50.0"}}, nullptr, 0, ""},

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
     "no segment of the branch has the 99 active layers of BRANCH_MIN_LAYERS"},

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
     "is not a layer of the grid (1 to 0)"},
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
     2, "qin.npt, line 7, field 1 (columns 1-8): the file has no further record; the last record "
        "read is of day 100.5"},
    {"FirstBasinMeteorologyDayBeforeTheStart", "two_basins", {{" 101.000", 0, 0, "99.000", 0, "met_1.npt"}},
     nullptr, 2, "met_1.npt, line 6, field 1 (columns 1-8): the file has no further record; the "
                 "last record read is of day 99"},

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
     "bth.npt, line @, field SEGMENT_LENGTH(1): \"  1O00.0\" is not a number"},
    {"LakeHugeInflow", "lake",
     {{"period", 1, 2, "152.2"}, {" 152.000", 0, 1, "1e30", 0, "qin.npt"}}, nullptr, 1,
     "Non-finite model state at the end of the step"},
    {"MendotaMeteorologyGarbage", "mendota", {{" 94.0000", 0, 3, "9..9", 0, "met_1.npt"}}, nullptr,
     2, "met_1.npt, line @, field 4 (columns 25-32): \"    9..9\" is not a number"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BrokenDeckCorpus, ::testing::ValuesIn(kCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// Every input file of an example deck is read: without it, or with only the
// first half of its lines, the run stops with one message that names the file.
class EveryFileOfTheDeck : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryFileOfTheDeck, MissingOrCutInHalfStopsNamingTheFile) {
  const std::string source = std::string("examples/") + GetParam();
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(testing::SourcePath(source))) {
    if (entry.path().extension() == ".npt") files.push_back(entry.path().filename().string());
  }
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
        EXPECT_EQ(err[0], file + ": the file does not exist");
      } else {
        EXPECT_EQ(err[0].rfind(file + ", line ", 0), 0u) << err[0];
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, EveryFileOfTheDeck,
                         ::testing::Values("reservoir", "two_basins", "seiche", "wind_setup",
                                           "river", "junction"),
                         [](const auto& tested) { return std::string(tested.param); });

}  // namespace
}  // namespace rv
