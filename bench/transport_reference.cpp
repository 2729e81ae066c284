/*
 * Runs one temperature pass of the current branch directly on raw column pointers into the Model's
 * arrays. For each column the downstream face terms come first, then the interface terms, the
 * implicit vertical system and the explicit result; the tridiagonal solves follow for two columns
 * at a time and overwrite the explicit result in the new field. A column's update needs both of
 * its faces, so the sweep must run from upstream to downstream. Faces and interfaces read the old
 * field alone, so solving a finished column early changes nothing for later ones. The benchmark
 * compares the results bit for bit with the model's own pass, so the order of operations inside
 * each expression is part of the contract.
 */
#include "transport_reference.h"

#include <cstdint>

#include "transport/quickest.h"

namespace rv::bench {

namespace {

using Offset = std::int64_t;

// Column i of a (layer, segment) array: element k at [k].
template <class T>
T* Col(Indexed<T, 2>& a, Int i) {
  // The extra -1 makes the layer index count from 1. With 42 layers, column 3 starts at Data() +
  // 84, and the returned pointer is Data() + 83, so [1] is its first layer.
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
  // The w1 to w3 pointers are not touched by Load, so a family without dispersion weights can
  // leave them null.
  const Real *ld, *sq, *lo, *n1, *n2, *n3, *g1, *g2, *g3, *w1, *w2, *w3;
  QuickestStencil Load(Offset o) const {
    return {ld[o], sq[o], lo[o], n1[o], n2[o], n3[o], g1[o], g2[o], g3[o]};
  }
};

// Everything the pass reads and writes, as plain pointers formed once.
struct Pass {
  // The pointers are borrowed from the Model and the scalars are copied from it, so an object
  // holds good for one pass: the current indices, the step length and the array storage must not
  // change while it is in use. The methods are const but still write to the Model through m.
  Int jw, kt, cus, ds;
  Real dlt, rdlt, explicit_share, half_theta;
  Offset kmx, plane;
  const Int* kb;
  const Logical* single;
  const Real *centre_spacing, *dlx, *hs, *as, *area_new, *area_old, *bhrkt1;
  Family hf, vf;
  const Real *height, *vspacing, *avh;
  Model* m;
  explicit Pass(Model& model) : m(&model) {
    TransportWork& t = model.transport;
    jw = model.CURRENT_WATERBODY;
    kt = model.CURRENT_SURFACE_LAYER;
    cus = model.CURRENT_UPSTREAM_SEGMENT;
    ds = model.CURRENT_DOWNSTREAM_SEGMENT;
    dlt = model.DLT;
    rdlt = 1.0 / dlt;
    // The weight splits vertical advection between the explicit update and the implicit system. A
    // weight of 0.5 gives an explicit share of 0.5 and a half_theta of 0.25; the half comes from
    // taking the interface value as the mean of the two layers.
    explicit_share = 1.0 - model.VERTICAL_TRANSPORT_WEIGHT(jw);
    half_theta = 0.5 * model.VERTICAL_TRANSPORT_WEIGHT(jw);
    kmx = model.LAYER_COUNT;
    // Distance between the two flow directions in the horizontal tables, whose order is layer,
    // segment, direction. kmx is already 64-bit, so the product is formed in 64 bits.
    plane = kmx * model.SEGMENT_COUNT;
    kb = Vec(model.K_BOTTOM);
    single = Vec(model.SINGLE_LAYER_SEGMENT);
    centre_spacing = Vec(model.SEGMENT_CENTRE_SPACING);
    dlx = Vec(model.SEGMENT_LENGTH);
    hs = Vec(model.SURFACE_LAYER_THICKNESS_NEW);
    as = Vec(model.SURFACE_LAYER_CENTRE_SPACING);
    area_new = Vec(model.SURFACE_LAYER_AREA_NEW);
    area_old = Vec(model.SURFACE_LAYER_AREA);
    bhrkt1 = Vec(model.BHRKT1);
    hf = {t.HORIZONTAL_LINEAR_WEIGHT_DOWNSTREAM.Data() - 1, t.HORIZONTAL_DONOR_LENGTH_SQUARED.Data() - 1,
          t.HORIZONTAL_LINEAR_WEIGHT_DONOR.Data() - 1,      t.HORIZONTAL_QUICKEST_DENOMINATOR_1.Data() - 1,
          t.HORIZONTAL_QUICKEST_DENOMINATOR_2.Data() - 1,   t.HORIZONTAL_QUICKEST_DENOMINATOR_3.Data() - 1,
          t.HORIZONTAL_QUICKEST_GRADIENT_1.Data() - 1,      t.HORIZONTAL_QUICKEST_GRADIENT_2.Data() - 1,
          t.HORIZONTAL_QUICKEST_GRADIENT_3.Data() - 1,      t.HORIZONTAL_DISPERSION_WEIGHT_1.Data() - 1,
          t.HORIZONTAL_DISPERSION_WEIGHT_2.Data() - 1,      t.HORIZONTAL_DISPERSION_WEIGHT_3.Data() - 1};
    // The vertical family has no dispersion weights because vertical diffusion is handled by the
    // implicit system; only Load may be used on it.
    vf = {t.VERTICAL_LINEAR_WEIGHT_DOWNSTREAM.Data() - 1, t.VERTICAL_DONOR_HEIGHT_SQUARED.Data() - 1,
          t.VERTICAL_LINEAR_WEIGHT_DONOR.Data() - 1,      t.VERTICAL_QUICKEST_DENOMINATOR_1.Data() - 1,
          t.VERTICAL_QUICKEST_DENOMINATOR_2.Data() - 1,   t.VERTICAL_QUICKEST_DENOMINATOR_3.Data() - 1,
          t.VERTICAL_QUICKEST_GRADIENT_1.Data() - 1,      t.VERTICAL_QUICKEST_GRADIENT_2.Data() - 1,
          t.VERTICAL_QUICKEST_GRADIENT_3.Data() - 1,      nullptr, nullptr, nullptr};
    height = Col(model.LAYER_HEIGHT, jw);
    vspacing = Col(t.VERTICAL_FACE_SPACING, jw);
    avh = Col(model.LAYER_CENTRE_SPACING, jw);
  }

