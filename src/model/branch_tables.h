// Per-branch, per-segment, per-group and name tables.
//
// The description of the branches and their boundary values, the per-branch
// input file names, the volume and heat balance accumulators, the per-segment
// state of the free surface, wind and ice, the free-surface and velocity
// solution work arrays, the kinetic coefficients of the suspended-solids,
// algal and epiphyton groups, and the names, labels and selection lists of
// constituents, hydrodynamic fields, flux terms and derived quantities.
//
// Created once at start-up, after the per-waterbody tables, with their final
// extents and zero-filled (texts blank-filled); kept until the program ends.
// Face I of a per-face array lies between segments I and I+1.
#pragma once

#include "model/array.h"

namespace rv {

struct BranchTables {
  // ------------------------------------------------------------ branch description
  // Per waterbody (WATERBODY_COUNT): its branches are FIRST .. LAST.
  Array<Int, 1> WATERBODY_FIRST_BRANCH;
  Array<Int, 1> WATERBODY_LAST_BRANCH;
  // Per branch (BRANCH_COUNT):
  Array<Int, 1> BRANCH_UPSTREAM_SEGMENT;          // first (upstream) segment
  Array<Int, 1> BRANCH_DOWNSTREAM_SEGMENT;        // last (downstream) segment
  Array<Int, 1> BRANCH_UPSTREAM_HEAD_SEGMENT;     // segment joined by the upstream end (0 none, -1 external head)
  Array<Int, 1> BRANCH_DOWNSTREAM_HEAD_SEGMENT;   // segment joined by the downstream end (0 none, -1 external head)
  Array<Int, 1> BRANCH_UPSTREAM_BOUNDARY_CODE;    // 5th integer of the branch card
  Array<Int, 1> BRANCH_DOWNSTREAM_BOUNDARY_CODE;  // 6th integer of the branch card
  Array<Int, 1> BRANCH_UPSTREAM_HEAD_BRANCH;      // branch holding BRANCH_UPSTREAM_HEAD_SEGMENT
  Array<Int, 1> BRANCH_DOWNSTREAM_HEAD_BRANCH;    // branch holding BRANCH_DOWNSTREAM_HEAD_SEGMENT
  // Downstream-head segment in use: moved to the joined branch's CUS when
  // that branch's upstream segments are removed.
  Array<Int, 1> BRANCH_CURRENT_DOWNSTREAM_HEAD_SEGMENT;
  Array<Int, 1> CUS;                // current upstream (first active) segment
  Array<Int, 1> BRANCH_MIN_LAYERS;  // fewest active layers for a segment to stay in the branch
  Array<Real, 1> BRANCH_SLOPE;        // bottom slope (tangent of the slope angle), m/m
  Array<Real, 1> BRANCH_SLOPE_ANGLE;  // atan(BRANCH_SLOPE), rad
  Array<Real, 1> COS_BRANCH_SLOPE;
  Array<Real, 1> SIN_BRANCH_SLOPE;
  Array<Int, 1> BRANCH_ELEVATION_DONE;  // 1 once the layer-top elevations of the branch are set
  Array<Int, 1> N_STRUCTURES;           // outlet structures of the branch as read
  Array<Text<8>, 1> DISTRIBUTED_TRIBUTARY_SWITCH;  // distributed-tributary keyword

  // ------------------------------------------------------------ per-branch boundary values of the step
  // (BRANCH_COUNT each)
  Array<Real, 1> QIN;   // total upstream inflow, QIN_INPUT + QIN_FROM_STRUCTURES, m3/s
  Array<Real, 1> TIN;   // temperature of QIN, C
  Array<Real, 1> QDTR;  // distributed-tributary inflow, m3/s
  Array<Real, 1> TDTR;  // distributed-tributary temperature, C
  Array<Real, 1> PRECIPITATION_RATE;  // m/s
  Array<Real, 1> T_PRECIPITATION;     // precipitation temperature, C
  Array<Real, 1> ELUH;  // external upstream head elevation, m
  Array<Real, 1> ELDH;  // external downstream head elevation, m
  Array<Int, 1> K_INFLOW_TOP;     // upper layer of the upstream inflow placement
  Array<Int, 1> K_INFLOW_BOTTOM;  // lower layer of the upstream inflow placement
  Array<Real, 1> BRANCH_TOTAL_OUTFLOW;  // sum of the outlet-structure outflows, m3/s
  Array<Real, 1> T_BRANCH_OUTFLOW;      // flow-weighted temperature of that outflow, C
  Array<Real, 1> T_PUMPBACK;            // temperature of the water pumped back into the branch, C

