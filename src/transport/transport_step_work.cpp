// The transport work of one branch and step: what the face terms, the
// explicit update and the vertical solve of a pass need that does not depend
// on the quantity moved, formed once and read by every pass of the step.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/model.h"
#include "transport/transport.h"
#include "transport/transport_tables.h"

namespace rv {

namespace {

// The stencil code of HORIZONTAL_STENCIL: the columns of cells 1..3
// relative to the face's segment I, each -1 to 2.
Int StencilCode(Int s1, Int s2, Int s3) { return (s1 + 1) | (s2 + 1) << 2 | (s3 + 1) << 4; }

// Rows of face I below the bottom of segment I that the downstream segment
// still has carry no flux, also after the bottom of segment I was raised and
// those rows held the terms of an open face.  No pass writes them, so they
// are cleared once for every pass of the step.
void ClearFacesBelowUpstreamBottom(Model& m, Int cus, Int ds) {
  for (Int i = cus; i <= ds - 1; ++i) {
    for (Int k = m.K_BOTTOM(i) + 1; k <= m.K_BOTTOM(i + 1); ++k) m.HORIZONTAL_FACE_FLUX(k, i) = 0.0;
  }
}

void HorizontalFaceWork(Model& m) {
  TransportWork& t = m.transport;
  const auto [jw, kt, cus, ds] = BranchColumns(m);
  const Real dlt = m.DLT;
  ClearFacesBelowUpstreamBottom(m, cus, ds);

  if (m.UPWIND(jw)) {
    for (Int i = cus; i <= ds - 1; ++i) {
      const auto diffusivity = ColumnOf(m.HORIZONTAL_DIFFUSIVITY, i);
      const auto face_spacing = ColumnOf(t.HORIZONTAL_FACE_SPACING, i);
      const auto conductance = HorizontalWorkColumns(t, i).conductance;
      const Int kb = m.K_BOTTOM(i);
      for (Int k = kt; k <= kb; ++k) conductance[k] = diffusivity[k] / face_spacing[k];
    }
    return;
  }

  const bool ultimate = m.ULTIMATE(jw);
  const std::array<Array<Real, 3>*, 3> dispersion = {
      &t.HORIZONTAL_DISPERSION_WEIGHT_1, &t.HORIZONTAL_DISPERSION_WEIGHT_2, &t.HORIZONTAL_DISPERSION_WEIGHT_3};
  const StencilFamily tables(HorizontalStencilTables(t), &dispersion);
  for (Int i = cus; i <= ds - 1; ++i) {
    // The cell two downstream is used only for faces before the last one.
    const Int far = i < ds - 1 ? i + 2 : i + 1;
    const auto u_prev = ColumnOf(m.U, i - 1), u_here = ColumnOf(m.U, i), u_far = ColumnOf(m.U, far);
    const auto barrier_prev = ColumnOf(m.BARRIER_CELL, i - 1);
    const auto barrier_here = ColumnOf(m.BARRIER_CELL, i);
    const auto barrier_next = ColumnOf(m.BARRIER_CELL, i + 1);
    const auto diffusivity = ColumnOf(m.HORIZONTAL_DIFFUSIVITY, i);
    const auto face_spacing = ColumnOf(t.HORIZONTAL_FACE_SPACING, i);
    const HorizontalWorkColumns work(t, i);
    const Int kb_prev = m.K_BOTTOM(i - 1), kb_far = m.K_BOTTOM(far);
    const Real centre_spacing = m.SEGMENT_CENTRE_SPACING(i);
    const std::int64_t start[2] = {tables.ColumnStart(i, 1), tables.ColumnStart(i, 2)};
    const Int kb = m.K_BOTTOM(i);
    for (Int k = kt; k <= kb; ++k) {
      const Real u = u_here[k];
      const int d = u >= 0.0 ? 1 : 2;
      // Stencil cells in index order after the replacements: upstream of the
      // donor the donor itself where the upstream cell has no layer K, is a
      // barrier or sends no flow this way; a barrier donor keeps its own value.
      Int s1, s2, s3;
      if (d == 1) {
        s1 = barrier_prev[k] || kb_prev < k || u_prev[k] <= 0.0 ? 0 : -1;
        s2 = 0;
        s3 = barrier_here[k] ? 0 : 1;
      } else {
        s1 = 0;
        s2 = 1;
        s3 = i == ds - 1 || barrier_next[k] || kb_far < k || u_far[k] >= 0.0 ? 1 : 2;
        if (barrier_here[k]) s2 = s3 = 0;
      }
      work.stencil[k] = StencilCode(s1, s2, s3);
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
        work.a1[k] = d1 - u * e.e1;
        work.a2[k] = d2 - u * e.e2;
        work.a3[k] = d3 - u * e.e3;
      } else {
        work.e1[k] = e.e1;
        work.e2[k] = e.e2;
        work.e3[k] = e.e3;
        work.d1[k] = d1;
        work.d2[k] = d2;
        work.d3[k] = d3;
        work.courant[k] = cour;
      }
    }
  }
}

void VerticalFaceWork(Model& m) {
  TransportWork& t = m.transport;
  const auto [jw, kt, cus, ds] = BranchColumns(m);
  if (m.UPWIND(jw)) return;  // upwind face values need no work
  const Real dlt = m.DLT;
  const bool ultimate = m.ULTIMATE(jw);
  const StencilFamily tables(VerticalStencilTables(t), nullptr);
  const std::int64_t start[2] = {tables.ColumnStart(1, jw), tables.ColumnStart(2, jw)};
  const auto layer_height = ColumnOf(m.LAYER_HEIGHT, jw);
  const auto face_spacing = ColumnOf(t.VERTICAL_FACE_SPACING, jw);

  for (Int i = cus; i <= ds; ++i) {
    const Int kb = m.K_BOTTOM(i);
    const auto w_column = ColumnOf(m.W, i);
    const auto diffusivity = ColumnOf(m.VERTICAL_DIFFUSIVITY_LIMITED, i);
    const VerticalWorkColumns work(t, i);
    const Real hs = m.SURFACE_LAYER_THICKNESS_NEW(i);
    const Real as = m.SURFACE_LAYER_CENTRE_SPACING(i);
    for (Int k = kt; k <= kb - 1; ++k) {
      const Real w = w_column[k];
      const int d = w >= 0.0 ? 1 : 2;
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
      work.e1[k] = e.e1;
      work.e2[k] = e.e2;
      work.e3[k] = e.e3;
      if (!ultimate) continue;
      LimiterFactors f;
      if (d == 1 && k == kt) {
        f = WithReciprocal(1.0, 1.0, -2.0, 1.0);
      } else if (d == 1 && k == kt + 1) {
        f = SpacingLimiterFactors(as, m.LAYER_CENTRE_SPACING(kt + 1, jw), m.LAYER_HEIGHT(kt + 1, jw));
      } else if (d == 2 && k == kt) {
        // The nominal spacing below the surface layer, A(KT).
        f = SpacingLimiterFactors(as, m.LAYER_CENTRE_SPACING(kt, jw), m.LAYER_HEIGHT(kt + 1, jw));
      } else {
        const Int donor = d == 1 ? k : k + 1;
        f = {t.VERTICAL_SPACING_RATIO(donor, jw), t.VERTICAL_CURVATURE_NEXT(donor, jw),
             t.VERTICAL_CURVATURE_SELF(donor, jw), t.VERTICAL_CURVATURE_PREVIOUS(donor, jw),
             t.VERTICAL_SPACING_RATIO_RECIPROCAL(donor, jw)};
      }
      work.courant[k] = cour;
      work.SetLimiter(k, f);
    }
  }
}

// Pivots and elimination ratios of the forward sweep of every column that
// is not a single-layer column, from the coefficients just formed.
void TridiagonalElimination(Model& m) {
  TransportWork& t = m.transport;
  const auto [jw, kt, cus, ds] = BranchColumns(m);
  for (Int i = cus; i <= ds; ++i) {
    if (m.SINGLE_LAYER_SEGMENT(i)) continue;
    const Int kb = m.K_BOTTOM(i);
    const auto lower = ColumnOf(t.TRIDIAGONAL_LOWER, i);
    const auto diag = ColumnOf(t.TRIDIAGONAL_DIAGONAL, i);
    const auto upper = ColumnOf(t.TRIDIAGONAL_UPPER, i);
    const auto pivot = ColumnOf(t.TRIDIAGONAL_PIVOT, i);
    const auto ratio = ColumnOf(t.TRIDIAGONAL_ELIMINATION_RATIO, i);
    Real p = diag[kt];
    pivot[kt] = p;
    for (Int k = kt + 1; k <= kb; ++k) {
      const Real r = lower[k] / p;
      p = diag[k] - r * upper[k - 1];
      ratio[k] = r;
      pivot[k] = p;
    }
  }
}

#ifdef RV_BOUNDS_CHECK
// FNV-1a over the bits of every input of the step work of the current
// branch: columns CUS - 1 .. DS + 1 of the velocities, diffusivities, areas
// and widths, the surface values of those segments, the bottom layers and
// barriers, and the scalars and switches of the waterbody.
struct Fingerprint {
  std::uint64_t value = 14695981039346656037ULL;
  template <class T>
  void Add(const T& x) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &x, sizeof bytes);
    for (unsigned char b : bytes) value = (value ^ b) * 1099511628211ULL;
  }
  template <class T>
  void AddColumn(const Indexed<T, 2>& a, Int i) {
    for (Int k = 1; k <= a.Count(1); ++k) Add(a(k, i));
  }
};

