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
      for (Int k = kt; k <= m.K_BOTTOM(i); ++k) {
        const Real f = m.HORIZONTAL_DIFFUSIVITY(k, i) / t.HORIZONTAL_FACE_SPACING(k, i);
        const Real u = m.U(k, i);
        const Real donor = u >= 0.0 ? old(k, i) : old(k, i + 1);
        m.HORIZONTAL_FACE_FLUX(k, i) = f * (old(k, i + 1) - old(k, i)) - u * donor;
      }
    }
    m.CURRENT_SEGMENT = ColumnLoopEnd(cus, ds - 1);
    return;
  }

  const bool ultimate = m.ULTIMATE(jw);
  const StencilTables tables = HorizontalStencilTables(t);
  for (Int i = cus; i <= ds - 1; ++i) {
    for (Int k = kt; k <= m.K_BOTTOM(i); ++k) {
      const Real u = m.U(k, i);
      const int d = u >= 0.0 ? 1 : 2;
      Real c1, c2, c3, cu, cd;
      if (d == 1) {
        c1 = old(k, i - 1);
        c2 = old(k, i);
        c3 = old(k, i + 1);
        if (m.BARRIER_CELL(k, i - 1) || m.K_BOTTOM(i - 1) < k || m.U(k, i - 1) <= 0.0) c1 = old(k, i);
        if (m.BARRIER_CELL(k, i)) c3 = old(k, i);
        cu = c1;
        cd = c3;
      } else {
        c1 = old(k, i);
        c2 = old(k, i + 1);
        if (i == ds - 1 || m.BARRIER_CELL(k, i + 1) || m.K_BOTTOM(i + 2) < k || m.U(k, i + 2) >= 0.0) {
          c3 = old(k, i + 1);
        } else {
          c3 = old(k, i + 2);
        }
        if (m.BARRIER_CELL(k, i)) {
          c2 = old(k, i);
          c3 = old(k, i);
        }
        cu = c3;
        cd = c1;
      }
      const Real dx = m.HORIZONTAL_DIFFUSIVITY(k, i);
      const Real fspace = t.HORIZONTAL_FACE_SPACING(k, i);
      const Real cour = dlt * u / m.SEGMENT_CENTRE_SPACING(i);
      const Real diff = dlt * dx / (fspace * fspace);
      const FaceWeights e = QuickestFaceWeights(LoadStencil(tables, k, i, d), cour, diff, d);
      const Real d1 = dx * t.HORIZONTAL_DISPERSION_WEIGHT_1(k, i, d);
      const Real d2 = dx * t.HORIZONTAL_DISPERSION_WEIGHT_2(k, i, d);
      const Real d3 = dx * t.HORIZONTAL_DISPERSION_WEIGHT_3(k, i, d);
      if (!ultimate) {
        m.HORIZONTAL_FACE_FLUX(k, i) = (d1 - u * e.e1) * c1 + (d2 - u * e.e2) * c2 + (d3 - u * e.e3) * c3;
      } else {
        const Int donor = d == 1 ? i : i + 1;
        const LimiterFactors f{t.HORIZONTAL_SPACING_RATIO(donor), t.HORIZONTAL_CURVATURE_NEXT(donor),
                               t.HORIZONTAL_CURVATURE_SELF(donor), t.HORIZONTAL_CURVATURE_PREVIOUS(donor)};
        const Real q = e.e1 * c1 + e.e2 * c2 + e.e3 * c3;
        const Real cf = UltimateFaceValue(u, cour, c1, c2, c3, cu, cd, q, f);
        m.HORIZONTAL_FACE_FLUX(k, i) = d3 * c3 + d2 * c2 + d1 * c1 - u * cf;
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
  const StencilTables tables = VerticalStencilTables(t);

  for (Int i = cus; i <= ds; ++i) {
    const Int kb = m.K_BOTTOM(i);
    // No transport crosses the bed, also where the bottom layer was raised
    // and the interface below it used to be an interior one.
    t.VERTICAL_FACE_FLUX(kb, i) = 0.0;
    const Real hs = m.SURFACE_LAYER_THICKNESS_NEW(i);
    const Real as = m.SURFACE_LAYER_CENTRE_SPACING(i);
    for (Int k = kt; k <= kb - 1; ++k) {
      const Real w = m.W(k, i);
      if (upwind) {
        t.VERTICAL_FACE_FLUX(k, i) = -w * (w >= 0.0 ? old(k, i) : old(k + 1, i));
        continue;
      }
      const int d = w >= 0.0 ? 1 : 2;
      Real c1, c2, c3, cu, cd;
      if (d == 1) {
        c1 = k <= kt + 1 ? old(kt, i) : old(k - 1, i);
        c2 = old(k, i);
        c3 = old(k + 1, i);
        cu = c1;
        cd = c3;
      } else {
        c1 = old(k, i);
        c2 = old(k + 1, i);
        c3 = k == kb - 1 ? old(k + 1, i) : old(k + 2, i);
        cu = c3;
        cd = c1;
      }
      // The rows at the surface are formed for this column from its actual
      // surface-layer thickness; the tables are left as they are.
      QuickestStencil sw;
      Real fspace;
      if (d == 1 && k == kt) {
        const Real ld = m.LAYER_HEIGHT(k + 1, jw);
        sw = QuickestStencilWeights(hs, hs, ld, 1);
        fspace = 0.5 * (hs + ld);
      } else if (d == 1 && k == kt + 1) {
        const Real l0 = m.LAYER_HEIGHT(k, jw);
        const Real ld = m.LAYER_HEIGHT(k + 1, jw);
        sw = QuickestStencilWeights(hs, l0, ld, 1);
        fspace = 0.5 * (l0 + ld);
      } else if (d == 2 && k == kt) {
        const Real l0 = m.LAYER_HEIGHT(kt + 1, jw);
        sw = QuickestStencilWeights(m.LAYER_HEIGHT(kt + 2, jw), l0, hs, 2);
        fspace = 0.5 * (l0 + hs);
      } else {
        sw = LoadStencil(tables, k, d, jw);
        fspace = t.VERTICAL_FACE_SPACING(k, jw);
      }
      const Real cour = dlt * w / fspace;
      const Real diff = dlt * m.VERTICAL_DIFFUSIVITY_LIMITED(k, i) / (fspace * fspace);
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
      t.VERTICAL_FACE_FLUX(k, i) = -w * cf;
    }
  }
  m.CURRENT_SEGMENT = ColumnLoopEnd(cus, ds);
}

}  // namespace rv
