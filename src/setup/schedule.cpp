#include "setup/schedule.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "boundary/time_varying_inputs.h"
#include "model/model.h"
#include "output/output_schedule.h"
#include "platform/diagnostics.h"
#include "platform/format.h"
#include "report/calendar.h"

namespace rv {

namespace {

// One per-waterbody output kind: its date list (entry, waterbody), number of
// listed dates, list position and next output date, all per waterbody.
struct WaterbodySchedule {
  Array<Real, 2> Model::*dates;
  Array<Int, 1> Model::*count;
  Array<Int, 1> Model::*position;
  Array<Real, 1> Model::*next;
  const char* position_name;
};

// In the order in which the lists are visited.
constexpr WaterbodySchedule kWaterbodySchedules[] = {
    {&Model::SNAPSHOT_DATES, &Model::SNAPSHOT_DATE_COUNT, &Model::SNAPSHOT_DATE_INDEX,
     &Model::NEXT_SNAPSHOT_DATE, "SNAPSHOT_DATE_INDEX"},
    {&Model::PROFILE_DATES, &Model::PROFILE_DATE_COUNT, &Model::PROFILE_DATE_INDEX,
     &Model::NEXT_PROFILE_DATE, "PROFILE_DATE_INDEX"},
    {&Model::SPREADSHEET_DATES, &Model::SPREADSHEET_DATE_COUNT, &Model::SPREADSHEET_DATE_INDEX,
     &Model::NEXT_SPREADSHEET_DATE, "SPREADSHEET_DATE_INDEX"},
    {&Model::CONTOUR_DATES, &Model::CONTOUR_DATE_COUNT, &Model::CONTOUR_DATE_INDEX,
     &Model::NEXT_CONTOUR_DATE, "CONTOUR_DATE_INDEX"},
    {&Model::VECTOR_DATES, &Model::VECTOR_DATE_COUNT, &Model::VECTOR_DATE_INDEX,
     &Model::NEXT_VECTOR_DATE, "VECTOR_DATE_INDEX"},
    {&Model::SCREEN_DATES, &Model::SCREEN_DATE_COUNT, &Model::SCREEN_DATE_INDEX,
     &Model::NEXT_SCREEN_DATE, "SCREEN_DATE_INDEX"},
    {&Model::FLUX_DATES, &Model::FLUX_DATE_COUNT, &Model::FLUX_DATE_INDEX, &Model::NEXT_FLUX_DATE,
     "FLUX_DATE_INDEX"},
};

// Julian day `day` truncated toward zero.  A day beyond the range of whole
// days cannot be counted and stops the run.
Int WholeDay(Real day, const char* what) {
  if (!(std::fabs(day) < 2147483647.0)) {
    StopInputError(std::string(what) + " = " + std::to_string(day) +
                   " lies outside the range of whole Julian days");
  }
  return static_cast<Int>(day);
}

// Raises every entry 1 .. DATE_LIST_CAPACITY of a list that lies before `day` to it.
template <class List>
void RaiseEntries(const Model& m, List&& dates, Real day) {
  for (Int j = 1; j <= m.DATE_LIST_CAPACITY; ++j) {
    if (dates(j) < day) dates(j) = day;
  }
}

// Entries after the last listed date, through the sentinel entry, get the
// day after the end of the run, so that walking a list past its count never
// finds a date inside the run.
template <class List>
void FillAfterCount(const Model& m, List&& dates, Int count) {
  const Int extent = static_cast<Int>(m.DateListExtent());
  for (Int j = std::max<Int>(count, 0) + 1; j <= extent; ++j) dates(j) = m.RUN_END_DAY + 1.0;
}

void ColdStartClock(Model& m) {
  m.JDAY = m.RUN_START_DAY;
  m.JDAY_INTEGER = WholeDay(m.RUN_START_DAY, "RUN_START_DAY");
  m.MODEL_TIME_SECONDS = m.RUN_START_DAY * 86400.0;

  m.DLT_LIST_INDEX = 1;
  m.NIT = 0;
  m.NV = 0;
  m.DLT = m.DLT_INTERVAL_MAX(1);
  m.DLT_UNCAPPED = m.DLT;
  m.MINDLT = m.DLT;

  m.RESTART_DATE_INDEX = 1;
  m.TIME_SERIES_DATE_INDEX = 1;
  for (const WaterbodySchedule& s : kWaterbodySchedules) (m.*s.position).Fill(1);
  m.WITHDRAWAL_OUTPUT_DATE_INDEX = 1;

  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    for (const WaterbodySchedule& s : kWaterbodySchedules) {
      RaiseEntries(m, (m.*s.dates).Slice(jw), m.RUN_START_DAY);
    }
    for (const WaterbodySchedule& s : kWaterbodySchedules) (m.*s.next)(jw) = (m.*s.dates)(1, jw);
  }

