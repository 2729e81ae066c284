// Advective and dispersive face terms of one branch and one quantity.
#include "model/model.h"
#include "transport/transport.h"
#include "transport/transport_tables.h"

namespace rv {

namespace {

// Rows of face I below the bottom of segment I that the downstream segment
// still has carry no flux, also after the bottom of segment I was raised and
// those rows held the terms of an open face.
void ClearFacesBelowUpstreamBottom(Model& m, Int cus, Int ds) {
  for (Int i = cus; i <= ds - 1; ++i) {
    for (Int k = m.K_BOTTOM(i) + 1; k <= m.K_BOTTOM(i + 1); ++k) m.HORIZONTAL_FACE_FLUX(k, i) = 0.0;
  }
}

}  // namespace

void TransportHorizontalTerms(Model& m) {
  CheckStepWork(m);
  TransportWork& t = m.transport;
  const View<Real, 2>& old = t.TRANSPORT_FIELD_OLD;
  const auto [jw, kt, cus, ds] = BranchColumns(m);
  ClearFacesBelowUpstreamBottom(m, cus, ds);

  if (m.UPWIND(jw)) {
    for (Int i = cus; i <= ds - 1; ++i) {
      const auto old_here = ColumnOf(old, i), old_next = ColumnOf(old, i + 1);
      const auto u_here = ColumnOf(m.U, i);
      const auto conductance = ColumnOf(t.HORIZONTAL_CONDUCTANCE, i);
      const auto flux = ColumnOf(m.HORIZONTAL_FACE_FLUX, i);
      const Int kb = m.K_BOTTOM(i);
      for (Int k = kt; k <= kb; ++k) {
        const Real u = u_here[k];
        const Real donor = u >= 0.0 ? old_here[k] : old_next[k];
        flux[k] = conductance[k] * (old_next[k] - old_here[k]) - u * donor;
      }
    }
    m.CURRENT_SEGMENT = ColumnLoopEnd(cus, ds - 1);
    return;
  }

  const bool ultimate = m.ULTIMATE(jw);
  for (Int i = cus; i <= ds - 1; ++i) {
    // Columns I-1 .. I+2 as the stencil codes number them; the cell two
    // downstream is read only for faces before the last one.
    const Int far = i < ds - 1 ? i + 2 : i + 1;
    const LayerColumn<const Real> cells[4] = {ColumnOf(old, i - 1), ColumnOf(old, i),
                                              ColumnOf(old, i + 1), ColumnOf(old, far)};
    const auto stencil = ColumnOf(t.HORIZONTAL_STENCIL, i);
    const auto flux = ColumnOf(m.HORIZONTAL_FACE_FLUX, i);
    const Int kb = m.K_BOTTOM(i);
    if (!ultimate) {
      const auto a1 = ColumnOf(t.HORIZONTAL_FLUX_COEFFICIENT_1, i);
      const auto a2 = ColumnOf(t.HORIZONTAL_FLUX_COEFFICIENT_2, i);
      const auto a3 = ColumnOf(t.HORIZONTAL_FLUX_COEFFICIENT_3, i);
      for (Int k = kt; k <= kb; ++k) {
        const Int code = stencil[k];
        const Real c1 = cells[StencilColumn(code, 1)][k];
        const Real c2 = cells[StencilColumn(code, 2)][k];
        const Real c3 = cells[StencilColumn(code, 3)][k];
        flux[k] = a1[k] * c1 + a2[k] * c2 + a3[k] * c3;
      }
      continue;
    }
    // Limiter factors of the donor cell of either direction.
    LimiterFactors limiter[2];
    for (const Int donor : {i, i + 1}) {
      limiter[donor - i] = {t.HORIZONTAL_SPACING_RATIO(donor), t.HORIZONTAL_CURVATURE_NEXT(donor),
                            t.HORIZONTAL_CURVATURE_SELF(donor), t.HORIZONTAL_CURVATURE_PREVIOUS(donor),
                            t.HORIZONTAL_SPACING_RATIO_RECIPROCAL(donor)};
    }
    const auto u_here = ColumnOf(m.U, i);
    const auto e1 = ColumnOf(t.HORIZONTAL_FACE_WEIGHT_1, i);
    const auto e2 = ColumnOf(t.HORIZONTAL_FACE_WEIGHT_2, i);
    const auto e3 = ColumnOf(t.HORIZONTAL_FACE_WEIGHT_3, i);
    const auto d1 = ColumnOf(t.HORIZONTAL_DISPERSION_COEFFICIENT_1, i);
    const auto d2 = ColumnOf(t.HORIZONTAL_DISPERSION_COEFFICIENT_2, i);
    const auto d3 = ColumnOf(t.HORIZONTAL_DISPERSION_COEFFICIENT_3, i);
    const auto courant = ColumnOf(t.HORIZONTAL_COURANT, i);
    for (Int k = kt; k <= kb; ++k) {
      const Int code = stencil[k];
      const Real c1 = cells[StencilColumn(code, 1)][k];
      const Real c2 = cells[StencilColumn(code, 2)][k];
      const Real c3 = cells[StencilColumn(code, 3)][k];
      const Real u = u_here[k];
      const bool forward = u >= 0.0;
      // Upstream and downstream values: cells 1 and 3 in index order, turned
      // with the flow.
      const Real cu = forward ? c1 : c3;
      const Real cd = forward ? c3 : c1;
      const Real q = e1[k] * c1 + e2[k] * c2 + e3[k] * c3;
      const Real cf = UltimateFaceValue(u, courant[k], c1, c2, c3, cu, cd, q, limiter[forward ? 0 : 1]);
      flux[k] = d3[k] * c3 + d2[k] * c2 + d1[k] * c1 - u * cf;
    }
  }
  m.CURRENT_SEGMENT = ColumnLoopEnd(cus, ds - 1);
}

void TransportVerticalTerms(Model& m) {
  CheckStepWork(m);
  TransportWork& t = m.transport;
  const View<Real, 2>& old = t.TRANSPORT_FIELD_OLD;
  const auto [jw, kt, cus, ds] = BranchColumns(m);
  const bool upwind = m.UPWIND(jw);
  const bool ultimate = m.ULTIMATE(jw);

  for (Int i = cus; i <= ds; ++i) {
    const Int kb = m.K_BOTTOM(i);
    const auto column = ColumnOf(old, i);
    const auto w_column = ColumnOf(m.W, i);
    const auto flux = ColumnOf(t.VERTICAL_FACE_FLUX, i);
    // No transport crosses the bed, also where the bottom layer was raised
    // and the interface below it used to be an interior one.
    flux[kb] = 0.0;
    if (upwind) {
      for (Int k = kt; k <= kb - 1; ++k) {
        const Real w = w_column[k];
        flux[k] = -w * (w >= 0.0 ? column[k] : column[k + 1]);
      }
      continue;
    }
    const auto e1 = ColumnOf(t.VERTICAL_FACE_WEIGHT_1, i);
    const auto e2 = ColumnOf(t.VERTICAL_FACE_WEIGHT_2, i);
    const auto e3 = ColumnOf(t.VERTICAL_FACE_WEIGHT_3, i);
    const auto courant = ColumnOf(t.VERTICAL_COURANT, i);
    const auto ratio = ColumnOf(t.VERTICAL_LIMITER_RATIO, i);
    const auto reciprocal = ColumnOf(t.VERTICAL_LIMITER_RATIO_RECIPROCAL, i);
    const auto next = ColumnOf(t.VERTICAL_LIMITER_CURVATURE_NEXT, i);
    const auto self = ColumnOf(t.VERTICAL_LIMITER_CURVATURE_SELF, i);
    const auto previous = ColumnOf(t.VERTICAL_LIMITER_CURVATURE_PREVIOUS, i);
    for (Int k = kt; k <= kb - 1; ++k) {
      const Real w = w_column[k];
      const bool down = w >= 0.0;
      // Downward flow: layers K-1, K, K+1, the donor in place of the cell
      // above at the two interfaces below the surface; upward flow: K, K+1,
      // K+2, the donor in place of the cell below the bottom interface.
      const Real c1 = down ? column[k <= kt + 1 ? kt : k - 1] : column[k];
      const Real c2 = column[down ? k : k + 1];
      const Real c3 = down ? column[k + 1] : column[k == kb - 1 ? k + 1 : k + 2];
      const Real q = e1[k] * c1 + e2[k] * c2 + e3[k] * c3;
      Real cf = q;
      if (ultimate) {
        const Real cu = down ? c1 : c3;
        const Real cd = down ? c3 : c1;
        const LimiterFactors f{ratio[k], next[k], self[k], previous[k], reciprocal[k]};
        cf = UltimateFaceValue(w, courant[k], c1, c2, c3, cu, cd, q, f);
      }
      flux[k] = -w * cf;
    }
  }
  m.CURRENT_SEGMENT = ColumnLoopEnd(cus, ds);
}

}  // namespace rv
