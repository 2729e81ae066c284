// Structure flows of a step: the outlet structures of every branch, the
// reversible outlet, and the pumps, pipes, spillways and gates, each of which
// takes its water at one segment and delivers it once, at another segment or
// nowhere.
#include <algorithm>
#include <cmath>
#include <string>

#include "model/model.h"
#include "platform/diagnostics.h"
#include "platform/format.h"
#include "step/step_flows.h"
#include "structures/gas_transfer.h"
#include "structures/gates_spillways.h"
#include "structures/pipes.h"
#include "structures/selective_withdrawal.h"

namespace rv {

namespace {

const Text<8> kOn("      ON");
const Text<8> kDensity(" DENSITY");
const Text<8> kSpecify(" SPECIFY");

// Device kinds of the gas transfer below a structure.
constexpr Int kSpillwayGas = 0;
constexpr Int kGateGas = 1;

// One end of a device: where its water is taken (intake) or delivered
// (discharge; segment 0: the water leaves the system).
struct DeviceEnd {
  Int waterbody = 0;
  Int branch = 0;
  Int segment = 0;
  Int top_limit = 0;  // layer limits of the water taken there
  Int bottom_limit = 0;
  Text<8> placement;  // of the water delivered there
  Real placement_top = 0.0;     // m
  Real placement_bottom = 0.0;  // m
};

// The water one device moves in the step (q > 0): where it is taken and
// where it is delivered.
struct DeviceFlow {
  Real q = 0.0;  // m3/s
  DeviceEnd intake;
  DeviceEnd discharge;
  Real elevation = 0.0;          // intake elevation, m
  bool may_be_outlet = false;    // forward flow of a device that is not lateral
  bool may_feed_inflow = false;  // forward flow may join the upstream inflow of a branch
  // Gas transfer below a spillway or gate (the condition holds only for a
  // forward flow with dissolved oxygen simulated and the device's keyword on).
  bool gas = false;
  Int gas_kind = kSpillwayGas;
  Int gas_index = 0;
};

bool PumpBackConfigured(const Model& m) {
  return m.PUMPBACK_LOWER_BRANCH >= 1 && m.PUMPBACK_LOWER_BRANCH <= m.BRANCH_COUNT;
}

void SetCurrentBranch(Model& m, Int jw, Int jb) {
  m.CURRENT_WATERBODY = jw;
  m.CURRENT_BRANCH = jb;
  m.CURRENT_SURFACE_LAYER = m.KT(jw);
}

void ClearSums(Real& q, Real& qt, Indexed<Real, 1>& qc) {
  q = 0.0;
  qt = 0.0;
  qc.Fill(0.0);
}

// Adds the water of flow q from layer k of column i to the sums; with `gas`
// its dissolved oxygen is taken as it leaves the structure.
void AddLayer(Model& m, Real& q_sum, Real& qt_sum, Indexed<Real, 1>& qc_sum, Real q, Int k, Int i,
              const DeviceFlow* gas) {
  const Real t = m.T_CURRENT(k, i);
  q_sum += q;
  qt_sum += q * t;
  for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
    const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
    Real c = m.C_CURRENT(k, i, jc);
    if (gas != nullptr && jc == m.DO_INDEX) {
      m.OUTFLOW_DO = c;
      GasTransferAtStructure(m, gas->gas_kind, gas->gas_index, t, m.OUTFLOW_DO);
      c = m.OUTFLOW_DO;
    }
    qc_sum(jc) += q * c;
  }
}

void AddLayer(Model& m, FlowSums& s, Real q, Int k, Int i, const DeviceFlow* gas) {
  AddLayer(m, s.q, s.qt, s.qc, q, k, i, gas);
}

// Mixes a delivery of flow q with its sums into the upstream inflow from
// structures of branch r.  The mixture keeps its values when the inflow
// comes out at exactly 0 (a negative delivery cancelling a positive one).
void MixIntoInflow(Model& m, Int r, Real q, Real qt, const Indexed<Real, 1>& qc) {
  if (q == 0.0) return;
  const Real before = m.QIN_FROM_STRUCTURES(r);
  const Real total = before + q;
  if (total != 0.0) {
    m.TIN_FROM_STRUCTURES(r) = (before * m.TIN_FROM_STRUCTURES(r) + qt) / total;
    for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
      const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
      m.CIN_FROM_STRUCTURES(jc, r) = (before * m.CIN_FROM_STRUCTURES(jc, r) + qc(jc)) / total;
    }
  }
  m.QIN_FROM_STRUCTURES(r) = total;
}

