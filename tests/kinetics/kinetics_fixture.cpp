/*
 * Builds a small, fully initialised model in memory and drives the kinetics routines on it without
 * the rest of a simulation. MakeKineticsModel sizes the storage from the requested shape, fills in
 * grid, coefficients and concentrations, and selects the branch, so a test can call a routine at
 * once. KineticsUpdate then computes rates, sources and sinks, and AdvanceConcentrations applies
 * them over a time step, in that order. All of them work on the one Model passed around, whose
 * current indices SelectBranch resets from the grid.
 */
#include "kinetics_fixture.h"

#include "model/dimensions.h"

namespace rv::test {

// The caller owns the returned model and may change any value before running a routine. The work
// goes in a fixed order: counts, storage, grid, switches, coefficients, concentrations, and last
// the current indices, which are read from the grid. The default shape gives 4 segments and 6
// layers, of which segments 2 to 3 and layers 2 to 5 are active.
std::unique_ptr<Model> MakeKineticsModel(const KineticsShape& shape) {
  auto model = std::make_unique<Model>();
  Model& m = *model;
  m.WATERBODY_COUNT = 1;
  m.BRANCH_COUNT = 1;
  // Two more than the active number, for a boundary segment at either end; the layers likewise get
  // one above and one below.
  m.SEGMENT_COUNT = shape.segments + 2;
  m.LAYER_COUNT = shape.layers + 2;
  m.GENERIC_CONSTITUENT_COUNT = shape.generic;
  m.SUSPENDED_SOLIDS_COUNT = shape.suspended_solids;
  m.ALGAL_GROUP_COUNT = shape.algae;
  m.EPIPHYTON_GROUP_COUNT = shape.epiphyton;
  m.CBOD_GROUP_COUNT = shape.cbod;
  m.DATE_LIST_CAPACITY = 1;
  // The counts above must be final here, since the arrays created next are sized for them and
  // everything further down writes into those arrays.
  DeriveCounts(m);
  CreateModelStorage(m);
  AllocateKineticsArrays(m);

  const Int kt = kSurfaceLayer;
  // Bottom active layer: 2 + 4 - 1 = 5 by default. With one layer it equals kt, so surface and
  // bottom are the same cell.
  const Int kb = kt + shape.layers - 1;
  const Int iu = 2;
  const Int id = shape.segments + 1;

  // Grid: one branch between boundary segments, every layer 1.5 m unless
  // the shape asks for uneven layers.
  m.KT(1) = kt;
  m.WATERBODY_FIRST_BRANCH(1) = 1;
  m.WATERBODY_LAST_BRANCH(1) = 1;
  m.BRANCH_UPSTREAM_SEGMENT(1) = iu;
  m.BRANCH_DOWNSTREAM_SEGMENT(1) = id;
  m.CUS(1) = iu;
  m.COS_BRANCH_SLOPE(1) = 1.0;
  m.BRANCH_SLOPE(1) = 0.0001;
  // Covers the boundary layers too, because the geometry loop below reads a height for every
  // layer. This has to come before that loop.
  for (Int k = 1; k <= m.LAYER_COUNT; ++k) m.LAYER_HEIGHT(k, 1) = FixtureLayerHeight(shape, k);
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
    // The elevation starts at the top of boundary layer 1, so the water surface at the top of
    // layer 2 lies at 98.5 m with even layers.
    Real top = 100.0;   // elevation of the top of layer k, m
    Real depth = 0.0;   // depth of the bottom of layer k below the surface, m
    m.SEGMENT_LENGTH(i) = kSegmentLength;
    m.K_TOP_SEGMENT(i) = kt;
    m.K_BOTTOM(i) = kb;
    m.K_BOTTOM_INTERFACE(i) = kb;
    m.SINGLE_LAYER_SEGMENT(i) = shape.layers == 1;
    m.Z(i) = 0.0;
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
      // Depends on the layer only: boundary layers get zero width and therefore zero area and
      // volume, while boundary segments keep the full cross-section of their neighbours.
      const bool active = k >= kt && k <= kb;
      const Real h = m.LAYER_HEIGHT(k, 1);
      m.WIDTH(k, i) = active ? FixtureWidth(k) : 0.0;
      m.WIDTH_DOWNSTREAM_FACE(k, i) = m.WIDTH(k, i);
      m.CELL_AREA(k, i) = m.WIDTH(k, i) * h;
      m.BHR(k, i) = m.CELL_AREA(k, i);
      // For layer 2 with even heights this is 10 m * 1.5 m * 200 m = 3000 m3.
      m.CELL_VOLUME(k, i) = m.CELL_AREA(k, i) * kSegmentLength;
      m.EL_LAYER_TOP(k, i) = top;
      top -= h;
      // The boundary layer above the surface adds no depth, so layer 2 ends at 1.5 m and layer 5
      // at 6 m.
      if (k >= kt) depth += h;
      m.DEPTH(k, i) = depth;
      m.T2(k, i) = 20.0;
      m.T_CURRENT(k, i) = 20.0;
    }
    // The surface cell has arrays of its own, filled here to match the full layer kt. A test that
    // alters the surface geometry has to keep them consistent with each other, since CellVolume
    // reads the surface volume and not CELL_VOLUME for that layer.
    m.SURFACE_LAYER_THICKNESS(i) = m.LAYER_HEIGHT(kt, 1);
    m.SURFACE_LAYER_AREA(i) = m.WIDTH(kt, i) * m.SURFACE_LAYER_THICKNESS(i);
    m.SURFACE_LAYER_VOLUME(i) = m.SURFACE_LAYER_AREA(i) * kSegmentLength;
    m.BHRKT1(i) = m.SURFACE_LAYER_AREA(i);
    m.Q(i) = 5.0;
    m.WIND_SPEED_10M(i) = 3.0;
    m.SHADE(i) = 1.0;
    m.SEDIMENT_OXYGEN_DEMAND(i) = 0.5 * kPerDay;
  }

  // Switches and scalars.
  m.CONSTITUENTS_ACTIVE = true;
  m.KINETIC_RATES_ACTIVE = true;
  // Only the switch follows the shape; the zooplankton coefficients and concentration are set
  // either way.
  m.ZOOPLANKTON_ACTIVE = shape.zooplankton;
  m.DO_ACTIVE = true;
  m.FRESH_WATER(1) = true;
  m.SEDIMENT_CALCULATION(1) = true;
  m.CARBONATE_CHEMISTRY(1) = true;
  for (Int je = 1; je <= m.EPIPHYTON_GROUP_COUNT; ++je) m.EPIPHYTON_CALCULATION(1, je) = true;
  m.DLT = 300.0;
  m.PRESSURE_ALTITUDE_FACTOR = 1.0;
  m.KINETICS_DO_LIMIT = 0.1;
  m.SRON(1) = 300.0;

  // Waterbody coefficients.
  m.SHORTWAVE_SURFACE_FRACTION(1) = 0.45;
  m.WATER_LIGHT_EXTINCTION(1) = 0.45;
  m.SOLIDS_LIGHT_EXTINCTION(1) = 0.01;
  m.ORGANIC_LIGHT_EXTINCTION(1) = 0.01;
  // The name is right-aligned to eight characters, as are the river and estuary names used by the
  // oxygen tests. Keep the leading blanks.
  m.REAERATION_WATERBODY_TYPE(1) = "    LAKE";
  m.REAERATION_EQUATION(1) = 1;
  // These four processes share one rising temperature limb, through 0.1 at 5 deg C and 0.99 at 25
  // deg C. The fixture's water at 20 deg C lies between the two points, so their rates are
  // slightly reduced from the start.
  for (auto* t : {&m.OM_DECAY_T1, &m.SOD_T1, &m.NITRIFICATION_T1, &m.DENITRIFICATION_T1})
    (*t)(1) = 5.0;
  for (auto* t : {&m.OM_DECAY_T2, &m.SOD_T2, &m.NITRIFICATION_T2, &m.DENITRIFICATION_T2})
    (*t)(1) = 25.0;
  for (auto* k : {&m.OM_DECAY_K1, &m.SOD_K1, &m.NITRIFICATION_K1, &m.DENITRIFICATION_K1})
    (*k)(1) = 0.1;
  for (auto* k : {&m.OM_DECAY_K2, &m.SOD_K2, &m.NITRIFICATION_K2, &m.DENITRIFICATION_K2})
    (*k)(1) = 0.99;
  // Coefficients are written per day for readability and stored per second: 0.1 per day becomes
  // about 1.16e-6 per second. A value entered without kPerDay would be 86400 times too large.
  m.SEDIMENT_DECAY_RATE(1) = 0.1 * kPerDay;
  m.NITRIFICATION_RATE(1) = 0.12 * kPerDay;
  m.DENITRIFICATION_RATE(1) = 0.1 * kPerDay;
  m.NO3_SEDIMENT_UPTAKE_RATE(1) = 0.01 * kPerDay;
  m.LDOM_DECAY_RATE(1) = 0.1 * kPerDay;
  m.RDOM_DECAY_RATE(1) = 0.001 * kPerDay;
  m.LDOM_TO_RDOM_RATE(1) = 0.01 * kPerDay;
  m.LPOM_DECAY_RATE(1) = 0.08 * kPerDay;
  m.RPOM_DECAY_RATE(1) = 0.001 * kPerDay;
  m.LPOM_TO_RPOM_RATE(1) = 0.01 * kPerDay;
  m.PBSI_DECAY_RATE(1) = 0.3 * kPerDay;
  m.POM_SETTLING_VELOCITY(1) = 0.1 * kPerDay;
  m.FE_SETTLING_VELOCITY(1) = 2.0 * kPerDay;
  m.PBSI_SETTLING_VELOCITY(1) = 1.0 * kPerDay;
  m.ORGANIC_P_FRACTION(1) = 0.005;
  m.ORGANIC_N_FRACTION(1) = 0.08;
  m.ORGANIC_SI_FRACTION(1) = 0.18;
  m.ORGANIC_C_FRACTION(1) = 0.45;
  m.PO4_SEDIMENT_RELEASE_FRACTION(1) = 0.001;
  m.NH4_SEDIMENT_RELEASE_FRACTION(1) = 0.001;
  m.DSI_SEDIMENT_RELEASE_FRACTION(1) = 0.1;
  m.FE_SEDIMENT_RELEASE_FRACTION(1) = 0.5;
  m.CO2_SEDIMENT_RELEASE_FRACTION(1) = 0.1;
  m.PO4_PARTITION_COEFFICIENT(1) = 0.01;
  m.DSI_PARTITION_COEFFICIENT(1) = 0.01;
  m.O2_PER_OM(1) = 1.4;
  m.O2_PER_NH4(1) = 4.57;

  // Group coefficients: the first group has the plain values, later groups
  // their own rates, ratios and limits (the element fractions of the living
  // groups stay shared with organic matter, which their mortality feeds).
  for (Int j = 1; j <= m.GENERIC_CONSTITUENT_COUNT; ++j) {
    // Zero for the first group, so group 2 gets theta 1.034, a decay of 0.2 per day and settling
    // of 0.75 m per day.
    const Real g = static_cast<Real>(j - 1);  // later groups differ from the first
    m.GENERIC_THETA(j) = 1.024 + 0.01 * g;
    m.GENERIC_FIRST_ORDER_RATE(j) = (0.1 + 0.1 * g) * kPerDay;
    m.GENERIC_SETTLING_VELOCITY(j) = (0.5 + 0.25 * g) * kPerDay;
  }
  for (Int j = 1; j <= m.SUSPENDED_SOLIDS_COUNT; ++j)
    m.SS_SETTLING_VELOCITY(j) = (1.0 + 0.5 * static_cast<Real>(j - 1)) * kPerDay;
  for (Int j = 1; j <= m.CBOD_GROUP_COUNT; ++j) {
    // Group 2 decays at 0.40 per day with an ultimate ratio of 1.65. The nitrogen ratio falls by
    // 0.01 per group and reaches zero at group 9, which bounds the useful number of groups.
    const Real g = static_cast<Real>(j - 1);  // later groups differ from the first
    m.CBOD_DECAY_COEFFICIENT(j) = (0.25 + 0.15 * g) * kPerDay;
    m.CBOD_THETA(j) = 1.047;
    m.CBOD_ULTIMATE_RATIO(j) = 1.85 - 0.2 * g;
    m.CBOD_P_RATIO(j) = 0.005 + 0.003 * g;
    m.CBOD_N_RATIO(j) = 0.08 - 0.01 * g;
    m.CBOD_C_RATIO(j) = 0.45 - 0.05 * g;
  }
  for (Int j = 1; j <= m.ALGAL_GROUP_COUNT; ++j) {
    const Real g = static_cast<Real>(j - 1);  // later groups differ from the first
    m.ALGAL_GROWTH_MAX(j) = (2.0 + 0.5 * g) * kPerDay;
    m.ALGAL_RESPIRATION_MAX(j) = (0.04 + 0.02 * g) * kPerDay;
    m.ALGAL_EXCRETION_MAX(j) = (0.04 + 0.01 * g) * kPerDay;
    m.ALGAL_MORTALITY_MAX(j) = (0.1 + 0.05 * g) * kPerDay;
    m.ALGAL_SETTLING_VELOCITY(j) = (0.1 + 0.1 * g) * kPerDay;
    m.ALGAL_LIGHT_SATURATION(j) = 100.0 + 20.0 * g;
    m.ALGAL_P_HALF_SATURATION(j) = 0.003 + 0.001 * g;
    m.ALGAL_N_HALF_SATURATION(j) = 0.014 + 0.004 * g;
    m.ALGAL_SI_HALF_SATURATION(j) = 0.0;
    // The element fractions equal those of organic matter in the waterbody coefficients above. A
    // test that changes one side alone also changes the element balance when algae die into
    // organic matter.
    m.ALGAL_P_FRACTION(j) = 0.005;
    m.ALGAL_N_FRACTION(j) = 0.08;
    m.ALGAL_SI_FRACTION(j) = 0.18;
    m.ALGAL_C_FRACTION(j) = 0.45;
    m.ALGAL_CHLA_RATIO(j) = 65.0 + 5.0 * g;
    m.ALGAL_MORTALITY_POM_FRACTION(j) = 0.8 - 0.1 * g;
    m.ALGAL_LIGHT_EXTINCTION(j) = 0.2 + 0.05 * g;
    m.ALGAL_NH4_PREFERENCE_OPTION(j) = 1;
    m.ALGAL_NH4_PREFERENCE_HALF_SATURATION(j) = 0.001;
    m.O2_PER_ALGAL_GROWTH(j) = 1.4 + 0.2 * g;
    m.O2_PER_ALGAL_RESPIRATION(j) = 1.1 + 0.1 * g;
    // Falls to 0.7, 0.4 and 0.1 for groups 2 to 4 and would turn negative at group 5, so the plain
    // values suit at most four algal groups.
    m.ZOOPLANKTON_ALGAL_PREFERENCE(j) = 1.0 - 0.3 * g;
    // The rising limb ends at 18 deg C and the falling one starts at 25 deg C, which puts the
    // initial 20 deg C on the plateau between them for all groups.
    m.ALGAL_T1(j) = 5.0;
    m.ALGAL_T2(j) = 18.0;
    m.ALGAL_T3(j) = 25.0;
    m.ALGAL_T4(j) = 35.0;
    m.ALGAL_K1(j) = 0.1;
    m.ALGAL_K2(j) = 0.99;
    m.ALGAL_K3(j) = 0.99;
    m.ALGAL_K4(j) = 0.1;
  }
  for (Int j = 1; j <= m.EPIPHYTON_GROUP_COUNT; ++j) {
    // Group 2 grows at up to 1.9 per day with light saturation at 90, while excretion, density
    // loss and the nutrient half-saturations are the same for all groups.
    const Real g = static_cast<Real>(j - 1);  // later groups differ from the first
    m.EPIPHYTON_GROWTH_MAX(j) = (1.5 + 0.4 * g) * kPerDay;
    m.EPIPHYTON_RESPIRATION_MAX(j) = (0.04 + 0.02 * g) * kPerDay;
    m.EPIPHYTON_EXCRETION_MAX(j) = 0.04 * kPerDay;
    m.EPIPHYTON_MORTALITY_MAX(j) = (0.1 + 0.05 * g) * kPerDay;
    m.EPIPHYTON_DENSITY_LOSS_RATE(j) = 0.01 * kPerDay;
    m.EPIPHYTON_LIGHT_SATURATION(j) = 75.0 + 15.0 * g;
    m.EPIPHYTON_DENSITY_HALF_SATURATION(j) = 25.0;
    m.EPIPHYTON_P_HALF_SATURATION(j) = 0.003;
    m.EPIPHYTON_N_HALF_SATURATION(j) = 0.014;
    m.EPIPHYTON_P_FRACTION(j) = 0.005;
    m.EPIPHYTON_N_FRACTION(j) = 0.08;
    m.EPIPHYTON_SI_FRACTION(j) = 0.0;
    m.EPIPHYTON_C_FRACTION(j) = 0.45;
    m.EPIPHYTON_MORTALITY_POM_FRACTION(j) = 0.8;
    m.EPIPHYTON_NH4_PREFERENCE_OPTION(j) = 1;
    m.EPIPHYTON_NH4_PREFERENCE_HALF_SATURATION(j) = 0.001;
    m.O2_PER_EPIPHYTON_GROWTH(j) = 1.4 + 0.2 * g;
    m.O2_PER_EPIPHYTON_RESPIRATION(j) = 1.1 + 0.1 * g;
    m.EPIPHYTON_T1(j) = 5.0;
    m.EPIPHYTON_T2(j) = 18.0;
    m.EPIPHYTON_T3(j) = 25.0;
    m.EPIPHYTON_T4(j) = 35.0;
    m.EPIPHYTON_K1(j) = 0.1;
    m.EPIPHYTON_K2(j) = 0.99;
    m.EPIPHYTON_K3(j) = 0.99;
    m.EPIPHYTON_K4(j) = 0.1;
  }
  // Zooplankton is a single pool, so its coefficients are plain scalars without a group index.
  m.ZOOPLANKTON_GRAZING_MAX = 1.5 * kPerDay;
  m.ZOOPLANKTON_RESPIRATION_MAX = 0.1 * kPerDay;
  m.ZOOPLANKTON_MORTALITY_MAX = 0.1 * kPerDay;
  m.ZOOPLANKTON_SETTLING_VELOCITY = 0.0;
  m.ZOOPLANKTON_ASSIMILATION_EFFICIENCY = 0.5;
  m.ZOOPLANKTON_FOOD_HALF_SATURATION = 1.0;
  m.ZOOPLANKTON_FOOD_THRESHOLD = 0.01;
  m.ZOOPLANKTON_POM_PREFERENCE = 0.5;
  m.ZOOPLANKTON_DO_LIMIT = 0.001;
  m.ZOOPLANKTON_P_FRACTION = 0.005;
  m.ZOOPLANKTON_N_FRACTION = 0.08;
  m.ZOOPLANKTON_C_FRACTION = 0.45;
  m.ZOOPLANKTON_RESPIRATION_O2_RATIO = 1.1;
  // The falling limb starts right at the initial 20 deg C, so warming the water moves zooplankton
  // off its optimum sooner than algae, whose limb starts at 25 deg C.
  m.ZOOPLANKTON_T1 = 0.0;
  m.ZOOPLANKTON_T2 = 15.0;
  m.ZOOPLANKTON_T3 = 20.0;
  m.ZOOPLANKTON_T4 = 36.0;
  m.ZOOPLANKTON_K1 = 0.1;
  m.ZOOPLANKTON_K2 = 0.9;
  m.ZOOPLANKTON_K3 = 0.98;
  m.ZOOPLANKTON_K4 = 0.1;

  // Concentrations (g/m3) of every cell, active or not.
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
    // Uniform values leave no gradients between cells, so differences between cells after an
    // update come from geometry, position or what the test changed.
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
      m.DISSOLVED_SOLIDS(k, i) = 100.0;
      m.PO4(k, i) = 0.05;
      m.NH4(k, i) = 0.2;
      m.NO3(k, i) = 0.5;
      m.DSI(k, i) = 5.0;
      m.PBSI(k, i) = 0.5;
      m.FE(k, i) = 0.1;
      m.LDOM(k, i) = 2.0;
      m.RDOM(k, i) = 5.0;
      m.LPOM(k, i) = 1.0;
      m.RPOM(k, i) = 3.0;
      m.DO(k, i) = 8.0;
      m.TIC(k, i) = 12.0;
      m.ALKALINITY(k, i) = 50.0;
      m.ZOOPLANKTON(k, i) = 0.2;
      // Group loops simply do nothing when the shape asks for zero groups.
      for (Int j = 1; j <= m.GENERIC_CONSTITUENT_COUNT; ++j) m.GENERIC_CONSTITUENTS(k, i, j) = 1.0;
      for (Int j = 1; j <= m.SUSPENDED_SOLIDS_COUNT; ++j) m.SUSPENDED_SOLIDS(k, i, j) = 10.0;
      for (Int j = 1; j <= m.CBOD_GROUP_COUNT; ++j) m.CBOD(k, i, j) = 2.0;
      for (Int j = 1; j <= m.ALGAL_GROUP_COUNT; ++j) m.ALGAE(k, i, j) = 1.0;
      m.SEDIMENT(k, i) = 5.0;
      for (Int j = 1; j <= m.EPIPHYTON_GROUP_COUNT; ++j) m.EPIPHYTON_PER_VOLUME(k, i, j) = 2.0;
    }
  }
  // Comes last because it copies the surface layer and segment range from the grid arrays filled
  // above.
  SelectBranch(m);
  return model;
}