  // Face i: its work (stencil code and the three flux coefficients) and its
  // face term, in one sweep over its layers.
  void Face(Int i) const {
    Model& md = *m;
    TransportWork& t = md.transport;
    const View<Real, 2>& old = t.TRANSPORT_FIELD_OLD;
    // The last interior face has no second column downstream within the branch, so far falls back
    // to i + 1. The flag last then keeps the values read through far out of the stencil.
    const Int far = i < ds - 1 ? i + 2 : i + 1;
    const Real* om = Col(old, i - 1);
    const Real* o0 = Col(old, i);
    const Real* op = Col(old, i + 1);
    const Real* of = Col(old, far);
    const Real* um = Col(md.U, i - 1);
    const Real* u0 = Col(md.U, i);
    const Real* uf = Col(md.U, far);
    const Logical* bm = Col(md.BARRIER_CELL, i - 1);
    const Logical* b0 = Col(md.BARRIER_CELL, i);
    const Logical* bp = Col(md.BARRIER_CELL, i + 1);
    const Real* dxc = Col(md.HORIZONTAL_DIFFUSIVITY, i);
    const Real* fsc = Col(t.HORIZONTAL_FACE_SPACING, i);
    Real* flux = Col(md.HORIZONTAL_FACE_FLUX, i);
    Int* code = Col(t.HORIZONTAL_STENCIL, i);
    Real* a1 = Col(t.HORIZONTAL_FLUX_COEFFICIENT_1, i);
    Real* a2 = Col(t.HORIZONTAL_FLUX_COEFFICIENT_2, i);
    Real* a3 = Col(t.HORIZONTAL_FLUX_COEFFICIENT_3, i);
    const Int kbm = kb[i - 1], kbf = kb[far];
    const Real sp = centre_spacing[i];
    const Offset base = (i - 1) * kmx;
    const bool last = i == ds - 1;
    for (Int k = kt; k <= kb[i]; ++k) {
      const Real u = u0[k];
      Real c1, c2, c3;
      Offset o;
      Int s;
      FaceWeights e;
      const Real dx = dxc[k];
      const Real fspace = fsc[k];
      // Signed like the velocity: a step of 10, a velocity of 0.3 and a spacing of 100 give 0.03,
      // and reversed flow gives a negative number.
      const Real cour = dlt * u / sp;
      const Real diff = dlt * dx / (fspace * fspace);
      if (u >= 0.0) {
        // Column i is the donor here. The value from column i - 1 counts only if no barrier stands
        // between, that column reaches down to layer k and water really flows in from it;
        // otherwise the donor's own value is used twice.
        const bool up = !(bm[k] || kbm < k || um[k] <= 0.0);
        const bool down = !b0[k];
        c1 = up ? om[k] : o0[k];
        c2 = o0[k];
        c3 = down ? op[k] : o0[k];
        // Three two-bit fields name the column of each value, counted from i - 1: 0 is i - 1, 1 is
        // i, 2 is i + 1 and 3 is i + 2. A full stencil for forward flow gives 0 + 4 + 32 = 36.
        s = (up ? 0 : 1) | 4 | (down ? 2 : 1) << 4;
        o = base + k;
        e = QuickestFaceWeights(hf.Load(o), cour, diff, 1);
      } else {
        // Mirror case with column i + 1 as donor. The test of last must come first, since far is
        // only a fallback column on that face.
        const bool upstream = !(last || bp[k] || kbf < k || uf[k] >= 0.0);
        if (b0[k]) {
          c1 = c2 = c3 = o0[k];
          s = 1 | 1 << 2 | 1 << 4;
        } else {
          c1 = o0[k];
          c2 = op[k];
          c3 = upstream ? of[k] : op[k];
          // With the far column in use the code is 1 + 8 + 48 = 57, without it 1 + 8 + 32 = 41.
          s = 1 | 2 << 2 | (upstream ? 3 : 2) << 4;
        }
        o = base + k + plane;
        e = QuickestFaceWeights(hf.Load(o), cour, diff, 2);
      }
      // Dispersion minus advection, so a positive face term adds to column i and takes from column
      // i + 1, as Update applies it.
      const Real x1 = dx * hf.w1[o] - u * e.e1;
      const Real x2 = dx * hf.w2[o] - u * e.e2;
      const Real x3 = dx * hf.w3[o] - u * e.e3;
      code[k] = s;
      a1[k] = x1;
      a2[k] = x2;
      a3[k] = x3;
      flux[k] = x1 * c1 + x2 * c2 + x3 * c3;
    }
  }

