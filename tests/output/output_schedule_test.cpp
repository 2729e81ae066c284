#include "output/output_schedule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rv {
namespace {

struct ScheduleCase {
  std::string name;
  std::vector<Real> dates;        // the whole list storage
  std::vector<Real> frequencies;  // one per list entry
  Int count;                      // listed dates in use
  Real next;                      // next date at the start
  std::vector<Real> days;         // Julian days of the steps
  std::vector<Real> expected;     // days on which the output is due
};

// The days of `c.days` on which the output is due, walking one schedule.
std::vector<Real> DueDays(const ScheduleCase& c) {
  Array<Real, 1> dates;
  Array<Real, 1> frequencies;
  dates.Create(static_cast<Int>(c.dates.size()));
  frequencies.Create(static_cast<Int>(c.frequencies.size()));
  for (std::size_t p = 0; p < c.dates.size(); ++p) dates(static_cast<Int>(p + 1)) = c.dates[p];
  for (std::size_t p = 0; p < c.frequencies.size(); ++p) {
    frequencies(static_cast<Int>(p + 1)) = c.frequencies[p];
  }
  Real next = c.next;
  Int position = 1;
  std::vector<Real> due;
  for (Real day : c.days) {
    if (OutputDue(day, next, position, c.count, dates, frequencies)) due.push_back(day);
  }
  return due;
}

TEST(OutputDue, DaysOfOutputForListsAndFrequencies) {
  const ScheduleCase cases[] = {
      {"one date, daily",
       {100.0, 200.0},
       {1.0, 1.0},
       1,
       100.0,
       {100.0, 100.5, 101.0, 101.5, 102.0},
       {100.0, 101.0, 102.0}},
      // At 102 both the next date and the second listed date are reached:
      // one output, after which the second frequency holds.
      {"list date and next date together",
       {100.0, 102.0, 200.0},
       {1.0, 0.5, 9.0},
       2,
       100.0,
       {100.0, 101.0, 102.0, 102.25, 102.5, 102.75, 103.0},
       {100.0, 101.0, 102.0, 102.5, 103.0}},
      // A listed date before the next date resets the next date to itself.
      {"listed date before the next date",
       {100.0, 100.3, 200.0},
       {1.0, 1.0, 1.0},
       2,
       100.0,
       {100.0, 100.3, 101.0, 101.3},
       {100.0, 100.3, 101.3}},
      // Steps longer than the frequency: one output per step (never more),
      // the next date advancing by one frequency each time.
      {"steps longer than the frequency",
       {100.0, 200.0},
       {0.1, 0.1},
       1,
       100.0,
       {100.0, 101.0, 102.0, 102.05},
       {100.0, 101.0, 102.0, 102.05}},
      // Entries beyond the count are never walked into, whatever they hold.
      {"bounded to its list",
       {100.0, 50.0, 60.0},
       {2.0, 0.01, 0.01},
       1,
       100.0,
       {100.0, 100.5, 101.0, 102.0},
       {100.0, 102.0}},
      {"not yet due", {100.0, 200.0}, {1.0, 1.0}, 1, 100.0, {99.0, 99.99}, {}},
  };
  for (const ScheduleCase& c : cases) {
    EXPECT_EQ(DueDays(c), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace rv
