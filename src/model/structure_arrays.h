// Structure, withdrawal and tributary arrays.
//
// Tables of the hydraulic devices (pipes, spillways, gates, pumps), the
// barrier items, the withdrawals and withdrawal groups with their blending
// tables, the tributaries, the shading inputs and the per-boundary
// constituent counts.  Tables sized WITHDRAWAL_CAPACITY hold the withdrawals
// of the control file followed by one outflow slot per device; tables sized
// TRIBUTARY_CAPACITY hold the tributaries followed by one delivered-inflow
// slot per device.  Created once at start-up, zero-filled, kept until the end
// of the run; the outlet tables at the end are created later (see there).
#pragma once

#include "model/array.h"

namespace rv {

struct Model;

struct StructureArrays {
  // ---- Device connection tables, one entry per device of the kind ----
  // Segments at the intake (upstream) and discharge (downstream) ends; a
  // downstream segment of 0 delivers nowhere.
  Array<Int, 1> PIPE_UPSTREAM_SEGMENT;
  Array<Int, 1> SPILLWAY_UPSTREAM_SEGMENT;
  Array<Int, 1> GATE_UPSTREAM_SEGMENT;
  Array<Int, 1> PUMP_UPSTREAM_SEGMENT;
  Array<Int, 1> PIPE_DOWNSTREAM_SEGMENT;
  Array<Int, 1> SPILLWAY_DOWNSTREAM_SEGMENT;
  Array<Int, 1> GATE_DOWNSTREAM_SEGMENT;
  Array<Int, 1> PUMP_DOWNSTREAM_SEGMENT;
  // Branches and waterbodies of those segments (found by the set-up).
  Array<Int, 1> PIPE_UPSTREAM_BRANCH;
  Array<Int, 1> SPILLWAY_UPSTREAM_BRANCH;
  Array<Int, 1> GATE_UPSTREAM_BRANCH;
  Array<Int, 1> PUMP_UPSTREAM_BRANCH;
  Array<Int, 1> PIPE_DOWNSTREAM_BRANCH;
  Array<Int, 1> SPILLWAY_DOWNSTREAM_BRANCH;
  Array<Int, 1> GATE_DOWNSTREAM_BRANCH;
  Array<Int, 1> PUMP_DOWNSTREAM_BRANCH;
  Array<Int, 1> PIPE_UPSTREAM_WATERBODY;
  Array<Int, 1> SPILLWAY_UPSTREAM_WATERBODY;
  Array<Int, 1> GATE_UPSTREAM_WATERBODY;
  Array<Int, 1> PUMP_UPSTREAM_WATERBODY;
  Array<Int, 1> PIPE_DOWNSTREAM_WATERBODY;
  Array<Int, 1> SPILLWAY_DOWNSTREAM_WATERBODY;
  Array<Int, 1> GATE_DOWNSTREAM_WATERBODY;
  Array<Int, 1> PUMP_DOWNSTREAM_WATERBODY;
  // Flow of the device in the step (m3/s); for pumps the input pump flow.
  Array<Real, 1> Q_PIPE;
  Array<Real, 1> Q_SPILLWAY;
  Array<Real, 1> Q_GATE;
  Array<Real, 1> Q_PUMP;
  // Placement keyword (" DENSITY" or " SPECIFY") of water entering at the
  // upstream end on reverse flow, and the elevations (m) of a " SPECIFY"
  // placement there.
  Array<Text<8>, 1> PIPE_UPSTREAM_INFLOW_PLACEMENT;
  Array<Text<8>, 1> SPILLWAY_UPSTREAM_INFLOW_PLACEMENT;
  Array<Text<8>, 1> GATE_UPSTREAM_INFLOW_PLACEMENT;
  Array<Real, 1> EL_PIPE_UPSTREAM_INFLOW_TOP;
  Array<Real, 1> EL_PIPE_UPSTREAM_INFLOW_BOTTOM;
  Array<Real, 1> EL_SPILLWAY_UPSTREAM_INFLOW_TOP;
  Array<Real, 1> EL_SPILLWAY_UPSTREAM_INFLOW_BOTTOM;
  Array<Real, 1> EL_GATE_UPSTREAM_INFLOW_TOP;
  Array<Real, 1> EL_GATE_UPSTREAM_INFLOW_BOTTOM;
  // Top and bottom layer limits of the water taken at the upstream end.
  Array<Int, 1> K_PIPE_UPSTREAM_WITHDRAWAL_TOP;
  Array<Int, 1> K_PIPE_UPSTREAM_WITHDRAWAL_BOTTOM;
  Array<Int, 1> K_SPILLWAY_UPSTREAM_WITHDRAWAL_TOP;
  Array<Int, 1> K_SPILLWAY_UPSTREAM_WITHDRAWAL_BOTTOM;
  Array<Int, 1> K_GATE_UPSTREAM_WITHDRAWAL_TOP;
  Array<Int, 1> K_GATE_UPSTREAM_WITHDRAWAL_BOTTOM;
  Array<Int, 1> K_PUMP_WITHDRAWAL_TOP;
  Array<Int, 1> K_PUMP_WITHDRAWAL_BOTTOM;
  // Placement keyword of water entering at the downstream end, and the
  // elevations (m) of a " SPECIFY" placement there.
  Array<Text<8>, 1> PIPE_DOWNSTREAM_INFLOW_PLACEMENT;
  Array<Text<8>, 1> SPILLWAY_DOWNSTREAM_INFLOW_PLACEMENT;
  Array<Text<8>, 1> GATE_DOWNSTREAM_INFLOW_PLACEMENT;
  Array<Text<8>, 1> PUMP_DOWNSTREAM_INFLOW_PLACEMENT;
  Array<Real, 1> EL_PIPE_DOWNSTREAM_INFLOW_TOP;
  Array<Real, 1> EL_PIPE_DOWNSTREAM_INFLOW_BOTTOM;
  Array<Real, 1> EL_SPILLWAY_DOWNSTREAM_INFLOW_TOP;
  Array<Real, 1> EL_SPILLWAY_DOWNSTREAM_INFLOW_BOTTOM;
  Array<Real, 1> EL_GATE_DOWNSTREAM_INFLOW_TOP;
  Array<Real, 1> EL_GATE_DOWNSTREAM_INFLOW_BOTTOM;
  Array<Real, 1> EL_PUMP_DOWNSTREAM_INFLOW_TOP;
  Array<Real, 1> EL_PUMP_DOWNSTREAM_INFLOW_BOTTOM;
  // Layer limits of the water taken at the downstream end (reverse flow).
  Array<Int, 1> K_PIPE_DOWNSTREAM_WITHDRAWAL_TOP;
  Array<Int, 1> K_PIPE_DOWNSTREAM_WITHDRAWAL_BOTTOM;
  Array<Int, 1> K_SPILLWAY_DOWNSTREAM_WITHDRAWAL_TOP;
  Array<Int, 1> K_SPILLWAY_DOWNSTREAM_WITHDRAWAL_BOTTOM;
  Array<Int, 1> K_GATE_DOWNSTREAM_WITHDRAWAL_TOP;
  Array<Int, 1> K_GATE_DOWNSTREAM_WITHDRAWAL_BOTTOM;
  // Dissolved-gas change below spillways and gates: keyword ("      ON"
  // applies it), equation (1 linear in flow, 2 exponential in flow,
  // 3 reaeration-type factor) and its three coefficients.
  Array<Text<8>, 1> SPILLWAY_GAS_TRANSFER;
  Array<Text<8>, 1> GATE_GAS_TRANSFER;
  Array<Int, 1> SPILLWAY_GAS_EQUATION;
  Array<Int, 1> GATE_GAS_EQUATION;
  Array<Real, 1> SPILLWAY_GAS_COEFFICIENT_A;
  Array<Real, 1> SPILLWAY_GAS_COEFFICIENT_B;
  Array<Real, 1> SPILLWAY_GAS_COEFFICIENT_C;
  Array<Real, 1> GATE_GAS_COEFFICIENT_A;
  Array<Real, 1> GATE_GAS_COEFFICIENT_B;
  Array<Real, 1> GATE_GAS_COEFFICIENT_C;

