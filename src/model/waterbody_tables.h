// Per-waterbody parameter and file-name tables.
//
// Everything held once per waterbody (option keywords, physical and kinetic
// coefficients, meteorology, file names, output schedules, the surface
// layer), the per-segment surface heat-exchange values, the coefficients of
// the generic, CBOD and algal/epiphyton oxygen groups, the per-constituent
// names, units and lists, and the time-step and restart date lists.
//
// Created once at start-up, after the named views, with their final extents
// and zero-filled (texts blank-filled); kept until the program ends.  Keyword
// tables hold 8-character option keywords compared as whole, right-justified
// values ("      ON").  Rates marked "per second after set-up" are read per
// day and converted once by the rate conversion.
#pragma once

#include <cstdint>

#include "model/array.h"

namespace rv {

struct WaterbodyTables {
  // ------------------------------------------------------------ per-waterbody option keywords
  // (WATERBODY_COUNT each)
  Array<Text<8>, 1> TIME_STEP_DIFFUSION_LIMIT_SWITCH;  // "      ON": limit the step by diffusion
  Array<Text<8>, 1> TIME_STEP_CELERITY_LIMIT_SWITCH;   // "      ON": limit the step by wave celerity
  Array<Text<8>, 1> WATER_TYPE;                        // "   FRESH" or "    SALT"
  Array<Text<8>, 1> ICE_CALCULATION_SWITCH;            // "      ON": compute ice cover
  Array<Text<8>, 1> ICE_METHOD;                        // "  DETAIL": detailed ice heat balance
  Array<Text<8>, 1> SHORT_WAVE_INPUT_SWITCH;    // "      ON": short-wave read with the meteorology
  Array<Text<8>, 1> EVAPORATION_VT_FORM_SWITCH;  // "      ON": virtual-temperature wind function
  Array<Text<8>, 1> FETCH_CORRECTION_SWITCH;     // "      ON": fetch correction of the wind
  Array<Text<8>, 1> EDDY_VISCOSITY_FORMULA;      // "     RVN", "    NICK", "   PARAB", "     RNG"
  Array<Text<8>, 1> VERTICAL_VISCOSITY_SCHEME;   // "     IMP": implicit vertical viscosity term
  Array<Text<8>, 1> SEDIMENT_CALCULATION_SWITCH;  // "      ON": sediment compartment computed
  Array<Text<8>, 1> SEDIMENT_PRINT_SWITCH;        // "      ON": sediment printed
  Array<Text<8>, 1> REAERATION_WATERBODY_TYPE;    // "   RIVER", "    LAKE" or " ESTUARY"
  Array<Int, 1> REAERATION_EQUATION;  // formula number within the type (river/estuary 0 = by depth and velocity)
  Array<Text<8>, 1> SNAPSHOT_SWITCH;     // "      ON": snapshot output
  Array<Text<8>, 1> SCREEN_SWITCH;       // "      ON": screen progress line
  Array<Text<8>, 1> PROFILE_SWITCH;      // "      ON": profile output
  Array<Text<8>, 1> SPREADSHEET_SWITCH;  // "      ON": spreadsheet output
  Array<Text<8>, 1> CONTOUR_SWITCH;      // "      ON": contour output
  Array<Text<8>, 1> VECTOR_SWITCH;       // "      ON": vector-plot output
  Array<Text<8>, 1> FLUX_OUTPUT_FORM;    // "   ASCII" or "  BINARY" kinetic-flux file

