// Boundary sources and sinks of heat and constituents of one branch.
//
// The lateral and end flows of the accepted step become source terms of the
// transported quantities: heat in deg C m3/s into T_SOURCE_SINK, each active
// constituent in g/m3 x m3/s into its slice of C_BOUNDARY_SOURCE_SINK.  Heat
// and constituents share one walk over the flows; they differ only in the
// values the water carries, in evaporation (heat only) and in the place of
// precipitation, and only heat books its terms in the branch accumulators.
#include <algorithm>

#include "constituents/constituent_step.h"
#include "model/model.h"
#include "structures/connections.h"

namespace rv {

namespace {

// The values heat carries.  Cell values are those at the end of the last
// step; a continuing branch takes its inflow at the new level T2.
struct HeatQuantity {
  static constexpr bool kHeat = true;
  Model& m;
  View<Real, 2> source;

  explicit HeatQuantity(Model& model) : m(model) { source.Aim(m.T_SOURCE_SINK); }
  Real Cell(Int k, Int i) const { return m.T_CURRENT(k, i); }
  Real Receiving(Int k, Int i) const { return m.T_CURRENT(k, i); }
  Real Continuing(Int k, Int i) const { return m.T2(k, i); }
  Real Tributary(Int jt) const { return m.TTR(jt); }
  Real Distributed(Int jb) const { return m.TDTR(jb); }
  Real Precipitation(Int jb) const { return m.T_PRECIPITATION(jb); }
  Real Inflow(Int jb) const { return m.TIN(jb); }
  Real PumpedBack(Int jb) const { return m.T_PUMPBACK(jb); }
  Real& UpstreamHeadFlux(Int k, Int jb) const { return m.T_FLUX_UPSTREAM_HEAD(k, jb); }
  Real& DownstreamHeadFlux(Int k, Int jb) const { return m.T_FLUX_DOWNSTREAM_HEAD(k, jb); }
  Real UpstreamHeadVolume(Int k, Int jb) const { return m.T_VOLUME_UPSTREAM_HEAD(k, jb); }
  Real DownstreamHeadVolume(Int k, Int jb) const { return m.T_VOLUME_DOWNSTREAM_HEAD(k, jb); }
  void UpstreamExchange() { UpstreamHeadTransportFlux(m, m.T_CURRENT, source); }
  void DownstreamExchange() { DownstreamHeadTransportFlux(m, m.T_CURRENT, source); }
};

// The values constituent jc carries.  At this point of the step C_OLD and
// C_NEW both hold the concentrations at the end of the last step.
struct ConstituentQuantity {
  static constexpr bool kHeat = false;
  Model& m;
  Int jc;
  View<Real, 2> source;
  View<Real, 2> current;