  // Column i's interfaces: their weights and face terms.
  void Interfaces(Int i) const {
    Model& md = *m;
    TransportWork& t = md.transport;
    const Real* o = Col(t.TRANSPORT_FIELD_OLD, i);
    const Real* w0 = Col(md.W, i);
    const Real* dz = Col(md.VERTICAL_DIFFUSIVITY_LIMITED, i);
    Real* flux = Col(t.VERTICAL_FACE_FLUX, i);
    Real* e1 = Col(t.VERTICAL_FACE_WEIGHT_1, i);
    Real* e2 = Col(t.VERTICAL_FACE_WEIGHT_2, i);
    Real* e3 = Col(t.VERTICAL_FACE_WEIGHT_3, i);
    const Int b = kb[i];
    // Nothing passes through the bed. Update reads this entry for the bottom layer, and in a
    // column of one layer it is the only one written.
    flux[b] = 0.0;
    const Real h = hs[i];
    // The vertical tables are ordered layer, direction, waterbody, so the two directions lie kmx
    // apart, unlike the horizontal ones.
    const Offset o1 = (jw - 1) * 2 * kmx, o2 = o1 + kmx;
    for (Int k = kt; k <= b - 1; ++k) {
      const Real w = w0[k];
      Real c1, c2, c3;
      QuickestStencil sw;
      Real fspace;
      int d;
      if (w >= 0.0) {
        d = 1;
        // Above the surface layer there is no cell, so interface kt repeats the surface value; for
        // kt + 1 the layer above is the surface layer itself.
        c1 = k <= kt + 1 ? o[kt] : o[k - 1];
        c2 = o[k];
        c3 = o[k + 1];
        // Stencils that include the surface layer are formed here from its current thickness h,
        // because the tables are held per waterbody and cannot know the thickness in each column.
        if (k == kt) {
          sw = QuickestStencilWeights(h, h, height[k + 1], 1);
          fspace = 0.5 * (h + height[k + 1]);
        } else if (k == kt + 1) {
          sw = QuickestStencilWeights(h, height[k], height[k + 1], 1);
          fspace = 0.5 * (height[k] + height[k + 1]);
        } else {
          sw = vf.Load(o1 + k);
          fspace = vspacing[k];
        }
      } else {
        d = 2;
        c1 = o[k];
        c2 = o[k + 1];
        // The lowest interface has no second layer beneath it, so the donor's value stands in.
        c3 = k == b - 1 ? o[k + 1] : o[k + 2];
        if (k == kt) {
          sw = QuickestStencilWeights(height[kt + 2], height[kt + 1], h, 2);
          fspace = 0.5 * (height[kt + 1] + h);
        } else {
          sw = vf.Load(o2 + k);
          fspace = vspacing[k];
        }
      }
      const Real cour = dlt * w / fspace;
      const Real diff = dlt * dz[k] / (fspace * fspace);
      const FaceWeights e = QuickestFaceWeights(sw, cour, diff, d);
      e1[k] = e.e1;
      e2[k] = e.e2;
      e3[k] = e.e3;
      // Advection only: the limited diffusivity shapes the weights, while the diffusive exchange
      // itself is formed in System from VERTICAL_DIFFUSIVITY.
      flux[k] = -w * (e.e1 * c1 + e.e2 * c2 + e.e3 * c3);
    }
  }