  // ------------------------------------------------------------ waterbody description, physical coefficients
  // (WATERBODY_COUNT each)
  Array<Real, 1> LATITUDE;   // degrees
  Array<Real, 1> LONGITUDE;  // degrees
  // Elevation (m) of the bottom face of the lowest layer (elsewhere also
  // called the waterbody bottom elevation).
  Array<Real, 1> EL_BOTTOM;
  // Branch at whose downstream end EL_BOTTOM applies in a sloped waterbody
  // (the branch the layer-elevation propagation starts from).
  Array<Int, 1> BOTTOM_REFERENCE_BRANCH;
  Array<Real, 1> T_INITIAL;      // initial temperature, C (>= 0 uniform, -1 vertical file, < -1 longitudinal file)
  Array<Real, 1> ICETH_INITIAL;  // initial ice thickness, m
  Array<Real, 1> ICE_ALBEDO;     // fraction of short-wave reflected by ice
  Array<Real, 1> ICE_WATER_HEAT_EXCHANGE;  // water-to-ice heat-exchange coefficient
  Array<Real, 1> ICE_SURFACE_ABSORPTION;   // fraction of non-reflected short-wave absorbed at the ice surface
  Array<Real, 1> ICE_LIGHT_EXTINCTION;     // light extinction of ice, 1/m
  Array<Real, 1> ICE_MINIMUM_THICKNESS;    // ice thickness threshold, m
  Array<Real, 1> ICE_FORMATION_TEMPERATURE;  // surface temperature threshold of ice formation, C
  Array<Real, 1> WATER_LIGHT_EXTINCTION;     // light extinction of the water, 1/m
  Array<Real, 1> SHORTWAVE_SURFACE_FRACTION;  // fraction of net short-wave absorbed in the surface layer
  Array<Real, 1> ORGANIC_LIGHT_EXTINCTION;    // extinction per g/m3 of particulate organic matter, 1/m
  Array<Real, 1> SOLIDS_LIGHT_EXTINCTION;     // extinction per g/m3 of inorganic suspended solids, 1/m
  Array<Real, 1> HORIZONTAL_VISCOSITY_COEFFICIENT;    // horizontal eddy viscosity, m2/s
  Array<Real, 1> HORIZONTAL_DIFFUSIVITY_COEFFICIENT;  // horizontal dispersion, m2/s
  Array<Real, 1> SEDIMENT_HEAT_EXCHANGE;       // sediment-water heat-exchange coefficient
  Array<Real, 1> SEDIMENT_TEMPERATURE;         // sediment temperature, C
  Array<Real, 1> SEDIMENT_SHORTWAVE_FRACTION;  // fraction of bottom short-wave returned as heat
  Array<Real, 1> INTERFACIAL_FRICTION;         // interfacial friction factor
  Array<Real, 1> WIND_FUNCTION_A;  // a of the evaporation wind function a + b W^c
  Array<Real, 1> WIND_FUNCTION_B;  // b
  Array<Real, 1> WIND_FUNCTION_C;  // exponent c
  Array<Real, 1> WIND_HEIGHT;      // wind measurement height, m
  Array<Real, 1> AZ_MAXIMUM;       // maximum vertical eddy viscosity, m2/s

  // ------------------------------------------------------------ meteorology and surface heat exchange
  // Per waterbody (WATERBODY_COUNT):
  Array<Real, 1> TAIR;        // air temperature, C
  Array<Real, 1> TDEW;        // dew-point temperature, C
  Array<Real, 1> WIND_SPEED;  // wind speed at WIND_HEIGHT, m/s
  Array<Real, 1> PHI;         // wind direction, rad
  Array<Real, 1> CLOUD;       // cloud cover
  Array<Real, 1> SRON;        // net short-wave solar radiation, W/m2
  Array<Real, 1> LONGWAVE_RADIATION;  // atmospheric long-wave radiation, W/m2
  // Per segment (SEGMENT_COUNT):
  Array<Real, 1> CSHE;  // surface heat-exchange coefficient, m/s
  Array<Real, 1> ET;    // equilibrium temperature, C
  Array<Real, 1> NET_SURFACE_HEAT_FLUX;  // net heat flux at the surface, W/m2
  Array<Real, 1> BACK_RADIATION;         // long-wave back radiation of the water or ice surface, W/m2
  Array<Real, 1> CONDUCTION_HEAT_FLUX;   // conductive heat flux at the surface, W/m2
  Array<Real, 1> EVAPORATION_HEAT_FLUX;  // evaporative heat flux, W/m2
  Array<Real, 1> SHADE;            // fraction of short-wave radiation reaching the water
  Array<Real, 1> REAERATION_RATE;  // surface oxygen transfer velocity, m/s (temperature-corrected)

  // ------------------------------------------------------------ per-waterbody file names
  // (WATERBODY_COUNT each, 72 characters)
  Array<Text<72>, 1> BATHYMETRY_FILE;
  Array<Text<72>, 1> METEOROLOGY_FILE;
  Array<Text<72>, 1> EXTINCTION_FILE;
  Array<Text<72>, 1> INITIAL_VERTICAL_PROFILE_FILE;
  Array<Text<72>, 1> INITIAL_LONGITUDINAL_PROFILE_FILE;
  Array<Text<72>, 1> SNAPSHOT_FILE;
  Array<Text<72>, 1> PROFILE_FILE;
  Array<Text<72>, 1> SPREADSHEET_FILE;
  Array<Text<72>, 1> CONTOUR_FILE;
  Array<Text<72>, 1> VECTOR_FILE;
  Array<Text<72>, 1> FLUX_FILE;

