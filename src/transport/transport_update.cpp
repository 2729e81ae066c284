// Explicit update, implicit vertical coefficients and the tridiagonal solve
// of one branch.
#include "model/model.h"
#include "transport/transport.h"
#include "transport/transport_tables.h"

namespace rv {

void TransportExplicitUpdate(Model& m) {
  TransportWork& t = m.transport;
  const View<Real, 2>& old = t.TRANSPORT_FIELD_OLD;
  View<Real, 2>& nw = t.TRANSPORT_FIELD_NEW;
  const View<Real, 2>& src = t.TRANSPORT_BOUNDARY_SOURCE;
  const auto [jw, kt, cus, ds] = BranchColumns(m);
  const Real dlt = m.DLT;
  const Real rdlt = 1.0 / dlt;
  const Real explicit_share = 1.0 - m.VERTICAL_TRANSPORT_WEIGHT(jw);
  const auto& hf = m.HORIZONTAL_FACE_FLUX;
  const auto& vf = t.VERTICAL_FACE_FLUX;
  const auto& bb = m.WIDTH_LAYER_BOTTOM;

  for (Int i = cus; i <= ds; ++i) {
    const Real rdlx = 1.0 / m.SEGMENT_LENGTH(i);
    // Face terms are the negative of the transport toward higher index: the
    // downstream face enters with a plus sign, the upstream face with minus.
    nw(kt, i) = ((hf(kt, i) * m.BHRKT1(i) - hf(kt, i - 1) * m.BHRKT1(i - 1) + src(kt, i)) * rdlx +
                 explicit_share * vf(kt, i) * bb(kt, i) + old(kt, i) * m.SURFACE_LAYER_AREA(i) * rdlt) *
                dlt / m.SURFACE_LAYER_AREA_NEW(i);
    const Int kb = m.K_BOTTOM(i);
    for (Int k = kt + 1; k <= kb; ++k) {
      nw(k, i) = ((hf(k, i) * m.BHR(k, i) - hf(k, i - 1) * m.BHR(k, i - 1) + src(k, i)) * rdlx +
                  old(k, i) * m.CELL_AREA(k, i) * rdlt +
                  explicit_share * (vf(k, i) * bb(k, i) - vf(k - 1, i) * bb(k - 1, i))) *
                 dlt / m.CELL_AREA(k, i);
    }
    if (m.CONSTITUENTS_ACTIVE) {
      const View<Real, 2>& kin = t.TRANSPORT_KINETIC_SOURCE;
      for (Int k = kt; k <= kb; ++k) nw(k, i) += dlt * kin(k, i);
    }
  }
  m.CURRENT_SEGMENT = ColumnLoopEnd(cus, ds);
}

void TransportVerticalCoefficients(Model& m) {
  TransportWork& t = m.transport;
  const auto [jw, kt, cus, ds] = BranchColumns(m);
  const Real dlt = m.DLT;
  const Real half_theta = 0.5 * m.VERTICAL_TRANSPORT_WEIGHT(jw);
  const auto& bb = m.WIDTH_LAYER_BOTTOM;
  const auto& dz = m.VERTICAL_DIFFUSIVITY;
  auto& lower = t.TRIDIAGONAL_LOWER;
  auto& diag = t.TRIDIAGONAL_DIAGONAL;
  auto& upper = t.TRIDIAGONAL_UPPER;

  for (Int i = cus; i <= ds; ++i) {
    const Int kb = m.K_BOTTOM(i);
    // Surface row: diffusion conductance over the surface-layer centre spacing.
    const Real gs = dlt / m.SURFACE_LAYER_AREA_NEW(i);
    const Real fs = dz(kt, i) / m.SURFACE_LAYER_CENTRE_SPACING(i);
    const Real vs = half_theta * m.W(kt, i);
    lower(kt, i) = 0.0;
    upper(kt, i) = (vs - fs) * bb(kt, i) * gs;
    diag(kt, i) = (fs + vs) * bb(kt, i) * gs + 1.0;
    if (m.SINGLE_LAYER_SEGMENT(i)) continue;

    // Rows below the surface.  The conductance and velocity term of the
    // interface above a row are those the row above formed for its own lower
    // interface (the surface values for row KT + 1).
    Real fa = fs;
    Real va = vs;
    for (Int k = kt + 1; k <= kb - 1; ++k) {
      const Real g = dlt / m.CELL_AREA(k, i);
      const Real f = dz(k, i) / m.LAYER_CENTRE_SPACING(k, jw);
      const Real v = half_theta * m.W(k, i);
      lower(k, i) = -(fa + va) * bb(k - 1, i) * g;
      upper(k, i) = (v - f) * bb(k, i) * g;
      diag(k, i) = ((f + v) * bb(k, i) + (fa - va) * bb(k - 1, i)) * g + 1.0;
      fa = f;
      va = v;
    }
    // Bottom row: nothing crosses the bed.
    if (kb > kt) {
      const Real g = dlt / m.CELL_AREA(kb, i);
      lower(kb, i) = -(fa + va) * bb(kb - 1, i) * g;
      upper(kb, i) = 0.0;
      diag(kb, i) = (fa - va) * bb(kb - 1, i) * g + 1.0;
    }
  }
  m.CURRENT_SEGMENT = ColumnLoopEnd(cus, ds);
}

void TransportTridiagonalSolve(Model& m) {
  TransportWork& t = m.transport;
  View<Real, 2>& nw = t.TRANSPORT_FIELD_NEW;
  const auto [jw, kt, cus, ds] = BranchColumns(m);
  const auto& lower = t.TRIDIAGONAL_LOWER;
  const auto& diag = t.TRIDIAGONAL_DIAGONAL;
  const auto& upper = t.TRIDIAGONAL_UPPER;
  auto& rhs = t.TRIDIAGONAL_RIGHT_SIDE;
  auto& pivot = t.TRIDIAGONAL_PIVOT;
  auto& fwd = t.TRIDIAGONAL_FORWARD;

  for (Int i = cus; i <= ds; ++i) {
    if (m.SINGLE_LAYER_SEGMENT(i)) continue;
    const Int kb = m.K_BOTTOM(i);
    for (Int k = kt; k <= kb; ++k) rhs(k, i) = nw(k, i);
    pivot(kt, i) = diag(kt, i);
    fwd(kt) = rhs(kt, i);
    for (Int k = kt + 1; k <= kb; ++k) {
      const Real ratio = lower(k, i) / pivot(k - 1, i);
      pivot(k, i) = diag(k, i) - ratio * upper(k - 1, i);
      fwd(k) = rhs(k, i) - ratio * fwd(k - 1);
    }
    nw(kb, i) = fwd(kb) / pivot(kb, i);
    for (Int k = kb - 1; k >= kt; --k) nw(k, i) = (fwd(k) - upper(k, i) * nw(k + 1, i)) / pivot(k, i);
  }
  m.CURRENT_SEGMENT = ColumnLoopEnd(cus, ds);
}

}  // namespace rv
