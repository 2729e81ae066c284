// Oxygen saturation and the two limbs of the temperature rate multipliers.
#include <cmath>

#include "kinetics/kinetics.h"
#include "kinetics/kinetics_internal.h"

namespace rv {

using kinetics_detail::Limb;

Real DissolvedOxygenSaturation(Real t, Real s, Real p, bool salt) {
  // Fresh water at sea-level pressure, scaled to the pressure at the surface.
  Real c = std::exp(7.7117 - 1.31403 * std::log(t + 45.93)) * p;
  if (salt) {
    const Real tk = t + 273.15;
    c = std::exp(std::log(c) - s * (0.017674 - 10.754 / tk + 2140.7 / (tk * tk)));
  }
  return c;
}

Real BranchPressureAltitudeFactor(const Model& m, Int kt, Int jb, Int iu, Int id) {
  const Int mid = (iu + id) / 2;
  const Real e = m.EL_LAYER_TOP(kt, mid) - m.Z(mid) * m.COS_BRANCH_SLOPE(jb);
  return std::pow(1.0 - 2.257336343115124e-05 * e, 5.25);
}

Real RisingLimbMultiplier(Real t, Real t1, Real t2, Real k1, Real k2) {
  return Limb::Rising(t1, t2, k1, k2).Value(t);
}

Real FallingLimbMultiplier(Real t, Real t3, Real t4, Real k3, Real k4) {
  return Limb::Falling(t3, t4, k3, k4).Value(t);
}

}  // namespace rv
