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
  TransportWork& t = m.transport;
  const View<Real, 2>& old = t.TRANSPORT_FIELD_OLD;
  const auto [jw, kt, cus, ds] = BranchColumns(m);
  const Real dlt = m.DLT;
  ClearFacesBelowUpstreamBottom(m, cus, ds);

  if (m.UPWIND(jw)) {
    for (Int i = cus; i <= ds - 1; ++i) {
      const auto old_here = ColumnOf(old, i), old_next = ColumnOf(old, i + 1);
      const auto u_here = ColumnOf(m.U, i);
      const auto diffusivity = ColumnOf(m.HORIZONTAL_DIFFUSIVITY, i);
      const auto face_spacing = ColumnOf(t.HORIZONTAL_FACE_SPACING, i);
      const auto flux = ColumnOf(m.HORIZONTAL_FACE_FLUX, i);
      const Int kb = m.K_BOTTOM(i);
      for (Int k = kt; k <= kb; ++k) {
        const Real f = diffusivity[k] / face_spacing[k];
        const Real u = u_here[k];
        const Real donor = u >= 0.0 ? old_here[k] : old_next[k];
        flux[k] = f * (old_next[k] - old_here[k]) - u * donor;
      }
    }
    m.CURRENT_SEGMENT = ColumnLoopEnd(cus, ds - 1);
    return;
  }

  const bool ultimate = m.ULTIMATE(jw);
  const std::array<Array<Real, 3>*, 3> dispersion = {
      &t.HORIZONTAL_DISPERSION_WEIGHT_1, &t.HORIZONTAL_DISPERSION_WEIGHT_2, &t.HORIZONTAL_DISPERSION_WEIGHT_3};
  const StencilFamily tables(HorizontalStencilTables(t), &dispersion);
  for (Int i = cus; i <= ds - 1; ++i) {
    // The cell two downstream is read only for faces before the last one.
    const Int far = i < ds - 1 ? i + 2 : i + 1;
    const auto old_prev = ColumnOf(old, i - 1), old_here = ColumnOf(old, i);
    const auto old_next = ColumnOf(old, i + 1), old_far = ColumnOf(old, far);
    const auto u_prev = ColumnOf(m.U, i - 1), u_here = ColumnOf(m.U, i), u_far = ColumnOf(m.U, far);
    const auto barrier_prev = ColumnOf(m.BARRIER_CELL, i - 1);
    const auto barrier_here = ColumnOf(m.BARRIER_CELL, i);
    const auto barrier_next = ColumnOf(m.BARRIER_CELL, i + 1);
    const auto diffusivity = ColumnOf(m.HORIZONTAL_DIFFUSIVITY, i);
    const auto face_spacing = ColumnOf(t.HORIZONTAL_FACE_SPACING, i);
    const auto flux = ColumnOf(m.HORIZONTAL_FACE_FLUX, i);
    const Int kb_prev = m.K_BOTTOM(i - 1), kb_far = m.K_BOTTOM(far);
    const Real centre_spacing = m.SEGMENT_CENTRE_SPACING(i);
    const std::int64_t start[2] = {tables.ColumnStart(i, 1), tables.ColumnStart(i, 2)};
    // Limiter factors of the donor cell of either direction.
    LimiterFactors limiter[2] = {};
    if (ultimate) {
      for (const Int donor : {i, i + 1}) {
        limiter[donor - i] = {t.HORIZONTAL_SPACING_RATIO(donor), t.HORIZONTAL_CURVATURE_NEXT(donor),
                              t.HORIZONTAL_CURVATURE_SELF(donor), t.HORIZONTAL_CURVATURE_PREVIOUS(donor)};
      }
    }
    const Int kb = m.K_BOTTOM(i);
    for (Int k = kt; k <= kb; ++k) {
      const Real u = u_here[k];
      const int d = u >= 0.0 ? 1 : 2;
      Real c1, c2, c3, cu, cd;
      if (d == 1) {
        c1 = old_prev[k];
        c2 = old_here[k];
        c3 = old_next[k];
        if (barrier_prev[k] || kb_prev < k || u_prev[k] <= 0.0) c1 = old_here[k];
        if (barrier_here[k]) c3 = old_here[k];
        cu = c1;
        cd = c3;
      } else {
        c1 = old_here[k];
        c2 = old_next[k];
        if (i == ds - 1 || barrier_next[k] || kb_far < k || u_far[k] >= 0.0) {
          c3 = old_next[k];
        } else {
          c3 = old_far[k];
        }
        if (barrier_here[k]) {
          c2 = old_here[k];
          c3 = old_here[k];
        }
        cu = c3;
        cd = c1;
      }
      const std::int64_t o = tables.At(start[d - 1], k);
      const Real dx = diffusivity[k];
      const Real fspace = face_spacing[k];
      const Real cour = dlt * u / centre_spacing;
      const Real diff = dlt * dx / (fspace * fspace);
      const FaceWeights e = QuickestFaceWeights(tables.Load(o), cour, diff, d);
      const Real d1 = dx * tables.Dispersion(1, o);
      const Real d2 = dx * tables.Dispersion(2, o);
      const Real d3 = dx * tables.Dispersion(3, o);
      if (!ultimate) {
        flux[k] = (d1 - u * e.e1) * c1 + (d2 - u * e.e2) * c2 + (d3 - u * e.e3) * c3;
      } else {
        const Real q = e.e1 * c1 + e.e2 * c2 + e.e3 * c3;
        const Real cf = UltimateFaceValue(u, cour, c1, c2, c3, cu, cd, q, limiter[d - 1]);
        flux[k] = d3 * c3 + d2 * c2 + d1 * c1 - u * cf;
      }
    }
  }
  m.CURRENT_SEGMENT = ColumnLoopEnd(cus, ds - 1);
}

