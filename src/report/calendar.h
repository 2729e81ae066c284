// Calendar date of the whole-day counter.
#pragma once

namespace rv {

struct Model;

// Rolls the whole-day counter JDAY_INTEGER over into later calendar years
// (advancing CALENDAR_YEAR and renewing LEAP_YEAR each time) until it is the
// day of the current year, then sets MONTH_NUMBER, MONTH_NAME and
// DAY_OF_MONTH.  Every year divisible by 4 is a leap year, centuries
// included.  A counter of 0 or less leaves the month and day as they were.
void GregorianDate(Model& m);

// Day of the year (1 up to 366, fraction kept) of the Julian day `jday`
// counted from January 1 of `start_year`, by the same divisible-by-four rule;
// `year` receives the calendar year the day lies in, or a value no year
// equals when the day lies too far out to count the years.
double DayOfYear(double jday, long long start_year, long long& year);

// Day of the year of the Julian day `jday` of a restarted run, whose restart
// file gives the calendar year `year` the day lies in.  `start_year`, the
// year of day 1 from the control file, decides which years lie between;
// when it does not lead to `year` (a control file of another start year),
// the lengths of the years before `year` are taken off instead.
double DayOfYearOnRestart(double jday, long long start_year, long long year);

}  // namespace rv
