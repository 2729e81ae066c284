// The end-of-step update and the time advance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "constituents/constituents.h"
#include "constituents/day_rules.h"
#include "input/control_input.h"
#include "model/model.h"
#include "report/calendar.h"
#include "../input/input_test_support.h"
#include "../setup/grid_fixture.h"

namespace rv {
namespace {

using testing::GridSpec;
using testing::MakeGridModel;

struct Interval {
  Real start;  // Julian day
  Real max;    // s
  Real fraction;
};

// A model clock as the cold start leaves it at `day` of 2015, with the
// time-step intervals given (room for the sentinel entry after the last),
// before the calendar date of the start day.
std::unique_ptr<Model> ClockModel(Real day, Real end, const std::vector<Interval>& intervals,
                                  Real lower_limit = 1.0) {
  auto model = MakeGridModel(GridSpec{});
  Model& m = *model;
  const Int n = static_cast<Int>(intervals.size());
  m.DLT_INTERVAL_START.Create(n + 1);
  m.DLT_INTERVAL_MAX.Create(n + 1);
  m.DLT_INTERVAL_FRACTION.Create(n + 1);
  for (Int k = 1; k <= n; ++k) {
    const Interval& v = intervals[static_cast<std::size_t>(k - 1)];
    m.DLT_INTERVAL_START(k) = v.start;
    m.DLT_INTERVAL_MAX(k) = v.max;
    m.DLT_INTERVAL_FRACTION(k) = v.fraction;
  }
  m.DLT_INTERVAL_START(n + 1) = end + 1.0;
  m.DLT_LIST_COUNT = n;
  m.DLT_LIST_INDEX = 1;
  m.DLT_LOWER_LIMIT = lower_limit;
  m.RUN_START_DAY = day;
  m.RUN_END_DAY = end;
  m.JDAY = day;
  m.MODEL_TIME_SECONDS = day * 86400.0;
  m.JDAY_INTEGER = static_cast<Int>(day);
  m.NEXT_WHOLE_DAY = m.JDAY_INTEGER + 1;
  m.CALENDAR_YEAR = 2015;
  m.LEAP_YEAR = false;
  m.DLT = m.DLT_INTERVAL_MAX(1);
  m.DLT_UNCAPPED = m.DLT;
  m.MINDLT = m.DLT;
  m.DLT_STABLE = m.DLT_INTERVAL_MAX(1) / m.DLT_INTERVAL_FRACTION(1);
  GregorianDate(m);
  return model;
}

// One row: the state before the advance of a step of `taken` seconds, and
// what the advance must leave.
struct AdvanceCase {
  const char* what;
  std::vector<Interval> intervals;
  Real taken, uncapped, stable;
  Real next_dlt;
  Int index;
  bool end_of_run;
  Real end = 110.0;
  Real lower_limit = 20.0;
};

TEST(AdvanceTime, NextStepIntervalAndEndOfRun) {
  const std::vector<Interval> one = {{100.0, 3600.0, 0.5}};
  const std::vector<Interval> two = {{100.0, 3600.0, 0.5}, {101.0, 60.0, 0.25}};
  const std::vector<Interval> three = {
      {100.0, 3600.0, 0.5}, {100.5, 1800.0, 0.5}, {100.75, 900.0, 0.5}};
  const AdvanceCase cases[] = {
      // min(1.1 x 100, max(20, 10000 x 0.5)): the growth cap.
      {"a far larger stable step grows the step by a tenth", one, 100.0, 100.0, 10000.0,
       1.1 * 100.0, 1, false},
      // min(110, max(20, 5)).
      {"a stable step below the minimum gives the minimum", one, 100.0, 100.0, 10.0, 20.0, 1,
       false},
      // min(1.1 x 10, max(20, 5)).
      {"unless a tenth more than the last uncapped step is smaller", one, 10.0, 10.0, 10.0,
       1.1 * 10.0, 1, false},
      // min(4400, max(20, 5000)) = 4400, above the interval maximum.
      {"the interval maximum caps the step", one, 4000.0, 4000.0, 10000.0, 3600.0, 1, false},
      // 100 + 86400 s ends exactly on day 101, the start of interval 2.
      {"a step ending on an interval start switches, and its maximum caps at once", two,
       86400.0, 86400.0, 1.0e6, 60.0, 2, false},
      {"a step crossing two interval starts moves one interval", three, 86400.0, 86400.0, 1.0e6,
       1800.0, 2, false},
      {"a step ending on the last day ends the run", one, 86400.0, 86400.0, 1.0e6, 3600.0, 1,
       true, 101.0},
      {"a step ending before the last day does not", one, 43200.0, 43200.0, 1.0e6, 3600.0, 1,
       false, 101.0},
      // Ends on day 103, beyond the sentinel start day 101.5 after the one
      // interval: the position stays on the last listed interval.
      {"a step beyond the day after the end stays in the last interval", one, 3.0 * 86400.0,
       3.0 * 86400.0, 1.0e6, 3600.0, 1, true, 100.5},
  };
  for (const AdvanceCase& c : cases) {
    auto model = ClockModel(100.0, c.end, c.intervals, c.lower_limit);
    Model& m = *model;
    m.DLT = c.taken;
    m.DLT_UNCAPPED = c.uncapped;
    m.DLT_STABLE = c.stable;
    AdvanceTime(m);
    EXPECT_EQ(m.DLT, c.next_dlt) << c.what;
    EXPECT_EQ(m.DLT_LIST_INDEX, c.index) << c.what;
    EXPECT_EQ(m.END_OF_RUN, c.end_of_run) << c.what;
    EXPECT_EQ(m.DLT_STABLE, m.DLT_INTERVAL_MAX(c.index) / m.DLT_INTERVAL_FRACTION(c.index))
        << c.what;
    EXPECT_EQ(m.NIT, 1) << c.what;
    EXPECT_EQ(m.MODEL_TIME_SECONDS, 100.0 * 86400.0 + c.taken) << c.what;
  }
}

// The second switch of a step that crossed two interval starts follows at
// the next step.
TEST(AdvanceTime, SecondIntervalSwitchFollowsAtTheNextStep) {
  auto model = ClockModel(100.0, 110.0, {{100.0, 3600.0, 0.5}, {100.5, 1800.0, 0.5},
                                         {100.75, 900.0, 0.25}});
  Model& m = *model;
  m.DLT = 86400.0;
  AdvanceTime(m);
  ASSERT_EQ(m.DLT_LIST_INDEX, 2);
  AdvanceTime(m);
  EXPECT_EQ(m.DLT_LIST_INDEX, 3);
  EXPECT_EQ(m.DLT, 900.0);
  EXPECT_EQ(m.DLT_STABLE, 3600.0);
}

// Clock, averages and the records that the snapshot prints.
TEST(AdvanceTime, ClockAveragesAndSmallestStep) {
  auto model = ClockModel(100.0, 110.0, {{100.0, 3600.0, 0.5}}, 1.0);
  Model& m = *model;
  m.FLUX_SUM_TIME(1) = 7.0;
  m.DLT = 3600.0;
  m.DLT_STABLE = 300.0;  // next step 150 s
  AdvanceTime(m);
  EXPECT_DOUBLE_EQ(m.JDAY, 100.0 + 3600.0 / 86400.0);
  EXPECT_EQ(m.ELTMJD, m.JDAY - 100.0);
  EXPECT_EQ(m.DLTAV, 3600.0);
  EXPECT_EQ(m.FLUX_SUM_TIME(1), 3607.0);
  EXPECT_EQ(m.DLT, 150.0);
  EXPECT_EQ(m.MINDLT, 150.0);
  EXPECT_EQ(m.JDMIN, m.JDAY);
  const Real jdmin = m.JDAY;
  // A larger next step leaves the record as it is: the smallest step never grows.
  m.DLT_UNCAPPED = 150.0;
  m.DLT_STABLE = 1.0e6;
  AdvanceTime(m);
  EXPECT_EQ(m.DLT, 1.1 * 150.0);
  EXPECT_EQ(m.MINDLT, 150.0);
  EXPECT_EQ(m.JDMIN, jdmin);
  EXPECT_EQ(m.DLTAV, (3600.0 + 150.0) / 2.0);
}

// Whole days and the calendar: the step whose end first reaches a new whole
// day advances the counter; a step of several days counts every one of them.
TEST(AdvanceTime, WholeDaysAndCalendar) {
  struct Case {
    const char* what;
    Real start;
    Real taken;  // s
    Int day_of_year, year;
    const char* month;
    const char* day_text;
    Int next_whole_day;
  };
  const Case cases[] = {
      {"within the day", 100.5, 21600.0, 100, 2015, "    April", " 10", 101},
      {"onto the next whole day", 100.5, 43200.0, 101, 2015, "    April", " 11", 102},
      {"two and a half days in one step", 100.5, 216000.0, 103, 2015, "    April", " 13", 104},
      {"over the end of the year", 364.5, 2.0 * 86400.0, 1, 2016, "  January", "  1", 367},
  };
  for (const Case& c : cases) {
    auto model = ClockModel(c.start, 1000.0, {{c.start, 1.0e6, 1.0}});
    Model& m = *model;
    m.DLT = c.taken;
    AdvanceTime(m);
    EXPECT_EQ(m.JDAY_INTEGER, c.day_of_year) << c.what;
    EXPECT_EQ(m.CALENDAR_YEAR, c.year) << c.what;
    EXPECT_EQ(std::string(m.MONTH_NAME.View()), c.month) << c.what;
    EXPECT_EQ(std::string(m.DAY_TEXT.View()), c.day_text) << c.what;
    EXPECT_EQ(m.NEXT_WHOLE_DAY, c.next_whole_day) << c.what;
  }
}

// The winter flag follows the day of the year in every step: winter after
// day 300, not before day 40 (ice forms freely from 1 January), the value
// the start-up gives a run that starts on the day it steps into.
TEST(AdvanceTime, WinterFlagAfterDay300Only) {
  struct Case {
    Real start, taken;
    bool before, after;
  };
  const Case cases[] = {
      {38.5, 43200.0, false, false},       // into day 39
      {39.5, 43200.0, false, false},       // into day 40
      {299.5, 43200.0, false, false},      // into day 300
      {300.5, 43200.0, false, true},       // into day 301
      {364.5, 2.0 * 86400.0, true, false},  // into day 1 of the next year
      {150.0, 3600.0, false, false},
  };
  for (const Case& c : cases) {
    auto model = ClockModel(c.start, 1000.0, {{c.start, 1.0e6, 1.0}});
    Model& m = *model;
    m.WINTER_FLAG = IsWinterDay(m.JDAY_INTEGER);
    EXPECT_EQ(m.WINTER_FLAG, c.before) << c.start;
    m.DLT = c.taken;
    AdvanceTime(m);
    EXPECT_EQ(m.WINTER_FLAG, c.after) << c.start;
  }
  // Whole days: the fraction of a starting day does not make it winter.
  EXPECT_FALSE(IsWinterDay(300.5));
  EXPECT_TRUE(IsWinterDay(301.0));
  EXPECT_FALSE(IsWinterDay(39.9));
}

// Kinetics on the first step and then every n-th, counted by the steps done;
// a restart at any step keeps the rhythm of the uninterrupted run.
TEST(AdvanceTime, KineticsEveryNthStepAlsoAfterARestart) {
  auto model = ClockModel(100.0, 1000.0, {{100.0, 60.0, 1.0}});
  Model& m = *model;
  m.CONSTITUENTS_ACTIVE = true;
  m.KINETICS_UPDATE_INTERVAL = 3;
  m.KINETICS_DUE = KineticsDueAfter(m);
  std::vector<bool> uninterrupted = {m.KINETICS_DUE};
  for (int s = 0; s < 7; ++s) {
    AdvanceTime(m);
    uninterrupted.push_back(m.KINETICS_DUE);
  }
  EXPECT_EQ(uninterrupted, (std::vector<bool>{true, false, false, true, false, false, true, false}));

  // Interval 1: every step.
  m.KINETICS_UPDATE_INTERVAL = 1;
  AdvanceTime(m);
  EXPECT_TRUE(m.KINETICS_DUE);
  // Constituents off: the switch keeps its value.
  m.CONSTITUENTS_ACTIVE = false;
  m.KINETICS_DUE = false;
  AdvanceTime(m);
  EXPECT_FALSE(m.KINETICS_DUE);
}

// The start-up derives the kinetics switch of a restart from the restored
// step count, as the advance would have left it.
TEST(AdvanceTime, StartUpKineticsSwitchFollowsTheStepCount) {
  testing::DeckCopy deck("tests/input/data/dense");
  auto run = testing::RunStartUp(deck.Dir());
  ASSERT_EQ(run.status, 0) << run.message;
  Model& m = *run.model;
  ASSERT_TRUE(m.CONSTITUENTS_ACTIVE);
  m.KINETICS_UPDATE_INTERVAL = 4;
  for (Int nit : {0, 3, 4, 5, 8}) {
    m.NIT = nit;
    DeriveOptionSwitches(m);
    EXPECT_EQ(m.KINETICS_DUE, nit % 4 == 0) << nit;
  }
}

// The end-of-step update on sloped branches of uneven layers, the second
// joined at its upstream end to the first: the new level becomes the
// current one.
TEST(UpdateOldLevel, NewLevelBecomesCurrent) {
  GridSpec spec;
  spec.segments = 10;
  spec.layers = 8;
  spec.waterbodies = {{1, 2}};
  spec.branches = {{2, 5, 0.0005, 0, 0, 1}, {7, 9, 0.0005, 3, 0, 1}};
  spec.elws = 8.3;
  auto model = MakeGridModel(spec);
  Model& m = *model;
  for (Int k = 1; k <= m.LAYER_COUNT; ++k) m.LAYER_HEIGHT(k, 1) = 0.5 + 0.25 * k;
  testing::BuildGeometry(m);
  const Int kt = m.KT(1);
  const Int iu = m.CUS(1);
  const Int id = m.BRANCH_DOWNSTREAM_SEGMENT(1);
  const Int po4 = m.PO4_INDEX;
  const Int zoo = m.ZOOPLANKTON_INDEX;
  m.ACTIVE_CONSTITUENT_COUNT = 2;
  m.ACTIVE_CONSTITUENT_INDEX(1) = 1;
  m.ACTIVE_CONSTITUENT_INDEX(2) = po4;
  m.ZOOPLANKTON_DO_LIMIT = 0.25;
  m.DLT = 40.0;
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
    m.Z(i) = 0.01 * i;
    m.SURFACE_LAYER_THICKNESS(i) = 0.9 + 0.01 * i;
    m.SURFACE_LAYER_THICKNESS_NEW(i) = 1.0 + 0.1 * i;
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
      m.T2(k, i) = 10.0 + k + 0.1 * i;
      m.Q_SOURCE_SINK(k, i) = 3.0;
      m.C_NEW(k, i, 1) = (k + i) % 2 == 0 ? -2.0 : 5.0;
      m.C_NEW(k, i, po4) = 0.5;
      m.C_NEW(k, i, zoo) = 0.1;
      m.C_NEW(k, i, 3) = 9.0;  // not active
      m.C_BOUNDARY_SOURCE_SINK(k, i, 1) = 1.0;
      m.C_BOUNDARY_SOURCE_SINK(k, i, 3) = 1.0;
    }
  }
  const Int head = m.CUS(2) - 1;  // the boundary column of the joined end
  ASSERT_TRUE(m.UPSTREAM_INTERNAL_HEAD(2));
  for (Int k = kt; k <= m.K_BOTTOM(head); ++k) {
    m.Q_UPSTREAM_HEAD(k, 2) = 0.5 * k;
    m.T_FLUX_UPSTREAM_HEAD(k, 2) = 2.0 * k;
    m.C_FLUX_UPSTREAM_HEAD(k, po4, 2) = 0.25 * k;
    m.C_FLUX_UPSTREAM_HEAD(k, 3, 2) = 1.0;  // not active
  }
  UpdateOldLevel(m);

