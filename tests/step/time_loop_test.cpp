// The time loop: its head, the repetition of a rejected step, the schedule
// of a whole run and the finite-state guard.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "boundary/time_varying_inputs.h"
#include "constituents/constituents.h"
#include "input/control_input.h"
#include "model/model.h"
#include "model/run_model.h"
#include "step/time_loop.h"
#include "structures/blending.h"
#include "../input/input_test_support.h"
#include "../setup/grid_fixture.h"

namespace rv {
namespace {

// What the recording phases below saw.  The phase table holds plain
// functions, so the record is one object the tests reset.
struct Record {
  int reads = 0, blends = 0, interpolations = 0;
  int flows = 0, laterals = 0, hydro = 0;
  int accepted = 0, ends = 0;
  int rejections = 0;              // passes of the step control to reject
  std::vector<Real> flow_dlt;      // DLT of every pass of the structure flows
  std::vector<Real> step_start;    // DLT_STEP_START of every accepted step
  std::vector<Int> kloc;           // KLOC of every accepted step
  int plant_nan_at = 0;            // accepted step whose temperature becomes NaN
  Real input_gap = 0.0;            // days from JDAY to the next input after a reading
};
Record rec;

void ReadRecorded(Model& m, Real& next_input_day) {
  ++rec.reads;
  next_input_day = m.JDAY + rec.input_gap;
}
void BlendRecorded(Model&, Real& next_blend_day) {
  ++rec.blends;
  next_blend_day += 1.0;
}
void InterpolateRecorded(Model&) { ++rec.interpolations; }
void FlowsRecorded(Model& m) {
  ++rec.flows;
  rec.flow_dlt.push_back(m.DLT);
}
void LateralRecorded(Model&) { ++rec.laterals; }
// The step control: rejects the first `rejections` passes as the solver
// would, halving the step and taking it as the last uncapped step.
bool HydroRecorded(Model& m) {
  ++rec.hydro;
  if (rec.rejections > 0) {
    --rec.rejections;
    m.DLT *= 0.5;
    m.DLT_UNCAPPED = m.DLT;
    m.KLOC = 7;  // the step control's own limiting cell
    m.ILOC = 3;
    return false;
  }
  return true;
}
bool HydroAccepts(Model&) { return true; }
void Nothing(Model&) {}
void AcceptedRecorded(Model& m) {
  ++rec.accepted;
  rec.step_start.push_back(m.DLT_STEP_START);
  rec.kloc.push_back(m.KLOC);
}
// The clock of a test run: two steps, then the end.
void TwoStepClock(Model& m) {
  m.NIT += 1;
  m.JDAY += m.DLT / 86400.0;
  m.END_OF_RUN = m.NIT >= 2;
}
void EndRecorded(Model&) { ++rec.ends; }
// A temperature transport that leaves a NaN in one active cell of the
// first branch at the chosen step.
void TemperatureWithNaN(Model& m) {
  if (rec.accepted != rec.plant_nan_at) return;  // the heat pass has counted the step
  const Int i = m.CUS(1) + 1;
  m.T2(m.KT(1) + 1, i) = std::numeric_limits<Real>::quiet_NaN();
}

// Every operation recorded; the physics absent.
constexpr TimeLoopPhases kRecorded = {
    ReadRecorded,  BlendRecorded, InterpolateRecorded, FlowsRecorded, LateralRecorded,
    HydroRecorded, AcceptedRecorded, Nothing,          Nothing,       Nothing,
    Nothing,       Nothing,       TwoStepClock,        Nothing,       Nothing,
    Nothing,       EndRecorded,
};

// The clock of the program with the physics absent: the loop head with its
// inputs and blending, the end-of-step update, the time advance and the
// finite-state guard.
constexpr TimeLoopPhases kClockOnly = {
    ReadTimeVaryingInputs, BlendWithdrawals, InterpolateTimeVaryingInputs,
    FlowsRecorded,         Nothing,          HydroAccepts,
    AcceptedRecorded,      Nothing,          Nothing,
    Nothing,               Nothing,          UpdateOldLevel,
    AdvanceTime,           CheckFiniteState, Nothing,
    Nothing,               EndRecorded,
};

constexpr TimeLoopPhases WithNaN() {
  TimeLoopPhases p = kClockOnly;
  p.temperature_transport = TemperatureWithNaN;
  return p;
}
constexpr TimeLoopPhases kClockWithNaN = WithNaN();

constexpr Real kGap = 0.0009765625;  // 2^-10 day = 84.375 s, exact in both units

struct HeadCase {
  const char* what;
  Real dlt;
  Real next_input;  // day of the next input record before the head
  Real next_blend;
  Real dlt_after, uncapped_after;
  Int kloc_after;
  int reads, blends;
};

TEST(LoopHead, CapsTheStepJustAfterTheNextInput) {
  const Real day = 100.0;
  const HeadCase cases[] = {
      {"300 s with the record 84.375 s ahead: one second after it", 300.0, day + kGap, 1.0e10,
       85.375, 777.0, 1, 0, 0},
      {"60 s: not capped, the uncapped step", 60.0, day + kGap, 1.0e10, 60.0, 60.0, 5, 0, 0},
      {"within 1.0e-5 s of the cap: not shortened, yet decided by it", 85.374995, day + kGap,
       1.0e10, 85.374995, 777.0, 1, 0, 0},
      {"no record to wait for", 300.0, 1.0e10, 1.0e10, 300.0, 300.0, 5, 0, 0},
      {"a record due: read, then the cap from the new next record", 300.0, day, 1.0e10, 85.375,
       777.0, 1, 1, 0},
      {"the blending due", 60.0, 1.0e10, day, 60.0, 60.0, 5, 0, 1},
  };
  for (const HeadCase& c : cases) {
    auto model = testing::MakeGridModel(testing::GridSpec{});
    Model& m = *model;
    rec = Record{};
    rec.input_gap = kGap;
    m.JDAY = day;
    m.DLT = c.dlt;
    m.DLT_UNCAPPED = 777.0;
    m.KLOC = 5;
    m.ILOC = 5;
    m.NEXT_INPUT_DAY = c.next_input;
    m.NEXT_BLEND_DAY = c.next_blend;
    ASSERT_TRUE(BeginStep(m, kRecorded)) << c.what;
    EXPECT_EQ(m.DLT, c.dlt_after) << c.what;
    EXPECT_EQ(m.DLT_STEP_START, c.dlt_after) << c.what;
    EXPECT_EQ(m.DLT_UNCAPPED, c.uncapped_after) << c.what;
    EXPECT_EQ(m.KLOC, c.kloc_after) << c.what;
    EXPECT_EQ(m.ILOC, c.kloc_after) << c.what;
    EXPECT_EQ(rec.reads, c.reads) << c.what;
    EXPECT_EQ(rec.blends, c.blends) << c.what;
    EXPECT_EQ(rec.interpolations, 1) << c.what;
  }
}

TEST(LoopHead, LeavesAtTheEndOfRunBeforeAnyInput) {
  auto model = testing::MakeGridModel(testing::GridSpec{});
  Model& m = *model;
  rec = Record{};
  m.END_OF_RUN = true;
  m.JDAY = 100.0;
  m.NEXT_INPUT_DAY = 100.0;
  m.DLT = 300.0;
  EXPECT_FALSE(BeginStep(m, kRecorded));
  EXPECT_EQ(rec.reads + rec.blends + rec.interpolations, 0);
  EXPECT_EQ(m.DLT, 300.0);
}

// A rejected step is redone from its structure flows with the reduced step:
// nothing of the head runs again, and the step keeps the start value and
// limiting cell the head gave it... until the step control sets its own.
TEST(TimeLoop, RepeatedStepRedoesOnlyTheFlowsAndTheHydrodynamics) {
  auto model = testing::MakeGridModel(testing::GridSpec{});
  Model& m = *model;
  rec = Record{};
  rec.input_gap = kGap;
  rec.rejections = 2;
  m.JDAY = 100.0;
  m.NEXT_INPUT_DAY = 100.0;
  m.NEXT_BLEND_DAY = 100.0;
  m.DLT = 300.0;
  RunTimeLoop(m, kRecorded);
  // Step 1: capped to 85.375 s, rejected twice; step 2 from the halved step.
  EXPECT_EQ(rec.flow_dlt, (std::vector<Real>{85.375, 42.6875, 21.34375, 21.34375}));
  EXPECT_EQ(rec.flows, 4);
  EXPECT_EQ(rec.laterals, 4);
  EXPECT_EQ(rec.hydro, 4);
  EXPECT_EQ(rec.reads, 1);  // step 2 starts before the next record
  EXPECT_EQ(rec.blends, 1);
  EXPECT_EQ(rec.interpolations, 2);
  EXPECT_EQ(rec.accepted, 2);
  EXPECT_EQ(rec.ends, 1);
  // The snapshot's step of the head, not the reduced step actually used.
  EXPECT_EQ(rec.step_start, (std::vector<Real>{85.375, 21.34375}));
  EXPECT_EQ(rec.kloc, (std::vector<Int>{7, 7}));
  EXPECT_EQ(m.DLT_UNCAPPED, 21.34375);
}

// The start-up of a deck copy in its own directory, then the loop with the
// phases given.
template <const TimeLoopPhases& phases>
void StartAndRun(Model& m) {
  ReadModelInput(m);
  SetUpModel(m);
  RunTimeLoop(m, phases);
}

struct DeckRun {
  int status = -1;
  std::string console;
  std::unique_ptr<Model> model;
};

DeckRun RunDeck(const testing::DeckCopy& deck, void (*run)(Model&)) {
  DeckRun r;
  r.model = std::make_unique<Model>();
  r.model->io.SetConsoleSink([&r](std::string_view line) { r.console += std::string(line) + "\n"; });
  r.model->io.SetErrorSink([&r](std::string_view line) { r.console += std::string(line) + "\n"; });
  testing::WorkingDirectory here(deck.Dir());
  r.status = RunGuarded(*r.model, run);
  return r;
}

// The shipped example runs days 100 to 102 with steps of at most 3600 s and
// inputs every three hours: with the physics absent every step is the
// maximum, 48 of them, and the run ends on day 102 exactly.
TEST(TimeLoop, ExampleDeckTakesItsScheduledSteps) {
  testing::DeckCopy deck("examples/reservoir");
  rec = Record{};
  const DeckRun r = RunDeck(deck, StartAndRun<kClockOnly>);
  ASSERT_EQ(r.status, 0) << r.console;
  const Model& m = *r.model;
  EXPECT_EQ(rec.flows, 48);
  EXPECT_EQ(rec.accepted, 48);
  EXPECT_EQ(m.NIT, 48);
  for (Real dlt : rec.flow_dlt) EXPECT_EQ(dlt, 3600.0);
  EXPECT_EQ(m.JDAY, 102.0);
  EXPECT_EQ(m.JDAY, m.RUN_END_DAY);
  EXPECT_TRUE(m.END_OF_RUN);
  EXPECT_EQ(m.DLTAV, 3600.0);
  EXPECT_EQ(m.JDAY_INTEGER, 102);
  EXPECT_EQ(m.DAY_OF_MONTH, 12);
  EXPECT_EQ(std::string(m.MONTH_NAME.View()), "    April");
  EXPECT_EQ(rec.ends, 1);
}

// The end-of-run switch is tested at the head, after a step: a run whose
// start day is its end day still takes one full step.
TEST(TimeLoop, RunEndingOnItsStartDayTakesOneStep) {
  testing::DeckCopy deck("examples/reservoir");
  testing::EditField(deck, "period", 1, 2, "100.0");
  rec = Record{};
  const DeckRun r = RunDeck(deck, StartAndRun<kClockOnly>);
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(rec.accepted, 1);
  EXPECT_DOUBLE_EQ(r.model->JDAY, 100.0 + 3600.0 / 86400.0);
  EXPECT_EQ(rec.ends, 1);
}

// A NaN temperature after the third step ends the run through the fatal
// exit: the report in "rv.err", status 1, no normal end.
TEST(TimeLoop, NaNTemperatureEndsTheRunWithAReport) {
  testing::DeckCopy deck("examples/reservoir");
  rec = Record{};
  rec.plant_nan_at = 3;
  const DeckRun r = RunDeck(deck, StartAndRun<kClockWithNaN>);
  EXPECT_EQ(r.status, 1) << r.console;
  EXPECT_EQ(r.model->NIT, 3);
  EXPECT_EQ(rec.ends, 0);
  EXPECT_NE(r.console.find(" Abnormal termination - see the file rv.err"), std::string::npos);
  EXPECT_EQ(r.console.find("Normal termination"), std::string::npos);
  const std::string report = testing::TempDir::Read(deck.File("rv.err").string());
  EXPECT_EQ(report,
            "Non-finite model state at the end of the step to day 100.125, iteration 3\r\n"
            "Temperature [T] = NaN deg C in layer 4 of segment 3 (branch 1, waterbody 1)\r\n");
}

// The guard looks at the active cells only, and at the next step.
TEST(FiniteGuard, ReportsTheFirstNonFiniteQuantityOfAnActiveCell) {
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  const Real inf = std::numeric_limits<Real>::infinity();
  struct Case {
    const char* what;
    void (*plant)(Model&, Real);
    Real value;
    const char* report;  // second line of rv.err; null: no stop
  };
  const Case cases[] = {
      {"a water surface", [](Model& m, Real v) { m.ELWS(3) = v; }, inf,
       "Water surface elevation [ELWS] = Inf m at segment 3 (branch 1, waterbody 1)"},
      {"a temperature in the bottom cell", [](Model& m, Real v) { m.T_CURRENT(m.K_BOTTOM(4), 4) = v; },
       nan, "Temperature [T] = NaN deg C in layer 7 of segment 4 (branch 1, waterbody 1)"},
      {"the next time step", [](Model& m, Real v) { m.DLT = v; }, nan,
       "Next time step [DLT] = NaN s"},
      {"a day beyond the whole days", [](Model& m, Real) { m.JDAY = 3.0e9; }, 0.0,
       "Julian day [JDAY] = 3000000000.000 lies beyond the range of whole days"},
      {"a temperature below the bottom", [](Model& m, Real v) { m.T_CURRENT(m.K_BOTTOM(4) + 1, 4) = v; },
       nan, nullptr},
      {"a temperature above the surface", [](Model& m, Real v) { m.T_CURRENT(m.KT(1) - 1, 4) = v; },
       nan, nullptr},
      {"a water surface beside the branch", [](Model& m, Real v) { m.ELWS(1) = v; }, nan, nullptr},
  };
  for (const Case& c : cases) {
    testing::ScratchDirectory dir;
    testing::GridSpec spec;
    spec.layers = 8;
    spec.elws = 5.5;  // below the top of layer 2 (6 m)
    auto model = testing::MakeGridModel(spec);
    Model& m = *model;
    testing::BuildGeometry(m);
    m.io.SetConsoleSink([](std::string_view) {});
    m.io.OpenMessage(kErrorFileUnit, "rv.err");
    m.JDAY = 101.5;
    m.NIT = 12;
    m.DLT = 60.0;
    c.plant(m, c.value);
    int status = 0;
    try {
      CheckFiniteState(m);
    } catch (const RunStop& stop) {
      status = stop.Status();
    }
    m.io.CloseAll();
    const std::string report = testing::TempDir::Read(dir.File("rv.err"));
    if (c.report == nullptr) {
      EXPECT_EQ(status, 0) << c.what;
      EXPECT_EQ(report, "") << c.what;
      continue;
    }
    EXPECT_EQ(status, 1) << c.what;
    const std::string day = c.value == 0.0 ? "3000000000.000" : "101.500";
    EXPECT_EQ(report, "Non-finite model state at the end of the step to day " + day +
                          ", iteration 12\r\n" + c.report + "\r\n")
        << c.what;
  }
}

}  // namespace
}  // namespace rv
