// Density of water (kg/m3) from temperature, dissolved matter and suspended
// solids: the one density function of the model.
#pragma once

#include <cmath>

#include "model/array.h"

namespace rv {

struct Model;

// Density of water with temperature t (deg C), dissolved matter ds and
// suspended solids ss (g/m3).  The water type of the waterbody decides what
// ds is: fresh-water total dissolved solids (g/m3), salinity, or nothing;
// `solids` adds the suspended-solids term.  The sum is built in five stages,
// each stored as an 8-byte real, and 999 is added last.  A negative salinity
// counts as 0 (it has no real 1.5 power).
inline Real DensityOfWater(Real t, Real ds, Real ss, bool fresh, bool salt, bool solids) {
  // Pure-water polynomial without its leading 999 (Horner's scheme).
  Real s = ((((6.536332e-9 * t - 1.120083e-6) * t + 1.001685e-4) * t - 9.09529e-3) * t +
            6.793952e-2) * t + 0.842594;
  if (solids) s = s + 6.2e-4 * ss;
  if (fresh) s = s + ((4.99e-8 * t - 3.87e-6) * t + 8.221e-4) * ds;
  if (salt) {
    const Real sal = ds > 0.0 ? ds : 0.0;
    const Real a = (1.0227e-4 - 1.6546e-6 * t) * t - 5.72466e-3;
    const Real b = ((((5.3875e-9 * t - 8.2467e-7) * t + 7.6438e-5) * t - 4.0899e-3) * t + 0.824493);
    s = std::pow(sal, 1.5) * a + (b * sal + s) + 4.8314e-4 * (sal * sal);
  }
  return s + 999.0;
}

// Density for the water type of CURRENT_WATERBODY and the run's
// suspended-solids switch.
Real WaterDensity(Model& m, const Real& t, const Real& ds, const Real& ss);

}  // namespace rv