  // ---- Device-specific tables ----
  // (pipe) upstream invert elevation (m)
  Array<Real, 1> EL_PIPE_UPSTREAM_INVERT;
  // (pipe) downstream invert elevation (m)
  Array<Real, 1> EL_PIPE_DOWNSTREAM_INVERT;
  // (pipe) diameter (m)
  Array<Real, 1> PIPE_DIAMETER;
  // (pipe) length (m)
  Array<Real, 1> PIPE_LENGTH;
  // (pipe) Manning friction coefficient
  Array<Real, 1> PIPE_MANNING_N;
  // (pipe) sum of the minor-loss coefficients
  Array<Real, 1> PIPE_MINOR_LOSS_COEFFICIENT;
  // (spillway) crest elevation (m)
  Array<Real, 1> EL_SPILLWAY_CREST;
  // (spillway) a1 of free flow Q = a1 h^b1
  Array<Real, 1> SPILLWAY_FREE_COEFFICIENT;
  // (spillway) b1
  Array<Real, 1> SPILLWAY_FREE_EXPONENT;
  // (spillway) a2 of submerged flow Q = a2 dh^b2
  Array<Real, 1> SPILLWAY_SUBMERGED_COEFFICIENT;
  // (spillway) b2
  Array<Real, 1> SPILLWAY_SUBMERGED_EXPONENT;
  // (gate) sill elevation (m)
  Array<Real, 1> EL_GATE_SILL;
  // (gate) current opening from the gate input (m)
  Array<Real, 1> GATE_OPENING;
  // (gate) a of free gate flow Q = a h^b opening^g
  Array<Real, 1> GATE_FREE_COEFFICIENT;
  // (gate) b of free gate flow
  Array<Real, 1> GATE_FREE_HEAD_EXPONENT;
  // (gate) g of free gate flow
  Array<Real, 1> GATE_FREE_OPENING_EXPONENT;
  // (gate) a of submerged gate flow Q = a dh^b opening^g
  Array<Real, 1> GATE_SUBMERGED_COEFFICIENT;
  // (gate) head exponent of submerged gate flow
  Array<Real, 1> GATE_SUBMERGED_HEAD_EXPONENT;
  // (gate) opening exponent of submerged gate flow
  Array<Real, 1> GATE_SUBMERGED_OPENING_EXPONENT;
  // (gate) a of free weir flow a h^b, gate not controlling
  Array<Real, 1> GATE_WEIR_FREE_COEFFICIENT;
  // (gate) b of free weir flow
  Array<Real, 1> GATE_WEIR_FREE_EXPONENT;
  // (gate) coefficient of submerged weir flow
  Array<Real, 1> GATE_WEIR_SUBMERGED_COEFFICIENT;
  // (gate) exponent of submerged weir flow
  Array<Real, 1> GATE_WEIR_SUBMERGED_EXPONENT;
  // (pump) intake centre elevation (m)
  Array<Real, 1> EL_PUMP;
  // (pump) Julian day from which it may run
  Array<Real, 1> PUMP_START_DAY;
  // (pump) Julian day at which it stops
  Array<Real, 1> PUMP_END_DAY;
  // (pump) intake level at or above which it runs (m)
  Array<Real, 1> EL_PUMP_ON;
  // (pump) intake level at or below which it does not (m)
  Array<Real, 1> EL_PUMP_OFF;
  // (pump) runs in this step
  Array<Logical, 1> PUMP_RUNNING;
  // (barrier item) segment
  Array<Int, 1> BARRIER_SEGMENT;
  // (barrier item) top layer
  Array<Int, 1> BARRIER_TOP_LAYER;
  // (barrier item) bottom layer
  Array<Int, 1> BARRIER_BOTTOM_LAYER;

