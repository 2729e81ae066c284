// Two-dimensional grid arrays and flags.
//
// Cell geometry, hydrodynamic and transport work fields, boundary profiles
// per branch, per-branch constituent tables, initial profiles, output segment
// and date lists, the text tables of the gridded outputs, and the logical
// switches set per branch, waterbody, cell and device.  Grid arrays are
// indexed (layer, segment), layer 1 at the top; three-dimensional arrays add
// the constituent, group or waterbody index behind.  All are created once at
// start-up with their final extents (zero-filled) and live until the end of
// the run.
#pragma once

#include <cstdint>

#include "model/array.h"

namespace rv {

struct Dimensions;
struct Model;

// Number of slots of the time-series locations and of the withdrawal-output
// items: one per cell of the grid, SEGMENT_COUNT x LAYER_COUNT, formed in
// 64 bits so that a large grid cannot wrap it.
std::int64_t OutputItemCapacity(const Dimensions& d);

struct GridArrays {
  // ---- Cell geometry ----
  // (layer, segment) cell width (m), from bathymetry
  Array<Real, 2> WIDTH;
  // (layer, segment) elevation of the cell top (m)
  Array<Real, 2> EL_LAYER_TOP;
  // (layer, segment) width at the interface below: mean of cell and cell below (m)
  Array<Real, 2> WIDTH_LAYER_BOTTOM;
  // (layer, segment) width at the downstream face: mean of cell and downstream neighbour (m)
  Array<Real, 2> WIDTH_DOWNSTREAM_FACE;
  // (layer, segment) cross-sectional area, width x layer height (m2)
  Array<Real, 2> CELL_AREA;
  // (layer, segment) cross-sectional area at the downstream face (m2)
  Array<Real, 2> BHR;
  // (layer, segment) volume below the surface layer, area x segment length (m3)
  Array<Real, 2> CELL_VOLUME;
  // (layer, segment) depth of the cell bottom below the water surface (m)
  Array<Real, 2> DEPTH;
  // (layer, segment) depth of the cell centre below the water surface (m)
  Array<Real, 2> DEPTH_LAYER_CENTRE;
  // (layer, segment) running sum of layer heights down the column (m)
  Array<Real, 2> CUMULATIVE_LAYER_DEPTH;
  // (layer, waterbody) layer height (m), from bathymetry
  Array<Real, 2> LAYER_HEIGHT;
  // (layer, waterbody) distance between centres of layers K-1 and K (m)
  Array<Real, 2> LAYER_CENTRE_SPACING;
  // (segment, branch) running length from the upstream end (m); wind fetch
  Array<Real, 2> DISTANCE_FROM_UPSTREAM_END;
  // (segment, branch) running length from the downstream end (m); wind fetch
  Array<Real, 2> DISTANCE_FROM_DOWNSTREAM_END;

  // ---- Hydrodynamic work fields, (layer, segment) ----
  // running sum down the column of g x density x layer height x cos(slope)
  Array<Real, 2> HYDROSTATIC_PRESSURE;
  // U at the end of the last accepted step; restored on a repeat
  Array<Real, 2> U_SAVED;
  // W at the end of the last accepted step
  Array<Real, 2> W_SAVED;
  // AZ at the end of the last accepted step
  Array<Real, 2> AZ_SAVED;
  // vertical eddy diffusivity at the interface below the cell (m2/s)
  Array<Real, 2> VERTICAL_DIFFUSIVITY;
  // the same with an upper limit, for the explicit vertical term (m2/s)
  Array<Real, 2> VERTICAL_DIFFUSIVITY_LIMITED;
  // horizontal dispersion coefficient (m2/s)
  Array<Real, 2> HORIZONTAL_DIFFUSIVITY;
  // decay of the wind-wave effect with depth
  Array<Real, 2> WIND_WAVE_DECAY;
  // lateral inflow entering the cell in the step (m3/s)
  Array<Real, 2> LATERAL_INFLOW;
  // mixing term of the lateral inflows
  Array<Real, 2> LATERAL_INFLOW_MIXING;
  // longitudinal momentum brought in by joining branches
  Array<Real, 2> LATERAL_MOMENTUM_SOURCE;
  // net lateral volume flow into the cell in the step (m3/s)
  Array<Real, 2> Q_SOURCE_SINK;
  // super-diagonal of the implicit vertical-viscosity system of U
  Array<Real, 2> U_IMPLICIT_UPPER;
  // sub-diagonal of that system
  Array<Real, 2> U_IMPLICIT_LOWER;
  // diagonal after forward elimination of that system
  Array<Real, 2> U_IMPLICIT_PIVOT;