// Total outflow of branch jb's outlets at its downstream segment, with its
// flow-weighted temperature and concentrations (kept when the total is 0).
// Water released by the reversible outlet carries the pumped-back values.
// With `gas`, the dissolved oxygen of the outflow is taken below the device.
void BranchOutflowTotals(Model& m, Int jb, Int kt, const DeviceFlow* gas) {
  const Int id = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
  m.BRANCH_TOTAL_OUTFLOW(jb) = 0.0;
  ClearSums(m.OUTFLOW_Q_SUM, m.OUTFLOW_QT_SUM, m.OUTFLOW_QC_SUM);
  for (Int k = kt; k <= m.K_BOTTOM(id); ++k) {
    const Real q = m.QOUT(k, jb);
    const Real release = m.step.PUMPBACK_RELEASE(k, jb);
    m.BRANCH_TOTAL_OUTFLOW(jb) += q;
    if (release == 0.0) {
      AddLayer(m, m.OUTFLOW_Q_SUM, m.OUTFLOW_QT_SUM, m.OUTFLOW_QC_SUM, q, k, id, gas);
      continue;
    }
    AddLayer(m, m.OUTFLOW_Q_SUM, m.OUTFLOW_QT_SUM, m.OUTFLOW_QC_SUM, q - release, k, id, gas);
    m.OUTFLOW_QT_SUM += release * m.T_PUMPBACK(jb);
    for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
      const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
      m.OUTFLOW_QC_SUM(jc) += release * m.C_PUMPBACK(jc, jb);
    }
  }
  const Real total = m.BRANCH_TOTAL_OUTFLOW(jb);
  if (total == 0.0) return;
  m.T_BRANCH_OUTFLOW(jb) = m.OUTFLOW_QT_SUM / total;
  for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
    const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
    m.C_BRANCH_OUTFLOW(jc, jb) = m.OUTFLOW_QC_SUM(jc) / total;
  }
}

[[noreturn]] void StopNegativeOutflow(const Model& m, Int js, Int jb, Real q) {
  StopInputError(m.STRUCTURE_OUTFLOW_FILE(jb).Trimmed(), 0,
                 "QSTR(" + std::to_string(js) + ", " + std::to_string(jb) + ")",
                 "outlet structure " + std::to_string(js) + " of branch " + std::to_string(jb) +
                     " has the negative flow " + FormatReal(q, 3) + " m3/s on day " +
                     FormatReal(m.JDAY, 3) +
                     ", but no reversible outlet is configured to pump water back");
}

// A negative outlet flow q of branch jb pumps water back out of the upstream
// segment of the lower branch and releases it into jb's downstream column.
void PumpBack(Model& m, Int jb, Int kt, Real q) {
  const Int lb = m.PUMPBACK_LOWER_BRANCH;
  const Int iu = m.BRANCH_UPSTREAM_SEGMENT(lb);
  const Int id = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
  m.PUMPBACK_DRAWING(lb) = true;
  m.PUMPBACK_RETURNING(jb) = true;
  m.PUMPBACK_GENERATING(lb) = false;

  // Release into the active layers of the receiving column, at least one.
  const Int kb = m.K_BOTTOM(id);
  const Int k1 = std::clamp(m.PUMPBACK_TOP_LAYER, kt, kb);
  const Int k2 = std::clamp(m.PUMPBACK_BOTTOM_LAYER, k1, kb);
  const Real share = q / (k2 - k1 + 1);
  for (Int k = k1; k <= k2; ++k) {
    m.QOUT(k, jb) += share;
    m.step.PUMPBACK_RELEASE(k, jb) += share;
  }

  // Intake from the lower branch's upstream column, the same share from
  // every layer of the range; an empty range draws from the surface layer.
  const Int kt_lower = m.KT(m.PUMPBACK_LOWER_WATERBODY);
  Int top = std::max(m.PUMPBACK_INTAKE_TOP_LAYER, kt_lower);
  Int bottom = std::min(m.PUMPBACK_INTAKE_BOTTOM_LAYER, m.K_BOTTOM(iu));
  if (bottom < top) top = bottom = kt_lower;
  m.K_INFLOW_TOP(lb) = top;
  m.K_INFLOW_BOTTOM(lb) = bottom;
  const Real weight = 1.0 / (bottom - top + 1);
  FlowSums& s = m.step.pumpback;
  for (Int k = top; k <= bottom; ++k) AddLayer(m, s, weight * q, k, iu, nullptr);

  const Real t = s.qt / s.q;
  m.T_PUMPBACK(jb) = t;
  m.T_BRANCH_OUTFLOW(jb) = t;
  m.TIN(lb) = t;
  for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
    const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
    m.C_PUMPBACK(jc, jb) = s.qc(jc) / s.q;
    m.C_BRANCH_OUTFLOW(jc, jb) = m.C_PUMPBACK(jc, jb);
  }
}