  // ---- Withdrawals, (withdrawal slot): withdrawals, then one per device ----
  // segment
  Array<Int, 1> IWD;
  // flow (m3/s)
  Array<Real, 1> QWD;
  // elevation (m)
  Array<Real, 1> EWD;
  // top layer of the computed withdrawal zone
  Array<Int, 1> KTW;
  // bottom layer of the computed withdrawal zone
  Array<Int, 1> KBW;
  // input top layer limit of the zone
  Array<Int, 1> K_WITHDRAWAL_TOP_LIMIT;
  // input bottom layer limit of the zone
  Array<Int, 1> K_WITHDRAWAL_BOTTOM_LIMIT;
  // branch that holds the withdrawal
  Array<Int, 1> WITHDRAWAL_BRANCH;
  // the withdrawal has its own outflow files
  Array<Logical, 1> WITHDRAWAL_OWN_FILES;
  // (layer, withdrawal slot) selective-withdrawal flow (m3/s)
  Array<Real, 2> QSW;
  // (layer) work array of the selective withdrawal
  Array<Real, 1> SELECTIVE_WITHDRAWAL_LAYER_WORK;

  // ---- Withdrawal groups, blending and withdrawal outputs ----
  // Group numbers run from 1 to at most WITHDRAWAL_COUNT.
  // (withdrawal) blending group
  Array<Int, 1> WITHDRAWAL_GROUP;
  // (withdrawal) "   FIXED", "   FLOAT" or "   SLIDE"
  Array<Text<8>, 1> WITHDRAWAL_TYPE;
  // (withdrawal) lowest elevation of a "   FLOAT" withdrawal (m)
  Array<Real, 1> EL_WITHDRAWAL_MINIMUM;
  // (withdrawal) share of the group flow (0 to 1)
  Array<Real, 1> WITHDRAWAL_BLEND_RATIO;
  // (group) withdrawals in the group
  Array<Int, 1> GROUP_WITHDRAWAL_COUNT;
  // (member, group) withdrawal numbers in input order
  Array<Int, 2> GROUP_WITHDRAWALS;
  // (group) blending target from the blending-target input
  Array<Real, 1> GROUP_BLEND_TARGET;
  // (group) current total flow (m3/s)
  Array<Real, 1> Q_GROUP;
  // (group) flow of the next input record (m3/s)
  Array<Real, 1> Q_GROUP_NEXT;
  // (entry) fractions of a day at which blending and avoidance rules are
  // evaluated again; one entry more than DATE_LIST_CAPACITY, so that the
  // first entry exists even when the list is empty.
  Array<Real, 1> BLEND_UPDATE_TIMES;
  // (withdrawal) column names "QWD_"n
  Array<Text<8>, 1> BLEND_HEADER_QWD;
  // (withdrawal) column names "RATIO_"n
  Array<Text<8>, 1> BLEND_HEADER_RATIO;
  // (withdrawal) column names "EWD_"n
  Array<Text<8>, 1> BLEND_HEADER_EWD;
  // (entry) withdrawals at one withdrawal-output segment
  Array<Int, 1> WITHDRAWAL_OUTPUT_LIST;
  // (withdrawal, 4) channels: flow, temperature, concentration, derived
  Array<Int, 2> WITHDRAWAL_FILE_UNITS;
  // (item) segment of each withdrawal-output item
  Array<Int, 1> WITHDRAWAL_OUTPUT_SEGMENTS;
  // (location) segment of each time-series location
  Array<Int, 1> TIME_SERIES_SEGMENTS;
  // (location) depth (m); a negative -k selects layer k
  Array<Real, 1> TIME_SERIES_VERTICAL_POSITION;

