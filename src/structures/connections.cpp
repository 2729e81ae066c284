#include "structures/connections.h"

#include <cmath>

#include "model/grid_lookup.h"
#include "model/model.h"

namespace rv {

namespace {

// ---------------------------------------------------------------- the overlap walk

// One walk of the layers of a target column against those of a source column.
// The layer tops of both columns are in SOURCE_INTERFACE_ELEVATION and
// TARGET_INTERFACE_ELEVATION (the bottom of layer k is the top of layer k+1).
struct OverlapWalk {
  Int target_top = 0;
  Int target_bottom = 0;
  Int source_top = 0;
  Int source_bottom = 0;
  Int limit = 0;      // last source layer taken whole after the first one of a target layer
  Real start = 0.0;   // water surface from which every thickness is measured, m
};

// Walks the target layers from the top down and hands each overlap to the
// rules, with its thickness (m):
//   Inside(k, ms, d)      target layer k lies inside source layer ms;
//   BeginSpan(k)          target layer k reaches below the source layer in hand;
//   Whole(k, ms, d)       source layer ms lies wholly beside target layer k;
//   Straddle(k, ms, d, limited)  source layer ms straddles the bottom of k;
//                         `limited`: the whole-layer taking stopped at the
//                         limit, and the walk ends after this layer.
// Inside and Straddle return false to end the walk.  The walk also ends
// when an inside step uses up the source column.
template <class Rules>
void WalkOverlap(Model& m, const OverlapWalk& w, Rules& rules) {
  const auto& source = m.connections.SOURCE_INTERFACE_ELEVATION;
  const auto& target = m.connections.TARGET_INTERFACE_ELEVATION;
  Real e = w.start;
  Int ms = w.source_top;
  for (Int k = w.target_top; k <= w.target_bottom; ++k) {
    const Real bt = target(k + 1);
    if (bt >= source(ms + 1)) {
      const bool same_bottom = bt == source(ms + 1);
      if (!rules.Inside(k, ms, e - bt)) return;
      if (same_bottom) {
        ++ms;
        if (ms > w.source_bottom) return;
      }
    } else {
      rules.BeginSpan(k);
      bool limited = false;
      do {
        const Real bs = source(ms + 1);
        rules.Whole(k, ms, e - bs);
        e = bs;
        ++ms;
        if (ms > w.limit) {
          limited = true;
          break;
        }
      } while (source(ms + 1) >= bt);
      if (!rules.Straddle(k, ms, e - bt, limited) || limited) return;
    }
    e = bt;
  }
}

// ---------------------------------------------------------------- columns and faces

enum class Face { kCentre, kUpstream, kDownstream };

// Half-segment shift (m) from the centre of segment i of branch jb to a face.
Real FaceShift(const Model& m, Int i, Int jb, Face face) {
  if (face == Face::kCentre) return 0.0;
  const Real half = 0.5 * m.SEGMENT_LENGTH(i) * m.SIN_BRANCH_SLOPE(jb);
  return face == Face::kUpstream ? half : -half;
}

// Layer tops of segment i of branch jb at a face, from layer `top` down.
void FillProfile(Model& m, Array<Real, 1>& profile, Int i, Int jb, Int top, Face face) {
  const Real shift = FaceShift(m, i, jb, face);
  for (Int k = top; k <= m.LAYER_COUNT; ++k) profile(k) = m.EL_LAYER_TOP(k, i) + shift;
}

// Water surface (m) of segment i of branch jb, surface layer kt, at a face.
Real SurfaceAtFace(const Model& m, Int i, Int jb, Int kt, Face face) {
  return m.EL_LAYER_TOP(kt, i) - m.Z(i) * m.COS_BRANCH_SLOPE(jb) + FaceShift(m, i, jb, face);
}

// Joined branch and waterbody of segment s: CONNECTED_BRANCH := the first
// branch whose active range holds s.  Returns the waterbody, or 0 when no
// branch holds s now (its branch's upstream segments may have been removed);
// the entries then leave everything unchanged.
Int FindJoinedBranch(Model& m, Int s) {
  m.CONNECTED_BRANCH = 0;
  for (Int jb = 1; jb <= m.BRANCH_COUNT; ++jb) {
    if (m.CUS(jb) <= s && s <= m.BRANCH_DOWNSTREAM_SEGMENT(jb)) {
      m.CONNECTED_BRANCH = jb;
      return WaterbodyOfBranch(m, jb);
    }
  }
  return 0;
}

// The walk of an internal head's boundary column: the joined segment S, at
// its face towards the branch, is the source, the branch's own end column (IU
// at its upstream face or ID at its downstream face) the target.  Every
// whole source layer may be taken; the velocity entry takes one fewer.
struct ColumnWalk {
  bool valid = false;
  Int s = 0;    // joined segment
  Int jww = 0;  // its waterbody
  Int ktr = 0;  // its surface layer
  Int kbr = 0;  // its bottom layer
  Int own = 0;  // the branch's end column: IU or ID
  OverlapWalk walk;
};

ColumnWalk PrepareColumnWalk(Model& m, bool downstream) {
  ColumnWalk c;
  const Int jb = m.CURRENT_BRANCH;
  const Int kt = m.CURRENT_SURFACE_LAYER;
  c.s = downstream ? m.BRANCH_CURRENT_DOWNSTREAM_HEAD_SEGMENT(jb)
                   : m.BRANCH_UPSTREAM_HEAD_SEGMENT(jb);
  c.jww = FindJoinedBranch(m, c.s);
  if (c.jww == 0) return c;
  c.valid = true;
  const Int jjb = m.CONNECTED_BRANCH;
  c.ktr = m.KT(c.jww);
  c.kbr = m.K_BOTTOM(c.s);
  c.own = downstream ? m.CURRENT_DOWNSTREAM_SEGMENT : m.CURRENT_UPSTREAM_SEGMENT;
  const Face own_face = downstream ? Face::kDownstream : Face::kUpstream;
  const Face joined_face = downstream ? Face::kUpstream : Face::kDownstream;
  FillProfile(m, m.connections.SOURCE_INTERFACE_ELEVATION, c.s, jjb, c.ktr, joined_face);
  FillProfile(m, m.connections.TARGET_INTERFACE_ELEVATION, c.own, jb, kt, own_face);
  c.walk.target_top = kt;
  c.walk.target_bottom = m.K_BOTTOM(c.own);
  c.walk.source_top = c.ktr;
  c.walk.source_bottom = c.kbr;
  c.walk.limit = c.kbr;
  c.walk.start = downstream ? SurfaceAtFace(m, c.own, jb, kt, own_face)
                            : SurfaceAtFace(m, c.s, jjb, c.ktr, joined_face);
  return c;
}

// ---------------------------------------------------------------- upstream-head velocity

struct VelocityRules {
  Model& m;
  Int s, jww, ktr, kbr;  // joined column
  Int col, kt, kb;       // boundary face IU-1, the target's layers kt..kb
  Real start;
  Real sum = 0.0;

