/*
 * Turns the counts of the dimension cards into the extents of the start-up's first storage:
 * keyword tables, boundary inputs, pipe state and the layer-by-segment state arrays. Nothing is
 * read from the deck and no value is stored here; the arrays are only given their sizes. It runs
 * after CheckStorageCanBeHad has passed the total, and before SetArrayViews, which needs these
 * arrays in place to set views into them.
 */
#include "model/state_arrays.h"

#include "model/model.h"
#include "model/storage.h"

namespace rv {

namespace {

// Process kinds of the rate arrays.
constexpr Int kAlgalRateKinds = 6;
constexpr Int kEpiphytonRateKinds = 5;
constexpr Int kZooplanktonRateKinds = 4;
// Channel columns of OUTPUT_UNIT_TABLE per waterbody (the seventh has no file).
constexpr Int kOutputChannelKinds = 7;

}  // namespace

// DeriveCounts must have run first: CONSTITUENT_COUNT, EPIPHYTON_GROUP_DIM and WITHDRAWAL_CAPACITY
// stand on no dimension card and are derived from those that do. CreateEach gives a single extent
// to all the arrays in its list, so an array belongs in a list only if it shares that extent.
void CreateStateArrays(Model& m) {
  const Int wb = m.WATERBODY_COUNT;
  const Int br = m.BRANCH_COUNT;
  const Int seg = m.SEGMENT_COUNT;
  const Int kmx = m.LAYER_COUNT;
  const Int nc = m.CONSTITUENT_COUNT;

  CreateEach(seg, m.WIND_SHELTERING, m.DYNAMIC_SHADE);

  m.OUTPUT_UNIT_TABLE.Create(wb, kOutputChannelKinds);

  CreateEach(wb, m.VOLUME_BALANCE_SWITCH, m.ENERGY_BALANCE_SWITCH, m.MASS_BALANCE_SWITCH,
             m.INFLOW_BY_DENSITY_SWITCH, m.EVAPORATION_SWITCH, m.PRECIPITATION_SWITCH,
             m.WIND_SWITCH, m.INFLOWS_SWITCH, m.OUTFLOWS_SWITCH, m.HEAT_EXCHANGE_SWITCH,
             m.HEAT_EXCHANGE_METHOD, m.METEOROLOGY_INTERPOLATE_SWITCH, m.EXTINCTION_INPUT_SWITCH,
             m.EXTINCTION_INTERPOLATE_SWITCH, m.ADVECTION_SCHEME, m.FRICTION_TYPE);

  CreateEach(wb, m.VERTICAL_TRANSPORT_WEIGHT, m.FLUX_OUTPUT_COUNT, m.FLUX_SUM_TIME,
             m.LOWEST_SURFACE_DEVIATION, m.LOWEST_SURFACE_SEGMENT, m.ZERO_SLOPE_WATERBODY);

  CreateEach(br, m.INFLOW_INTERPOLATE_SWITCH, m.DISTRIBUTED_TRIBUTARY_INTERPOLATE_SWITCH,
             m.HEAD_INTERPOLATE_SWITCH);
  m.TRIBUTARY_INTERPOLATE_SWITCH.Create(m.TRIBUTARY_COUNT);
  m.WITHDRAWAL_INTERPOLATE_SWITCH.Create(m.WITHDRAWAL_COUNT);

  m.CONSTITUENT_VALUE_TEXT.Create(nc);
  m.DERIVED_VALUE_TEXT.Create(Dimensions::DERIVED_CONSTITUENT_COUNT);
  m.EPIPHYTON_VALUE_TEXT.Create(m.EPIPHYTON_GROUP_DIM);

  CreateEach(br, m.QIN_INPUT, m.TIN_INPUT, m.OUTFLOW_RECEIVING_BRANCH, m.QIN_FROM_STRUCTURES,
             m.TIN_FROM_STRUCTURES, m.STEP_STRUCTURE_COUNT);
  CreateEach(Extents(nc, br), m.CIN_INPUT, m.CIN_FROM_STRUCTURES);
  // Sized by the capacity, not by WITHDRAWAL_COUNT as the interpolation keywords above are,
  // because the slots filled by devices need a flag too.
  m.DEVICE_WITHDRAWAL.Create(m.WITHDRAWAL_CAPACITY);

  const Int pipes = m.PIPE_COUNT;
  CreateEach(pipes, m.Q_PIPE_OLD, m.PIPE_DLT_OLD, m.Q_PIPE_OLD_SAVED, m.PIPE_DLT_OLD_SAVED);
  // The current, old and saved profiles share one call so that their extents stay equal and a
  // profile can be copied element by element between them.
  CreateEach(Extents(Dimensions::PIPE_PROFILE_DIM, pipes), m.PIPE_DEPTH, m.PIPE_VELOCITY,
             m.PIPE_DEPTH_OLD, m.PIPE_VELOCITY_OLD, m.PIPE_DEPTH_SAVED, m.PIPE_VELOCITY_SAVED,
             m.PIPE_DEPTH_OLD_SAVED, m.PIPE_VELOCITY_OLD_SAVED);

  m.PIPE_POSITION.Create(pipes);
  m.SPILLWAY_POSITION.Create(m.SPILLWAY_COUNT);
  CreateEach(m.GATE_COUNT, m.GATE_POSITION, m.GATE_INPUT_TYPE);
  m.PUMP_POSITION.Create(m.PUMP_COUNT);

  m.DERIVED_OUTPUT_SWITCH.Create(Dimensions::DERIVED_CONSTITUENT_COUNT, wb);
  m.FLUX_OUTPUT_SWITCH.Create(Dimensions::KINETIC_FLUX_COUNT, wb);
  m.C_PRINT_SWITCH.Create(nc, wb);
  CreateEach(Extents(nc, br), m.INFLOW_CONCENTRATION_SWITCH,
             m.DISTRIBUTED_TRIBUTARY_CONCENTRATION_SWITCH, m.PRECIPITATION_CONCENTRATION_SWITCH);
  m.TRIBUTARY_CONCENTRATION_SWITCH.Create(nc, m.TRIBUTARY_COUNT);

  CreateEach(Extents(m.MAX_BRANCH_STRUCTURES, br), m.STRUCTURE_SINK_TYPE_CARD,
             m.STRUCTURE_INTERPOLATE_SWITCH, m.STRUCTURE_ELEVATION_CARD, m.STRUCTURE_WIDTH_CARD,
             m.STRUCTURE_TOP_LAYER_CARD, m.STRUCTURE_BOTTOM_LAYER_CARD);

  // The largest arrays start here: 200 layers by 2000 segments by 40 constituents make 16,000,000
  // elements, or 128 million bytes at 8 bytes each, for each of the three. A new array of this
  // shape also needs a term in ModelStorageBytes, or the size check will not count it.
  CreateEach(Extents(kmx, seg, nc), m.C_CURRENT, m.C_NEW, m.C_KINETIC_SOURCE_SINK);
  m.CBOD_CELL_DECAY_RATE.Create(kmx, seg, m.CBOD_GROUP_COUNT);
  CreateEach(Extents(kmx, seg, m.ALGAL_GROUP_COUNT), m.ALGAL_LIGHT_LIMIT, m.ALGAL_P_LIMIT,
             m.ALGAL_N_LIMIT, m.ALGAL_SI_LIMIT);
  CreateEach(Extents(kmx, seg, m.EPIPHYTON_GROUP_COUNT), m.EPIPHYTON_LIGHT_LIMIT,
             m.EPIPHYTON_P_LIMIT, m.EPIPHYTON_N_LIMIT, m.EPIPHYTON_SI_LIMIT);
  m.ALGAL_RATE.Create(kmx, seg, m.ALGAL_GROUP_COUNT, kAlgalRateKinds);
  m.EPIPHYTON_RATE.Create(kmx, seg, m.EPIPHYTON_GROUP_COUNT, kEpiphytonRateKinds);
  m.ZOOPLANKTON_RATE.Create(kmx, seg, kZooplanktonRateKinds);
  m.HYDRO_FIELD.Create(kmx, seg, Dimensions::HYDRO_VARIABLE_COUNT);
  CreateEach(Extents(kmx, seg, Dimensions::KINETIC_FLUX_COUNT), m.KINETIC_FLUX,
             m.KINETIC_FLUX_SUM);
  m.DERIVED_QUANTITY.Create(kmx, seg, Dimensions::DERIVED_CONSTITUENT_COUNT);
}

}  // namespace rv