  // ---- Temperature, constituent and transport fields ----
  // (layer, segment) temperature at the new time level (deg C)
  Array<Real, 2> T2;
  // (layer, segment) temperature source/sink in the step (deg C m3/s)
  Array<Real, 2> T_SOURCE_SINK;
  // (layer, segment) horizontal transport term per face area, downstream face
  Array<Real, 2> HORIZONTAL_FACE_FLUX;
  // (layer, segment) organic sediment, first-order compartment (g/m3)
  Array<Real, 2> SEDIMENT;
  // (layer, segment) 1 where DO >= the kinetics' oxygen limit, else 0
  Array<Real, 2> AEROBIC_FACTOR;
  // (layer, segment) 1 where DO is below that limit, else 0
  Array<Real, 2> ANOXIC_FACTOR;
  // (layer, segment) 1 where DO is present, else 0
  Array<Real, 2> OXYGEN_PRESENT_FACTOR;
  // (layer, segment) kinetic-rate work field, read by the phosphate kinetics
  Array<Real, 2> KINETIC_RATE_FIELD_1;
  // (layer, segment) second kinetic-rate work field
  Array<Real, 2> KINETIC_RATE_FIELD_2;
  // (layer, segment, constituent) concentrations as transported, before clipping
  Array<Real, 3> C_OLD;
  // (layer, segment, constituent) boundary source/sink in the step (conc x m3/s)
  Array<Real, 3> C_BOUNDARY_SOURCE_SINK;
  // (layer, segment, epiphyton group dim) epiphyton (g/m2)
  Array<Real, 3> EPI;
  // (layer, segment, epiphyton group dim) EPI x wetted perimeter / cell area (g/m3)
  Array<Real, 3> EPIPHYTON_PER_VOLUME;

  // ---- Branch boundary profiles ----
  // (layer, branch) flow through the upstream head boundary (m3/s)
  Array<Real, 2> Q_UPSTREAM_HEAD;
  // (layer, branch) flow through the downstream head boundary (m3/s)
  Array<Real, 2> Q_DOWNSTREAM_HEAD;
  // (layer, branch) volume through the upstream boundary, last accepted step (m3)
  Array<Real, 2> VOLUME_UPSTREAM_HEAD;
  // (layer, branch) the same downstream (m3)
  Array<Real, 2> VOLUME_DOWNSTREAM_HEAD;
  // (layer, branch) temperature profile of the external upstream head (deg C)
  Array<Real, 2> T_UPSTREAM_HEAD;
  // (layer, branch) temperature profile of the external downstream head (deg C)
  Array<Real, 2> T_DOWNSTREAM_HEAD;
  // (layer, branch) heat through the upstream head boundary (deg C m3/s)
  Array<Real, 2> T_FLUX_UPSTREAM_HEAD;
  // (layer, branch) that flux x DLT of the last accepted step
  Array<Real, 2> T_VOLUME_UPSTREAM_HEAD;
  // (layer, branch) heat through the downstream head boundary (deg C m3/s)
  Array<Real, 2> T_FLUX_DOWNSTREAM_HEAD;
  // (layer, branch) that flux x DLT of the last accepted step
  Array<Real, 2> T_VOLUME_DOWNSTREAM_HEAD;
  // (layer, branch) share of the upstream inflow entering each layer of the first segment
  Array<Real, 2> INFLOW_LAYER_FRACTION;
  // (layer, branch) outlet-structure outflow at the downstream end (m3/s)
  Array<Real, 2> QOUT;
  // (layer, constituent, branch) concentration profiles of the external upstream head
  Array<Real, 3> C_UPSTREAM_HEAD;
  // (layer, constituent, branch) the same downstream
  Array<Real, 3> C_DOWNSTREAM_HEAD;
  // (layer, constituent, branch) mass through the upstream head boundary in the step
  Array<Real, 3> C_FLUX_UPSTREAM_HEAD;
  // (layer, constituent, branch) that flux x DLT of the last accepted step
  Array<Real, 3> C_VOLUME_UPSTREAM_HEAD;
  // (layer, constituent, branch) mass through the downstream head boundary
  Array<Real, 3> C_FLUX_DOWNSTREAM_HEAD;
  // (layer, constituent, branch) that flux x DLT of the last accepted step
  Array<Real, 3> C_VOLUME_DOWNSTREAM_HEAD;