  Real Flux(Int ms) const {
    return m.U(ms, s) * (ms == ktr ? m.BHRKT1_PREVIOUS(s) : m.BHR(ms, s));
  }
  Real TargetArea(Int k) const { return k == kt ? m.BHRKT1_PREVIOUS(col) : m.BHR(k, col); }

  bool Inside(Int k, Int ms, Real d) {
    Real h = ms == ktr ? m.SURFACE_LAYER_THICKNESS(s) : m.LAYER_HEIGHT(ms, jww);
    const Real target_floor = m.connections.TARGET_INTERFACE_ELEVATION(kb + 1);
    if (ktr == kbr && target_floor > m.connections.SOURCE_INTERFACE_ELEVATION(kbr + 1)) {
      h = start - target_floor;
    }
    m.U(k, col) = d / h * Flux(ms) / TargetArea(k);
    return true;
  }
  void BeginSpan(Int) { sum = 0.0; }
  void Whole(Int k, Int ms, Real d) {
    if (k == kt && ms == ktr) {
      sum += Flux(ktr);
    } else if (ms != ktr) {
      sum += Flux(ms) * d / m.LAYER_HEIGHT(ms, jww);
    } else {
      sum += d * m.U(ktr, s) * m.BHRKT1(s) / m.SURFACE_LAYER_THICKNESS(s);
    }
  }
  bool Straddle(Int k, Int ms, Real d, bool limited) {
    const Real layer_flow = m.U(ms, s) * m.BHR(ms, s);
    Real f = 0.0;
    Real part = layer_flow;
    if (ms + 1 < m.LAYER_COUNT) {
      f = d / m.LAYER_HEIGHT(ms, jww);
      part = layer_flow * f;
    }
    m.U(k, col) = (sum + part) / TargetArea(k);
    if (limited && 0.0 < f && f < 1.0) {
      // The rest of the source's bottom layer goes to the next target layer,
      // or stays in this one when it is the target's bottom layer.
      const Real remainder = (1.0 - f) * layer_flow;
      if (k < kb) {
        m.U(k + 1, col) = remainder / m.BHR(k + 1, col);
      } else {
        m.U(k, col) = (remainder + sum + part) / TargetArea(k);
      }
    }
    return true;
  }
};

// ---------------------------------------------------------------- boundary-column profiles

struct ColumnRules {
  Model& m;
  Int s, ktr, kbr;  // joined column
  Int col, kt;      // boundary column written, and its surface layer
  bool downstream;
  Int kb_after;     // K_BOTTOM(s + 1), the straddling-weight cut-off of a downstream head
  Real weight = 0.0;
  Real t2_sum = 0.0;
  Real t_sum = 0.0;

