/*
 * Checks which output files the start-up opens, what their headers hold and which unit numbers
 * they take. A deck filled with known values goes through the set-up steps in start-up order, and
 * the bytes on disk are compared with golden files or with text built by the row helpers. The
 * restart cases set up two models in one directory, the second continuing the files of the first.
 * Tests that write files make a WorkIn first, because the output names are bare; the others look
 * only at switches and unit numbers in the model.
 */
#include "setup/output_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/model.h"
#include "platform/diagnostics.h"
#include "platform/format.h"
#include "setup/initial_conditions.h"
#include "setup/schedule.h"
#include "setup/structure_tables.h"
#include "tables_fixture.h"

namespace rv {
namespace {

using testing::CrLf;
using testing::DeckSpec;
using testing::MakeDeck;
using testing::TempDir;

const Text<8> kOn("      ON");

// One waterbody, one branch (segments 2-4), six layers, two active
// constituents and two derived quantities put out, one epiphyton group,
// three withdrawals (two sharing segment 3), one time-series location, two
// withdrawal-output segments and two avoidance rules; every output on.
std::unique_ptr<Model> HeaderDeck() {
  DeckSpec spec;
  spec.date_capacity = 2;
  spec.withdrawals = 3;
  spec.epiphyton = 1;
  spec.avoidance_rules = 2;
  spec.time_series_locations = 1;
  spec.outflow_segments = 2;
  auto owner = MakeDeck(spec);
  Model& m = *owner;

  m.TITLE(1) = "RIVOSTRATA header test deck";
  m.TITLE(2) = "one branch, three segments";
  m.RUN_START_DAY = 100.0;
  m.RUN_END_DAY = 110.0;
  m.DLT_LIST_COUNT = 1;
  m.DLT_INTERVAL_MAX(1) = 60.0;
  m.DLT_INTERVAL_FRACTION(1) = 1.0;

  // Grid details that the headers show.
  const Real lengths[] = {500.0, 1000.0, 1250.0, 1000.0, 500.0};
  // Covers the boundary columns 1 and 5 as well as the branch segments 2 to 4, so the list needs
  // five entries.
  for (Int i = 1; i <= 5; ++i) m.SEGMENT_LENGTH(i) = lengths[i - 1];
  m.K_BOTTOM(1) = 0;
  m.K_BOTTOM(3) = 4;
  m.K_BOTTOM(5) = 0;
  m.LAYER_HEIGHT(1, 1) = 2.0;

  // Constituents: dissolved solids and oxygen simulated, only the first printed.
  m.CONSTITUENTS_ACTIVE = true;
  m.DERIVED_CONSTITUENTS_ON = true;
  const char* labels[] = {"TDS", "PO4",  "NH4", "NO3", "DSI", "PBSI", "FE", "LDOM",
                          "RDOM", "LPOM", "RPOM", "DO", "TIC", "ALK",  "ZOO"};
  for (Int jc = 1; jc <= 15; ++jc) {
    m.CONSTITUENT_LABEL(jc) = FormatText(labels[jc - 1], 8);
    m.CONSTITUENT_OUTPUT_MULTIPLIER(jc) = 1.0;
  }
  m.CONSTITUENT_ACTIVE_SWITCH(1) = kOn;
  m.CONSTITUENT_ACTIVE_SWITCH(12) = kOn;
  m.CONSTITUENT_NAME(1) = "  Total dissolved solids, g/m^3";
  m.CONSTITUENT_NAME(12) = "Dissolved oxygen, g/m^3";
  m.CONSTITUENT_SHORT_NAME(1) = "Dissolved solids";
  m.CONSTITUENT_SHORT_NAME(12) = "Dissolved oxygen";
  m.CONSTITUENT_OUTPUT_MULTIPLIER(1) = 0.5;
  m.C_PRINT(1, 1) = true;
  m.C_PRINT_SWITCH(1, 1) = kOn;
  m.C_PRINT_SWITCH(12, 1) = "     OFF";
  m.DERIVED_OUTPUT_SWITCH(3, 1) = "     OFF";
  m.DERIVED_OUTPUT_SWITCH(16, 1) = kOn;
  m.DERIVED_OUTPUT_SWITCH(20, 1) = kOn;
  m.DERIVED_QUANTITY_LABEL(16) = "   DOSAT";
  m.DERIVED_QUANTITY_LABEL(20) = "      PH";
  m.DERIVED_QUANTITY_NAME(16) = "Dissolved oxygen saturation, %";
  m.DERIVED_QUANTITY_NAME(20) = "pH";
  m.DERIVED_QUANTITY_MULTIPLIER(16) = 1.0;
  m.DERIVED_QUANTITY_MULTIPLIER(20) = 1.0;
  for (Int i = 2; i <= 4; ++i) {
    for (Int k = 2; k <= 5; ++k) {
      // Gives each cell a temperature of its own, so that a swapped layer or segment would change
      // a printed value: layer 2 of segment 2 holds 10 + 2 + 0.5 = 12.5, layer 5 of segment 4
      // holds 16.0.
      m.T_CURRENT(k, i) = 10.0 + k + 0.25 * i;
      m.C_CURRENT(k, i, 1) = 200.0 + k;
      m.C_CURRENT(k, i, 12) = 8.0;
      m.DERIVED_QUANTITY(k, i, 16) = 90.0 + k;
      m.DERIVED_QUANTITY(k, i, 20) = 7.25;
    }
  }

  // Per-waterbody files.
  m.SNAPSHOT_ON(1) = true;
  m.SNAPSHOT_FILE(1) = "snp.opt";
  m.PRINTER_TYPE_II = true;
  m.PROFILE_ON(1) = true;
  m.PROFILE_FILE(1) = "prf.opt";
  m.PROFILE_DATE_COUNT(1) = 1;
  m.PROFILE_DATES(1, 1) = 100.0;
  m.PROFILE_FREQUENCIES(1, 1) = 2.5;
  // Profiles take segments 2 and 3 while the spreadsheet takes 2 and 4, so a header built from the
  // other file's list would not match its golden file.
  m.N_PROFILE_SEGMENTS(1) = 2;
  m.PROFILE_SEGMENTS(1, 1) = 2;
  m.PROFILE_SEGMENTS(2, 1) = 3;
  m.SPREADSHEET_ON(1) = true;
  m.SPREADSHEET_FILE(1) = "spr.opt";
  m.N_SPREADSHEET_SEGMENTS(1) = 2;
  m.SPREADSHEET_SEGMENTS(1, 1) = 2;
  m.SPREADSHEET_SEGMENTS(2, 1) = 4;
  m.CONTOUR_ON(1) = true;
  m.CONTOUR_FILE(1) = "cpl.opt";
  m.VECTOR_ON(1) = true;
  m.VECTOR_FILE(1) = "vpl.opt";
  m.FLUX_OUTPUT_ASCII(1) = true;
  m.FLUX_FILE(1) = "kfl.opt";

  // Time series.
  m.TIME_SERIES_ON = true;
  // The name is only a pattern: the location number goes in and the extension changes, so location
  // 1 is written to tsr_1.opt.
  m.TIME_SERIES_FILE_NAME = "tsr.csv";
  m.TIME_SERIES_SEGMENTS(1) = 3;
  m.ICE_CALCULATION(1) = true;

  // Withdrawals, their outputs and the blending.
  const Int segments[] = {3, 3, 4};
  const Int groups[] = {1, 1, 2};
  const char* types[] = {"   FIXED", "   FIXED", "   FLOAT"};
  for (Int j = 1; j <= 3; ++j) {
    m.IWD(j) = segments[j - 1];
    m.WITHDRAWAL_GROUP(j) = groups[j - 1];
    m.WITHDRAWAL_TYPE(j) = types[j - 1];
  }
  m.WITHDRAWALS_ON = true;
  m.WITHDRAWAL_OUTPUT_ON = true;
  m.SEGMENT_OUTFLOW_OUTPUT_ON = true;
  m.WITHDRAWAL_OUTPUT_SEGMENTS(1) = 3;
  m.WITHDRAWAL_OUTPUT_SEGMENTS(2) = 4;
  m.BLEND_OUTPUT_ON = true;
  m.AVOIDANCE_RULES_ON = true;
  m.AVOIDANCE_RULE_NAME(1) = "     TDS";
  m.AVOIDANCE_RULE_LIMIT(1) = "     MAX";
  m.AVOIDANCE_RULE_THRESHOLD(1) = 500.0;
  // Group 0 applies the rule to every withdrawal group; the second rule below is limited to group
  // 2, which holds only withdrawal 3.
  m.AVOIDANCE_RULE_GROUP(1) = 0;
  m.AVOIDANCE_RULE_NAME(2) = "   DOSAT";
  m.AVOIDANCE_RULE_LIMIT(2) = "     MIN";
  m.AVOIDANCE_RULE_THRESHOLD(2) = 80.0;
  m.AVOIDANCE_RULE_GROUP(2) = 2;
  return owner;
}

// The set-up steps from the schedule to the output files, in start-up order.
void RunSetUp(Model& m) {
  // The order matters. The structure tables build the withdrawal groups before the blending
  // outputs are decided, and both DecideBlendingOutputs and ResolveAvoidanceRules take unit
  // numbers from the same running counter, so swapping them would renumber the files.
  // OpenOutputFiles comes after all of them because it uses the units and lists they leave behind.
  SetUpTimeAndSchedule(m);
  SetUpStructureTables(m);
  DecideBlendingOutputs(m);
  BuildConstituentLists(m);
  ResolveAvoidanceRules(m);
  // A fixed clock keeps the stamped headers the same from run to run; with the real time they
  // could not be compared with golden files.
  StampRun(m, WallClock{2024, 3, 7, 13, 5, 9, 45});
  OpenOutputFiles(m);
  m.io.CloseAll();
}

// The deck should give 25 files: six for the waterbody, one time series, four for each of the two
// output segments, four for each of the two withdrawals sharing segment 3, the blend ratios and
// the avoidance log. In qwo_3_2.opt the 3 is the segment and the 2 the withdrawal.
const char* const kHeaderFiles[] = {
    "snp.opt",   "prf.opt",   "spr.opt",   "cpl.opt",   "vpl.opt",          "kfl.opt",
    "tsr_1.opt", "qwo_3.opt", "two_3.opt", "cwo_3.opt", "dwo_3.opt",        "qwo_4.opt",
    "two_4.opt", "cwo_4.opt", "dwo_4.opt", "qwo_3_1.opt", "two_3_1.opt",    "cwo_3_1.opt",
    "dwo_3_1.opt", "qwo_3_2.opt", "two_3_2.opt", "cwo_3_2.opt", "dwo_3_2.opt",
    "blend_ratios.opt", "avoidance_log.opt"};

// Starts from the source directory given at build time, because the tests read their own output by
// bare name from a temporary directory.
std::string Golden(const std::string& name) {
  return TempDir::Read(std::string(RV_SOURCE_DIR) + "/tests/setup/data/headers/" + name);
}

TEST(OutputFiles, ColdStartHeadersMatchTheGoldenFiles) {
  testing::WorkIn dir;
  auto owner = HeaderDeck();
  RunSetUp(*owner);
  for (const char* name : kHeaderFiles) {
    // Stops at the first missing file, so that the failure names it before a read is tried.
    ASSERT_TRUE(std::filesystem::exists(name)) << name;
    EXPECT_EQ(TempDir::Read(name), Golden(name)) << name;
  }
  // The single withdrawal of segment 4 has no files of its own.
  EXPECT_FALSE(std::filesystem::exists("qwo_4_3.opt"));
}

// A location on a boundary column of the waterbody takes the derived
// labels of that waterbody.
TEST(OutputFiles, TimeSeriesLocationOnABoundaryColumn) {
  testing::WorkIn dir;
  auto owner = HeaderDeck();
  // Segment 5 lies just past the branch's last segment, 4. The golden file is the one made for
  // segment 3, so the header must come out the same for both places.
  owner->TIME_SERIES_SEGMENTS(1) = 5;
  RunSetUp(*owner);
  EXPECT_EQ(TempDir::Read("tsr_1.opt"), Golden("tsr_1.opt"));
}

TEST(OutputFiles, WithdrawalsSharingAnOutputSegmentGetFilesOfTheirOwn) {
  DeckSpec spec;
  spec.branches = 2;
  spec.withdrawals = 4;
  spec.outflow_segments = 2;
  auto owner = MakeDeck(spec);
  Model& m = *owner;
  // Withdrawals 1, 3 and 4 share output segment 3, while withdrawal 2 is alone in segment 8 and is
  // served by the files of that segment.
  const Int segments[] = {3, 8, 3, 3};
  for (Int j = 1; j <= 4; ++j) m.IWD(j) = segments[j - 1];
  m.SEGMENT_OUTFLOW_OUTPUT_ON = true;
  m.WITHDRAWAL_OUTPUT_SEGMENTS(1) = 3;
  m.WITHDRAWAL_OUTPUT_SEGMENTS(2) = 8;
  m.NEXT_FREE_UNIT = 300;
  DecideBlendingOutputs(m);
  const bool own[] = {true, false, true, true};
  for (Int j = 1; j <= 4; ++j) EXPECT_EQ(m.WITHDRAWAL_OWN_FILES(j), own[j - 1]) << j;
  // The first index is the withdrawal and the second the file kind. Each withdrawal with files of
  // its own takes four units in a row, and withdrawal 2 takes none: 300 to 303 go to withdrawal 1,
  // 304 to 307 to withdrawal 3 and 308 to 311 to withdrawal 4, which leaves 312 as the next free
  // unit.
  EXPECT_EQ(m.WITHDRAWAL_FILE_UNITS(1, 1), 300);
  EXPECT_EQ(m.WITHDRAWAL_FILE_UNITS(3, 4), 307);
  EXPECT_EQ(m.WITHDRAWAL_FILE_UNITS(4, 1), 308);
  EXPECT_EQ(m.NEXT_FREE_UNIT, 312);
}

TEST(OutputFiles, BlendRatioFileOnlyWhenSomeWithdrawalIsBlended) {
  struct Case {
    std::vector<Int> groups;
    const char* last_type;
    bool on;
  };
  // Two fixed withdrawals in separate groups leave nothing to blend, so the requested output is
  // switched off and its unit stays 0. Either a shared group or a withdrawal of a type other than
  // fixed is enough to keep it on.
  for (const Case& c : {Case{{1, 2}, "   FIXED", false}, Case{{1, 1}, "   FIXED", true},
                        Case{{1, 2}, "   SLIDE", true}}) {
    DeckSpec spec;
    spec.withdrawals = 2;
    auto owner = MakeDeck(spec);
    Model& m = *owner;
    for (Int j = 1; j <= 2; ++j) {
      m.IWD(j) = 3;
      m.WITHDRAWAL_GROUP(j) = c.groups[j - 1];
      m.WITHDRAWAL_TYPE(j) = j == 2 ? c.last_type : "   FIXED";
    }
    m.BLEND_OUTPUT_ON = true;
    BuildWithdrawalGroups(m);
    DecideBlendingOutputs(m);
    EXPECT_EQ(m.BLEND_OUTPUT_ON, c.on) << c.last_type;
    EXPECT_EQ(m.BLEND_RATIO_UNIT, c.on ? 200 : 0) << c.last_type;
  }
}

// Withdrawal 123 is labelled QWD_123, RATIO_12 and EWD_123.
TEST(OutputFiles, BlendLabelsCutTheWithdrawalNumber) {
  testing::WorkIn dir;
  DeckSpec spec;
  spec.withdrawals = 123;
  auto owner = MakeDeck(spec);
  Model& m = *owner;
  // The switch and the unit are set by hand because DecideBlendingOutputs is not run here.
  m.BLEND_OUTPUT_ON = true;
  m.BLEND_RATIO_UNIT = 200;
  OpenOutputFiles(m);
  m.io.CloseAll();
  EXPECT_EQ(m.BLEND_HEADER_QWD(123), " QWD_123");
  // "RATIO_" fills six of the eight columns, which leaves room for two digits. Withdrawals 12 and
  // 120 to 129 therefore share this label, and a reader of the file has to tell the columns apart
  // by position.
  EXPECT_EQ(m.BLEND_HEADER_RATIO(123), "RATIO_12");
  EXPECT_EQ(m.BLEND_HEADER_EWD(123), " EWD_123");
  // "    JDAY" and 369 labels, 100 to a line: 4 lines behind the title lines.
  const std::string bytes = TempDir::Read("blend_ratios.opt");
  std::size_t lines = 0;
  for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) {
    ++lines;
  }
  // The day label and 369 withdrawal labels make 370 fields, that is three lines of 100 and one of
  // 70, after two title lines.
  EXPECT_EQ(lines, 6u);
  const std::string last = " QWD_123RATIO_12 EWD_123\r\n";
  ASSERT_GE(bytes.size(), last.size());
  EXPECT_EQ(bytes.substr(bytes.size() - last.size()), last);
  // Labels run withdrawal by withdrawal, each eight columns wide and right-aligned, not all flows
  // first and then all ratios.
  EXPECT_NE(bytes.find("\r\n    JDAY   QWD_1 RATIO_1   EWD_1   QWD_2"), std::string::npos);
}

// Rows of the earlier run in the files that a restart moves back.
std::string SpreadsheetRow(Real day) {
  Record r;
  r.Text("Temperature       ", 38).Real(day, 10, 3).Real(-0.5, 10, 3).Real(3.5, 10, 3).Text(
      "     12.50");
  return r.Line();
}

// One profile spans three lines, and only the first carries the day, so a restart must keep or
// drop the block as a whole. Unlike the row helpers, this one returns its text with line ends.
std::string ProfileBlock(Real day, Int count) {
  Record r;
  r.Real(day, 8, 3).Blanks(1).Text("Apr").Int(30, 3).Lit(", ").Int(2024, 4).Int(2, 4).Real(0.0, 8, 4)
      .Int(count, 4);
  r.NewLine().Text("TEMP    ").Int(1, 4).NewLine().Real(day / 10.0, 10, 2);
  return CrLf(r.Lines());
}

std::string TimeSeriesRow(Real day) {
  Record r;
  r.Real(day, 10, 3).Real(60.0, 10, 2).Real(4.0, 10, 2);
  return r.Line();
}

TEST(OutputFiles, RestartReplacesTheRowsFromTheRestartDayOn) {
  struct Case {
    Real jday;
    std::size_t kept;  // rows and profiles dated up to JDAY as they print it
  };
  // A row survives when its printed day is not later than JDAY printed the same way. 120.49996 and
  // 120.50004 both print as 120.500 and keep two rows, while 120.4994 prints as 120.499 and keeps
  // only the first.
  const Real days[] = {120.0, 120.5, 121.0};
  // The rows of the restart instant stay whichever way JDAY rounds to the
  // three decimals of the rows; only later rows are replaced.
  for (const Case& c : {Case{120.5, 2}, Case{125.0, 3}, Case{100.0, 0}, Case{121.0, 3},
                        Case{120.49996, 2}, Case{120.50004, 2}, Case{120.4994, 1}}) {
    testing::WorkIn dir;
    // The earlier run: headers, then its rows.
    auto earlier = HeaderDeck();
    RunSetUp(*earlier);
    std::string spreadsheet = TempDir::Read("spr.opt");
    std::string profile = TempDir::Read("prf.opt");
    std::string time_series = TempDir::Read("tsr_1.opt");
    const std::string profile_header = profile;
    std::vector<std::string> rows, profiles, series;
    for (Int p = 0; p < 3; ++p) {
      rows.push_back(SpreadsheetRow(days[p]));
      profiles.push_back(ProfileBlock(days[p], p + 1));
      series.push_back(TimeSeriesRow(days[p]));
      spreadsheet += CrLf({rows.back()});
      profile += profiles.back();
      time_series += CrLf({series.back()});
    }
    // Must be read before the writes below replace the files, which still hold nothing but headers
    // here.
    const std::string spreadsheet_header = TempDir::Read("spr.opt");
    const std::string time_series_header = TempDir::Read("tsr_1.opt");
    TempDir::Write("spr.opt", spreadsheet);
    TempDir::Write("prf.opt", profile);
    TempDir::Write("tsr_1.opt", time_series);
    // Snapshots are continued without looking at days, so this line has to survive for each JDAY,
    // whereas the flow file below is started afresh.
    TempDir::Write("snp.opt", "earlier snapshot\r\n");
    TempDir::Write("qwo_3.opt", "earlier flows\r\n");

    // The restart at JDAY writes one new line into each file.
    auto owner = HeaderDeck();
    Model& m = *owner;
    m.RESTART_IN = true;
    m.JDAY = c.jday;
    SetUpStructureTables(m);
    DecideBlendingOutputs(m);
    BuildConstituentLists(m);
    ResolveAvoidanceRules(m);
    OpenOutputFiles(m);
    for (int unit : {m.SPREADSHEET_UNIT(1), m.PROFILE_UNIT(1), m.TIME_SERIES_UNITS(1),
                     m.SNAPSHOT_UNIT(1)}) {
      // Shows where the unit was left: the new line must follow directly on the last row kept,
      // with nothing of the later rows behind it.
      m.io.WriteLine(unit, "NEW");
    }
    m.io.CloseAll();

    // Five decimals are needed to tell the case 120.49996 from 120.5 in a failure message.
    const std::string at = "JDAY " + FormatReal(c.jday, 5);
    std::string expected = spreadsheet_header;
    for (std::size_t p = 0; p < c.kept; ++p) expected += CrLf({rows[p]});
    EXPECT_EQ(TempDir::Read("spr.opt"), expected + "NEW\r\n") << at;
    expected = time_series_header;
    for (std::size_t p = 0; p < c.kept; ++p) expected += CrLf({series[p]});
    EXPECT_EQ(TempDir::Read("tsr_1.opt"), expected + "NEW\r\n") << at;
    expected = profile_header;
    for (std::size_t p = 0; p < c.kept; ++p) expected += profiles[p];
    EXPECT_EQ(TempDir::Read("prf.opt"), expected + "NEW\r\n") << at;
    EXPECT_EQ(TempDir::Read("snp.opt"), "earlier snapshot\r\nNEW\r\n") << at;
    // The withdrawal outflow files start again.
    EXPECT_EQ(TempDir::Read("qwo_3.opt"), Golden("qwo_3.opt")) << at;
  }
}

TEST(OutputFiles, RestartFileEndingInsideItsHeaderStops) {
  testing::WorkIn dir;
  auto owner = HeaderDeck();
  Model& m = *owner;
  m.RESTART_IN = true;
  m.JDAY = 120.0;
  // With the spreadsheet and time series off, the profile file is the one whose header ends too
  // early, and the stop must name it.
  m.SPREADSHEET_ON(1) = false;
  m.TIME_SERIES_ON = false;
  TempDir::Write("prf.opt", CrLf({"title line only"}));
  const testing::Stop stop = testing::StopOf(m, [&] { OpenOutputFiles(m); });
  EXPECT_EQ(stop.status, kInputError);
  EXPECT_NE(stop.message.find("prf.opt"), std::string::npos) << stop.message;
}

}  // namespace
}  // namespace rv
