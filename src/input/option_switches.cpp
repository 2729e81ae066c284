// Option switches: the keywords and counts of the control file turned into
// the logical switches that the later phases test.  A keyword matches only
// as a whole 8-character value ("      ON"); any other text is the
// alternative the switch names for "any other value".
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "constituents/day_rules.h"
#include "input/control_file_internal.h"
#include "input/control_input.h"
#include "model/grid_lookup.h"
#include "model/model.h"
#include "report/calendar.h"

namespace rv {

namespace {

const Text<8> kOff("     OFF");

bool On(const Text<8>& keyword) {
  return keyword == kOn;
}

// Sets every element of a per-item switch from the element of its keyword
// table; both have the same shape.
template <int N, class Rule>
void Derive(Indexed<Logical, N>& flags, const Indexed<Text<8>, N>& keywords, Rule&& rule) {
  if (flags.Size() != keywords.Size()) {
    detail::IndexOutOfRange(N, keywords.Size(), flags.Size());  // shapes differ: a program fault
  }
  const Text<8>* keyword = keywords.begin();
  for (Logical& flag : flags) flag = rule(*keyword++);
}

template <int N>
void DeriveOn(Indexed<Logical, N>& flags, const Indexed<Text<8>, N>& keywords) {
  Derive(flags, keywords, On);
}

void DeriveBarrierCells(Model& m) {
  for (Int n = 1; n <= m.BARRIER_COUNT; ++n) {
    const Int i = m.BARRIER_SEGMENT(n);
    if (i < 2 || i > m.SEGMENT_COUNT - 2) continue;
    // The closed band starts one layer above the listed top layer.
    for (Int k = 2; k <= m.LAYER_COUNT - 1; ++k) {
      if (m.BARRIER_TOP_LAYER(n) - 1 <= k && k <= m.BARRIER_BOTTOM_LAYER(n)) {
        m.BARRIER_CELL(k, i) = true;
      }
    }
  }
}

void DeriveConstituentSwitches(Model& m) {
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    m.FLUX_ACCUMULATION(jw) = m.FLUX_OUTPUT_ASCII(jw) || m.FLUX_OUTPUT_BINARY(jw);
    m.FLUX_OUTPUT(jw) = m.FLUX_ACCUMULATION(jw);
  }
  DeriveOn(m.C_PRINT, m.C_PRINT_SWITCH);
  DeriveOn(m.DERIVED_PRINT, m.DERIVED_OUTPUT_SWITCH);
  m.SOLIDS_IN_DENSITY = false;
  for (Int jc = m.SS_FIRST_INDEX; jc <= m.SS_LAST_INDEX; ++jc) {
    m.SOLIDS_IN_DENSITY = m.SOLIDS_IN_DENSITY || On(m.CONSTITUENT_ACTIVE_SWITCH(jc));
  }
  m.KINETIC_RATES_ACTIVE = false;
  for (Int jc = m.SS_FIRST_INDEX; jc <= m.CONSTITUENT_COUNT; ++jc) {
    m.KINETIC_RATES_ACTIVE = m.KINETIC_RATES_ACTIVE || On(m.CONSTITUENT_ACTIVE_SWITCH(jc));
  }
  for (Int ja = 1; ja <= m.ALGAL_GROUP_COUNT; ++ja) {
    m.ALGAL_LIMIT_PRINT(ja) =
        On(m.ALGAL_LIMIT_SWITCH) && On(m.CONSTITUENT_ACTIVE_SWITCH(m.ALGAE_FIRST_INDEX + ja - 1));
  }
}

// The boundary type of each end of each branch.  A negative upstream head
// segment -N ties the upstream end to the outflow of the branch whose
// downstream segment is N; the reader has checked that such a branch exists.
void DeriveBranchBoundaries(Model& m) {
  m.OUTFLOW_RECEIVING_BRANCH.Fill(0);
  for (Int jb = 1; jb <= m.BRANCH_COUNT; ++jb) {
    const Int u = m.BRANCH_UPSTREAM_HEAD_SEGMENT(jb);
    const Int d = m.BRANCH_DOWNSTREAM_HEAD_SEGMENT(jb);
    m.UPSTREAM_FLOW_BOUNDARY(jb) = u == 0;
    m.DOWNSTREAM_FLOW_BOUNDARY(jb) = d == 0;
    m.UPSTREAM_HEAD_BOUNDARY(jb) = u != 0;
    m.UPSTREAM_INTERNAL_HEAD(jb) = u >= 1;
    // The first branch holding the segment decides.
    const Int segment = std::abs(u);
    const Int jjb = u != 0 ? BranchOfSegment(m, segment) : 0;
    if (jjb != 0 && segment == m.BRANCH_DOWNSTREAM_SEGMENT(jjb)) {
      if (m.BRANCH_DOWNSTREAM_HEAD_SEGMENT(jjb) == m.BRANCH_UPSTREAM_SEGMENT(jb)) {
        // The two branches continue each other.
        m.UPSTREAM_FLOW_BOUNDARY(jb) = true;
        m.UPSTREAM_CONTINUES_BRANCH(jb) = true;
        m.UPSTREAM_FED_BY_BRANCH(jb) = true;
        m.UPSTREAM_HEAD_BOUNDARY(jb) = false;
        m.UPSTREAM_INTERNAL_HEAD(jb) = false;
      }
      if (u < 0) {
        // The outflow of branch jjb enters here.
        m.UPSTREAM_FLOW_BOUNDARY(jb) = true;
        m.UPSTREAM_FLOW_FROM_BRANCH(jb) = true;
        m.UPSTREAM_FED_BY_BRANCH(jb) = true;
        m.UPSTREAM_HEAD_BOUNDARY(jb) = false;
        m.BRANCH_UPSTREAM_HEAD_SEGMENT(jb) = segment;
        for (Int k = 1; k <= m.BRANCH_COUNT; ++k) {
          if (m.BRANCH_DOWNSTREAM_SEGMENT(k) == segment) {
            m.OUTFLOW_RECEIVING_BRANCH(k) = jb;
            break;
          }
        }
      }
    }
    m.DOWNSTREAM_INTERNAL_HEAD(jb) = d >= 1;
    m.DOWNSTREAM_HEAD_BOUNDARY(jb) = d != 0;
    m.UPSTREAM_EXTERNAL_HEAD(jb) = m.BRANCH_UPSTREAM_HEAD_SEGMENT(jb) == -1;
    m.DOWNSTREAM_EXTERNAL_HEAD(jb) = d == -1;
    m.BRANCH_CURRENT_DOWNSTREAM_HEAD_SEGMENT(jb) = d;
  }
}

}  // namespace

