/*
 * Gives the grid arrays, boundary profiles, output lists and switches of the model their extents,
 * all taken from the counts held in the model itself. Fields that share element type, rank and
 * extents are created together through a list of pointers, while the others get a call of their
 * own. The derived counts must therefore be in place before the set-up runs, and a new array field
 * needs an entry here with the index order that its users expect.
 */
#include "model/grid_arrays.h"

#include "model/model.h"
#include "model/storage.h"

namespace rv {

// Each factor is widened before the multiplication, because widening the finished product would be
// too late. A grid of 50,000 segments by 50,000 layers gives 2,500,000,000, beyond the
// 2,147,483,647 of a 4-byte integer.
std::int64_t OutputItemCapacity(const Dimensions& d) {
  return std::int64_t{d.SEGMENT_COUNT} * std::int64_t{d.LAYER_COUNT};
}

// DeriveCounts has to run on the same model first: CONSTITUENT_COUNT, EPIPHYTON_GROUP_DIM and the
// two capacities start at 0 and get their values only there. The extents are those at the time of
// the call, so a count that changes later does not resize anything.
void CreateGridArrays(Model& m) {
  const Int nl = m.LAYER_COUNT;
  const Int ns = m.SEGMENT_COUNT;
  const Int nb = m.BRANCH_COUNT;
  const Int nw = m.WATERBODY_COUNT;
  // At least 15 once the counts are derived, even when every optional constituent group is empty.
  const Int nc = m.CONSTITUENT_COUNT;
  // The padded group extent, 1 or more, not the number of epiphyton groups in the input.
  const Int ne = m.EPIPHYTON_GROUP_DIM;
  const Int nd = Dimensions::DERIVED_CONSTITUENT_COUNT;
  const Int nh = Dimensions::HYDRO_VARIABLE_COUNT;
  const Int dates = m.DateListExtent();
  const std::int64_t items = OutputItemCapacity(m);

  // Cell geometry.
  for (Array<Real, 2>* a :
       {&m.WIDTH, &m.EL_LAYER_TOP, &m.WIDTH_LAYER_BOTTOM, &m.WIDTH_DOWNSTREAM_FACE, &m.CELL_AREA,
        &m.BHR, &m.CELL_VOLUME, &m.DEPTH, &m.DEPTH_LAYER_CENTRE, &m.CUMULATIVE_LAYER_DEPTH}) {
    a->Create(nl, ns);
  }
  // Layer heights and spacings are held per waterbody, not per segment, so code working on a cell
  // must know which waterbody its segment belongs to.
  m.LAYER_HEIGHT.Create(nl, nw);
  m.LAYER_CENTRE_SPACING.Create(nl, nw);
  // The first index covers the segments of all branches, so a segment keeps its grid-wide number
  // here and needs no renumbering within the branch.
  m.DISTANCE_FROM_UPSTREAM_END.Create(ns, nb);
  m.DISTANCE_FROM_DOWNSTREAM_END.Create(ns, nb);

  // Hydrodynamic work fields.
  for (Array<Real, 2>* a :
       {&m.HYDROSTATIC_PRESSURE, &m.U_SAVED, &m.W_SAVED, &m.AZ_SAVED, &m.VERTICAL_DIFFUSIVITY,
        &m.VERTICAL_DIFFUSIVITY_LIMITED, &m.HORIZONTAL_DIFFUSIVITY, &m.WIND_WAVE_DECAY,
        &m.LATERAL_INFLOW, &m.LATERAL_INFLOW_MIXING, &m.LATERAL_MOMENTUM_SOURCE, &m.Q_SOURCE_SINK,
        &m.U_IMPLICIT_UPPER, &m.U_IMPLICIT_LOWER, &m.U_IMPLICIT_PIVOT}) {
    a->Create(nl, ns);
  }

  // Temperature, constituent and transport fields.
  for (Array<Real, 2>* a : {&m.T2, &m.T_SOURCE_SINK, &m.HORIZONTAL_FACE_FLUX, &m.SEDIMENT,
                            &m.AEROBIC_FACTOR, &m.ANOXIC_FACTOR, &m.OXYGEN_PRESENT_FACTOR,
                            &m.KINETIC_RATE_FIELD_1, &m.KINETIC_RATE_FIELD_2}) {
    a->Create(nl, ns);
  }
  // The third index follows the constituent layout of DeriveCounts, for example DO_INDEX for
  // dissolved oxygen.
  m.C_OLD.Create(nl, ns, nc);
  m.C_BOUNDARY_SOURCE_SINK.Create(nl, ns, nc);
  m.EPI.Create(nl, ns, ne);
  m.EPIPHYTON_PER_VOLUME.Create(nl, ns, ne);

  // Branch boundary profiles.
  for (Array<Real, 2>* a :
       {&m.Q_UPSTREAM_HEAD, &m.Q_DOWNSTREAM_HEAD, &m.VOLUME_UPSTREAM_HEAD,
        &m.VOLUME_DOWNSTREAM_HEAD, &m.T_UPSTREAM_HEAD, &m.T_DOWNSTREAM_HEAD,
        &m.T_FLUX_UPSTREAM_HEAD, &m.T_VOLUME_UPSTREAM_HEAD, &m.T_FLUX_DOWNSTREAM_HEAD,
        &m.T_VOLUME_DOWNSTREAM_HEAD, &m.INFLOW_LAYER_FRACTION, &m.QOUT}) {
    a->Create(nl, nb);
  }
  for (Array<Real, 3>* a :
       {&m.C_UPSTREAM_HEAD, &m.C_DOWNSTREAM_HEAD, &m.C_FLUX_UPSTREAM_HEAD,
        &m.C_VOLUME_UPSTREAM_HEAD, &m.C_FLUX_DOWNSTREAM_HEAD, &m.C_VOLUME_DOWNSTREAM_HEAD}) {
    // The constituent stands between layer and branch here, whereas the cell fields above carry it
    // last.
    a->Create(nl, nc, nb);
  }

  // Per-branch constituent tables.
  for (Array<Real, 2>* a : {&m.CMBRS, &m.CMBRT, &m.CIN, &m.CDT, &m.C_PRECIPITATION, &m.C_PUMPBACK,
                            &m.C_BRANCH_OUTFLOW}) {
    a->Create(nc, nb);
  }

  // Initial profiles.
  m.T_VERTICAL_PROFILE.Create(nl, nw);
  m.SEDIMENT_VERTICAL_PROFILE.Create(nl, nw);
  m.C_VERTICAL_PROFILE.Create(nl, nc, nw);
  // The group comes last here, after the waterbody, unlike the constituent in the line above. The
  // extent is the true group count, so without epiphyton there is no group 1 in this array
  // although EPI has one; access must be bounded by EPIPHYTON_GROUP_COUNT.
  m.EPIPHYTON_VERTICAL_PROFILE.Create(nl, nw, m.EPIPHYTON_GROUP_COUNT);

  // Epiphyton options.
  m.EPIPHYTON_CALCULATION_SWITCH.Create(nw, ne);
  m.EPIPHYTON_PRINT_SWITCH.Create(nw, ne);
  m.EPIPHYTON_INITIAL.Create(nw, ne);
  for (Array<Logical, 2>* a :
       {&m.EPIPHYTON_CALCULATION, &m.EPIPHYTON_PRINT, &m.EPIPHYTON_INITIAL_UNIFORM,
        &m.EPIPHYTON_INITIAL_VERTICAL_PROFILE, &m.EPIPHYTON_INITIAL_LONGITUDINAL_PROFILE}) {
    a->Create(nw, ne);
  }

  // Output lists, buffers and cell texts.
  for (Array<Int, 2>* a : {&m.PROFILE_SEGMENTS, &m.SNAPSHOT_SEGMENTS, &m.SPREADSHEET_SEGMENTS,
                           &m.SNAPSHOT_SKIP_POSITIONS}) {
    // Each waterbody's list has room for every segment of the grid, so a list without repeats
    // cannot outgrow it.
    a->Create(ns, nw);
  }
  for (Array<Real, 2>* a :
       {&m.SNAPSHOT_DATES, &m.PROFILE_DATES, &m.SPREADSHEET_DATES, &m.CONTOUR_DATES,
        &m.VECTOR_DATES, &m.SCREEN_DATES, &m.FLUX_DATES, &m.SNAPSHOT_FREQUENCIES,
        &m.PROFILE_FREQUENCIES, &m.SPREADSHEET_FREQUENCIES, &m.CONTOUR_FREQUENCIES,
        &m.VECTOR_FREQUENCIES, &m.SCREEN_FREQUENCIES, &m.FLUX_FREQUENCIES}) {
    a->Create(dates, nw);
  }
  for (Array<Real, 1>* a : {&m.TIME_SERIES_DATES, &m.TIME_SERIES_FREQUENCIES,
                            &m.WITHDRAWAL_OUTPUT_DATES, &m.WITHDRAWAL_OUTPUT_FREQUENCIES}) {
    a->Create(dates);
  }
  // Sized for the largest possible number of items, not the number in use. With 100 segments, 40
  // layers and 20 constituents this is 4,000 items and 80,000 values.
  m.WITHDRAWAL_OUTPUT_C.Create(nc, items);
  m.WITHDRAWAL_OUTPUT_DERIVED.Create(nd, items);
  // The text and work arrays have no item index: they hold one record at a time and are
  // overwritten by the next.
  m.WITHDRAWAL_OUTPUT_C_TEXT.Create(nc);
  m.WITHDRAWAL_OUTPUT_DERIVED_TEXT.Create(nd);
  m.WITHDRAWAL_OUTPUT_DERIVED_WORK.Create(nd);
  for (Array<Text<10>, 2>* a : {&m.CELL_TEXT, &m.SPREADSHEET_CELL_TEXT, &m.LIMIT_CELL_TEXT}) {
    // In SPREADSHEET_CELL_TEXT the second index is a position in the segment list, not a segment
    // number; ns is enough because the list itself has ns entries.
    a->Create(nl, ns);
  }

  // Branch boundary and connection flags.
  for (Array<Logical, 1>* a :
       {&m.UPSTREAM_EXTERNAL_HEAD, &m.DOWNSTREAM_EXTERNAL_HEAD, &m.UPSTREAM_INTERNAL_HEAD,
        &m.DOWNSTREAM_INTERNAL_HEAD, &m.UPSTREAM_FLOW_BOUNDARY, &m.DOWNSTREAM_FLOW_BOUNDARY,
        &m.UPSTREAM_HEAD_BOUNDARY, &m.DOWNSTREAM_HEAD_BOUNDARY, &m.UPSTREAM_FED_BY_BRANCH,
        &m.UPSTREAM_FLOW_FROM_BRANCH, &m.UPSTREAM_CONTINUES_BRANCH, &m.DISTRIBUTED_TRIBUTARY_ON,
        &m.PUMPBACK_DRAWING, &m.PUMPBACK_RETURNING, &m.PUMPBACK_GENERATING}) {
    a->Create(nb);
  }
  // Kept apart from the loop above because it has one entry per waterbody, while those flags have
  // one per branch.
  m.EXTERNAL_HEADS_PRESENT.Create(nw);

  // Per-waterbody option switches.
  for (Array<Logical, 1>* a : {&m.SEDIMENT_CALCULATION,
                               &m.EVAPORATION_VT_FORM,
                               &m.SHORT_WAVE_INPUT,
                               &m.ICE_CALCULATION,
                               &m.ICE_DETAILED,
                               &m.FRESH_WATER,
                               &m.SALT_WATER,
                               &m.TIME_STEP_DIFFUSION_LIMIT,
                               &m.TIME_STEP_CELERITY_LIMIT,
                               &m.FETCH_CORRECTION,
                               &m.IMPLICIT_SCHEME,
                               &m.LIMITING_STEP_REPORT,
                               &m.HEAT_TERM_BY_TERM,
                               &m.MANNING_FRICTION,
                               &m.INFLOW_BY_DENSITY,
                               &m.EVAPORATION,
                               &m.PRECIPITATION,
                               &m.CARBONATE_CHEMISTRY,
                               &m.VOLUME_BALANCE,
                               &m.ENERGY_BALANCE,
                               &m.MASS_BALANCE,
                               &m.INFLOWS_OFF,
                               &m.OUTFLOWS_OFF,
                               &m.HEAT_EXCHANGE_OFF,
                               &m.WIND_OFF,
                               &m.UPWIND,
                               &m.ULTIMATE,
                               &m.EXTINCTION_INPUT}) {
    a->Create(nw);
  }

  // Initial-condition switches.
  for (Array<Logical, 1>* a :
       {&m.T_INITIAL_UNIFORM, &m.T_INITIAL_VERTICAL_PROFILE, &m.T_INITIAL_LONGITUDINAL_PROFILE,
        &m.VERTICAL_PROFILE_FILE, &m.LONGITUDINAL_PROFILE_FILE, &m.SEDIMENT_INITIAL_UNIFORM,
        &m.SEDIMENT_INITIAL_VERTICAL_PROFILE, &m.SEDIMENT_INITIAL_LONGITUDINAL_PROFILE}) {
    a->Create(nw);
  }
  for (Array<Logical, 2>* a :
       {&m.C_INITIAL_UNIFORM, &m.C_INITIAL_VERTICAL_PROFILE, &m.C_INITIAL_LONGITUDINAL_PROFILE}) {
    // Constituents choose their starting condition one by one, so these switches need the
    // constituent index that temperature and sediment do without.
    a->Create(nc, nw);
  }

  // Output switches.
  for (Array<Logical, 1>* a :
       {&m.SNAPSHOT_ON, &m.PROFILE_ON, &m.VECTOR_ON, &m.CONTOUR_ON, &m.SPREADSHEET_ON, &m.SCREEN_ON,
        &m.FLUX_OUTPUT, &m.FLUX_OUTPUT_ASCII, &m.FLUX_OUTPUT_BINARY, &m.FLUX_ACCUMULATION,
        &m.SEDIMENT_PRINT}) {
    a->Create(nw);
  }
  m.C_PRINT.Create(nc, nw);
  m.HYDRO_FIELD_PRINT.Create(nh, nw);
  m.DERIVED_PRINT.Create(nd, nw);
  // Has no entries when there are no algal groups, since this extent is not padded to 1.
  m.ALGAL_LIMIT_PRINT.Create(m.ALGAL_GROUP_COUNT);

  // Interpolation switches.
  m.INFLOW_INTERPOLATE.Create(nb);
  m.DISTRIBUTED_TRIBUTARY_INTERPOLATE.Create(nb);
  m.HEAD_INTERPOLATE.Create(nb);
  // Uses the slot count at the time of this call. MAX_BRANCH_STRUCTURES can grow later for in-line
  // devices, and those added slots have no entry here.
  m.STRUCTURE_INTERPOLATE.Create(m.MAX_BRANCH_STRUCTURES, nb);
  // Sized by the items of the input, not by the capacities: the slots added for gates, spillways,
  // pipes and pumps lie beyond the end of these arrays.
  m.TRIBUTARY_INTERPOLATE.Create(m.TRIBUTARY_COUNT);
  m.WITHDRAWAL_INTERPOLATE.Create(m.WITHDRAWAL_COUNT);
  m.GROUP_INTERPOLATE.Create(m.WITHDRAWAL_COUNT);
  m.METEOROLOGY_INTERPOLATE.Create(nw);
  m.EXTINCTION_INTERPOLATE.Create(nw);

  // Tributary, cell and device flags.
  m.TRIBUTARY_BY_DENSITY.Create(m.TRIBUTARY_CAPACITY);
  m.TRIBUTARY_SPECIFIED.Create(m.TRIBUTARY_CAPACITY);
  m.SINGLE_LAYER_SEGMENT.Create(ns);
  m.BARRIER_CELL.Create(nl, ns);
  m.BRANCH_ICE_THICKNESS_FLAG.Create(nb);
  m.COLUMN_BELOW_ICE_TEMPERATURE.Create(ns);
  m.SPILLWAY_LATERAL.Create(m.SPILLWAY_COUNT);
  m.GATE_LATERAL.Create(m.GATE_COUNT);
  m.PUMP_LATERAL.Create(m.PUMP_COUNT);
  m.PIPE_LATERAL.Create(m.PIPE_COUNT);
  // One flag per pair of withdrawal slot and device, with the device slots included in the first
  // extent; a run without spillways or gates gets an extent of 0 in the second.
  m.SPILLWAY_GAS_WITHDRAWAL.Create(m.WITHDRAWAL_CAPACITY, m.SPILLWAY_COUNT);
  m.GATE_GAS_WITHDRAWAL.Create(m.WITHDRAWAL_CAPACITY, m.GATE_COUNT);
}

}  // namespace rv
