// Global scalars of the model: the shared current indices, time and step
// counters, and every other single value that the phases pass to one another
// through storage.  Each subsystem keeps its scalars in its own section below.
//
// Every scalar starts at 0, false or blanks; the clearings and the set-up give
// the starting values that differ.  Keywords are 8-character texts compared
// whole; file names are 72-character texts whose trailing blanks are not part
// of the name.
#pragma once

#include "model/array.h"

namespace rv {

struct ModelScalars {
  // ---------------------------------------------------------------- current indices
  // Set by a calling phase before it calls a unit's entry operation; several
  // operations use them as loop variables and leave them changed.
  Int CURRENT_WATERBODY = 0;
  Int CURRENT_BRANCH = 0;
  Int CURRENT_SEGMENT = 0;
  Int CURRENT_SURFACE_LAYER = 0;
  Int CURRENT_UPSTREAM_SEGMENT = 0;
  Int CURRENT_DOWNSTREAM_SEGMENT = 0;
  Int CURRENT_CONSTITUENT = 0;
  Int CONNECTED_BRANCH = 0;
  Real JUNCTION_ANGLE = 0.0;


  // ---------------------------------------------------------------- model storage and start-up
  Real CPU_TIME_AT_START = 0.0;  // s of processor time when the program started


  // ---------------------------------------------------------------- control input
  // Run period and time-step cards.
  Real RUN_START_DAY = 0.0;     // Julian day of the start of the run
  Real RUN_END_DAY = 0.0;       // Julian day of the end of the run
  Int CALENDAR_YEAR = 0;        // calendar year of day 1; advanced by the calendar date
  Int START_CALENDAR_YEAR = 0;  // calendar year of day 1 as the control file gives it (kept on a restart)
  Int DLT_LIST_COUNT = 0;       // number of time-step intervals
  Real DLT_LOWER_LIMIT = 0.0;   // smallest time step, s
  // Blending and avoidance-rule cards.
  Text<8> BLEND_WEEKEND_OPTION;  // "     OFF": no blending evaluation at weekends
  Int BLEND_TIME_COUNT = 0;      // number of blending times of day
  Text<8> AVOIDANCE_RULES_SWITCH;
  Int AVOIDANCE_RULE_COUNT = 0;  // rules read; after the set-up the usable rules
  // Reversible outlet (pump-back) card; PUMPBACK_LOWER_BRANCH 0 = no device.
  Int PUMPBACK_BRANCH = 0;
  Int PUMPBACK_TOP_LAYER = 0;
  Int PUMPBACK_BOTTOM_LAYER = 0;
  Int PUMPBACK_LOWER_BRANCH = 0;
  Int PUMPBACK_INTAKE_TOP_LAYER = 0;
  Int PUMPBACK_INTAKE_BOTTOM_LAYER = 0;  // lowered by the geometry set-up
  // Printer, time-series, withdrawal-output, restart and constituent cards.
  Text<8> PRINTER_TYPE;
  Text<8> TIME_SERIES_SWITCH;
  Int TIME_SERIES_DATE_COUNT = 0;
  Int TIME_SERIES_LOCATION_COUNT = 0;
  Text<8> WITHDRAWAL_OUTPUT_SWITCH;
  Int WITHDRAWAL_OUTPUT_DATE_COUNT = 0;
  Int WITHDRAWAL_OUTPUT_SEGMENT_COUNT = 0;
  Text<8> SEGMENT_OUTFLOW_SWITCH;
  Text<8> BLEND_OUTPUT_SWITCH;
  Text<8> RESTART_OUT_SWITCH;
  Int RESTART_DATE_COUNT = 0;
  Text<8> RESTART_IN_SWITCH;
  Text<8> CONSTITUENTS_SWITCH;
  Text<8> ALGAL_LIMIT_SWITCH;
  Int KINETICS_UPDATE_INTERVAL = 0;  // kinetics run every n-th iteration
  // Zooplankton coefficients (rates per day in the file, per second after the set-up).
  Real ZOOPLANKTON_GRAZING_MAX = 0.0;
  Real ZOOPLANKTON_RESPIRATION_MAX = 0.0;
  Real ZOOPLANKTON_MORTALITY_MAX = 0.0;
  Real ZOOPLANKTON_ASSIMILATION_EFFICIENCY = 0.0;
  Real ZOOPLANKTON_FOOD_HALF_SATURATION = 0.0;  // g/m3
  Real ZOOPLANKTON_POM_PREFERENCE = 0.0;
  Real ZOOPLANKTON_FOOD_THRESHOLD = 0.0;  // g/m3
  Real ZOOPLANKTON_DO_LIMIT = 0.0;        // g/m3, eighth field of the zooplankton rate card
  Real ZOOPLANKTON_P_FRACTION = 0.0;
  Real ZOOPLANKTON_N_FRACTION = 0.0;
  Real ZOOPLANKTON_C_FRACTION = 0.0;
  Real ZOOPLANKTON_SETTLING_VELOCITY = 0.0;  // m/day, m/s after the set-up
  Real ZOOPLANKTON_T1 = 0.0;  // deg C
  Real ZOOPLANKTON_T2 = 0.0;
  Real ZOOPLANKTON_T3 = 0.0;
  Real ZOOPLANKTON_T4 = 0.0;
  Real ZOOPLANKTON_K1 = 0.0;  // rate fractions at the temperatures above
  Real ZOOPLANKTON_K2 = 0.0;
  Real ZOOPLANKTON_K3 = 0.0;
  Real ZOOPLANKTON_K4 = 0.0;
  Real KINETICS_DO_LIMIT = 0.0;  // g/m3 of oxygen separating aerobic from anoxic cells
  Real ZOOPLANKTON_RESPIRATION_O2_RATIO = 0.0;
  // Model-wide file names.
  Text<72> RESTART_INPUT_FILE;
  Text<72> WITHDRAWAL_GROUP_FLOW_FILE;
  Text<72> BLEND_TARGET_FILE;
  Text<72> GATE_OPENING_FILE;
  Text<72> WIND_SHELTER_FILE;
  Text<72> SHADING_FILE;
  Text<72> TIME_SERIES_FILE_NAME;
  // File channels.
  Int GRAPH_UNIT = 0;      // channel of "graph.npt"
  Int NEXT_FREE_UNIT = 0;  // first channel not yet given out
  // Switches derived from the keywords and counts.
  Logical RESTART_IN = false;
  Logical RESTART_OUT = false;
  Logical CONSTITUENTS_ACTIVE = false;
  Logical BARRIERS_PRESENT = false;
  Logical GATES_PRESENT = false;
  Logical PIPES_PRESENT = false;
  Logical PUMPS_PRESENT = false;
  Logical SPILLWAYS_PRESENT = false;
  Logical TRIBUTARIES_ON = false;
  Logical WITHDRAWALS_ON = false;
  Logical WITHDRAWAL_OUTPUT_ON = false;
  Logical SEGMENT_OUTFLOW_OUTPUT_ON = false;
  Logical BLEND_OUTPUT_ON = false;
  Logical AVOIDANCE_RULES_ON = false;
  Logical TIME_SERIES_ON = false;
  Logical PRINTER_TYPE_II = false;
  Logical PRINTER_TYPE_III = false;
  Logical PRINTER_TYPE_IV = false;
  Logical KINETICS_DUE = false;  // this step runs the kinetics; moved by the time advance
  Logical KINETIC_RATES_ACTIVE = false;
  Logical ZOOPLANKTON_ACTIVE = false;
  Logical DO_ACTIVE = false;
  Logical DERIVED_CONSTITUENTS_ON = false;
  Logical SOLIDS_IN_DENSITY = false;
  Logical LEAP_YEAR = false;               // CALENDAR_YEAR divisible by 4
  Logical WINTER_FLAG = false;             // day of the year > 300
  Logical LAYER2_WARNING_WRITTEN = false;  // the one-time layer-2 warning is out
  // Output channels of the time-series locations and of the withdrawal-output
  // items (flow, temperature, concentration and derived-quantity files).
  Array<Int, 1> TIME_SERIES_UNITS;        // TIME_SERIES_LOCATION_COUNT
  Array<Int, 2> WITHDRAWAL_OUTPUT_UNITS;  // WITHDRAWAL_OUTPUT_SEGMENT_COUNT, 4