  void WriteFrom(Int k, Int ms) {
    m.T2(k, col) = m.T2(ms, s);
    m.T_CURRENT(k, col) = m.T_CURRENT(ms, s);
    for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
      const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
      m.C_OLD(k, col, jc) = m.C_OLD(ms, s, jc);
      m.C_NEW(k, col, jc) = m.C_OLD(k, col, jc);
      m.C_CURRENT(k, col, jc) = m.C_OLD(k, col, jc);
    }
  }
  void WriteMeans(Int k) {
    m.T2(k, col) = t2_sum / weight;
    m.T_CURRENT(k, col) = t_sum / weight;
    for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
      const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
      m.C_OLD(k, col, jc) = m.connections.CONSTITUENT_REMAP_SUM(jc) / weight;
      m.C_NEW(k, col, jc) = m.C_OLD(k, col, jc);
      m.C_CURRENT(k, col, jc) = m.C_OLD(k, col, jc);
    }
  }
  void Add(Int ms, Real w) {
    weight += w;
    t2_sum += w * m.T2(ms, s);
    t_sum += w * m.T_CURRENT(ms, s);
    for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
      const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
      m.connections.CONSTITUENT_REMAP_SUM(jc) += w * m.C_OLD(ms, s, jc);
    }
  }

  bool Inside(Int k, Int ms, Real) {
    WriteFrom(k, ms);
    return true;
  }
  void BeginSpan(Int) {
    weight = 0.0;
    t2_sum = 0.0;
    t_sum = 0.0;
    m.connections.CONSTITUENT_REMAP_SUM.Fill(0.0);
  }
  void Whole(Int k, Int ms, Real d) {
    Add(ms, k == kt && ms == ktr ? m.SURFACE_LAYER_AREA(s) : d * m.WIDTH(ms, s));
  }
  bool Straddle(Int k, Int ms, Real d, bool limited) {
    if (limited) {
      // The source column is used up: an upstream boundary column takes the
      // means of what it overlapped; a downstream one keeps its value.
      if (!downstream) {
        if (weight <= 0.0) {
          WriteFrom(k, kbr + 1);
        } else {
          WriteMeans(k);
        }
      }
      return false;
    }
    Real w = d * m.WIDTH(ms, s);
    if (downstream && ms >= kb_after) w = 0.0;
    Add(ms, w);
    if (downstream) {
      if (weight == 0.0) return false;
      WriteMeans(k);
    } else if (weight <= 0.0) {
      WriteFrom(k, ms);
    } else {
      WriteMeans(k);
    }
    return true;
  }
};

void RemapHeadColumn(Model& m, bool downstream) {
  const ColumnWalk c = PrepareColumnWalk(m, downstream);
  if (!c.valid) return;
  ColumnRules rules{m, c.s, c.ktr, c.kbr, downstream ? c.own + 1 : c.own - 1,
                    m.CURRENT_SURFACE_LAYER, downstream, downstream ? m.K_BOTTOM(c.s + 1) : 0};
  WalkOverlap(m, c.walk, rules);
}

// ---------------------------------------------------------------- junctions

