#include "transport/shading.h"

#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "transport/heat_exchange.h"

namespace rv {

namespace {

// Horizon angle (rad) at sun azimuth az (0 < az <= 2 pi), interpolated
// linearly between the sector starts; the last sector closes on the first.
Real HorizonAtAzimuth(Model& m, Int i, Real az) {
  const Real pi = m.PI;
  const Real width = 2.0 * pi * 0.05555555555555555;
  Int k = 1;  // the sector of az: past the start of sector 18 it is 18
  while (k < 18 && !(m.SHADE_SECTOR_AZIMUTH(k) < az && az <= m.SHADE_SECTOR_AZIMUTH(k + 1))) ++k;
  const Int next = k == 18 ? 1 : k + 1;
  return m.TOPOGRAPHIC_SHADE_ANGLE(i, k) +
         (az - m.SHADE_SECTOR_AZIMUTH(k)) *
             (m.TOPOGRAPHIC_SHADE_ANGLE(i, next) - m.TOPOGRAPHIC_SHADE_ANGLE(i, k)) / width;
}

// True when the left-bank vegetation faces the sun at azimuth az
// (0 < az <= 2 pi) for segment orientation o, both clockwise from north.
// The orientation is first brought into 0 < o <= 2 pi; with it there the
// bank is decided for every azimuth.
bool LeftBankFacesSun(Real o, Real az, Real pi) {
  const Real two_pi = 2.0 * pi;
  if (!(o > 0.0 && o <= two_pi)) {
    o = std::fmod(o, two_pi);
    if (o <= 0.0) o += two_pi;
  }
  if (o <= pi) return o < az && az <= o + pi;
  // For orientations past pi, due north counts as azimuth 0.
  const Real a = az == two_pi ? 0.0 : az;
  return (o <= a && a < two_pi) || (0.0 <= a && a < o - pi);
}

}  // namespace

void ShadeFactor(Model& m) {
  const Int jw = m.CURRENT_WATERBODY;
  const Int jb = m.CURRENT_BRANCH;
  const Int i = m.CURRENT_SEGMENT;
  const Int kt = m.CURRENT_SURFACE_LAYER;
  const Real pi = m.PI;
  for (Int k = 1; k <= 18; ++k) {
    m.SHADE_SECTOR_AZIMUTH(k) = static_cast<Real>(k - 1) * pi * 0.11111111111111112;
  }
  if (m.SHORT_WAVE_INPUT(jw)) SunPosition(m, m.JDAY);

  const Real altitude = m.SUN_ALTITUDE(jw);
  if (altitude < 0.0) {
    m.SHADE(i) = 0.0;
    return;
  }
  const Real ar = altitude * 0.0174532925239284;

  // Sun azimuth clockwise from north; due north is taken as 2 pi.
  const Real h = m.SUN_HOUR_ANGLE(jw);
  const Real dec = m.SUN_DECLINATION(jw);
  const Real phi = m.LATITUDE(jw) * 0.017453;
  const Real x = std::clamp(
      (std::cos(phi) * std::sin(dec) - std::sin(phi) * std::cos(dec) * std::cos(h)) / std::cos(ar),
      -1.0, 1.0);
  Real az = std::acos(x);
  if (h >= 0.0) az = 2.0 * pi - az;
  if (az == 0.0) az = 2.0 * pi;

  Real sf;  // shaded fraction
  if (HorizonAtAzimuth(m, i, az) >= ar) {
    sf = 0.9;  // the sun is behind the horizon
  } else {
    const Real o = m.SEGMENT_ORIENTATION(i);
    if (az + pi == o || az == o || az == o + pi) {
      sf = 0.0;  // the sun shines along the channel
    } else {
      const bool left = LeftBankFacesSun(o, az, pi);
      const Real wse = m.EL_LAYER_TOP(kt, i) - std::cos(m.BRANCH_SLOPE_ANGLE(jb)) * m.Z(i);
      const Real top = left ? m.LEFT_BANK_VEGETATION_TOP(i) : m.RIGHT_BANK_VEGETATION_TOP(i);
      const Real dist = left ? m.LEFT_BANK_VEGETATION_DISTANCE(i) : m.RIGHT_BANK_VEGETATION_DISTANCE(i);
      const Real day = static_cast<Real>(m.JDAY_INTEGER);
      const bool window = m.SHADE_WINDOW_FIRST_DAY(i) < day && day <= m.SHADE_WINDOW_LAST_DAY(i);
      Real dens;
      if (left) {
        dens = window ? m.LEFT_BANK_SHADE_DENSITY_WINDOW(i) : m.LEFT_BANK_SHADE_DENSITY(i);
      } else {
        dens = window ? m.RIGHT_BANK_SHADE_DENSITY_WINDOW(i) : m.RIGHT_BANK_SHADE_DENSITY(i);
      }
      if (top < wse) {
        sf = 0.0;
      } else {
        const Real shadow = (top - wse) / std::tan(ar);
        const Real b = m.WIDTH(m.K_TOP_SEGMENT(i), i);
        const Real gap = std::max(0.0, dist - 0.5 * b);
        const Real across = std::abs(std::sin(o - az));
        sf = gap / across < shadow ? std::min(b, across * shadow - gap) * dens / b : 0.0;
      }
    }
  }
  m.SHADE(i) = std::max(0.0, 1.0 - sf);
}

}  // namespace rv