  // Column i's implicit system and its elimination.
  void System(Int i) const {
    Model& md = *m;
    TransportWork& t = md.transport;
    const Int b = kb[i];
    const Real* bb = Col(md.WIDTH_LAYER_BOTTOM, i);
    const Real* dz = Col(md.VERTICAL_DIFFUSIVITY, i);
    const Real* w = Col(md.W, i);
    const Real* area = Col(md.CELL_AREA, i);
    Real* lower = Col(t.TRIDIAGONAL_LOWER, i);
    Real* diag = Col(t.TRIDIAGONAL_DIAGONAL, i);
    Real* upper = Col(t.TRIDIAGONAL_UPPER, i);
    Real* pivot = Col(t.TRIDIAGONAL_PIVOT, i);
    Real* ratio = Col(t.TRIDIAGONAL_ELIMINATION_RATIO, i);
    const Real gs = dlt / area_new[i];
    const Real fs = dz[kt] / as[i];
    const Real vs = half_theta * w[kt];
    lower[kt] = 0.0;
    Real up = (vs - fs) * bb[kt] * gs;
    Real p = (fs + vs) * bb[kt] * gs + 1.0;
    upper[kt] = up;
    diag[kt] = p;
    // No elimination is stored for such a column; the caller skips its solve, so its explicit
    // result is final.
    if (single[i]) return;
    pivot[kt] = p;
    Real fa = fs, va = vs;
    for (Int k = kt + 1; k <= b - 1; ++k) {
      const Real g = dlt / area[k];
      const Real f = dz[k] / avh[k];
      const Real v = half_theta * w[k];
      const Real lo = -(fa + va) * bb[k - 1] * g;
      const Real u2 = (v - f) * bb[k] * g;
      const Real dg = ((f + v) * bb[k] + (fa - va) * bb[k - 1]) * g + 1.0;
      lower[k] = lo;
      upper[k] = u2;
      diag[k] = dg;
      // Forward elimination merged with the assembly. With p = 1.25, up = -0.25, lo = -0.25 and dg
      // = 1.5, r is -0.2 and the new pivot is 1.5 - 0.05 = 1.45. The row above must still be in p
      // and up here, so they are replaced only after use.
      const Real r = lo / p;
      p = dg - r * up;
      ratio[k] = r;
      pivot[k] = p;
      up = u2;
      fa = f;
      va = v;
    }
    if (b > kt) {
      // The bottom row has no interface below, so only the exchange with the layer above enters
      // it.
      const Real g = dlt / area[b];
      const Real lo = -(fa + va) * bb[b - 1] * g;
      const Real dg = (fa - va) * bb[b - 1] * g + 1.0;
      lower[b] = lo;
      upper[b] = 0.0;
      diag[b] = dg;
      const Real r = lo / p;
      ratio[b] = r;
      pivot[b] = dg - r * up;
    }
  }