  // ---------------------------------------------------------------- transport, heat exchange, density
  Real EQUATION_OF_TIME = 0.0;  // of the sun position, for the current day


  // ---------------------------------------------------------------- report tables, calendar, screen
  Int MONTH_NUMBER = 0;
  Text<9> MONTH_NAME;  // right-justified, "  January" .. " December"
  Int DAY_OF_MONTH = 0;
  Int SNAPSHOT_PAGE_LINES = 0;  // lines counted on the current snapshot page; kept between calls


  // ---------------------------------------------------------------- boundary inputs


  // ---------------------------------------------------------------- initial set-up
  // Geometry.
  Real LAYER_HEIGHT_MIN = 0.0;          // m
  Real LAYER_HEIGHT_MAX = 0.0;          // m
  Real LAYER_HEIGHT_MAX_SQUARED = 0.0;  // m2
  Real SEGMENT_LENGTH_MIN = 0.0;        // m
  Real SEGMENT_LENGTH_MAX = 0.0;        // m
  Int MIN_ACTIVE_CELLS = 0;             // smallest number of active cells in the run
  Int MAX_ACTIVE_CELLS = 0;             // largest number of active cells in the run
  Real VOLUMETRIC_HEAT_CAPACITY = 0.0;  // J/m3/K of water; 4186000.0 once the geometry is set
  // Elevation propagation through the branch network.
  Int ELEVATION_BRANCHES_DONE = 0;
  Int ELEVATION_FROM_UPSTREAM_END = 0;
  Int ELEVATION_FROM_JUNCTION = 0;
  // Output schedule: positions in the date lists and next output days.
  Int DLT_LIST_INDEX = 0;  // current time-step interval
  Int TIME_SERIES_DATE_INDEX = 0;
  Int WITHDRAWAL_OUTPUT_DATE_INDEX = 0;
  Int RESTART_DATE_INDEX = 0;
  Real NEXT_TIME_SERIES_DAY = 0.0;        // Julian day
  Real NEXT_WITHDRAWAL_OUTPUT_DAY = 0.0;  // Julian day
  Real NEXT_RESTART_DAY = 0.0;            // Julian day
  // Structure, withdrawal and constituent tables.
  Int PUMPBACK_LOWER_WATERBODY = 0;  // waterbody of PUMPBACK_LOWER_BRANCH
  Int WITHDRAWAL_GROUP_COUNT = 0;    // highest group number; 0 without withdrawals
  Logical SLIDE_WITHDRAWALS_PRESENT = false;
  Logical NON_FIXED_WITHDRAWALS_PRESENT = false;
  Int ACTIVE_CONSTITUENT_COUNT = 0;
  // Run stamp texts.
  Text<2> DEGREE_TEXT;     // byte 248 (degree sign) followed by "C"
  Text<1> ESC_CHAR;        // byte 27
  Text<8> RUN_DATE_TEXT;   // CCYYMMDD
  Text<10> RUN_TIME_TEXT;  // hhmmss.sss
  // Output files.
  Logical BLEND_WEEKEND_OFF = false;
  Int BLEND_RATIO_UNIT = 0;      // channel of "blend_ratios.opt"
  Int AVOIDANCE_LOG_UNIT = 0;    // channel of "avoidance_log.opt"
  Int PROFILE_OUTPUT_TOTAL = 0;  // profile dates of the profile file being created