void DeriveInitialSwitches(Model& m) {
  m.RESTART_IN = On(m.RESTART_IN_SWITCH);
  m.CONSTITUENTS_ACTIVE = On(m.CONSTITUENTS_SWITCH);
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    // Sources of the initial values: >= 0 uniform, exactly -1 the vertical
    // profile file, below -1 the longitudinal profile file (-0.5: none).
    bool vertical = false;
    bool longitudinal = false;
    const auto sources = [&](Real value, bool active, Logical& uniform, Logical& by_vertical,
                             Logical& by_longitudinal) {
      uniform = active && value >= 0.0;
      by_vertical = active && value == -1.0;
      by_longitudinal = active && value < -1.0;
      vertical = vertical || by_vertical;
      longitudinal = longitudinal || by_longitudinal;
    };
    sources(m.T_INITIAL(jw), true, m.T_INITIAL_UNIFORM(jw), m.T_INITIAL_VERTICAL_PROFILE(jw),
            m.T_INITIAL_LONGITUDINAL_PROFILE(jw));
    sources(m.SEDIMENT_INITIAL(jw), On(m.SEDIMENT_CALCULATION_SWITCH(jw)),
            m.SEDIMENT_INITIAL_UNIFORM(jw), m.SEDIMENT_INITIAL_VERTICAL_PROFILE(jw),
            m.SEDIMENT_INITIAL_LONGITUDINAL_PROFILE(jw));
    for (Int je = 1; je <= m.EPIPHYTON_GROUP_DIM; ++je) {
      sources(m.EPIPHYTON_INITIAL(jw, je), On(m.EPIPHYTON_CALCULATION_SWITCH(jw, je)),
              m.EPIPHYTON_INITIAL_UNIFORM(jw, je), m.EPIPHYTON_INITIAL_VERTICAL_PROFILE(jw, je),
              m.EPIPHYTON_INITIAL_LONGITUDINAL_PROFILE(jw, je));
    }
    for (Int jc = 1; jc <= m.CONSTITUENT_COUNT; ++jc) {
      sources(m.C_INITIAL(jc, jw), On(m.CONSTITUENT_ACTIVE_SWITCH(jc)), m.C_INITIAL_UNIFORM(jc, jw),
              m.C_INITIAL_VERTICAL_PROFILE(jc, jw), m.C_INITIAL_LONGITUDINAL_PROFILE(jc, jw));
      // A uniform constituent value counts whether or not it is active.
      m.C_INITIAL_UNIFORM(jc, jw) = m.C_INITIAL(jc, jw) >= 0.0;
    }
    m.VERTICAL_PROFILE_FILE(jw) = vertical;
    m.LONGITUDINAL_PROFILE_FILE(jw) = longitudinal;
  }
}

