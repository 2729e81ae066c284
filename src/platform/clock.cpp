/*
 * Reads process CPU time and local wall-clock time and turns a reading into fixed-width stamp
 * texts. Two file-level optionals hold the pinned readings; while they are set, both readers
 * return them without asking the system. TimeOnDate picks characters by position from the layouts
 * DateText and TimeText produce, so a change to either layout must be matched there.
 */
#include "platform/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>

namespace rv {

namespace {

// The readings of the live PinnedClock, if any.
std::optional<WallClock> pinned_wall;
std::optional<double> pinned_cpu;

}  // namespace

double ProcessCpuSeconds() {
  if (pinned_cpu) return *pinned_cpu;
  const std::clock_t t = std::clock();
  if (t == static_cast<std::clock_t>(-1)) return 0.0;  // not available
  return static_cast<double>(t) / CLOCKS_PER_SEC;
}

WallClock WallClockNow() {
  if (pinned_wall) return *pinned_wall;
  using std::chrono::system_clock;
  const system_clock::time_point now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  const auto since_second = now - system_clock::from_time_t(seconds);
  WallClock c;
  const std::tm* local = std::localtime(&seconds);  // the program has one thread
  // A failed conversion returns the all-zero reading, which DateText prints as "00000000".
  if (local == nullptr) return c;
  c.year = local->tm_year + 1900;
  c.month = local->tm_mon + 1;
  c.day = local->tm_mday;
  c.hour = local->tm_hour;
  c.minute = local->tm_min;
  c.second = local->tm_sec;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_second).count();
  c.hundredths = static_cast<int>(ms / 10);
  // to_time_t may round up rather than truncate, which makes since_second negative; the clamps
  // keep the field in 0 to 99.
  if (c.hundredths < 0) c.hundredths = 0;
  if (c.hundredths > 99) c.hundredths = 99;
  return c;
}

std::string DateText(const WallClock& c) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", c.year % 10000, c.month % 100, c.day % 100);
  return text;
}

std::string TimeText(const WallClock& c) {
  char text[24];
  std::snprintf(text, sizeof text, "%02d%02d%02d.%03d", c.hour % 100, c.minute % 100,
                c.second % 100, (c.hundredths % 100) * 10);
  return text;
}

std::string TimeOnDate(std::string_view time_text, std::string_view date_text) {
  const std::string t(time_text.substr(0, 6));
  const std::string d(date_text.substr(0, 8));
  // A text too short gives an empty result; otherwise "093005.120" and "20240315" give "09:30:05
  // on 03/15/24".
  if (t.size() < 6 || d.size() < 8) return std::string();
  return t.substr(0, 2) + ":" + t.substr(2, 2) + ":" + t.substr(4, 2) + " on " + d.substr(4, 2) +
         "/" + d.substr(6, 2) + "/" + d.substr(2, 2);
}

PinnedClock::PinnedClock(const WallClock& wall, double cpu_seconds) {
  pinned_wall = wall;
  pinned_cpu = cpu_seconds;
}

// Clears both pins instead of restoring earlier ones, so lifetimes must not overlap.
PinnedClock::~PinnedClock() {
  pinned_wall.reset();
  pinned_cpu.reset();
}

void PinnedClock::SetCpuSeconds(double cpu_seconds) { pinned_cpu = cpu_seconds; }

void PinnedClock::SetWall(const WallClock& wall) { pinned_wall = wall; }

}  // namespace rv
