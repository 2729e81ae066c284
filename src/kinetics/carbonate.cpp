// Inorganic carbon: its kinetic source and sink with the carbon dioxide
// exchange at the surface, and the pH and carbonate species of every cell.
#include <cmath>

#include "kinetics/kinetics.h"
#include "kinetics/kinetics_internal.h"

namespace rv {

using namespace kinetics_detail;

CarbonateState CarbonateEquilibrium(Real tic, Real alkalinity, Real t, Real mu, Real start_ph) {
  const Real ct = tic * 8.333333333333333e-05;  // mol/L (TIC / 12000)
  const Real at = alkalinity * 2e-05;           // eq/L (alkalinity / 50000)
  const Real tk = t + 273.15;

  // Activity coefficients of monovalent and divalent ions and of dissolved CO2.
  const Real r = std::pow(mu, 0.5);
  const Real g1 = std::pow(10.0, 0.004745694 + 0.04160762 * mu - 0.5085 * r / (1.0 + 1.3124 * r) -
                                     0.009284843 * (mu * mu));
  const Real g2 = std::pow(
      10.0, 0.01205665 + 0.09715745 * mu - 2.034 * r / (1.0 + 1.4765 * r) - 0.02067746 * (mu * mu));
  const Real g0 = std::pow(10.0, 0.0755 * mu);

  // Equilibrium constants of water and of the two carbonate dissociations.
  const Real log_tk = std::log10(tk);
  const Real tk2 = tk * tk;
  const Real kw = std::pow(10.0, 102.24447 * log_tk + 13323.0 / tk - 0.05069842 * tk -
                                     1119669.0 / tk2 - 283.971) /
                  g1;
  const Real k1 = std::pow(10.0, 126.8339 * log_tk + 21834.37 / tk - 0.06091964 * tk -
                                     1684915.0 / tk2 - 356.3094) *
                  g0 / g1;
  const Real k2 = std::pow(10.0, 38.92561 * log_tk + 5151.79 / tk - 0.03252849 * tk -
                                     563713.9 / tk2 - 107.8871) *
                  g1 / g2;

  // Charge balance: hydroxide plus carbonate alkalinity minus the given
  // alkalinity minus hydrogen ions; it falls as the hydrogen ions rise.
  auto balance = [&](Real h) {
    return kw / h + ct * k1 * (h + 2.0 * k2) / (h * h + k1 * h + k1 * k2) - at - h / g1;
  };

  // Stepped search on x = log10 H in steps of 1, 0.1 and 0.01: each stage
  // walks up to the first x with a non-positive balance (at most 12 steps)
  // and then steps back once.
  Real x = start_ph > 0.0 ? -(start_ph + 2.1) : -14.0;
  Real d = 10.0;
  for (int stage = 0; stage < 3; ++stage) {
    d = d * 0.1;
    for (int n = 0; n < 12; ++n) {
      x = x + d;
      if (balance(std::pow(10.0, x)) <= 0.0) break;
    }
    x = x - d;
  }

  CarbonateState s;
  s.ph = -x;
  const Real h = std::pow(10.0, x);
  s.co2 = tic / (1.0 + k1 / h + k1 * k2 / (h * h));
  s.hco3 = tic / (1.0 + h / k1 + k2 / h);
  s.co3 = tic / (1.0 + h / k2 + h * h / (k1 * k2));
  return s;
}

void KineticsInorganicCarbon(Model& m) {
  const Branch b(m);
  KineticsWork& w = m.kinetics;
  ClearSegments(m, b, m.KF_TIC_ALGAL_UPTAKE, m.KF_TIC_EPIPHYTON_UPTAKE, w.CBOD_TIC_RELEASE);
  const Real co2_release = m.CO2_SEDIMENT_RELEASE_FRACTION(b.jw);
  const Real om_carbon = m.ORGANIC_C_FRACTION(b.jw);

  ForEachColumn(m, b, [&](Int i, Int kb) {
    AddGroupTerm(w.CBOD_TIC_RELEASE, i, b.kt, kb, m.CBOD_GROUP_COUNT, m.CBOD_CELL_DECAY_RATE,
                 m.CBOD, [&](Int j) { return m.CBOD_C_RATIO(j); });
    for (Int j = 1; j <= m.ALGAL_GROUP_COUNT; ++j) {
      for (Int k = b.kt; k <= kb; ++k) {
        m.KF_TIC_ALGAL_UPTAKE(k, i) += (m.ALGAL_RESPIRATION(k, i, j) - m.ALGAL_GROWTH(k, i, j)) *
                                       m.ALGAL_C_FRACTION(j) * m.ALGAE(k, i, j);
      }
    }
    for (Int j = 1; j <= m.EPIPHYTON_GROUP_COUNT; ++j) {
      for (Int k = b.kt; k <= kb; ++k) {
        m.KF_TIC_EPIPHYTON_UPTAKE(k, i) +=
            (m.EPIPHYTON_RESPIRATION(k, i, j) - m.EPIPHYTON_GROWTH(k, i, j)) *
            m.EPIPHYTON_C_FRACTION(j) * m.kinetics.EPIPHYTON_EXCHANGED(k, i, j);
      }
    }
    for (Int k = b.kt; k <= kb; ++k) {
      m.KF_TIC_ZOOPLANKTON_RESPIRATION(k, i) =
          m.ZOOPLANKTON_C_FRACTION * m.ZOOPLANKTON_RESPIRATION(k, i) * m.ZOOPLANKTON(k, i);
      m.TIC_SOURCE_SINK(k, i) =
          co2_release * m.KF_SOD_DECAY(k, i) * m.OXYGEN_PRESENT_FACTOR(k, i) +
          (m.KF_LPOM_DECAY(k, i) + m.KF_RPOM_DECAY(k, i) + m.KF_LDOM_DECAY(k, i) +
           m.KF_RDOM_DECAY(k, i) + m.KF_SEDIMENT_DECAY(k, i)) *
              om_carbon +
          m.KF_TIC_ALGAL_UPTAKE(k, i) + m.KF_TIC_EPIPHYTON_UPTAKE(k, i) + w.CBOD_TIC_RELEASE(k, i) +
          m.KF_TIC_ZOOPLANKTON_RESPIRATION(k, i);
    }

    // Carbon dioxide exchange through an open water surface, with the
    // oxygen transfer velocity scaled to carbon dioxide.  A segment without
    // a coefficient yet (no oxygen kinetics) gets one here.
    if (!m.ICE_COVER(i)) {
      if (m.REAERATION_RATE(i) == 0.0) ReaerationCoefficient(m);
      const Real co2_saturation =
          0.286 * std::exp(-0.0314 * m.T_CURRENT(b.kt, i)) * m.PRESSURE_ALTITUDE_FACTOR;
      m.TIC_SOURCE_SINK(b.kt, i) += (co2_saturation - m.CO2(b.kt, i)) * m.REAERATION_RATE(i) *
                                    0.923 * m.WIDTH(m.K_TOP_SEGMENT(i), i) /
                                    m.SURFACE_LAYER_AREA(i);
    }
  });
}

void CellCarbonateEquilibrium(Model& m, Int jw, Int k, Int i) {
  KineticsWork& w = m.kinetics;
  // Ionic strength from the dissolved solids, or from the salinity; a
  // waterbody of neither type keeps that of the last cell.
  const Real s = m.DISSOLVED_SOLIDS(k, i);
  if (m.FRESH_WATER(jw)) w.IONIC_STRENGTH = 2.5e-05 * s;
  if (m.SALT_WATER(jw)) w.IONIC_STRENGTH = 0.00147 + 0.019885 * s + 3.8e-05 * (s * s);
  const CarbonateState c =
      CarbonateEquilibrium(m.TIC(k, i), m.ALKALINITY(k, i), m.T2(k, i), w.IONIC_STRENGTH, m.PH(k, i));
  m.PH(k, i) = c.ph;
  m.CO2(k, i) = c.co2;
  m.HCO3(k, i) = c.hco3;
  m.CO3(k, i) = c.co3;
}

void PhCarbonateEquilibrium(Model& m) {
  const Branch b(m);
  ForEachColumn(m, b, [&](Int i, Int kb) {
    for (Int k = b.kt; k <= kb; ++k) CellCarbonateEquilibrium(m, b.jw, k, i);
  });
}

}  // namespace rv
