// Selective withdrawal of outlet structures and withdrawals.
#include "structures/selective_withdrawal.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "model/model.h"
#include "platform/diagnostics.h"

namespace rv {

namespace {

// One outlet as the zone search sees it.  Structures and withdrawals share
// the algorithm; these fields carry their differences.
struct Outlet {
  bool structure;    // an outlet structure (else a withdrawal)
  bool line_sink;    // line sink of `width` (structures only), else point sink
  Int segment;       // the column the flow is drawn from
  Int kt, kb;        // surface and bottom active layer
  Real shift;        // slope correction of the layer tops at the outlet's face, m
  Real surface;      // water-surface elevation at the outlet, m
  Real elevation;    // outlet elevation from the tables, m
  Int top_limit;     // highest layer the zone may reach
  Int bottom_limit;  // lowest layer the zone may reach
  Real flow;         // m3/s
  Real width;        // m
};

// The zone and the outlet position after the limits and the corrections.
struct Zone {
  Int outlet_layer;
  Real outlet_elevation;  // m
  Int top, bottom;
};

// Outlet layer, zone limits and outlet corrections.
Zone LimitZone(const Model& m, const Outlet& o) {
  const Int i = o.segment;
  const Real s = o.shift;
  const Real e_o = o.elevation;
  // The outlet layer: the layer above the first one whose top lies below
  // the outlet.  A structure searches from the surface layer, a withdrawal
  // from the layer below it.
  Int k_o = o.kb;
  for (Int k = o.structure ? o.kt : o.kt + 1; k <= o.kb; ++k) {
    if (m.EL_LAYER_TOP(k, i) - s < e_o) {
      k_o = k - 1;
      break;
    }
  }
  k_o = std::clamp(k_o, o.kt, std::max(o.kt, o.kb));
  Zone z;
  z.top = std::min(k_o, std::max(o.top_limit, o.kt));
  z.bottom = std::min(o.kb, std::max(o.bottom_limit, o.kt + 1));
  z.outlet_elevation = e_o;
  // An outlet at or below the bottom draws from the top of the bottom layer;
  // one above the water draws at the surface; a bottom limit above the
  // outlet layer moves the outlet to the surface layer.
  if (e_o <= m.EL_LAYER_TOP(o.kb + 1, i) - s) {
    z.outlet_elevation = m.EL_LAYER_TOP(o.kb, i) - s;
    k_o = o.kb;
  }
  if (m.EL_LAYER_TOP(o.kt, i) - s < e_o) z.outlet_elevation = o.surface;
  if (o.bottom_limit < k_o) {
    k_o = o.kt;
    z.outlet_elevation = o.surface;
  }
  z.outlet_layer = k_o;
  return z;
}

// Area through which layer k yields its flow: the downstream face of a
// structure's segment (the surface layer's of the previous step), or the
// cell area of a withdrawal's segment (the surface layer's current area).
Real YieldArea(const Model& m, const Outlet& o, Int k) {
  if (o.structure) return k == o.kt ? m.BHRKT1_PREVIOUS(o.segment) : m.BHR(k, o.segment);
  return k == o.kt ? m.SURFACE_LAYER_AREA(o.segment) : m.CELL_AREA(k, o.segment);
}

// Density range of the zone towards one edge: the difference to the edge
// layer while the zone ends inside the water (`inside`), else the difference
// to the boundary layer scaled by the half-height d over the outlet's
// distance `gap` from that boundary (none when the outlet lies on it).
Real EdgeDensityRange(bool inside, bool on_boundary, Real edge_difference, Real boundary_difference,
                      Real d, Real gap) {
  Real range;
  if (inside) {
    range = edge_difference;
  } else if (on_boundary) {
    range = 1e-20;
  } else {
    range = boundary_difference * d / gap;
  }
  return std::max(1e-20, range);
}

// Searches the zone's edges around the outlet and sets the unnormalised
// layer weights of the zone in SELECTIVE_WITHDRAWAL_LAYER_WORK.  Returns
// their sum (1 when all are 0 and the zone shares evenly).
Real WeighZone(Model& m, const Outlet& o, Zone& z) {
  const Int i = o.segment;
  const Real s = o.shift;
  const Int k_o = z.outlet_layer;
  const Real e_o = z.outlet_elevation;
  const Real e_s = o.surface;
  const Real rho_o = m.RHO(k_o, i);

  // An outlet in the lowest or highest tenth of the range between the top
  // of the zone-bottom layer and the surface has its zone widened.
  Real c = 1.0;
  const Real e_b = m.EL_LAYER_TOP(z.bottom, i) - s;
  const bool ratio_defined = o.structure ? (e_s - e_b != 0.0) : (z.bottom != o.kt);
  if (ratio_defined) {
    const Real r = (e_o - e_b) / (e_s - e_b);
    if (r < 0.1 || r > 0.9) c = 2.0;
  }

  // Zone half-height d at layer k, at distance h from the outlet.
  auto half_height = [&](Int k, Real h) {
    const Real delta = std::abs(m.RHO(k, i) - rho_o);
    const Real n = std::max(1e-20, std::sqrt(9.81 * delta / (h * rho_o + 1e-20)));
    if (o.line_sink) return std::sqrt(2.0 * c * o.flow / (n * o.width));
    return std::pow(c * o.flow / n, 0.333333);
  };
  Real d_up = 0.0;
  for (Int k = k_o - 1; k >= z.top; --k) {
    const Real h = m.EL_LAYER_TOP(k, i) - s - e_o;
    d_up = half_height(k, h);
    if (h >= d_up) {
      z.top = k;
      break;
    }
  }
  Real d_down = 0.0;
  for (Int k = k_o + 1; k <= z.bottom; ++k) {
    const Real h = e_o - (m.EL_LAYER_TOP(k, i) - s);
    d_down = half_height(k, h);
    if (h >= d_down) {
      z.bottom = k;
      break;
    }
  }

  // Density range of the zone towards the surface and towards the bottom of
  // its bottom layer.
  const Real b = m.EL_LAYER_TOP(z.bottom + 1, i) - s;
  const Real delta_top =
      EdgeDensityRange(e_s > e_o + d_up, e_s == e_o, std::abs(rho_o - m.RHO(z.top, i)),
                       std::abs(rho_o - m.RHO(o.kt, i)), d_up, e_s - e_o);
  const Real delta_bottom =
      EdgeDensityRange(e_o - d_down > b, e_o == b, std::abs(rho_o - m.RHO(z.bottom, i)),
                       std::abs(rho_o - m.RHO(z.bottom, i)), d_down, e_o - b);
  Real delta_max = std::max(delta_top, delta_bottom);
  if (o.structure) delta_max = std::max(delta_max, 1e-10);

  Array<Real, 1>& weight = m.SELECTIVE_WITHDRAWAL_LAYER_WORK;
  if (z.bottom < z.top) {
    // The search left no layer between the zone's edges (an outlet moved to
    // the surface above its top-limit layer, in stratified water): the whole
    // flow comes from the active layer within the limits nearest the outlet.
    const Int top = std::clamp(std::max(o.top_limit, o.kt), o.kt, o.kb);
    const Int bottom = std::clamp(o.bottom_limit, top, o.kb);
    z.top = z.bottom = std::clamp(k_o, top, bottom);
    weight(z.top) = 1.0;
    return 1.0;
  }
  Real sum = 0.0;
  for (Int k = z.top; k <= z.bottom; ++k) {
    const Real x = (m.RHO(k, i) - rho_o) / delta_max;
    weight(k) = std::abs(1.0 - x * x) * YieldArea(m, o, k);
    sum += weight(k);
  }
  if (sum == 0.0 && z.bottom >= z.top) {
    const Real even = 1.0 / (z.bottom - z.top + 1);
    for (Int k = z.top; k <= z.bottom; ++k) weight(k) = even;
    sum = 1.0;
  }
  return sum;
}

}  // namespace

void SelectiveWithdrawalStructure(Model& m, Int js) {
  const Int jb = m.CURRENT_BRANCH;
  const Int id = m.CURRENT_DOWNSTREAM_SEGMENT;
  const Int kt = m.CURRENT_SURFACE_LAYER;
  m.SELECTIVE_WITHDRAWAL_LAYER_WORK.Fill(0.0);
  m.LAYER_OUTFLOW_WORK.Fill(0.0);

  Outlet o;
  o.structure = true;
  o.line_sink = !m.STRUCTURE_POINT_SINK(js, jb);
  o.segment = id;
  o.kt = kt;
  o.kb = m.K_BOTTOM(id);
  o.shift = 0.5 * m.SEGMENT_LENGTH(id) * m.SIN_BRANCH_SLOPE(jb);
  // The water surface at the downstream face of the segment.
  o.surface = m.EL_LAYER_TOP(kt, id) - m.Z(id) * m.COS_BRANCH_SLOPE(jb) - o.shift;
  o.elevation = m.STRUCTURE_ELEVATION(js, jb);
  o.top_limit = m.STRUCTURE_TOP_LAYER_LIMIT(js, jb);
  o.bottom_limit = m.STRUCTURE_BOTTOM_LAYER_LIMIT(js, jb);
  o.flow = m.QSTR(js, jb);
  o.width = m.STRUCTURE_WIDTH(js, jb);

  Zone z = LimitZone(m, o);
  const Real sum = WeighZone(m, o, z);
  for (Int k = z.top; k <= z.bottom; ++k) {
    const Real q = o.flow * m.SELECTIVE_WITHDRAWAL_LAYER_WORK(k) / sum;
    m.LAYER_OUTFLOW_WORK(k) = q;
    m.QOUT(k, jb) += q;
  }
  // After the branch's last slot: no velocity through a face without outflow.
  if (js == m.MAX_BRANCH_STRUCTURES) {
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
      if (m.QOUT(k, jb) == 0.0) m.U(k, id) = 0.0;
    }
  }
}