// The outlet structures of branch jb in waterbody jw, their total and its
// join into the receiving branch.
void OutletStructures(Model& m, Int jw, Int jb) {
  const Int kt = m.KT(jw);
  const Int id = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
  for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
    m.QOUT(k, jb) = 0.0;
    m.step.PUMPBACK_RELEASE(k, jb) = 0.0;
  }
  ClearSums(m.step.pumpback.q, m.step.pumpback.qt, m.step.pumpback.qc);
  for (Int js = 1; js <= m.N_STRUCTURES(jb); ++js) {
    const Real q = m.QSTR(js, jb);
    if (q > 0.0) {
      SetCurrentBranch(m, jw, jb);
      m.CURRENT_UPSTREAM_SEGMENT = m.CUS(jb);
      m.CURRENT_DOWNSTREAM_SEGMENT = id;
      SelectiveWithdrawalStructure(m, js);
      if (jb == m.PUMPBACK_BRANCH && PumpBackConfigured(m)) {
        // Generation: the lower branch receives the outflow of the last pass.
        const Int lb = m.PUMPBACK_LOWER_BRANCH;
        m.PUMPBACK_DRAWING(lb) = false;
        m.PUMPBACK_RETURNING(jb) = false;
        m.PUMPBACK_GENERATING(lb) = true;
        m.TIN(lb) = m.T_BRANCH_OUTFLOW(jb);
        for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
          const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
          m.CIN(jc, lb) = m.C_BRANCH_OUTFLOW(jc, jb);
        }
      }
    } else if (q < 0.0) {
      if (!PumpBackConfigured(m)) StopNegativeOutflow(m, js, jb, q);
      PumpBack(m, jb, kt, q);
    }
  }
  BranchOutflowTotals(m, jb, kt, nullptr);
  const Int jr = m.OUTFLOW_RECEIVING_BRANCH(jb);
  if (jr != 0 && m.BRANCH_TOTAL_OUTFLOW(jb) != 0.0) {
    MixIntoInflow(m, jr, m.BRANCH_TOTAL_OUTFLOW(jb), m.OUTFLOW_QT_SUM, m.OUTFLOW_QC_SUM);
  }
}

// The device as an extra outlet of its branch: the layer flows of the
// selective withdrawal, summed into the device's sums, and the branch's
// outflow totals formed again with it.
void ExtraOutlet(Model& m, const DeviceFlow& d) {
  const Int jb = d.intake.branch;
  const Int i = d.intake.segment;
  const Int js = ++m.STEP_STRUCTURE_COUNT(jb);
  m.STRUCTURE_TOP_LAYER_LIMIT(js, jb) = d.intake.top_limit;
  m.STRUCTURE_BOTTOM_LAYER_LIMIT(js, jb) = d.intake.bottom_limit;
  m.STRUCTURE_POINT_SINK(js, jb) = true;
  m.QSTR(js, jb) = d.q;
  m.STRUCTURE_ELEVATION(js, jb) = d.elevation;
  SetCurrentBranch(m, d.intake.waterbody, jb);
  m.CURRENT_DOWNSTREAM_SEGMENT = i;
  SelectiveWithdrawalStructure(m, js);
  const Int kt = m.KT(d.intake.waterbody);
  const DeviceFlow* gas = d.gas ? &d : nullptr;
  for (Int k = kt; k <= m.K_BOTTOM(i); ++k) {
    AddLayer(m, m.step.device, m.LAYER_OUTFLOW_WORK(k), k, i, gas);
  }
  BranchOutflowTotals(m, jb, kt, gas);
}

