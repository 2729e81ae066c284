// Named views into the state arrays (no storage of their own).
//
// Each view aliases one slice of a parent created with the state arrays: a
// write through the view is a write into the parent and the other way round.
// The views are set once, right after the state arrays are created, and are
// never re-pointed.  A constituent group view spans the group's index range
// as it was when the views were set; an empty group gives an empty view.
// Code that treats a whole family uses the parent with an index; code that
// treats one member uses its view.
#pragma once

#include "model/array.h"

namespace rv {

struct ArrayViews {
  // Channels of the per-waterbody output files: columns 1-6 of
  // OUTPUT_UNIT_TABLE, indexed by waterbody.
  View<Int, 1> SNAPSHOT_UNIT;
  View<Int, 1> PROFILE_UNIT;
  View<Int, 1> VECTOR_UNIT;
  View<Int, 1> CONTOUR_UNIT;
  View<Int, 1> SPREADSHEET_UNIT;
  View<Int, 1> FLUX_UNIT;

  // Slices 1-15 of HYDRO_FIELD, each a (layer, segment) Grid field.
  View<Real, 2> VIOLATION_COUNT;  // times the cell limited the step or forced a repeat
  View<Real, 2> U;  // longitudinal velocity at the downstream face, m/s
  View<Real, 2> W;  // vertical velocity at the interface below, m/s, positive down
  View<Real, 2> T_CURRENT;  // temperature at the current time level, deg C
  View<Real, 2> RHO;  // water density, kg/m3
  View<Real, 2> AZ;  // vertical eddy viscosity, m2/s
  View<Real, 2> VERTICAL_SHEAR_SQUARED;  // squared vertical shear of U at each interface, 1/s2
  View<Real, 2> INTERFACE_SHEAR_STRESS;  // shear stress at the top of each cell
  View<Real, 2> BOUNDARY_FRICTION;  // bottom and side friction of each cell
  View<Real, 2> HORIZONTAL_MOMENTUM_ADVECTION;  // momentum equation: horizontal advection
  View<Real, 2> HORIZONTAL_MOMENTUM_DISPERSION;  // momentum equation: horizontal dispersion
  View<Real, 2> HORIZONTAL_PRESSURE_GRADIENT;  // momentum equation: pressure and density gradient
  View<Real, 2> VERTICAL_MOMENTUM_ADVECTION;  // momentum equation: vertical advection
  View<Real, 2> HORIZONTAL_PRESSURE_GRADIENT_NEW;  // pressure gradient with the new surface-layer thickness
  View<Real, 2> BOTTOM_SLOPE_GRAVITY;  // along-channel gravity term on a sloped branch

  // Concentrations at the current time level, g/m3: slices of C_CURRENT
  // (layer, segment) for one constituent, (layer, segment, group member) for
  // a group.
  View<Real, 2> DISSOLVED_SOLIDS;
  View<Real, 2> PO4;
  View<Real, 2> NH4;
  View<Real, 2> NO3;
  View<Real, 2> DSI;
  View<Real, 2> PBSI;
  View<Real, 2> FE;
  View<Real, 2> LDOM;
  View<Real, 2> RDOM;
  View<Real, 2> LPOM;
  View<Real, 2> RPOM;
  View<Real, 2> DO;
  View<Real, 2> TIC;
  View<Real, 2> ALKALINITY;
  View<Real, 2> ZOOPLANKTON;
  View<Real, 3> GENERIC_CONSTITUENTS;
  View<Real, 3> SUSPENDED_SOLIDS;
  View<Real, 3> CBOD;
  View<Real, 3> ALGAE;

  // Kinetic source and sink rates, g/m3/s: slices of C_KINETIC_SOURCE_SINK
  // with the indices of the concentration views (dissolved solids and
  // alkalinity have none).
  View<Real, 2> PO4_SOURCE_SINK;
  View<Real, 2> NH4_SOURCE_SINK;
  View<Real, 2> NO3_SOURCE_SINK;
  View<Real, 2> DSI_SOURCE_SINK;
  View<Real, 2> PBSI_SOURCE_SINK;
  View<Real, 2> FE_SOURCE_SINK;
  View<Real, 2> LDOM_SOURCE_SINK;
  View<Real, 2> RDOM_SOURCE_SINK;
  View<Real, 2> LPOM_SOURCE_SINK;
  View<Real, 2> RPOM_SOURCE_SINK;
  View<Real, 2> DO_SOURCE_SINK;
  View<Real, 2> TIC_SOURCE_SINK;
  View<Real, 2> ZOOPLANKTON_SOURCE_SINK;
  View<Real, 3> GENERIC_SOURCE_SINK;
  View<Real, 3> SUSPENDED_SOLIDS_SOURCE_SINK;
  View<Real, 3> CBOD_SOURCE_SINK;
  View<Real, 3> ALGAE_SOURCE_SINK;