void DeriveOptionSwitches(Model& m) {
  const bool ca = m.CONSTITUENTS_ACTIVE;
  m.LAYER2_WARNING_WRITTEN = false;
  m.BARRIERS_PRESENT = m.BARRIER_COUNT > 0;
  m.GATES_PRESENT = m.GATE_COUNT > 0;
  m.PIPES_PRESENT = m.PIPE_COUNT > 0;
  m.PUMPS_PRESENT = m.PUMP_COUNT > 0;
  m.SPILLWAYS_PRESENT = m.SPILLWAY_COUNT > 0;
  m.TRIBUTARIES_ON = m.TRIBUTARY_COUNT > 0;
  m.WITHDRAWALS_ON = m.WITHDRAWAL_COUNT > 0;
  DeriveOn(m.INFLOW_BY_DENSITY, m.INFLOW_BY_DENSITY_SWITCH);
  DeriveOn(m.EVAPORATION, m.EVAPORATION_SWITCH);
  DeriveOn(m.ENERGY_BALANCE, m.ENERGY_BALANCE_SWITCH);
  DeriveOn(m.EVAPORATION_VT_FORM, m.EVAPORATION_VT_FORM_SWITCH);
  DeriveOn(m.PRECIPITATION, m.PRECIPITATION_SWITCH);
  m.RESTART_OUT = On(m.RESTART_OUT_SWITCH);
  DeriveOn(m.TRIBUTARY_INTERPOLATE, m.TRIBUTARY_INTERPOLATE_SWITCH);
  DeriveOn(m.DISTRIBUTED_TRIBUTARY_INTERPOLATE, m.DISTRIBUTED_TRIBUTARY_INTERPOLATE_SWITCH);
  DeriveOn(m.HEAD_INTERPOLATE, m.HEAD_INTERPOLATE_SWITCH);
  DeriveOn(m.INFLOW_INTERPOLATE, m.INFLOW_INTERPOLATE_SWITCH);
  DeriveOn(m.STRUCTURE_INTERPOLATE, m.STRUCTURE_INTERPOLATE_SWITCH);
  DeriveOn(m.WITHDRAWAL_INTERPOLATE, m.WITHDRAWAL_INTERPOLATE_SWITCH);
  DeriveOn(m.METEOROLOGY_INTERPOLATE, m.METEOROLOGY_INTERPOLATE_SWITCH);
  m.WITHDRAWAL_OUTPUT_ON = On(m.WITHDRAWAL_OUTPUT_SWITCH);
  DeriveOn(m.TIME_STEP_CELERITY_LIMIT, m.TIME_STEP_CELERITY_LIMIT_SWITCH);
  DeriveOn(m.TIME_STEP_DIFFUSION_LIMIT, m.TIME_STEP_DIFFUSION_LIMIT_SWITCH);
  DeriveOn(m.HYDRO_FIELD_PRINT, m.HYDRO_FIELD_PRINT_SWITCH);
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    // The print keyword of hydrodynamic field 1 also asks for the report of
    // the cell that limits the step.
    m.LIMITING_STEP_REPORT(jw) = On(m.HYDRO_FIELD_PRINT_SWITCH(1, jw));
  }
  DeriveOn(m.FETCH_CORRECTION, m.FETCH_CORRECTION_SWITCH);
  DeriveOn(m.SCREEN_ON, m.SCREEN_SWITCH);
  DeriveOn(m.SNAPSHOT_ON, m.SNAPSHOT_SWITCH);
  DeriveOn(m.CONTOUR_ON, m.CONTOUR_SWITCH);
  DeriveOn(m.VECTOR_ON, m.VECTOR_SWITCH);
  DeriveOn(m.PROFILE_ON, m.PROFILE_SWITCH);
  DeriveOn(m.SPREADSHEET_ON, m.SPREADSHEET_SWITCH);
  m.TIME_SERIES_ON = On(m.TIME_SERIES_SWITCH);
  DeriveOn(m.SHORT_WAVE_INPUT, m.SHORT_WAVE_INPUT_SWITCH);
  DeriveOn(m.ICE_CALCULATION, m.ICE_CALCULATION_SWITCH);
  DeriveOn(m.DISTRIBUTED_TRIBUTARY_ON, m.DISTRIBUTED_TRIBUTARY_SWITCH);
  DeriveOn(m.EXTINCTION_INTERPOLATE, m.EXTINCTION_INTERPOLATE_SWITCH);
  DeriveOn(m.EXTINCTION_INPUT, m.EXTINCTION_INPUT_SWITCH);
  const auto off = [](const Text<8>& keyword) { return keyword == kOff; };
  Derive(m.INFLOWS_OFF, m.INFLOWS_SWITCH, off);
  Derive(m.OUTFLOWS_OFF, m.OUTFLOWS_SWITCH, off);
  Derive(m.HEAT_EXCHANGE_OFF, m.HEAT_EXCHANGE_SWITCH, off);
  Derive(m.WIND_OFF, m.WIND_SWITCH, off);
  m.PRINTER_TYPE_II = m.PRINTER_TYPE == "      II";
  m.PRINTER_TYPE_III = m.PRINTER_TYPE == "     III";
  m.PRINTER_TYPE_IV = m.PRINTER_TYPE == "      IV";
  for (Int jt = 1; jt <= m.TRIBUTARY_COUNT; ++jt) {
    m.TRIBUTARY_SPECIFIED(jt) = m.TRIBUTARY_PLACEMENT(jt) == " SPECIFY";
    m.TRIBUTARY_BY_DENSITY(jt) = m.TRIBUTARY_PLACEMENT(jt) == " DENSITY";
  }
  const auto is = [](const char* value) {
    return [keyword = Text<8>(value)](const Text<8>& k) { return k == keyword; };
  };
  Derive(m.IMPLICIT_SCHEME, m.VERTICAL_VISCOSITY_SCHEME, is("     IMP"));
  Derive(m.UPWIND, m.ADVECTION_SCHEME, is("  UPWIND"));
  Derive(m.ULTIMATE, m.ADVECTION_SCHEME, is("ULTIMATE"));
  Derive(m.HEAT_TERM_BY_TERM, m.HEAT_EXCHANGE_METHOD, is("    TERM"));
  Derive(m.MANNING_FRICTION, m.FRICTION_TYPE, is("    MANN"));
  const auto lateral = [](const Text<8>& position) { return !(position == "    DOWN"); };
  Derive(m.SPILLWAY_LATERAL, m.SPILLWAY_POSITION, lateral);
  Derive(m.PUMP_LATERAL, m.PUMP_POSITION, lateral);
  Derive(m.GATE_LATERAL, m.GATE_POSITION, lateral);
  Derive(m.PIPE_LATERAL, m.PIPE_POSITION, lateral);
  DeriveOn(m.VOLUME_BALANCE, m.VOLUME_BALANCE_SWITCH);
  // The first step of a cold start runs the kinetics; a restart keeps the
  // rhythm of the steps done.
  m.KINETICS_DUE = ca && KineticsDueAfter(m);

  // Switches that hold only with constituents on.
  const auto on_with_constituents = [ca](const Text<8>& keyword) { return ca && On(keyword); };
  Derive(m.EPIPHYTON_CALCULATION, m.EPIPHYTON_CALCULATION_SWITCH, on_with_constituents);
  Derive(m.EPIPHYTON_PRINT, m.EPIPHYTON_PRINT_SWITCH, on_with_constituents);
  Derive(m.MASS_BALANCE, m.MASS_BALANCE_SWITCH, on_with_constituents);
  m.ZOOPLANKTON_ACTIVE = ca && On(m.CONSTITUENT_ACTIVE_SWITCH(m.ZOOPLANKTON_INDEX));
  m.DO_ACTIVE = ca && On(m.CONSTITUENT_ACTIVE_SWITCH(m.DO_INDEX));
  Derive(m.SEDIMENT_CALCULATION, m.SEDIMENT_CALCULATION_SWITCH, on_with_constituents);
  bool any_derived = false;
  for (const Text<8>& keyword : m.DERIVED_OUTPUT_SWITCH) any_derived = any_derived || On(keyword);
  m.DERIVED_CONSTITUENTS_ON = ca && any_derived;
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    // The output keyword of derived quantity 20 (pH) asks for the carbonate
    // chemistry.
    m.CARBONATE_CHEMISTRY(jw) = ca && On(m.DERIVED_OUTPUT_SWITCH(20, jw));
    m.FLUX_OUTPUT_ASCII(jw) = ca && m.FLUX_OUTPUT_FORM(jw) == "   ASCII";
    m.FLUX_OUTPUT_BINARY(jw) = ca && m.FLUX_OUTPUT_FORM(jw) == "  BINARY";
    m.ICE_DETAILED(jw) = m.ICE_METHOD(jw) == "  DETAIL" && m.ICE_CALCULATION(jw);
    const bool dissolved_solids = ca && On(m.CONSTITUENT_ACTIVE_SWITCH(1));
    m.FRESH_WATER(jw) = dissolved_solids && m.WATER_TYPE(jw) == "   FRESH";
    m.SALT_WATER(jw) = dissolved_solids && m.WATER_TYPE(jw) == "    SALT";
    m.SEDIMENT_PRINT(jw) = ca && On(m.SEDIMENT_PRINT_SWITCH(jw));
  }
  m.SEGMENT_OUTFLOW_OUTPUT_ON =
      On(m.SEGMENT_OUTFLOW_SWITCH) && m.WITHDRAWALS_ON && m.WITHDRAWAL_OUTPUT_ON;
  m.BLEND_OUTPUT_ON = On(m.BLEND_OUTPUT_SWITCH) && m.WITHDRAWALS_ON;
  m.AVOIDANCE_RULES_ON =
      On(m.AVOIDANCE_RULES_SWITCH) && m.AVOIDANCE_RULE_COUNT >= 1 && m.WITHDRAWALS_ON && ca;
  m.LEAP_YEAR = m.CALENDAR_YEAR % 4 == 0;

  if (m.BARRIERS_PRESENT) DeriveBarrierCells(m);

  // Winter: the day of the year (not the Julian day, which keeps counting
  // past the end of the first year) after day 300, as the time advance
  // sets it.  A restart file holds the calendar year its day lies in.
  long long year = 0;
  const Real day = m.RESTART_IN ? DayOfYearOnRestart(m.JDAY, m.START_CALENDAR_YEAR, m.CALENDAR_YEAR)
                                : DayOfYear(m.RUN_START_DAY, m.CALENDAR_YEAR, year);
  m.WINTER_FLAG = IsWinterDay(day);

  // A light-extinction file gives the whole extinction apart from algae.
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    if (m.EXTINCTION_INPUT(jw)) {
      m.ORGANIC_LIGHT_EXTINCTION(jw) = 0.0;
      m.SOLIDS_LIGHT_EXTINCTION(jw) = 0.0;
    }
  }

  if (ca) {
    DeriveConstituentSwitches(m);
  } else {
    m.SOLIDS_IN_DENSITY = false;
  }

  DeriveBranchBoundaries(m);
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
      if (m.UPSTREAM_EXTERNAL_HEAD(jb) || m.DOWNSTREAM_EXTERNAL_HEAD(jb)) {
        m.EXTERNAL_HEADS_PRESENT(jw) = true;
      }
      // Any slope that is not exactly 0 (NaN included) makes the waterbody sloped.
      if (!(m.BRANCH_SLOPE(jb) == 0.0)) m.ZERO_SLOPE_WATERBODY(jw) = false;
    }
  }
}

}  // namespace rv