// The device as a withdrawal entry at the segment where its water is taken.
// Returns the entry.
Int DeviceWithdrawal(Model& m, const DeviceFlow& d) {
  const Int jb = d.intake.branch;
  const Int jwd = ++m.STEP_WITHDRAWAL_COUNT;
  m.WITHDRAWAL_BRANCH(jwd) = jb;
  m.IWD(jwd) = d.intake.segment;
  m.QWD(jwd) = d.q;
  m.K_WITHDRAWAL_TOP_LIMIT(jwd) = d.intake.top_limit;
  m.K_WITHDRAWAL_BOTTOM_LIMIT(jwd) = d.intake.bottom_limit;
  m.EWD(jwd) = d.elevation;
  SetCurrentBranch(m, d.intake.waterbody, jb);
  const Int i = std::max(m.CUS(jb), d.intake.segment);
  m.CURRENT_SEGMENT = i;
  SelectiveWithdrawalPointSink(m, jwd);
  for (Int k = m.KTW(jwd); k <= m.KBW(jwd); ++k) {
    m.Q_SOURCE_SINK(k, i) -= m.QSW(k, jwd);
    AddLayer(m, m.step.device, m.QSW(k, jwd), k, i, nullptr);
  }
  return jwd;
}

// The device's water as a tributary entry at its discharge segment, with
// the temperature and concentrations of the water it took.
void DeviceTributary(Model& m, const DeviceFlow& d, Int jwd) {
  const FlowSums& s = m.step.device;
  const Int jt = ++m.STEP_TRIBUTARY_COUNT;
  m.QTR(jt) = d.q;
  m.ITR(jt) = d.discharge.segment;
  m.TRIBUTARY_BRANCH(jt) = d.discharge.branch;
  m.TRIBUTARY_PLACEMENT(jt) = d.discharge.placement;
  m.TRIBUTARY_BY_DENSITY(jt) = d.discharge.placement == kDensity;
  m.TRIBUTARY_SPECIFIED(jt) = d.discharge.placement == kSpecify;
  if (m.TRIBUTARY_SPECIFIED(jt)) {
    m.EL_TRIBUTARY_TOP(jt) = d.discharge.placement_top;
    m.EL_TRIBUTARY_BOTTOM(jt) = d.discharge.placement_bottom;
  }
  m.TTR(jt) = s.qt / s.q;
  for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
    const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
    m.CTR(jc, jt) = s.qc(jc) / s.q;
  }
  // Water withdrawn through a spillway or gate gets its gas transfer here,
  // once; the layers of an extra outlet had it as they were summed.
  if (d.gas && jwd != 0) {
    Array<Logical, 2>& marks = d.gas_kind == kSpillwayGas ? m.SPILLWAY_GAS_WITHDRAWAL : m.GATE_GAS_WITHDRAWAL;
    marks(jwd, d.gas_index) = true;
    m.OUTFLOW_DO = m.CTR(m.DO_INDEX, jt);
    GasTransferAtStructure(m, d.gas_kind, d.gas_index, m.TTR(jt), m.OUTFLOW_DO);
    m.CTR(m.DO_INDEX, jt) = m.OUTFLOW_DO;
  }
}

// Takes the device's water at its intake (an extra outlet of an in-line
// device at its branch's downstream end, else a withdrawal) and delivers it
// once: into the upstream inflow of the discharge branch when the discharge
// segment is that branch's plain upstream end, else as a tributary there,
// or nowhere when there is no discharge segment.
void RouteDevice(Model& m, const DeviceFlow& d) {
  FlowSums& s = m.step.device;
  ClearSums(s.q, s.qt, s.qc);
  const Int jb = d.intake.branch;
  const Int i = d.intake.segment;
  if (d.gas) {
    // Air pressure at the water surface of the intake, for the saturation.
    const Real e = m.EL_LAYER_TOP(m.KT(d.intake.waterbody), i) - m.Z(i) * m.COS_BRANCH_SLOPE(jb);
    m.PRESSURE_ALTITUDE_FACTOR = std::pow(1.0 - 2.257336343115124E-5 * e, 5.25);
  }
  const bool outlet = d.may_be_outlet && !m.DOWNSTREAM_HEAD_BOUNDARY(jb) &&
                      i == m.BRANCH_DOWNSTREAM_SEGMENT(jb);
  Int jwd = 0;
  if (outlet) {
    ExtraOutlet(m, d);
  } else {
    jwd = DeviceWithdrawal(m, d);
  }

  const Int jd = d.discharge.branch;
  const Int id2 = d.discharge.segment;
  if (id2 == 0) return;
  const bool into_inflow = d.may_feed_inflow && id2 == m.BRANCH_UPSTREAM_SEGMENT(jd) &&
                           !m.UPSTREAM_HEAD_BOUNDARY(jd) && !m.UPSTREAM_CONTINUES_BRANCH(jd);
  if (into_inflow) {
    if (jwd != 0) m.DEVICE_WITHDRAWAL(jwd) = 1;
    MixIntoInflow(m, jd, s.q, s.qt, s.qc);
  } else {
    DeviceTributary(m, d, jwd);
  }
}