void TransportVerticalTerms(Model& m) {
  TransportWork& t = m.transport;
  const View<Real, 2>& old = t.TRANSPORT_FIELD_OLD;
  const auto [jw, kt, cus, ds] = BranchColumns(m);
  const Real dlt = m.DLT;
  const bool upwind = m.UPWIND(jw);
  const bool ultimate = m.ULTIMATE(jw);
  const StencilFamily tables(VerticalStencilTables(t), nullptr);
  const std::int64_t start[2] = {tables.ColumnStart(1, jw), tables.ColumnStart(2, jw)};
  const auto layer_height = ColumnOf(m.LAYER_HEIGHT, jw);
  const auto face_spacing = ColumnOf(t.VERTICAL_FACE_SPACING, jw);

  for (Int i = cus; i <= ds; ++i) {
    const Int kb = m.K_BOTTOM(i);
    const auto column = ColumnOf(old, i);
    const auto w_column = ColumnOf(m.W, i);
    const auto diffusivity = ColumnOf(m.VERTICAL_DIFFUSIVITY_LIMITED, i);
    const auto flux = ColumnOf(t.VERTICAL_FACE_FLUX, i);
    // No transport crosses the bed, also where the bottom layer was raised
    // and the interface below it used to be an interior one.
    flux[kb] = 0.0;
    const Real hs = m.SURFACE_LAYER_THICKNESS_NEW(i);
    const Real as = m.SURFACE_LAYER_CENTRE_SPACING(i);
    for (Int k = kt; k <= kb - 1; ++k) {
      const Real w = w_column[k];
      if (upwind) {
        flux[k] = -w * (w >= 0.0 ? column[k] : column[k + 1]);
        continue;
      }
      const int d = w >= 0.0 ? 1 : 2;
      Real c1, c2, c3, cu, cd;
      if (d == 1) {
        c1 = k <= kt + 1 ? column[kt] : column[k - 1];
        c2 = column[k];
        c3 = column[k + 1];
        cu = c1;
        cd = c3;
      } else {
        c1 = column[k];
        c2 = column[k + 1];
        c3 = k == kb - 1 ? column[k + 1] : column[k + 2];
        cu = c3;
        cd = c1;
      }
      // The rows at the surface are formed for this column from its actual
      // surface-layer thickness; the tables are left as they are.
      QuickestStencil sw;
      Real fspace;
      if (d == 1 && k == kt) {
        const Real ld = layer_height[k + 1];
        sw = QuickestStencilWeights(hs, hs, ld, 1);
        fspace = 0.5 * (hs + ld);
      } else if (d == 1 && k == kt + 1) {
        const Real l0 = layer_height[k];
        const Real ld = layer_height[k + 1];
        sw = QuickestStencilWeights(hs, l0, ld, 1);
        fspace = 0.5 * (l0 + ld);
      } else if (d == 2 && k == kt) {
        const Real l0 = layer_height[kt + 1];
        sw = QuickestStencilWeights(layer_height[kt + 2], l0, hs, 2);
        fspace = 0.5 * (l0 + hs);
      } else {
        sw = tables.Load(tables.At(start[d - 1], k));
        fspace = face_spacing[k];
      }
      const Real cour = dlt * w / fspace;
      const Real diff = dlt * diffusivity[k] / (fspace * fspace);
      const FaceWeights e = QuickestFaceWeights(sw, cour, diff, d);
      const Real q = e.e1 * c1 + e.e2 * c2 + e.e3 * c3;
      Real cf = q;
      if (ultimate) {
        LimiterFactors f;
        if (d == 1 && k == kt) {
          f = {1.0, 1.0, -2.0, 1.0};
        } else if (d == 1 && k == kt + 1) {
          f = SpacingLimiterFactors(as, m.LAYER_CENTRE_SPACING(kt + 1, jw),
                                    m.LAYER_HEIGHT(kt + 1, jw));
        } else if (d == 2 && k == kt) {
          // The nominal spacing below the surface layer, A(KT).
          f = SpacingLimiterFactors(as, m.LAYER_CENTRE_SPACING(kt, jw),
                                    m.LAYER_HEIGHT(kt + 1, jw));
        } else {
          const Int donor = d == 1 ? k : k + 1;
          f = {t.VERTICAL_SPACING_RATIO(donor, jw), t.VERTICAL_CURVATURE_NEXT(donor, jw),
               t.VERTICAL_CURVATURE_SELF(donor, jw), t.VERTICAL_CURVATURE_PREVIOUS(donor, jw)};
        }
        cf = UltimateFaceValue(w, cour, c1, c2, c3, cu, cd, q, f);
      }
      flux[k] = -w * cf;
    }
  }
  m.CURRENT_SEGMENT = ColumnLoopEnd(cus, ds);
}

}  // namespace rv
