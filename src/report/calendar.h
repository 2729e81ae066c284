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

}  // namespace rv
