// Values no real deck holds, in the kinetic cards, the bathymetry, the
// meteorology, the wind sheltering and the boundary series, run by the program
// as a process: each ends with status 2 and one message naming the file, the
// line (or card) and the field, never with a hang, a sanitizer report or a
// normal end with a number that is not finite.  And a value that turns
// non-finite during a run, in a constituent or a derived quantity, ends it
// through the finite-state check.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "constituents/constituents.h"
#include "deck_run_support.h"

namespace rv {
namespace {

using testing::DeckCopy;
using testing::Edit;

// One bad input and the complaint it must cause. The message may be a fragment taken from the
// middle of the full text, because the test looks for it as a substring of the error output.
struct HostileCase {
  const char* what;
  const char* deck;  // directory under examples/
  std::vector<Edit> edits;
  const char* message;  // expected part of the error console; "@": first edited line
};

// Texts that betray a memory or index fault. AddressSanitizer and LeakSanitizer put their names in
// their reports, and UndefinedBehaviorSanitizer marks its own with "runtime error:".
constexpr const char* kFaultReports[] = {"AddressSanitizer", "LeakSanitizer", "runtime error:",
                                         "array index out of range"};

// Runs the program as a separate process on a fresh copy of an example deck for each case, so no
// edit carries over to the next one. The checks are EXPECT, not ASSERT, so a failing case does not
// keep the later ones from running.
TEST(HostileValues, StopAtInputNamingTheirPlace) {
  // How an edit counts fields depends on its form. On a control card the third number is the field
  // itself, so {"demand", 1, 2, ...} is reported as field 2. In a series file it counts from 0: 1
  // is field 2 (columns 9-16) and 3 is field 4 (columns 25-32). Where the fifth number is not 0 it
  // gives the column at which the text goes, so in bth.npt 9 reaches WIDTH(2,2) and 17 reaches
  // WIDTH(3,2); these texts are padded to 8 characters to fill the field. Values beyond 1e30
  // expect the size message, smaller ones the message with the field's own range.
  const HostileCase cases[] = {
      // Kinetic coefficients whose formulas need them positive.
      {"a chlorophyll ratio of 0", "lake", {{"alg-stoi", 1, 5, "0.0"}},
       "rv_con.npt, line @, card 147 (algal stoichiometry card), algal group 1, field 5 "
       "(ALGAL_CHLA_RATIO): 0 divides the algae in the chlorophyll a; it must be positive"},
      {"an oxygen-demand temperature coefficient of 0", "lake", {{"demand", 1, 2, "0.0"}},
       "rv_con.npt, line @, card 165 (oxygen-demand card), oxygen-demand group 1, field 2 (CBOD_THETA): 0 "
       "is raised to a power"},
      {"an oxygen-demand temperature coefficient of -1", "lake", {{"demand", 1, 2, "-1.0"}},
       "field 2 (CBOD_THETA): -1 is raised to a power in the temperature correction of the decay; "
       "it must be positive"},
      {"a generic temperature coefficient of -1", "lake", {{"generic", 1, 1, "-1.0"}},
       "rv_con.npt, line @, card 143 (generic-constituent card), generic constituent 1, field 1 "
       "(GENERIC_THETA): -1 is raised to a power"},
      {"an algal light saturation of -1", "lake", {{"alg-rate", 1, 9, "-1.0"}},
       "rv_con.npt, line @, card 145 (algal rate card), algal group 1, field 9 (ALGAL_LIGHT_SATURATION): "
       "-1 divides the light at the surface in the algal light limit; it must be positive"},
      {"an epiphyton light saturation of -1", "lake", {{"epi-lght", 1, 1, "-1.0"}},
       "field 1 (EPIPHYTON_LIGHT_SATURATION): -1 divides the light at the surface in the "
       "epiphyton light limit"},
      {"a phosphate partition coefficient of -1", "lake", {{"phos", 1, 2, "-1.0"}},
       "rv_con.npt, line @, card 167 (phosphate card), waterbody 1, field 2 (PO4_PARTITION_COEFFICIENT): "
       "-1 divides the phosphate between water and particles; it must not be negative"},
      {"a silica partition coefficient of -1", "lake", {{"silica", 1, 4, "-1.0"}},
       "(DSI_PARTITION_COEFFICIENT): -1 divides the silica"},

      // Sizes of the grid.
      {"a segment length of 1E-300", "reservoir", {{"   950.0", 0, 0, "  1E-300", 9, "bth.npt"}},
       "bth.npt, line @, field 2 (SEGMENT_LENGTH(2)): the value lies outside 0.001 .. 1000000 m"},
      {"a segment length of 1E10", "reservoir", {{"   950.0", 0, 0, "    1E10", 9, "bth.npt"}},
       "bth.npt, line @, field 2 (SEGMENT_LENGTH(2)): the value lies outside 0.001 .. 1000000 m"},
      {"a width of 1E-300", "reservoir", {{"  3958.1  3958.1", 0, 0, "  1E-300", 17, "bth.npt"}},
       "(WIDTH(3,2)): the value lies outside 0.001 .. 1000000 m"},
      {"a width of 1E10", "reservoir", {{"  3958.1  3958.1", 0, 0, "    1E10", 9, "bth.npt"}},
       "(WIDTH(2,2)): the value lies outside 0.001 .. 1000000 m"},
      {"a layer height of 1E-300", "reservoir", {{"     2.5     2.5", 0, 0, "  1E-300", 9, "bth.npt"}},
       "(LAYER_HEIGHT(2,1)): the value lies outside 0.001 .. 1000000 m"},

      // Meteorology and wind sheltering.
      {"an air temperature of 99999999", "reservoir",
       {{" 100.250", 0, 1, "99999999", 0, "met.npt"}},
       "met.npt, line @, field 2 (columns 9-16): 99999999 lies outside -100 .. 100, the range of "
       "an air or dew-point temperature, deg C"},
      {"a wind speed of 99999999", "reservoir", {{" 100.250", 0, 3, "99999999", 0, "met.npt"}},
       "met.npt, line @, field 4 (columns 25-32): 99999999 lies outside 0 .. 200, the range of a "
       "wind speed, m/s"},
      {"a negative wind speed", "reservoir", {{" 100.250", 0, 3, "-4.0", 0, "met.npt"}},
       "met.npt, line @, field 4 (columns 25-32): -4 lies outside 0 .. 200"},
      {"a cloud cover of 99999999", "reservoir", {{" 100.250", 0, 5, "99999999", 0, "met.npt"}},
       "met.npt, line @, field 6 (columns 41-48): 99999999 lies outside 0 .. 10, the range of a "
       "cloud cover"},
      {"an air temperature of 1E300", "reservoir", {{" 100.250", 0, 1, "1E300", 0, "met.npt"}},
       "met.npt, line @, field 2 (columns 9-16): 1e+300 is beyond 1e30 in size"},
      {"a sheltering coefficient of 99999999", "reservoir",
       {{" 100.000", 0, 2, "99999999", 0, "wsc.npt"}},
       "wsc.npt, line @, field 3 (columns 17-24): 99999999 lies outside 0 .. 10, the range of a "
       "wind sheltering coefficient"},
      {"a negative sheltering coefficient", "reservoir", {{" 100.000", 0, 1, "-0.9", 0, "wsc.npt"}},
       "wsc.npt, line @, field 2 (columns 9-16): -0.9 lies outside 0 .. 10"},
      {"a negative sheltering coefficient on a continuation line", "reservoir",
       {{"            0.90", 0, 1, "-0.9", 0, "wsc.npt"}},
       "wsc.npt, line @, field 2 (columns 9-16): -0.9 lies outside 0 .. 10"},

      // Boundary series.
      {"an inflow of 1E300", "reservoir", {{" 101.000", 0, 1, "1E300", 0, "qin.npt"}},
       "qin.npt, line @, field 2 (columns 9-16): 1e+300 is beyond 1e30 in size"},
      {"an inflow temperature of 1E300", "reservoir", {{" 101.000", 0, 1, "1E300", 0, "tin.npt"}},
       "tin.npt, line @, field 2 (columns 9-16): 1e+300 is beyond 1e30 in size"},
      {"an inflow of 99999999 into a small basin", "two_basins",
       {{" 100.000", 0, 1, "99999999", 0, "qin_1.npt"}},
       "qin_1.npt, line @, field 2 (columns 9-16): 99999999 lies outside -10000000 .. 10000000, "
       "the range of a flow, m3/s"},
      {"an outflow of -1E300", "reservoir", {{" 101.000", 0, 1, "-1E300", 0, "qot.npt"}},
       "qot.npt, line @, field 2 (columns 9-16): -1e+300 is beyond 1e30 in size"},
      {"a downstream head of 1E300", "river", {{" 100.000", 0, 1, "1E300", 0, "edh.npt"}},
       "edh.npt, line @, field 2 (columns 9-16): 1e+300 is beyond 1e30 in size"},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.what);
    DeckCopy deck(std::string("examples/") + c.deck);
    // The line number comes from the edit itself, so the expected messages need no fixed numbers
    // and stay right when lines are added to an example deck.
    const long line = testing::ApplyEdits(deck, c.edits);
    const auto run = testing::RunProgram(deck.Dir());
    EXPECT_FALSE(run.hung);
    // Status 2 stands for input that was refused. The fatal ends of a run that has already started
    // give 1, so this also shows that the value was caught before the time loop.
    EXPECT_EQ(run.status, 2) << run.console << run.errors;
    const std::string expected = testing::ExpectedMessage(c.message, line);
    EXPECT_NE(run.errors.find(expected), std::string::npos)
        << "\n  errors:   " << run.errors << "\n  expected: " << expected;
    // Searched for separately because the expected message could be present and a fault report
    // still follow it in the same output.
    for (const char* fault : kFaultReports) EXPECT_EQ(run.errors.find(fault), std::string::npos);
  }
}

// The decks that run today still run to their normal end: the ranges lie
// beyond every value they hold (the example decks run whole elsewhere).
TEST(HostileValues, TheShippedValuesAtTheEdgesStillRun) {
  // Zero wind and zero sheltering sit exactly on the lower limits of 0 .. 200 and 0 .. 10, so this
  // fails if either check stops accepting its limit. The 1.2 and the 8000 m segment lie inside
  // their ranges and guard against limits drawn too tight.
  DeckCopy deck("examples/reservoir");
  testing::ApplyEdits(deck, {{" 100.250", 0, 3, "0.0", 0, "met.npt"},  // no wind at all
                             {" 100.000", 0, 1, "0.0", 0, "wsc.npt"},  // a sheltered segment
                             {" 100.000", 0, 2, "1.2", 0, "wsc.npt"},  // an exposed one
                             {"   950.0", 0, 0, "  8000.0", 9, "bth.npt"}});
  // Keeps the run short. The edited series lines are at 100.000 and 100.250, both before 100.5, so
  // they still matter to it.
  testing::EditField(deck, "period", 1, 2, "100.5");
  const auto run = testing::RunProgram(deck.Dir());
  EXPECT_EQ(run.status, 0) << run.console << run.errors;
  EXPECT_NE(run.console.find("Normal termination"), std::string::npos);
}

// A non-finite value made during a step in a constituent, the epiphyton, the
// sediment or a derived quantity, not in the temperature: the finite-state check after the step
// ends the run with status 1 and names the first such value.
struct Planted {
  // Compared with the model's NIT after the time has been advanced.
  int at_step = 0;
  // A plain function pointer, which the lambdas in the case table can convert to because they
  // capture nothing. It is called without a null check, so it has to be set before a run reaches
  // at_step.
  void (*plant)(Model&) = nullptr;
};
// Shared between the test and AdvanceAndPlant, which receives only the model and has no other way
// to learn the step and the value. The test must assign it before each run, or the previous case's
// value would be planted again.
Planted planted;

// Stands in for AdvanceTime in the phase table. The real function runs first and unchanged, so NIT
// is compared as it stands after the advance and the bad value is the last thing this phase
// writes.
void AdvanceAndPlant(Model& m) {
  AdvanceTime(m);
  if (m.NIT == planted.at_step) planted.plant(m);
}

void StartAndRunPlanting(Model& m) {
  // A copy, so the replaced phase applies to this run only and kTimeLoopPhases keeps its own
  // entry.
  TimeLoopPhases phases = kTimeLoopPhases;
  phases.advance_time = AdvanceAndPlant;
  testing::StartAndRun(m, phases);
}

// Runs the model inside the test process, unlike the input cases above, because the value has to
// be written straight into the model's arrays and NIT read back afterwards. Each expected report
// stops at "in layer " or sooner, so the layer number is not tied to where the surface or the
// bottom lies.
TEST(HostileValues, NonFiniteConstituentOrDerivedQuantityEndsTheRun) {
  const struct {
    const char* what;
    void (*plant)(Model&);
    const char* report;
  } cases[] = {
      {"a NaN ammonium in the surface cell",
       [](Model& m) { m.C_NEW(m.KT(1), 4, m.NH4_INDEX) = std::numeric_limits<Real>::quiet_NaN(); },
       "Concentration of NH4 [C] = NaN in layer "},
      {"an infinite nitrate at a bottom",
       [](Model& m) {
         // The value is negative infinity, and the report must keep the sign: "-Inf" here, "Inf"
         // for the sediment and the chlorophyll a.
         m.C_NEW(m.K_BOTTOM(5), 5, m.NO3_INDEX) = -std::numeric_limits<Real>::infinity();
       },
       "Concentration of NO3 [C] = -Inf in layer "},
      {"a NaN epiphyton",
       [](Model& m) { m.EPI(m.KT(1) + 1, 3, 1) = std::numeric_limits<Real>::quiet_NaN(); },
       "Epiphyton group 1 [EPI] = NaN in layer "},
      {"an infinite sediment",
       [](Model& m) { m.SEDIMENT(m.K_BOTTOM(6), 6) = std::numeric_limits<Real>::infinity(); },
       "Sediment [SED] = Inf in layer "},
      {"an infinite chlorophyll a",
       [](Model& m) { m.CHLOROPHYLL_A(m.KT(1), 3) = std::numeric_limits<Real>::infinity(); },
       "Derived quantity CHLA = Inf in layer "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeckCopy deck("examples/lake");
    planted = {3, c.plant};
    auto model = std::make_unique<Model>();
    std::string console;
    // Both sinks append to one string, so a failed status check prints ordinary and error lines in
    // the order they were written. Each line is copied out of its string_view.
    model->io.SetConsoleSink([&](std::string_view line) { console += std::string(line) + "\n"; });
    model->io.SetErrorSink([&](std::string_view line) { console += std::string(line) + "\n"; });
    int status = 0;
    {
      // RunGuarded is given no path, so the deck's directory has to be the working directory while
      // it runs. The inner block ends that as soon as the run is over.
      testing::WorkingDirectory here(deck.Dir());
      status = RunGuarded(*model, StartAndRunPlanting);
    }
    EXPECT_EQ(status, 1) << console;
    // Still the step in which the value was planted: the check has to stop the run there, before a
    // further step can spread the value to other cells and blur which one came first.
    EXPECT_EQ(model->NIT, 3);
    EXPECT_EQ(console.find("Normal termination"), std::string::npos);
    const std::string report = testing::TempDir::Read(deck.File("rv.err").string());
    EXPECT_NE(report.find("Non-finite model state at the end of the step to day "),
              std::string::npos)
        << report;
    // The general heading alone would also appear for a bad value elsewhere, so the quantity and
    // the printed value are checked too.
    EXPECT_NE(report.find(c.report), std::string::npos) << report;
  }
}

}  // namespace
}  // namespace rv