  // ------------------------------------------------------------ per-branch input file names
  // (BRANCH_COUNT each, 72 characters)
  Array<Text<72>, 1> QIN_FILE;
  Array<Text<72>, 1> TIN_FILE;
  Array<Text<72>, 1> CIN_FILE;
  Array<Text<72>, 1> QDTR_FILE;
  Array<Text<72>, 1> TDTR_FILE;
  Array<Text<72>, 1> CDT_FILE;
  Array<Text<72>, 1> PRECIPITATION_FILE;
  Array<Text<72>, 1> T_PRECIPITATION_FILE;
  Array<Text<72>, 1> C_PRECIPITATION_FILE;
  Array<Text<72>, 1> ELUH_FILE;
  Array<Text<72>, 1> T_UPSTREAM_HEAD_FILE;
  Array<Text<72>, 1> C_UPSTREAM_HEAD_FILE;
  Array<Text<72>, 1> ELDH_FILE;
  Array<Text<72>, 1> T_DOWNSTREAM_HEAD_FILE;
  Array<Text<72>, 1> C_DOWNSTREAM_HEAD_FILE;
  Array<Text<72>, 1> STRUCTURE_OUTFLOW_FILE;  // one flow per outlet structure of the branch

  // ------------------------------------------------------------ volume and energy balance terms
  // Per branch (BRANCH_COUNT); cumulative volumes in m3, heat as temperature x volume.
  Array<Real, 1> VOLEV;  // evaporation volume (negative)
  Array<Real, 1> VOL_PRECIPITATION;
  Array<Real, 1> VOL_WITHDRAWAL;
  Array<Real, 1> VOL_DISTRIBUTED_TRIBUTARY;
  Array<Real, 1> VOL_UPSTREAM_HEAD;    // across the upstream head boundary
  Array<Real, 1> VOL_DOWNSTREAM_HEAD;  // across the downstream head boundary
  // Through the upstream end: the upstream inflow, and the water of the
  // cells the grid adjustment brings into or takes out of the branch.
  Array<Real, 1> VOL_UPSTREAM_INFLOW;
  Array<Real, 1> VOL_DOWNSTREAM_OUTFLOW;
  Array<Real, 1> VOL_TRIBUTARY;
  Array<Real, 1> VOLSBR;  // spatially integrated volume change (free surface and grid adjustment)
  Array<Real, 1> VOLTBR;  // temporally integrated volume
  Array<Real, 1> BRANCH_VOLUME_CHANGE;  // volume change of the step from the free surface
  // Per waterbody (WATERBODY_COUNT):
  Array<Real, 1> VOLSR;  // sum of VOLSBR over the waterbody's branches
  Array<Real, 1> VOLTR;  // sum of VOLTBR over the waterbody's branches
  // Per branch (BRANCH_COUNT):
  Array<Real, 1> HEAT_EVAPORATION;
  Array<Real, 1> HEAT_PRECIPITATION;
  Array<Real, 1> HEAT_WITHDRAWAL;
  Array<Real, 1> HEAT_DISTRIBUTED_TRIBUTARY;
  Array<Real, 1> HEAT_TRIBUTARY;
  Array<Real, 1> HEAT_UPSTREAM_HEAD;
  Array<Real, 1> HEAT_DOWNSTREAM_HEAD;
  Array<Real, 1> HEAT_UPSTREAM_INFLOW;
  Array<Real, 1> HEAT_DOWNSTREAM_OUTFLOW;
  Array<Real, 1> HEAT_SURFACE_EXCHANGE;
  Array<Real, 1> HEAT_SEDIMENT;
  Array<Real, 1> HEAT_ICE;
  Array<Real, 1> ESBR;  // spatially integrated heat content
  Array<Real, 1> ETBR;  // temporally integrated heat: BRANCH_INITIAL_HEAT plus the accumulators
  Array<Real, 1> BRANCH_INITIAL_HEAT;  // heat content at the start