void Pumps(Model& m) {
  for (Int jp = 1; jp <= m.PUMP_COUNT; ++jp) {
    if (!(m.PUMP_START_DAY(jp) <= m.JDAY && m.JDAY < m.PUMP_END_DAY(jp))) continue;
    const Int jw = m.PUMP_UPSTREAM_WATERBODY(jp);
    const Int jb = m.PUMP_UPSTREAM_BRANCH(jp);
    const Int i = m.PUMP_UPSTREAM_SEGMENT(jp);
    // Intake level, at the downstream face of the segment for an in-line pump.
    Real elw = m.EL_LAYER_TOP(m.KT(jw), i) - m.Z(i) * m.COS_BRANCH_SLOPE(jb);
    if (!m.PUMP_LATERAL(jp)) elw = elw - 0.5 * m.SEGMENT_LENGTH(i) * m.SIN_BRANCH_SLOPE(jb);
    const Real q = m.Q_PUMP(jp);
    if (!(q > 0.0 && elw > m.EL_PUMP_OFF(jp))) continue;
    m.PUMP_RUNNING(jp) = elw >= m.EL_PUMP_ON(jp);
    if (!m.PUMP_RUNNING(jp)) continue;
    DeviceFlow d;
    d.q = q;
    d.intake.waterbody = jw;
    d.intake.branch = jb;
    d.intake.segment = i;
    d.intake.top_limit = m.K_PUMP_WITHDRAWAL_TOP(jp);
    d.intake.bottom_limit = m.K_PUMP_WITHDRAWAL_BOTTOM(jp);
    d.discharge.branch = m.PUMP_DOWNSTREAM_BRANCH(jp);
    d.discharge.segment = m.PUMP_DOWNSTREAM_SEGMENT(jp);
    d.discharge.placement = m.PUMP_DOWNSTREAM_INFLOW_PLACEMENT(jp);
    d.discharge.placement_top = m.EL_PUMP_DOWNSTREAM_INFLOW_TOP(jp);
    d.discharge.placement_bottom = m.EL_PUMP_DOWNSTREAM_INFLOW_BOTTOM(jp);
    d.elevation = m.EL_PUMP(jp);
    d.may_be_outlet = !m.PUMP_LATERAL(jp);
    d.may_feed_inflow = true;
    RouteDevice(m, d);
  }
}

// The tables of a device that can run both ways (pipe, spillway, gate).
struct TwoWayTables {
  const Array<Int, 1>& up_segment;
  const Array<Int, 1>& down_segment;
  const Array<Int, 1>& up_branch;
  const Array<Int, 1>& down_branch;
  const Array<Int, 1>& up_waterbody;
  const Array<Int, 1>& down_waterbody;
  const Array<Logical, 1>& lateral;
  const Array<Int, 1>& up_top;
  const Array<Int, 1>& up_bottom;
  const Array<Int, 1>& down_top;
  const Array<Int, 1>& down_bottom;
  const Array<Text<8>, 1>& up_placement;
  const Array<Real, 1>& up_placement_top;
  const Array<Real, 1>& up_placement_bottom;
  const Array<Text<8>, 1>& down_placement;
  const Array<Real, 1>& down_placement_top;
  const Array<Real, 1>& down_placement_bottom;
};

