// Lateral and surface boundary flows of a step: evaporation, precipitation,
// tributaries placed over layers, distributed tributaries, withdrawals and
// the transfers at internal heads, all as volume sources and sinks of cells.
#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "step/step_flows.h"
#include "structures/connections.h"
#include "structures/selective_withdrawal.h"
#include "transport/density.h"
#include "transport/heat_exchange.h"

namespace rv {

namespace {

// Surface width (m) times length (m) of segment i: the area of its water surface.
Real SurfaceArea(const Model& m, Int i) {
  return m.WIDTH(m.K_TOP_SEGMENT(i), i) * m.SEGMENT_LENGTH(i);
}

// Evaporation volume flow (m3/s) of the surface cell of segment i of
// waterbody jw: 0 under ice and when the surface is not warmer than the dew
// point (no condensation).
Real Evaporation(const Model& m, Int jw, Int i) {
  if (m.ICE_COVER(i)) return 0.0;
  const Real td = m.TDEW(jw);
  const Real ts = m.T_CURRENT(m.KT(jw), i);
  const Real u2 = WindAtTwoMetres(m, jw, i);
  Real f;
  if (m.EVAPORATION_VT_FORM(jw)) {
    // Virtual-temperature difference of the air at the surface and aloft
    // (0.0004973684210526315 = 0.378 / 760), at least the wind's share.
    const Real ea = SaturationVapourPressure(td);
    const Real es = SaturationVapourPressure(ts);
    Real dtv = (ts + 273.0) / (1.0 - 0.0004973684210526315 * es) -
               (m.TAIR(jw) + 273.0) / (1.0 - 0.0004973684210526315 * ea);
    const Real floor = 0.0084 * (u2 * u2 * u2);
    if (dtv < floor) dtv = floor;
    f = 3.59 * std::pow(dtv, 0.3333333) + 4.26 * u2;
  } else {
    f = m.WIND_FUNCTION_A(jw) + m.WIND_FUNCTION_B(jw) * std::pow(u2, m.WIND_FUNCTION_C(jw));
  }
  // Slope of the vapour-pressure curve at the mean of dew point and surface.
  const Real tm = (td + ts) / 2.0;
  const Real b = 0.0012 * (tm * tm) + 0.015 * tm + 0.35;
  // 4.0816326530612246e-10 = 1 / (1000 kg/m3 x 2.45e6 J/kg): heat flux to volume flow.
  const Real ev = f * b * (ts - td) * m.WIDTH(m.K_TOP_SEGMENT(i), i) * m.SEGMENT_LENGTH(i) *
                  4.0816326530612246e-10;
  return ev > 0.0 ? ev : 0.0;
}

// Area through which layer k of segment i takes a tributary's inflow.
Real InflowArea(const Model& m, Int kt, Int k, Int i) {
  return k == kt ? m.SURFACE_LAYER_AREA(i) : m.CELL_AREA(k, i);
}

// Inflow density of tributary jt; concentrations below 0 count as 0.
Real TributaryDensity(Model& m, Int jt) {
  Real ss = 0.0;
  for (Int j = m.SS_FIRST_INDEX; j >= 1 && j <= m.SS_LAST_INDEX; ++j) {
    ss += std::max(0.0, m.CTR(j, jt));
  }
  const Real ds = m.CONSTITUENT_COUNT >= 1 ? std::max(0.0, m.CTR(1, jt)) : 0.0;
  return WaterDensity(m, m.TTR(jt), ds, ss);
}

// Spreads the step's inflow of tributary jt from the layer of its density:
// upwards, each layer taking at most half its volume, then downwards below
// the start layer; what is left after the bottom layer goes to the surface.
void PlaceByDensity(Model& m, Int jt, Int kt, Int kb, Int i) {
  Array<Real, 2>& fraction = m.TRIBUTARY_LAYER_FRACTION;
  const Real r = TributaryDensity(m, jt);
  Int k0 = kt;
  while (k0 < kb && m.RHO(k0, i) < r) ++k0;
  m.K_TRIBUTARY_TOP(jt) = k0;
  m.K_TRIBUTARY_BOTTOM(jt) = k0;

  const Real v = m.DLT * m.QTR(jt);
  Real rest = v;
  Real u = 1.0;
  Int k = k0;
  bool upward = true;
  while (u > 0.0) {
    if (k > kb) {
      fraction(kt, jt) += u;
      break;
    }
    const Real half = 0.5 * (k == kt ? m.SURFACE_LAYER_VOLUME(i) : m.CELL_VOLUME(k, i));
    if (rest > half) {
      fraction(k, jt) = half / v;
      u -= half / v;
      rest -= half;
      if (k == kt && upward) {
        m.K_TRIBUTARY_TOP(jt) = kt;
        k = m.K_TRIBUTARY_BOTTOM(jt);
        upward = false;
      }
    } else {
      fraction(k, jt) = u;
      u = 0.0;
    }
    if (upward) {
      m.K_TRIBUTARY_TOP(jt) = k;
    } else {
      m.K_TRIBUTARY_BOTTOM(jt) = std::min(k, kb);
    }
    k = upward ? k - 1 : k + 1;
  }
}

// Places tributary jt over the layers between its elevations (specified) or
// over the whole column, in proportion to the layers' areas.
void PlaceByArea(Model& m, Int jt, Int kt, Int kb, Int i) {
  Int top = kt;
  Int bottom = kb;
  if (m.TRIBUTARY_SPECIFIED(jt)) {
    for (Int k = 2; k <= m.LAYER_COUNT; ++k) {
      if (m.EL_LAYER_TOP(k, i) <= m.EL_TRIBUTARY_TOP(jt)) {
        top = k;
        break;
      }
    }
    for (Int k = m.LAYER_COUNT - 1; k >= 1; --k) {
      if (m.EL_LAYER_TOP(k, i) >= m.EL_TRIBUTARY_BOTTOM(jt)) {
        bottom = k;
        break;
      }
    }
  }
  // Within the active column; a placement wholly below it enters the bottom layer.
  top = std::min(std::max(top, kt), kb);
  bottom = std::max(std::min(bottom, kb), top);
  Real area = 0.0;
  for (Int k = top; k <= bottom; ++k) area += InflowArea(m, kt, k, i);
  for (Int k = top; k <= bottom; ++k) {
    m.TRIBUTARY_LAYER_FRACTION(k, jt) = area > 0.0 ? InflowArea(m, kt, k, i) / area
                                                   : (k == top ? 1.0 : 0.0);
  }
  m.K_TRIBUTARY_TOP(jt) = top;
  m.K_TRIBUTARY_BOTTOM(jt) = bottom;
}

void Tributaries(Model& m, Int jb, Int kt) {
  for (Int jt = 1; jt <= m.STEP_TRIBUTARY_COUNT; ++jt) {
    if (m.TRIBUTARY_BRANCH(jt) != jb) continue;
    const Int i = std::max(m.CUS(jb), m.ITR(jt));
    const Int kb = m.K_BOTTOM(i);
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) m.TRIBUTARY_LAYER_FRACTION(k, jt) = 0.0;
    if (m.TRIBUTARY_BY_DENSITY(jt)) {
      PlaceByDensity(m, jt, kt, kb, i);
    } else {
      PlaceByArea(m, jt, kt, kb, i);
    }
    for (Int k = m.K_TRIBUTARY_TOP(jt); k <= m.K_TRIBUTARY_BOTTOM(jt); ++k) {
      m.Q_SOURCE_SINK(k, i) += m.QTR(jt) * m.TRIBUTARY_LAYER_FRACTION(k, jt);
    }
  }
}

void DistributedTributary(Model& m, Int jb, Int kt, Int iu, Int id) {
  Real area = 0.0;
  for (Int i = iu; i <= id; ++i) area += SurfaceArea(m, i);
  if (!(area > 0.0)) return;
  for (Int i = iu; i <= id; ++i) {
    m.Q_DISTRIBUTED_TRIBUTARY(i) = m.QDTR(jb) * m.WIDTH(m.K_TOP_SEGMENT(i), i) *
                                   m.SEGMENT_LENGTH(i) / area;
    m.Q_SOURCE_SINK(kt, i) += m.Q_DISTRIBUTED_TRIBUTARY(i);
  }
}

void Withdrawals(Model& m, Int jw, Int jb, Int iu) {
  for (Int jwd = 1; jwd <= m.WITHDRAWAL_COUNT; ++jwd) {
    if (m.WITHDRAWAL_BRANCH(jwd) != jb) continue;
    m.CURRENT_WATERBODY = jw;
    m.CURRENT_BRANCH = jb;
    m.CURRENT_SURFACE_LAYER = m.KT(jw);
    const Int i = std::max(iu, m.IWD(jwd));
    m.CURRENT_SEGMENT = i;
    SelectiveWithdrawalPointSink(m, jwd);
    for (Int k = m.KTW(jwd); k <= m.KBW(jwd); ++k) m.Q_SOURCE_SINK(k, i) -= m.QSW(k, jwd);
  }
}

bool InWaterbody(const Model& m, Int jw, Int jb) {
  return m.WATERBODY_FIRST_BRANCH(jw) <= jb && jb <= m.WATERBODY_LAST_BRANCH(jw);
}

void SetCurrentBranch(Model& m, Int jw, Int jb, Int iu, Int id) {
  m.CURRENT_WATERBODY = jw;
  m.CURRENT_BRANCH = jb;
  m.CURRENT_SURFACE_LAYER = m.KT(jw);
  m.CURRENT_UPSTREAM_SEGMENT = iu;
  m.CURRENT_DOWNSTREAM_SEGMENT = id;
}

// Transfers at the internal heads of branch jb: the water through its ends in
// the last step leaves or enters the joined segment.  Nothing moves between
// two branches that continue each other end to end.
void InternalHeads(Model& m, Int jw, Int jb, Int kt, Int iu, Int id) {
  if (m.UPSTREAM_INTERNAL_HEAD(jb)) {
    const Int jc = m.BRANCH_UPSTREAM_HEAD_BRANCH(jb);
    const Int s = m.BRANCH_UPSTREAM_HEAD_SEGMENT(jb);
    const bool continued = s == m.BRANCH_DOWNSTREAM_SEGMENT(jc) &&
                           m.BRANCH_DOWNSTREAM_HEAD_SEGMENT(jc) == m.BRANCH_UPSTREAM_SEGMENT(jb);
    if (!continued) {
      if (!InWaterbody(m, jw, jc)) {
        SetCurrentBranch(m, jw, jb, iu, id);
        RemapUpstreamHeadFlows(m);
      } else {
        for (Int k = kt; k <= m.K_BOTTOM(iu - 1); ++k) {
          m.Q_SOURCE_SINK(k, s) -= m.VOLUME_UPSTREAM_HEAD(k, jb) / m.DLT;
        }
      }
    }
  }
  if (m.DOWNSTREAM_INTERNAL_HEAD(jb)) {
    const Int jc = m.BRANCH_DOWNSTREAM_HEAD_BRANCH(jb);
    const bool continued =
        m.BRANCH_DOWNSTREAM_HEAD_SEGMENT(jb) == m.BRANCH_UPSTREAM_SEGMENT(jc) &&
        m.BRANCH_UPSTREAM_HEAD_SEGMENT(jc) == m.BRANCH_DOWNSTREAM_SEGMENT(jb);
    if (!continued) {
      if (!InWaterbody(m, jw, jc)) {
        SetCurrentBranch(m, jw, jb, iu, id);
        RemapDownstreamHeadFlows(m);
      } else {
        const Int s = m.BRANCH_CURRENT_DOWNSTREAM_HEAD_SEGMENT(jb);
        for (Int k = kt; k <= m.K_BOTTOM(id + 1); ++k) {
          m.Q_SOURCE_SINK(k, s) += m.VOLUME_DOWNSTREAM_HEAD(k, jb) / m.DLT;
        }
      }
    }
  }
}

}  // namespace