  RaiseEntries(m, m.TIME_SERIES_DATES, m.RUN_START_DAY);
  RaiseEntries(m, m.RESTART_DATES, m.RUN_START_DAY);
  m.NEXT_TIME_SERIES_DAY = m.TIME_SERIES_DATES(1);
  m.NEXT_RESTART_DAY = m.RESTART_DATES(1);
}

// A restored list position must leave room for the due test's look at the
// entry after it; the time-step position must name a listed interval (the
// stable step is taken from it).
void CheckRestoredPosition(const Model& m, Int position, Int last, const std::string& name) {
  last = std::max<Int>(last, 1);
  if (position >= 1 && position <= last) return;
  StopInputError(m.RESTART_INPUT_FILE.Trimmed(), 0, name,
                 "the restored list position " + std::to_string(position) +
                     " lies outside its list (1 .. " + std::to_string(last) +
                     "); the restart file does not belong to this control file");
}

void CheckRestoredPositions(const Model& m) {
  const Int last = m.DATE_LIST_CAPACITY;
  CheckRestoredPosition(m, m.DLT_LIST_INDEX, std::min(m.DLT_LIST_COUNT, last), "DLT_LIST_INDEX");
  CheckRestoredPosition(m, m.TIME_SERIES_DATE_INDEX, last, "TIME_SERIES_DATE_INDEX");
  CheckRestoredPosition(m, m.RESTART_DATE_INDEX, last, "RESTART_DATE_INDEX");
  for (const WaterbodySchedule& s : kWaterbodySchedules) {
    for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
      CheckRestoredPosition(m, (m.*s.position)(jw), last,
                            std::string(s.position_name) + "(" + std::to_string(jw) + ")");
    }
  }
}

// The whole-day counter of a restart: the day of the year of the restored
// CALENDAR_YEAR that the restored JDAY falls on, as the calendar date of a
// cold start at the same day leaves its counter.  JDAY counts from January 1
// of the control file's start year.
Int RestoredDayOfYear(const Model& m) {
  const Int day = WholeDay(m.JDAY, "JDAY");
  return static_cast<Int>(DayOfYearOnRestart(day, m.START_CALENDAR_YEAR, m.CALENDAR_YEAR));
}

// The withdrawal-output schedule walked past the dates whose rows are
// already behind the run, by the due test of the run itself (repeated
// addition of the frequencies, list positions moving as the run moves them),
// from position 1 and the first listed date.  On a restart these are the
// dates up to and including JDAY (the run that wrote the restart file wrote
// the rows of JDAY); on a cold start the dates before the start, so that a
// first listed date before the start gives one row at the first date of its
// frequency steps from the start on, not one row per step until the
// schedule catches up.  Only with the output on (its frequencies are
// checked then).
void WalkWithdrawalOutputSchedule(Model& m) {
  Int& position = m.WITHDRAWAL_OUTPUT_DATE_INDEX;
  Real& next = m.NEXT_WITHDRAWAL_OUTPUT_DAY;
  position = 1;
  next = m.WITHDRAWAL_OUTPUT_DATES(1);
  if (!m.WITHDRAWAL_OUTPUT_ON) return;
  // The latest day whose rows are behind the run.
  const Real passed = m.RESTART_IN ? m.JDAY : std::nextafter(m.RUN_START_DAY, -HUGE_VAL);
  for (;;) {
    const Real before = next;
    const Int position_before = position;
    if (!OutputDue(passed, next, position, m.WITHDRAWAL_OUTPUT_DATE_COUNT,
                   m.WITHDRAWAL_OUTPUT_DATES, m.WITHDRAWAL_OUTPUT_FREQUENCIES)) {
      return;
    }
    if (position == position_before && !(next > before)) {
      m.input.Reject({"WITHDRAWAL_OUTPUT_FREQUENCIES", position},
                     "the frequency is too small to advance the withdrawal-output date " +
                         FormatReal(before, 3) + " toward day " + FormatReal(passed, 3));
    }
  }
}

}  // namespace

void SetUpTimeAndSchedule(Model& m) {
  if (!m.RESTART_IN) {
    ColdStartClock(m);
  } else {
    CheckRestoredPositions(m);
  }

  // Every start.
  FillAfterCount(m, m.TIME_SERIES_DATES, m.TIME_SERIES_DATE_COUNT);
  FillAfterCount(m, m.WITHDRAWAL_OUTPUT_DATES, m.WITHDRAWAL_OUTPUT_DATE_COUNT);
  FillAfterCount(m, m.RESTART_DATES, m.RESTART_DATE_COUNT);
  FillAfterCount(m, m.DLT_INTERVAL_START, m.DLT_LIST_COUNT);
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    for (const WaterbodySchedule& s : kWaterbodySchedules) {
      FillAfterCount(m, (m.*s.dates).Slice(jw), (m.*s.count)(jw));
    }
  }

  // The whole-day counter of a restart and the withdrawal-output schedule,
  // which the saved records do not hold, derived once the lists are safe to
  // walk.
  if (m.RESTART_IN) m.JDAY_INTEGER = RestoredDayOfYear(m);
  WalkWithdrawalOutputSchedule(m);

  m.NEXT_INPUT_DAY = m.JDAY;
  // The next whole day is absolute (compared with the whole part of JDAY);
  // on a cold start the counter still holds the whole start day here, which
  // the calendar date turns into the day of the year later.
  m.NEXT_WHOLE_DAY = m.RESTART_IN ? WholeDay(m.JDAY, "JDAY") + 1 : m.JDAY_INTEGER + 1;
  m.NEXT_BLEND_DAY = m.WITHDRAWALS_ON ? m.JDAY : m.RUN_END_DAY + 1.0;
  m.DLT_STABLE = m.DLT_INTERVAL_MAX(m.DLT_LIST_INDEX) / m.DLT_INTERVAL_FRACTION(m.DLT_LIST_INDEX);
}

void StartCalendarAndInputs(Model& m) {
  GregorianDate(m);
  InitTimeVaryingInputs(m);
}

}  // namespace rv