std::uint64_t StepWorkInputs(const Model& m) {
  const auto [jw, kt, cus, ds] = BranchColumns(m);
  Fingerprint h;
  h.Add(m.DLT);
  h.Add(kt);
  h.Add(cus);
  h.Add(ds);
  h.Add(m.UPWIND(jw));
  h.Add(m.ULTIMATE(jw));
  h.Add(m.VERTICAL_TRANSPORT_WEIGHT(jw));
  const Int first = cus - 1 < 1 ? 1 : cus - 1;
  const Int last = ds + 1 > m.SEGMENT_COUNT ? m.SEGMENT_COUNT : ds + 1;
  for (Int i = first; i <= last; ++i) {
    h.AddColumn(m.U, i);
    h.AddColumn(m.W, i);
    h.AddColumn(m.HORIZONTAL_DIFFUSIVITY, i);
    h.AddColumn(m.VERTICAL_DIFFUSIVITY, i);
    h.AddColumn(m.VERTICAL_DIFFUSIVITY_LIMITED, i);
    h.AddColumn(m.CELL_AREA, i);
    h.AddColumn(m.WIDTH_LAYER_BOTTOM, i);
    h.AddColumn(m.BARRIER_CELL, i);
    h.Add(m.K_BOTTOM(i));
    h.Add(m.SINGLE_LAYER_SEGMENT(i));
    h.Add(m.SURFACE_LAYER_THICKNESS_NEW(i));
    h.Add(m.SURFACE_LAYER_CENTRE_SPACING(i));
    h.Add(m.SURFACE_LAYER_AREA_NEW(i));
  }
  return h.value;
}
#endif

