#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/dimensions.h"
#include "model/grid_arrays.h"
#include "model/model.h"
#include "model/storage.h"

namespace rv {
namespace {

// One extent to check: what it is, the extent found and the one expected.
struct ExtentCase {
  std::string what;
  std::int64_t found;
  std::int64_t expected;
};

void ExpectExtents(const std::vector<ExtentCase>& cases) {
  for (const ExtentCase& c : cases) EXPECT_EQ(c.found, c.expected) << c.what;
}

struct Counts {
  Int waterbodies = 1, branches = 2, segments = 6, layers = 5;
  Int tributaries = 0, structures = 2, barriers = 0, withdrawals = 3;
  Int gates = 2, spillways = 1, pipes = 0, pumps = 1;
  Int epiphyton = 0;
  Int date_list = 4;
};

// A small model with the grid, structure, withdrawal and tributary arrays
// created from the given counts.
std::unique_ptr<Model> MakeModel(const Counts& c) {
  auto m = std::make_unique<Model>();
  m->WATERBODY_COUNT = c.waterbodies;
  m->BRANCH_COUNT = c.branches;
  m->SEGMENT_COUNT = c.segments;
  m->LAYER_COUNT = c.layers;
  m->TRIBUTARY_COUNT = c.tributaries;
  m->MAX_BRANCH_STRUCTURES = c.structures;
  m->BARRIER_COUNT = c.barriers;
  m->WITHDRAWAL_COUNT = c.withdrawals;
  m->GATE_COUNT = c.gates;
  m->SPILLWAY_COUNT = c.spillways;
  m->PIPE_COUNT = c.pipes;
  m->PUMP_COUNT = c.pumps;
  m->EPIPHYTON_GROUP_COUNT = c.epiphyton;
  m->DATE_LIST_CAPACITY = c.date_list;
  DeriveCounts(*m);
  CreateGridArrays(*m);
  CreateStructureArrays(*m);
  return m;
}

TEST(GridStructureArrays, SlotTablesHoldOneEntryPerDeviceBehindTheInputItems) {
  // No tributaries, three withdrawals; two gates, a spillway and a pump give
  // four device slots in each slot table.
  const Counts c;
  std::unique_ptr<Model> p = MakeModel(c);
  const Model& m = *p;
  ASSERT_EQ(m.TRIBUTARY_CAPACITY, 4);
  ASSERT_EQ(m.WITHDRAWAL_CAPACITY, 7);
  ExpectExtents({
      {"ITR", m.ITR.Extent(1), 4},
      {"QTR", m.QTR.Extent(1), 4},
      {"TRIBUTARY_PLACEMENT", m.TRIBUTARY_PLACEMENT.Extent(1), 4},
      {"CTR slots", m.CTR.Extent(2), 4},
      {"TRIBUTARY_LAYER_FRACTION slots", m.TRIBUTARY_LAYER_FRACTION.Extent(2), 4},
      {"TRIBUTARY_BY_DENSITY", m.TRIBUTARY_BY_DENSITY.Extent(1), 4},
      // File names and input switches belong to the tributaries read only.
      {"QTR_FILE", m.QTR_FILE.Extent(1), 0},
      {"TRIBUTARY_CONSTITUENT_COUNT", m.TRIBUTARY_CONSTITUENT_COUNT.Extent(1), 0},
      {"TRIBUTARY_INTERPOLATE", m.TRIBUTARY_INTERPOLATE.Extent(1), 0},
      {"IWD", m.IWD.Extent(1), 7},
      {"QWD", m.QWD.Extent(1), 7},
      {"WITHDRAWAL_OWN_FILES", m.WITHDRAWAL_OWN_FILES.Extent(1), 7},
      {"QSW slots", m.QSW.Extent(2), 7},
      {"SPILLWAY_GAS_WITHDRAWAL slots", m.SPILLWAY_GAS_WITHDRAWAL.Extent(1), 7},
      {"GATE_GAS_WITHDRAWAL slots", m.GATE_GAS_WITHDRAWAL.Extent(1), 7},
      {"GATE_GAS_WITHDRAWAL gates", m.GATE_GAS_WITHDRAWAL.Extent(2), 2},
      // Groups and per-withdrawal files exist for the withdrawals read only.
      {"WITHDRAWAL_GROUP", m.WITHDRAWAL_GROUP.Extent(1), 3},
      {"GROUP_WITHDRAWALS members", m.GROUP_WITHDRAWALS.Extent(1), 3},
      {"GROUP_WITHDRAWALS groups", m.GROUP_WITHDRAWALS.Extent(2), 3},
      {"WITHDRAWAL_FILE_UNITS", m.WITHDRAWAL_FILE_UNITS.Extent(1), 3},
      {"WITHDRAWAL_INTERPOLATE", m.WITHDRAWAL_INTERPOLATE.Extent(1), 3},
      // Structure switches keep the slot count as read; the outlet tables
      // wait for the set-up that adds the in-line device slots.
      {"STRUCTURE_INTERPOLATE slots", m.STRUCTURE_INTERPOLATE.Extent(1), 2},
      {"QSTR before the set-up", m.QSTR.Size(), 0},
      {"LAYER_OUTFLOW_WORK before the set-up", m.LAYER_OUTFLOW_WORK.Size(), 0},
  });
  EXPECT_FALSE(m.QSTR.Allocated());
}

TEST(GridStructureArrays, WithdrawalOutputItemsAreSizedByCellsNotByTheDateList) {
  // A date list shorter than the number of possible output items: the item
  // tables must still reach item SEGMENT_COUNT x LAYER_COUNT.
  Counts c;
  c.date_list = 2;
  std::unique_ptr<Model> p = MakeModel(c);
  Model& m = *p;
  const std::int64_t items = 6 * 5;
  ExpectExtents({
      {"WITHDRAWAL_OUTPUT_C items", m.WITHDRAWAL_OUTPUT_C.Extent(2), items},
      {"WITHDRAWAL_OUTPUT_C constituents", m.WITHDRAWAL_OUTPUT_C.Extent(1), m.CONSTITUENT_COUNT},
      {"WITHDRAWAL_OUTPUT_DERIVED items", m.WITHDRAWAL_OUTPUT_DERIVED.Extent(2), items},
      {"WITHDRAWAL_OUTPUT_DERIVED quantities", m.WITHDRAWAL_OUTPUT_DERIVED.Extent(1), 23},
      {"WITHDRAWAL_OUTPUT_SEGMENTS", m.WITHDRAWAL_OUTPUT_SEGMENTS.Extent(1), items},
      {"TIME_SERIES_SEGMENTS", m.TIME_SERIES_SEGMENTS.Extent(1), items},
      {"TIME_SERIES_VERTICAL_POSITION", m.TIME_SERIES_VERTICAL_POSITION.Extent(1), items},
  });
  // The last item can be written (the debug build checks every index).
  m.WITHDRAWAL_OUTPUT_C(m.CONSTITUENT_COUNT, items) = 1.0;
  m.WITHDRAWAL_OUTPUT_DERIVED(23, items) = 1.0;
  EXPECT_EQ(m.WITHDRAWAL_OUTPUT_C(1, 1), 0.0);
}

TEST(GridStructureArrays, OutputItemCapacityDoesNotWrapInFourBytes) {
  Dimensions d;
  d.SEGMENT_COUNT = 100000;
  d.LAYER_COUNT = 50000;
  EXPECT_EQ(OutputItemCapacity(d), std::int64_t{5000000000});
}

TEST(GridStructureArrays, EveryDateListHasOneSentinelEntryBeyondItsCapacity) {
  for (Int capacity : {0, 4}) {
    Counts c;
    c.waterbodies = 2;
    c.date_list = capacity;
    std::unique_ptr<Model> p = MakeModel(c);
    const Model& m = *p;
    const std::int64_t n = capacity + 1;
    SCOPED_TRACE("DATE_LIST_CAPACITY " + std::to_string(capacity));
    ExpectExtents({
        {"SNAPSHOT_DATES", m.SNAPSHOT_DATES.Extent(1), n},
        {"SNAPSHOT_DATES waterbodies", m.SNAPSHOT_DATES.Extent(2), 2},
        {"PROFILE_DATES", m.PROFILE_DATES.Extent(1), n},
        {"SPREADSHEET_DATES", m.SPREADSHEET_DATES.Extent(1), n},
        {"CONTOUR_DATES", m.CONTOUR_DATES.Extent(1), n},
        {"VECTOR_DATES", m.VECTOR_DATES.Extent(1), n},
        {"SCREEN_DATES", m.SCREEN_DATES.Extent(1), n},
        {"FLUX_DATES", m.FLUX_DATES.Extent(1), n},
        {"SNAPSHOT_FREQUENCIES", m.SNAPSHOT_FREQUENCIES.Extent(1), n},
        {"PROFILE_FREQUENCIES", m.PROFILE_FREQUENCIES.Extent(1), n},
        {"SPREADSHEET_FREQUENCIES", m.SPREADSHEET_FREQUENCIES.Extent(1), n},
        {"CONTOUR_FREQUENCIES", m.CONTOUR_FREQUENCIES.Extent(1), n},
        {"VECTOR_FREQUENCIES", m.VECTOR_FREQUENCIES.Extent(1), n},
        {"SCREEN_FREQUENCIES", m.SCREEN_FREQUENCIES.Extent(1), n},
        {"FLUX_FREQUENCIES", m.FLUX_FREQUENCIES.Extent(1), n},
        {"TIME_SERIES_DATES", m.TIME_SERIES_DATES.Extent(1), n},
        {"TIME_SERIES_FREQUENCIES", m.TIME_SERIES_FREQUENCIES.Extent(1), n},
        {"WITHDRAWAL_OUTPUT_DATES", m.WITHDRAWAL_OUTPUT_DATES.Extent(1), n},
        {"WITHDRAWAL_OUTPUT_FREQUENCIES", m.WITHDRAWAL_OUTPUT_FREQUENCIES.Extent(1), n},
        // The blending looks at its first time even when the list is empty.
        {"BLEND_UPDATE_TIMES", m.BLEND_UPDATE_TIMES.Extent(1), n},
    });
  }
}

TEST(GridStructureArrays, ZeroCountsGiveEmptyTablesAndFixedCountsStay) {
  Counts c;
  c.waterbodies = 1;
  c.branches = 1;
  c.segments = 0;
  c.layers = 0;
  c.structures = 0;
  c.withdrawals = 0;
  c.gates = c.spillways = c.pipes = c.pumps = 0;
  c.epiphyton = 0;
  c.date_list = 0;
  std::unique_ptr<Model> p = MakeModel(c);
  const Model& m = *p;
  ExpectExtents({
      {"WIDTH", m.WIDTH.Size(), 0},
      {"C_OLD", m.C_OLD.Size(), 0},
      {"CELL_TEXT", m.CELL_TEXT.Size(), 0},
      {"QOUT", m.QOUT.Size(), 0},
      {"TRIBUTARY_BY_DENSITY", m.TRIBUTARY_BY_DENSITY.Size(), 0},
      {"QWD", m.QWD.Size(), 0},
      {"GROUP_WITHDRAWALS", m.GROUP_WITHDRAWALS.Size(), 0},
      {"Q_GATE", m.Q_GATE.Size(), 0},
      {"PUMP_RUNNING", m.PUMP_RUNNING.Size(), 0},
      {"BARRIER_SEGMENT", m.BARRIER_SEGMENT.Size(), 0},
      {"STRUCTURE_INTERPOLATE", m.STRUCTURE_INTERPOLATE.Size(), 0},
      {"WITHDRAWAL_OUTPUT_C", m.WITHDRAWAL_OUTPUT_C.Size(), 0},
      {"GATE_GAS_WITHDRAWAL gates", m.GATE_GAS_WITHDRAWAL.Extent(2), 0},
      // Epiphyton option tables keep one group column without groups; the
      // profile by group is empty.
      {"EPIPHYTON_CALCULATION_SWITCH groups", m.EPIPHYTON_CALCULATION_SWITCH.Extent(2), 1},
      {"EPIPHYTON_INITIAL", m.EPIPHYTON_INITIAL.Size(), 1},
      {"EPIPHYTON_VERTICAL_PROFILE groups", m.EPIPHYTON_VERTICAL_PROFILE.Extent(3), 0},
      // Fixed counts and the constituent slots do not depend on the grid.
      {"CIN", m.CIN.Size(), 15},
      {"WITHDRAWAL_OUTPUT_DERIVED_TEXT", m.WITHDRAWAL_OUTPUT_DERIVED_TEXT.Size(), 23},
      {"HYDRO_FIELD_PRINT_SWITCH", m.HYDRO_FIELD_PRINT_SWITCH.Size(), 15},
      {"SHADE_SECTOR_AZIMUTH", m.SHADE_SECTOR_AZIMUTH.Size(), 18},
      {"TOPOGRAPHIC_SHADE_ANGLE", m.TOPOGRAPHIC_SHADE_ANGLE.Size(), 0},
      {"SNAPSHOT_DATES", m.SNAPSHOT_DATES.Size(), 1},
  });
  // New texts are blank and new switches clear.
  EXPECT_TRUE(m.EPIPHYTON_CALCULATION_SWITCH(1, 1).IsBlank());
  EXPECT_FALSE(m.EPIPHYTON_CALCULATION(1, 1));
}

}  // namespace
}  // namespace rv