void SelectiveWithdrawalPointSink(Model& m, Int jwd) {
  const Int i = m.CURRENT_SEGMENT;
  const Int kt = m.CURRENT_SURFACE_LAYER;
  m.SELECTIVE_WITHDRAWAL_LAYER_WORK.Fill(0.0);
  for (Int k = 1; k <= m.LAYER_COUNT; ++k) m.QSW(k, jwd) = 0.0;

  Outlet o;
  o.structure = false;
  o.line_sink = false;
  o.segment = i;
  o.kt = kt;
  o.kb = m.K_BOTTOM(i);
  o.shift = 0.0;
  o.surface = m.EL_LAYER_TOP(kt, i);  // the top of the surface layer
  o.elevation = m.EWD(jwd);
  o.top_limit = m.K_WITHDRAWAL_TOP_LIMIT(jwd);
  o.bottom_limit = m.K_WITHDRAWAL_BOTTOM_LIMIT(jwd);
  o.flow = m.QWD(jwd);
  o.width = 0.0;

  Zone z = LimitZone(m, o);
  if (o.flow != 0.0) {
    const Real sum = WeighZone(m, o, z);
    for (Int k = z.top; k <= z.bottom; ++k) {
      m.QSW(k, jwd) = o.flow * m.SELECTIVE_WITHDRAWAL_LAYER_WORK(k) / sum;
    }
  }
  m.KTW(jwd) = z.top;
  m.KBW(jwd) = z.bottom;
}

