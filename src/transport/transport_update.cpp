// Explicit update, implicit vertical coefficients and the tridiagonal solve
// of one branch.
#include <utility>

#include "model/model.h"
#include "transport/transport.h"
#include "transport/transport_tables.h"

namespace rv {

namespace {

// The explicit update with (kKinetic) or without the kinetic source.
template <bool kKinetic>
void ExplicitUpdateColumns(Model& m) {
  TransportWork& t = m.transport;
  const View<Real, 2>& old = t.TRANSPORT_FIELD_OLD;
  View<Real, 2>& nw = t.TRANSPORT_FIELD_NEW;
  const View<Real, 2>& src = t.TRANSPORT_BOUNDARY_SOURCE;
  // Without constituents the kinetic operand is not read (a column of the
  // old field stands in for it, unread).
  const View<Real, 2>& kin = kKinetic ? t.TRANSPORT_KINETIC_SOURCE : old;
  const auto [jw, kt, cus, ds] = BranchColumns(m);
  const Real dlt = m.DLT;
  const Real rdlt = 1.0 / dlt;
  const Real explicit_share = 1.0 - m.VERTICAL_TRANSPORT_WEIGHT(jw);
  const auto& hf = m.HORIZONTAL_FACE_FLUX;
  const auto& vf = t.VERTICAL_FACE_FLUX;
  const auto& bb = m.WIDTH_LAYER_BOTTOM;
  // The new value of a cell, then DLT x the kinetic rate added to it.
  const auto with_kinetics = [dlt](Real v, Real rate) { return kKinetic ? v + dlt * rate : v; };

  for (Int i = cus; i <= ds; ++i) {
    const auto old_column = ColumnOf(old, i);
    const auto new_column = ColumnOf(nw, i);
    const auto source = ColumnOf(src, i);
    const auto kinetic = ColumnOf(kin, i);
    const auto face = ColumnOf(hf, i), face_up = ColumnOf(hf, i - 1);
    const auto vertical = ColumnOf(vf, i);
    const auto width = ColumnOf(bb, i);
    const auto bhr = ColumnOf(m.BHR, i), bhr_up = ColumnOf(m.BHR, i - 1);
    const auto area = ColumnOf(m.CELL_AREA, i);
    const Real rdlx = 1.0 / m.SEGMENT_LENGTH(i);
    // Face terms are the negative of the transport toward higher index: the
    // downstream face enters with a plus sign, the upstream face with minus.
    new_column[kt] = with_kinetics(
        ((face[kt] * m.BHRKT1(i) - face_up[kt] * m.BHRKT1(i - 1) + source[kt]) * rdlx +
         explicit_share * vertical[kt] * width[kt] + old_column[kt] * m.SURFACE_LAYER_AREA(i) * rdlt) *
            dlt / m.SURFACE_LAYER_AREA_NEW(i),
        kinetic[kt]);
    const Int kb = m.K_BOTTOM(i);
    for (Int k = kt + 1; k <= kb; ++k) {
      new_column[k] = with_kinetics(
          ((face[k] * bhr[k] - face_up[k] * bhr_up[k] + source[k]) * rdlx + old_column[k] * area[k] * rdlt +
           explicit_share * (vertical[k] * width[k] - vertical[k - 1] * width[k - 1])) *
              dlt / area[k],
          kinetic[k]);
    }
  }
  m.CURRENT_SEGMENT = ColumnLoopEnd(cus, ds);
}

}  // namespace

void TransportExplicitUpdate(Model& m) {
  if (m.CONSTITUENTS_ACTIVE) {
    ExplicitUpdateColumns<true>(m);
  } else {
    ExplicitUpdateColumns<false>(m);
  }
}

void TransportVerticalCoefficients(Model& m) {
  TransportWork& t = m.transport;
  const auto [jw, kt, cus, ds] = BranchColumns(m);
  const Real dlt = m.DLT;
  const Real half_theta = 0.5 * m.VERTICAL_TRANSPORT_WEIGHT(jw);
  const auto& bb = m.WIDTH_LAYER_BOTTOM;
  const auto& dz = m.VERTICAL_DIFFUSIVITY;
  const auto centre_spacing = ColumnOf(m.LAYER_CENTRE_SPACING, jw);

  for (Int i = cus; i <= ds; ++i) {
    const Int kb = m.K_BOTTOM(i);
    const auto width = ColumnOf(bb, i);
    const auto diffusivity = ColumnOf(dz, i);
    const auto w = ColumnOf(m.W, i);
    const auto area = ColumnOf(m.CELL_AREA, i);
    const auto lower = ColumnOf(t.TRIDIAGONAL_LOWER, i);
    const auto diag = ColumnOf(t.TRIDIAGONAL_DIAGONAL, i);
    const auto upper = ColumnOf(t.TRIDIAGONAL_UPPER, i);
    // Surface row: diffusion conductance over the surface-layer centre spacing.
    const Real gs = dlt / m.SURFACE_LAYER_AREA_NEW(i);
    const Real fs = diffusivity[kt] / m.SURFACE_LAYER_CENTRE_SPACING(i);
    const Real vs = half_theta * w[kt];
    lower[kt] = 0.0;
    upper[kt] = (vs - fs) * width[kt] * gs;
    diag[kt] = (fs + vs) * width[kt] * gs + 1.0;
    if (m.SINGLE_LAYER_SEGMENT(i)) continue;

    // Rows below the surface.  The conductance and velocity term of the
    // interface above a row are those the row above formed for its own lower
    // interface (the surface values for row KT + 1).
    Real fa = fs;
    Real va = vs;
    for (Int k = kt + 1; k <= kb - 1; ++k) {
      const Real g = dlt / area[k];
      const Real f = diffusivity[k] / centre_spacing[k];
      const Real v = half_theta * w[k];
      lower[k] = -(fa + va) * width[k - 1] * g;
      upper[k] = (v - f) * width[k] * g;
      diag[k] = ((f + v) * width[k] + (fa - va) * width[k - 1]) * g + 1.0;
      fa = f;
      va = v;
    }
    // Bottom row: nothing crosses the bed.
    if (kb > kt) {
      const Real g = dlt / area[kb];
      lower[kb] = -(fa + va) * width[kb - 1] * g;
      upper[kb] = 0.0;
      diag[kb] = (fa - va) * width[kb - 1] * g + 1.0;
    }
  }
  m.CURRENT_SEGMENT = ColumnLoopEnd(cus, ds);
}

namespace {

// The eliminated system of one column: the column of the new field (the
// explicit result on entry, the solution on return), the upper
// coefficients, the pivots and the elimination ratios, and its bottom layer.
struct EliminatedColumn {
  LayerColumn<Real> x;
  LayerColumn<const Real> upper, pivot, ratio;
  Int kb;
  EliminatedColumn(Model& m, Int i)
      : x(ColumnOf(m.transport.TRANSPORT_FIELD_NEW, i)),
        upper(ColumnOf(std::as_const(m.transport.TRIDIAGONAL_UPPER), i)),
        pivot(ColumnOf(std::as_const(m.transport.TRIDIAGONAL_PIVOT), i)),
        ratio(ColumnOf(std::as_const(m.transport.TRIDIAGONAL_ELIMINATION_RATIO), i)),
        kb(m.K_BOTTOM(i)) {}
  // Forward value of row k from the one of the row above.
  Real Forward(Int k, Real r) const {
    r = x[k] - ratio[k] * r;
    x[k] = r;
    return r;
  }
  // Solution of row k from the one of the row below.
  Real Back(Int k, Real below) const {
    const Real v = (x[k] - upper[k] * below) / pivot[k];
    x[k] = v;
    return v;
  }
  Real Bottom(Real r) const {
    const Real v = r / pivot[kb];
    x[kb] = v;
    return v;
  }
};

// One column: the forward sweep in place (the last forward value carried
// in a register), then the back substitution.
void SolveColumn(const EliminatedColumn& c, Int kt) {
  Real r = c.x[kt];
  for (Int k = kt + 1; k <= c.kb; ++k) r = c.Forward(k, r);
  Real v = c.Bottom(r);
  for (Int k = c.kb - 1; k >= kt; --k) v = c.Back(k, v);
}

// Two columns side by side, each by exactly the operations of SolveColumn:
// their recurrences are independent, so the divisions of one overlap the
// other's instead of waiting on their own results.
void SolveColumnPair(const EliminatedColumn& a, const EliminatedColumn& b, Int kt) {
  const EliminatedColumn& deep = a.kb >= b.kb ? a : b;
  const EliminatedColumn& shallow = a.kb >= b.kb ? b : a;
  const Int n = shallow.kb;
  Real rd = deep.x[kt], rs = shallow.x[kt];
  for (Int k = kt + 1; k <= n; ++k) {
    rd = deep.Forward(k, rd);
    rs = shallow.Forward(k, rs);
  }
  for (Int k = n + 1; k <= deep.kb; ++k) rd = deep.Forward(k, rd);
  Real vd = deep.Bottom(rd);
  for (Int k = deep.kb - 1; k >= n; --k) vd = deep.Back(k, vd);
  Real vs = shallow.Bottom(rs);
  for (Int k = n - 1; k >= kt; --k) {
    vd = deep.Back(k, vd);
    vs = shallow.Back(k, vs);
  }
}

}  // namespace

void TransportTridiagonalSolve(Model& m) {
  CheckStepWork(m);
  const auto [jw, kt, cus, ds] = BranchColumns(m);
  // The columns that are not single-layer columns, two at a time.
  Int waiting = 0;
  for (Int i = cus; i <= ds; ++i) {
    if (m.SINGLE_LAYER_SEGMENT(i)) continue;
    if (waiting == 0) {
      waiting = i;
      continue;
    }
    SolveColumnPair(EliminatedColumn(m, waiting), EliminatedColumn(m, i), kt);
    waiting = 0;
  }
  if (waiting != 0) SolveColumn(EliminatedColumn(m, waiting), kt);
  m.CURRENT_SEGMENT = ColumnLoopEnd(cus, ds);
}

}  // namespace rv
