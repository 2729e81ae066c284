// The two clearings of the model storage at start-up and the starting
// values.  The first clears what the control-file reader fills only as far
// as the file gives entries; the second clears the state and the work arrays
// of the step (keeping on a restart what the restart file supplied) and sets
// the values that do not start at zero.
#include "input/control_input.h"
#include "model/model.h"

namespace rv {

namespace {

template <class... Arrays>
void Clear(Arrays&... arrays) {
  (arrays.Fill({}), ...);
}

// Trailing blanks moved to the front: "DO      " becomes "      DO".
void RightJustify(Text<8>& label) {
  const std::string_view text = label.Trimmed();
  Text<8> justified;
  std::copy(text.begin(), text.end(), justified.chars.end() - static_cast<long>(text.size()));
  label = justified;
}

}  // namespace

void ClearTributaryAndDateTables(Model& m) {
  Clear(m.ITR, m.TRIBUTARY_BRANCH, m.K_TRIBUTARY_TOP, m.K_TRIBUTARY_BOTTOM, m.QTR, m.TTR, m.CTR,
        m.TRIBUTARY_LAYER_FRACTION);
  // The date lists; their frequency lists are not cleared.
  Clear(m.SNAPSHOT_DATES, m.PROFILE_DATES, m.SPREADSHEET_DATES, m.CONTOUR_DATES, m.VECTOR_DATES,
        m.SCREEN_DATES, m.FLUX_DATES, m.TIME_SERIES_DATES, m.WITHDRAWAL_OUTPUT_DATES,
        m.RESTART_DATES);
  Clear(m.EL_TRIBUTARY_BOTTOM, m.EL_TRIBUTARY_TOP);
}

void ClearStateAndSetStartingValues(Model& m) {
  // ---- Every start, first part.
  Clear(m.K_BOTTOM, m.SNAPSHOT_DEEPEST_LAYER, m.WATERBODY_DEEPEST_LAYER, m.DERIVED_OUTPUT_COUNT,
        m.FLUX_OUTPUT_COUNT, m.INFLOW_CONSTITUENT_COUNT, m.DISTRIBUTED_TRIBUTARY_CONSTITUENT_COUNT,
        m.PRECIPITATION_CONSTITUENT_COUNT, m.K_INFLOW_TOP, m.K_INFLOW_BOTTOM,
        m.TRIBUTARY_CONSTITUENT_COUNT);
  m.ACTIVE_CONSTITUENT_COUNT = 0;
  m.PROFILE_OUTPUT_TOTAL = 0;
  m.KLOC = 1;
  m.ILOC = 1;
  // The pipe state starts from rest on every start (it is not in the
  // restart file), replacing what the pipe set-up put there.
  Clear(m.PIPE_DEPTH, m.PIPE_VELOCITY, m.PIPE_DEPTH_OLD, m.PIPE_VELOCITY_OLD, m.PIPE_DLT_OLD,
        m.Q_PIPE_OLD, m.PIPE_DEPTH_SAVED, m.PIPE_VELOCITY_SAVED, m.PIPE_DEPTH_OLD_SAVED,
        m.PIPE_VELOCITY_OLD_SAVED, m.PIPE_DLT_OLD_SAVED, m.Q_PIPE_OLD_SAVED);
  Clear(m.QIN, m.TIN, m.QDTR, m.TDTR, m.CIN, m.TTR, m.CTR, m.SRON);
  Clear(m.CSHE, m.EV, m.ET, m.REAERATION_RATE, m.FETCH_LENGTH, m.Q, m.FACE_AREA_OVER_DENSITY,
        m.FACE_FORCE_SUM, m.SURFACE_SYSTEM_LOWER, m.SURFACE_SYSTEM_DIAGONAL,
        m.SURFACE_SYSTEM_UPPER, m.SURFACE_SYSTEM_RHS);
  Clear(m.EL_LAYER_TOP, m.VERTICAL_DIFFUSIVITY, m.VERTICAL_DIFFUSIVITY_LIMITED,
        m.HORIZONTAL_DIFFUSIVITY, m.T_SOURCE_SINK, m.Q_SOURCE_SINK, m.LATERAL_INFLOW,
        m.LATERAL_MOMENTUM_SOURCE, m.CUMULATIVE_LAYER_DEPTH, m.RHO, m.VERTICAL_SHEAR_SQUARED,
        m.INTERFACE_SHEAR_STRESS, m.BOUNDARY_FRICTION, m.HORIZONTAL_MOMENTUM_ADVECTION,
        m.HORIZONTAL_MOMENTUM_DISPERSION, m.HORIZONTAL_PRESSURE_GRADIENT,
        m.VERTICAL_MOMENTUM_ADVECTION, m.INORGANIC_SUSPENDED_SOLIDS);
  Clear(m.C_BOUNDARY_SOURCE_SINK, m.Q_DOWNSTREAM_HEAD, m.DISTANCE_FROM_UPSTREAM_END,
        m.DISTANCE_FROM_DOWNSTREAM_END);
  m.LAYER_HEIGHT_MAX = 0.0;
  m.SEGMENT_LENGTH_MAX = 0.0;
  m.SECONDS_TO_NEXT_INPUT = 0.0;
  m.SNAPSHOT_MASS_ERROR_PERCENT = 0.0;

  // ---- Cold start only: the state a restart file would supply, then the
  // rest of the state.
  if (!m.RESTART_IN) {
    Clear(m.T2, m.T_CURRENT, m.C_NEW, m.C_CURRENT, m.C_OLD, m.C_KINETIC_SOURCE_SINK,
          m.KINETIC_FLUX_SUM, m.EPI, m.SEDIMENT, m.VIOLATION_COUNT);
    Clear(m.U, m.W, m.AZ, m.U_SAVED, m.W_SAVED, m.AZ_SAVED);
    Clear(m.Z, m.SURFACE_LAYER_CENTRE_SPACING_SAVED);
    Clear(m.ESBR, m.ETBR, m.BRANCH_INITIAL_HEAT, m.HEAT_EVAPORATION, m.HEAT_PRECIPITATION,
          m.HEAT_WITHDRAWAL, m.HEAT_DISTRIBUTED_TRIBUTARY, m.HEAT_TRIBUTARY, m.HEAT_UPSTREAM_HEAD,
          m.HEAT_DOWNSTREAM_HEAD, m.HEAT_UPSTREAM_INFLOW, m.HEAT_DOWNSTREAM_OUTFLOW,
          m.HEAT_SURFACE_EXCHANGE, m.HEAT_SEDIMENT, m.HEAT_ICE);
    Clear(m.VOL_UPSTREAM_INFLOW, m.VOL_DOWNSTREAM_OUTFLOW, m.VOL_UPSTREAM_HEAD,
          m.VOL_DOWNSTREAM_HEAD, m.VOL_PRECIPITATION, m.VOL_WITHDRAWAL,
          m.VOL_DISTRIBUTED_TRIBUTARY, m.VOL_TRIBUTARY, m.VOLEV, m.VOLSBR, m.CMBRT, m.VOLSR,
          m.VOLTR);
    Clear(m.T_VOLUME_UPSTREAM_HEAD, m.T_VOLUME_DOWNSTREAM_HEAD, m.VOLUME_UPSTREAM_HEAD,
          m.VOLUME_DOWNSTREAM_HEAD, m.C_VOLUME_UPSTREAM_HEAD, m.C_VOLUME_DOWNSTREAM_HEAD);
    Clear(m.FLUX_SUM_TIME, m.PROFILE_COUNT, m.ICE_COVER);
    m.KT.Fill(2);
    m.KLIM = 1;
    m.ILIM = 1;
    Clear(m.DERIVED_QUANTITY, m.KINETIC_FLUX, m.ALGAL_RATE, m.ZOOPLANKTON_RATE, m.EPIPHYTON_RATE,
          m.EPIPHYTON_PER_VOLUME, m.WIND_WAVE_DECAY);
    Clear(m.T_FLUX_UPSTREAM_HEAD, m.T_FLUX_DOWNSTREAM_HEAD, m.Q_UPSTREAM_HEAD,
          m.C_FLUX_UPSTREAM_HEAD, m.C_FLUX_DOWNSTREAM_HEAD);
    Clear(m.QIN_INPUT, m.TIN_INPUT, m.CIN_INPUT);
  }

  // ---- Every start, second part.
  m.ICE_FREE_FACTOR.Fill(1.0);  // no ice on any segment
  // The geometry set-up lowers these to the smallest layer height and
  // segment length.
  m.LAYER_HEIGHT_MIN = 1.0E10;
  m.SEGMENT_LENGTH_MIN = 1.0E10;
  m.LOWEST_SURFACE_DEVIATION.Fill(-1000.0);
  m.LIMIT_CELL_TEXT.Fill(Text<10>());
  m.CELL_TEXT.Fill(Text<10>());
  m.SPREADSHEET_CELL_TEXT.Fill(Text<10>("     m    "));  // a spreadsheet cell without a value
  for (Text<8>& label : m.CONSTITUENT_LABEL) RightJustify(label);
  for (Text<8>& label : m.DERIVED_QUANTITY_LABEL) RightJustify(label);
  for (Text<8>& label : m.AVOIDANCE_RULE_NAME) RightJustify(label);
  m.TITLE(11) = Text<72>();
  if (!m.CONSTITUENTS_ACTIVE) {
    // The storage keeps the extents of the counts as read.
    m.ALGAL_GROUP_COUNT = 0;
    m.EPIPHYTON_GROUP_COUNT = 0;
    m.SUSPENDED_SOLIDS_COUNT = 0;
    m.CBOD_GROUP_COUNT = 0;
  }
  m.FLUX_TITLE_PENDING = true;
  m.VOLUME_WARNING_ARMED = true;
  m.WINTER_FLAG = false;
  m.END_OF_RUN = false;
  m.KINETIC_RATES_ACTIVE = false;
  m.WARNING_WRITTEN = false;
  Clear(m.FLUX_OUTPUT, m.FLUX_ACCUMULATION, m.EXTERNAL_HEADS_PRESENT, m.C_PRINT, m.DERIVED_PRINT,
        m.HYDRO_FIELD_PRINT, m.PUMP_RUNNING, m.GATE_GAS_WITHDRAWAL, m.SPILLWAY_GAS_WITHDRAWAL,
        m.BARRIER_CELL, m.PUMPBACK_DRAWING, m.PUMPBACK_RETURNING, m.PUMPBACK_GENERATING,
        m.UPSTREAM_FED_BY_BRANCH, m.UPSTREAM_FLOW_FROM_BRANCH, m.UPSTREAM_CONTINUES_BRANCH,
        m.SINGLE_LAYER_SEGMENT, m.ALGAL_LIMIT_PRINT);
  m.ZERO_SLOPE_WATERBODY.Fill(true);  // the option switches clear it for sloped waterbodies
}

}  // namespace rv