  EXPECT_EQ(m.Q_SOURCE_SINK(kt, 3), 0.0);
  EXPECT_EQ(m.T_CURRENT(kt + 1, 4), m.T2(kt + 1, 4));
  EXPECT_EQ(m.SURFACE_LAYER_THICKNESS(3), m.SURFACE_LAYER_THICKNESS_NEW(3));
  EXPECT_EQ(m.Z_SAVED(4), m.Z(4));
  for (Int i = iu - 1; i <= id + 1; ++i) {
    EXPECT_EQ(m.ELWS(i), m.EL_LAYER_TOP(kt, i) - m.Z(i) * m.COS_BRANCH_SLOPE(1)) << i;
    EXPECT_EQ(m.SURFACE_LAYER_CENTRE_SPACING(i),
              0.5 * (m.SURFACE_LAYER_THICKNESS(i) + m.LAYER_HEIGHT(kt + 1, 1)))
        << i;
    if (i <= id) {
      EXPECT_EQ(m.SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE_SAVED(i),
                0.5 * (m.SURFACE_LAYER_THICKNESS_NEW(i) + m.SURFACE_LAYER_THICKNESS_NEW(i + 1)))
          << i;
    }
  }
  // The column after a branch's last segment has no face beyond it (column
  // 6 after branch 1 is also the column before branch 2, which comes later).
  const Int after = m.BRANCH_DOWNSTREAM_SEGMENT(2) + 1;
  EXPECT_EQ(m.SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE_SAVED(after),
            m.SURFACE_LAYER_THICKNESS_NEW(after));
  ASSERT_NE(m.COS_BRANCH_SLOPE(1), 1.0);
  for (Int k = kt; k <= m.K_BOTTOM(iu); ++k) {
    const Real c = m.C_NEW(k, iu, 1);
    EXPECT_EQ(m.C_OLD(k, iu, 1), c) << k;  // negative values kept
    EXPECT_EQ(m.C_CURRENT(k, iu, 1), c < 0.0 ? 0.0 : c) << k;
    EXPECT_EQ(m.C_CURRENT(k, iu, po4), 0.5);
    EXPECT_EQ(m.C_CURRENT(k, iu, zoo), 0.25);
    EXPECT_EQ(m.C_CURRENT(k, iu, 3), 0.0);  // inactive: untouched
    EXPECT_EQ(m.C_BOUNDARY_SOURCE_SINK(k, iu, 1), 0.0);
    EXPECT_EQ(m.C_BOUNDARY_SOURCE_SINK(k, iu, 3), 1.0);
  }
  for (Int k = kt; k <= m.K_BOTTOM(head); ++k) {
    EXPECT_EQ(m.VOLUME_UPSTREAM_HEAD(k, 2), 0.5 * k * 40.0);
    EXPECT_EQ(m.T_VOLUME_UPSTREAM_HEAD(k, 2), 2.0 * k * 40.0);
    EXPECT_EQ(m.C_VOLUME_UPSTREAM_HEAD(k, po4, 2), 0.25 * k * 40.0);
    EXPECT_EQ(m.C_VOLUME_UPSTREAM_HEAD(k, 3, 2), 0.0);
  }
  EXPECT_EQ(m.VOLUME_UPSTREAM_HEAD(kt, 1), 0.0);  // branch 1 has no internal head
  EXPECT_EQ(m.ELKT(1), m.EL_LAYER_TOP(kt, id) - m.Z(id) * m.COS_BRANCH_SLOPE(1));
}

}  // namespace
}  // namespace rv