  // ---------------------------------------------------------------- structures and connections
  // selective withdrawal, blending, gates: the avoidance rules (rule).  The
  // control input creates the tables when it reads the avoidance-rule card;
  // the structure set-up compacts them to the usable rules.
  Array<Text<8>, 1> AVOIDANCE_RULE_NAME;       // constituent or derived label, right-justified
  Array<Text<8>, 1> AVOIDANCE_RULE_LIMIT;      // "     MIN" or "     MAX"
  Array<Int, 1> AVOIDANCE_RULE_INDEX;          // constituent or derived-quantity number
  Array<Real, 1> AVOIDANCE_RULE_THRESHOLD;     // model units
  Array<Int, 1> AVOIDANCE_RULE_GROUP;          // withdrawal group; 0 or less: every group
  Array<Text<8>, 1> AVOIDANCE_RULE_KIND;       // " REGULAR" or " DERIVED"
  static constexpr Real PIPE_COURANT_FACTOR = 0.8;
  static constexpr Real PIPE_STEP_TOLERANCE = 0.0001;  // s


  // ---------------------------------------------------------------- step boundary flows
  // Loop head.
  Logical END_OF_RUN = false;
  Real JDAY = 0.0;                   // current time, Julian days
  Real NEXT_INPUT_DAY = 0.0;         // Julian day of the earliest next boundary record
  Real NEXT_BLEND_DAY = 0.0;         // Julian day of the next withdrawal blending
  Real SECONDS_TO_NEXT_INPUT = 0.0;  // s
  Real DLT = 0.0;                    // time step, s
  Real DLT_STEP_START = 0.0;         // s, the step as capped at the head
  Real DLT_UNCAPPED = 0.0;           // s, the last step not shortened by the input cap
  Int KLOC = 0;                      // layer of the cell that limits the step
  Int ILOC = 0;                      // segment of the cell that limits the step
  // Structure flows of the step.
  Int STEP_WITHDRAWAL_COUNT = 0;  // withdrawal entries in use this step
  Int STEP_TRIBUTARY_COUNT = 0;   // tributary entries in use this step
  Real OUTFLOW_Q_SUM = 0.0;       // m3/s
  Real OUTFLOW_QT_SUM = 0.0;      // m3/s x deg C
  Real PRESSURE_ALTITUDE_FACTOR = 0.0;  // scales the oxygen saturation for elevation
  Real OUTFLOW_DO = 0.0;                // g/m3, handed to the gas transfer


