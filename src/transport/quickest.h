// Geometric weights of the QUICKEST face interpolation and the ULTIMATE
// limiter, shared by the weight tables and the face terms of the transport.
#pragma once

#include <cmath>

#include "model/array.h"

namespace rv {

// Weights of one face for a stencil with upstream length lu, donor length
// l0 and downstream length ld (m), flow direction 1 (toward higher index)
// or 2.  Suffixes 1..3 name the cells in index order.
struct QuickestStencil {
  Real linear_downstream;  // L0 / (L0 + LD)
  Real donor_squared;      // L0^2
  Real linear_donor;       // LD / (L0 + LD)
  Real denominator_1, denominator_2, denominator_3;
  Real gradient_1, gradient_2, gradient_3;
};

inline QuickestStencil QuickestStencilWeights(Real lu, Real l0, Real ld, int direction) {
  QuickestStencil w;
  const Real m = l0 < ld ? l0 : ld;
  w.linear_downstream = l0 / (l0 + ld);
  w.donor_squared = l0 * l0;
  w.linear_donor = ld / (l0 + ld);
  if (direction == 1) {
    w.denominator_1 = 0.25 * (lu + l0) * (lu + 2.0 * l0 + ld);
    w.denominator_2 = -0.25 * (l0 + ld) * (lu + l0);
    w.denominator_3 = 0.25 * (l0 + ld) * (lu + 2.0 * l0 + ld);
    w.gradient_1 = 0.5 * (l0 - ld) * m;
    w.gradient_2 = 0.5 * (lu + 2.0 * l0 - ld) * m;
    w.gradient_3 = 0.5 * (lu + 3.0 * l0) * m;
  } else {
    w.denominator_1 = 0.25 * (lu + 2.0 * l0 + ld) * (l0 + ld);
    w.denominator_2 = -0.25 * (lu + l0) * (l0 + ld);
    w.denominator_3 = 0.25 * (lu + l0) * (lu + 2.0 * l0 + ld);
    w.gradient_1 = -0.5 * (lu + 3.0 * l0) * m;
    w.gradient_2 = 0.5 * (ld - 2.0 * l0 - lu) * m;
    w.gradient_3 = 0.5 * (ld - l0) * m;
  }
  return w;
}

// Face weights e1..e3 of the three stencil cells for Courant number cour
// (signed) and diffusion number diff; the downstream cell (cell 3 in
// direction 1, cell 1 in direction 2) also carries the linear weight.
struct FaceWeights {
  Real e1, e2, e3;
};

inline constexpr Real kOneSixth = 1.0 / 6.0;

inline FaceWeights QuickestFaceWeights(const QuickestStencil& w, Real cour, Real diff, int direction) {
  const Real tc = 2.0 * w.donor_squared * (cour * cour / 6.0 + diff - kOneSixth);
  FaceWeights e;
  e.e1 = (tc - 0.5 * cour * w.gradient_1) / w.denominator_1;
  e.e2 = (tc - 0.5 * cour * w.gradient_2) / w.denominator_2 + w.linear_donor;
  e.e3 = (tc - 0.5 * cour * w.gradient_3) / w.denominator_3;
  if (direction == 1) {
    e.e3 += w.linear_downstream;
  } else {
    e.e1 += w.linear_downstream;
  }
  return e;
}

// Limiter factors of the donor cell: spacing ratio and curvature weights of
// the next, own and previous cell, and the reciprocal 1 / r of the ratio.
struct LimiterFactors {
  Real r, fn, fs, fp, rinv;
};

// The factors r, fn, fs, fp with the reciprocal of r formed.
inline LimiterFactors WithReciprocal(Real r, Real fn, Real fs, Real fp) {
  return {r, fn, fs, fp, 1.0 / r};
}

// Limiter factors of a cell of length h whose centre lies ap from the
// centre of the previous cell and a from that of the next (m).
inline LimiterFactors SpacingLimiterFactors(Real ap, Real a, Real h) {
  return WithReciprocal(ap / a, 2.0 * (h * h) / ((ap + a) * a), -2.0 * (h * h) / (ap * a),
                        2.0 * (h * h) / ((ap + a) * ap));
}

// ULTIMATE limited face value for velocity v, Courant number cour, stencil
// values c1..c3 in index order, upstream and downstream values cu and cd and
// the QUICKEST value q.
inline Real UltimateFaceValue(Real v, Real cour, Real c1, Real c2, Real c3, Real cu, Real cd, Real q,
                              const LimiterFactors& f) {
  const Real s = v >= 0.0 ? 1.0 : -1.0;
  const Real delc = s * (f.r * c3 + (f.rinv - f.r) * c2 - f.rinv * c1);
  const Real curv = f.fn * c3 + f.fs * c2 + f.fp * c1;
  const Real adelc = std::abs(delc);
  const Real acurv = std::abs(curv);
  if (0.6 * adelc >= acurv) return q;
  if (acurv >= adelc) return c2;
  const Real acour = std::abs(cour);
  if (acour == 0.0) return 0.0;
  const Real cref = cu + (c2 - cu) / acour;
  if (delc <= 0.0) {
    const Real b = c2 < cref ? cd : (cd > cref ? cd : cref);
    if (q < b || q > c2) return q <= 0.0 ? 0.0 : 0.5 * (c2 + b);
    return q;
  }
  const Real b = c2 > cref ? cd : (cd < cref ? cd : cref);
  if (q > b || q < c2) return 0.5 * (c2 + b);
  return q;
}

}  // namespace rv