[[noreturn]] void StaleStepWork(const Model& m, const char* what) {
  std::fprintf(stderr,
               "transport step work of branch %d does not belong to this pass: its %s differs "
               "(formed for step %d, the pass is in step %d)\n",
               m.CURRENT_BRANCH, what, m.transport.STEP_WORK_ITERATION(m.CURRENT_BRANCH), m.NIT);
  std::abort();
}

}  // namespace

void FormTransportStepWork(Model& m) {
  HorizontalFaceWork(m);
  VerticalFaceWork(m);
  TransportVerticalCoefficients(m);
  TridiagonalElimination(m);
  TransportWork& t = m.transport;
  const Int jb = m.CURRENT_BRANCH;
  t.STEP_WORK_ITERATION(jb) = m.NIT;
  t.STEP_WORK_TIME_STEP(jb) = m.DLT;
  t.STEP_WORK_SURFACE_LAYER(jb) = m.CURRENT_SURFACE_LAYER;
  t.STEP_WORK_UPSTREAM_SEGMENT(jb) = m.CURRENT_UPSTREAM_SEGMENT;
#ifdef RV_BOUNDS_CHECK
  t.STEP_WORK_INPUTS(jb) = StepWorkInputs(m);
#endif
}

void CheckStepWork(const Model& m) {
  const TransportWork& t = m.transport;
  const Int jb = m.CURRENT_BRANCH;
  if (t.STEP_WORK_ITERATION(jb) != m.NIT) StaleStepWork(m, "step");
  // The bits of DLT, so that a step length that is not a number is still
  // the same step's.
  if (std::bit_cast<std::uint64_t>(t.STEP_WORK_TIME_STEP(jb)) != std::bit_cast<std::uint64_t>(m.DLT)) {
    StaleStepWork(m, "time step");
  }
  if (t.STEP_WORK_SURFACE_LAYER(jb) != m.CURRENT_SURFACE_LAYER) StaleStepWork(m, "surface layer");
  if (t.STEP_WORK_UPSTREAM_SEGMENT(jb) != m.CURRENT_UPSTREAM_SEGMENT) {
    StaleStepWork(m, "first active segment");
  }
#ifdef RV_BOUNDS_CHECK
  if (t.STEP_WORK_INPUTS(jb) != StepWorkInputs(m)) StaleStepWork(m, "input (velocity, diffusivity or geometry)");
#endif
}

}  // namespace rv