  // ---- Per-branch constituent tables, (constituent, branch) ----
  // spatially integrated mass in the branch
  Array<Real, 2> CMBRS;
  // temporally integrated mass in the branch
  Array<Real, 2> CMBRT;
  // concentrations of the total upstream inflow QIN
  Array<Real, 2> CIN;
  // concentrations of the distributed tributary inflow
  Array<Real, 2> CDT;
  // concentrations of the precipitation
  Array<Real, 2> C_PRECIPITATION;
  // concentrations of the water pumped back into the branch
  Array<Real, 2> C_PUMPBACK;
  // flow-weighted concentrations of the structure outflow
  Array<Real, 2> C_BRANCH_OUTFLOW;

  // ---- Initial profiles, read from the per-waterbody profile files ----
  // (layer, waterbody) initial temperature (deg C)
  Array<Real, 2> T_VERTICAL_PROFILE;
  // (layer, waterbody) initial sediment (g/m3)
  Array<Real, 2> SEDIMENT_VERTICAL_PROFILE;
  // (layer, constituent, waterbody) initial concentrations
  Array<Real, 3> C_VERTICAL_PROFILE;
  // (layer, waterbody, epiphyton group) initial epiphyton (g/m2)
  Array<Real, 3> EPIPHYTON_VERTICAL_PROFILE;

  // ---- Epiphyton options, (waterbody, epiphyton group dim) ----
  // "      ON" computes the group
  Array<Text<8>, 2> EPIPHYTON_CALCULATION_SWITCH;
  // "      ON" prints the group
  Array<Text<8>, 2> EPIPHYTON_PRINT_SWITCH;
  // >= 0 uniform (g/m2); -1 vertical profile; < -1 longitudinal profile
  Array<Real, 2> EPIPHYTON_INITIAL;
  // the group is computed
  Array<Logical, 2> EPIPHYTON_CALCULATION;
  // the group is printed in snapshot and contour outputs
  Array<Logical, 2> EPIPHYTON_PRINT;
  // computed group with a uniform initial value
  Array<Logical, 2> EPIPHYTON_INITIAL_UNIFORM;
  // computed group from the vertical profile file
  Array<Logical, 2> EPIPHYTON_INITIAL_VERTICAL_PROFILE;
  // computed group from the longitudinal profile file
  Array<Logical, 2> EPIPHYTON_INITIAL_LONGITUDINAL_PROFILE;