// Routes the flow q of device j: forward from its upstream segment, taken
// at `up_elevation`; backward from its downstream segment, taken at
// `down_elevation`, always as a withdrawal delivered as a tributary.  A zero
// flow, and a backward flow without a downstream segment, move nothing.
void RouteTwoWay(Model& m, const TwoWayTables& t, Int j, Real q, Real up_elevation,
                 Real down_elevation, DeviceFlow d) {
  if (q == 0.0) return;
  const bool forward = q > 0.0;
  if (!forward && t.down_segment(j) == 0) return;
  const DeviceEnd up{t.up_waterbody(j),    t.up_branch(j),       t.up_segment(j),
                     t.up_top(j),          t.up_bottom(j),       t.up_placement(j),
                     t.up_placement_top(j), t.up_placement_bottom(j)};
  const DeviceEnd down{t.down_waterbody(j),    t.down_branch(j),       t.down_segment(j),
                       t.down_top(j),          t.down_bottom(j),       t.down_placement(j),
                       t.down_placement_top(j), t.down_placement_bottom(j)};
  d.q = std::abs(q);
  d.intake = forward ? up : down;
  d.discharge = forward ? down : up;
  d.elevation = forward ? up_elevation : down_elevation;
  d.may_be_outlet = forward && !t.lateral(j);
  d.may_feed_inflow = forward;
  d.gas = d.gas && forward;
  RouteDevice(m, d);
}

void Pipes(Model& m) {
  SavePipeState(m);
  PipeFlows(m, m.NIT, m.JDAY);
  const TwoWayTables t{m.PIPE_UPSTREAM_SEGMENT, m.PIPE_DOWNSTREAM_SEGMENT,
                       m.PIPE_UPSTREAM_BRANCH, m.PIPE_DOWNSTREAM_BRANCH,
                       m.PIPE_UPSTREAM_WATERBODY, m.PIPE_DOWNSTREAM_WATERBODY,
                       m.PIPE_LATERAL, m.K_PIPE_UPSTREAM_WITHDRAWAL_TOP,
                       m.K_PIPE_UPSTREAM_WITHDRAWAL_BOTTOM, m.K_PIPE_DOWNSTREAM_WITHDRAWAL_TOP,
                       m.K_PIPE_DOWNSTREAM_WITHDRAWAL_BOTTOM, m.PIPE_UPSTREAM_INFLOW_PLACEMENT,
                       m.EL_PIPE_UPSTREAM_INFLOW_TOP, m.EL_PIPE_UPSTREAM_INFLOW_BOTTOM,
                       m.PIPE_DOWNSTREAM_INFLOW_PLACEMENT, m.EL_PIPE_DOWNSTREAM_INFLOW_TOP,
                       m.EL_PIPE_DOWNSTREAM_INFLOW_BOTTOM};
  for (Int jp = 1; jp <= m.PIPE_COUNT; ++jp) {
    RouteTwoWay(m, t, jp, m.Q_PIPE(jp), m.EL_PIPE_UPSTREAM_INVERT(jp),
                m.EL_PIPE_DOWNSTREAM_INVERT(jp), DeviceFlow{});
  }
}

