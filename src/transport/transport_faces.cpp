// Advective and dispersive face terms of one branch and one quantity.
#include "model/model.h"
#include "transport/transport.h"
#include "transport/transport_tables.h"

namespace rv {

void TransportHorizontalTerms(Model& m) {
  CheckStepWork(m);
  TransportWork& t = m.transport;
  const View<Real, 2>& old = t.TRANSPORT_FIELD_OLD;
  const auto [jw, kt, cus, ds] = BranchColumns(m);

  if (m.UPWIND(jw)) {
    for (Int i = cus; i <= ds - 1; ++i) {
      const auto old_here = ColumnOf(old, i), old_next = ColumnOf(old, i + 1);
      const auto u_here = ColumnOf(m.U, i);
      const auto conductance = HorizontalWorkColumns(t, i).conductance;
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
    const StencilColumns cells(old, i, i < ds - 1 ? i + 2 : i + 1);
    const HorizontalWorkColumns work(t, i);
    const auto flux = ColumnOf(m.HORIZONTAL_FACE_FLUX, i);
    const Int kb = m.K_BOTTOM(i);
    if (!ultimate) {
      for (Int k = kt; k <= kb; ++k) {
        const auto [c1, c2, c3] = cells.Cells(work.stencil[k], k);
        flux[k] = work.a1[k] * c1 + work.a2[k] * c2 + work.a3[k] * c3;
      }
      continue;
    }
    // Limiter factors of the donor cell of either direction.
    const auto donor_limiter = [&](Int donor) -> LimiterFactors {
      return {t.HORIZONTAL_SPACING_RATIO(donor), t.HORIZONTAL_CURVATURE_NEXT(donor),
              t.HORIZONTAL_CURVATURE_SELF(donor), t.HORIZONTAL_CURVATURE_PREVIOUS(donor),
              t.HORIZONTAL_SPACING_RATIO_RECIPROCAL(donor)};
    };
    const LimiterFactors limiter_forward = donor_limiter(i), limiter_back = donor_limiter(i + 1);
    const auto u_here = ColumnOf(m.U, i);
    for (Int k = kt; k <= kb; ++k) {
      const auto [c1, c2, c3] = cells.Cells(work.stencil[k], k);
      const Real u = u_here[k];
      const bool forward = u >= 0.0;
      // Upstream and downstream values: cells 1 and 3 in index order, turned
      // with the flow.
      const Real cu = forward ? c1 : c3;
      const Real cd = forward ? c3 : c1;
      const Real q = work.e1[k] * c1 + work.e2[k] * c2 + work.e3[k] * c3;
      const Real cf = UltimateFaceValue(u, work.courant[k], c1, c2, c3, cu, cd, q,
                                        forward ? limiter_forward : limiter_back);
      flux[k] = work.d3[k] * c3 + work.d2[k] * c2 + work.d1[k] * c1 - u * cf;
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
    const VerticalWorkColumns work(t, i);
    for (Int k = kt; k <= kb - 1; ++k) {
      const Real w = w_column[k];
      const bool down = w >= 0.0;
      // Downward flow: layers K-1, K, K+1, the donor in place of the cell
      // above at the two interfaces below the surface; upward flow: K, K+1,
      // K+2, the donor in place of the cell below the bottom interface.
      const Real c1 = down ? column[k <= kt + 1 ? kt : k - 1] : column[k];
      const Real c2 = column[down ? k : k + 1];
      const Real c3 = down ? column[k + 1] : column[k == kb - 1 ? k + 1 : k + 2];
      const Real q = work.e1[k] * c1 + work.e2[k] * c2 + work.e3[k] * c3;
      Real cf = q;
      if (ultimate) {
        const Real cu = down ? c1 : c3;
        const Real cd = down ? c3 : c1;
        cf = UltimateFaceValue(w, work.courant[k], c1, c2, c3, cu, cd, q, work.Limiter(k));
      }
      flux[k] = -w * cf;
    }
  }
  m.CURRENT_SEGMENT = ColumnLoopEnd(cus, ds);
}

}  // namespace rv
