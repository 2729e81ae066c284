// Process CPU time and the wall-clock date and time.
//
// Both readings can be pinned for the life of a PinnedClock, so that a test
// sees the run stamp, the end-of-run time and the CPU minutes it expects.
#pragma once

#include <string>
#include <string_view>

namespace rv {

// Processor time used by the process, in seconds (the pinned value while a
// PinnedClock is alive).
double ProcessCpuSeconds();

struct WallClock {
  int year = 0, month = 0, day = 0;        // calendar date
  int hour = 0, minute = 0, second = 0;    // local time of day
  int hundredths = 0;                      // hundredths of a second
};
// The local date and time (the pinned reading while a PinnedClock is alive).
WallClock WallClockNow();

// The date as CCYYMMDD and the time of day as hhmmss.sss, the two texts of
// the run stamp and of the end-of-run line.
std::string DateText(const WallClock& c);
std::string TimeText(const WallClock& c);
// "hh:mm:ss on MM/DD/YY" from those two texts (characters 1-2, 3-4, 5-6 of
// the time; 5-6, 7-8, 3-4 of the date).
std::string TimeOnDate(std::string_view time_text, std::string_view date_text);

// While alive, WallClockNow returns `wall` and ProcessCpuSeconds returns the
// CPU seconds last set.  One at a time; the program itself never makes one.
class PinnedClock {
 public:
  PinnedClock(const WallClock& wall, double cpu_seconds);
  ~PinnedClock();
  PinnedClock(const PinnedClock&) = delete;
  PinnedClock& operator=(const PinnedClock&) = delete;
  void SetCpuSeconds(double cpu_seconds);
  void SetWall(const WallClock& wall);
};

}  // namespace rv
