// Transport work storage and the geometric interpolation weights.
#include "model/model.h"
#include "transport/transport.h"
#include "transport/transport_tables.h"

namespace rv {

// Sizes the storage from the model's counts, so these must be final before the call. It has to run
// before InterpolationMultipliers, which writes into these arrays. The model's own
// HORIZONTAL_FACE_FLUX is filled here but not created, so its storage must already exist.
void AllocateTransportArrays(Model& m) {
  TransportWork& t = m.transport;
  const Int imx = m.SEGMENT_COUNT;
  const Int kmx = m.LAYER_COUNT;
  const Int nwb = m.WATERBODY_COUNT;

  CreateEach(imx, t.HORIZONTAL_SPACING_RATIO, t.HORIZONTAL_SPACING_RATIO_RECIPROCAL,
             t.HORIZONTAL_CURVATURE_PREVIOUS, t.HORIZONTAL_CURVATURE_SELF, t.HORIZONTAL_CURVATURE_NEXT);
  CreateEach(Extents(kmx, imx), t.HORIZONTAL_FACE_SPACING);
  // These hold one column per waterbody, not per segment, because layer heights are given by layer
  // and waterbody.
  CreateEach(Extents(kmx, nwb), t.VERTICAL_FACE_SPACING, t.VERTICAL_SPACING_RATIO,
             t.VERTICAL_SPACING_RATIO_RECIPROCAL, t.VERTICAL_CURVATURE_PREVIOUS,
             t.VERTICAL_CURVATURE_SELF, t.VERTICAL_CURVATURE_NEXT);
  CreateEach(Extents(kmx, imx), t.VERTICAL_FACE_FLUX, t.HORIZONTAL_STENCIL,
             t.HORIZONTAL_FLUX_COEFFICIENT_1, t.HORIZONTAL_FLUX_COEFFICIENT_2,
             t.HORIZONTAL_FLUX_COEFFICIENT_3, t.HORIZONTAL_FACE_WEIGHT_1, t.HORIZONTAL_FACE_WEIGHT_2,
             t.HORIZONTAL_FACE_WEIGHT_3, t.HORIZONTAL_DISPERSION_COEFFICIENT_1,
             t.HORIZONTAL_DISPERSION_COEFFICIENT_2, t.HORIZONTAL_DISPERSION_COEFFICIENT_3,
             t.HORIZONTAL_COURANT, t.HORIZONTAL_CONDUCTANCE, t.VERTICAL_FACE_WEIGHT_1,
             t.VERTICAL_FACE_WEIGHT_2, t.VERTICAL_FACE_WEIGHT_3, t.VERTICAL_COURANT,
             t.VERTICAL_LIMITER_RATIO, t.VERTICAL_LIMITER_RATIO_RECIPROCAL,
             t.VERTICAL_LIMITER_CURVATURE_NEXT, t.VERTICAL_LIMITER_CURVATURE_SELF,
             t.VERTICAL_LIMITER_CURVATURE_PREVIOUS, t.TRIDIAGONAL_LOWER, t.TRIDIAGONAL_UPPER,
             t.TRIDIAGONAL_DIAGONAL, t.TRIDIAGONAL_PIVOT, t.TRIDIAGONAL_ELIMINATION_RATIO);
  // No branch has step work yet: no step is numbered -1.
  const Int nbr = m.BRANCH_COUNT > 0 ? m.BRANCH_COUNT : 1;
  // One entry per branch, with a floor of one, so a model without branches still gets arrays of
  // nonzero size.
  CreateEach(nbr, t.STEP_WORK_ITERATION, t.STEP_WORK_TIME_STEP, t.STEP_WORK_SURFACE_LAYER,
             t.STEP_WORK_UPSTREAM_SEGMENT, t.STEP_WORK_INPUTS);
  t.STEP_WORK_ITERATION.Fill(-1);
  for (Array<Real, 3>* a : HorizontalStencilTables(t)) a->Create(kmx, imx, 2);
  CreateEach(Extents(kmx, imx, 2), t.HORIZONTAL_DISPERSION_WEIGHT_1,
             t.HORIZONTAL_DISPERSION_WEIGHT_2, t.HORIZONTAL_DISPERSION_WEIGHT_3);
  // Direction is the middle index here and the waterbody the last, (k, d, jw), whereas the
  // horizontal tables are (k, i, d). Callers of StoreStencil must pass the indices in the order of
  // the table they fill.
  for (Array<Real, 3>* a : VerticalStencilTables(t)) a->Create(kmx, 2, nwb);
  // Creation zero-fills; the shared face term starts cleared as well.
  m.HORIZONTAL_FACE_FLUX.Fill(0.0);
}

namespace {

// Stores the stencil of face (k, i) for flow direction d. The dispersion weights take in the
// division by the face spacing f beforehand, so f and the three denominators must be nonzero. A
// gradient of 6 with denominator 3 and f = 200 gives 6 / 600 = 0.01.
void StoreHorizontal(TransportWork& t, Int k, Int i, int d, const QuickestStencil& w, Real f) {
  StoreStencil(HorizontalStencilTables(t), k, i, d, w);
  t.HORIZONTAL_DISPERSION_WEIGHT_1(k, i, d) = w.gradient_1 / (w.denominator_1 * f);
  t.HORIZONTAL_DISPERSION_WEIGHT_2(k, i, d) = w.gradient_2 / (w.denominator_2 * f);
  t.HORIZONTAL_DISPERSION_WEIGHT_3(k, i, d) = w.gradient_3 / (w.denominator_3 * f);
  // The spacing has no direction index. Direction 2 overwrites the value of direction 1 with the
  // same sum: lengths 100 and 300 give 200 from either side.
  t.HORIZONTAL_FACE_SPACING(k, i) = f;
}

}  // namespace

// Needs the finished geometry and the arrays from AllocateTransportArrays. The loops count with
// the model's own CURRENT_SEGMENT, CURRENT_BRANCH and CURRENT_WATERBODY, so a caller's values are
// lost; CURRENT_WATERBODY ends at nwb + 1.
void InterpolationMultipliers(Model& m) {
  TransportWork& t = m.transport;
  const Int imx = m.SEGMENT_COUNT;
  const Int kmx = m.LAYER_COUNT;
  const Int nwb = m.WATERBODY_COUNT;

  // Horizontal, direction 1 (flow from segment I to I+1), over the whole
  // grid.  A missing upstream cell, or a barrier in the donor, gives the
  // upstream cell the donor's length.
  for (m.CURRENT_SEGMENT = 2; m.CURRENT_SEGMENT <= imx - 1; ++m.CURRENT_SEGMENT) {
    const Int i = m.CURRENT_SEGMENT;
    const Real l0 = m.SEGMENT_LENGTH(i);
    const Real ld = m.SEGMENT_LENGTH(i + 1);
    for (Int k = 2; k <= kmx - 1; ++k) {
      // With K_BOTTOM(i - 1) = 4, layer 5 has no cell upstream and takes l0, while layer 4 takes
      // the true length unless a barrier is set.
      const Real lu = (m.K_BOTTOM(i - 1) < k || m.BARRIER_CELL(k, i)) ? l0 : m.SEGMENT_LENGTH(i - 1);
      StoreHorizontal(t, k, i, 1, QuickestStencilWeights(lu, l0, ld, 1), 0.5 * (l0 + ld));
    }
  }
  // Horizontal, direction 2 (flow from segment I+1 to I).
  for (m.CURRENT_SEGMENT = 2; m.CURRENT_SEGMENT <= imx - 2; ++m.CURRENT_SEGMENT) {
    const Int i = m.CURRENT_SEGMENT;
    // The donor is now I+1 and the cell upstream of it I+2, which is why the loop ends at imx - 2.
    // Direction 2 at imx - 1 keeps the zeros from creation.
    const Real l0 = m.SEGMENT_LENGTH(i + 1);
    const Real ld = m.SEGMENT_LENGTH(i);
    for (Int k = 2; k <= kmx - 1; ++k) {
      const Real lu = m.K_BOTTOM(i + 2) < k ? l0 : m.SEGMENT_LENGTH(i + 2);
      StoreHorizontal(t, k, i, 2, QuickestStencilWeights(lu, l0, ld, 2), 0.5 * (l0 + ld));
    }
  }
  // Horizontal limiter factors of the ULTIMATE waterbodies.
  for (m.CURRENT_WATERBODY = 1; m.CURRENT_WATERBODY <= nwb; ++m.CURRENT_WATERBODY) {
    const Int jw = m.CURRENT_WATERBODY;
    // Skipped waterbodies keep zero limiter factors, so only the ULTIMATE scheme may read them.
    if (!m.ULTIMATE(jw)) continue;
    for (m.CURRENT_BRANCH = m.WATERBODY_FIRST_BRANCH(jw); m.CURRENT_BRANCH <= m.WATERBODY_LAST_BRANCH(jw);
         ++m.CURRENT_BRANCH) {
      const Int jb = m.CURRENT_BRANCH;
      for (m.CURRENT_SEGMENT = m.BRANCH_UPSTREAM_SEGMENT(jb);
           m.CURRENT_SEGMENT <= m.BRANCH_DOWNSTREAM_SEGMENT(jb); ++m.CURRENT_SEGMENT) {
        const Int i = m.CURRENT_SEGMENT;
        // Reads the spacing at i - 1, so a branch must start at segment 2 or later. Spacings of
        // 200 before and 100 after the cell give a ratio of 2 and a reciprocal of 0.5.
        const LimiterFactors f = SpacingLimiterFactors(
            m.SEGMENT_CENTRE_SPACING(i - 1), m.SEGMENT_CENTRE_SPACING(i), m.SEGMENT_LENGTH(i));
        t.HORIZONTAL_SPACING_RATIO(i) = f.r;
        t.HORIZONTAL_SPACING_RATIO_RECIPROCAL(i) = f.rinv;
        t.HORIZONTAL_CURVATURE_NEXT(i) = f.fn;
        t.HORIZONTAL_CURVATURE_SELF(i) = f.fs;
        t.HORIZONTAL_CURVATURE_PREVIOUS(i) = f.fp;
      }
    }
  }
  // Vertical weights and limiter factors, waterbody by waterbody.
  const StencilTables vertical = VerticalStencilTables(t);
  for (m.CURRENT_WATERBODY = 1; m.CURRENT_WATERBODY <= nwb; ++m.CURRENT_WATERBODY) {
    const Int jw = m.CURRENT_WATERBODY;
    for (Int k = 2; k <= kmx - 1; ++k) {
      const Real l0 = m.LAYER_HEIGHT(k, jw);
      const Real ld = m.LAYER_HEIGHT(k + 1, jw);
      // Downward flow: layer k is the donor and k - 1 lies upstream of it. Unlike the horizontal
      // case, no neighbour is replaced here.
      StoreStencil(vertical, k, 1, jw, QuickestStencilWeights(m.LAYER_HEIGHT(k - 1, jw), l0, ld, 1));
      t.VERTICAL_FACE_SPACING(k, jw) = 0.5 * (l0 + ld);
    }
    for (Int k = 2; k <= kmx - 2; ++k) {
      const Real ld = m.LAYER_HEIGHT(k, jw);
      // Upward flow swaps the roles: layer k + 1 is the donor and k + 2 lies upstream, so this
      // loop stops one layer earlier, at kmx - 2.
      const Real l0 = m.LAYER_HEIGHT(k + 1, jw);
      StoreStencil(vertical, k, 2, jw, QuickestStencilWeights(m.LAYER_HEIGHT(k + 2, jw), l0, ld, 2));
      t.VERTICAL_FACE_SPACING(k, jw) = 0.5 * (ld + l0);
    }
    // This test must stay below the two stencil loops, because every waterbody needs the stencils
    // and only the limiter factors belong to ULTIMATE.
    if (!m.ULTIMATE(jw)) continue;
    for (Int k = 2; k <= kmx - 1; ++k) {
      const LimiterFactors f = SpacingLimiterFactors(
          m.LAYER_CENTRE_SPACING(k - 1, jw), m.LAYER_CENTRE_SPACING(k, jw), m.LAYER_HEIGHT(k, jw));
      t.VERTICAL_SPACING_RATIO(k, jw) = f.r;
      t.VERTICAL_SPACING_RATIO_RECIPROCAL(k, jw) = f.rinv;
      t.VERTICAL_CURVATURE_NEXT(k, jw) = f.fn;
      t.VERTICAL_CURVATURE_SELF(k, jw) = f.fs;
      t.VERTICAL_CURVATURE_PREVIOUS(k, jw) = f.fp;
    }
  }
}

}  // namespace rv
