// Dimension counts, derived constituent indices, capacities and fixed counts.
//
// The counts are read from the four dimension cards at the head of the
// control file and clamped to 0 or more before anything is derived from them.
#pragma once

#include <cstdint>

#include "model/array.h"

namespace rv {

struct Dimensions {
  // Grid dimension card.
  Int WATERBODY_COUNT = 0;
  Int BRANCH_COUNT = 0;
  Int SEGMENT_COUNT = 0;  // segments of all branches together
  Int LAYER_COUNT = 0;
  // Inflow and outflow dimension card.
  Int TRIBUTARY_COUNT = 0;
  Int MAX_BRANCH_STRUCTURES = 0;  // outlet slots per branch; grows at set-up for in-line devices
  Int BARRIER_COUNT = 0;
  Int WITHDRAWAL_COUNT = 0;
  Int GATE_COUNT = 0;
  Int SPILLWAY_COUNT = 0;
  Int PIPE_COUNT = 0;
  Int PUMP_COUNT = 0;
  // Constituent group dimension card.
  Int GENERIC_CONSTITUENT_COUNT = 0;
  Int SUSPENDED_SOLIDS_COUNT = 0;
  Int ALGAL_GROUP_COUNT = 0;
  Int EPIPHYTON_GROUP_COUNT = 0;  // not transported, no constituent index
  Int CBOD_GROUP_COUNT = 0;
  // List dimension card: longest date, frequency, time-step or blending-time list.
  Int DATE_LIST_CAPACITY = 0;

  // Fixed counts.
  static constexpr Int KINETIC_FLUX_COUNT = 79;
  static constexpr Int HYDRO_VARIABLE_COUNT = 15;
  static constexpr Int DERIVED_CONSTITUENT_COUNT = 23;
  static constexpr Int PIPE_PROFILE_DIM = 19;
  static constexpr Int CULVERT_GRID_POINTS = 7;
  static constexpr Int CULVERT_MATRIX_DIM = 19;

  // Constituent index layout (a group with count 0 occupies no index).
  Int GENERIC_LAST_INDEX = 0;  // index 1 is dissolved solids or salinity
  Int SS_FIRST_INDEX = 0;
  Int SS_LAST_INDEX = 0;
  Int PO4_INDEX = 0;
  Int NH4_INDEX = 0;
  Int NO3_INDEX = 0;
  Int DSI_INDEX = 0;
  Int PBSI_INDEX = 0;
  Int FE_INDEX = 0;
  Int LDOM_INDEX = 0;
  Int RDOM_INDEX = 0;
  Int LPOM_INDEX = 0;
  Int RPOM_INDEX = 0;
  Int CBOD_FIRST_INDEX = 0;
  Int CBOD_LAST_INDEX = 0;
  Int ALGAE_FIRST_INDEX = 0;
  Int ALGAE_LAST_INDEX = 0;
  Int DO_INDEX = 0;
  Int TIC_INDEX = 0;
  Int ALKALINITY_INDEX = 0;
  Int ZOOPLANKTON_INDEX = 0;
  Int CONSTITUENT_COUNT = 0;
  // Capacities: the input items plus one entry per gate, spillway, pipe and pump.
  Int TRIBUTARY_CAPACITY = 0;
  Int WITHDRAWAL_CAPACITY = 0;
  Int EPIPHYTON_GROUP_DIM = 0;  // max(1, EPIPHYTON_GROUP_COUNT)

  // Extent of every date, frequency and time-step list: one entry more than
  // DATE_LIST_CAPACITY, reserved for the sentinel that the set-up writes
  // after the last listed date.
  std::int64_t DateListExtent() const { return std::int64_t{DATE_LIST_CAPACITY} + 1; }
};

// Clamps every count to 0 or more and derives the constituent indices and
// the capacities from them.
void DeriveCounts(Dimensions& d);

}  // namespace rv