  // ---------------------------------------------------------------- hydrodynamics
  static constexpr Real GRAVITY = 9.81;  // m/s2
  static constexpr Real PI = 3.14159265359;
  // Time-step control.
  Real DLT_STABLE = 0.0;  // s, smallest stable step found
  Real MINDLT = 0.0;      // s, smallest step of the run
  Int KMIN = 0;           // cell whose stable step fell below MINDLT
  Int IMIN = 0;
  Int KLIM = 0;           // cell that has limited the step most often
  Int ILIM = 0;
  Int LIMITING_COUNT_MAX = 0;
  Int NV = 0;             // repeated steps


  // ---------------------------------------------------------------- kinetics


  // ---------------------------------------------------------------- constituents, grid, balances
  // Grid adjustment.
  Logical ADD_LAYER = false;
  Logical SUBTRACT_LAYER = false;
  Int LOWEST_SURFACE_BRANCH = 0;
  Int ACTIVE_CELL_COUNT = 0;
  Logical WARNING_WRITTEN = false;  // a warning went to "rv.wrn"
  // Balances.
  Logical VOLUME_WARNING_ARMED = false;
  // Time advance.
  Int NIT = 0;                     // iterations (steps) done
  Real MODEL_TIME_SECONDS = 0.0;   // s elapsed
  Real ELTMJD = 0.0;               // days elapsed
  Real DLTAV = 0.0;                // s, average time step
  Real JDMIN = 0.0;                // Julian day of MINDLT
  Int JDAY_INTEGER = 0;            // whole-day counter
  Int NEXT_WHOLE_DAY = 0;          // whole day at which JDAY_INTEGER next advances
  Text<3> DAY_TEXT;                // day of the month, right-justified


  // ---------------------------------------------------------------- output and end of run
  Logical FLUX_TITLE_PENDING = false;  // the next formatted flux block starts with the titles
  Int FLUX_PAGE_LINES = 0;             // lines since the last flux title block
  // Last percent-error values of the snapshot balances, repeated where the
  // spatial value is 0: energy (waterbody and branch lines), branch volume
  // (fractions), mass (already in percent).
  Real SNAPSHOT_ENERGY_ERROR_FRACTION = 0.0;
  Real SNAPSHOT_VOLUME_ERROR_FRACTION = 0.0;
  Real SNAPSHOT_MASS_ERROR_PERCENT = 0.0;


};

}  // namespace rv