  // ------------------------------------------------------------ per-segment arrays
  // (SEGMENT_COUNT each)
  Array<Real, 1> SEGMENT_LENGTH;          // m
  Array<Real, 1> SEGMENT_CENTRE_SPACING;  // distance from the centre of I to that of I+1, m
  Array<Real, 1> SEGMENT_ORIENTATION;     // rad
  Array<Real, 1> SEGMENT_FRICTION;        // Manning n or Chezy C
  Array<Real, 1> SEGMENT_GRADIENT_FACTOR;  // factor of the horizontal-gradient momentum terms
  Array<Int, 1> K_TOP_SEGMENT;        // layer holding the water surface
  Array<Int, 1> K_TOP_SEGMENT_SAVED;  // copy after the initial conditions
  Array<Int, 1> K_BOTTOM;             // bottom active layer
  Array<Int, 1> K_BOTTOM_INTERFACE;   // min(K_BOTTOM(I), K_BOTTOM(I+1)): bottom layer of face I
  Array<Real, 1> ELWS;     // water-surface elevation, m
  Array<Real, 1> Z;        // water-surface depression below the top of the surface layer, m (down positive)
  Array<Real, 1> Z_SAVED;  // copy after the initial conditions
  Array<Real, 1> SURFACE_LAYER_THICKNESS;      // current level, m
  Array<Real, 1> SURFACE_LAYER_THICKNESS_NEW;  // from the new free surface, m
  Array<Real, 1> SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE;        // mean of the two adjoining new thicknesses, m
  Array<Real, 1> SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE_SAVED;  // copy at the end of each step
  Array<Real, 1> SURFACE_LAYER_CENTRE_SPACING;        // centre of the surface layer to that below, m
  Array<Real, 1> SURFACE_LAYER_CENTRE_SPACING_SAVED;  // copy after the initial conditions
  Array<Real, 1> SURFACE_LAYER_WIDTH;        // SURFACE_LAYER_AREA / thickness, m
  Array<Real, 1> SURFACE_LAYER_WIDTH_SAVED;  // copy after the initial conditions
  Array<Real, 1> SURFACE_LAYER_AREA;      // cross-sectional area of the surface layer, m2
  Array<Real, 1> SURFACE_LAYER_AREA_NEW;  // the same at the new free surface, m2
  Array<Real, 1> SURFACE_LAYER_VOLUME;    // volume of the surface cell, m3
  Array<Real, 1> BHRKT1;           // surface-layer cross-section at the downstream face, m2
  Array<Real, 1> BHRKT1_PREVIOUS;  // BHRKT1 of the previous step, m2
  Array<Real, 1> FACE_AREA_OVER_DENSITY;   // per face: sum over layers of area / density of both cells
  Array<Real, 1> FACE_FORCE_SUM;           // per face: sum over layers of the momentum forcing
  Array<Real, 1> FACE_FLOW_FROM_VELOCITY;  // per face: sum of U x face area over open layers, m3/s
  Array<Real, 1> Q;                        // flow of the segment, m3/s
  Array<Real, 1> FLOW_CORRECTION_PERCENT;  // per face: velocity flow minus continuity flow, percent
  // Tridiagonal free-surface system of a branch and its forward elimination.
  Array<Real, 1> SURFACE_SYSTEM_LOWER;     // coefficient of Z(I-1)
  Array<Real, 1> SURFACE_SYSTEM_DIAGONAL;
  Array<Real, 1> SURFACE_SYSTEM_UPPER;
  Array<Real, 1> SURFACE_SYSTEM_RHS;       // column continuity sum, then the right-hand side
  Array<Real, 1> SURFACE_SYSTEM_PIVOT;
  Array<Real, 1> SURFACE_SYSTEM_ELIMINATED_RHS;
  Array<Real, 1> SEGMENT_SOURCE_SINK_SUM;  // sum of Q_SOURCE_SINK over the layers, m3/s
  Array<Real, 1> EV;  // evaporation rate
  Array<Real, 1> PR;  // precipitation inflow, m3/s
  Array<Real, 1> Q_DISTRIBUTED_TRIBUTARY;  // distributed-tributary inflow of the segment, m3/s
  Array<Real, 1> WIND_STRESS_LONGITUDINAL;
  Array<Real, 1> WIND_STRESS_LATERAL;
  Array<Real, 1> WIND_SPEED_10M;        // m/s
  Array<Real, 1> WIND_DRAG_COEFFICIENT;
  Array<Real, 1> FETCH_LENGTH;          // m
  Array<Real, 1> ICETH;                 // ice thickness, m
  Array<Logical, 1> ICE_COVER;          // ice present
  Array<Real, 1> ICE_FREE_FACTOR;       // 1 without ice, 0 under ice
  Array<Real, 1> SEDIMENT_OXYGEN_DEMAND;  // g/m2/day as read, per second after set-up
  Array<Real, 1> SOD_SAVED;               // converted and scaled by the waterbody's SOD factor
  // "Seg_" and the segment number: spreadsheet column captions, indexed by
  // position in the spreadsheet segment list.
  Array<Text<8>, 1> SPREADSHEET_SEGMENT_LABEL;