  // ---- Output lists, buffers and cell texts ----
  // (segment, waterbody) segments of the profile file
  Array<Int, 2> PROFILE_SEGMENTS;
  // (segment, waterbody) segments of the snapshot tables and flux output
  Array<Int, 2> SNAPSHOT_SEGMENTS;
  // (segment, waterbody) segments of the spreadsheet file
  Array<Int, 2> SPREADSHEET_SEGMENTS;
  // (segment, waterbody) list positions upstream of the current upstream segment
  Array<Int, 2> SNAPSHOT_SKIP_POSITIONS;
  // Output date lists (Julian days) and their intervals (days), (entry,
  // waterbody).  Each has one entry more than DATE_LIST_CAPACITY for the
  // sentinel date that the schedule set-up writes after the last listed one.
  Array<Real, 2> SNAPSHOT_DATES;
  Array<Real, 2> PROFILE_DATES;
  Array<Real, 2> SPREADSHEET_DATES;
  Array<Real, 2> CONTOUR_DATES;
  Array<Real, 2> VECTOR_DATES;
  Array<Real, 2> SCREEN_DATES;
  Array<Real, 2> FLUX_DATES;
  Array<Real, 2> SNAPSHOT_FREQUENCIES;
  Array<Real, 2> PROFILE_FREQUENCIES;
  Array<Real, 2> SPREADSHEET_FREQUENCIES;
  Array<Real, 2> CONTOUR_FREQUENCIES;
  Array<Real, 2> VECTOR_FREQUENCIES;
  Array<Real, 2> SCREEN_FREQUENCIES;
  Array<Real, 2> FLUX_FREQUENCIES;
  // Model-wide date lists (entry), with the same sentinel entry.
  // Julian days of the time-series output
  Array<Real, 1> TIME_SERIES_DATES;
  // time-series output interval per entry (days)
  Array<Real, 1> TIME_SERIES_FREQUENCIES;
  // Julian days of the withdrawal outflow output
  Array<Real, 1> WITHDRAWAL_OUTPUT_DATES;
  // withdrawal outflow output interval per entry (days)
  Array<Real, 1> WITHDRAWAL_OUTPUT_FREQUENCIES;
  // Per withdrawal-output item: one per output segment, so up to
  // OutputItemCapacity slots.
  // (constituent, item) flow-weighted concentrations of the item's record
  Array<Real, 2> WITHDRAWAL_OUTPUT_C;
  // (derived quantity, item) flow-weighted derived values of the record
  Array<Real, 2> WITHDRAWAL_OUTPUT_DERIVED;
  // (constituent) 8-character fields of one concentration record
  Array<Text<8>, 1> WITHDRAWAL_OUTPUT_C_TEXT;
  // (derived quantity) fields of one derived-quantity record
  Array<Text<8>, 1> WITHDRAWAL_OUTPUT_DERIVED_TEXT;
  // (derived quantity) work sums of a structure outflow
  Array<Real, 1> WITHDRAWAL_OUTPUT_DERIVED_WORK;
  // (layer, segment) cell text of a gridded table (blank when inactive)
  Array<Text<10>, 2> CELL_TEXT;
  // (layer, spreadsheet list position) cell text of a spreadsheet row
  Array<Text<10>, 2> SPREADSHEET_CELL_TEXT;
  // (layer, segment) cell text of the limiting-factor tables
  Array<Text<10>, 2> LIMIT_CELL_TEXT;

  // ---- Branch boundary and connection flags, (branch) ----
  // upstream end is an external head boundary
  Array<Logical, 1> UPSTREAM_EXTERNAL_HEAD;
  // downstream end is an external head boundary
  Array<Logical, 1> DOWNSTREAM_EXTERNAL_HEAD;
  // upstream end is tied to a segment of another branch
  Array<Logical, 1> UPSTREAM_INTERNAL_HEAD;
  // downstream end is tied to a segment of another branch
  Array<Logical, 1> DOWNSTREAM_INTERNAL_HEAD;
  // upstream boundary is a flow boundary
  Array<Logical, 1> UPSTREAM_FLOW_BOUNDARY;
  // downstream boundary is a flow boundary (outlet structures)
  Array<Logical, 1> DOWNSTREAM_FLOW_BOUNDARY;
  // upstream boundary is a head boundary
  Array<Logical, 1> UPSTREAM_HEAD_BOUNDARY;
  // downstream boundary is a head boundary
  Array<Logical, 1> DOWNSTREAM_HEAD_BOUNDARY;
  // upstream inflow comes from another branch
  Array<Logical, 1> UPSTREAM_FED_BY_BRANCH;
  // upstream end takes another branch's outflow as its flow boundary
  Array<Logical, 1> UPSTREAM_FLOW_FROM_BRANCH;
  // the branch continues another end to end
  Array<Logical, 1> UPSTREAM_CONTINUES_BRANCH;
  // the distributed tributary is active
  Array<Logical, 1> DISTRIBUTED_TRIBUTARY_ON;
  // lower branch while the reversible outlet pumps back
  Array<Logical, 1> PUMPBACK_DRAWING;
  // outlet's branch while it pumps back
  Array<Logical, 1> PUMPBACK_RETURNING;
  // lower branch while the outlet generates
  Array<Logical, 1> PUMPBACK_GENERATING;
  // (waterbody) some branch has an external head
  Array<Logical, 1> EXTERNAL_HEADS_PRESENT;

