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
    const auto old_column = ColumnOf(old, i);
    const auto new_column = ColumnOf(nw, i);
    const auto source = ColumnOf(src, i);
    const auto face = ColumnOf(hf, i), face_up = ColumnOf(hf, i - 1);
    const auto vertical = ColumnOf(vf, i);
    const auto width = ColumnOf(bb, i);
    const auto bhr = ColumnOf(m.BHR, i), bhr_up = ColumnOf(m.BHR, i - 1);
    const auto area = ColumnOf(m.CELL_AREA, i);
    const Real rdlx = 1.0 / m.SEGMENT_LENGTH(i);
    // Face terms are the negative of the transport toward higher index: the
    // downstream face enters with a plus sign, the upstream face with minus.
    new_column[kt] = ((face[kt] * m.BHRKT1(i) - face_up[kt] * m.BHRKT1(i - 1) + source[kt]) * rdlx +
                      explicit_share * vertical[kt] * width[kt] +
                      old_column[kt] * m.SURFACE_LAYER_AREA(i) * rdlt) *
                     dlt / m.SURFACE_LAYER_AREA_NEW(i);
    const Int kb = m.K_BOTTOM(i);
    for (Int k = kt + 1; k <= kb; ++k) {
      new_column[k] = ((face[k] * bhr[k] - face_up[k] * bhr_up[k] + source[k]) * rdlx +
                       old_column[k] * area[k] * rdlt +
                       explicit_share * (vertical[k] * width[k] - vertical[k - 1] * width[k - 1])) *
                      dlt / area[k];
    }
    if (m.CONSTITUENTS_ACTIVE) {
      const auto kinetic = ColumnOf(t.TRANSPORT_KINETIC_SOURCE, i);
      for (Int k = kt; k <= kb; ++k) new_column[k] += dlt * kinetic[k];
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

void TransportTridiagonalSolve(Model& m) {
  CheckStepWork(m);
  TransportWork& t = m.transport;
  View<Real, 2>& nw = t.TRANSPORT_FIELD_NEW;
  const auto [jw, kt, cus, ds] = BranchColumns(m);

  for (Int i = cus; i <= ds; ++i) {
    if (m.SINGLE_LAYER_SEGMENT(i)) continue;
    const Int kb = m.K_BOTTOM(i);
    const auto x_column = ColumnOf(nw, i);
    const auto upper = ColumnOf(t.TRIDIAGONAL_UPPER, i);
    const auto pivot = ColumnOf(t.TRIDIAGONAL_PIVOT, i);
    const auto ratio = ColumnOf(t.TRIDIAGONAL_ELIMINATION_RATIO, i);
    // Forward sweep in place: the column holds the explicit result as right
    // side and receives the forward values, the last one kept in a register.
    Real r = x_column[kt];
    for (Int k = kt + 1; k <= kb; ++k) {
      r = x_column[k] - ratio[k] * r;
      x_column[k] = r;
    }
    Real x = r / pivot[kb];
    x_column[kb] = x;
    for (Int k = kb - 1; k >= kt; --k) {
      x = (x_column[k] - upper[k] * x) / pivot[k];
      x_column[k] = x;
    }
  }
  m.CURRENT_SEGMENT = ColumnLoopEnd(cus, ds);
}

}  // namespace rv
