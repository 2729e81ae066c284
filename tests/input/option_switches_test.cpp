// The switches derived from the keywords and counts, and the starting values
// of the second clearing.
#include <gtest/gtest.h>

#include <functional>

#include "input/control_input.h"
#include "input_test_support.h"

namespace rv {
namespace {

using testing::DeckCopy;
using testing::RunStartUp;

// Runs the start-up input on copies of one deck and compares the model it leaves with expected
// switches and starting values. Each test makes its own copy, edits a field in it if needed, and
// only then calls RunStartUp; a nonzero status ends the test at once. Two tests then overwrite
// members of the finished model and call DeriveOptionSwitches or ClearStateAndSetStartingValues
// again themselves, so there the order of the statements matters. The table of the first test
// holds one SwitchCheck a row: the text shown on a failure, a function that reads the model, and
// the result it must give.
struct SwitchCheck {
  const char* what;
  std::function<bool(const Model&)> value;
  bool expected;
};

// One start-up run serves the whole table, because the rows only read the model. A new row must
// therefore fit the deck as it stands; a case that needs other input belongs in a test with its
// own edited copy.
TEST(OptionSwitches, DenseDeck) {
  DeckCopy deck("tests/input/data/dense");
  const auto run = RunStartUp(deck.Dir());
  // ASSERT leaves the test here, so the checks below never read a half-filled model. The message
  // is the text the error sink collected during the run.
  ASSERT_EQ(run.status, 0) << run.message;
  // The run owns the model through a unique_ptr, so the reference stays good until the end of the
  // test.
  const Model& m = *run.model;
  // A row that joins conditions with && and expects true needs every part to hold, and its label
  // alone does not tell which part failed. Where || is joined with an expected false, all parts
  // must be false. The barrier row pins both edges of a band: at segment 4, layers 2 and 5 are
  // closed while 1 and 6 stay open.
  const SwitchCheck checks[] = {
      // First group.
      {"restart in", [](const Model& x) { return x.RESTART_IN; }, false},
      {"constituents", [](const Model& x) { return x.CONSTITUENTS_ACTIVE; }, true},
      {"uniform temperature", [](const Model& x) { return x.T_INITIAL_UNIFORM(1); }, true},
      {"temperature -1: vertical profile", [](const Model& x) { return x.T_INITIAL_VERTICAL_PROFILE(2); }, true},
      {"active constituent at -1", [](const Model& x) { return x.C_INITIAL_VERTICAL_PROFILE(6, 2); }, true},
      {"active constituent at -2", [](const Model& x) { return x.C_INITIAL_LONGITUDINAL_PROFILE(7, 2); }, true},
      {"inactive constituent still uniform", [](const Model& x) { return x.C_INITIAL_UNIFORM(2, 2); }, true},
      {"epiphyton group on at -3", [](const Model& x) { return x.EPIPHYTON_INITIAL_LONGITUDINAL_PROFILE(2, 2); }, true},
      {"epiphyton group off at -1", [](const Model& x) { return x.EPIPHYTON_INITIAL_VERTICAL_PROFILE(1, 2); }, false},
      {"sediment on, uniform", [](const Model& x) { return x.SEDIMENT_INITIAL_UNIFORM(1); }, true},
      {"sediment off at -1", [](const Model& x) { return x.SEDIMENT_INITIAL_VERTICAL_PROFILE(2); }, false},
      {"no profile file for waterbody 1", [](const Model& x) { return x.VERTICAL_PROFILE_FILE(1) || x.LONGITUDINAL_PROFILE_FILE(1); }, false},
      {"vertical profile file 2", [](const Model& x) { return x.VERTICAL_PROFILE_FILE(2); }, true},
      {"longitudinal profile file 2", [](const Model& x) { return x.LONGITUDINAL_PROFILE_FILE(2); }, true},
      // Second group.
      {"barriers", [](const Model& x) { return x.BARRIERS_PRESENT && x.GATES_PRESENT && x.PIPES_PRESENT && x.PUMPS_PRESENT && x.SPILLWAYS_PRESENT; }, true},
      {"lowercase on", [](const Model& x) { return x.PRECIPITATION(2); }, false},
      {"left-justified on", [](const Model& x) { return x.TIME_STEP_DIFFUSION_LIMIT(2); }, false},
      {"celerity limit", [](const Model& x) { return x.TIME_STEP_CELERITY_LIMIT(2); }, true},
      {"structure interpolation", [](const Model& x) { return x.STRUCTURE_INTERPOLATE(1, 1) && !x.STRUCTURE_INTERPOLATE(2, 1) && x.STRUCTURE_INTERPOLATE(1, 3); }, true},
      {"tributary interpolation", [](const Model& x) { return x.TRIBUTARY_INTERPOLATE(1) && !x.TRIBUTARY_INTERPOLATE(2); }, true},
      {"limiting step report from field 1", [](const Model& x) { return x.LIMITING_STEP_REPORT(1) && !x.LIMITING_STEP_REPORT(2); }, true},
      {"hydrodynamic print", [](const Model& x) { return x.HYDRO_FIELD_PRINT(3, 2); }, true},
      {"off keywords", [](const Model& x) { return x.WIND_OFF(1) && x.OUTFLOWS_OFF(1) && x.INFLOWS_OFF(2) && x.HEAT_EXCHANGE_OFF(2) && !x.INFLOWS_OFF(1); }, true},
      {"printer III", [](const Model& x) { return x.PRINTER_TYPE_III && !x.PRINTER_TYPE_II && !x.PRINTER_TYPE_IV; }, true},
      {"tributary placement", [](const Model& x) { return x.TRIBUTARY_BY_DENSITY(1) && x.TRIBUTARY_SPECIFIED(2); }, true},
      {"schemes", [](const Model& x) { return x.UPWIND(1) && x.ULTIMATE(2) && x.IMPLICIT_SCHEME(1) && !x.IMPLICIT_SCHEME(2); }, true},
      {"term by term, Manning", [](const Model& x) { return x.HEAT_TERM_BY_TERM(1) && x.MANNING_FRICTION(1) && !x.MANNING_FRICTION(2); }, true},
      {"devices at the downstream end", [](const Model& x) { return !x.PIPE_LATERAL(1) && !x.SPILLWAY_LATERAL(1) && x.GATE_LATERAL(1) && x.PUMP_LATERAL(1); }, true},
      {"kinetics due", [](const Model& x) { return x.KINETICS_DUE; }, true},
      {"zooplankton inactive", [](const Model& x) { return x.ZOOPLANKTON_ACTIVE; }, false},
      {"oxygen active", [](const Model& x) { return x.DO_ACTIVE; }, true},
      {"carbonate chemistry from derived 20", [](const Model& x) { return x.CARBONATE_CHEMISTRY(1) && !x.CARBONATE_CHEMISTRY(2); }, true},
      {"flux forms", [](const Model& x) { return x.FLUX_OUTPUT_ASCII(1) && x.FLUX_OUTPUT_BINARY(2) && x.FLUX_OUTPUT(2) && x.FLUX_ACCUMULATION(1); }, true},
      {"ice detail needs ice", [](const Model& x) { return x.ICE_DETAILED(1) && !x.ICE_DETAILED(2); }, true},
      {"water types", [](const Model& x) { return x.FRESH_WATER(1) && x.SALT_WATER(2) && !x.SALT_WATER(1); }, true},
      {"segment outflow, blend output, avoidance", [](const Model& x) { return x.SEGMENT_OUTFLOW_OUTPUT_ON && x.BLEND_OUTPUT_ON && x.AVOIDANCE_RULES_ON; }, true},
      {"leap year 2004", [](const Model& x) { return x.LEAP_YEAR; }, true},
      {"barrier band from one above the top", [](const Model& x) { return x.BARRIER_CELL(2, 4) && x.BARRIER_CELL(5, 4) && !x.BARRIER_CELL(6, 4) && !x.BARRIER_CELL(1, 4); }, true},
      {"barrier at the second last segment closes nothing", [](const Model& x) { for (Int k = 1; k <= x.LAYER_COUNT; ++k) if (x.BARRIER_CELL(k, 19)) return true; return false; }, false},
      {"winter on day 100", [](const Model& x) { return x.WINTER_FLAG; }, false},
      {"solids in density", [](const Model& x) { return x.SOLIDS_IN_DENSITY && x.KINETIC_RATES_ACTIVE; }, true},
      {"algal limit print", [](const Model& x) { return x.ALGAL_LIMIT_PRINT(1) && !x.ALGAL_LIMIT_PRINT(2); }, true},
      {"print switches", [](const Model& x) { return x.C_PRINT(1, 1) && !x.C_PRINT(1, 2) && x.DERIVED_PRINT(3, 1); }, true},
      {"branch 1 ends", [](const Model& x) { return x.UPSTREAM_FLOW_BOUNDARY(1) && x.DOWNSTREAM_FLOW_BOUNDARY(1); }, true},
      {"branch 2 joins at segment 5", [](const Model& x) { return x.DOWNSTREAM_INTERNAL_HEAD(2) && x.DOWNSTREAM_HEAD_BOUNDARY(2) && x.BRANCH_CURRENT_DOWNSTREAM_HEAD_SEGMENT(2) == 5; }, true},
      {"branch 3 takes the outflow of branch 1", [](const Model& x) { return x.UPSTREAM_FLOW_FROM_BRANCH(3) && x.UPSTREAM_FED_BY_BRANCH(3) && x.UPSTREAM_FLOW_BOUNDARY(3) && !x.UPSTREAM_HEAD_BOUNDARY(3); }, true},
      {"stored as a positive segment", [](const Model& x) { return x.BRANCH_UPSTREAM_HEAD_SEGMENT(3) == 8 && x.OUTFLOW_RECEIVING_BRANCH(1) == 3 && x.OUTFLOW_RECEIVING_BRANCH(2) == 0; }, true},
      {"not continuing", [](const Model& x) { return x.UPSTREAM_CONTINUES_BRANCH(3); }, false},
      {"external head downstream of branch 3", [](const Model& x) { return x.DOWNSTREAM_EXTERNAL_HEAD(3) && !x.UPSTREAM_EXTERNAL_HEAD(3) && x.EXTERNAL_HEADS_PRESENT(2) && !x.EXTERNAL_HEADS_PRESENT(1); }, true},
      {"sloped waterbodies", [](const Model& x) { return x.ZERO_SLOPE_WATERBODY(1) || x.ZERO_SLOPE_WATERBODY(2); }, false},
  };
  // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it.
  for (const SwitchCheck& c : checks) EXPECT_EQ(c.value(m), c.expected) << c.what;
  // A light-extinction file replaces the solids and organic extinction.
  EXPECT_EQ(m.ORGANIC_LIGHT_EXTINCTION(2), 0.0);
  EXPECT_EQ(m.SOLIDS_LIGHT_EXTINCTION(2), 0.0);
  // Index 1 keeps its 0.2, which shows that the zeros above are set for index 2 alone and not for
  // the whole arrays.
  EXPECT_EQ(m.ORGANIC_LIGHT_EXTINCTION(1), 0.2);
}

// Two branches that continue each other: branch 1 ends at the upstream
// segment of branch 3, which names branch 1's downstream segment.
TEST(OptionSwitches, ContinuingBranches) {
  DeckCopy deck("tests/input/data/dense");
  // The edit must come before the run, which reads the file from disk. Occurrence 0 is the caption
  // of the card, so 1 is its first data line; field 4 covers columns 33 to 40, and "16" is put
  // there behind six blanks.
  testing::EditField(deck, "branch", 1, 4, "16");
  const auto run = RunStartUp(deck.Dir());
  ASSERT_EQ(run.status, 0) << run.message;
  const Model& m = *run.model;
  // With the unedited deck the first test expects false here for the same branch, so the changed
  // segment alone turns this switch on.
  EXPECT_TRUE(m.UPSTREAM_CONTINUES_BRANCH(3));
  EXPECT_TRUE(m.UPSTREAM_FLOW_FROM_BRANCH(3));
  // A continued branch takes flow from the branch above it, and neither of the two head switches
  // may be on at that end.
  EXPECT_FALSE(m.UPSTREAM_INTERNAL_HEAD(3));
  EXPECT_FALSE(m.UPSTREAM_HEAD_BOUNDARY(3));
}

// The winter flag looks at the day of the year: the Julian day keeps counting
// past the end of the first year.
TEST(OptionSwitches, WinterFlagUsesTheDayOfTheYear) {
  DeckCopy deck("tests/input/data/dense");
  auto run = RunStartUp(deck.Dir());
  ASSERT_EQ(run.status, 0) << run.message;
  // Not const, unlike in the tests above: the loop below writes the inputs of the derivation into
  // this model.
  Model& m = *run.model;
  struct Case {
    bool restart;
    Real day;
    // On a cold start this is the year in which the day count begins; on a restart it is the year
    // the day already lies in.
    Int year;
    bool winter;
  };
  // The limit lies between 300 and 301: day 300.5 counts as 300 and gives no winter, day 301.0
  // does. Later years are reduced first, for example 670 - 365 = 305, which is winter, and 1500 -
  // 1461 = 39, which is not. Day 366.5 of 2004 would be day 1 of the next year if the leap day
  // were missed, and the flag would then be false.
  const Case cases[] = {
      {false, 20.0, 2001, false},    {false, 301.0, 2001, true},   {false, 150.0, 2001, false},
      {false, 300.5, 2001, false},   // whole days, as the time advance counts them
      {false, 39.5, 2001, false},
      {false, 400.0, 2001, false},   // day 35 of 2002
      {false, 500.0, 2001, false},   // day 135 of 2002
      {false, 670.0, 2001, true},    // day 305 of 2002
      {false, 366.5, 2004, true},    // 2004 has 366 days: day 366.5 is still in it
      {false, 1500.0, 2001, false},  // four years hold 1461 days: day 39 of 2005
      {false, 1765.0, 2001, true},   // day 304 of 2005
      {true, 400.0, 2002, false},    // a restart file holds the year the day lies in
      {true, 670.0, 2002, true},
  };
  for (const Case& c : cases) {
    // All four inputs are set in every row, so nothing carries over from the row before.
    m.RESTART_IN = c.restart;
    m.JDAY = c.day;
    // Kept equal to the current day, as if the run started on the day under test.
    m.RUN_START_DAY = c.day;
    m.CALENDAR_YEAR = c.year;
    DeriveOptionSwitches(m);
    // The rows go from false to true and back to false on one model, so the derivation has to
    // clear the flag as well as set it.
    EXPECT_EQ(m.WINTER_FLAG, c.winter) << c.day << " in " << c.year;
  }
}

// The second clearing on a cold start and on a restart, and with the
// constituents off.
TEST(Clearing, StartingValues) {
  DeckCopy deck("tests/input/data/dense");
  auto run = RunStartUp(deck.Dir());
  ASSERT_EQ(run.status, 0) << run.message;
  Model& m = *run.model;
  EXPECT_EQ(m.KT(1), 2);
  EXPECT_EQ(m.KT(2), 2);
  // Four indices checked through their sum: each starting at 1 gives 4.
  EXPECT_EQ(m.KLIM + m.ILIM + m.KLOC + m.ILOC, 4);
  EXPECT_EQ(m.ICE_FREE_FACTOR(7), 1.0);
  EXPECT_EQ(m.LOWEST_SURFACE_DEVIATION(2), -1000.0);
  EXPECT_EQ(m.LAYER_HEIGHT_MIN, 1.0E10);
  // The blanks are part of the comparison: five before the letter and four after it, ten
  // characters in all.
  EXPECT_EQ(m.SPREADSHEET_CELL_TEXT(3, 1).Str(), "     m    ");
  EXPECT_TRUE(m.CELL_TEXT(2, 2).IsBlank());
  EXPECT_TRUE(m.TITLE(11).IsBlank());
  EXPECT_EQ(std::string(m.TITLE(4).Trimmed()),
            "Title line 4 ends in column 80 ...................................end80");
  EXPECT_TRUE(m.FLUX_TITLE_PENDING && m.VOLUME_WARNING_ARMED);

  // A restart keeps the state the restart file supplied, and the pipe state
  // starts from rest in every run.
  m.Q_PIPE_OLD(1) = 0.01;
  // The values planted from here on differ from the starting ones (5 against 2, 3 against 1, 4
  // against 0), so a kept value cannot be mistaken for a reset one.
  m.T2(3, 4) = 7.5;
  m.KT(1) = 5;
  m.KLOC = 3;
  m.PROFILE_COUNT(2) = 4;
  // Must be set before the call, which chooses by it what to keep.
  m.RESTART_IN = true;
  ClearStateAndSetStartingValues(m);
  EXPECT_EQ(m.Q_PIPE_OLD(1), 0.0);
  EXPECT_EQ(m.T2(3, 4), 7.5);
  EXPECT_EQ(m.KT(1), 5);
  EXPECT_EQ(m.PROFILE_COUNT(2), 4);
  // Reset from 3 to 1 even on a restart, unlike the three values checked just above.
  EXPECT_EQ(m.KLOC, 1);
  // Only the switch changes between the two calls. The planted values that survived the first one
  // must now fall back to their starting values.
  m.RESTART_IN = false;
  ClearStateAndSetStartingValues(m);
  EXPECT_EQ(m.T2(3, 4), 0.0);
  EXPECT_EQ(m.KT(1), 2);
  EXPECT_EQ(m.PROFILE_COUNT(2), 0);
  // Labels stay right-justified when justified again.
  EXPECT_EQ(m.CONSTITUENT_LABEL(1).Str(), "     TDS");
}

// Turning the constituents off must also switch off what depends on them, while the sizes read
// from the deck and the balances of volume and energy remain.
TEST(Clearing, ConstituentsOff) {
  DeckCopy deck("tests/input/data/dense");
  // Field 1 is columns 9 to 16 of the first data line. SetField right-justifies the word, so five
  // blanks precede it.
  testing::EditField(deck, "constit", 1, 1, "OFF");
  const auto run = RunStartUp(deck.Dir());
  ASSERT_EQ(run.status, 0) << run.message;
  const Model& m = *run.model;
  // Counts are not negative, so a zero sum means that each of the four is zero.
  EXPECT_EQ(m.ALGAL_GROUP_COUNT + m.EPIPHYTON_GROUP_COUNT + m.SUSPENDED_SOLIDS_COUNT +
                m.CBOD_GROUP_COUNT,
            0);
  EXPECT_EQ(m.CONSTITUENT_COUNT, 24);  // indices and extents as read
  // The array keeps its extent of 3 although the group count is now 0, so the count, not the size,
  // tells how many groups are active.
  EXPECT_EQ(m.ALGAL_GROWTH_MAX.Size(), 3);
  // The joined condition is false only if every switch in it is off. The first test expects
  // several of them, such as KINETICS_DUE and SOLIDS_IN_DENSITY, to be on for the same deck
  // without the edit.
  EXPECT_FALSE(m.MASS_BALANCE(1) || m.SEDIMENT_CALCULATION(1) || m.FLUX_OUTPUT(1) ||
               m.DERIVED_CONSTITUENTS_ON || m.FRESH_WATER(1) || m.AVOIDANCE_RULES_ON ||
               m.SOLIDS_IN_DENSITY || m.KINETICS_DUE || m.EPIPHYTON_CALCULATION(1, 1));
  // These two do not depend on the constituents, which guards against clearing too much.
  EXPECT_TRUE(m.VOLUME_BALANCE(1) && m.ENERGY_BALANCE(1));
}

}  // namespace
}  // namespace rv
