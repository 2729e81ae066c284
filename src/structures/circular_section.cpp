#include "structures/circular_section.h"

#include <cmath>
#include <limits>

#include "model/model.h"
#include "structures/root_finding.h"

namespace rv {

namespace {
// Angle whose sine is (2y - D) / D: -pi/2 at the invert, 0 at half depth.
Real HalfDepthAngle(Real y, Real d) { return std::asin((2.0 / d) * (y - d / 2.0)); }
}  // namespace

Real CircularFlowArea(Real y, Real d) {
  if (y >= d) return 0.7853981633975 * d * d;
  const Real s = HalfDepthAngle(y, d);
  return d * d / 4.0 * s + (y - d / 2.0) * std::sqrt(y * (d - y)) + 0.39269908169875 * d * d;
}

Real CircularTopWidth(Real y, Real d) {
  if (y >= d) return 0.005 * d;
  return 2.0 * std::sqrt((d - y) * y);
}

Real CircularWettedPerimeter(Real y, Real d) {
  if (y >= d) return 3.14159265359 * d;
  return d * (HalfDepthAngle(y, d) + 1.570796326795);
}

Real CriticalFlowResidual(Model& m, Real y, Real q) {
  const Real d = m.culvert.CULVERT_DIAMETER;
  const Real a = CircularFlowArea(y, d);
  return q * q * CircularTopWidth(y, d) / (m.GRAVITY * (a * a * a)) - 1.0;
}

Real CulvertCriticalDepth(Model& m, Real q) {
  if (q == 0.0) return 0.0;
  const Real d = m.culvert.CULVERT_DIAMETER;
  // Below the crown the residual falls from +infinity at the invert towards -1
  // as the top width closes, so a root always lies in (0, D); only the jump to
  // the slot width at the crown can hide it from the bracket search, for a flow
  // so large that even the slot is supercritical.  That root lies within a few
  // millionths of D below the crown: the crown is its critical depth.
  if (CriticalFlowResidual(m, d, q) >= 0.0) return d;
  Real lower = 1.0e-7 * d;
  Real upper = d;
  const Real y = FindRootBrent(m, CriticalFlowResidual, lower, upper, 0.001, q);
  if (y > 0.0 && y <= d) return y;
  // A flow so small that its critical depth lies below every depth the search
  // could evaluate: as good as dry, but still above the invert.
  return std::numeric_limits<Real>::min();
}

}  // namespace rv