void LateralFluxes(Model& m) {
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    const Int kt = m.KT(jw);
    for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
      const Int iu = m.CUS(jb);
      const Int id = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
      SetCurrentBranch(m, jw, jb, iu, id);
      if (m.EVAPORATION(jw)) {
        for (Int i = iu; i <= id; ++i) {
          m.EV(i) = Evaporation(m, jw, i);
          m.Q_SOURCE_SINK(kt, i) -= m.EV(i);
        }
      }
      if (m.PRECIPITATION(jw)) {
        for (Int i = iu; i <= id; ++i) {
          m.PR(i) = m.PRECIPITATION_RATE(jb) * SurfaceArea(m, i);
          m.Q_SOURCE_SINK(kt, i) += m.PR(i);
        }
      }
      if (m.TRIBUTARIES_ON) Tributaries(m, jb, kt);
      if (m.DISTRIBUTED_TRIBUTARY_ON(jb)) DistributedTributary(m, jb, kt, iu, id);
      if (m.WITHDRAWALS_ON) Withdrawals(m, jw, jb, iu);
      InternalHeads(m, jw, jb, kt, iu, id);
    }
  }

  // The tributaries' inflow into the lateral inflow that the momentum reads.
  if (!m.TRIBUTARIES_ON) return;
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
      for (Int jt = 1; jt <= m.STEP_TRIBUTARY_COUNT; ++jt) {
        if (m.TRIBUTARY_BRANCH(jt) != jb) continue;
        const Int i = std::max(m.CUS(jb), m.ITR(jt));
        for (Int k = m.KT(jw); k <= m.K_BOTTOM_INTERFACE(i); ++k) {
          m.LATERAL_INFLOW(k, i) += std::abs(m.QTR(jt)) * m.TRIBUTARY_LAYER_FRACTION(k, jt);
        }
      }
    }
  }
}

}  // namespace rv
