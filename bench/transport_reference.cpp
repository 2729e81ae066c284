#include "transport_reference.h"

#include <cstdint>

#include "transport/quickest.h"

namespace rv::bench {

namespace {

using Offset = std::int64_t;

// Column i of a (layer, segment) array: element k at [k].
template <class T>
T* Col(Indexed<T, 2>& a, Int i) {
  return a.Data() + (i - 1) * a.Extent(1) - 1;
}
template <class T>
const T* Col(const Indexed<T, 2>& a, Int i) {
  return a.Data() + (i - 1) * a.Extent(1) - 1;
}
template <class T>
const T* Vec(const Indexed<T, 1>& a) {
  return a.Data() - 1;
}

// The nine weight tables of one family and the three dispersion weights as
// plain pointers; all share one shape.
struct Family {
  const Real *ld, *sq, *lo, *n1, *n2, *n3, *g1, *g2, *g3, *w1, *w2, *w3;
  QuickestStencil Load(Offset o) const {
    return {ld[o], sq[o], lo[o], n1[o], n2[o], n3[o], g1[o], g2[o], g3[o]};
  }
};

void Horizontal(Model& m) {
  TransportWork& t = m.transport;
  const Int kt = m.CURRENT_SURFACE_LAYER, cus = m.CURRENT_UPSTREAM_SEGMENT;
  const Int ds = m.CURRENT_DOWNSTREAM_SEGMENT;
  const Real dlt = m.DLT;
  const Offset kmx = m.LAYER_COUNT;
  const Offset plane = kmx * m.SEGMENT_COUNT;
  const Int* kb = Vec(m.K_BOTTOM);
  const Real* spacing = Vec(m.SEGMENT_CENTRE_SPACING);
  for (Int i = cus; i <= ds - 1; ++i) {
    for (Int k = kb[i] + 1; k <= kb[i + 1]; ++k) Col(m.HORIZONTAL_FACE_FLUX, i)[k] = 0.0;
  }
  const Family f{t.HORIZONTAL_LINEAR_WEIGHT_DOWNSTREAM.Data() - 1, t.HORIZONTAL_DONOR_LENGTH_SQUARED.Data() - 1,
                 t.HORIZONTAL_LINEAR_WEIGHT_DONOR.Data() - 1,      t.HORIZONTAL_QUICKEST_DENOMINATOR_1.Data() - 1,
                 t.HORIZONTAL_QUICKEST_DENOMINATOR_2.Data() - 1,   t.HORIZONTAL_QUICKEST_DENOMINATOR_3.Data() - 1,
                 t.HORIZONTAL_QUICKEST_GRADIENT_1.Data() - 1,      t.HORIZONTAL_QUICKEST_GRADIENT_2.Data() - 1,
                 t.HORIZONTAL_QUICKEST_GRADIENT_3.Data() - 1,      t.HORIZONTAL_DISPERSION_WEIGHT_1.Data() - 1,
                 t.HORIZONTAL_DISPERSION_WEIGHT_2.Data() - 1,      t.HORIZONTAL_DISPERSION_WEIGHT_3.Data() - 1};
  const View<Real, 2>& old = t.TRANSPORT_FIELD_OLD;
  for (Int i = cus; i <= ds - 1; ++i) {
    const Real* om = Col(old, i - 1);
    const Real* o0 = Col(old, i);
    const Real* op = Col(old, i + 1);
    const Real* op2 = Col(old, i + 2);
    const Real* um = Col(m.U, i - 1);
    const Real* u0 = Col(m.U, i);
    const Real* up2 = Col(m.U, i + 2);
    const Logical* bm = Col(m.BARRIER_CELL, i - 1);
    const Logical* b0 = Col(m.BARRIER_CELL, i);
    const Logical* bp = Col(m.BARRIER_CELL, i + 1);
    const Real* dxc = Col(m.HORIZONTAL_DIFFUSIVITY, i);
    const Real* fsc = Col(t.HORIZONTAL_FACE_SPACING, i);
    Real* flux = Col(m.HORIZONTAL_FACE_FLUX, i);
    const Int kbm = kb[i - 1], kbp2 = kb[i + 2];
    const Real sp = spacing[i];
    const Offset base = (i - 1) * kmx;
    for (Int k = kt; k <= kb[i]; ++k) {
      const Real u = u0[k];
      const int d = u >= 0.0 ? 1 : 2;
      Real c1, c2, c3;
      if (d == 1) {
        c1 = om[k];
        c2 = o0[k];
        c3 = op[k];
        if (bm[k] || kbm < k || um[k] <= 0.0) c1 = o0[k];
        if (b0[k]) c3 = o0[k];
      } else {
        c1 = o0[k];
        c2 = op[k];
        c3 = (i == ds - 1 || bp[k] || kbp2 < k || up2[k] >= 0.0) ? op[k] : op2[k];
        if (b0[k]) {
          c2 = o0[k];
          c3 = o0[k];
        }
      }
      const Offset o = base + k + (d == 1 ? 0 : plane);
      const Real dx = dxc[k];
      const Real fspace = fsc[k];
      const Real cour = dlt * u / sp;
      const Real diff = dlt * dx / (fspace * fspace);
      const FaceWeights e = QuickestFaceWeights(f.Load(o), cour, diff, d);
      const Real d1 = dx * f.w1[o];
      const Real d2 = dx * f.w2[o];
      const Real d3 = dx * f.w3[o];
      flux[k] = (d1 - u * e.e1) * c1 + (d2 - u * e.e2) * c2 + (d3 - u * e.e3) * c3;
    }
  }
}

void Vertical(Model& m) {
  TransportWork& t = m.transport;
  const Int jw = m.CURRENT_WATERBODY, kt = m.CURRENT_SURFACE_LAYER;
  const Int cus = m.CURRENT_UPSTREAM_SEGMENT, ds = m.CURRENT_DOWNSTREAM_SEGMENT;
  const Real dlt = m.DLT;
  const Offset kmx = m.LAYER_COUNT;
  const Offset o1 = (jw - 1) * 2 * kmx, o2 = o1 + kmx;
  const Family f{t.VERTICAL_LINEAR_WEIGHT_DOWNSTREAM.Data() - 1, t.VERTICAL_DONOR_HEIGHT_SQUARED.Data() - 1,
                 t.VERTICAL_LINEAR_WEIGHT_DONOR.Data() - 1,      t.VERTICAL_QUICKEST_DENOMINATOR_1.Data() - 1,
                 t.VERTICAL_QUICKEST_DENOMINATOR_2.Data() - 1,   t.VERTICAL_QUICKEST_DENOMINATOR_3.Data() - 1,
                 t.VERTICAL_QUICKEST_GRADIENT_1.Data() - 1,      t.VERTICAL_QUICKEST_GRADIENT_2.Data() - 1,
                 t.VERTICAL_QUICKEST_GRADIENT_3.Data() - 1,      nullptr, nullptr, nullptr};
  const Real* height = Col(m.LAYER_HEIGHT, jw);
  const Real* fspacing = Col(t.VERTICAL_FACE_SPACING, jw);
  const View<Real, 2>& old = t.TRANSPORT_FIELD_OLD;
  for (Int i = cus; i <= ds; ++i) {
    const Int kb = m.K_BOTTOM(i);
    const Real* o = Col(old, i);
    const Real* w0 = Col(m.W, i);
    const Real* dz = Col(m.VERTICAL_DIFFUSIVITY_LIMITED, i);
    Real* flux = Col(t.VERTICAL_FACE_FLUX, i);
    flux[kb] = 0.0;
    const Real hs = m.SURFACE_LAYER_THICKNESS_NEW(i);
    for (Int k = kt; k <= kb - 1; ++k) {
      const Real w = w0[k];
      const int d = w >= 0.0 ? 1 : 2;
      Real c1, c2, c3;
      if (d == 1) {
        c1 = k <= kt + 1 ? o[kt] : o[k - 1];
        c2 = o[k];
        c3 = o[k + 1];
      } else {
        c1 = o[k];
        c2 = o[k + 1];
        c3 = k == kb - 1 ? o[k + 1] : o[k + 2];
      }
      QuickestStencil sw;
      Real fspace;
      if (d == 1 && k == kt) {
        const Real ld = height[k + 1];
        sw = QuickestStencilWeights(hs, hs, ld, 1);
        fspace = 0.5 * (hs + ld);
      } else if (d == 1 && k == kt + 1) {
        const Real l0 = height[k];
        const Real ld = height[k + 1];
        sw = QuickestStencilWeights(hs, l0, ld, 1);
        fspace = 0.5 * (l0 + ld);
      } else if (d == 2 && k == kt) {
        const Real l0 = height[kt + 1];
        sw = QuickestStencilWeights(height[kt + 2], l0, hs, 2);
        fspace = 0.5 * (l0 + hs);
      } else {
        sw = f.Load((d == 1 ? o1 : o2) + k);
        fspace = fspacing[k];
      }
      const Real cour = dlt * w / fspace;
      const Real diff = dlt * dz[k] / (fspace * fspace);
      const FaceWeights e = QuickestFaceWeights(sw, cour, diff, d);
      const Real q = e.e1 * c1 + e.e2 * c2 + e.e3 * c3;
      flux[k] = -w * q;
    }
  }
}

void ExplicitUpdate(Model& m) {
  TransportWork& t = m.transport;
  const Int jw = m.CURRENT_WATERBODY, kt = m.CURRENT_SURFACE_LAYER;
  const Int cus = m.CURRENT_UPSTREAM_SEGMENT, ds = m.CURRENT_DOWNSTREAM_SEGMENT;
  const Real dlt = m.DLT;
  const Real rdlt = 1.0 / dlt;
  const Real explicit_share = 1.0 - m.VERTICAL_TRANSPORT_WEIGHT(jw);
  for (Int i = cus; i <= ds; ++i) {
    const Real* old = Col(t.TRANSPORT_FIELD_OLD, i);
    Real* nw = Col(t.TRANSPORT_FIELD_NEW, i);
    const Real* src = Col(t.TRANSPORT_BOUNDARY_SOURCE, i);
    const Real* hf = Col(m.HORIZONTAL_FACE_FLUX, i);
    const Real* hfm = Col(m.HORIZONTAL_FACE_FLUX, i - 1);
    const Real* vf = Col(t.VERTICAL_FACE_FLUX, i);
    const Real* bb = Col(m.WIDTH_LAYER_BOTTOM, i);
    const Real* bhr = Col(m.BHR, i);
    const Real* bhrm = Col(m.BHR, i - 1);
    const Real* area = Col(m.CELL_AREA, i);
    const Real rdlx = 1.0 / m.SEGMENT_LENGTH(i);
    nw[kt] = ((hf[kt] * m.BHRKT1(i) - hfm[kt] * m.BHRKT1(i - 1) + src[kt]) * rdlx +
              explicit_share * vf[kt] * bb[kt] + old[kt] * m.SURFACE_LAYER_AREA(i) * rdlt) *
             dlt / m.SURFACE_LAYER_AREA_NEW(i);
    const Int kb = m.K_BOTTOM(i);
    for (Int k = kt + 1; k <= kb; ++k) {
      nw[k] = ((hf[k] * bhr[k] - hfm[k] * bhrm[k] + src[k]) * rdlx + old[k] * area[k] * rdlt +
               explicit_share * (vf[k] * bb[k] - vf[k - 1] * bb[k - 1])) *
              dlt / area[k];
    }
    if (m.CONSTITUENTS_ACTIVE) {
      const Real* kin = Col(t.TRANSPORT_KINETIC_SOURCE, i);
      for (Int k = kt; k <= kb; ++k) nw[k] += dlt * kin[k];
    }
  }
}

void Coefficients(Model& m) {
  TransportWork& t = m.transport;
  const Int jw = m.CURRENT_WATERBODY, kt = m.CURRENT_SURFACE_LAYER;
  const Int cus = m.CURRENT_UPSTREAM_SEGMENT, ds = m.CURRENT_DOWNSTREAM_SEGMENT;
  const Real dlt = m.DLT;
  const Real half_theta = 0.5 * m.VERTICAL_TRANSPORT_WEIGHT(jw);
  const Real* spacing = Col(m.LAYER_CENTRE_SPACING, jw);
  for (Int i = cus; i <= ds; ++i) {
    const Int kb = m.K_BOTTOM(i);
    const Real* bb = Col(m.WIDTH_LAYER_BOTTOM, i);
    const Real* dz = Col(m.VERTICAL_DIFFUSIVITY, i);
    const Real* w = Col(m.W, i);
    const Real* area = Col(m.CELL_AREA, i);
    Real* lower = Col(t.TRIDIAGONAL_LOWER, i);
    Real* diag = Col(t.TRIDIAGONAL_DIAGONAL, i);
    Real* upper = Col(t.TRIDIAGONAL_UPPER, i);
    const Real gs = dlt / m.SURFACE_LAYER_AREA_NEW(i);
    const Real fs = dz[kt] / m.SURFACE_LAYER_CENTRE_SPACING(i);
    const Real vs = half_theta * w[kt];
    lower[kt] = 0.0;
    upper[kt] = (vs - fs) * bb[kt] * gs;
    diag[kt] = (fs + vs) * bb[kt] * gs + 1.0;
    if (m.SINGLE_LAYER_SEGMENT(i)) continue;
    Real fa = fs;
    Real va = vs;
    for (Int k = kt + 1; k <= kb - 1; ++k) {
      const Real g = dlt / area[k];
      const Real f = dz[k] / spacing[k];
      const Real v = half_theta * w[k];
      lower[k] = -(fa + va) * bb[k - 1] * g;
      upper[k] = (v - f) * bb[k] * g;
      diag[k] = ((f + v) * bb[k] + (fa - va) * bb[k - 1]) * g + 1.0;
      fa = f;
      va = v;
    }
    if (kb > kt) {
      const Real g = dlt / area[kb];
      lower[kb] = -(fa + va) * bb[kb - 1] * g;
      upper[kb] = 0.0;
      diag[kb] = (fa - va) * bb[kb - 1] * g + 1.0;
    }
  }
}

void Solve(Model& m) {
  TransportWork& t = m.transport;
  const Int kt = m.CURRENT_SURFACE_LAYER;
  const Int cus = m.CURRENT_UPSTREAM_SEGMENT, ds = m.CURRENT_DOWNSTREAM_SEGMENT;
  Real* fwd = t.TRIDIAGONAL_FORWARD.Data() - 1;
  for (Int i = cus; i <= ds; ++i) {
    if (m.SINGLE_LAYER_SEGMENT(i)) continue;
    const Int kb = m.K_BOTTOM(i);
    Real* nw = Col(t.TRANSPORT_FIELD_NEW, i);
    const Real* lower = Col(t.TRIDIAGONAL_LOWER, i);
    const Real* diag = Col(t.TRIDIAGONAL_DIAGONAL, i);
    const Real* upper = Col(t.TRIDIAGONAL_UPPER, i);
    Real* rhs = Col(t.TRIDIAGONAL_RIGHT_SIDE, i);
    Real* pivot = Col(t.TRIDIAGONAL_PIVOT, i);
    for (Int k = kt; k <= kb; ++k) rhs[k] = nw[k];
    Real p = diag[kt];
    Real r = rhs[kt];
    pivot[kt] = p;
    fwd[kt] = r;
    for (Int k = kt + 1; k <= kb; ++k) {
      const Real ratio = lower[k] / p;
      p = diag[k] - ratio * upper[k - 1];
      r = rhs[k] - ratio * r;
      pivot[k] = p;
      fwd[k] = r;
    }
    Real x = r / p;
    nw[kb] = x;
    for (Int k = kb - 1; k >= kt; --k) {
      x = (fwd[k] - upper[k] * x) / pivot[k];
      nw[k] = x;
    }
  }
}

}  // namespace

void ReferenceQuickestPass(Model& m) {
  Horizontal(m);
  Vertical(m);
  ExplicitUpdate(m);
  Coefficients(m);
  Solve(m);
}

}  // namespace rv::bench
