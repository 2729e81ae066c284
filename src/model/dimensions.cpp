/*
 * Turns the raw dimension counts into the numbering of the constituents and into the sizes that
 * the array set-up uses. One pass clamps the counts, checks in 64 bits that their sums fit, and
 * then chains each index to the one before it, so the order of the assignments is itself the
 * constituent layout.
 */
#include "model/dimensions.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/diagnostics.h"

namespace rv {

void DeriveCounts(Dimensions& d) {
  for (Int* count :
       {&d.WATERBODY_COUNT, &d.BRANCH_COUNT, &d.SEGMENT_COUNT, &d.LAYER_COUNT,
        &d.TRIBUTARY_COUNT, &d.MAX_BRANCH_STRUCTURES, &d.BARRIER_COUNT, &d.WITHDRAWAL_COUNT,
        &d.GATE_COUNT, &d.SPILLWAY_COUNT, &d.PIPE_COUNT, &d.PUMP_COUNT,
        &d.GENERIC_CONSTITUENT_COUNT, &d.SUSPENDED_SOLIDS_COUNT, &d.ALGAL_GROUP_COUNT,
        &d.EPIPHYTON_GROUP_COUNT, &d.CBOD_GROUP_COUNT, &d.DATE_LIST_CAPACITY}) {
    *count = std::max<Int>(0, *count);
  }
  // Sums of counts are formed in 64 bits: a deck whose counts add up beyond a
  // 4-byte integer cannot be stored.
  const std::int64_t constituents = std::int64_t{d.GENERIC_CONSTITUENT_COUNT} +
                                    d.SUSPENDED_SOLIDS_COUNT + d.ALGAL_GROUP_COUNT +
                                    d.CBOD_GROUP_COUNT + 15;
  const std::int64_t device_total =
      std::int64_t{d.GATE_COUNT} + d.SPILLWAY_COUNT + d.PIPE_COUNT + d.PUMP_COUNT;
  constexpr std::int64_t kMax = std::numeric_limits<Int>::max();
  // The 15 is index 1, the ten single constituents from PO4_INDEX to RPOM_INDEX and the four from
  // DO_INDEX to ZOOPLANKTON_INDEX; it must change together with the chain below.
  if (constituents > kMax || device_total + d.TRIBUTARY_COUNT > kMax ||
      device_total + d.WITHDRAWAL_COUNT > kMax) {
    StopInputError("rv_con.npt: the counts of the dimension cards are too large to be stored");
  }
  d.GENERIC_LAST_INDEX = d.GENERIC_CONSTITUENT_COUNT + 1;
  d.SS_FIRST_INDEX = d.GENERIC_LAST_INDEX + 1;
  // A group with count 0 gets a last index one below its first, so a first-to-last loop runs zero
  // times. With 2 generic and 3 solids groups, the generics end at 3, the solids take 4 to 6 and
  // PO4_INDEX is 7.
  d.SS_LAST_INDEX = d.SS_FIRST_INDEX + d.SUSPENDED_SOLIDS_COUNT - 1;
  d.PO4_INDEX = d.SS_LAST_INDEX + 1;
  d.NH4_INDEX = d.PO4_INDEX + 1;
  d.NO3_INDEX = d.NH4_INDEX + 1;
  d.DSI_INDEX = d.NO3_INDEX + 1;
  d.PBSI_INDEX = d.DSI_INDEX + 1;
  d.FE_INDEX = d.PBSI_INDEX + 1;
  d.LDOM_INDEX = d.FE_INDEX + 1;
  d.RDOM_INDEX = d.LDOM_INDEX + 1;
  d.LPOM_INDEX = d.RDOM_INDEX + 1;
  d.RPOM_INDEX = d.LPOM_INDEX + 1;
  d.CBOD_FIRST_INDEX = d.RPOM_INDEX + 1;
  d.CBOD_LAST_INDEX = d.CBOD_FIRST_INDEX + d.CBOD_GROUP_COUNT - 1;
  d.ALGAE_FIRST_INDEX = d.CBOD_LAST_INDEX + 1;
  d.ALGAE_LAST_INDEX = d.ALGAE_FIRST_INDEX + d.ALGAL_GROUP_COUNT - 1;
  d.DO_INDEX = d.ALGAE_LAST_INDEX + 1;
  d.TIC_INDEX = d.DO_INDEX + 1;
  d.ALKALINITY_INDEX = d.TIC_INDEX + 1;
  d.ZOOPLANKTON_INDEX = d.ALKALINITY_INDEX + 1;
  d.CONSTITUENT_COUNT = d.ZOOPLANKTON_INDEX;
  const Int devices = static_cast<Int>(device_total);  // fits: checked above
  d.TRIBUTARY_CAPACITY = d.TRIBUTARY_COUNT + devices;
  d.WITHDRAWAL_CAPACITY = d.WITHDRAWAL_COUNT + devices;
  // At least 1, so arrays with this extent keep a group 1 even in a run without epiphyton.
  d.EPIPHYTON_GROUP_DIM = std::max<Int>(1, d.EPIPHYTON_GROUP_COUNT);
}

}  // namespace rv