  // ---- Tributaries, (tributary slot): tributaries, then one per device ----
  // segment
  Array<Int, 1> ITR;
  // branch that holds the tributary
  Array<Int, 1> TRIBUTARY_BRANCH;
  // " DENSITY", " SPECIFY", otherwise the whole depth
  Array<Text<8>, 1> TRIBUTARY_PLACEMENT;
  // top elevation of a " SPECIFY" placement (m)
  Array<Real, 1> EL_TRIBUTARY_TOP;
  // bottom elevation of a " SPECIFY" placement (m)
  Array<Real, 1> EL_TRIBUTARY_BOTTOM;
  // inflow (m3/s)
  Array<Real, 1> QTR;
  // inflow temperature (deg C)
  Array<Real, 1> TTR;
  // (constituent, tributary slot) inflow concentrations
  Array<Real, 2> CTR;
  // top layer of the inflow in this step
  Array<Int, 1> K_TRIBUTARY_TOP;
  // bottom layer of the inflow in this step
  Array<Int, 1> K_TRIBUTARY_BOTTOM;
  // (layer, tributary slot) share of the inflow per layer
  Array<Real, 2> TRIBUTARY_LAYER_FRACTION;
  // (tributary) inflow file name
  Array<Text<72>, 1> QTR_FILE;
  // (tributary) temperature file name
  Array<Text<72>, 1> TTR_FILE;
  // (tributary) concentration file name
  Array<Text<72>, 1> CTR_FILE;