  // ---- Per-waterbody option switches, (waterbody) ----
  // the sediment compartment is computed
  Array<Logical, 1> SEDIMENT_CALCULATION;
  // evaporation wind function in virtual-temperature form
  Array<Logical, 1> EVAPORATION_VT_FORM;
  // short-wave radiation read instead of computed
  Array<Logical, 1> SHORT_WAVE_INPUT;
  // ice cover is computed
  Array<Logical, 1> ICE_CALCULATION;
  // ice cover by the detailed ice-surface heat balance
  Array<Logical, 1> ICE_DETAILED;
  // density includes dissolved solids (constituent 1)
  Array<Logical, 1> FRESH_WATER;
  // constituent 1 is salinity
  Array<Logical, 1> SALT_WATER;
  // stable step includes the diffusion limit
  Array<Logical, 1> TIME_STEP_DIFFUSION_LIMIT;
  // stable step includes the internal-wave limit
  Array<Logical, 1> TIME_STEP_CELERITY_LIMIT;
  // wind speed corrected for fetch
  Array<Logical, 1> FETCH_CORRECTION;
  // vertical viscosity solved implicitly
  Array<Logical, 1> IMPLICIT_SCHEME;
  // the cell limiting the step is recorded and reported
  Array<Logical, 1> LIMITING_STEP_REPORT;
  // heat exchange term by term, not by equilibrium temperature
  Array<Logical, 1> HEAT_TERM_BY_TERM;
  // bottom friction as a Manning coefficient
  Array<Logical, 1> MANNING_FRICTION;
  // branch inflows enter at layers of matching density
  Array<Logical, 1> INFLOW_BY_DENSITY;
  // evaporation is computed and removed
  Array<Logical, 1> EVAPORATION;
  // precipitation is read and added
  Array<Logical, 1> PRECIPITATION;
  // inorganic carbon, pH and carbonate species computed
  Array<Logical, 1> CARBONATE_CHEMISTRY;
  // volume balance computed and tested
  Array<Logical, 1> VOLUME_BALANCE;
  // energy balance computed
  Array<Logical, 1> ENERGY_BALANCE;
  // constituent mass balance computed
  Array<Logical, 1> MASS_BALANCE;
  // all inflows of the waterbody's branches set to zero
  Array<Logical, 1> INFLOWS_OFF;
  // all structure outflows set to zero
  Array<Logical, 1> OUTFLOWS_OFF;
  // surface heat exchange skipped
  Array<Logical, 1> HEAT_EXCHANGE_OFF;
  // wind speed set to zero
  Array<Logical, 1> WIND_OFF;
  // upwind transport terms
  Array<Logical, 1> UPWIND;
  // limiter on the higher-order transport terms
  Array<Logical, 1> ULTIMATE;
  // light extinction read from a time series
  Array<Logical, 1> EXTINCTION_INPUT;

  // ---- Initial-condition switches ----
  // (waterbody) temperature starts uniform
  Array<Logical, 1> T_INITIAL_UNIFORM;
  // (waterbody) temperature from the vertical profile file
  Array<Logical, 1> T_INITIAL_VERTICAL_PROFILE;
  // (waterbody) temperature from the longitudinal profile file
  Array<Logical, 1> T_INITIAL_LONGITUDINAL_PROFILE;
  // (waterbody) the vertical profile file is needed
  Array<Logical, 1> VERTICAL_PROFILE_FILE;
  // (waterbody) the longitudinal profile file is needed
  Array<Logical, 1> LONGITUDINAL_PROFILE_FILE;
  // (waterbody) sediment starts uniform
  Array<Logical, 1> SEDIMENT_INITIAL_UNIFORM;
  // (waterbody) sediment from the vertical profile file
  Array<Logical, 1> SEDIMENT_INITIAL_VERTICAL_PROFILE;
  // (waterbody) sediment from the longitudinal profile file
  Array<Logical, 1> SEDIMENT_INITIAL_LONGITUDINAL_PROFILE;
  // (constituent, waterbody) constituent starts uniform
  Array<Logical, 2> C_INITIAL_UNIFORM;
  // (constituent, waterbody) from the vertical profile file
  Array<Logical, 2> C_INITIAL_VERTICAL_PROFILE;
  // (constituent, waterbody) from the longitudinal profile file
  Array<Logical, 2> C_INITIAL_LONGITUDINAL_PROFILE;

