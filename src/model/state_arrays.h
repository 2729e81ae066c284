// First tables and the three- and four-dimensional state arrays.
//
// Created once at start-up, right after the dimension cards, before any other
// storage (apart from TITLE) and before the named views are set.  Extents are
// given in the comments in terms of the dimension counts; (layer, segment)
// arrays are Grid fields, (layer, segment, constituent) arrays Constituent
// fields.  Keyword tables hold 8-character option keywords compared whole.
#pragma once

#include "model/array.h"

namespace rv {

struct StateArrays {
  // Per segment (SEGMENT_COUNT).
  Array<Real, 1> WIND_SHELTERING;  // factor on the measured wind speed
  Array<Logical, 1> DYNAMIC_SHADE;  // shade computed every step from sun and vegetation

  // Channels of the per-waterbody output files (WATERBODY_COUNT, 7); columns
  // 1-6 are seen through the channel views.
  Array<Int, 2> OUTPUT_UNIT_TABLE;

  // Per-waterbody option keywords (WATERBODY_COUNT).
  Array<Text<8>, 1> VOLUME_BALANCE_SWITCH;
  Array<Text<8>, 1> ENERGY_BALANCE_SWITCH;
  Array<Text<8>, 1> MASS_BALANCE_SWITCH;
  Array<Text<8>, 1> INFLOW_BY_DENSITY_SWITCH;
  Array<Text<8>, 1> EVAPORATION_SWITCH;
  Array<Text<8>, 1> PRECIPITATION_SWITCH;
  Array<Text<8>, 1> WIND_SWITCH;
  Array<Text<8>, 1> INFLOWS_SWITCH;
  Array<Text<8>, 1> OUTFLOWS_SWITCH;
  Array<Text<8>, 1> HEAT_EXCHANGE_SWITCH;
  Array<Text<8>, 1> HEAT_EXCHANGE_METHOD;
  Array<Text<8>, 1> METEOROLOGY_INTERPOLATE_SWITCH;
  Array<Text<8>, 1> EXTINCTION_INPUT_SWITCH;
  Array<Text<8>, 1> EXTINCTION_INTERPOLATE_SWITCH;
  Array<Text<8>, 1> ADVECTION_SCHEME;
  Array<Text<8>, 1> FRICTION_TYPE;

  // Other per-waterbody arrays (WATERBODY_COUNT).
  Array<Real, 1> VERTICAL_TRANSPORT_WEIGHT;  // implicit share of vertical advection
  Array<Int, 1> FLUX_OUTPUT_COUNT;           // kinetic flux terms selected for output
  Array<Real, 1> FLUX_SUM_TIME;              // s accumulated in KINETIC_FLUX_SUM
  Array<Real, 1> LOWEST_SURFACE_DEVIATION;   // m, largest surface deviation
  Array<Int, 1> LOWEST_SURFACE_SEGMENT;      // segment of LOWEST_SURFACE_DEVIATION
  Array<Logical, 1> ZERO_SLOPE_WATERBODY;    // every branch has slope 0

  // Interpolation keywords of the boundary series.
  Array<Text<8>, 1> INFLOW_INTERPOLATE_SWITCH;                 // BRANCH_COUNT
  Array<Text<8>, 1> DISTRIBUTED_TRIBUTARY_INTERPOLATE_SWITCH;  // BRANCH_COUNT
  Array<Text<8>, 1> HEAD_INTERPOLATE_SWITCH;                   // BRANCH_COUNT
  Array<Text<8>, 1> TRIBUTARY_INTERPOLATE_SWITCH;              // TRIBUTARY_COUNT
  Array<Text<8>, 1> WITHDRAWAL_INTERPOLATE_SWITCH;             // WITHDRAWAL_COUNT

  // Value texts of a time-series row, 10 characters each.
  Array<Text<10>, 1> CONSTITUENT_VALUE_TEXT;  // CONSTITUENT_COUNT
  Array<Text<10>, 1> DERIVED_VALUE_TEXT;      // DERIVED_CONSTITUENT_COUNT (23)
  Array<Text<10>, 1> EPIPHYTON_VALUE_TEXT;    // EPIPHYTON_GROUP_DIM

  // Per-branch inflow and structure delivery (m3/s, deg C, g/m3).
  Array<Real, 1> QIN_INPUT;                // BRANCH_COUNT
  Array<Real, 1> TIN_INPUT;                // BRANCH_COUNT
  Array<Real, 2> CIN_INPUT;                // CONSTITUENT_COUNT, BRANCH_COUNT
  Array<Int, 1> OUTFLOW_RECEIVING_BRANCH;  // BRANCH_COUNT; 0 = none
  Array<Real, 1> QIN_FROM_STRUCTURES;      // BRANCH_COUNT
  Array<Real, 1> TIN_FROM_STRUCTURES;      // BRANCH_COUNT
  Array<Real, 2> CIN_FROM_STRUCTURES;      // CONSTITUENT_COUNT, BRANCH_COUNT
  Array<Int, 1> STEP_STRUCTURE_COUNT;      // BRANCH_COUNT
  Array<Int, 1> DEVICE_WITHDRAWAL;         // WITHDRAWAL_CAPACITY; 1 = delivered by a device