  // ---- Constituent counts of the boundary input files (columns carried) ----
  // (branch) inflow concentration file
  Array<Int, 1> INFLOW_CONSTITUENT_COUNT;
  // (branch) distributed-tributary file
  Array<Int, 1> DISTRIBUTED_TRIBUTARY_CONSTITUENT_COUNT;
  // (branch) precipitation file
  Array<Int, 1> PRECIPITATION_CONSTITUENT_COUNT;
  // (tributary) tributary file
  Array<Int, 1> TRIBUTARY_CONSTITUENT_COUNT;
  // (waterbody) derived quantities output
  Array<Int, 1> DERIVED_OUTPUT_COUNT;

  // ---- Shading and radiation ----
  // (segment) shade value; negative makes it dynamic
  Array<Real, 1> SHADE_INPUT;
  // (segment) top of the bank vegetation (m)
  Array<Real, 1> LEFT_BANK_VEGETATION_TOP;
  Array<Real, 1> RIGHT_BANK_VEGETATION_TOP;
  // (segment) centreline to bank vegetation (m)
  Array<Real, 1> LEFT_BANK_VEGETATION_DISTANCE;
  Array<Real, 1> RIGHT_BANK_VEGETATION_DISTANCE;
  // (segment) share blocked outside the shade window
  Array<Real, 1> LEFT_BANK_SHADE_DENSITY;
  Array<Real, 1> RIGHT_BANK_SHADE_DENSITY;
  // (segment) share blocked inside the shade window
  Array<Real, 1> LEFT_BANK_SHADE_DENSITY_WINDOW;
  Array<Real, 1> RIGHT_BANK_SHADE_DENSITY_WINDOW;
  // (segment) shade window start (Julian day)
  Array<Real, 1> SHADE_WINDOW_FIRST_DAY;
  // (segment) shade window end (Julian day)
  Array<Real, 1> SHADE_WINDOW_LAST_DAY;
  // (segment, 18) horizon angle per 20-degree sector (rad)
  Array<Real, 2> TOPOGRAPHIC_SHADE_ANGLE;
  // (18) azimuth where sector k begins, (k-1) pi/9 (rad)
  Array<Real, 1> SHADE_SECTOR_AZIMUTH;
  // (waterbody) sun altitude (degrees)
  Array<Real, 1> SUN_ALTITUDE;
  // (waterbody) hour angle (rad)
  Array<Real, 1> SUN_HOUR_ANGLE;
  // (waterbody) declination (rad)
  Array<Real, 1> SUN_DECLINATION;

  // ---- Other tables ----
  // (hydrodynamic field, waterbody) "      ON" prints
  Array<Text<8>, 2> HYDRO_FIELD_PRINT_SWITCH;
  // (segment) bottom layer as the geometry set-up found it
  Array<Int, 1> K_BOTTOM_INITIAL;

  // ---- Outlet-structure tables, (structure slot, branch) ----
  // Not created at start-up: the structure-table set-up creates them once it
  // has added a slot per in-line device to MAX_BRANCH_STRUCTURES, and fills
  // the slots read from the control file.
  // outlet centre elevation (m)
  Array<Real, 2> STRUCTURE_ELEVATION;
  // outlet width (m)
  Array<Real, 2> STRUCTURE_WIDTH;
  // outlet flow (m3/s)
  Array<Real, 2> QSTR;
  // top layer limit of the outlet's withdrawal zone
  Array<Int, 2> STRUCTURE_TOP_LAYER_LIMIT;
  // bottom layer limit
  Array<Int, 2> STRUCTURE_BOTTOM_LAYER_LIMIT;
  // sink-type keyword
  Array<Text<8>, 2> STRUCTURE_SINK_TYPE;
  // sink type is "   POINT" (else a line sink)
  Array<Logical, 2> STRUCTURE_POINT_SINK;
  // (layer) outlet work array, created with them
  Array<Real, 1> LAYER_OUTFLOW_WORK;
};

}  // namespace rv
