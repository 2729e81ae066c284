#include "report/calendar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "model/model.h"

namespace rv {
namespace {

const char* const kMonthNames[12] = {"  January", " February", "    March", "    April",
                                     "      May", "     June", "     July", "   August",
                                     "September", "  October", " November", " December"};

// The counter as the time advance keeps it: one whole day at a time, reduced
// by every call.  Between 1901 and 2099 the divisible-by-four rule is the
// Gregorian one, so every date must agree with the standard library's.
TEST(GregorianDate, AgreesWithTheGregorianCalendarForEveryDayFrom1901To2099) {
  using namespace std::chrono;
  Model m;
  m.CALENDAR_YEAR = 1901;
  m.LEAP_YEAR = false;
  m.JDAY_INTEGER = 1;
  const sys_days last = sys_days(year(2099) / December / 31);
  for (sys_days day = sys_days(year(1901) / January / 1); day <= last; day += days(1)) {
    GregorianDate(m);
    const year_month_day date(day);
    const Int day_of_year =
        static_cast<Int>((day - sys_days(date.year() / January / 1)).count()) + 1;
    const Int month = static_cast<Int>(static_cast<unsigned>(date.month()));
    const Int day_of_month = static_cast<Int>(static_cast<unsigned>(date.day()));
    const std::string what = std::to_string(static_cast<int>(date.year())) + "-" +
                             std::to_string(month) + "-" + std::to_string(day_of_month);
    ASSERT_EQ(m.CALENDAR_YEAR, static_cast<int>(date.year())) << what;
    ASSERT_EQ(m.LEAP_YEAR, date.year().is_leap()) << what;
    ASSERT_EQ(m.JDAY_INTEGER, day_of_year) << what;
    ASSERT_EQ(m.MONTH_NUMBER, month) << what;
    ASSERT_EQ(m.DAY_OF_MONTH, day_of_month) << what;
    ASSERT_EQ(m.MONTH_NAME.Str(), kMonthNames[month - 1]) << what;
    m.JDAY_INTEGER += 1;
  }
}

struct DateCase {
  Int start_year;
  Int counter;
  Int year;
  bool leap;
  Int day_of_year;
  Int month;
  Int day;
};

TEST(GregorianDate, RollsOverYearsAndCountsCenturiesAsLeapYears) {
  const DateCase cases[] = {
      {2001, 800, 2003, false, 70, 3, 11},  // two common years rolled over
      {1900, 60, 1900, true, 60, 2, 29},    // 1900 is a leap year by the rule
      {1900, 366, 1900, true, 366, 12, 31},
      {1899, 731, 1900, true, 366, 12, 31},  // rolled into 1900, leap flag renewed
      {2100, 60, 2100, true, 60, 2, 29},
      {2100, 367, 2101, false, 1, 1, 1},
      {2004, 366, 2004, true, 366, 12, 31},  // day 366 of a leap year stays
      {2003, 366, 2004, true, 1, 1, 1},      // day 366 of a common year is the next year's first
      {2001, 1, 2001, false, 1, 1, 1},
      {2001, 59, 2001, false, 59, 2, 28},
      {2001, 60, 2001, false, 60, 3, 1},
      {2004, 61, 2004, true, 61, 3, 1},
  };
  for (const DateCase& c : cases) {
    Model m;
    m.CALENDAR_YEAR = c.start_year;
    m.LEAP_YEAR = c.start_year % 4 == 0;
    m.JDAY_INTEGER = c.counter;
    GregorianDate(m);
    const std::string what = std::to_string(c.start_year) + " day " + std::to_string(c.counter);
    EXPECT_EQ(m.CALENDAR_YEAR, c.year) << what;
    EXPECT_EQ(m.LEAP_YEAR, c.leap) << what;
    EXPECT_EQ(m.JDAY_INTEGER, c.day_of_year) << what;
    EXPECT_EQ(m.MONTH_NUMBER, c.month) << what;
    EXPECT_EQ(m.DAY_OF_MONTH, c.day) << what;
    EXPECT_EQ(m.MONTH_NAME.Str(), kMonthNames[c.month - 1]) << what;
  }
}

TEST(GregorianDate, CounterBelowOneKeepsTheMonthAndDay) {
  for (Int counter : {0, -5}) {
    Model m;
    m.CALENDAR_YEAR = 2001;
    m.MONTH_NUMBER = 7;
    m.MONTH_NAME = "     July";
    m.DAY_OF_MONTH = 4;
    m.JDAY_INTEGER = counter;
    GregorianDate(m);
    EXPECT_EQ(m.MONTH_NUMBER, 7);
    EXPECT_EQ(m.MONTH_NAME.Str(), "     July");
    EXPECT_EQ(m.DAY_OF_MONTH, 4);
    EXPECT_EQ(m.JDAY_INTEGER, counter);
    EXPECT_EQ(m.CALENDAR_YEAR, 2001);
  }
}

TEST(DayOfYear, CountsYearsFromTheStartYear) {
  struct Case {
    double jday;
    long long start_year;
    double day;
    long long year;
  };
  const Case cases[] = {
      {1.0, 2001, 1.0, 2001},     {365.5, 2001, 365.5, 2001},         {366.5, 2003, 1.5, 2004},
      {366.5, 2004, 366.5, 2004}, {731.25, 2004, 0.25 + 365.0, 2005}, {1462.0, 2001, 1.0, 2005},
      {1.0e6, 2001, 0.0, 0},
  };
  for (const Case& c : cases) {
    long long year = 0;
    const double day = DayOfYear(c.jday, c.start_year, year);
    if (c.year == 0) {  // only the size of the answer is known in advance
      EXPECT_GE(day, 1.0) << c.jday;
      EXPECT_LT(day, 367.0) << c.jday;
      continue;
    }
    EXPECT_EQ(day, c.day) << c.jday;
    EXPECT_EQ(year, c.year) << c.jday;
  }
}

TEST(DayOfYear, AnyDayEndsTheCount) {
  // Days far beyond any run end the count at once instead of subtracting
  // year lengths that no longer change them.
  long long year = 0;
  const double day = DayOfYear(1.0e39, 2001, year);
  EXPECT_GE(day, 1.0);
  EXPECT_LT(day, 367.0);
  EXPECT_GE(DayOfYearOnRestart(1.0e39, 2001, 2004), 1.0);
}

TEST(DayOfYear, OnARestartTheStartYearDecidesBetweenTheCandidateDays) {
  // Restored day 366.5 in 2004: January 1 after a start in 2003, December 31
  // after a start in 2004.
  EXPECT_EQ(DayOfYearOnRestart(366.5, 2003, 2004), 1.5);
  EXPECT_EQ(DayOfYearOnRestart(366.5, 2004, 2004), 366.5);
  // A start year that does not lead to the restored year: the lengths of
  // the years before the restored one are taken off.
  EXPECT_EQ(DayOfYearOnRestart(800.0, 1990, 2005), 800.0 - 366.0 - 365.0);
}

}  // namespace
}  // namespace rv
