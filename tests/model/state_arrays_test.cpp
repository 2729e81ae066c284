/*
 * Checks that the model's state arrays get their extents from the counts of the dimension cards.
 * Fixture sets a small set of counts, derives the totals and creates the arrays; the first test
 * then compares a table of arrays with the extents written out by hand. The second test gives
 * negative counts and expects empty arrays instead of a failure, also after the views have been
 * set. Counts must be set first, then DeriveCounts, CreateStateArrays and, where views are used,
 * SetArrayViews.
 */
#include "model/state_arrays.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/model.h"
#include "model/storage.h"

namespace rv {
namespace {

using Extents = std::vector<std::int64_t>;

// Collects the extents into a vector so that arrays of different rank and element type fit one
// table. Dimensions are numbered from 1, and N comes from the array's type.
template <class T, int N>
Extents ExtentsOf(const Indexed<T, N>& a) {
  Extents e;
  for (int d = 1; d <= N; ++d) e.push_back(a.Extent(d));
  return e;
}

// The actual extents are taken when the table is built, so the arrays must exist by then.
struct ExtentCase {
  std::string name;
  Extents actual;
  Extents expected;
};

// Two waterbodies, three branches, 6 segments, 4 layers; one tributary, two
// structure slots, two withdrawals, one gate, one pump, no pipe or spillway;
// one generic constituent, two algal groups, one CBOD group, no suspended
// solids and no epiphyton.
std::unique_ptr<Model> Fixture() {
  auto m = std::make_unique<Model>();
  // Counts not set here keep the model's initial value. The expectations below rely on that being
  // zero for pipes, spillways, suspended solids and epiphyton.
  m->WATERBODY_COUNT = 2;
  m->BRANCH_COUNT = 3;
  m->SEGMENT_COUNT = 6;
  m->LAYER_COUNT = 4;
  m->TRIBUTARY_COUNT = 1;
  m->MAX_BRANCH_STRUCTURES = 2;
  m->WITHDRAWAL_COUNT = 2;
  m->GATE_COUNT = 1;
  m->PUMP_COUNT = 1;
  m->GENERIC_CONSTITUENT_COUNT = 1;
  m->ALGAL_GROUP_COUNT = 2;
  m->CBOD_GROUP_COUNT = 1;
  // CreateStateArrays sizes arrays by derived totals such as CONSTITUENT_COUNT, so it has to
  // follow DeriveCounts.
  DeriveCounts(*m);
  CreateStateArrays(*m);
  return m;
}

TEST(StateArrays, ExtentsFollowTheCounts) {
  auto model = Fixture();
  const Model& m = *model;
  // 15 + 1 generic + 2 algal + 1 CBOD = 19. This and the next check are assertions because the
  // table below repeats both totals as plain numbers.
  ASSERT_EQ(m.CONSTITUENT_COUNT, 19);
  // 2 withdrawals + 1 gate + 1 pump.
  ASSERT_EQ(m.WITHDRAWAL_CAPACITY, 4);
  // Per-cell arrays run layer, segment, then constituent or group, so C_CURRENT is {4, 6, 19}.
  // Layers, segments and branches have different counts (4, 6 and 3), which makes swapped extents
  // show. Extents such as 23 and 79 match none of the fixture's counts and stay as they are when a
  // count is changed.
  const ExtentCase cases[] = {
      {"WIND_SHELTERING", ExtentsOf(m.WIND_SHELTERING), {6}},
      {"DYNAMIC_SHADE", ExtentsOf(m.DYNAMIC_SHADE), {6}},
      {"OUTPUT_UNIT_TABLE", ExtentsOf(m.OUTPUT_UNIT_TABLE), {2, 7}},
      {"FRICTION_TYPE", ExtentsOf(m.FRICTION_TYPE), {2}},
      {"ZERO_SLOPE_WATERBODY", ExtentsOf(m.ZERO_SLOPE_WATERBODY), {2}},
      {"HEAD_INTERPOLATE_SWITCH", ExtentsOf(m.HEAD_INTERPOLATE_SWITCH), {3}},
      {"TRIBUTARY_INTERPOLATE_SWITCH", ExtentsOf(m.TRIBUTARY_INTERPOLATE_SWITCH), {1}},
      {"WITHDRAWAL_INTERPOLATE_SWITCH", ExtentsOf(m.WITHDRAWAL_INTERPOLATE_SWITCH), {2}},
      {"CONSTITUENT_VALUE_TEXT", ExtentsOf(m.CONSTITUENT_VALUE_TEXT), {19}},
      {"DERIVED_VALUE_TEXT", ExtentsOf(m.DERIVED_VALUE_TEXT), {23}},
      // No epiphyton group: the value texts still have one element.
      {"EPIPHYTON_VALUE_TEXT", ExtentsOf(m.EPIPHYTON_VALUE_TEXT), {1}},
      {"CIN_INPUT", ExtentsOf(m.CIN_INPUT), {19, 3}},
      {"CIN_FROM_STRUCTURES", ExtentsOf(m.CIN_FROM_STRUCTURES), {19, 3}},
      // Room for every withdrawal plus one entry per gate, spillway, pipe and pump.
      {"DEVICE_WITHDRAWAL", ExtentsOf(m.DEVICE_WITHDRAWAL), {4}},
      // No pipe: all twelve pipe arrays are empty.
      {"Q_PIPE_OLD", ExtentsOf(m.Q_PIPE_OLD), {0}},
      {"PIPE_DLT_OLD_SAVED", ExtentsOf(m.PIPE_DLT_OLD_SAVED), {0}},
      {"PIPE_DEPTH", ExtentsOf(m.PIPE_DEPTH), {19, 0}},
      {"PIPE_VELOCITY_OLD_SAVED", ExtentsOf(m.PIPE_VELOCITY_OLD_SAVED), {19, 0}},
      {"PIPE_POSITION", ExtentsOf(m.PIPE_POSITION), {0}},
      {"SPILLWAY_POSITION", ExtentsOf(m.SPILLWAY_POSITION), {0}},
      {"GATE_INPUT_TYPE", ExtentsOf(m.GATE_INPUT_TYPE), {1}},
      {"PUMP_POSITION", ExtentsOf(m.PUMP_POSITION), {1}},
      {"DERIVED_OUTPUT_SWITCH", ExtentsOf(m.DERIVED_OUTPUT_SWITCH), {23, 2}},
      {"FLUX_OUTPUT_SWITCH", ExtentsOf(m.FLUX_OUTPUT_SWITCH), {79, 2}},
      {"C_PRINT_SWITCH", ExtentsOf(m.C_PRINT_SWITCH), {19, 2}},
      {"TRIBUTARY_CONCENTRATION_SWITCH", ExtentsOf(m.TRIBUTARY_CONCENTRATION_SWITCH), {19, 1}},
      {"PRECIPITATION_CONCENTRATION_SWITCH",
       ExtentsOf(m.PRECIPITATION_CONCENTRATION_SWITCH),
       {19, 3}},
      {"STRUCTURE_ELEVATION_CARD", ExtentsOf(m.STRUCTURE_ELEVATION_CARD), {2, 3}},
      {"STRUCTURE_INTERPOLATE_SWITCH", ExtentsOf(m.STRUCTURE_INTERPOLATE_SWITCH), {2, 3}},
      {"C_CURRENT", ExtentsOf(m.C_CURRENT), {4, 6, 19}},
      {"C_KINETIC_SOURCE_SINK", ExtentsOf(m.C_KINETIC_SOURCE_SINK), {4, 6, 19}},
      {"CBOD_CELL_DECAY_RATE", ExtentsOf(m.CBOD_CELL_DECAY_RATE), {4, 6, 1}},
      {"ALGAL_SI_LIMIT", ExtentsOf(m.ALGAL_SI_LIMIT), {4, 6, 2}},
      // No epiphyton group: the per-cell epiphyton arrays are empty.
      {"EPIPHYTON_LIGHT_LIMIT", ExtentsOf(m.EPIPHYTON_LIGHT_LIMIT), {4, 6, 0}},
      {"ALGAL_RATE", ExtentsOf(m.ALGAL_RATE), {4, 6, 2, 6}},
      {"EPIPHYTON_RATE", ExtentsOf(m.EPIPHYTON_RATE), {4, 6, 0, 5}},
      {"ZOOPLANKTON_RATE", ExtentsOf(m.ZOOPLANKTON_RATE), {4, 6, 4}},
      {"HYDRO_FIELD", ExtentsOf(m.HYDRO_FIELD), {4, 6, 15}},
      {"KINETIC_FLUX_SUM", ExtentsOf(m.KINETIC_FLUX_SUM), {4, 6, 79}},
      {"DERIVED_QUANTITY", ExtentsOf(m.DERIVED_QUANTITY), {4, 6, 23}},
  };
  // A mismatch does not end the loop, so one run names every array that is wrong.
  for (const ExtentCase& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST(StateArrays, NegativeCountsGiveEmptyArrays) {
  auto m = std::make_unique<Model>();
  m->WATERBODY_COUNT = 1;
  // A negative count must act as zero in each extent. Merely multiplying the counts could turn two
  // negative ones into a positive size.
  m->SEGMENT_COUNT = -3;
  m->LAYER_COUNT = 2;
  m->PIPE_COUNT = -1;
  DeriveCounts(*m);
  CreateStateArrays(*m);
  // Runs after CreateStateArrays and has to cope with arrays that hold no element.
  SetArrayViews(*m);
  EXPECT_EQ(m->WIND_SHELTERING.Extent(1), 0);
  // 2 layers times 0 segments leaves no element, however many constituents there are.
  EXPECT_EQ(m->C_CURRENT.Size(), 0);
  EXPECT_EQ(m->PIPE_DEPTH.Size(), 0);
  EXPECT_EQ(m->U.Size(), 0);
  // Only the segment extent falls to zero. The layer extent keeps its 2, so an empty array still
  // reports its other dimensions correctly.
  EXPECT_EQ(m->PO4.Extent(1), 2);
}

}  // namespace
}  // namespace rv
