#include "report/calendar.h"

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

}  // namespace rv
