// The size of the model storage, known from the dimension cards before any
// of it is created, and the stop of a deck whose counts ask for more than can
// be had.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "../platform/test_support.h"
#include "model/model.h"
#include "model/run_model.h"
#include "model/storage_size.h"

namespace rv {
namespace {

// The counts of the four dimension cards, in card order.
using Counts = std::array<Int, 18>;
constexpr Int Dimensions::* kCountFields[] = {
    &Dimensions::WATERBODY_COUNT,  &Dimensions::BRANCH_COUNT,
    &Dimensions::SEGMENT_COUNT,    &Dimensions::LAYER_COUNT,
    &Dimensions::TRIBUTARY_COUNT,  &Dimensions::MAX_BRANCH_STRUCTURES,
    &Dimensions::BARRIER_COUNT,    &Dimensions::WITHDRAWAL_COUNT,
    &Dimensions::GATE_COUNT,       &Dimensions::SPILLWAY_COUNT,
    &Dimensions::PIPE_COUNT,       &Dimensions::PUMP_COUNT,
    &Dimensions::GENERIC_CONSTITUENT_COUNT, &Dimensions::SUSPENDED_SOLIDS_COUNT,
    &Dimensions::ALGAL_GROUP_COUNT, &Dimensions::EPIPHYTON_GROUP_COUNT,
    &Dimensions::CBOD_GROUP_COUNT, &Dimensions::DATE_LIST_CAPACITY};

std::unique_ptr<Model> ModelWith(const Counts& counts) {
  auto m = std::make_unique<Model>();
  for (std::size_t n = 0; n < counts.size(); ++n) (*m).*kCountFields[n] = counts[n];
  DeriveCounts(*m);
  return m;
}

// The bound known beforehand follows the storage really created: never above
// it (a deck that fits is never stopped) and never below half of it (a deck
// that does not fit is stopped before its storage is created), whichever
// count dominates.
TEST(ModelStorageBytes, BoundsTheStorageCreated) {
  const Counts cases[] = {
      // nw nb  ns   nl trib mbs bar  wd gate sp pipe pump gen ss alg epi cbod dates
      {1, 1, 12, 12, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 2, 1, 1, 10},  // the example reservoir
      {2, 3, 40, 30, 2, 2, 1, 2, 1, 1, 1, 1, 2, 2, 3, 2, 2, 20},
      {1, 1, 400, 90, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},      // a long grid
      {1, 1, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 60, 8, 12, 6, 10, 1},     // many constituents
      {4, 40, 50, 5, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},      // many branches
      {1, 1, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 200000},   // long date lists
      {1, 1, 5, 5, 0, 0, 0, 1500, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},     // many withdrawals
      {1, 1, 5, 5, 20000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},    // many tributaries
      {1, 1, 5, 5, 0, 0, 0, 0, 500, 500, 500, 500, 0, 0, 0, 0, 0, 1}, // many devices
  };
  for (const Counts& counts : cases) {
    auto m = ModelWith(counts);
    const std::int64_t before = detail::storage_bytes_created;
    CreateModelStorage(*m);
    const std::int64_t created = detail::storage_bytes_created - before;
    const std::int64_t bound = ModelStorageBytes(*m);
    EXPECT_LE(bound, created) << "segments " << counts[2] << ", layers " << counts[3];
    EXPECT_GE(2 * bound, created) << "segments " << counts[2] << ", layers " << counts[3];
  }
}

// Counts whose storage cannot be had stop the run naming the dimension cards
// before anything is created: one count at the largest 4-byte integer, counts
// whose product overflows 4 bytes, and every count at its largest (the
// 64-bit sums and products saturate rather than wrap around).
TEST(ModelStorageBytes, StopsBeforeCreatingWhatCannotBeHad) {
  constexpr Int kMax = std::numeric_limits<Int>::max();
  // Every count at its largest where the sums of counts still fit in 4
  // bytes (a larger sum stops already when the counts are read).
  Counts every_count_max;
  every_count_max.fill(kMax);
  for (std::size_t group = 12; group <= 16; ++group) every_count_max[group] = 1000;
  for (std::size_t device = 8; device <= 11; ++device) every_count_max[device] = kMax / 8;
  every_count_max[4] = every_count_max[7] = kMax / 2;
  const Counts cases[] = {
      {1, 1, 12, kMax, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 2, 1, 1, 10},
      {1, 1, kMax, 12, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 2, 1, 1, 10},
      {1, 1, 12, 12, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 2, 1, 1, kMax},
      {1, 1, 12, 12, 1, 1, 0, kMax, 0, 0, 0, 0, 1, 1, 2, 1, 1, 10},
      {1, 1, 12, 12, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 2, kMax, 1, 10},
      {1, 1, 50000, 50000, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 2, 1, 1, 10},  // 2.5e9 cells
      {1, 1, 600, 600, 1, 1, 0, 0, 0, 0, 0, 0, 1000, 1, 2, 1, 1, 10},  // 3.6e8 cell values
      every_count_max,
  };
  for (const Counts& counts : cases) {
    auto m = ModelWith(counts);
    EXPECT_GT(ModelStorageBytes(*m), kStorageLimitBytes);
    const std::int64_t before = detail::storage_bytes_created;
    const std::string message = testing::InputStopMessage([&] { CreateModelStorage(*m); });
    EXPECT_EQ(message.rfind("rv_con.npt, lines 16 to 25 (the grid, inflow and outflow, "
                            "constituent group and list dimension cards): their counts need at "
                            "least ",
                            0),
              0u)
        << message;
    EXPECT_NE(message.find("more than the 16 GiB a run may have"), std::string::npos) << message;
    EXPECT_EQ(detail::storage_bytes_created, before);
  }
  // Just under the cap a deck goes on (the bound is checked, not a guess).
  auto m = ModelWith({1, 1, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
  EXPECT_LT(ModelStorageBytes(*m), kStorageLimitBytes);
  EXPECT_EQ(testing::InputStopMessage([&] { CheckStorageCanBeHad(*m); }), "(no stop)");
}

}  // namespace
}  // namespace rv
