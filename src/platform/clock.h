// Process CPU time and the wall-clock date and time.
#pragma once

namespace rv {

// Processor time used by the process, in seconds.
double ProcessCpuSeconds();

struct WallClock {
  int year = 0, month = 0, day = 0;        // calendar date
  int hour = 0, minute = 0, second = 0;    // local time of day
  int hundredths = 0;                      // hundredths of a second
};
WallClock WallClockNow();

}  // namespace rv
