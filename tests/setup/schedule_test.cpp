#include "setup/schedule.h"

#include <gtest/gtest.h>

#include "model/model.h"
#include "platform/diagnostics.h"
#include "report/calendar.h"
#include "tables_fixture.h"

namespace rv {
namespace {

using testing::DeckSpec;
using testing::MakeDeck;

// Run from day 50 to 100 with two time-step intervals.
std::unique_ptr<Model> ScheduleDeck() {
  DeckSpec spec;
  spec.date_capacity = 3;
  auto m = MakeDeck(spec);
  m->RUN_START_DAY = 50.0;
  m->RUN_END_DAY = 100.0;
  m->DLT_LIST_COUNT = 2;
  m->DLT_INTERVAL_START(1) = 50.0;
  m->DLT_INTERVAL_START(2) = 70.0;
  m->DLT_INTERVAL_MAX(1) = 600.0;
  m->DLT_INTERVAL_MAX(2) = 300.0;
  m->DLT_INTERVAL_FRACTION(1) = 0.8;
  m->DLT_INTERVAL_FRACTION(2) = 0.5;
  return m;
}

// A restart whose restored list positions all stand at their first entry.
void AsRestart(Model& m, Real jday) {
  m.RESTART_IN = true;
  m.JDAY = jday;
  m.DLT_LIST_INDEX = 1;
  m.TIME_SERIES_DATE_INDEX = 1;
  m.RESTART_DATE_INDEX = 1;
  for (auto* positions : {&m.SNAPSHOT_DATE_INDEX, &m.PROFILE_DATE_INDEX, &m.SPREADSHEET_DATE_INDEX,
                          &m.CONTOUR_DATE_INDEX, &m.VECTOR_DATE_INDEX, &m.SCREEN_DATE_INDEX,
                          &m.FLUX_DATE_INDEX}) {
    positions->Fill(1);
  }
}

TEST(TimeAndSchedule, ColdStartSetsTheClockAndRaisesEarlyDates) {
  auto owner = ScheduleDeck();
  Model& m = *owner;
  m.SNAPSHOT_DATE_COUNT(1) = 2;
  m.SNAPSHOT_DATES(1, 1) = 10.0;
  m.SNAPSHOT_DATES(2, 1) = 60.0;
  m.FLUX_DATE_COUNT(1) = 1;
  m.FLUX_DATES(1, 1) = 55.0;
  m.TIME_SERIES_DATE_COUNT = 1;
  m.TIME_SERIES_DATES(1) = 20.0;
  m.RESTART_DATE_COUNT = 1;
  m.RESTART_DATES(1) = 75.0;
  m.WITHDRAWAL_OUTPUT_DATE_COUNT = 1;
  m.WITHDRAWAL_OUTPUT_DATES(1) = 30.0;
  m.NIT = 7;

  SetUpTimeAndSchedule(m);

  EXPECT_EQ(m.JDAY, 50.0);
  EXPECT_EQ(m.JDAY_INTEGER, 50);
  EXPECT_EQ(m.NEXT_WHOLE_DAY, 51);
  EXPECT_EQ(m.MODEL_TIME_SECONDS, 50.0 * 86400.0);
  EXPECT_EQ(m.NIT, 0);
  EXPECT_EQ(m.DLT, 600.0);
  EXPECT_EQ(m.MINDLT, 600.0);
  EXPECT_EQ(m.DLT_UNCAPPED, 600.0);
  EXPECT_EQ(m.DLT_STABLE, 600.0 / 0.8);
  EXPECT_EQ(m.NEXT_INPUT_DAY, 50.0);
  // A first date before the start gives a first output at the start.
  EXPECT_EQ(m.SNAPSHOT_DATES(1, 1), 50.0);
  EXPECT_EQ(m.NEXT_SNAPSHOT_DATE(1), 50.0);
  EXPECT_EQ(m.SNAPSHOT_DATES(2, 1), 60.0);
  EXPECT_EQ(m.NEXT_FLUX_DATE(1), 55.0);
  EXPECT_EQ(m.NEXT_TIME_SERIES_DAY, 50.0);
  EXPECT_EQ(m.NEXT_RESTART_DAY, 75.0);
  // The withdrawal-output list is left as read.
  EXPECT_EQ(m.NEXT_WITHDRAWAL_OUTPUT_DAY, 30.0);
  // Every entry after the count, through the sentinel entry, lies after the run.
  for (Int j = 3; j <= 4; ++j) EXPECT_EQ(m.SNAPSHOT_DATES(j, 1), 101.0) << j;
  for (Int j = 2; j <= 4; ++j) {
    EXPECT_EQ(m.FLUX_DATES(j, 1), 101.0) << j;
    EXPECT_EQ(m.TIME_SERIES_DATES(j), 101.0) << j;
    EXPECT_EQ(m.WITHDRAWAL_OUTPUT_DATES(j), 101.0) << j;
    EXPECT_EQ(m.RESTART_DATES(j), 101.0) << j;
  }
  EXPECT_EQ(m.DLT_INTERVAL_START(2), 70.0);
  EXPECT_EQ(m.DLT_INTERVAL_START(3), 101.0);
  EXPECT_EQ(m.DLT_INTERVAL_START(4), 101.0);
  EXPECT_EQ(m.SNAPSHOT_DATE_INDEX(1), 1);
  EXPECT_EQ(m.WITHDRAWAL_OUTPUT_DATE_INDEX, 1);
}

TEST(TimeAndSchedule, BlendingDayAndWholeDayOfAStartDay) {
  struct Case {
    Real start;
    bool withdrawals;
    Int whole_day;
    Real blend_day;
  };
  for (const Case& c : {Case{123.75, false, 123, 101.0}, Case{123.75, true, 123, 123.75},
                        Case{50.0, true, 50, 50.0}}) {
    auto owner = ScheduleDeck();
    Model& m = *owner;
    m.RUN_START_DAY = c.start;
    m.WITHDRAWALS_ON = c.withdrawals;
    SetUpTimeAndSchedule(m);
    EXPECT_EQ(m.JDAY_INTEGER, c.whole_day) << c.start;
    EXPECT_EQ(m.NEXT_WHOLE_DAY, c.whole_day + 1) << c.start;
    EXPECT_EQ(m.NEXT_BLEND_DAY, c.blend_day) << c.start;
  }
}

TEST(TimeAndSchedule, RestartKeepsWhatTheRestartFileSupplied) {
  auto owner = ScheduleDeck();
  Model& m = *owner;
  AsRestart(m, 80.25);
  m.CALENDAR_YEAR = 2001;
  m.NIT = 900;
  m.NV = 3;
  m.DLT = 123.0;
  m.DLT_LIST_INDEX = 2;
  m.SNAPSHOT_DATE_INDEX(1) = 2;
  m.NEXT_SNAPSHOT_DATE(1) = 82.0;
  m.SNAPSHOT_DATE_COUNT(1) = 2;
  m.SNAPSHOT_DATES(1, 1) = 10.0;
  m.SNAPSHOT_DATES(2, 1) = 60.0;
  m.NEXT_RESTART_DAY = 90.0;

  SetUpTimeAndSchedule(m);

  EXPECT_EQ(m.JDAY, 80.25);
  EXPECT_EQ(m.NIT, 900);
  EXPECT_EQ(m.NV, 3);
  EXPECT_EQ(m.DLT, 123.0);
  EXPECT_EQ(m.SNAPSHOT_DATE_INDEX(1), 2);
  EXPECT_EQ(m.NEXT_SNAPSHOT_DATE(1), 82.0);
  EXPECT_EQ(m.NEXT_RESTART_DAY, 90.0);
  EXPECT_EQ(m.SNAPSHOT_DATES(1, 1), 10.0);  // not raised on a restart
  EXPECT_EQ(m.SNAPSHOT_DATES(3, 1), 101.0);
  EXPECT_EQ(m.NEXT_INPUT_DAY, 80.25);
  EXPECT_EQ(m.NEXT_WHOLE_DAY, 81);
  EXPECT_EQ(m.NEXT_BLEND_DAY, 101.0);
  EXPECT_EQ(m.DLT_STABLE, 300.0 / 0.5);
}

// The whole-day counter, the next whole day and the withdrawal-output
// schedule that a restart derives from JDAY equal what a cold start at the
// same day has once the calendar date has run.
TEST(TimeAndSchedule, RestartDerivesTheDayValuesOfAColdStartAtTheSameDay) {
  struct Case {
    Int start_year;
    Real day;
  };
  for (const Case& c : {Case{2001, 123.75}, Case{2000, 400.5}, Case{2000, 366.0},
                        Case{2001, 366.0}, Case{1999, 1100.25}, Case{2003, 1.0},
                        // January 1 of a leap year after a common start year: the restored
                        // day 366 of 2004 alone could also be December 31.
                        Case{2003, 366.5}, Case{2003, 1827.0}}) {
    const auto prepare = [&](Model& m) {
      m.RUN_END_DAY = 2000.0;
      m.WITHDRAWAL_OUTPUT_DATE_COUNT = 2;
      m.WITHDRAWAL_OUTPUT_DATES(1) = c.day + 2.5;
      m.WITHDRAWAL_OUTPUT_DATES(2) = c.day + 30.0;
      m.WITHDRAWAL_OUTPUT_FREQUENCIES(1) = 1.0;
      m.WITHDRAWAL_OUTPUT_ON = true;
    };
    auto cold_owner = ScheduleDeck();
    Model& cold = *cold_owner;
    prepare(cold);
    cold.RUN_START_DAY = c.day;
    cold.CALENDAR_YEAR = c.start_year;
    cold.LEAP_YEAR = c.start_year % 4 == 0;
    SetUpTimeAndSchedule(cold);
    GregorianDate(cold);

    auto restart_owner = ScheduleDeck();
    Model& restart = *restart_owner;
    prepare(restart);
    AsRestart(restart, c.day);
    restart.START_CALENDAR_YEAR = c.start_year;  // as the control file gives it
    restart.CALENDAR_YEAR = cold.CALENDAR_YEAR;  // as the restart file holds it
    restart.LEAP_YEAR = restart.CALENDAR_YEAR % 4 == 0;
    SetUpTimeAndSchedule(restart);
    GregorianDate(restart);

    const std::string at = std::to_string(c.start_year) + " day " + std::to_string(c.day);
    EXPECT_EQ(restart.JDAY_INTEGER, cold.JDAY_INTEGER) << at;
    EXPECT_EQ(restart.NEXT_WHOLE_DAY, cold.NEXT_WHOLE_DAY) << at;
    EXPECT_EQ(restart.CALENDAR_YEAR, cold.CALENDAR_YEAR) << at;
    EXPECT_EQ(restart.MONTH_NUMBER, cold.MONTH_NUMBER) << at;
    EXPECT_EQ(restart.DAY_OF_MONTH, cold.DAY_OF_MONTH) << at;
    EXPECT_EQ(restart.NEXT_WITHDRAWAL_OUTPUT_DAY, cold.NEXT_WITHDRAWAL_OUTPUT_DAY) << at;
    EXPECT_EQ(restart.WITHDRAWAL_OUTPUT_DATE_INDEX, cold.WITHDRAWAL_OUTPUT_DATE_INDEX) << at;
  }
}

// A restart after the first withdrawal-output dates continues the schedule
// after the restart day, by the run's own steps, instead of starting it
// again from its first date.
TEST(TimeAndSchedule, RestartContinuesThePassedWithdrawalOutputSchedule) {
  struct Case {
    Real jday;
    Int position;
    Real next;
  };
  for (const Case& c : {Case{5.0, 1, 10.0}, Case{20.5, 1, 22.0}, Case{57.3, 2, 60.0},
                        // At an exact output date the run that wrote the file wrote its
                        // rows: the restarted run goes on with the next date.
                        Case{10.0, 1, 12.0}, Case{22.0, 1, 24.0}, Case{50.0, 2, 55.0},
                        Case{48.0, 1, 50.0}}) {
    auto owner = ScheduleDeck();
    Model& m = *owner;
    AsRestart(m, c.jday);
    m.WITHDRAWAL_OUTPUT_ON = true;
    m.WITHDRAWAL_OUTPUT_DATE_COUNT = 2;
    m.WITHDRAWAL_OUTPUT_DATES(1) = 10.0;
    m.WITHDRAWAL_OUTPUT_DATES(2) = 50.0;
    m.WITHDRAWAL_OUTPUT_FREQUENCIES(1) = 2.0;
    m.WITHDRAWAL_OUTPUT_FREQUENCIES(2) = 5.0;
    SetUpTimeAndSchedule(m);
    EXPECT_EQ(m.WITHDRAWAL_OUTPUT_DATE_INDEX, c.position) << c.jday;
    EXPECT_DOUBLE_EQ(m.NEXT_WITHDRAWAL_OUTPUT_DAY, c.next) << c.jday;
  }
}

// A cold start whose first withdrawal-output date lies before the start
// walks to the first date of its frequency steps at or after the start
// (a row per step until the schedule caught up was the alternative); the
// steps never reach a later listed date that they would skip.
TEST(TimeAndSchedule, ColdStartWalksAnEarlyWithdrawalOutputDate) {
  struct Case {
    Real first, second, frequency;
    Int position;
    Real next;
  };
  for (const Case& c : {Case{30.0, 101.0, 1.0, 1, 50.0}, Case{30.0, 101.0, 0.75, 1, 50.25},
                        Case{30.0, 45.0, 4.0, 2, 53.0}, Case{50.0, 101.0, 2.0, 1, 50.0},
                        Case{60.0, 101.0, 2.0, 1, 60.0}}) {
    auto owner = ScheduleDeck();
    Model& m = *owner;
    m.WITHDRAWAL_OUTPUT_ON = true;
    m.WITHDRAWAL_OUTPUT_DATE_COUNT = 2;
    m.WITHDRAWAL_OUTPUT_DATES(1) = c.first;
    m.WITHDRAWAL_OUTPUT_DATES(2) = c.second;
    m.WITHDRAWAL_OUTPUT_FREQUENCIES(1) = c.frequency;
    m.WITHDRAWAL_OUTPUT_FREQUENCIES(2) = 4.0;
    SetUpTimeAndSchedule(m);
    EXPECT_EQ(m.WITHDRAWAL_OUTPUT_DATE_INDEX, c.position) << c.first << " " << c.frequency;
    EXPECT_EQ(m.NEXT_WITHDRAWAL_OUTPUT_DAY, c.next) << c.first << " " << c.frequency;
  }
}

TEST(TimeAndSchedule, RestoredListPositionOutsideTheListsStops) {
  struct Case {
    const char* named;
    void (*spoil)(Model&);
  };
  const Case cases[] = {
      {"PROFILE_DATE_INDEX(1)", [](Model& m) { m.PROFILE_DATE_INDEX(1) = 0; }},
      {"RESTART_DATE_INDEX", [](Model& m) { m.RESTART_DATE_INDEX = 4; }},
      // Beyond the two listed intervals: no stable step to take.
      {"DLT_LIST_INDEX", [](Model& m) { m.DLT_LIST_INDEX = 3; }},
  };
  for (const Case& c : cases) {
    auto owner = ScheduleDeck();
    Model& m = *owner;
    AsRestart(m, 80.0);
    m.RESTART_INPUT_FILE = "rso80.opt";
    c.spoil(m);
    const testing::Stop stop = testing::StopOf(m, [&] { SetUpTimeAndSchedule(m); });
    EXPECT_EQ(stop.status, kInputError) << c.named;
    EXPECT_NE(stop.message.find("rso80.opt"), std::string::npos) << stop.message;
    EXPECT_NE(stop.message.find(c.named), std::string::npos) << stop.message;
  }
}

}  // namespace
}  // namespace rv
