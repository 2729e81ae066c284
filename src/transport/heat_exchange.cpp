#include "transport/heat_exchange.h"

#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "structures/root_finding.h"

namespace rv {

Real WindAtTwoMetres(const Model& m, Int jw, Int i) {
  // 6.502290170873972 = ln(2 / 0.003): a logarithmic profile of roughness 0.003 m.
  return m.WIND_SPEED(jw) * m.WIND_SHELTERING(i) * 6.502290170873972 /
         std::log(m.WIND_HEIGHT(jw) * 333.3333333333333);
}

void SunPosition(Model& m, Real jday) {
  const Int jw = m.CURRENT_WATERBODY;
  const Real pi = m.PI;
  // Day of the year; every conversion to a whole number truncates toward 0.
  const Int year = static_cast<Int>(jday * 0.0027397260273972603);
  const Int day = static_cast<Int>(jday - static_cast<Real>(365 * year));
  const Int e = day + year / 4;
  m.EQUATION_OF_TIME = 0.17 * std::sin(pi * static_cast<Real>(e - 80) * 0.010723860589812333) -
                       0.129 * std::sin(pi * static_cast<Real>(e - 8) * 0.005633802816901409);
  // Local time: the remainder of the longitude after whole 15-degree steps.
  const Real lon = m.LONGITUDE(jw);
  const Real lon_steps = static_cast<Real>(15 * static_cast<Int>(lon * 0.06666666666666667));
  const Real hour = 24.0 * (jday - static_cast<Real>(static_cast<Int>(jday)));
  m.SUN_HOUR_ANGLE(jw) =
      (hour - (lon - lon_steps) * 0.0666667 + m.EQUATION_OF_TIME) * 0.261799 - 3.141588;
  // Declination by the Spencer series.
  const Real g = pi * static_cast<Real>(e - 1) * 0.005479452054794521;
  m.SUN_DECLINATION(jw) = 0.070257 * std::sin(g) - 0.399912 * std::cos(g) -
                          0.006758 * std::cos(2.0 * g) + 0.000907 * std::sin(2.0 * g) -
                          0.002697 * std::cos(3.0 * g) + 0.00148 * std::sin(3.0 * g) + 0.006918;
  const Real phi = m.LATITUDE(jw) * 0.0174533;
  const Real dec = m.SUN_DECLINATION(jw);
  // Rounding can carry the sine just past 1 with the sun at the zenith.
  const Real sine = std::clamp(
      std::sin(phi) * std::sin(dec) + std::cos(phi) * std::cos(dec) * std::cos(m.SUN_HOUR_ANGLE(jw)),
      -1.0, 1.0);
  m.SUN_ALTITUDE(jw) = 57.2957795 * std::asin(sine);
}

void ShortWaveRadiation(Model& m, const Real& jday) {
  SunPosition(m, jday);
  const Int jw = m.CURRENT_WATERBODY;
  const Real a = m.SUN_ALTITUDE(jw);
  const Real c = m.CLOUD(jw);
  if (a > 0.0) {
    m.SRON(jw) = 0.1314 * (24.0 - 0.156 * (c * c)) *
                 (2.044 * a + 0.1296 * (a * a) - 0.001941 * (a * a * a) +
                  7.591e-6 * ((a * a) * (a * a)));
  } else {
    m.SRON(jw) = 0.0;
  }
}

Real WindFunctionConversion(Real c) {
  // 7.60796 turns W/m2 into BTU/ft2/day and 2.23694 m/s into mph; the
  // factors of the exponents 1 and 2 are kept as they have always been given.
  if (c == 1.0) return 3.401062;
  if (c == 2.0) return 1.520411;
  return 7.60796 / std::pow(2.23694, c);
}

namespace {

// The meteorology of the equilibrium balance of the current segment, in
// British units: degrees Fahrenheit, BTU/ft2/day, miles per hour.
struct EquilibriumWeather {
  Real td;  // dew point, F
  Real ta;  // air temperature, F
  Real fw;  // wind function, BTU/ft2/day per mm of mercury
  Real sw;  // short-wave radiation reaching the water, BTU/ft2/day
  Real ra;  // atmospheric radiation, BTU/ft2/day
};

EquilibriumWeather WeatherOf(const Model& m) {
  const Int jw = m.CURRENT_WATERBODY;
  const Int i = m.CURRENT_SEGMENT;
  EquilibriumWeather w{};
  w.td = 1.8 * m.TDEW(jw) + 32.0;
  w.ta = 1.8 * m.TAIR(jw) + 32.0;
  w.sw = m.SRON(jw) * m.SHADE(i) * 7.60796;
  const Real u2 = WindAtTwoMetres(m, jw, i) * 2.23714;
  const Real c = m.WIND_FUNCTION_C(jw);
  w.fw = 7.60796 * m.WIND_FUNCTION_A(jw) +
         WindFunctionConversion(c) * m.WIND_FUNCTION_B(jw) * std::pow(u2, c);
  const Real ta_r = w.ta + 459.67;
  w.ra = 3.1872e-8 * ((ta_r * ta_r) * (ta_r * ta_r));
  return w;
}

// One pass of the balance: from the estimate `et` (F) the exchange
// coefficient `k` (BTU/ft2/day/F) and the next estimate, which is returned.
Real NextEstimate(const EquilibriumWeather& w, Real et, Real& k) {
  const Real t = (w.td + et) / 2.0;
  const Real beta = 0.255 - 0.0085 * t + 0.000204 * (t * t);
  k = (beta + 0.26) * w.fw + 15.7;
  return (beta * w.td + 0.26 * w.ta) * (k - 15.7) / ((beta + 0.26) * k) + (w.sw + w.ra - 1801.0) / k;
}

// Distance (F) from the estimate `base` + `offset` to the next one: zero at
// the equilibrium temperature of the current segment.  The root is sought as
// an offset from a nearby estimate so that the root finder's tolerance, which
// grows with the size of its unknown, stays that of a small number.
Real EquilibriumResidual(Model& m, Real offset, Real base) {
  Real k = 0.0;
  const Real et = base + offset;
  return NextEstimate(WeatherOf(m), et, k) - et;
}

// Under strong sun and light wind the replacements overshoot and swing about
// the fixed point without settling.  From the last estimate `et` and its
// successor `en` (F) the search walks toward the successor, doubling its
// step, until the residual changes sign, and then solves for the root to
// well within 1e-6 C.  Without a sign change within reach the last estimate
// is kept.
Real EquilibriumFixedPoint(Model& m, Real et, Real en) {
  Real a = 0.0;
  Real fa = EquilibriumResidual(m, a, et);
  Real step = en - et;
  Real b = step;
  Real fb = EquilibriumResidual(m, b, et);
  for (int move = 0; move < 60 && (fa > 0.0) == (fb > 0.0) && fa != 0.0 && fb != 0.0; ++move) {
    a = b;
    fa = fb;
    step = 2.0 * step;
    b = a + step;
    fb = EquilibriumResidual(m, b, et);
  }
  if (fa == 0.0) return et + a;
  if (fb == 0.0) return et + b;
  if ((fa > 0.0) == (fb > 0.0)) return et;
  // The root finder keeps its first end where the residual is positive.
  Real x1 = fa > 0.0 ? a : b;
  Real x2 = fa > 0.0 ? b : a;
  return et + FindRootBrent(m, EquilibriumResidual, x1, x2, 1.0e-7, et);
}

}  // namespace

void EquilibriumTemperature(Model& m) {
  const Int i = m.CURRENT_SEGMENT;
  const EquilibriumWeather w = WeatherOf(m);
  // Fixed-point iteration from the dew point: at most ten replacements, the
  // coefficient always formed from the estimate that is kept.  Where they
  // have not settled to 0.05 F the fixed point is solved for instead.
  Real et = w.td;
  Real k = 0.0;
  bool converged = false;
  Real en = et;
  for (int replacement = 0;; ++replacement) {
    en = NextEstimate(w, et, k);
    converged = std::abs(en - et) <= 0.05;
    if (replacement == 10 || converged) break;
    et = en;
  }
  if (!converged) {
    et = EquilibriumFixedPoint(m, et, en);
    NextEstimate(w, et, k);
  }
  m.ET(i) = et * 0.5555555555555556 - 17.77777777777778;
  m.CSHE(i) = k * 0.23659 / m.VOLUMETRIC_HEAT_CAPACITY;
}

Real SaturationVapourPressure(Real t) {
  // 1.52178834 = 2.3026 x 0.6609.
  if (t > 0.0) return std::exp(2.3026 * 7.5 * t / (t + 237.3) + 1.52178834);
  return std::exp(2.3026 * 9.5 * t / (t + 265.5) + 1.52178834);
}

void SurfaceHeatTerms(Model& m, const Real& ts) {
  const Int jw = m.CURRENT_WATERBODY;
  const Int i = m.CURRENT_SEGMENT;
  const Real ea = SaturationVapourPressure(m.TDEW(jw));
  const Real es = SaturationVapourPressure(ts);
  const Real u2 = WindAtTwoMetres(m, jw, i);
  Real fw;
  if (m.EVAPORATION_VT_FORM(jw)) {
    // Virtual temperatures of the air and of the air at the surface.
    const Real tav = (m.TAIR(jw) + 273.0) / (1.0 - 0.0004973684210526315 * ea);
    const Real tsv = (ts + 273.0) / (1.0 - 0.0004973684210526315 * es);
    const Real dtv = std::max(tsv - tav, 0.0084 * (u2 * u2 * u2));
    fw = 3.59 * std::pow(dtv, 0.3333) + 4.26 * u2;
  } else {
    fw = m.WIND_FUNCTION_A(jw) + m.WIND_FUNCTION_B(jw) * std::pow(u2, m.WIND_FUNCTION_C(jw));
  }
  m.EVAPORATION_HEAT_FLUX(i) = fw * (es - ea);
  m.CONDUCTION_HEAT_FLUX(i) = fw * (ts - m.TAIR(jw)) * 0.47;
  const Real tk = ts + 273.15;
  m.BACK_RADIATION(i) = 5.51e-8 * ((tk * tk) * (tk * tk));
}

}  // namespace rv