  // Column i's explicit result.
  void Update(Int i) const {
    Model& md = *m;
    TransportWork& t = md.transport;
    const Real* old = Col(t.TRANSPORT_FIELD_OLD, i);
    Real* nw = Col(t.TRANSPORT_FIELD_NEW, i);
    const Real* src = Col(t.TRANSPORT_BOUNDARY_SOURCE, i);
    const Real* kin = Col(t.TRANSPORT_KINETIC_SOURCE, i);
    const Real* hfi = Col(md.HORIZONTAL_FACE_FLUX, i);
    const Real* hfm = Col(md.HORIZONTAL_FACE_FLUX, i - 1);
    const Real* vfl = Col(t.VERTICAL_FACE_FLUX, i);
    const Real* bb = Col(md.WIDTH_LAYER_BOTTOM, i);
    const Real* bhr = Col(md.BHR, i);
    const Real* bhrm = Col(md.BHR, i - 1);
    const Real* area = Col(md.CELL_AREA, i);
    const Real rdlx = 1.0 / dlx[i];
    const bool kinetic = md.CONSTITUENTS_ACTIVE;
    // The old content is weighted by the old surface area and divided by the new one, so a change
    // in surface level dilutes or concentrates it: without fluxes, 10 in an area of 20 becomes 8
    // in an area of 25.
    Real v = ((hfi[kt] * bhrkt1[i] - hfm[kt] * bhrkt1[i - 1] + src[kt]) * rdlx +
              explicit_share * vfl[kt] * bb[kt] + old[kt] * area_old[i] * rdlt) *
             dlt / area_new[i];
    nw[kt] = kinetic ? v + dlt * kin[kt] : v;
    const Int b = kb[i];
    for (Int k = kt + 1; k <= b; ++k) {
      // Interface k adds to this layer and interface k - 1 takes from it, so what leaves one layer
      // enters the next.
      v = ((hfi[k] * bhr[k] - hfm[k] * bhrm[k] + src[k]) * rdlx + old[k] * area[k] * rdlt +
           explicit_share * (vfl[k] * bb[k] - vfl[k - 1] * bb[k - 1])) *
          dlt / area[k];
      nw[k] = kinetic ? v + dlt * kin[k] : v;
    }
  }