  // ---- Output switches ----
  // (waterbody) snapshot output on
  Array<Logical, 1> SNAPSHOT_ON;
  // (waterbody) profile output on
  Array<Logical, 1> PROFILE_ON;
  // (waterbody) vector-plot output on
  Array<Logical, 1> VECTOR_ON;
  // (waterbody) contour output on
  Array<Logical, 1> CONTOUR_ON;
  // (waterbody) spreadsheet output on
  Array<Logical, 1> SPREADSHEET_ON;
  // (waterbody) screen output on
  Array<Logical, 1> SCREEN_ON;
  // (waterbody) kinetic-flux output written at its dates
  Array<Logical, 1> FLUX_OUTPUT;
  // (waterbody) kinetic-flux output as formatted tables
  Array<Logical, 1> FLUX_OUTPUT_ASCII;
  // (waterbody) kinetic-flux output as binary records
  Array<Logical, 1> FLUX_OUTPUT_BINARY;
  // (waterbody) kinetic fluxes accumulated every step
  Array<Logical, 1> FLUX_ACCUMULATION;
  // (waterbody) snapshot prints the sediment table
  Array<Logical, 1> SEDIMENT_PRINT;
  // (constituent, waterbody) constituent printed
  Array<Logical, 2> C_PRINT;
  // (hydrodynamic field, waterbody) field printed in the snapshot
  Array<Logical, 2> HYDRO_FIELD_PRINT;
  // (derived quantity, waterbody) printed in snapshot and spreadsheet
  Array<Logical, 2> DERIVED_PRINT;
  // (algal group) snapshot prints the limiting-factor table
  Array<Logical, 1> ALGAL_LIMIT_PRINT;

  // ---- Interpolation switches: the input series is interpolated in time ----
  // (branch) inflow series
  Array<Logical, 1> INFLOW_INTERPOLATE;
  // (branch) distributed-tributary series
  Array<Logical, 1> DISTRIBUTED_TRIBUTARY_INTERPOLATE;
  // (branch) external head series and profiles
  Array<Logical, 1> HEAD_INTERPOLATE;
  // (structure slot as read, branch) outlet flow series
  Array<Logical, 2> STRUCTURE_INTERPOLATE;
  // (tributary) tributary series
  Array<Logical, 1> TRIBUTARY_INTERPOLATE;
  // (withdrawal) withdrawal flow series
  Array<Logical, 1> WITHDRAWAL_INTERPOLATE;
  // (withdrawal group) group flow and blending target
  Array<Logical, 1> GROUP_INTERPOLATE;
  // (waterbody) meteorological series
  Array<Logical, 1> METEOROLOGY_INTERPOLATE;
  // (waterbody) light-extinction series
  Array<Logical, 1> EXTINCTION_INTERPOLATE;

  // ---- Tributary, cell and device flags ----
  // (tributary slot) placement " DENSITY"
  Array<Logical, 1> TRIBUTARY_BY_DENSITY;
  // (tributary slot) placement " SPECIFY"
  Array<Logical, 1> TRIBUTARY_SPECIFIED;
  // (segment) bottom layer is the surface layer
  Array<Logical, 1> SINGLE_LAYER_SEGMENT;
  // (layer, segment) closed to horizontal flow by a barrier
  Array<Logical, 2> BARRIER_CELL;
  // (branch) flag of the ice-cover computation
  Array<Logical, 1> BRANCH_ICE_THICKNESS_FLAG;
  // (segment) every layer at or below the ice-formation temperature
  Array<Logical, 1> COLUMN_BELOW_ICE_TEMPERATURE;
  // (spillway) withdrawal upstream plus tributary downstream
  Array<Logical, 1> SPILLWAY_LATERAL;
  // (gate) the same
  Array<Logical, 1> GATE_LATERAL;
  // (pump) the same
  Array<Logical, 1> PUMP_LATERAL;
  // (pipe) the same
  Array<Logical, 1> PIPE_LATERAL;
  // (withdrawal slot, spillway) spillway with gas transfer delivers through the slot
  Array<Logical, 2> SPILLWAY_GAS_WITHDRAWAL;
  // (withdrawal slot, gate) the same for a gate
  Array<Logical, 2> GATE_GAS_WITHDRAWAL;
};

}  // namespace rv