  // ------------------------------------------------------------ per-layer work of the velocity solution
  // (LAYER_COUNT each): implicit vertical-viscosity system of the current column.
  Array<Real, 1> U_IMPLICIT_DIAGONAL;
  Array<Real, 1> U_IMPLICIT_RHS;
  Array<Real, 1> U_IMPLICIT_ELIMINATED_RHS;

  // ------------------------------------------------------------ kinetic coefficients of the groups
  // Rates and settling velocities are read per day (m/day) and held per
  // second after set-up.
  // Per suspended-solids group (SUSPENDED_SOLIDS_COUNT):
  Array<Real, 1> SS_SETTLING_VELOCITY;
  // Per algal group (ALGAL_GROUP_COUNT):
  Array<Real, 1> ALGAL_GROWTH_MAX;
  Array<Real, 1> ALGAL_RESPIRATION_MAX;
  Array<Real, 1> ALGAL_EXCRETION_MAX;
  Array<Real, 1> ALGAL_MORTALITY_MAX;
  Array<Real, 1> ALGAL_SETTLING_VELOCITY;
  Array<Real, 1> ALGAL_LIGHT_EXTINCTION;  // extinction per unit algal biomass, 1/m per g/m3
  Array<Real, 1> ALGAL_LIGHT_SATURATION;  // W/m2
  Array<Real, 1> ALGAL_P_HALF_SATURATION;   // g/m3
  Array<Real, 1> ALGAL_N_HALF_SATURATION;   // g/m3
  Array<Real, 1> ALGAL_SI_HALF_SATURATION;  // g/m3
  Array<Real, 1> ALGAL_P_FRACTION;  // stoichiometry of algal biomass
  Array<Real, 1> ALGAL_N_FRACTION;
  Array<Real, 1> ALGAL_C_FRACTION;
  Array<Real, 1> ALGAL_SI_FRACTION;
  Array<Real, 1> ALGAL_CHLA_RATIO;              // biomass per unit chlorophyll a
  Array<Real, 1> ALGAL_MORTALITY_POM_FRACTION;  // share of mortality becoming POM
  Array<Real, 1> ALGAL_NH4_PREFERENCE_HALF_SATURATION;
  Array<Int, 1> ALGAL_NH4_PREFERENCE_OPTION;  // ammonium preference formula, 1 or 2
  Array<Real, 1> ZOOPLANKTON_ALGAL_PREFERENCE;
  Array<Real, 1> ALGAL_T1;  // temperature multiplier: rising limb from T1 (K1) to T2 (K2),
  Array<Real, 1> ALGAL_T2;  // falling limb from T3 (K3) to T4 (K4); temperatures in C
  Array<Real, 1> ALGAL_T3;
  Array<Real, 1> ALGAL_T4;
  Array<Real, 1> ALGAL_K1;
  Array<Real, 1> ALGAL_K2;
  Array<Real, 1> ALGAL_K3;
  Array<Real, 1> ALGAL_K4;
  // Per epiphyton group (EPIPHYTON_GROUP_DIM: one element even without groups):
  Array<Real, 1> EPIPHYTON_GROWTH_MAX;
  Array<Real, 1> EPIPHYTON_RESPIRATION_MAX;
  Array<Real, 1> EPIPHYTON_EXCRETION_MAX;
  Array<Real, 1> EPIPHYTON_MORTALITY_MAX;
  Array<Real, 1> EPIPHYTON_DENSITY_LOSS_RATE;  // loss in proportion to the group's density
  Array<Real, 1> EPIPHYTON_LIGHT_SATURATION;   // W/m2
  Array<Real, 1> EPIPHYTON_P_HALF_SATURATION;   // g/m3
  Array<Real, 1> EPIPHYTON_N_HALF_SATURATION;   // g/m3
  Array<Real, 1> EPIPHYTON_SI_HALF_SATURATION;  // g/m3
  Array<Real, 1> EPIPHYTON_DENSITY_HALF_SATURATION;  // g/m2
  Array<Real, 1> EPIPHYTON_P_FRACTION;  // stoichiometry of epiphyton biomass
  Array<Real, 1> EPIPHYTON_N_FRACTION;
  Array<Real, 1> EPIPHYTON_C_FRACTION;
  Array<Real, 1> EPIPHYTON_SI_FRACTION;
  Array<Real, 1> EPIPHYTON_MORTALITY_POM_FRACTION;
  Array<Real, 1> EPIPHYTON_NH4_PREFERENCE_HALF_SATURATION;
  Array<Int, 1> EPIPHYTON_NH4_PREFERENCE_OPTION;  // 1 or 2
  Array<Real, 1> EPIPHYTON_T1;  // temperature multiplier, as for the algae
  Array<Real, 1> EPIPHYTON_T2;
  Array<Real, 1> EPIPHYTON_T3;
  Array<Real, 1> EPIPHYTON_T4;
  Array<Real, 1> EPIPHYTON_K1;
  Array<Real, 1> EPIPHYTON_K2;
  Array<Real, 1> EPIPHYTON_K3;
  Array<Real, 1> EPIPHYTON_K4;