  // Pipe state and the copies taken before the pipe flows of each step.
  Array<Real, 1> Q_PIPE_OLD;                // PIPE_COUNT; m3/s
  Array<Real, 1> PIPE_DLT_OLD;              // PIPE_COUNT; s
  Array<Real, 1> Q_PIPE_OLD_SAVED;          // PIPE_COUNT
  Array<Real, 1> PIPE_DLT_OLD_SAVED;        // PIPE_COUNT
  Array<Real, 2> PIPE_DEPTH;                // PIPE_PROFILE_DIM, PIPE_COUNT; m
  Array<Real, 2> PIPE_VELOCITY;             // PIPE_PROFILE_DIM, PIPE_COUNT; m/s
  Array<Real, 2> PIPE_DEPTH_OLD;            // PIPE_PROFILE_DIM, PIPE_COUNT
  Array<Real, 2> PIPE_VELOCITY_OLD;         // PIPE_PROFILE_DIM, PIPE_COUNT
  Array<Real, 2> PIPE_DEPTH_SAVED;          // PIPE_PROFILE_DIM, PIPE_COUNT
  Array<Real, 2> PIPE_VELOCITY_SAVED;       // PIPE_PROFILE_DIM, PIPE_COUNT
  Array<Real, 2> PIPE_DEPTH_OLD_SAVED;      // PIPE_PROFILE_DIM, PIPE_COUNT
  Array<Real, 2> PIPE_VELOCITY_OLD_SAVED;   // PIPE_PROFILE_DIM, PIPE_COUNT

  // Device keywords: position ("    DOWN" = at the branch's downstream end)
  // and the gate input type ("     ZGT").
  Array<Text<8>, 1> PIPE_POSITION;      // PIPE_COUNT
  Array<Text<8>, 1> SPILLWAY_POSITION;  // SPILLWAY_COUNT
  Array<Text<8>, 1> GATE_POSITION;      // GATE_COUNT
  Array<Text<8>, 1> PUMP_POSITION;      // PUMP_COUNT
  Array<Text<8>, 1> GATE_INPUT_TYPE;    // GATE_COUNT

  // Output and input selection keywords ("      ON" selects).
  Array<Text<8>, 2> DERIVED_OUTPUT_SWITCH;  // DERIVED_CONSTITUENT_COUNT, WATERBODY_COUNT
  Array<Text<8>, 2> FLUX_OUTPUT_SWITCH;     // KINETIC_FLUX_COUNT, WATERBODY_COUNT
  Array<Text<8>, 2> C_PRINT_SWITCH;         // CONSTITUENT_COUNT, WATERBODY_COUNT
  Array<Text<8>, 2> INFLOW_CONCENTRATION_SWITCH;                 // CONSTITUENT_COUNT, BRANCH_COUNT
  Array<Text<8>, 2> TRIBUTARY_CONCENTRATION_SWITCH;              // CONSTITUENT_COUNT, TRIBUTARY_COUNT
  Array<Text<8>, 2> DISTRIBUTED_TRIBUTARY_CONCENTRATION_SWITCH;  // CONSTITUENT_COUNT, BRANCH_COUNT
  Array<Text<8>, 2> PRECIPITATION_CONCENTRATION_SWITCH;          // CONSTITUENT_COUNT, BRANCH_COUNT

  // Outlet-structure tables as read (MAX_BRANCH_STRUCTURES as read,
  // BRANCH_COUNT).  The set-up copies all but the interpolation keywords into
  // the enlarged outlet tables and frees them.
  Array<Text<8>, 2> STRUCTURE_SINK_TYPE_CARD;
  Array<Text<8>, 2> STRUCTURE_INTERPOLATE_SWITCH;
  Array<Real, 2> STRUCTURE_ELEVATION_CARD;  // m
  Array<Real, 2> STRUCTURE_WIDTH_CARD;      // m
  Array<Int, 2> STRUCTURE_TOP_LAYER_CARD;
  Array<Int, 2> STRUCTURE_BOTTOM_LAYER_CARD;

  // Three- and four-dimensional state arrays (LAYER_COUNT, SEGMENT_COUNT, ...).
  Array<Real, 3> C_CURRENT;              // g/m3, ..., CONSTITUENT_COUNT
  Array<Real, 3> C_NEW;                  // g/m3, ..., CONSTITUENT_COUNT
  Array<Real, 3> C_KINETIC_SOURCE_SINK;  // g/m3/s, ..., CONSTITUENT_COUNT
  Array<Real, 3> CBOD_CELL_DECAY_RATE;   // 1/s, ..., CBOD_GROUP_COUNT
  Array<Real, 3> ALGAL_LIGHT_LIMIT;      // 0-1, ..., ALGAL_GROUP_COUNT
  Array<Real, 3> ALGAL_P_LIMIT;
  Array<Real, 3> ALGAL_N_LIMIT;
  Array<Real, 3> ALGAL_SI_LIMIT;
  Array<Real, 3> EPIPHYTON_LIGHT_LIMIT;  // 0-1, ..., EPIPHYTON_GROUP_COUNT
  Array<Real, 3> EPIPHYTON_P_LIMIT;
  Array<Real, 3> EPIPHYTON_N_LIMIT;
  Array<Real, 3> EPIPHYTON_SI_LIMIT;
  Array<Real, 4> ALGAL_RATE;        // ..., ALGAL_GROUP_COUNT, 6
  Array<Real, 4> EPIPHYTON_RATE;    // ..., EPIPHYTON_GROUP_COUNT, 5
  Array<Real, 3> ZOOPLANKTON_RATE;  // ..., 4
  Array<Real, 3> HYDRO_FIELD;       // ..., HYDRO_VARIABLE_COUNT (15)
  Array<Real, 3> KINETIC_FLUX;      // g/m3/s, ..., KINETIC_FLUX_COUNT (79)
  Array<Real, 3> KINETIC_FLUX_SUM;  // g, ..., KINETIC_FLUX_COUNT (79)
  Array<Real, 3> DERIVED_QUANTITY;  // ..., DERIVED_CONSTITUENT_COUNT (23)
};

}  // namespace rv
