/*
 * Checks that processor time does not run backwards across a busy loop and that each wall-clock
 * field lies in its calendar range.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

TEST(Clock, CpuTimeGrowsAndTheDateIsPlausible) {
  const double start = ProcessCpuSeconds();
  EXPECT_GE(start, 0.0);
  // Being volatile, the sum cannot be optimised away, so the loop really uses processor time.
  volatile double sink = 0.0;
  for (int i = 0; i < 2000000; ++i) sink = sink + 1e-9 * i;
  EXPECT_GE(ProcessCpuSeconds(), start);

  const WallClock now = WallClockNow();
  EXPECT_GE(now.year, 2024);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12);
  EXPECT_TRUE(now.day >= 1 && now.day <= 31);
  EXPECT_TRUE(now.hour >= 0 && now.hour <= 23);
  EXPECT_TRUE(now.minute >= 0 && now.minute <= 59);
  // A leap second may be reported as 60.
  EXPECT_TRUE(now.second >= 0 && now.second <= 60);
  EXPECT_TRUE(now.hundredths >= 0 && now.hundredths <= 99);
}

}  // namespace
}  // namespace rv
