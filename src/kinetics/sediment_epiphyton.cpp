// Epiphyton on the wetted walls and bottom of each cell, and the organic
// sediment compartment.  Both integrate their own amounts over the time step
// on every step.
#include <algorithm>
#include <cmath>

#include "kinetics/kinetics.h"
#include "kinetics/kinetics_internal.h"

namespace rv {

using namespace kinetics_detail;

void KineticsEpiphyton(Model& m, const Int& je) {
  const Branch b(m);
  KineticsWork& w = m.kinetics;
  const Int jw = b.jw;
  const Int kt = b.kt;
  auto& lambda = w.EXTINCTION_COLUMN;
  const bool p_limits = m.EPIPHYTON_P_HALF_SATURATION(je) != 0.0;
  const bool n_limits = m.EPIPHYTON_N_HALF_SATURATION(je) != 0.0;
  const bool si_limits = m.EPIPHYTON_SI_HALF_SATURATION(je) != 0.0;
  const Real kd = m.PO4_PARTITION_COEFFICIENT(jw);
  const Real density_half = m.EPIPHYTON_DENSITY_HALF_SATURATION(je);
  const Real loss_rate = m.EPIPHYTON_DENSITY_LOSS_RATE(je);
  auto& v = m.EPIPHYTON_PER_VOLUME;

  ForEachColumn(m, b, [&](Int i, Int kb) {
    const Int kti = m.K_TOP_SEGMENT(i);
    const Real l0 = (1.0 - m.SHORTWAVE_SURFACE_FRACTION(jw)) * m.SRON(jw) * m.SHADE(i) /
                    m.EPIPHYTON_LIGHT_SATURATION(je);

    // Extinction by the water, the suspended solids, the organic matter and
    // zooplankton and the algae.
    AlgalExtinctionColumn(m, i, kt, kb);
    for (Int k = kt; k <= kb; ++k) {
      Real solids = 0.0;
      for (Int j = 1; j <= m.SUSPENDED_SOLIDS_COUNT; ++j) solids += m.SUSPENDED_SOLIDS(k, i, j);
      lambda(k) =
          m.WATER_LIGHT_EXTINCTION(jw) + m.SOLIDS_LIGHT_EXTINCTION(jw) * solids +
          m.ORGANIC_LIGHT_EXTINCTION(jw) * (m.LPOM(k, i) + m.RPOM(k, i) + m.ZOOPLANKTON(k, i)) +
          lambda(k);
    }

    Real lb = l0;
    for (Int k = kt; k <= kb; ++k) {
      // Light limit integrated over the layer.
      const bool surface = k == kt;
      const Real thickness = surface ? m.SURFACE_LAYER_THICKNESS(i) : m.LAYER_HEIGHT(k, jw);
      const Real lt = lb;
      lb = lt * std::exp(-lambda(k) * (surface ? m.DEPTH(kt, i) : thickness));
      const Real light_limit = LayerLightLimit(lt, lb, lambda(k), thickness);
      m.EPIPHYTON_LIGHT_LIMIT(k, i, je) = light_limit;

      // Nutrient limits.
      const Real pd = DissolvedPhosphate(m, kd, k, i);
      const Real n = m.NH4(k, i) + m.NO3(k, i);
      Real p_limit = 1.0;
      Real n_limit = 1.0;
      Real si_limit = 1.0;
      if (p_limits) p_limit = pd / (m.EPIPHYTON_P_HALF_SATURATION(je) + pd);
      if (n_limits) n_limit = n / (m.EPIPHYTON_N_HALF_SATURATION(je) + m.NH4(k, i) + m.NO3(k, i));
      if (si_limits) si_limit = m.DSI(k, i) / (m.EPIPHYTON_SI_HALF_SATURATION(je) + m.DSI(k, i));
      m.EPIPHYTON_P_LIMIT(k, i, je) = p_limit;
      m.EPIPHYTON_N_LIMIT(k, i, je) = n_limit;
      m.EPIPHYTON_SI_LIMIT(k, i, je) = si_limit;

      // Amount per unit wetted area: the exposed bottom step plus both walls.
      const Real area = surface ? m.SURFACE_LAYER_AREA(i) : m.CELL_AREA(k, i);
      const Real top_width = surface ? m.WIDTH(kti, i) : m.WIDTH(k, i);
      const Real amount = v(k, i, je);
      Real epi = amount * area / (top_width - m.WIDTH(k + 1, i) + 2.0 * thickness);
      if (surface && m.SINGLE_LAYER_SEGMENT(i))
        epi = amount * area / (m.WIDTH(kti, i) + 2.0 * thickness);
      m.EPI(k, i, je) = epi;

      // Rates: growth limited by the scarcest resource and by crowding, and
      // capped by the nutrients the cell holds.
      const Real multiplier = w.EPIPHYTON_TEMPERATURE_MULTIPLIER(k, i, je);
      const Real uncapped = multiplier * m.EPIPHYTON_GROWTH_MAX(je) *
                            std::min({p_limit, n_limit, si_limit, light_limit}) *
                            (1.0 - epi / (epi + density_half));
      const Real cap = std::min(pd / (m.DLT * m.EPIPHYTON_P_FRACTION(je) * amount + 1e-20),
                                n / (m.DLT * m.EPIPHYTON_N_FRACTION(je) * amount + 1e-20));
      const Real growth = std::min(uncapped, cap);
      const Real respiration =
          multiplier * m.EPIPHYTON_RESPIRATION_MAX(je) * m.OXYGEN_PRESENT_FACTOR(k, i);
      const Real mortality =
          m.EPIPHYTON_MORTALITY_MAX(je) *
          (w.EPIPHYTON_RISING_LIMB(k, i, je) - w.EPIPHYTON_FALLING_LIMB(k, i, je) + 1.0);
      const Real excretion =
          std::min(growth, m.EPIPHYTON_EXCRETION_MAX(je) * (1.0 - light_limit) * multiplier);
      m.EPIPHYTON_GROWTH(k, i, je) = growth;
      m.EPIPHYTON_RESPIRATION(k, i, je) = respiration;
      m.EPIPHYTON_MORTALITY(k, i, je) = mortality;
      m.EPIPHYTON_EXCRETION(k, i, je) = excretion;
      m.EPIPHYTON_DENSITY_LOSS(k, i, je) = loss_rate;
      const Real loss = surface ? loss_rate * m.WIDTH(kti, i) / m.SURFACE_LAYER_AREA(i)
                                : loss_rate / m.LAYER_HEIGHT(k, jw);
      w.EPIPHYTON_EXCHANGED(k, i, je) = amount;
      v(k, i, je) = std::max(
          0.0, amount + m.DLT * amount * (growth - respiration - mortality - excretion - loss));
    }
  });
}

void KineticsSediment(Model& m) {
  const Branch b(m);
  KineticsWork& w = m.kinetics;
  const Int jw = b.jw;
  const Int kt = b.kt;
  ClearSegments(m, b, m.KF_SEDIMENT_ALGAL_SETTLING, m.KF_LPOM_EPIPHYTON_PRODUCTION);
  const Real wz = std::max(m.ZOOPLANKTON_SETTLING_VELOCITY, 0.0);
  const Real wp = m.POM_SETTLING_VELOCITY(jw);
  const Real lpom_rate = m.LPOM_DECAY_RATE(jw);
  const Real rpom_rate = m.RPOM_DECAY_RATE(jw);
  const Real sediment_rate = m.SEDIMENT_DECAY_RATE(jw);
  auto& g = w.BOTTOM_SHARE_COLUMN;

  ForEachColumn(m, b, [&](Int i, Int kb) {
    const bool single = m.SINGLE_LAYER_SEGMENT(i);
    // Share of each cell's settling that lands on the bottom within the cell.
    const Real surface_area = m.SURFACE_LAYER_AREA(i);
    g(kt) = single ? m.WIDTH(m.K_TOP_SEGMENT(i), i) / surface_area
                   : (m.WIDTH(m.K_TOP_SEGMENT(i), i) - m.WIDTH(kt + 1, i)) / surface_area;
    for (Int k = kt + 1; k <= kb - 1; ++k)
      g(k) = (m.WIDTH(k, i) - m.WIDTH(k + 1, i)) / m.CELL_AREA(k, i);
    if (kb > kt) g(kb) = 1.0 / m.LAYER_HEIGHT(kb, jw);

    // Algae (sinking forms only), dead epiphyton and zooplankton.
    for (Int j = 1; j <= m.ALGAL_GROUP_COUNT; ++j) {
      const Real wa = std::max(m.ALGAL_SETTLING_VELOCITY(j), 0.0);
      for (Int k = kt; k <= kb; ++k)
        m.KF_SEDIMENT_ALGAL_SETTLING(k, i) += wa * m.ALGAE(k, i, j) * g(k);
    }
    for (Int j = 1; j <= m.EPIPHYTON_GROUP_COUNT; ++j) {
      const Real pom = m.EPIPHYTON_MORTALITY_POM_FRACTION(j);
      for (Int k = kt; k <= kb; ++k) {
        m.KF_LPOM_EPIPHYTON_PRODUCTION(k, i) +=
            m.EPIPHYTON_MORTALITY(k, i, j) * w.EPIPHYTON_EXCHANGED(k, i, j) * pom;
      }
    }

    // Top down: each cell passes sediment down the sloping bottom to the
    // cell below (taken from its amount before its update); the bottom cell
    // and a single-layer column pass nothing on.  What a cell passes on is a
    // rate per unit volume of that cell; the cell below receives the same
    // mass, so per unit of its own volume the rate is scaled by the ratio of
    // the two volumes (of their areas, the segment length being common).
    Real outflow_above = 0.0;
    Real area_above = 0.0;
    for (Int k = kt; k <= kb; ++k) {
      const Real sediment = m.SEDIMENT(k, i);
      const Real area = k == kt ? surface_area : m.CELL_AREA(k, i);
      Real outflow = 0.0;
      if (k == kt && !single) {
        outflow = sediment * wp * m.WIDTH(kt + 1, i) / surface_area;
      } else if (k > kt && k < kb) {
        outflow = sediment * wp * m.WIDTH(k + 1, i) / m.CELL_AREA(k, i);
      }
      m.KF_SEDIMENT_ZOOP_SETTLING(k, i) = wz * m.ZOOPLANKTON(k, i) * g(k);
      // Settling particulate organic matter as its sediment equivalent.
      const Real pom_equivalent =
          (m.LPOM(k, i) * lpom_rate + m.RPOM(k, i) * rpom_rate) / sediment_rate;
      m.KF_SEDIMENT_LPOM_SETTLING(k, i) = pom_equivalent * wp * g(k);
      Real net = 0.0;
      if (!single) {
        const Real inflow = k == kt ? 0.0 : outflow_above * area_above / area;
        m.KF_SEDIMENT_NET_SETTLING(k, i) = inflow - outflow;
        net = m.KF_SEDIMENT_NET_SETTLING(k, i);
      }
      m.SEDIMENT(k, i) = std::max(
          0.0, sediment +
                   m.DLT * (m.KF_LPOM_EPIPHYTON_PRODUCTION(k, i) +
                            m.KF_SEDIMENT_ALGAL_SETTLING(k, i) + m.KF_SEDIMENT_ZOOP_SETTLING(k, i) +
                            m.KF_SEDIMENT_LPOM_SETTLING(k, i) + net - m.KF_SEDIMENT_DECAY(k, i)));
      outflow_above = outflow;
      area_above = area;
    }
  });
}

}  // namespace rv