  // The solves of columns a and b (b may be 0: a alone), side by side.
  void Solve(Int a, Int b) const {
    Model& md = *m;
    TransportWork& t = md.transport;
    if (b == 0) {
      Real* x = Col(t.TRANSPORT_FIELD_NEW, a);
      const Real* up = Col(t.TRIDIAGONAL_UPPER, a);
      const Real* pv = Col(t.TRIDIAGONAL_PIVOT, a);
      const Real* ra = Col(t.TRIDIAGONAL_ELIMINATION_RATIO, a);
      Real r = x[kt];
      // Forward substitution with the stored ratios; r carries the value just written, so the next
      // layer need not load it again.
      for (Int k = kt + 1; k <= kb[a]; ++k) x[k] = r = x[k] - ra[k] * r;
      Real v = r / pv[kb[a]];
      x[kb[a]] = v;
      for (Int k = kb[a] - 1; k >= kt; --k) x[k] = v = (x[k] - up[k] * v) / pv[k];
      return;
    }
    // d is the deeper column and s the shallower; on a tie a is taken as d. Both share the surface
    // layer kt, so their rows line up from the top.
    const Int d = kb[a] >= kb[b] ? a : b, s = kb[a] >= kb[b] ? b : a;
    Real* xd = Col(t.TRANSPORT_FIELD_NEW, d);
    Real* xs = Col(t.TRANSPORT_FIELD_NEW, s);
    const Real* ud = Col(t.TRIDIAGONAL_UPPER, d);
    const Real* us = Col(t.TRIDIAGONAL_UPPER, s);
    const Real* pd = Col(t.TRIDIAGONAL_PIVOT, d);
    const Real* ps = Col(t.TRIDIAGONAL_PIVOT, s);
    const Real* rd_ = Col(t.TRIDIAGONAL_ELIMINATION_RATIO, d);
    const Real* rs_ = Col(t.TRIDIAGONAL_ELIMINATION_RATIO, s);
    const Int n = kb[s], bd = kb[d];
    Real rd = xd[kt], rs = xs[kt];
    for (Int k = kt + 1; k <= n; ++k) {
      xd[k] = rd = xd[k] - rd_[k] * rd;
      xs[k] = rs = xs[k] - rs_[k] * rs;
    }
    for (Int k = n + 1; k <= bd; ++k) xd[k] = rd = xd[k] - rd_[k] * rd;
    Real vd = rd / pd[bd];
    xd[bd] = vd;
    // The deeper column goes back alone down to index n, which brings both to the same layer. With
    // kt = 3 and bottoms at 12 and 9, it covers 11 to 9 alone, then 8 to 3 run as a pair. With
    // equal bottoms this loop is empty.
    for (Int k = bd - 1; k >= n; --k) xd[k] = vd = (xd[k] - ud[k] * vd) / pd[k];
    Real vs = rs / ps[n];
    xs[n] = vs;
    for (Int k = n - 1; k >= kt; --k) {
      xd[k] = vd = (xd[k] - ud[k] * vd) / pd[k];
      xs[k] = vs = (xs[k] - us[k] * vs) / ps[k];
    }
  }
};

}  // namespace

void ReferenceQuickestPass(Model& m) {
  const Pass p(m);
  // Face stops at the bottom of column i, but Update of column i + 1 reads the face down to its
  // own bottom. With bottoms at 8 and 11, layers 9 to 11 must be zero or stale terms would enter
  // the update.
  for (Int i = p.cus; i <= p.ds - 1; ++i) {
    for (Int k = p.kb[i] + 1; k <= p.kb[i + 1]; ++k) Col(m.HORIZONTAL_FACE_FLUX, i)[k] = 0.0;
  }
  // Column by column: the face downstream of column i, its interfaces, its
  // system, then its explicit result (both of its faces are done); the
  // solves two columns at a time.
  Int waiting = 0;
  // The face terms of columns cus - 1 and ds are read by Update but not written here, so they
  // enter as they stand.
  for (Int i = p.cus; i <= p.ds; ++i) {
    if (i <= p.ds - 1) p.Face(i);
    p.Interfaces(i);
    p.System(i);
    p.Update(i);
    if (p.single[i]) continue;
    // Zero means no column is waiting, which works because columns count from 1. Pairs need not be
    // neighbours, since single-layer columns are passed over.
    if (waiting == 0) {
      waiting = i;
    } else {
      p.Solve(waiting, i);
      waiting = 0;
    }
  }
  // An odd number of columns to solve leaves one over, which is solved alone.
  if (waiting != 0) p.Solve(waiting, 0);
}

}  // namespace rv::bench