  // ------------------------------------------------------------ output and time-step schedules
  // Per waterbody (WATERBODY_COUNT): next output day (Julian day), position in
  // the date/frequency list, and number of listed dates of each output kind.
  Array<Real, 1> NEXT_SNAPSHOT_DATE;
  Array<Real, 1> NEXT_SCREEN_DATE;
  Array<Real, 1> NEXT_PROFILE_DATE;
  Array<Real, 1> NEXT_SPREADSHEET_DATE;
  Array<Real, 1> NEXT_CONTOUR_DATE;
  Array<Real, 1> NEXT_VECTOR_DATE;
  Array<Real, 1> NEXT_FLUX_DATE;
  Array<Int, 1> SNAPSHOT_DATE_INDEX;
  Array<Int, 1> SCREEN_DATE_INDEX;
  Array<Int, 1> PROFILE_DATE_INDEX;
  Array<Int, 1> SPREADSHEET_DATE_INDEX;
  Array<Int, 1> CONTOUR_DATE_INDEX;
  Array<Int, 1> VECTOR_DATE_INDEX;
  Array<Int, 1> FLUX_DATE_INDEX;
  Array<Int, 1> SNAPSHOT_DATE_COUNT;
  Array<Int, 1> SCREEN_DATE_COUNT;
  Array<Int, 1> PROFILE_DATE_COUNT;
  Array<Int, 1> SPREADSHEET_DATE_COUNT;
  Array<Int, 1> CONTOUR_DATE_COUNT;
  Array<Int, 1> VECTOR_DATE_COUNT;
  Array<Int, 1> FLUX_DATE_COUNT;
  Array<Int, 1> N_SNAPSHOT_SEGMENTS;     // segments listed for the snapshot
  Array<Int, 1> N_PROFILE_SEGMENTS;      // segments of the profile output
  Array<Int, 1> N_SPREADSHEET_SEGMENTS;  // segments of the spreadsheet output
  // Listed snapshot segments upstream of their branch's CUS, rebuilt each
  // step (the snapshot tables call it the inactive count).
  Array<Int, 1> SNAPSHOT_SKIP_COUNT;
  Array<Int, 1> SNAPSHOT_FIRST_POSITION;  // one past the last skipped list position (1: none skipped)
  Array<Int, 1> SNAPSHOT_DEEPEST_LAYER;   // largest K_BOTTOM over the snapshot segments
  Array<Int, 1> PROFILE_COUNT;            // profiles written so far
  // Model-wide lists, m.DateListExtent() entries each: DATE_LIST_CAPACITY
  // entries plus one for the sentinel the set-up writes after the last date,
  // so the due test may read the entry after the current one.
  Array<Real, 1> RESTART_DATES;        // Julian days of the restart output list
  Array<Real, 1> RESTART_FREQUENCIES;  // restart output interval per list entry, days
  Array<Real, 1> DLT_INTERVAL_START;     // Julian day at which each time-step interval begins
  Array<Real, 1> DLT_INTERVAL_MAX;       // maximum time step of each interval, s
  Array<Real, 1> DLT_INTERVAL_FRACTION;  // fraction of the stable step used in each interval

  // ------------------------------------------------------------ per-waterbody state, channels and balances
  // (WATERBODY_COUNT each)
  Array<Int, 1> KT;     // surface layer (top active layer)
  Array<Real, 1> ELKT;  // elevation of the surface layer, m
  Array<Int, 1> WATERBODY_DEEPEST_LAYER;  // deepest bottom layer over the waterbody's segments
  Array<Int, 1> BATHYMETRY_UNIT;                    // channel 40 + 3 (JW - 1)
  Array<Int, 1> INITIAL_VERTICAL_PROFILE_UNIT;      // channel 41 + 3 (JW - 1)
  Array<Int, 1> INITIAL_LONGITUDINAL_PROFILE_UNIT;  // channel 42 + 3 (JW - 1)
  Array<Real, 1> VOLUME_ERROR_PERCENT;  // volume balance error, percent
  Array<Real, 1> ESR;  // spatially integrated heat content
  Array<Real, 1> ETR;  // temporally integrated heat

