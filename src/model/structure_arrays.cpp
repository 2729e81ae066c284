/*
 * Sizes the tables of pipes, spillways, gates, pumps, barriers, withdrawals and tributaries, and
 * with them the shading, sun and boundary-count tables. CreateStructureArrays is the entry; it
 * hands the device, withdrawal and tributary tables to three helpers and creates the rest itself.
 * The helpers share only the counts in the model and use nothing that another helper creates. What
 * matters throughout is which extent a table gets: a count from the control file, or a capacity
 * that also has room for further slots.
 */
#include "model/structure_arrays.h"

#include <cstdint>

#include "model/grid_arrays.h"
#include "model/model.h"
#include "model/storage.h"

namespace rv {

namespace {

// 18 sectors of 20 degrees make the full 360. The value is an extent of both
// TOPOGRAPHIC_SHADE_ANGLE and SHADE_SECTOR_AZIMUTH, which must agree for a sector index to fit
// both.
constexpr Int kShadeSectors = 18;        // topographic shade sectors of 20 degrees
constexpr Int kWithdrawalFileKinds = 4;  // flow, temperature, concentration, derived

// Arrays of one element type and one extent are gathered by address and created in a loop, so each
// device kind appears once per element type. A table put in another kind's list still compiles but
// gets that kind's count as its extent. Counts are 0 or more by now, so a kind that the deck does
// not use asks for extent 0 and needs no special case.
void CreateDeviceTables(Model& m) {
  const Int np = m.PIPE_COUNT;
  const Int nsp = m.SPILLWAY_COUNT;
  const Int ng = m.GATE_COUNT;
  const Int npu = m.PUMP_COUNT;

  // Connection tables: same roles for every kind, sized by the kind's count.
  for (Array<Int, 1>* a :
       {&m.PIPE_UPSTREAM_SEGMENT, &m.PIPE_DOWNSTREAM_SEGMENT, &m.PIPE_UPSTREAM_BRANCH,
        &m.PIPE_DOWNSTREAM_BRANCH, &m.PIPE_UPSTREAM_WATERBODY, &m.PIPE_DOWNSTREAM_WATERBODY,
        &m.K_PIPE_UPSTREAM_WITHDRAWAL_TOP, &m.K_PIPE_UPSTREAM_WITHDRAWAL_BOTTOM,
        &m.K_PIPE_DOWNSTREAM_WITHDRAWAL_TOP, &m.K_PIPE_DOWNSTREAM_WITHDRAWAL_BOTTOM}) {
    a->Create(np);
  }
  for (Array<Int, 1>* a :
       {&m.SPILLWAY_UPSTREAM_SEGMENT, &m.SPILLWAY_DOWNSTREAM_SEGMENT, &m.SPILLWAY_UPSTREAM_BRANCH,
        &m.SPILLWAY_DOWNSTREAM_BRANCH, &m.SPILLWAY_UPSTREAM_WATERBODY,
        &m.SPILLWAY_DOWNSTREAM_WATERBODY, &m.K_SPILLWAY_UPSTREAM_WITHDRAWAL_TOP,
        &m.K_SPILLWAY_UPSTREAM_WITHDRAWAL_BOTTOM, &m.K_SPILLWAY_DOWNSTREAM_WITHDRAWAL_TOP,
        &m.K_SPILLWAY_DOWNSTREAM_WITHDRAWAL_BOTTOM, &m.SPILLWAY_GAS_EQUATION}) {
    a->Create(nsp);
  }
  for (Array<Int, 1>* a :
       {&m.GATE_UPSTREAM_SEGMENT, &m.GATE_DOWNSTREAM_SEGMENT, &m.GATE_UPSTREAM_BRANCH,
        &m.GATE_DOWNSTREAM_BRANCH, &m.GATE_UPSTREAM_WATERBODY, &m.GATE_DOWNSTREAM_WATERBODY,
        &m.K_GATE_UPSTREAM_WITHDRAWAL_TOP, &m.K_GATE_UPSTREAM_WITHDRAWAL_BOTTOM,
        &m.K_GATE_DOWNSTREAM_WITHDRAWAL_TOP, &m.K_GATE_DOWNSTREAM_WITHDRAWAL_BOTTOM,
        &m.GATE_GAS_EQUATION}) {
    a->Create(ng);
  }
  // Pumps have one pair of withdrawal layer limits where the other kinds have an upstream and a
  // downstream pair. Their inflow placement and inflow elevations below likewise exist for the
  // downstream side only.
  for (Array<Int, 1>* a :
       {&m.PUMP_UPSTREAM_SEGMENT, &m.PUMP_DOWNSTREAM_SEGMENT, &m.PUMP_UPSTREAM_BRANCH,
        &m.PUMP_DOWNSTREAM_BRANCH, &m.PUMP_UPSTREAM_WATERBODY, &m.PUMP_DOWNSTREAM_WATERBODY,
        &m.K_PUMP_WITHDRAWAL_TOP, &m.K_PUMP_WITHDRAWAL_BOTTOM}) {
    a->Create(npu);
  }
  for (Array<Text<8>, 1>* a :
       {&m.PIPE_UPSTREAM_INFLOW_PLACEMENT, &m.PIPE_DOWNSTREAM_INFLOW_PLACEMENT}) {
    a->Create(np);
  }
  // Gas transfer is kept for spillways and gates only, spread over three element types: this
  // keyword, the equation number among the integers above and the coefficients A to C among the
  // reals below.
  for (Array<Text<8>, 1>* a : {&m.SPILLWAY_UPSTREAM_INFLOW_PLACEMENT,
                               &m.SPILLWAY_DOWNSTREAM_INFLOW_PLACEMENT, &m.SPILLWAY_GAS_TRANSFER}) {
    a->Create(nsp);
  }
  for (Array<Text<8>, 1>* a : {&m.GATE_UPSTREAM_INFLOW_PLACEMENT,
                               &m.GATE_DOWNSTREAM_INFLOW_PLACEMENT, &m.GATE_GAS_TRANSFER}) {
    a->Create(ng);
  }
  m.PUMP_DOWNSTREAM_INFLOW_PLACEMENT.Create(npu);

  // Reals: connection roles and the device-specific tables.
  for (Array<Real, 1>* a :
       {&m.Q_PIPE, &m.EL_PIPE_UPSTREAM_INFLOW_TOP, &m.EL_PIPE_UPSTREAM_INFLOW_BOTTOM,
        &m.EL_PIPE_DOWNSTREAM_INFLOW_TOP, &m.EL_PIPE_DOWNSTREAM_INFLOW_BOTTOM,
        &m.EL_PIPE_UPSTREAM_INVERT, &m.EL_PIPE_DOWNSTREAM_INVERT, &m.PIPE_DIAMETER, &m.PIPE_LENGTH,
        &m.PIPE_MANNING_N, &m.PIPE_MINOR_LOSS_COEFFICIENT}) {
    a->Create(np);
  }
  for (Array<Real, 1>* a :
       {&m.Q_SPILLWAY, &m.EL_SPILLWAY_UPSTREAM_INFLOW_TOP, &m.EL_SPILLWAY_UPSTREAM_INFLOW_BOTTOM,
        &m.EL_SPILLWAY_DOWNSTREAM_INFLOW_TOP, &m.EL_SPILLWAY_DOWNSTREAM_INFLOW_BOTTOM,
        &m.SPILLWAY_GAS_COEFFICIENT_A, &m.SPILLWAY_GAS_COEFFICIENT_B, &m.SPILLWAY_GAS_COEFFICIENT_C,
        &m.EL_SPILLWAY_CREST, &m.SPILLWAY_FREE_COEFFICIENT, &m.SPILLWAY_FREE_EXPONENT,
        &m.SPILLWAY_SUBMERGED_COEFFICIENT, &m.SPILLWAY_SUBMERGED_EXPONENT}) {
    a->Create(nsp);
  }
  // Gates carry two sets of free and submerged coefficients: one with separate head and opening
  // exponents, and a weir set with a single exponent, like that of the spillways.
  for (Array<Real, 1>* a : {&m.Q_GATE,
                            &m.EL_GATE_UPSTREAM_INFLOW_TOP,
                            &m.EL_GATE_UPSTREAM_INFLOW_BOTTOM,
                            &m.EL_GATE_DOWNSTREAM_INFLOW_TOP,
                            &m.EL_GATE_DOWNSTREAM_INFLOW_BOTTOM,
                            &m.GATE_GAS_COEFFICIENT_A,
                            &m.GATE_GAS_COEFFICIENT_B,
                            &m.GATE_GAS_COEFFICIENT_C,
                            &m.EL_GATE_SILL,
                            &m.GATE_OPENING,
                            &m.GATE_FREE_COEFFICIENT,
                            &m.GATE_FREE_HEAD_EXPONENT,
                            &m.GATE_FREE_OPENING_EXPONENT,
                            &m.GATE_SUBMERGED_COEFFICIENT,
                            &m.GATE_SUBMERGED_HEAD_EXPONENT,
                            &m.GATE_SUBMERGED_OPENING_EXPONENT,
                            &m.GATE_WEIR_FREE_COEFFICIENT,
                            &m.GATE_WEIR_FREE_EXPONENT,
                            &m.GATE_WEIR_SUBMERGED_COEFFICIENT,
                            &m.GATE_WEIR_SUBMERGED_EXPONENT}) {
    a->Create(ng);
  }
  for (Array<Real, 1>* a :
       {&m.Q_PUMP, &m.EL_PUMP_DOWNSTREAM_INFLOW_TOP, &m.EL_PUMP_DOWNSTREAM_INFLOW_BOTTOM,
        &m.EL_PUMP, &m.PUMP_START_DAY, &m.PUMP_END_DAY, &m.EL_PUMP_ON, &m.EL_PUMP_OFF}) {
    a->Create(npu);
  }
  m.PUMP_RUNNING.Create(npu);

  for (Array<Int, 1>* a : {&m.BARRIER_SEGMENT, &m.BARRIER_TOP_LAYER, &m.BARRIER_BOTTOM_LAYER}) {
    a->Create(m.BARRIER_COUNT);
  }
}

// Two extents are in use here. Tables by slot run to WITHDRAWAL_CAPACITY, the others to
// WITHDRAWAL_COUNT, so an index valid for the first kind need not be valid for the second.
void CreateWithdrawalTables(Model& m) {
  const Int slots = m.WITHDRAWAL_CAPACITY;
  const Int nwd = m.WITHDRAWAL_COUNT;
  // The product of layers and segments: 200 layers by 2000 segments allow 400,000 items.
  const std::int64_t items = OutputItemCapacity(m);

  for (Array<Int, 1>* a : {&m.IWD, &m.KTW, &m.KBW, &m.K_WITHDRAWAL_TOP_LIMIT,
                           &m.K_WITHDRAWAL_BOTTOM_LIMIT, &m.WITHDRAWAL_BRANCH}) {
    a->Create(slots);
  }
  m.QWD.Create(slots);
  m.EWD.Create(slots);
  m.WITHDRAWAL_OWN_FILES.Create(slots);
  m.QSW.Create(m.LAYER_COUNT, slots);
  // Without a slot extent this holds the layers of one withdrawal at a time, unlike QSW, which
  // keeps a column for each slot.
  m.SELECTIVE_WITHDRAWAL_LAYER_WORK.Create(m.LAYER_COUNT);

  // Per withdrawal of the control file, and per group.
  for (Array<Int, 1>* a :
       {&m.WITHDRAWAL_GROUP, &m.GROUP_WITHDRAWAL_COUNT, &m.WITHDRAWAL_OUTPUT_LIST}) {
    a->Create(nwd);
  }
  for (Array<Real, 1>* a : {&m.EL_WITHDRAWAL_MINIMUM, &m.WITHDRAWAL_BLEND_RATIO,
                            &m.GROUP_BLEND_TARGET, &m.Q_GROUP, &m.Q_GROUP_NEXT}) {
    a->Create(nwd);
  }
  for (Array<Text<8>, 1>* a :
       {&m.WITHDRAWAL_TYPE, &m.BLEND_HEADER_QWD, &m.BLEND_HEADER_RATIO, &m.BLEND_HEADER_EWD}) {
    a->Create(nwd);
  }
  // WITHDRAWAL_GROUP holds one group number per withdrawal, so neither the groups in use nor the
  // members of one group can outnumber the withdrawals. The square table covers both extremes, one
  // group of all or a group for each: 5 withdrawals take 25 entries. ModelStorageBytes has a
  // squared term for it.
  m.GROUP_WITHDRAWALS.Create(nwd, nwd);
  m.WITHDRAWAL_FILE_UNITS.Create(nwd, kWithdrawalFileKinds);
  // Follows the extent of the date lists, not the number of withdrawals.
  m.BLEND_UPDATE_TIMES.Create(m.DateListExtent());

  // Output locations and items: at most one per cell.
  m.WITHDRAWAL_OUTPUT_SEGMENTS.Create(items);
  m.TIME_SERIES_SEGMENTS.Create(items);
  m.TIME_SERIES_VERTICAL_POSITION.Create(items);
}

// As with the withdrawals, the flow, temperature, placement and layer tables cover every slot up
// to TRIBUTARY_CAPACITY, with the slot as the last index of the two-dimensional ones.
void CreateTributaryTables(Model& m) {
  const Int slots = m.TRIBUTARY_CAPACITY;
  for (Array<Int, 1>* a :
       {&m.ITR, &m.TRIBUTARY_BRANCH, &m.K_TRIBUTARY_TOP, &m.K_TRIBUTARY_BOTTOM}) {
    a->Create(slots);
  }
  for (Array<Real, 1>* a : {&m.EL_TRIBUTARY_TOP, &m.EL_TRIBUTARY_BOTTOM, &m.QTR, &m.TTR}) {
    a->Create(slots);
  }
  m.TRIBUTARY_PLACEMENT.Create(slots);
  m.CTR.Create(m.CONSTITUENT_COUNT, slots);
  m.TRIBUTARY_LAYER_FRACTION.Create(m.LAYER_COUNT, slots);
  // Only the tributaries counted on the dimension card have input files, so the names stop at
  // TRIBUTARY_COUNT and must not be indexed by a slot beyond it. At 72 characters, 10 tributaries
  // take 3 x 10 x 72 = 2160 bytes, the share ModelStorageBytes allows for them.
  for (Array<Text<72>, 1>* a : {&m.QTR_FILE, &m.TTR_FILE, &m.CTR_FILE}) {
    a->Create(m.TRIBUTARY_COUNT);
  }
}

}  // namespace

// Needs the derived capacities as well as the counts read from the cards, and has to finish before
// the set-up entries of the computational units run in step 9.
void CreateStructureArrays(Model& m) {
  CreateDeviceTables(m);
  CreateWithdrawalTables(m);
  CreateTributaryTables(m);

  // Constituent counts of the boundary input files.
  for (Array<Int, 1>* a : {&m.INFLOW_CONSTITUENT_COUNT, &m.DISTRIBUTED_TRIBUTARY_CONSTITUENT_COUNT,
                           &m.PRECIPITATION_CONSTITUENT_COUNT}) {
    a->Create(m.BRANCH_COUNT);
  }
  // Sized like the tributary file names, by count and not by capacity, since it describes input
  // files.
  m.TRIBUTARY_CONSTITUENT_COUNT.Create(m.TRIBUTARY_COUNT);
  m.DERIVED_OUTPUT_COUNT.Create(m.WATERBODY_COUNT);

  // Shading and radiation.
  for (Array<Real, 1>* a :
       {&m.SHADE_INPUT, &m.LEFT_BANK_VEGETATION_TOP, &m.RIGHT_BANK_VEGETATION_TOP,
        &m.LEFT_BANK_VEGETATION_DISTANCE, &m.RIGHT_BANK_VEGETATION_DISTANCE,
        &m.LEFT_BANK_SHADE_DENSITY, &m.RIGHT_BANK_SHADE_DENSITY, &m.LEFT_BANK_SHADE_DENSITY_WINDOW,
        &m.RIGHT_BANK_SHADE_DENSITY_WINDOW, &m.SHADE_WINDOW_FIRST_DAY, &m.SHADE_WINDOW_LAST_DAY}) {
    a->Create(m.SEGMENT_COUNT);
  }
  // Each segment has its own angle in each sector, 36,000 values for 2000 segments, while the
  // sector azimuths below are common to all segments and need one row only.
  m.TOPOGRAPHIC_SHADE_ANGLE.Create(m.SEGMENT_COUNT, kShadeSectors);
  m.SHADE_SECTOR_AZIMUTH.Create(kShadeSectors);
  // The sun's position is held per waterbody, so all segments of a waterbody share it.
  for (Array<Real, 1>* a : {&m.SUN_ALTITUDE, &m.SUN_HOUR_ANGLE, &m.SUN_DECLINATION}) {
    a->Create(m.WATERBODY_COUNT);
  }

  // Other tables.
  m.HYDRO_FIELD_PRINT_SWITCH.Create(Dimensions::HYDRO_VARIABLE_COUNT, m.WATERBODY_COUNT);
  m.K_BOTTOM_INITIAL.Create(m.SEGMENT_COUNT);

  // The outlet-structure tables and LAYER_OUTFLOW_WORK are left for the
  // structure-table set-up, which knows the final MAX_BRANCH_STRUCTURES.
}

}  // namespace rv