struct JunctionRules {
  Model& m;
  const Array<Real, 2>& volume;  // layer volumes through the joining end, m3
  Int jjb, jww, ktr, j, p;       // joining branch, its waterbody and surface layer, end column, face
  Int i, kt;                     // joined segment and its surface layer
  Real cos_angle, sin_angle;
  Real flow_sum = 0.0;
  Real flux_sum = 0.0;

  Real Flow(Int ms) const { return volume(ms, jjb) / m.DLT; }
  Real Thickness(Int ms) const { return ms == ktr ? m.SURFACE_LAYER_THICKNESS(j) : m.LAYER_HEIGHT(ms, jww); }
  Real Flux(Int ms) const { return m.U(ms, p) * (ms == ktr ? m.BHRKT1_PREVIOUS(p) : m.BHR(ms, p)); }
  Real TargetArea(Int k) const { return k == kt ? m.BHRKT1_PREVIOUS(i) : m.BHR(k, i); }
  void Add(Int k, Real q, Real v) {
    m.LATERAL_MOMENTUM_SOURCE(k, i) += std::fabs(cos_angle * v * q) / m.SEGMENT_LENGTH(i);
    m.LATERAL_INFLOW(k, i) += std::fabs(q * sin_angle);
  }

  bool Inside(Int k, Int ms, Real d) {
    Add(k, d / Thickness(ms) * Flow(ms), Flux(ms) / TargetArea(k));
    return true;
  }
  void BeginSpan(Int) {
    flow_sum = 0.0;
    flux_sum = 0.0;
  }
  void Whole(Int, Int ms, Real d) {
    const Real f = d / Thickness(ms);
    flow_sum += f * Flow(ms);
    flux_sum += f * Flux(ms);
  }
  bool Straddle(Int k, Int ms, Real d, bool) {
    if (m.LAYER_HEIGHT(ms, jww) != 0.0) Add(k, d / Thickness(ms) * Flow(ms) + flow_sum, flux_sum / TargetArea(k));
    return true;
  }
};

void RemapJunctionFlows(Model& m, bool downstream) {
  const Int jjb = m.CONNECTED_BRANCH;
  const Int i = m.CURRENT_SEGMENT;
  const Int kt = m.CURRENT_SURFACE_LAYER;
  const Int jww = WaterbodyOfBranch(m, jjb);
  if (jww == 0) return;
  const Int ktr = m.KT(jww);
  const Int j = downstream ? m.BRANCH_DOWNSTREAM_SEGMENT(jjb) : m.CUS(jjb);
  const Face face = downstream ? Face::kDownstream : Face::kUpstream;
  FillProfile(m, m.connections.SOURCE_INTERFACE_ELEVATION, j, jjb, ktr, face);
  FillProfile(m, m.connections.TARGET_INTERFACE_ELEVATION, i, m.CURRENT_BRANCH, kt, Face::kCentre);

  OverlapWalk w;
  w.target_top = kt;
  w.target_bottom = m.K_BOTTOM(i);
  w.source_top = ktr;
  w.source_bottom = m.K_BOTTOM(j);
  w.limit = m.K_BOTTOM(j + 1) - 1;
  w.start = SurfaceAtFace(m, j, jjb, ktr, face);
  JunctionRules rules{m,
                      downstream ? m.VOLUME_DOWNSTREAM_HEAD : m.VOLUME_UPSTREAM_HEAD,
                      jjb, jww, ktr, j, downstream ? j : j - 1, i, kt,
                      std::cos(m.JUNCTION_ANGLE), std::sin(m.JUNCTION_ANGLE)};
  WalkOverlap(m, w, rules);
}

// ---------------------------------------------------------------- internal-head flows and exchange

// The walk of an internal head: the joined segment S (unshifted) is the
// target, the branch's own end column the source.  The flow entry and the
// exchange entry of one end walk the same overlap, so that the exchange
// carries heat and mass through exactly the layers the water went through.
struct HeadWalk {
  bool valid = false;
  Int s = 0;       // joined segment
  Int c = 0;       // the branch's end column: IU or ID
  Int jw = 0;      // the branch's waterbody
  Int kt = 0;      // the branch's surface layer KT(jw)
  Int kt_s = 0;    // the joined column's surface layer
  OverlapWalk walk;
};