namespace {

// Stops the run when a zone's bottom limit lies above its top limit.
void CheckLimitPair(const Model& m, Int top, Int bottom, const ControlItem& top_item,
                    const ControlItem& bottom_item) {
  if (bottom >= top) return;
  m.input.Reject(bottom_item, "bottom layer limit " + std::to_string(bottom) +
                                  " lies above the top limit " + top_item.Str() + " = " +
                                  std::to_string(top) +
                                  ": the withdrawal zone would hold no layer");
}

}  // namespace

void CheckWithdrawalLimits(Model& m) {
  if (m.STRUCTURE_TOP_LAYER_CARD.Allocated()) {
    for (Int jb = 1; jb <= m.BRANCH_COUNT; ++jb) {
      const Int n = std::min(m.N_STRUCTURES(jb), m.STRUCTURE_TOP_LAYER_CARD.Count(1));
      for (Int js = 1; js <= n; ++js) {
        CheckLimitPair(m, m.STRUCTURE_TOP_LAYER_CARD(js, jb), m.STRUCTURE_BOTTOM_LAYER_CARD(js, jb),
                       {"STRUCTURE_TOP_LAYER_CARD", js, jb},
                       {"STRUCTURE_BOTTOM_LAYER_CARD", js, jb});
      }
    }
  }
  // Limit pairs of the withdrawals and of the two ends of every device.
  struct LimitTable {
    const Array<Int, 1>& top;
    const Array<Int, 1>& bottom;
    Int count;
    const char* top_name;
    const char* bottom_name;
  };
  const LimitTable tables[] = {
      {m.K_WITHDRAWAL_TOP_LIMIT, m.K_WITHDRAWAL_BOTTOM_LIMIT, m.WITHDRAWAL_COUNT,
       "K_WITHDRAWAL_TOP_LIMIT", "K_WITHDRAWAL_BOTTOM_LIMIT"},
      {m.K_PIPE_UPSTREAM_WITHDRAWAL_TOP, m.K_PIPE_UPSTREAM_WITHDRAWAL_BOTTOM, m.PIPE_COUNT,
       "K_PIPE_UPSTREAM_WITHDRAWAL_TOP", "K_PIPE_UPSTREAM_WITHDRAWAL_BOTTOM"},
      {m.K_PIPE_DOWNSTREAM_WITHDRAWAL_TOP, m.K_PIPE_DOWNSTREAM_WITHDRAWAL_BOTTOM, m.PIPE_COUNT,
       "K_PIPE_DOWNSTREAM_WITHDRAWAL_TOP", "K_PIPE_DOWNSTREAM_WITHDRAWAL_BOTTOM"},
      {m.K_SPILLWAY_UPSTREAM_WITHDRAWAL_TOP, m.K_SPILLWAY_UPSTREAM_WITHDRAWAL_BOTTOM,
       m.SPILLWAY_COUNT, "K_SPILLWAY_UPSTREAM_WITHDRAWAL_TOP",
       "K_SPILLWAY_UPSTREAM_WITHDRAWAL_BOTTOM"},
      {m.K_SPILLWAY_DOWNSTREAM_WITHDRAWAL_TOP, m.K_SPILLWAY_DOWNSTREAM_WITHDRAWAL_BOTTOM,
       m.SPILLWAY_COUNT, "K_SPILLWAY_DOWNSTREAM_WITHDRAWAL_TOP",
       "K_SPILLWAY_DOWNSTREAM_WITHDRAWAL_BOTTOM"},
      {m.K_GATE_UPSTREAM_WITHDRAWAL_TOP, m.K_GATE_UPSTREAM_WITHDRAWAL_BOTTOM, m.GATE_COUNT,
       "K_GATE_UPSTREAM_WITHDRAWAL_TOP", "K_GATE_UPSTREAM_WITHDRAWAL_BOTTOM"},
      {m.K_GATE_DOWNSTREAM_WITHDRAWAL_TOP, m.K_GATE_DOWNSTREAM_WITHDRAWAL_BOTTOM, m.GATE_COUNT,
       "K_GATE_DOWNSTREAM_WITHDRAWAL_TOP", "K_GATE_DOWNSTREAM_WITHDRAWAL_BOTTOM"},
      {m.K_PUMP_WITHDRAWAL_TOP, m.K_PUMP_WITHDRAWAL_BOTTOM, m.PUMP_COUNT, "K_PUMP_WITHDRAWAL_TOP",
       "K_PUMP_WITHDRAWAL_BOTTOM"},
  };
  for (const LimitTable& t : tables) {
    for (Int j = 1; j <= t.count; ++j) {
      CheckLimitPair(m, t.top(j), t.bottom(j), {t.top_name, j}, {t.bottom_name, j});
    }
  }
  // The blending searches a slider's layers from its top limit down; a top
  // limit below the last layer that can be active lies outside the grid.
  for (Int w = 1; w <= m.WITHDRAWAL_COUNT; ++w) {
    if (m.K_WITHDRAWAL_TOP_LIMIT(w) <= m.LAYER_COUNT - 1) continue;
    m.input.Reject({"K_WITHDRAWAL_TOP_LIMIT", w},
                   "top layer limit " + std::to_string(m.K_WITHDRAWAL_TOP_LIMIT(w)) +
                       " lies below the last layer that can be active, " +
                       std::to_string(m.LAYER_COUNT - 1));
  }
}

}  // namespace rv
