#include "report/calendar.h"

#include <cmath>
#include <limits>

#include "model/model.h"

namespace rv {

namespace {

struct Month {
  const char* name;  // right-justified in 9 characters
  Int days_before;   // days of the common year before the month
  Int last_day;      // last day number of the month in a common year
};

constexpr Month kMonths[12] = {
    {"  January", 0, 31},    {" February", 31, 59},   {"    March", 59, 90},
    {"    April", 90, 120},  {"      May", 120, 151}, {"     June", 151, 181},
    {"     July", 181, 212}, {"   August", 212, 243}, {"September", 243, 273},
    {"  October", 273, 304}, {" November", 304, 334}, {" December", 334, 365}};

}  // namespace

void GregorianDate(Model& m) {
  Int n = m.JDAY_INTEGER;
  while ((!m.LEAP_YEAR && n >= 366) || (m.LEAP_YEAR && n >= 367)) {
    n -= m.LEAP_YEAR ? 366 : 365;
    m.CALENDAR_YEAR += 1;
    m.LEAP_YEAR = m.CALENDAR_YEAR % 4 == 0;
  }
  // In a leap year February ends one day later and every later month starts
  // and ends one day later.
  const Int leap = m.LEAP_YEAR ? 1 : 0;
  for (Int month = 1; month <= 12; ++month) {
    const Month& mo = kMonths[month - 1];
    const Int before = mo.days_before + (month >= 3 ? leap : 0);
    const Int last = mo.last_day + (month >= 2 ? leap : 0);
    if (n > before && n <= last) {
      m.MONTH_NUMBER = month;
      m.MONTH_NAME = mo.name;
      m.DAY_OF_MONTH = n - before;
      break;
    }
  }
  m.JDAY_INTEGER = n;
}

namespace {

double YearLength(long long year) {
  return year % 4 == 0 ? 366.0 : 365.0;
}

// Every four consecutive years hold 1461 days, one of them a leap year.
constexpr double kDaysPerLeapCycle = 1461.0;

}  // namespace

double DayOfYear(double jday, long long start_year, long long& year) {
  year = start_year;
  double day = jday;
  if (day >= kDaysPerLeapCycle + 1.0) {
    // Whole cycles are taken off in one exact step, so no day, however
    // large, makes the count of years below run long.
    const double cycles = std::floor((day - 1.0) / kDaysPerLeapCycle);
    day = std::fmod(day - 1.0, kDaysPerLeapCycle) + 1.0;
    year = cycles < 1.0e15 ? start_year + 4 * static_cast<long long>(cycles)
                           : std::numeric_limits<long long>::min();
  }
  while (day >= YearLength(year) + 1.0) day -= YearLength(year++);
  return day;
}

double DayOfYearOnRestart(double jday, long long start_year, long long year) {
  long long reached = 0;
  const double day = DayOfYear(jday, start_year, reached);
  if (reached == year) return day;
  double rest = jday;
  if (rest >= kDaysPerLeapCycle + 1.0) rest = std::fmod(rest - 1.0, kDaysPerLeapCycle) + 1.0;
  long long before = year - 1;
  while (rest >= YearLength(year) + 1.0) rest -= YearLength(before--);
  return rest;
}

}  // namespace rv
