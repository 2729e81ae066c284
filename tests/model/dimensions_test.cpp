/*
 * Checks how DeriveCounts turns the group and device counts in a Dimensions object into
 * constituent indices and array capacities. Each test sets its counts, calls DeriveCounts once and
 * only then reads the results, covering empty and mixed groups, slots for devices and negative
 * counts.
 */
#include "model/dimensions.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

struct GroupCase {
  Int generic, ss, algae, epiphyton, cbod;
  Int ss_first, ss_last, po4, cbod_first, algae_first, do_index, zooplankton, count, epi_dim;
};

TEST(DeriveCounts, ConstituentIndexLayout) {
  // In the second row SS takes 3..4, PO4 5, RPOM 5 + 9 = 14, CBOD 15, algae 16..17, DO 18,
  // alkalinity 20 and zooplankton 21, which is also the count. An empty group ends one below its
  // start, as SS 2..1 in the first row.
  const GroupCase cases[] = {
      // No groups at all: every group range is empty.
      {0, 0, 0, 0, 0, 2, 1, 2, 12, 12, 12, 15, 15, 1},
      // One generic, two suspended solids, two algal groups, one CBOD group.
      {1, 2, 2, 0, 1, 3, 4, 5, 15, 16, 18, 21, 21, 1},
      {0, 0, 0, 3, 0, 2, 1, 2, 12, 12, 12, 15, 15, 3},
  };
  for (const GroupCase& c : cases) {
    Dimensions d;
    d.GENERIC_CONSTITUENT_COUNT = c.generic;
    d.SUSPENDED_SOLIDS_COUNT = c.ss;
    d.ALGAL_GROUP_COUNT = c.algae;
    d.EPIPHYTON_GROUP_COUNT = c.epiphyton;
    d.CBOD_GROUP_COUNT = c.cbod;
    DeriveCounts(d);
    EXPECT_EQ(d.GENERIC_LAST_INDEX, c.generic + 1);
    EXPECT_EQ(d.SS_FIRST_INDEX, c.ss_first);
    EXPECT_EQ(d.SS_LAST_INDEX, c.ss_last);
    EXPECT_EQ(d.PO4_INDEX, c.po4);
    EXPECT_EQ(d.RPOM_INDEX, c.po4 + 9);
    EXPECT_EQ(d.CBOD_FIRST_INDEX, c.cbod_first);
    EXPECT_EQ(d.CBOD_LAST_INDEX, c.cbod_first + c.cbod - 1);
    EXPECT_EQ(d.ALGAE_FIRST_INDEX, c.algae_first);
    EXPECT_EQ(d.DO_INDEX, c.do_index);
    EXPECT_EQ(d.ALKALINITY_INDEX, c.do_index + 2);
    EXPECT_EQ(d.ZOOPLANKTON_INDEX, c.zooplankton);
    EXPECT_EQ(d.CONSTITUENT_COUNT, c.count);
    EXPECT_EQ(d.EPIPHYTON_GROUP_DIM, c.epi_dim);
  }
}

TEST(DeriveCounts, CapacitiesHoldOneEntryPerDevice) {
  Dimensions d;
  d.TRIBUTARY_COUNT = 3;
  d.WITHDRAWAL_COUNT = 4;
  d.GATE_COUNT = 2;
  d.PUMP_COUNT = 1;
  DeriveCounts(d);
  // Two gates and one pump add three slots to each table: 3 + 3 = 6 and 4 + 3 = 7.
  EXPECT_EQ(d.TRIBUTARY_CAPACITY, 6);
  EXPECT_EQ(d.WITHDRAWAL_CAPACITY, 7);
}

TEST(DeriveCounts, NegativeCountsAreClampedBeforeIndicesAreDerived) {
  Dimensions d;
  d.SEGMENT_COUNT = -5;
  d.SUSPENDED_SOLIDS_COUNT = -3;
  d.ALGAL_GROUP_COUNT = -1;
  d.GATE_COUNT = -2;
  d.TRIBUTARY_COUNT = 1;
  d.DATE_LIST_CAPACITY = -4;
  DeriveCounts(d);
  EXPECT_EQ(d.SEGMENT_COUNT, 0);
  EXPECT_EQ(d.SUSPENDED_SOLIDS_COUNT, 0);
  EXPECT_EQ(d.CONSTITUENT_COUNT, 15);
  // The gate count must be 0 before the sum, since 1 - 2 would give -1.
  EXPECT_EQ(d.TRIBUTARY_CAPACITY, 1);
  EXPECT_EQ(d.DateListExtent(), 1);
}

}  // namespace
}  // namespace rv
