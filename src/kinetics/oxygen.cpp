// Oxygen demand groups, dissolved oxygen and the surface reaeration.
#include <cmath>

#include "kinetics/kinetics.h"
#include "kinetics/kinetics_internal.h"

namespace rv {

using namespace kinetics_detail;

void KineticsCbod(Model& m, const Int& jd) {
  const Branch b(m);
  ForEachColumn(m, b, [&](Int i, Int kb) {
    for (Int k = b.kt; k <= kb; ++k) {
      m.CBOD_SOURCE_SINK(k, i, jd) = -m.CBOD_CELL_DECAY_RATE(k, i, jd) * m.CBOD(k, i, jd);
    }
  });
}

void KineticsDissolvedOxygen(Model& m) {
  const Branch b(m);
  KineticsWork& w = m.kinetics;
  ClearSegments(m, b, m.KF_DO_ALGAL_PRODUCTION, m.KF_DO_ALGAL_RESPIRATION,
                m.KF_DO_EPIPHYTON_PRODUCTION, m.KF_DO_EPIPHYTON_RESPIRATION, m.KF_DO_CBOD_UPTAKE);
  const Real o2_om = m.O2_PER_OM(b.jw);
  const Real o2_nh4 = m.O2_PER_NH4(b.jw);
  const bool salt = m.SALT_WATER(b.jw);

  ForEachColumn(m, b, [&](Int i, Int kb) {
    const Int kt = b.kt;
    for (Int j = 1; j <= m.CBOD_GROUP_COUNT; ++j) {
      const Real ratio = m.CBOD_ULTIMATE_RATIO(j);
      for (Int k = kt; k <= kb; ++k) {
        m.KF_DO_CBOD_UPTAKE(k, i) += ratio * m.CBOD_CELL_DECAY_RATE(k, i, j) * m.CBOD(k, i, j);
      }
    }
    AddGroupTerm(m.KF_DO_ALGAL_PRODUCTION, i, kt, kb, m.ALGAL_GROUP_COUNT, m.ALGAL_GROWTH, m.ALGAE,
                 [&](Int j) { return m.O2_PER_ALGAL_GROWTH(j); });
    AddGroupTerm(m.KF_DO_ALGAL_RESPIRATION, i, kt, kb, m.ALGAL_GROUP_COUNT, m.ALGAL_RESPIRATION,
                 m.ALGAE, [&](Int j) { return m.O2_PER_ALGAL_RESPIRATION(j); });
    // Every epiphyton group, whether or not the waterbody computes it.
    AddGroupTerm(m.KF_DO_EPIPHYTON_PRODUCTION, i, kt, kb, m.EPIPHYTON_GROUP_COUNT,
                 m.EPIPHYTON_GROWTH, m.kinetics.EPIPHYTON_EXCHANGED,
                 [&](Int j) { return m.O2_PER_EPIPHYTON_GROWTH(j); });
    AddGroupTerm(m.KF_DO_EPIPHYTON_RESPIRATION, i, kt, kb, m.EPIPHYTON_GROUP_COUNT,
                 m.EPIPHYTON_RESPIRATION, m.kinetics.EPIPHYTON_EXCHANGED,
                 [&](Int j) { return m.O2_PER_EPIPHYTON_RESPIRATION(j); });
    for (Int k = kt; k <= kb; ++k) {
      m.KF_DO_POM_DECAY(k, i) = (m.KF_LPOM_DECAY(k, i) + m.KF_RPOM_DECAY(k, i)) * o2_om;
      m.KF_DO_DOM_DECAY(k, i) = (m.KF_LDOM_DECAY(k, i) + m.KF_RDOM_DECAY(k, i)) * o2_om;
      m.KF_DO_OM_DECAY(k, i) =
          m.KF_DO_POM_DECAY(k, i) + m.KF_DO_DOM_DECAY(k, i) + m.KF_DO_CBOD_UPTAKE(k, i);
      m.KF_DO_NITRIFICATION(k, i) = m.KF_NH4_NITRIFICATION(k, i) * o2_nh4;
      m.KF_DO_SEDIMENT_UPTAKE(k, i) = m.KF_SEDIMENT_DECAY(k, i) * o2_om;
      m.KF_DO_SOD_UPTAKE(k, i) = m.KF_SOD_DECAY(k, i) * m.OXYGEN_PRESENT_FACTOR(k, i);
      m.KF_DO_ZOOPLANKTON_RESPIRATION(k, i) = m.ZOOPLANKTON_RESPIRATION(k, i) *
                                              m.ZOOPLANKTON(k, i) *
                                              m.ZOOPLANKTON_RESPIRATION_O2_RATIO;
      // The oxygen-demand groups enter once, inside the organic-matter decay.
      m.DO_SOURCE_SINK(k, i) =
          m.KF_DO_ALGAL_PRODUCTION(k, i) + m.KF_DO_EPIPHYTON_PRODUCTION(k, i) -
          m.KF_DO_ALGAL_RESPIRATION(k, i) - m.KF_DO_EPIPHYTON_RESPIRATION(k, i) -
          m.KF_DO_OM_DECAY(k, i) - m.KF_DO_NITRIFICATION(k, i) - m.KF_DO_SOD_UPTAKE(k, i) -
          m.KF_DO_SEDIMENT_UPTAKE(k, i) - m.KF_DO_ZOOPLANKTON_RESPIRATION(k, i);
    }

    // Exchange with the air through an open water surface: a source where the
    // surface water is undersaturated, a sink where it is supersaturated.
    // Under ice there is no exchange, and the exchange term is 0.
    w.DO_SATURATION = DissolvedOxygenSaturation(m.T2(kt, i), m.DISSOLVED_SOLIDS(kt, i),
                                                m.PRESSURE_ALTITUDE_FACTOR, salt);
    if (m.ICE_COVER(i)) {
      m.KF_DO_REAERATION(kt, i) = 0.0;
    } else {
      ReaerationCoefficient(m);
      m.KF_DO_REAERATION(kt, i) = (w.DO_SATURATION - m.DO(kt, i)) * m.REAERATION_RATE(i) *
                                  m.WIDTH(m.K_TOP_SEGMENT(i), i) / m.SURFACE_LAYER_AREA(i);
      m.DO_SOURCE_SINK(kt, i) += m.KF_DO_REAERATION(kt, i);
    }
  });
}

namespace {

constexpr Real kFeetToMetres = 0.30480370641307;

// River reaeration rate (per day) of formula `n`, with the column depth h
// (ft), velocity u (ft/s), their metric forms hm (m) and um (m/s), slope s,
// flow q (m3/s), surface width bw (m) and the user coefficients c1 .. c4.
// A formula number outside 0 .. 10 leaves ka as it is.
void RiverRate(Int n, Real h, Real u, Real hm, Real um, Real s, Real q, Real bw, const Real c[4],
               Real& ka) {
  if (n == 0) n = h <= 2.0 ? 4 : (u <= 1.8 || h <= 23.375 - 11.875 * u) ? 1 : 2;
  const Real aq = std::abs(q);
  switch (n) {
    case 1:
      ka = 12.96 * std::pow(u, 0.5) / std::pow(h, 1.5);
      return;
    case 2:
      ka = 11.57 * std::pow(u, 0.969) / std::pow(h, 1.673);
      return;
    case 3:
      ka = (35.5 * aq >= 10.0 ? 0.88 : 1.8) * u * s * 5280.0;
      return;
    case 4:
      ka = 21.64 * std::pow(u, 0.67) / std::pow(h, 1.85);
      return;
    case 5:
      ka = (24.88 + 24.88 * std::pow(0.176 * u / std::pow(h, 0.5), 0.5)) *
           std::pow(32.2 * h * s, 0.25);
      return;
    case 6:
      ka = 7.6 * u / std::pow(h, 1.33);
      return;
    case 7:
      if (q == 0.0) {
        ka = 0.0;
      } else if (aq >= 0.556) {
        ka = 596.0 * std::pow(um * s, 0.528) * std::pow(aq, -0.136);
      } else {
        ka = 517.0 * std::pow(um * s, 0.524) * std::pow(aq, -0.242);
      }
      return;
    case 8:
      if (aq >= 0.556) {
        ka = 142.0 * std::pow(um * s, 0.333) * std::pow(hm, -0.66) * std::pow(bw, -0.243);
      } else {
        ka = 88.0 * std::pow(um * s, 0.313) * std::pow(hm, -0.353);
      }
      return;
    case 9:
      ka = c[0] * std::pow(um, c[1]) * std::pow(hm, c[2]) * std::pow(s, c[3]);
      return;
    case 10:
      ka = (4.99 + 44.91 * std::pow(0.176 * u / std::pow(h, 0.5), 0.25)) *
           std::pow(32.2 * h * s, 0.25);
      return;
    default:
      return;
  }
}

// Wind term of lake formula 3, m/day.
Real LakeWindTerm(Real w) {
  return 0.728 * std::pow(w, 0.5) - 0.317 * w + 0.0372 * (w * w);
}

// Lake transfer velocity (m/day) of formula `n` from the wind speed w
// (m/s); a formula number outside 1 .. 14 leaves kl as it is.
void LakeVelocity(Int n, Real w, const Real c[4], Real& kl) {
  const Real w2 = w * w;
  switch (n) {
    case 1:
      kl = 0.864 * w;
      return;
    case 2:
      kl = w <= 3.5 ? 0.2 * w : 0.057 * w2;
      return;
    case 3:
      kl = LakeWindTerm(w);
      return;
    case 4:
      kl = 0.0986 * std::pow(w, 1.64);
      return;
    case 5:
      kl = 0.000176256 / (0.0002 - 0.00006 * std::pow(std::min(w, 11.0), 0.5));
      return;
    case 6:
      kl = 0.5 + 0.05 * w2;
      return;
    case 7:
      kl = w <= 5.5 ? 0.362 * std::pow(w, 0.5) : 0.0277 * w2;
      return;
    case 8:
      kl = 0.64 + 0.128 * w2;
      return;
    case 9:
      kl = w <= 4.1 ? 0.156 * std::pow(w, 0.63) : 0.0269 * std::pow(w, 1.9);
      return;
    case 10:
      kl = 0.0276 * w2;
      return;
    case 11:
      kl = 0.0432 * w2;
      return;
    case 12:
      kl = 0.319 * w;
      return;
    case 13:
      kl = w <= 1.6 ? 0.398 : 0.155 * w2;
      return;
    case 14:
      kl = c[0] + c[1] * std::pow(w, c[2]);
      return;
    default:
      return;
  }
}

}  // namespace

void ReaerationCoefficient(Model& m) {
  const Int i = m.CURRENT_SEGMENT;
  const Int jb = m.CURRENT_BRANCH;
  const Int jw = m.CURRENT_WATERBODY;
  const Int kt = m.CURRENT_SURFACE_LAYER;
  const Int kti = m.K_TOP_SEGMENT(i);

  // Depth and velocity of the column in feet and feet per second, and in
  // metric units.
  Real area = m.BHRKT1(i);
  for (Int k = kt + 1; k <= m.K_BOTTOM_INTERFACE(i); ++k) area += m.BHR(k, i);
  const Real h = area / m.WIDTH_DOWNSTREAM_FACE(kti, i) * 3.2808;
  const Real u = std::abs(m.Q(i)) / area * 3.2808;
  const Real hm = kFeetToMetres * h;
  const Real um = kFeetToMetres * u;
  const Real s = m.BRANCH_SLOPE(jb);
  const Real wind = m.WIND_SPEED_10M(i);
  const Real c[4] = {m.REAERATION_COEFFICIENT_1(jw), m.REAERATION_COEFFICIENT_2(jw),
                     m.REAERATION_COEFFICIENT_3(jw), m.REAERATION_COEFFICIENT_4(jw)};
  const Int n = m.REAERATION_EQUATION(jw);
  const Text<8>& family = m.REAERATION_WATERBODY_TYPE(jw);

  // A family or formula number that selects nothing keeps the segment's
  // stored coefficient in place of the rate (river) or velocity (others).
  Real kl = 0.0;
  if (family == "   RIVER") {
    Real ka = m.REAERATION_RATE(i);
    RiverRate(n, h, u, hm, um, s, m.Q(i), m.WIDTH(kti, i), c, ka);
    kl = ka * h * kFeetToMetres;
  } else if (family == "    LAKE") {
    kl = m.REAERATION_RATE(i);
    LakeVelocity(n, wind, c, kl);
  } else if (family == " ESTUARY" && n == 0) {
    Real ka = 0.0;
    RiverRate(0, h, u, hm, um, s, m.Q(i), m.WIDTH(kti, i), c, ka);
    kl = ka * h * kFeetToMetres;
  } else if (family == " ESTUARY" && n == 1) {
    // A current term plus the wind term of lake formula 3.
    kl = 3.93 * std::pow(um, 0.5) / std::pow(hm, 0.5) + 0.728 * std::pow(wind, 0.5) - 0.317 * wind +
         0.0372 * (wind * wind);
  } else {
    kl = m.REAERATION_RATE(i);
  }
  if (kl <= 0.6) kl = 0.6;
  m.REAERATION_RATE(i) = kl * std::pow(1.024, m.T2(kt, i) - 20.0) * 1.1574074074074073e-05;
}

}  // namespace rv
