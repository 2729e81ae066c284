#include "structures/root_finding.h"

#include <cmath>

namespace rv {

namespace {
constexpr Real kEps = 3.0e-8;  // relative machine precision assumed by the tolerance
constexpr int kMaxShrink = 40;
constexpr int kMaxWiden = 50;
constexpr int kMaxIterations = 100;

Real SignOf(Real magnitude, Real sign) { return sign >= 0.0 ? std::fabs(magnitude) : -std::fabs(magnitude); }
}  // namespace

Real FindRootBrent(Model& m, RootFunction f, Real& x1, Real& x2, Real tol, Real q) {
  Real f1 = f(m, x1, q);
  Real f2 = f(m, x2, q);

  // Move the lower end towards 0 until the function is positive there.
  if (f1 <= 0.0) {
    for (int i = 0; i < kMaxShrink; ++i) {
      x1 = 0.1 * x1;
      f1 = f(m, x1, q);
      if (f1 > 0.0) break;
    }
  }

  // Widen the bracket on the side of the smaller magnitude until the sign changes.
  for (int i = 0; i < kMaxWiden; ++i) {
    if (f1 * f2 < 0.0) break;
    if (std::fabs(f1) < std::fabs(f2)) {
      x1 = x1 + 0.1 * (x1 - x2);
      f1 = f(m, x1, q);
    } else {
      x2 = x2 + 0.1 * (x2 - x1);
      f2 = f(m, x2, q);
    }
  }

  // Brent: inverse quadratic interpolation, safeguarded by bisection.  b is the
  // best estimate, a the previous one, c the point that keeps the root
  // bracketed with b.
  Real a = x1;
  Real b = x2;
  Real c = x2;
  Real fa = f(m, a, q);
  Real fb = f(m, b, q);
  Real fc = fb;
  Real d = 0.0;
  Real e = 0.0;
  for (int iteration = 1; iteration <= kMaxIterations; ++iteration) {
    if ((fb > 0.0 && fc > 0.0) || (fb < 0.0 && fc < 0.0)) {
      c = a;
      fc = fa;
      d = b - a;
      e = d;
    }
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    const Real tol1 = 2.0 * kEps * std::fabs(b) + 0.5 * tol;
    const Real xm = 0.5 * (c - b);
    if (std::fabs(xm) <= tol1 || fb == 0.0) return b;
    if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
      const Real s = fb / fa;
      Real p;
      Real qq;
      if (a == c) {
        p = 2.0 * xm * s;
        qq = 1.0 - s;
      } else {
        qq = fa / fc;
        const Real r = fb / fc;
        p = s * (2.0 * xm * qq * (qq - r) - (b - a) * (r - 1.0));
        qq = (qq - 1.0) * (r - 1.0) * (s - 1.0);
      }
      if (p > 0.0) qq = -qq;
      p = std::fabs(p);
      const Real min1 = 3.0 * xm * qq - std::fabs(tol1 * qq);
      const Real min2 = std::fabs(e * qq);
      if (2.0 * p < (min1 < min2 ? min1 : min2)) {
        e = d;  // interpolation accepted
        d = p / qq;
      } else {
        d = xm;  // interpolation failed: bisect
        e = d;
      }
    } else {
      d = xm;  // bounds shrinking too slowly: bisect
      e = d;
    }
    a = b;
    fa = fb;
    if (std::fabs(d) > tol1) {
      b += d;
    } else {
      b += SignOf(tol1, xm);
    }
    fb = f(m, b, q);
  }
  return b;
}

}  // namespace rv