// Leaves CURRENT_SEGMENT untouched; a test that calls a routine for a single segment, such as
// ReaerationCoefficient, sets it afterwards.
void SelectBranch(Model& m) {
  m.CURRENT_WATERBODY = 1;
  m.CURRENT_BRANCH = 1;
  m.CURRENT_SURFACE_LAYER = m.KT(1);
  m.CURRENT_UPSTREAM_SEGMENT = m.CUS(1);
  m.CURRENT_DOWNSTREAM_SEGMENT = m.BRANCH_DOWNSTREAM_SEGMENT(1);
}

// The surface layer is taken from KT(1), not from the current indices, so the result does not
// depend on an earlier SelectBranch. The indices are not checked here.
Real CellVolume(const Model& m, Int k, Int i) {
  return k == m.KT(1) ? m.SURFACE_LAYER_VOLUME(i) : m.CELL_VOLUME(k, i);
}

// Reselects the branch first, so changes to the current indices made between updates do not carry
// over. Multipliers come before the rates that use them, and the constituent routines follow once
// the rates are known.
void KineticsUpdate(Model& m) {
  SelectBranch(m);
  TemperatureRateMultipliers(m);
  KineticRates(m);
  KineticsPhosphate(m);
  KineticsAmmonium(m);
  KineticsNitrate(m);
  KineticsDissolvedSilica(m);
  KineticsBiogenicSilica(m);
  KineticsIron(m);
  KineticsLabileDom(m);
  KineticsRefractoryDom(m);
  KineticsLabilePom(m);
  KineticsRefractoryPom(m);
  KineticsDissolvedOxygen(m);
  for (Int jg = 1; jg <= m.GENERIC_CONSTITUENT_COUNT; ++jg) KineticsGenericConstituent(m, jg);
  for (Int js = 1; js <= m.SUSPENDED_SOLIDS_COUNT; ++js) KineticsSuspendedSolids(m, js);
  for (Int ja = 1; ja <= m.ALGAL_GROUP_COUNT; ++ja) KineticsAlgae(m, ja);
  for (Int jd = 1; jd <= m.CBOD_GROUP_COUNT; ++jd) KineticsCbod(m, jd);
  KineticsZooplankton(m);
  KineticsInorganicCarbon(m);
  // Runs after inorganic carbon, so the carbon dioxide exchange above works with the CO2 left by
  // the previous update; the oxygen test relies on this by saving CO2 before its second update.
  PhCarbonateEquilibrium(m);
}

// One explicit step: 8.0 g/m3 with a source of -1e-5 g/m3 per second over 300 s becomes 7.997.
// Call KineticsUpdate first; the sources are neither recomputed nor cleared here, so a second call
// applies the same ones again. Nothing stops a strong sink with a long step from driving a
// concentration below zero.
void AdvanceConcentrations(Model& m, Real dlt) {
  const Int kt = m.KT(1);
  for (Int jc = 1; jc <= m.CONSTITUENT_COUNT; ++jc) {
    // Only active cells move; boundary segments and layers keep their initial concentrations.
    for (Int i = m.CUS(1); i <= m.BRANCH_DOWNSTREAM_SEGMENT(1); ++i) {
      for (Int k = kt; k <= m.K_BOTTOM(i); ++k) {
        m.C_CURRENT(k, i, jc) += dlt * m.C_KINETIC_SOURCE_SINK(k, i, jc);
      }
    }
  }
}

}  // namespace rv::test