  // Kinetic flux terms 1-79, g/m3/s: slices of KINETIC_FLUX, (layer, segment).
  View<Real, 2> KF_TISS_SETTLING_IN;  // 1
  View<Real, 2> KF_TISS_SETTLING_OUT;  // 2
  View<Real, 2> KF_PO4_ALGAL_RESPIRATION;  // 3
  View<Real, 2> KF_PO4_ALGAL_GROWTH;  // 4
  View<Real, 2> KF_PO4_ALGAL_NET;  // 5
  View<Real, 2> KF_PO4_EPIPHYTON_RESPIRATION;  // 6
  View<Real, 2> KF_PO4_EPIPHYTON_GROWTH;  // 7
  View<Real, 2> KF_PO4_EPIPHYTON_NET;  // 8
  View<Real, 2> KF_PO4_POM_DECAY;  // 9
  View<Real, 2> KF_PO4_DOM_DECAY;  // 10
  View<Real, 2> KF_PO4_OM_DECAY;  // 11
  View<Real, 2> KF_PO4_SEDIMENT_DECAY;  // 12
  View<Real, 2> KF_PO4_SOD_RELEASE;  // 13
  View<Real, 2> KF_PO4_NET_SETTLING;  // 14
  View<Real, 2> KF_PO4_ZOOPLANKTON_RESPIRATION;  // 15
  View<Real, 2> KF_NH4_NITRIFICATION;  // 16
  View<Real, 2> KF_NH4_ALGAL_RESPIRATION;  // 17
  View<Real, 2> KF_NH4_ALGAL_GROWTH;  // 18
  View<Real, 2> KF_NH4_ALGAL_NET;  // 19
  View<Real, 2> KF_NH4_EPIPHYTON_RESPIRATION;  // 20
  View<Real, 2> KF_NH4_EPIPHYTON_GROWTH;  // 21
  View<Real, 2> KF_NH4_EPIPHYTON_NET;  // 22
  View<Real, 2> KF_NH4_POM_DECAY;  // 23
  View<Real, 2> KF_NH4_DOM_DECAY;  // 24
  View<Real, 2> KF_NH4_OM_DECAY;  // 25
  View<Real, 2> KF_NH4_SEDIMENT_DECAY;  // 26
  View<Real, 2> KF_NH4_SOD_RELEASE;  // 27
  View<Real, 2> KF_NH4_ZOOPLANKTON_RESPIRATION;  // 28
  View<Real, 2> KF_NO3_DENITRIFICATION;  // 29
  View<Real, 2> KF_NO3_ALGAL_GROWTH;  // 30
  View<Real, 2> KF_NO3_EPIPHYTON_GROWTH;  // 31
  View<Real, 2> KF_NO3_SEDIMENT_UPTAKE;  // 32
  View<Real, 2> KF_DSI_ALGAL_GROWTH;  // 33
  View<Real, 2> KF_DSI_EPIPHYTON_GROWTH;  // 34
  View<Real, 2> KF_DSI_PBSI_DECAY;  // 35
  View<Real, 2> KF_DSI_SEDIMENT_DECAY;  // 36
  View<Real, 2> KF_DSI_SOD_RELEASE;  // 37
  View<Real, 2> KF_DSI_NET_SETTLING;  // 38
  View<Real, 2> KF_PBSI_ALGAL_MORTALITY;  // 39
  View<Real, 2> KF_PBSI_NET_SETTLING;  // 40
  View<Real, 2> KF_PBSI_DECAY;  // 41
  View<Real, 2> KF_FE_NET_SETTLING;  // 42
  View<Real, 2> KF_FE_SEDIMENT_RELEASE;  // 43
  View<Real, 2> KF_LDOM_DECAY;  // 44
  View<Real, 2> KF_LDOM_DECAY_TO_RDOM;  // 45
  View<Real, 2> KF_RDOM_DECAY;  // 46
  View<Real, 2> KF_LDOM_ALGAL_MORTALITY;  // 47
  View<Real, 2> KF_LDOM_EPIPHYTON_MORTALITY;  // 48
  View<Real, 2> KF_LPOM_DECAY;  // 49
  View<Real, 2> KF_LPOM_DECAY_TO_RPOM;  // 50
  View<Real, 2> KF_RPOM_DECAY;  // 51
  View<Real, 2> KF_LPOM_ALGAL_PRODUCTION;  // 52
  View<Real, 2> KF_LPOM_EPIPHYTON_PRODUCTION;  // 53
  View<Real, 2> KF_LPOM_NET_SETTLING;  // 54
  View<Real, 2> KF_RPOM_NET_SETTLING;  // 55
  View<Real, 2> KF_LPOM_ZOOP_GRAZING_MORTALITY;  // 56
  View<Real, 2> KF_CBOD_DECAY;  // 57
  View<Real, 2> KF_DO_ALGAL_PRODUCTION;  // 58
  View<Real, 2> KF_DO_EPIPHYTON_PRODUCTION;  // 59
  View<Real, 2> KF_DO_ALGAL_RESPIRATION;  // 60
  View<Real, 2> KF_DO_EPIPHYTON_RESPIRATION;  // 61
  View<Real, 2> KF_DO_ZOOPLANKTON_RESPIRATION;  // 62
  View<Real, 2> KF_DO_POM_DECAY;  // 63
  View<Real, 2> KF_DO_DOM_DECAY;  // 64
  View<Real, 2> KF_DO_OM_DECAY;  // 65
  View<Real, 2> KF_DO_NITRIFICATION;  // 66
  View<Real, 2> KF_DO_CBOD_UPTAKE;  // 67
  View<Real, 2> KF_DO_REAERATION;  // 68
  View<Real, 2> KF_DO_SEDIMENT_UPTAKE;  // 69
  View<Real, 2> KF_DO_SOD_UPTAKE;  // 70
  View<Real, 2> KF_TIC_ALGAL_UPTAKE;  // 71
  View<Real, 2> KF_TIC_EPIPHYTON_UPTAKE;  // 72
  View<Real, 2> KF_TIC_ZOOPLANKTON_RESPIRATION;  // 73
  View<Real, 2> KF_SEDIMENT_DECAY;  // 74
  View<Real, 2> KF_SEDIMENT_ALGAL_SETTLING;  // 75
  View<Real, 2> KF_SEDIMENT_LPOM_SETTLING;  // 76
  View<Real, 2> KF_SEDIMENT_NET_SETTLING;  // 77
  View<Real, 2> KF_SOD_DECAY;  // 78
  View<Real, 2> KF_SEDIMENT_ZOOP_SETTLING;  // 79