HeadWalk PrepareHeadWalk(Model& m, bool downstream) {
  HeadWalk h;
  const Int jb = m.CURRENT_BRANCH;
  h.s = downstream ? m.BRANCH_CURRENT_DOWNSTREAM_HEAD_SEGMENT(jb) : m.BRANCH_UPSTREAM_HEAD_SEGMENT(jb);
  const Int jww = FindJoinedBranch(m, h.s);
  if (jww == 0) return h;
  h.valid = true;
  h.c = downstream ? m.CURRENT_DOWNSTREAM_SEGMENT : m.CURRENT_UPSTREAM_SEGMENT;
  h.jw = m.CURRENT_WATERBODY;
  h.kt = m.KT(h.jw);
  h.kt_s = m.KT(jww);
  const Face face = downstream ? Face::kDownstream : Face::kUpstream;
  FillProfile(m, m.connections.TARGET_INTERFACE_ELEVATION, h.s, m.CONNECTED_BRANCH, h.kt_s, Face::kCentre);
  FillProfile(m, m.connections.SOURCE_INTERFACE_ELEVATION, h.c, jb, h.kt, face);
  h.walk.target_top = h.kt_s;
  h.walk.target_bottom = m.K_BOTTOM(h.s);
  h.walk.source_top = h.kt;
  h.walk.source_bottom = m.K_BOTTOM(h.c);
  h.walk.limit = m.K_BOTTOM(h.c);
  h.walk.start = SurfaceAtFace(m, h.c, jb, h.kt, face);
  return h;
}

struct HeadFlowRules {
  Model& m;
  const HeadWalk& h;
  const Array<Real, 2>& volume;  // layer volumes through the branch end, m3
  Array<Real, 2>& stored;        // the layer flows kept for the exchange, m3/s
  Real sign;                     // -1: the joined segment gives the water; +1: it receives it
  Real sum = 0.0;

  Real Flow(Int ms) const { return volume(ms, m.CURRENT_BRANCH) / m.DLT; }
  Real Thickness(Int ms) const { return ms == h.kt ? m.SURFACE_LAYER_THICKNESS(h.c) : m.LAYER_HEIGHT(ms, h.jw); }
  // The share of source layer ms's flow that an overlap of thickness d
  // carries; a source layer of no thickness carries nothing.
  Real Share(Int ms, Real d) const {
    const Real thickness = Thickness(ms);
    return thickness == 0.0 ? 0.0 : d / thickness * Flow(ms);
  }
  void Store(Int k, Real q) {
    stored(k, m.CURRENT_BRANCH) = q;
    m.Q_SOURCE_SINK(k, h.s) += sign * q;
  }

  bool Inside(Int k, Int ms, Real d) {
    Store(k, Share(ms, d));
    return true;
  }
  void BeginSpan(Int) { sum = 0.0; }
  void Whole(Int, Int ms, Real d) { sum += Share(ms, d); }
  bool Straddle(Int k, Int ms, Real d, bool) {
    Real q = sum;
    if (m.LAYER_HEIGHT(ms, h.jw) != 0.0) q += d / m.LAYER_HEIGHT(ms, h.jw) * Flow(ms);
    Store(k, q);
    return true;
  }
};

void RemapHeadFlows(Model& m, bool downstream) {
  const HeadWalk h = PrepareHeadWalk(m, downstream);
  if (!h.valid) return;
  Array<Real, 2>& stored =
      downstream ? m.connections.DOWNSTREAM_HEAD_LAYER_FLOW : m.connections.UPSTREAM_HEAD_LAYER_FLOW;
  // The branch's flows of this step only: layers the walk does not reach carry none.
  for (Int k = 1; k <= m.LAYER_COUNT; ++k) stored(k, m.CURRENT_BRANCH) = 0.0;
  HeadFlowRules rules{m, h, downstream ? m.VOLUME_DOWNSTREAM_HEAD : m.VOLUME_UPSTREAM_HEAD, stored,
                      downstream ? 1.0 : -1.0};
  WalkOverlap(m, h.walk, rules);
}

struct HeadExchangeRules {
  Model& m;
  const HeadWalk& h;
  const Indexed<Real, 2>& field;
  Indexed<Real, 2>& source_sink;
  const Array<Real, 2>& stored;
  bool downstream;
  Real flow = 0.0;  // stored layer flow of the target layer in hand
  Int upwind = 0;   // column the water of that flow comes from
  Real weight = 0.0;
  Real weighted = 0.0;