  // ------------------------------------------------------------ names, labels, initial values, lists
  Array<Real, 2> C_INITIAL;                   // (CONSTITUENT_COUNT, WATERBODY_COUNT), g/m3
  Array<Int, 2> TRIBUTARY_CONSTITUENT_LIST;   // (CONSTITUENT_COUNT, TRIBUTARY_COUNT)
  Array<Text<43>, 1> HYDRO_FIELD_NAME;        // (HYDRO_VARIABLE_COUNT)
  Array<Text<9>, 1> HYDRO_FIELD_LABEL;        // (HYDRO_VARIABLE_COUNT), left-adjusted
  Array<Text<45>, 1> KINETIC_FLUX_TITLE;      // (KINETIC_FLUX_COUNT)
  Array<Int, 2> KINETIC_FLUX_LIST;            // (KINETIC_FLUX_COUNT, WATERBODY_COUNT)
  Array<Text<43>, 1> DERIVED_QUANTITY_NAME;   // (DERIVED_CONSTITUENT_COUNT)
  Array<Text<8>, 1> DERIVED_QUANTITY_LABEL;   // (DERIVED_CONSTITUENT_COUNT), right-adjusted
  Array<Real, 1> DERIVED_QUANTITY_MULTIPLIER;  // (DERIVED_CONSTITUENT_COUNT): factor before output
  Array<Int, 2> DERIVED_OUTPUT_LIST;           // (DERIVED_CONSTITUENT_COUNT, WATERBODY_COUNT)
};

}  // namespace rv
