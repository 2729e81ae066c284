// Wind forcing of a branch: wind at 10 m, drag, stress along and across each
// segment, the decay of the wave effect with depth, the momentum and inflow
// of joining branches, and the mixing of the lateral inflows.
#include <algorithm>
#include <cmath>

#include "hydro/hydro_internal.h"
#include "structures/connections.h"

namespace rv {

// Works on the branch selected in the model. The first loop must finish speed, fetch and drag
// before the second derives stress and wave decay from them. Lateral momentum and inflow are added
// to what the arrays already hold; nothing here clears them.
void WindForcing(Model& m) {
  const BranchRange b = CurrentBranch(m);
  const Int jw = b.jw, jb = b.jb, kt = b.kt;
  const Real g = m.GRAVITY;
  const Real dlt = m.DLT;

  for (Int i = b.iu - 1; i <= b.id + 1; ++i) {
    // Logarithmic profile with a roughness height of 0.01 m; ln(1000).
    m.WIND_SPEED_10M(i) =
        m.WIND_SPEED(jw) * m.WIND_SHELTERING(i) * 6.907755278982137 / std::log(100.0 * m.WIND_HEIGHT(jw));
    // A wind within 90 degrees of the segment's orientation has its fetch counted from the
    // upstream end, any other from the downstream end.
    m.FETCH_LENGTH(i) = std::cos(m.PHI(jw) - m.SEGMENT_ORIENTATION(i)) >= 0.0 ? m.DISTANCE_FROM_UPSTREAM_END(i, jb)
                                                                             : m.DISTANCE_FROM_DOWNSTREAM_END(i, jb);
    // A fetch of zero would send the logarithm below to minus infinity, so the segment's own
    // length stands in.
    if (m.FETCH_LENGTH(i) <= 0.0) m.FETCH_LENGTH(i) = m.SEGMENT_LENGTH(i);
    if (m.FETCH_CORRECTION(jw)) {
      const Real zf = 0.8 * std::log(m.FETCH_LENGTH(i) / 2.0) - 1.0718;
      // The factor is 1 near a fetch of 136 m; shorter fetches lower the speed and longer ones
      // raise it. For 2000 m, zf is 4.454 and the factor about 1.19.
      m.WIND_SPEED_10M(i) = m.WIND_SPEED_10M(i) * (5.0 * zf + 4.6052) / (3.0 * zf + 9.2103);
    }
    const Real w = m.WIND_SPEED_10M(i);
    m.WIND_DRAG_COEFFICIENT(i) = w < 1.0 ? 0.0 : (w < 15.0 ? 0.0005 * std::sqrt(w) : 0.0026);
  }

  for (Int i = b.iut; i <= b.idt - 1; ++i) {
    m.CURRENT_SEGMENT = i;
    const Real w = m.WIND_SPEED_10M(i);
    const Real tau = 0.00125 * w * w * m.WIND_DRAG_COEFFICIENT(i);
    const Real theta = m.PHI(jw) - m.SEGMENT_ORIENTATION(i);
    // The longitudinal stress keeps its sign, the lateral one only its size. An ice-free factor of
    // 0 removes both.
    m.WIND_STRESS_LONGITUDINAL(i) = std::cos(theta) * tau * m.ICE_FREE_FACTOR(i);
    m.WIND_STRESS_LATERAL(i) = std::abs(std::sin(theta)) * tau * m.ICE_FREE_FACTOR(i);

    const Real period = w == 0.0 ? 0.0 : 0.0695 * std::pow(w, 0.534) * std::pow(m.FETCH_LENGTH(i), 0.233);
    // In calm air the period is 0 and 1E-20 keeps the division finite; the huge negative rate is
    // then capped at -30 in the exponent below.
    const Real decay = -8.0 * m.PI * m.PI / (g * period * period + 1E-20);
    for (Int k = kt; k <= m.K_BOTTOM_INTERFACE(i); ++k) {
      m.WIND_WAVE_DECAY(k, i) = std::exp(std::max(-30.0, decay * m.DEPTH(k, i)));
    }

    // Branches whose ends join segment i.
    for (Int jjb = 1; jjb <= m.BRANCH_COUNT; ++jjb) {
      m.CONNECTED_BRANCH = jjb;
      const bool same = jjb >= m.WATERBODY_FIRST_BRANCH(jw) && jjb <= m.WATERBODY_LAST_BRANCH(jw);
      const Int us = m.BRANCH_UPSTREAM_SEGMENT(jjb);
      const Int ds = m.BRANCH_DOWNSTREAM_SEGMENT(jjb);
      if (!m.UPSTREAM_FED_BY_BRANCH(jjb) && m.BRANCH_UPSTREAM_HEAD_SEGMENT(jjb) == i) {
        m.JUNCTION_ANGLE = m.SEGMENT_ORIENTATION(i) - m.SEGMENT_ORIENTATION(us);
        if (same) {
          for (Int k = kt; k <= m.K_BOTTOM_INTERFACE(i); ++k) {
            // Only flow leaving the joining branch through its upstream end, a negative velocity,
            // enters segment i.
            if (m.U(k, us) >= 0.0) continue;
            const Real v = m.VOLUME_UPSTREAM_HEAD(k, jjb);
            m.LATERAL_MOMENTUM_SOURCE(k, i) +=
                std::cos(m.JUNCTION_ANGLE) * std::abs(m.U(k, us)) * v / (dlt * m.SEGMENT_LENGTH(i));
            // The angle splits the effect: a branch joining at 90 degrees gives only lateral
            // inflow, an aligned one only momentum.
            m.LATERAL_INFLOW(k, i) += std::abs(std::sin(m.JUNCTION_ANGLE)) * std::abs(v / dlt);
          }
        } else {
          RemapUpstreamJunctionFlows(m);
        }
      }
      // The downstream end joins at the segment in use, which moves when
      // this branch loses upstream segments.
      if (m.BRANCH_CURRENT_DOWNSTREAM_HEAD_SEGMENT(jjb) == i) {
        m.JUNCTION_ANGLE = m.SEGMENT_ORIENTATION(i) - m.SEGMENT_ORIENTATION(ds);
        // Here branch jb carries on from the end of jjb, so jjb does not count as a side inflow.
        const bool continues = i == m.BRANCH_UPSTREAM_SEGMENT(jb) && m.BRANCH_UPSTREAM_HEAD_SEGMENT(jb) == ds;
        if (continues) continue;
        if (same) {
          for (Int k = kt; k <= m.K_BOTTOM_INTERFACE(i); ++k) {
            if (m.U(k, ds) < 0.0) continue;
            const Real v = m.VOLUME_DOWNSTREAM_HEAD(k, jjb);
            m.LATERAL_MOMENTUM_SOURCE(k, i) += std::cos(m.JUNCTION_ANGLE) * m.U(k, ds) * v / (dlt * m.SEGMENT_LENGTH(i));
            m.LATERAL_INFLOW(k, i) += std::abs(std::sin(m.JUNCTION_ANGLE)) * v / dlt;
          }
        } else {
          RemapDownstreamJunctionFlows(m);
        }
      }
    }

    // Mixing by the lateral inflows.
    const Real fi = m.INTERFACIAL_FRICTION(jw);
    {
      // Must follow the branch loop, which completes the inflow. An inflow of 2 m3/s over 500 m by
      // 1 m gives r = 0.004 m/s.
      const Real r = m.LATERAL_INFLOW(kt, i) / (m.SEGMENT_LENGTH(i) * m.SURFACE_LAYER_THICKNESS(i));
      m.LATERAL_INFLOW_MIXING(kt, i) = 0.125 * fi * m.RHO(kt, i) * (r * r);
    }
    for (Int k = kt + 1; k <= m.K_BOTTOM_INTERFACE(i); ++k) {
      const Real r = m.LATERAL_INFLOW(k, i) / (m.SEGMENT_LENGTH(i) * m.LAYER_HEIGHT(k, jw));
      m.LATERAL_INFLOW_MIXING(k, i) = 0.125 * fi * m.RHO(k, i) * (r * r);
    }
  }
}

}  // namespace rv