// Spillways (gas kind 0) or gates (gas kind 1) with the flows of the step.
void Weirs(Model& m, Int gas_kind) {
  const bool spillway = gas_kind == kSpillwayGas;
  const TwoWayTables t =
      spillway
          ? TwoWayTables{m.SPILLWAY_UPSTREAM_SEGMENT, m.SPILLWAY_DOWNSTREAM_SEGMENT,
                         m.SPILLWAY_UPSTREAM_BRANCH, m.SPILLWAY_DOWNSTREAM_BRANCH,
                         m.SPILLWAY_UPSTREAM_WATERBODY, m.SPILLWAY_DOWNSTREAM_WATERBODY,
                         m.SPILLWAY_LATERAL, m.K_SPILLWAY_UPSTREAM_WITHDRAWAL_TOP,
                         m.K_SPILLWAY_UPSTREAM_WITHDRAWAL_BOTTOM,
                         m.K_SPILLWAY_DOWNSTREAM_WITHDRAWAL_TOP,
                         m.K_SPILLWAY_DOWNSTREAM_WITHDRAWAL_BOTTOM,
                         m.SPILLWAY_UPSTREAM_INFLOW_PLACEMENT, m.EL_SPILLWAY_UPSTREAM_INFLOW_TOP,
                         m.EL_SPILLWAY_UPSTREAM_INFLOW_BOTTOM,
                         m.SPILLWAY_DOWNSTREAM_INFLOW_PLACEMENT,
                         m.EL_SPILLWAY_DOWNSTREAM_INFLOW_TOP, m.EL_SPILLWAY_DOWNSTREAM_INFLOW_BOTTOM}
          : TwoWayTables{m.GATE_UPSTREAM_SEGMENT, m.GATE_DOWNSTREAM_SEGMENT,
                         m.GATE_UPSTREAM_BRANCH, m.GATE_DOWNSTREAM_BRANCH,
                         m.GATE_UPSTREAM_WATERBODY, m.GATE_DOWNSTREAM_WATERBODY, m.GATE_LATERAL,
                         m.K_GATE_UPSTREAM_WITHDRAWAL_TOP, m.K_GATE_UPSTREAM_WITHDRAWAL_BOTTOM,
                         m.K_GATE_DOWNSTREAM_WITHDRAWAL_TOP, m.K_GATE_DOWNSTREAM_WITHDRAWAL_BOTTOM,
                         m.GATE_UPSTREAM_INFLOW_PLACEMENT, m.EL_GATE_UPSTREAM_INFLOW_TOP,
                         m.EL_GATE_UPSTREAM_INFLOW_BOTTOM, m.GATE_DOWNSTREAM_INFLOW_PLACEMENT,
                         m.EL_GATE_DOWNSTREAM_INFLOW_TOP, m.EL_GATE_DOWNSTREAM_INFLOW_BOTTOM};
  const Int count = spillway ? m.SPILLWAY_COUNT : m.GATE_COUNT;
  const bool do_simulated = m.CONSTITUENTS_ACTIVE && m.DO_INDEX >= 1 &&
                            m.CONSTITUENT_ACTIVE_SWITCH(m.DO_INDEX) == kOn;
  for (Int j = 1; j <= count; ++j) {
    const Real q = spillway ? m.Q_SPILLWAY(j) : m.Q_GATE(j);
    const Real crest = spillway ? m.EL_SPILLWAY_CREST(j) : m.EL_GATE_SILL(j);
    DeviceFlow d;
    d.gas_kind = gas_kind;
    d.gas_index = j;
    d.gas = q > 0.0 && do_simulated &&
            (spillway ? m.SPILLWAY_GAS_TRANSFER(j) : m.GATE_GAS_TRANSFER(j)) == kOn;
    RouteTwoWay(m, t, j, q, crest, crest, d);
  }
}

}  // namespace

void AllocateStepFlowArrays(Model& m) {
  StepWork& w = m.step;
  CreateEach(m.CONSTITUENT_COUNT, w.device.qc, w.pumpback.qc);
  w.PUMPBACK_RELEASE.Create(m.LAYER_COUNT, m.BRANCH_COUNT);
}

void StructureFlows(Model& m) {
  // Per-step arrays.
  m.QIN_FROM_STRUCTURES.Fill(0.0);
  m.TIN_FROM_STRUCTURES.Fill(0.0);
  m.CIN_FROM_STRUCTURES.Fill(0.0);
  m.LATERAL_MOMENTUM_SOURCE.Fill(0.0);
  m.LATERAL_INFLOW.Fill(0.0);

  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
      OutletStructures(m, jw, jb);
    }
  }

  // The devices append their entries behind the input items; the entry
  // numbers of a pass are those of the devices that move water in it, so
  // the marks of earlier passes are cleared with the counts.
  m.DEVICE_WITHDRAWAL.Fill(0);
  m.SPILLWAY_GAS_WITHDRAWAL.Fill(false);
  m.GATE_GAS_WITHDRAWAL.Fill(false);
  m.STEP_WITHDRAWAL_COUNT = m.WITHDRAWAL_COUNT;
  m.STEP_TRIBUTARY_COUNT = m.TRIBUTARY_COUNT;
  for (Int jb = 1; jb <= m.BRANCH_COUNT; ++jb) m.STEP_STRUCTURE_COUNT(jb) = m.N_STRUCTURES(jb);

  if (m.PUMPS_PRESENT) Pumps(m);
  if (m.PIPES_PRESENT) Pipes(m);
  if (m.SPILLWAYS_PRESENT) {
    SpillwayFlows(m);
    Weirs(m, kSpillwayGas);
  }
  if (m.GATES_PRESENT) {
    GateFlows(m);
    Weirs(m, kGateGas);
  }
}

}  // namespace rv
