// Kinetics storage, the temperature rate multipliers and the kinetic rates
// that several constituents share.
#include <algorithm>
#include <cmath>

#include "kinetics/kinetics.h"
#include "kinetics/kinetics_internal.h"

namespace rv {

using namespace kinetics_detail;

// The layer, segment and group counts must be final before this call, since they fix the array
// sizes.
void AllocateKineticsArrays(Model& m) {
  KineticsWork& w = m.kinetics;
  const Int kmx = m.LAYER_COUNT;
  const Int imx = m.SEGMENT_COUNT;
  CreateEach(Extents(kmx, imx), w.OM_DECAY_MULTIPLIER, w.SOD_DECAY_MULTIPLIER,
             w.NITRIFICATION_MULTIPLIER, w.DENITRIFICATION_MULTIPLIER, w.DOM_TOTAL, w.POM_TOTAL,
             w.CBOD_PO4_RELEASE, w.CBOD_NH4_RELEASE, w.CBOD_TIC_RELEASE,
             w.ZOOPLANKTON_TEMPERATURE_MULTIPLIER, w.ZOOPLANKTON_RISING_LIMB,
             w.ZOOPLANKTON_FALLING_LIMB, w.ZOOPLANKTON_FOOD);
  // The group is the last index, so one group's values for all cells form a block of their own.
  CreateEach(Extents(kmx, imx, m.ALGAL_GROUP_COUNT), w.ALGAL_TEMPERATURE_MULTIPLIER,
             w.ALGAL_RISING_LIMB, w.ALGAL_FALLING_LIMB);
  CreateEach(Extents(kmx, imx, m.EPIPHYTON_GROUP_COUNT), w.EPIPHYTON_TEMPERATURE_MULTIPLIER,
             w.EPIPHYTON_RISING_LIMB, w.EPIPHYTON_FALLING_LIMB, w.EPIPHYTON_EXCHANGED);
  CreateEach(kmx, w.EXTINCTION_COLUMN, w.BOTTOM_SHARE_COLUMN);
  // The two carried preferences must have a defined start, because a group without a preference
  // option may read them before any has been computed.
  w.LAST_AMMONIUM_PREFERENCE = 0.0;
  w.LAST_NITRATE_SHARE = 0.0;
  w.DO_SATURATION = 0.0;
  w.IONIC_STRENGTH = 0.0;
}

// Has to run before KineticRates in each update, as the decay, sediment and zooplankton rates read
// these multipliers for the same cells.
void TemperatureRateMultipliers(Model& m) {
  const Branch b(m);
  KineticsWork& w = m.kinetics;
  const Int jw = b.jw;
  // The limbs depend on waterbody parameters only, so they are built once per call and just the
  // temperature varies from cell to cell.
  const Limb nitrification = Limb::Rising(m.NITRIFICATION_T1(jw), m.NITRIFICATION_T2(jw),
                                          m.NITRIFICATION_K1(jw), m.NITRIFICATION_K2(jw));
  const Limb denitrification = Limb::Rising(m.DENITRIFICATION_T1(jw), m.DENITRIFICATION_T2(jw),
                                            m.DENITRIFICATION_K1(jw), m.DENITRIFICATION_K2(jw));
  const Limb om_decay =
      Limb::Rising(m.OM_DECAY_T1(jw), m.OM_DECAY_T2(jw), m.OM_DECAY_K1(jw), m.OM_DECAY_K2(jw));
  const Limb sod = Limb::Rising(m.SOD_T1(jw), m.SOD_T2(jw), m.SOD_K1(jw), m.SOD_K2(jw));
  ForEachColumn(m, b, [&](Int i, Int kb) {
    for (Int k = b.kt; k <= kb; ++k) {
      const Real t = m.T2(k, i);
      w.NITRIFICATION_MULTIPLIER(k, i) = nitrification.Factor(t);
      w.DENITRIFICATION_MULTIPLIER(k, i) = denitrification.Factor(t);
      w.OM_DECAY_MULTIPLIER(k, i) = om_decay.Factor(t);
      w.SOD_DECAY_MULTIPLIER(k, i) = sod.Factor(t);
    }
  });

  // Living groups: both limbs and their product.
  auto both_limbs = [&](const Limb& up, const Limb& down, auto& rising, auto& falling,
                        auto& product, auto... group) {
    // The index pack is empty for zooplankton and holds the group number for algae and epiphyton,
    // so the same loop serves two- and three-dimensional arrays.
    ForEachColumn(m, b, [&](Int i, Int kb) {
      for (Int k = b.kt; k <= kb; ++k) {
        const Real t = m.T2(k, i);
        const Real r = up.Factor(t);
        const Real f = down.Factor(t);
        rising(k, i, group...) = r;
        falling(k, i, group...) = f;
        // Limbs of 0.9 and 0.8 give 0.72. They are also kept singly because ZooplanktonRates uses
        // the rising limb alone for respiration and the falling limb alone for mortality.
        product(k, i, group...) = r * f;
      }
    });
  };
  for (Int ja = 1; ja <= m.ALGAL_GROUP_COUNT; ++ja) {
    both_limbs(Limb::Rising(m.ALGAL_T1(ja), m.ALGAL_T2(ja), m.ALGAL_K1(ja), m.ALGAL_K2(ja)),
               Limb::Falling(m.ALGAL_T3(ja), m.ALGAL_T4(ja), m.ALGAL_K3(ja), m.ALGAL_K4(ja)),
               w.ALGAL_RISING_LIMB, w.ALGAL_FALLING_LIMB, w.ALGAL_TEMPERATURE_MULTIPLIER, ja);
  }
  // Every epiphyton group, whether or not the waterbody computes it.
  for (Int je = 1; je <= m.EPIPHYTON_GROUP_COUNT; ++je) {
    both_limbs(Limb::Rising(m.EPIPHYTON_T1(je), m.EPIPHYTON_T2(je), m.EPIPHYTON_K1(je),
                            m.EPIPHYTON_K2(je)),
               Limb::Falling(m.EPIPHYTON_T3(je), m.EPIPHYTON_T4(je), m.EPIPHYTON_K3(je),
                             m.EPIPHYTON_K4(je)),
               w.EPIPHYTON_RISING_LIMB, w.EPIPHYTON_FALLING_LIMB,
               w.EPIPHYTON_TEMPERATURE_MULTIPLIER, je);
  }
  // KineticRates makes the same test before it reads these arrays, so they may stay stale while
  // zooplankton is inactive.
  if (m.ZOOPLANKTON_ACTIVE) {
    both_limbs(
        Limb::Rising(m.ZOOPLANKTON_T1, m.ZOOPLANKTON_T2, m.ZOOPLANKTON_K1, m.ZOOPLANKTON_K2),
        Limb::Falling(m.ZOOPLANKTON_T3, m.ZOOPLANKTON_T4, m.ZOOPLANKTON_K3, m.ZOOPLANKTON_K4),
        w.ZOOPLANKTON_RISING_LIMB, w.ZOOPLANKTON_FALLING_LIMB,
        w.ZOOPLANKTON_TEMPERATURE_MULTIPLIER);
  }
}

namespace {

// Oxygen factors and the first-order decay terms of every cell.
void OxygenFactorsAndDecay(Model& m, const Branch& b) {
  KineticsWork& w = m.kinetics;
  const Int jw = b.jw;
  const Real do_limit = m.KINETICS_DO_LIMIT;
  ForEachColumn(m, b, [&](Int i, Int kb) {
    for (Int k = b.kt; k <= kb; ++k) {
      const Real dissolved_oxygen = m.DO(k, i);
      // The aerobic and anoxic factors come from the same difference with opposite signs, so they
      // respond to opposite sides of one oxygen limit. The third factor only asks whether there is
      // practically any oxygen at all.
      const Real a = Switch(dissolved_oxygen - do_limit);
      const Real x = Switch(do_limit - dissolved_oxygen);
      const Real e = Switch(dissolved_oxygen - 1e-10);
      // The factors are stored because the settling, sediment release and zooplankton steps read
      // them later in the same update.
      m.AEROBIC_FACTOR(k, i) = a;
      m.ANOXIC_FACTOR(k, i) = x;
      m.OXYGEN_PRESENT_FACTOR(k, i) = e;
      // Sediment and organic matter decay only need some oxygen to be present, while nitrification
      // needs the aerobic factor and denitrification the anoxic one.
      m.KF_SEDIMENT_DECAY(k, i) =
          m.SEDIMENT_DECAY_RATE(jw) * w.SOD_DECAY_MULTIPLIER(k, i) * m.SEDIMENT(k, i) * e;
      m.KF_NH4_NITRIFICATION(k, i) =
          a * m.NITRIFICATION_RATE(jw) * w.NITRIFICATION_MULTIPLIER(k, i) * m.NH4(k, i);
      m.KF_NO3_DENITRIFICATION(k, i) =
          x * m.DENITRIFICATION_RATE(jw) * w.DENITRIFICATION_MULTIPLIER(k, i) * m.NO3(k, i);
      const Real om = w.OM_DECAY_MULTIPLIER(k, i);
      m.KF_LDOM_DECAY(k, i) = e * m.LDOM_DECAY_RATE(jw) * om * m.LDOM(k, i);
      m.KF_RDOM_DECAY(k, i) = e * m.RDOM_DECAY_RATE(jw) * om * m.RDOM(k, i);
      m.KF_LPOM_DECAY(k, i) = e * m.LPOM_DECAY_RATE(jw) * om * m.LPOM(k, i);
      m.KF_RPOM_DECAY(k, i) = e * m.RPOM_DECAY_RATE(jw) * om * m.RPOM(k, i);
      // Conversion to refractory matter is computed apart from the decay, so that it can be a loss
      // of one pool and a gain of the other.
      m.KF_LDOM_DECAY_TO_RDOM(k, i) = e * m.LDOM_TO_RDOM_RATE(jw) * om * m.LDOM(k, i);
      m.KF_LPOM_DECAY_TO_RPOM(k, i) = e * m.LPOM_TO_RPOM_RATE(jw) * om * m.LPOM(k, i);
      // The group loop below adds to this sum, so it starts from zero in every update and stays
      // zero without groups.
      m.KF_CBOD_DECAY(k, i) = 0.0;
    }
    for (Int jc = 1; jc <= m.CBOD_GROUP_COUNT; ++jc) {
      const Real k20 = m.CBOD_DECAY_COEFFICIENT(jc);
      const Real theta = m.CBOD_THETA(jc);
      for (Int k = b.kt; k <= kb; ++k) {
        // The coefficient holds at 20 degrees: with 0.1 and a theta of 1.047, water at 30 degrees
        // gives about 0.158 before the oxygen factor.
        const Real rate = k20 * std::pow(theta, m.T2(k, i) - 20.0) * m.OXYGEN_PRESENT_FACTOR(k, i);
        // The rate is kept per group because the nutrient and oxygen operations multiply it by
        // their own ratios.
        m.CBOD_CELL_DECAY_RATE(k, i, jc) = rate;
        m.KF_CBOD_DECAY(k, i) += rate * m.CBOD(k, i, jc);
      }
    }
  });
}

// Sediment oxygen demand of each cell: the segment's demand acts on the
// bottom area that each layer exposes beyond the layer below it.
void SedimentOxygenDemand(Model& m, const Branch& b) {
  const KineticsWork& w = m.kinetics;
  ForEachColumn(m, b, [&](Int i, Int kb) {
    const Int kt = b.kt;
    const Real sod = m.SEDIMENT_OXYGEN_DEMAND(i);
    // The width is taken at the segment's own top layer, which need not be the branch's surface
    // layer kt.
    const Real top_width = m.WIDTH(m.K_TOP_SEGMENT(i), i);
    if (m.SINGLE_LAYER_SEGMENT(i)) {
      m.KF_SOD_DECAY(kt, i) =
          top_width * sod / m.SURFACE_LAYER_AREA(i) * w.SOD_DECAY_MULTIPLIER(kt, i);
      // This leaves the function for one column only; the remaining segments are still handled.
      return;
    }
    // With widths of 100 at the surface and 80 below, a demand of 1 and an area of 400, the cell
    // gets 20 / 400 = 0.05 before the temperature multiplier.
    m.KF_SOD_DECAY(kt, i) = (top_width - m.WIDTH(kt + 1, i)) * sod / m.SURFACE_LAYER_AREA(i) *
                            w.SOD_DECAY_MULTIPLIER(kt, i);
    for (Int k = kt + 1; k <= kb - 1; ++k) {
      m.KF_SOD_DECAY(k, i) = (m.WIDTH(k, i) - m.WIDTH(k + 1, i)) * sod / m.CELL_AREA(k, i) *
                             w.SOD_DECAY_MULTIPLIER(k, i);
    }
    // The deepest layer exposes its full width. For widths of 100, 80 and 50 the layers expose 20,
    // 30 and 50, so together they cover the surface width exactly once.
    m.KF_SOD_DECAY(kb, i) =
        m.WIDTH(kb, i) * sod / m.CELL_AREA(kb, i) * w.SOD_DECAY_MULTIPLIER(kb, i);
  });
}

// Settling of the suspended solids and of the particles that carry sorbed
// phosphate and silica (the solids and, in aerobic cells, iron).
void ParticleSettling(Model& m, const Branch& b) {
  // Particles settling out of and into each cell, g/m3/s.
  auto& particles_out = m.KINETIC_RATE_FIELD_1;
  auto& particles_in = m.KINETIC_RATE_FIELD_2;
  // Clearing does more than prepare the sums: the inflow loop starts below the surface, so this is
  // what makes the surface inflow 0, on which the phosphate and silica settling terms rely.
  ClearSegments(m, b, m.KF_TISS_SETTLING_IN, m.KF_TISS_SETTLING_OUT, m.INORGANIC_SUSPENDED_SOLIDS,
                particles_in, particles_out);
  const Real w_fe = m.FE_SETTLING_VELOCITY(b.jw);
  ForEachColumn(m, b, [&](Int i, Int kb) {
    const Int kt = b.kt;
    // Unscaled sums per cell: the solids, their settling flux O (kept in
    // KF_TISS_SETTLING_OUT) and the particle flux P (in particles_out).
    for (Int j = 1; j <= m.SUSPENDED_SOLIDS_COUNT; ++j) {
      const Real ws = m.SS_SETTLING_VELOCITY(j);
      for (Int k = kt; k <= kb; ++k) {
        const Real s = m.SUSPENDED_SOLIDS(k, i, j);
        m.INORGANIC_SUSPENDED_SOLIDS(k, i) += s;
        m.KF_TISS_SETTLING_OUT(k, i) += s * ws;
      }
    }
    // This must come before the scaling below, while KF_TISS_SETTLING_OUT still holds
    // concentration times velocity, or iron and solids would be added in different units.
    for (Int k = kt; k <= kb; ++k) {
      particles_out(k, i) =
          w_fe * m.FE(k, i) * m.AEROBIC_FACTOR(k, i) + m.KF_TISS_SETTLING_OUT(k, i);
    }
    // What leaves a cell enters the one below; the surface cell loses through
    // the width at the water surface and receives nothing.
    Real o_above = m.KF_TISS_SETTLING_OUT(kt, i);
    // The unscaled fluxes are carried down in variables, since the stored ones are overwritten
    // with values scaled by the upper cell's geometry.
    Real p_above = particles_out(kt, i);
    const Real surface = m.WIDTH(m.K_TOP_SEGMENT(i), i);
    m.KF_TISS_SETTLING_OUT(kt, i) = o_above * surface / m.SURFACE_LAYER_AREA(i);
    particles_out(kt, i) = p_above * surface / m.SURFACE_LAYER_AREA(i);
    for (Int k = kt + 1; k <= kb; ++k) {
      const Real h = m.LAYER_HEIGHT(k, b.jw);
      // Both fluxes are read before they are overwritten. An unscaled flux of 6 between layers of
      // heights 2 and 3 takes 3 from the upper one and adds 2 to the lower one.
      const Real o = m.KF_TISS_SETTLING_OUT(k, i);
      const Real p = particles_out(k, i);
      m.KF_TISS_SETTLING_IN(k, i) = o_above / h;
      particles_in(k, i) = p_above / h;
      m.KF_TISS_SETTLING_OUT(k, i) = o / h;
      particles_out(k, i) = p / h;
      o_above = o;
      p_above = p;
    }
  });
}

// Zooplankton food, grazing, respiration, mortality and settling.
void ZooplanktonRates(Model& m, const Branch& b) {
  KineticsWork& w = m.kinetics;
  const Real pom_preference = m.ZOOPLANKTON_POM_PREFERENCE;
  ForEachColumn(m, b, [&](Int i, Int kb) {
    // The first contribution is assigned, which replaces the food of the last update, and the
    // algal groups are added to it.
    for (Int k = b.kt; k <= kb; ++k) w.ZOOPLANKTON_FOOD(k, i) = pom_preference * m.LPOM(k, i);
    for (Int j = 1; j <= m.ALGAL_GROUP_COUNT; ++j) {
      const Real preference = m.ZOOPLANKTON_ALGAL_PREFERENCE(j);
      for (Int k = b.kt; k <= kb; ++k) w.ZOOPLANKTON_FOOD(k, i) += preference * m.ALGAE(k, i, j);
    }
    for (Int k = b.kt; k <= kb; ++k) {
      const Real z = m.ZOOPLANKTON(k, i);
      const Real food = w.ZOOPLANKTON_FOOD(k, i);
      const Real dissolved_oxygen = m.DO(k, i);
      Real s = Switch(z - m.ZOOPLANKTON_DO_LIMIT);
      m.ZOOPLANKTON_RESPIRATION(k, i) = s * m.ZOOPLANKTON_RESPIRATION_MAX *
                                        w.ZOOPLANKTON_RISING_LIMB(k, i) *
                                        m.OXYGEN_PRESENT_FACTOR(k, i);
      // Grazing stops without food or below 2 g/m3 of oxygen. The algal shares further down repeat
      // the same test, so the two must be changed together.
      if (food <= 0.0 || dissolved_oxygen < 2.0) {
        m.ZOOPLANKTON_GRAZING(k, i) = 0.0;
        // The doubling comes after the respiration has been stored, so it raises only the
        // mortality.
        if (dissolved_oxygen < 2.0) s = 2.0 * s;
      } else {
        // With food 1, a threshold of 0.2, a half-saturation of 0.6, a maximum of 1.5 and a
        // multiplier of 1, grazing is 0.8 * 1.5 / 1.6 = 0.75. Food below the threshold gives a
        // negative value, which is cut to 0.
        const Real g = (food - m.ZOOPLANKTON_FOOD_THRESHOLD) * m.ZOOPLANKTON_GRAZING_MAX *
                       w.ZOOPLANKTON_TEMPERATURE_MULTIPLIER(k, i) /
                       (food + m.ZOOPLANKTON_FOOD_HALF_SATURATION);
        m.ZOOPLANKTON_GRAZING(k, i) = g > 0.0 ? g : 0.0;
      }
      // Mortality rises as the falling limb drops, with a floor of 0.02: a limb of 0.9 gives 0.1,
      // a limb of 1 still gives 0.02.
      m.ZOOPLANKTON_MORTALITY(k, i) =
          s * std::max(0.02, 1.0 - w.ZOOPLANKTON_FALLING_LIMB(k, i)) * m.ZOOPLANKTON_MORTALITY_MAX;
    }
    // Grazing of each algal group, in proportion to its share of the food.
    auto& algal_grazing = m.ALGAL_SETTLING_OUT;
    for (Int j = 1; j <= m.ALGAL_GROUP_COUNT; ++j) {
      const Real preference = m.ZOOPLANKTON_ALGAL_PREFERENCE(j);
      for (Int k = b.kt; k <= kb; ++k) {
        const Real food = w.ZOOPLANKTON_FOOD(k, i);
        // If algae make up 3 of a weighted food of 4, they bear three quarters of the grazing. The
        // rest is the share of LPOM, which KineticsLabilePom takes off, so the total ingestion is
        // accounted for.
        algal_grazing(k, i, j) = (food <= 0.0 || m.DO(k, i) < 2.0)
                                     ? 0.0
                                     : m.ZOOPLANKTON_GRAZING(k, i) * m.ZOOPLANKTON(k, i) *
                                           preference * m.ALGAE(k, i, j) / food;
      }
    }
    NetSettlingColumn(
        m, b.jw, b.kt, i, kb, m.ZOOPLANKTON_SETTLING_VELOCITY,
        [&](Int k) { return m.ZOOPLANKTON(k, i); },
        [&](Int k, Real v) { m.ZOOPLANKTON_SETTLING(k, i) = v; });
  });
}

}  // namespace

// The order matters: the oxygen factors come first because the particle settling and zooplankton
// steps read them. The temperature multipliers must already be up to date.
void KineticRates(Model& m) {
  const Branch b(m);
  OxygenFactorsAndDecay(m, b);
  SedimentOxygenDemand(m, b);
  ParticleSettling(m, b);
  if (m.ZOOPLANKTON_ACTIVE) ZooplanktonRates(m, b);
  if (m.ALGAL_GROUP_COUNT > 0) AlgalLimitsAndRates(m);
  m.CURRENT_SEGMENT = b.SegmentAfter();
}

}  // namespace rv
