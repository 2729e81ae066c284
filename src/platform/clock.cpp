#include "platform/clock.h"

#include <chrono>
#include <ctime>

namespace rv {

double ProcessCpuSeconds() {
  const std::clock_t t = std::clock();
  if (t == static_cast<std::clock_t>(-1)) return 0.0;  // not available
  return static_cast<double>(t) / CLOCKS_PER_SEC;
}

WallClock WallClockNow() {
  using std::chrono::system_clock;
  const system_clock::time_point now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  const auto since_second = now - system_clock::from_time_t(seconds);
  WallClock c;
  const std::tm* local = std::localtime(&seconds);  // the program has one thread
  if (local == nullptr) return c;
  c.year = local->tm_year + 1900;
  c.month = local->tm_mon + 1;
  c.day = local->tm_mday;
  c.hour = local->tm_hour;
  c.minute = local->tm_min;
  c.second = local->tm_sec;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_second).count();
  c.hundredths = static_cast<int>(ms / 10);
  if (c.hundredths < 0) c.hundredths = 0;
  if (c.hundredths > 99) c.hundredths = 99;
  return c;
}

}  // namespace rv