  ConstituentQuantity(Model& model, Int constituent)
      : m(model),
        jc(constituent),
        source(m.C_BOUNDARY_SOURCE_SINK.Slice(constituent)),
        current(m.C_CURRENT.Slice(constituent)) {}
  Real Cell(Int k, Int i) const { return m.C_OLD(k, i, jc); }
  Real Receiving(Int k, Int i) const { return m.C_NEW(k, i, jc); }
  Real Continuing(Int k, Int i) const { return m.C_OLD(k, i, jc); }
  Real Tributary(Int jt) const { return m.CTR(jc, jt); }
  Real Distributed(Int jb) const { return m.CDT(jc, jb); }
  Real Precipitation(Int jb) const { return m.C_PRECIPITATION(jc, jb); }
  Real Inflow(Int jb) const { return m.CIN(jc, jb); }
  Real PumpedBack(Int jb) const { return m.C_PUMPBACK(jc, jb); }
  Real& UpstreamHeadFlux(Int k, Int jb) const { return m.C_FLUX_UPSTREAM_HEAD(k, jc, jb); }
  Real& DownstreamHeadFlux(Int k, Int jb) const { return m.C_FLUX_DOWNSTREAM_HEAD(k, jc, jb); }
  Real UpstreamHeadVolume(Int k, Int jb) const { return m.C_VOLUME_UPSTREAM_HEAD(k, jc, jb); }
  Real DownstreamHeadVolume(Int k, Int jb) const { return m.C_VOLUME_DOWNSTREAM_HEAD(k, jc, jb); }
  void UpstreamExchange() { UpstreamHeadTransportFlux(m, current, source); }
  void DownstreamExchange() { DownstreamHeadTransportFlux(m, current, source); }
};

// Branch jb's upstream end is tied to the downstream end of the branch it
// joins and that branch's downstream end back to it: the two continue each
// other and their water passes through the upstream inflow term instead.
bool UpstreamHeadContinues(const Model& m, Int jb) {
  const Int jjb = m.BRANCH_UPSTREAM_HEAD_BRANCH(jb);
  return m.BRANCH_UPSTREAM_HEAD_SEGMENT(jb) == m.BRANCH_DOWNSTREAM_SEGMENT(jjb) &&
         m.BRANCH_DOWNSTREAM_HEAD_SEGMENT(jjb) == m.BRANCH_UPSTREAM_SEGMENT(jb);
}
bool DownstreamHeadContinues(const Model& m, Int jb) {
  const Int jjb = m.BRANCH_DOWNSTREAM_HEAD_BRANCH(jb);
  return m.BRANCH_DOWNSTREAM_HEAD_SEGMENT(jb) == m.BRANCH_UPSTREAM_SEGMENT(jjb) &&
         m.BRANCH_UPSTREAM_HEAD_SEGMENT(jjb) == m.BRANCH_DOWNSTREAM_SEGMENT(jb);
}

bool InWaterbody(const Model& m, Int jw, Int jb) {
  return m.WATERBODY_FIRST_BRANCH(jw) <= jb && jb <= m.WATERBODY_LAST_BRANCH(jw);
}

// Precipitation onto the surface cells of the branch.
template <class Q>
void PrecipitationTerm(Model& m, Q& q, Int jb, Int kt, Int iu, Int id) {
  if (!m.PRECIPITATION(m.CURRENT_WATERBODY)) return;
  const Real value = q.Precipitation(jb);
  for (Int i = iu; i <= id; ++i) {
    m.CURRENT_SEGMENT = i;
    const Real term = value * m.PR(i);
    q.source(kt, i) += term;
    if constexpr (Q::kHeat) {
      m.VOL_PRECIPITATION(jb) += m.DLT * m.PR(i);
      m.HEAT_PRECIPITATION(jb) += m.DLT * value * m.PR(i);
    }
  }
}

template <class Q>
void BoundaryTerms(Model& m, Q& q) {
  constexpr bool heat = Q::kHeat;
  const Int jw = m.CURRENT_WATERBODY;
  const Int jb = m.CURRENT_BRANCH;
  const Int kt = m.CURRENT_SURFACE_LAYER;
  const Int iu = m.CURRENT_UPSTREAM_SEGMENT;
  const Int id = m.CURRENT_DOWNSTREAM_SEGMENT;
  const Real dlt = m.DLT;
  auto& s = q.source;

  // Evaporation takes heat at the surface temperature and leaves the mass.
  if constexpr (heat) {
    if (m.EVAPORATION(jw)) {
      for (Int i = iu; i <= id; ++i) {
        m.CURRENT_SEGMENT = i;
        s(kt, i) -= m.EV(i) * m.T_CURRENT(kt, i);
        m.VOLEV(jb) -= dlt * m.EV(i);
        m.HEAT_EVAPORATION(jb) -= dlt * m.EV(i) * m.T_CURRENT(kt, i);
      }
    }
    PrecipitationTerm(m, q, jb, kt, iu, id);
  }

  // Tributaries; one that drains takes the receiving cells' values.
  if (m.TRIBUTARIES_ON) {
    for (Int jt = 1; jt <= m.STEP_TRIBUTARY_COUNT; ++jt) {
      if (m.TRIBUTARY_BRANCH(jt) != jb) continue;
      const Int i = std::max(m.ITR(jt), m.CUS(jb));
      m.CURRENT_SEGMENT = i;
      const Real flow = m.QTR(jt);
      for (Int k = m.K_TRIBUTARY_TOP(jt); k <= m.K_TRIBUTARY_BOTTOM(jt); ++k) {
        const Real value = flow < 0.0 ? q.Receiving(k, i) : q.Tributary(jt);
        const Real term = value * flow * m.TRIBUTARY_LAYER_FRACTION(k, jt);
        s(k, i) += term;
        if constexpr (heat) m.HEAT_TRIBUTARY(jb) += dlt * term;
      }
      if constexpr (heat) m.VOL_TRIBUTARY(jb) += dlt * flow;
    }
  }

  // Distributed tributary into the surface cells.
  if (m.DISTRIBUTED_TRIBUTARY_ON(jb)) {
    for (Int i = iu; i <= id; ++i) {
      m.CURRENT_SEGMENT = i;
      const Real flow = m.Q_DISTRIBUTED_TRIBUTARY(i);
      const Real value = flow < 0.0 ? q.Receiving(kt, i) : q.Distributed(jb);
      s(kt, i) += value * flow;
      if constexpr (heat) {
        m.VOL_DISTRIBUTED_TRIBUTARY(jb) += dlt * flow;
        m.HEAT_DISTRIBUTED_TRIBUTARY(jb) += dlt * value * flow;
      }
    }
  }

  // Withdrawals leave at the values of the cells they draw from.
  if (m.WITHDRAWALS_ON) {
    for (Int jwd = 1; jwd <= m.STEP_WITHDRAWAL_COUNT; ++jwd) {
      if (m.QWD(jwd) == 0.0 || m.WITHDRAWAL_BRANCH(jwd) != jb) continue;
      const Int i = std::max(m.CUS(jb), m.IWD(jwd));
      m.CURRENT_SEGMENT = i;
      for (Int k = m.KTW(jwd); k <= m.KBW(jwd); ++k) {
        const Real term = q.Cell(k, i) * m.QSW(k, jwd);
        s(k, i) -= term;
        if constexpr (heat) m.HEAT_WITHDRAWAL(jb) -= dlt * term;
      }
      if constexpr (heat) m.VOL_WITHDRAWAL(jb) -= dlt * m.QWD(jwd);
    }
  }

  if constexpr (!heat) PrecipitationTerm(m, q, jb, kt, iu, id);

  // Upstream inflow.  Water that the reversible outlet draws out of the
  // branch leaves at the branch's own values; a branch that continues
  // another takes what crosses its upstream face, upwind.
  if (m.UPSTREAM_FLOW_BOUNDARY(jb)) {
    m.CURRENT_SEGMENT = iu;
    for (Int k = kt; k <= m.K_BOTTOM(iu); ++k) {
      Real term;
      if (m.PUMPBACK_DRAWING(jb)) {
        term = m.INFLOW_LAYER_FRACTION(k, jb) * m.QIN(jb) * q.Cell(k, iu);
      } else if (!m.UPSTREAM_CONTINUES_BRANCH(jb)) {
        term = m.INFLOW_LAYER_FRACTION(k, jb) * m.QIN(jb) * q.Inflow(jb);
      } else {
        const Real u = m.U(k, iu - 1);
        const Real area = k == kt ? m.BHRKT1(iu - 1) : m.BHR(k, iu - 1);
        const Real value = u >= 0.0 ? q.Continuing(k, iu - 1) : q.Continuing(k, iu);
        term = u * area * value;
      }
      s(k, iu) += term;
      if constexpr (heat) m.HEAT_UPSTREAM_INFLOW(jb) += dlt * term;
    }
    if constexpr (heat) m.VOL_UPSTREAM_INFLOW(jb) += dlt * m.QIN(jb);
  }

  // Downstream outflow at the end cells' values; the share of QOUT that the
  // reversible outlet releases into the branch (negative) enters at the
  // values the water was pumped with.
  if (m.DOWNSTREAM_FLOW_BOUNDARY(jb)) {
    m.CURRENT_SEGMENT = id;
    const Real returned = q.PumpedBack(jb);
    for (Int k = kt; k <= m.K_BOTTOM(id); ++k) {
      const Real back = m.step.PUMPBACK_RELEASE(k, jb);
      const Real term = (m.QOUT(k, jb) - back) * q.Cell(k, id) + back * returned;
      s(k, id) -= term;
      if constexpr (heat) {
        m.VOL_DOWNSTREAM_OUTFLOW(jb) -= dlt * m.QOUT(k, jb);
        m.HEAT_DOWNSTREAM_OUTFLOW(jb) -= dlt * term;
      }
    }
  }

  // Upstream head: the rows KT .. K_BOTTOM(IU-1) of the boundary face carry
  // its flow.
  const Int kbu = m.K_BOTTOM(iu - 1);
  if (m.UPSTREAM_HEAD_BOUNDARY(jb)) {
    m.CURRENT_SEGMENT = iu;
    for (Int k = kt; k <= kbu; ++k) {
      const Real flow = m.Q_UPSTREAM_HEAD(k, jb);
      const Real value = flow >= 0.0 ? q.Cell(k, iu - 1) : q.Cell(k, iu);
      q.UpstreamHeadFlux(k, jb) = value * flow;
      s(k, iu) += value * flow;
      if constexpr (heat) {
        m.VOL_UPSTREAM_HEAD(jb) += dlt * flow;
        m.HEAT_UPSTREAM_HEAD(jb) += dlt * value * flow;
      }
    }
  }
  // What entered through an internal upstream head in the last step is taken
  // from the segment the head joins.
  const bool upstream_internal =
      heat ? m.UPSTREAM_INTERNAL_HEAD(jb) : m.UPSTREAM_HEAD_BOUNDARY(jb) && m.UPSTREAM_INTERNAL_HEAD(jb);
  if (upstream_internal && !UpstreamHeadContinues(m, jb)) {
    const Int jjb = m.BRANCH_UPSTREAM_HEAD_BRANCH(jb);
    const Int uhs = m.BRANCH_UPSTREAM_HEAD_SEGMENT(jb);
    if (InWaterbody(m, jw, jjb)) {
      for (Int k = kt; k <= kbu; ++k) s(k, uhs) -= q.UpstreamHeadVolume(k, jb) / dlt;
    } else {
      q.UpstreamExchange();
    }
    if constexpr (heat) {
      for (Int k = kt; k <= kbu; ++k) {
        m.HEAT_UPSTREAM_HEAD(jjb) -= m.T_VOLUME_UPSTREAM_HEAD(k, jb);
        m.VOL_UPSTREAM_HEAD(jjb) -= m.VOLUME_UPSTREAM_HEAD(k, jb);
      }
    }
  }

  // Downstream head over the rows KT .. K_BOTTOM(ID+1).
  const Int kbd = m.K_BOTTOM(id + 1);
  if (m.DOWNSTREAM_HEAD_BOUNDARY(jb)) {
    m.CURRENT_SEGMENT = id;
    for (Int k = kt; k <= kbd; ++k) {
      const Real flow = m.Q_DOWNSTREAM_HEAD(k, jb);
      const Real value = flow >= 0.0 ? q.Cell(k, id) : q.Cell(k, id + 1);
      q.DownstreamHeadFlux(k, jb) = value * flow;
      s(k, id) -= value * flow;
      if constexpr (heat) {
        m.VOL_DOWNSTREAM_HEAD(jb) -= dlt * flow;
        m.HEAT_DOWNSTREAM_HEAD(jb) -= dlt * value * flow;
      }
    }
  }
  const bool downstream_internal = heat ? m.DOWNSTREAM_INTERNAL_HEAD(jb)
                                        : m.DOWNSTREAM_HEAD_BOUNDARY(jb) && m.DOWNSTREAM_INTERNAL_HEAD(jb);
  if (downstream_internal && !DownstreamHeadContinues(m, jb)) {
    const Int jjb = m.BRANCH_DOWNSTREAM_HEAD_BRANCH(jb);
    const Int dhs = m.BRANCH_CURRENT_DOWNSTREAM_HEAD_SEGMENT(jb);
    if (InWaterbody(m, jw, jjb)) {
      for (Int k = kt; k <= kbd; ++k) s(k, dhs) += q.DownstreamHeadVolume(k, jb) / dlt;
    } else {
      q.DownstreamExchange();
    }
    if constexpr (heat) {
      for (Int k = kt; k <= kbd; ++k) {
        m.HEAT_DOWNSTREAM_HEAD(jjb) += m.T_VOLUME_DOWNSTREAM_HEAD(k, jb);
        m.VOL_DOWNSTREAM_HEAD(jjb) += m.VOLUME_DOWNSTREAM_HEAD(k, jb);
      }
    }
  }
}

}  // namespace

void HeatBoundaryTerms(Model& m) {
  HeatQuantity q(m);
  BoundaryTerms(m, q);
}

void ConstituentBoundaryTerms(Model& m) {
  for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
    const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
    m.CURRENT_CONSTITUENT = jc;
    ConstituentQuantity q(m, jc);
    BoundaryTerms(m, q);
  }
}

}  // namespace rv