  // Derived quantities 1-23: slices of DERIVED_QUANTITY, (layer, segment).
  View<Real, 2> DISSOLVED_ORGANIC_CARBON;  // 1
  View<Real, 2> PARTICULATE_ORGANIC_CARBON;  // 2
  View<Real, 2> TOTAL_ORGANIC_CARBON;  // 3
  View<Real, 2> DISSOLVED_ORGANIC_NITROGEN;  // 4
  View<Real, 2> PARTICULATE_ORGANIC_NITROGEN;  // 5
  View<Real, 2> TOTAL_ORGANIC_NITROGEN;  // 6
  View<Real, 2> TOTAL_KJELDAHL_NITROGEN;  // 7
  View<Real, 2> TOTAL_NITROGEN;  // 8
  View<Real, 2> DISSOLVED_ORGANIC_PHOSPHORUS;  // 9
  View<Real, 2> PARTICULATE_ORGANIC_PHOSPHORUS;  // 10
  View<Real, 2> TOTAL_ORGANIC_PHOSPHORUS;  // 11
  View<Real, 2> TOTAL_PHOSPHORUS;  // 12
  View<Real, 2> DERIVED_QUANTITY_13;  // 13
  View<Real, 2> CHLOROPHYLL_A;  // 14
  View<Real, 2> DERIVED_QUANTITY_15;  // 15
  View<Real, 2> DO_PERCENT_SATURATION;  // 16
  View<Real, 2> TOTAL_SUSPENDED_SOLIDS;  // 17
  View<Real, 2> INORGANIC_SUSPENDED_SOLIDS;  // 18
  View<Real, 2> DERIVED_QUANTITY_19;  // 19
  View<Real, 2> PH;  // 20
  View<Real, 2> CO2;  // 21
  View<Real, 2> HCO3;  // 22
  View<Real, 2> CO3;  // 23

  // Process rates: kinds 1-6 of ALGAL_RATE and 1-5 of EPIPHYTON_RATE, each
  // (layer, segment, group); kinds 1-4 of ZOOPLANKTON_RATE, (layer, segment).
  View<Real, 3> ALGAL_GROWTH;
  View<Real, 3> ALGAL_RESPIRATION;
  View<Real, 3> ALGAL_EXCRETION;
  View<Real, 3> ALGAL_MORTALITY;
  View<Real, 3> ALGAL_SETTLING_IN;
  View<Real, 3> ALGAL_SETTLING_OUT;
  View<Real, 3> EPIPHYTON_GROWTH;
  View<Real, 3> EPIPHYTON_RESPIRATION;
  View<Real, 3> EPIPHYTON_EXCRETION;
  View<Real, 3> EPIPHYTON_MORTALITY;
  View<Real, 3> EPIPHYTON_DENSITY_LOSS;
  View<Real, 2> ZOOPLANKTON_GRAZING;
  View<Real, 2> ZOOPLANKTON_RESPIRATION;
  View<Real, 2> ZOOPLANKTON_MORTALITY;
  View<Real, 2> ZOOPLANKTON_SETTLING;
};

}  // namespace rv