  void SetLayer(Int k) {
    flow = stored(k, m.CURRENT_BRANCH);
    // Outward flow of a downstream end comes from the end column, inward flow
    // from the boundary column beyond it; an upstream end the other way round.
    if (downstream) {
      upwind = flow >= 0.0 ? h.c : h.c + 1;
    } else {
      upwind = flow >= 0.0 ? h.c - 1 : h.c;
    }
  }
  void Exchange(Int k, Real value) {
    if (downstream) {
      source_sink(k, h.s) += value * flow;
    } else {
      source_sink(k, h.s) -= value * flow;
    }
  }

  bool Inside(Int k, Int ms, Real) {
    SetLayer(k);
    Exchange(k, field(ms, upwind));
    return true;
  }
  void BeginSpan(Int k) {
    SetLayer(k);
    weight = 0.0;
    weighted = 0.0;
  }
  void Whole(Int k, Int ms, Real d) {
    const Real w = k == h.kt_s && ms == h.kt ? m.SURFACE_LAYER_AREA(h.c) : d * m.WIDTH(ms, h.c);
    weight += w;
    weighted += w * field(ms, upwind);
  }
  bool Straddle(Int k, Int ms, Real d, bool) {
    const Real w = d * m.WIDTH(ms, h.c);
    // Beside source layers of no width the layer's water is the straddling layer's.
    const Real value = weight + w == 0.0 ? field(ms, upwind) : (weighted + w * field(ms, upwind)) / (weight + w);
    Exchange(k, value);
    return true;
  }
};

void HeadTransportFlux(Model& m, bool downstream, const Indexed<Real, 2>& field, Indexed<Real, 2>& source_sink) {
  const HeadWalk h = PrepareHeadWalk(m, downstream);
  if (!h.valid) return;
  HeadExchangeRules rules{m, h, field, source_sink,
                          downstream ? m.connections.DOWNSTREAM_HEAD_LAYER_FLOW : m.connections.UPSTREAM_HEAD_LAYER_FLOW,
                          downstream};
  WalkOverlap(m, h.walk, rules);
}

}  // namespace

void AllocateBranchConnectionArrays(Model& m) {
  BranchConnectionWork& w = m.connections;
  CreateEach(m.LAYER_COUNT, w.SOURCE_INTERFACE_ELEVATION, w.TARGET_INTERFACE_ELEVATION);
  w.CONSTITUENT_REMAP_SUM.Create(m.CONSTITUENT_COUNT);
  CreateEach(Extents(m.LAYER_COUNT, m.BRANCH_COUNT), w.UPSTREAM_HEAD_LAYER_FLOW,
             w.DOWNSTREAM_HEAD_LAYER_FLOW);
}

void RemapUpstreamHeadVelocity(Model& m) {
  ColumnWalk c = PrepareColumnWalk(m, false);
  if (!c.valid) return;
  c.walk.limit = c.kbr - 1;
  VelocityRules rules{m, c.s, c.jww, c.ktr, c.kbr, c.own - 1, m.CURRENT_SURFACE_LAYER,
                      m.K_BOTTOM(c.own), c.walk.start};
  WalkOverlap(m, c.walk, rules);
}

void RemapUpstreamHeadColumn(Model& m) { RemapHeadColumn(m, false); }
void RemapDownstreamHeadColumn(Model& m) { RemapHeadColumn(m, true); }
void RemapUpstreamJunctionFlows(Model& m) { RemapJunctionFlows(m, false); }
void RemapDownstreamJunctionFlows(Model& m) { RemapJunctionFlows(m, true); }
void RemapUpstreamHeadFlows(Model& m) { RemapHeadFlows(m, false); }
void RemapDownstreamHeadFlows(Model& m) { RemapHeadFlows(m, true); }

void UpstreamHeadTransportFlux(Model& m, const Indexed<Real, 2>& field, Indexed<Real, 2>& source_sink) {
  HeadTransportFlux(m, false, field, source_sink);
}
void DownstreamHeadTransportFlux(Model& m, const Indexed<Real, 2>& field, Indexed<Real, 2>& source_sink) {
  HeadTransportFlux(m, true, field, source_sink);
}

}  // namespace rv