  // ------------------------------------------------------------ kinetic coefficients of each waterbody
  // (WATERBODY_COUNT each)
  Array<Real, 1> SEDIMENT_INITIAL;  // initial sediment (>= 0 uniform, -1 vertical file, < -1 longitudinal file)
  Array<Real, 1> SEDIMENT_INITIAL_FACTOR;  // factor on the initial sediment cells
  Array<Real, 1> SEDIMENT_DECAY_RATE;      // sediment decay, per second after set-up
  Array<Real, 1> SOD_FACTOR;               // factor on the segments' sediment oxygen demand
  Array<Real, 1> SOD_T1;  // sediment/SOD temperature factor: lower temperature, C
  Array<Real, 1> SOD_T2;  // upper temperature, C
  Array<Real, 1> SOD_K1;  // fraction at SOD_T1
  Array<Real, 1> SOD_K2;  // fraction at SOD_T2
  Array<Real, 1> REAERATION_COEFFICIENT_1;  // coefficients of the user-defined reaeration formulas
  Array<Real, 1> REAERATION_COEFFICIENT_2;
  Array<Real, 1> REAERATION_COEFFICIENT_3;
  Array<Real, 1> REAERATION_COEFFICIENT_4;
  Array<Real, 1> LDOM_DECAY_RATE;    // per second after set-up
  Array<Real, 1> RDOM_DECAY_RATE;    // per second after set-up
  Array<Real, 1> LDOM_TO_RDOM_RATE;  // per second after set-up
  Array<Real, 1> LPOM_DECAY_RATE;    // per second after set-up
  Array<Real, 1> RPOM_DECAY_RATE;    // per second after set-up
  Array<Real, 1> LPOM_TO_RPOM_RATE;  // per second after set-up
  Array<Real, 1> POM_SETTLING_VELOCITY;  // m/s after set-up
  Array<Real, 1> ORGANIC_P_FRACTION;   // stoichiometry of organic matter
  Array<Real, 1> ORGANIC_N_FRACTION;
  Array<Real, 1> ORGANIC_C_FRACTION;
  Array<Real, 1> ORGANIC_SI_FRACTION;
  Array<Real, 1> OM_DECAY_T1;  // organic-matter decay temperature factor: lower temperature, C
  Array<Real, 1> OM_DECAY_T2;  // upper temperature, C
  Array<Real, 1> OM_DECAY_K1;  // fraction at OM_DECAY_T1
  Array<Real, 1> OM_DECAY_K2;  // fraction at OM_DECAY_T2
  Array<Real, 1> PO4_SEDIMENT_RELEASE_FRACTION;  // fraction of SOD released as PO4
  Array<Real, 1> PO4_PARTITION_COEFFICIENT;      // PO4 sorption on suspended solids
  Array<Real, 1> NH4_SEDIMENT_RELEASE_FRACTION;  // fraction of SOD released as NH4
  Array<Real, 1> NITRIFICATION_RATE;             // per second after set-up
  Array<Real, 1> NITRIFICATION_T1;  // nitrification temperature factor: lower temperature, C
  Array<Real, 1> NITRIFICATION_T2;  // upper temperature, C
  Array<Real, 1> NITRIFICATION_K1;  // fraction at NITRIFICATION_T1
  Array<Real, 1> NITRIFICATION_K2;  // fraction at NITRIFICATION_T2
  Array<Real, 1> DENITRIFICATION_RATE;      // water-column denitrification, per second after set-up
  Array<Real, 1> NO3_SEDIMENT_UPTAKE_RATE;  // sediment uptake of NO3, per second after set-up
  Array<Real, 1> DENITRIFICATION_T1;  // denitrification temperature factor: lower temperature, C
  Array<Real, 1> DENITRIFICATION_T2;  // upper temperature, C
  Array<Real, 1> DENITRIFICATION_K1;  // fraction at DENITRIFICATION_T1
  Array<Real, 1> DENITRIFICATION_K2;  // fraction at DENITRIFICATION_T2
  Array<Real, 1> DSI_SEDIMENT_RELEASE_FRACTION;  // fraction of SOD released as dissolved silica
  Array<Real, 1> PBSI_SETTLING_VELOCITY;         // m/s after set-up
  Array<Real, 1> PBSI_DECAY_RATE;                // biogenic silica dissolution, per second after set-up
  Array<Real, 1> DSI_PARTITION_COEFFICIENT;      // dissolved-silica sorption on suspended solids
  Array<Real, 1> FE_SEDIMENT_RELEASE_FRACTION;   // fraction of SOD released as iron
  Array<Real, 1> FE_SETTLING_VELOCITY;           // m/s after set-up
  Array<Real, 1> CO2_SEDIMENT_RELEASE_FRACTION;  // fraction of SOD released as inorganic carbon
  Array<Real, 1> O2_PER_NH4;  // oxygen consumed per unit NH4 nitrified
  Array<Real, 1> O2_PER_OM;   // oxygen consumed per unit organic matter decayed

