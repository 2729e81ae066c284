// Algal limits and rates, and the source and sink terms of the algal groups
// and of zooplankton.
#include <algorithm>
#include <cmath>

#include "kinetics/kinetics.h"
#include "kinetics/kinetics_internal.h"

namespace rv {

using namespace kinetics_detail;

namespace kinetics_detail {

void AlgalExtinctionColumn(Model& m, Int i, Int kt, Int kb) {
  auto& lambda = m.kinetics.EXTINCTION_COLUMN;
  for (Int k = kt; k <= kb; ++k) lambda(k) = 0.0;
  for (Int j = 1; j <= m.ALGAL_GROUP_COUNT; ++j) {
    const Real e = m.ALGAL_LIGHT_EXTINCTION(j);
    for (Int k = kt; k <= kb; ++k) lambda(k) += e * m.ALGAE(k, i, j);
  }
}

void AlgalLimitsAndRates(Model& m) {
  const Branch b(m);
  KineticsWork& w = m.kinetics;
  const Int jw = b.jw;
  const Int kt = b.kt;
  auto& lambda = w.EXTINCTION_COLUMN;
  const bool extinction_input = m.EXTINCTION_INPUT(jw);
  const Real solids_extinction = m.SOLIDS_LIGHT_EXTINCTION(jw);
  const Real organic_extinction = m.ORGANIC_LIGHT_EXTINCTION(jw);
  const Real water_extinction = m.WATER_LIGHT_EXTINCTION(jw);
  const Real kd = m.PO4_PARTITION_COEFFICIENT(jw);
  const Real surface_light = (1.0 - m.SHORTWAVE_SURFACE_FRACTION(jw)) * m.SRON(jw);
  auto& net_settling = m.ALGAL_SETTLING_IN;  // net settling into the cell, g/m3/s

  ForEachColumn(m, b, [&](Int i, Int kb) {
    // Extinction of each cell by the algae, the suspended solids, the
    // organic matter and zooplankton and the water; with an extinction input
    // the algae and the solids are part of the input value.
    AlgalExtinctionColumn(m, i, kt, kb);
    for (Int k = kt; k <= kb; ++k) {
      const Real a = extinction_input ? 0.0 : lambda(k);
      const Real s =
          extinction_input ? 0.0 : solids_extinction * m.INORGANIC_SUSPENDED_SOLIDS(k, i);
      lambda(k) = a + s + organic_extinction * (m.LPOM(k, i) + m.RPOM(k, i) + m.ZOOPLANKTON(k, i)) +
                  water_extinction;
    }

    for (Int ja = 1; ja <= m.ALGAL_GROUP_COUNT; ++ja) {
      // Light limit of Steele's curve integrated over each layer.
      const Real l0 = surface_light * m.SHADE(i) / m.ALGAL_LIGHT_SATURATION(ja);
      Real lb = l0 * std::exp(-lambda(kt) * m.DEPTH(kt, i));
      m.ALGAL_LIGHT_LIMIT(kt, i, ja) =
          LayerLightLimit(l0, lb, lambda(kt), m.SURFACE_LAYER_THICKNESS(i));
      for (Int k = kt + 1; k <= kb; ++k) {
        const Real h = m.LAYER_HEIGHT(k, jw);
        const Real lt = lb;
        lb = lt * std::exp(-lambda(k) * h);
        m.ALGAL_LIGHT_LIMIT(k, i, ja) = LayerLightLimit(lt, lb, lambda(k), h);
      }

      const Real p_half = m.ALGAL_P_HALF_SATURATION(ja);
      const Real n_half = m.ALGAL_N_HALF_SATURATION(ja);
      const Real si_half = m.ALGAL_SI_HALF_SATURATION(ja);
      const Real growth_max = m.ALGAL_GROWTH_MAX(ja);
      const Real p_fraction = m.ALGAL_P_FRACTION(ja);
      const Real n_fraction = m.ALGAL_N_FRACTION(ja);
      for (Int k = kt; k <= kb; ++k) {
        // Nutrient limits; phosphate sorbed to the solids, and to iron in
        // aerobic cells, is not available.
        const Real pd = DissolvedPhosphate(m, kd, k, i);
        const Real n = m.NH4(k, i) + m.NO3(k, i);
        const Real dsi = m.DSI(k, i);
        Real p_limit = 1.0;
        Real n_limit = 1.0;
        Real si_limit = 1.0;
        if (p_half != 0.0) p_limit = pd / (p_half + pd);
        if (n_half != 0.0) n_limit = n / (n_half + n);
        if (si_half != 0.0) si_limit = dsi / (si_half + dsi);
        m.ALGAL_P_LIMIT(k, i, ja) = p_limit;
        m.ALGAL_N_LIMIT(k, i, ja) = n_limit;
        m.ALGAL_SI_LIMIT(k, i, ja) = si_limit;
        const Real light_limit = m.ALGAL_LIGHT_LIMIT(k, i, ja);

        // Growth, capped so that one step takes up no more phosphate or
        // nitrogen than the cell holds.
        const Real multiplier = w.ALGAL_TEMPERATURE_MULTIPLIER(k, i, ja);
        const Real a = m.ALGAE(k, i, ja);
        const Real uncapped =
            multiplier * growth_max * std::min({light_limit, si_limit, n_limit, p_limit});
        const Real cap =
            std::min(pd / (m.DLT * p_fraction * a + 1e-20), n / (m.DLT * n_fraction * a + 1e-20));
        const Real growth = std::min(uncapped, cap);
        m.ALGAL_GROWTH(k, i, ja) = growth;
        m.ALGAL_RESPIRATION(k, i, ja) =
            multiplier * m.ALGAL_RESPIRATION_MAX(ja) * m.OXYGEN_PRESENT_FACTOR(k, i);
        m.ALGAL_MORTALITY(k, i, ja) =
            (w.ALGAL_RISING_LIMB(k, i, ja) - w.ALGAL_FALLING_LIMB(k, i, ja) + 1.0) *
            m.ALGAL_MORTALITY_MAX(ja);
        m.ALGAL_EXCRETION(k, i, ja) =
            std::min(growth, (1.0 - light_limit) * m.ALGAL_EXCRETION_MAX(ja) * multiplier);
      }
      NetSettlingColumn(
          m, jw, kt, i, kb, m.ALGAL_SETTLING_VELOCITY(ja), [&](Int k) { return m.ALGAE(k, i, ja); },
          [&](Int k, Real v) { net_settling(k, i, ja) = v; });
    }
  });
}

}  // namespace kinetics_detail

void KineticsAlgae(Model& m, const Int& ja) {
  const Branch b(m);
  const auto& net_settling = m.ALGAL_SETTLING_IN;
  const auto& grazing = m.ALGAL_SETTLING_OUT;  // zooplankton grazing of the group, g/m3/s
  ForEachColumn(m, b, [&](Int i, Int kb) {
    for (Int k = b.kt; k <= kb; ++k) {
      m.ALGAE_SOURCE_SINK(k, i, ja) =
          (m.ALGAL_GROWTH(k, i, ja) - m.ALGAL_EXCRETION(k, i, ja) - m.ALGAL_MORTALITY(k, i, ja) -
           m.ALGAL_RESPIRATION(k, i, ja)) *
              m.ALGAE(k, i, ja) +
          net_settling(k, i, ja) - grazing(k, i, ja);
    }
  });
}

void KineticsZooplankton(Model& m) {
  const Branch b(m);
  const Real assimilation = m.ZOOPLANKTON_ASSIMILATION_EFFICIENCY;
  ForEachColumn(m, b, [&](Int i, Int kb) {
    for (Int k = b.kt; k <= kb; ++k) {
      m.ZOOPLANKTON_SOURCE_SINK(k, i) =
          (assimilation * m.ZOOPLANKTON_GRAZING(k, i) - m.ZOOPLANKTON_MORTALITY(k, i) -
           m.ZOOPLANKTON_RESPIRATION(k, i)) *
              m.ZOOPLANKTON(k, i) +
          m.ZOOPLANKTON_SETTLING(k, i);
    }
  });
}

}  // namespace rv