  // ------------------------------------------------------------ kinetic coefficients of each constituent group
  // Per generic constituent (GENERIC_CONSTITUENT_COUNT):
  Array<Real, 1> GENERIC_THETA;              // temperature coefficient of the decay
  Array<Real, 1> GENERIC_ZERO_ORDER_RATE;    // per second after set-up
  Array<Real, 1> GENERIC_FIRST_ORDER_RATE;   // per second after set-up
  Array<Real, 1> GENERIC_SETTLING_VELOCITY;  // m/s after set-up
  // Per CBOD group (CBOD_GROUP_COUNT):
  Array<Real, 1> CBOD_DECAY_COEFFICIENT;  // decay rate at 20 C, per second after set-up
  Array<Real, 1> CBOD_THETA;              // temperature coefficient of the decay
  Array<Real, 1> CBOD_ULTIMATE_RATIO;     // ratio applied to the decay in the DO balance
  Array<Real, 1> CBOD_P_RATIO;  // phosphorus per unit CBOD decayed
  Array<Real, 1> CBOD_N_RATIO;  // nitrogen per unit CBOD
  Array<Real, 1> CBOD_C_RATIO;  // carbon per unit CBOD
  // Per algal group (ALGAL_GROUP_COUNT):
  Array<Real, 1> O2_PER_ALGAL_RESPIRATION;  // oxygen consumed per unit respiration
  Array<Real, 1> O2_PER_ALGAL_GROWTH;       // oxygen produced per unit growth
  // Per epiphyton group (EPIPHYTON_GROUP_DIM: one element even without groups):
  Array<Real, 1> O2_PER_EPIPHYTON_RESPIRATION;
  Array<Real, 1> O2_PER_EPIPHYTON_GROWTH;

  // ------------------------------------------------------------ per-constituent tables
  // (CONSTITUENT_COUNT each unless noted)
  Array<Text<8>, 1> CONSTITUENT_LABEL;          // label of the active-constituent card, right-adjusted
  Array<Text<8>, 1> CONSTITUENT_ACTIVE_SWITCH;  // "      ON": constituent simulated
  Array<Text<43>, 1> CONSTITUENT_NAME;          // title: name, comma, units
  Array<Text<19>, 1> CONSTITUENT_SHORT_NAME;    // name up to the comma
  Array<Text<6>, 1> CONSTITUENT_UNITS;          // unit text after the comma
  Array<Text<6>, 1> CONSTITUENT_CONCENTRATION_UNITS;  // printed concentration unit
  Array<Text<4>, 1> CONSTITUENT_MASS_UNIT;            // mass unit companion of the unit text
  Array<Real, 1> CONSTITUENT_OUTPUT_MULTIPLIER;  // factor applied before output
  Array<Int, 1> ACTIVE_CONSTITUENT_INDEX;        // entry j: constituent number of the j-th active one
  // Per branch (CONSTITUENT_COUNT, BRANCH_COUNT), in the column order of the
  // branch's concentration file, entries 1 .. the branch's count: the
  // constituents read from its inflow, distributed-tributary and
  // precipitation concentration files.  Each branch has its own column, as
  // each tributary has in TRIBUTARY_CONSTITUENT_LIST, so that branches with
  // different files do not overwrite each other's lists.
  Array<Int, 2> INFLOW_CONSTITUENT_LIST;
  Array<Int, 2> DISTRIBUTED_TRIBUTARY_CONSTITUENT_LIST;
  Array<Int, 2> PRECIPITATION_CONSTITUENT_LIST;
  Array<Real, 1> OUTFLOW_QC_SUM;       // work sum of layer flow x concentration, g/s
  Array<Real, 1> OUTFLOW_DERIVED_SUM;  // work sum of layer flow x derived quantity (23)

  // ------------------------------------------------------------ withdrawal-output work values
  // Per withdrawal-output item (SEGMENT_COUNT x LAYER_COUNT, the bound of the
  // item count, like the other per-item tables):
  Array<Real, 1> WITHDRAWAL_OUTPUT_TOTAL_Q;  // total outflow of the item, m3/s
  Array<Real, 1> WITHDRAWAL_OUTPUT_TOTAL_T;  // sum of flow x temperature, then the flow-weighted temperature, C
};

}  // namespace rv
