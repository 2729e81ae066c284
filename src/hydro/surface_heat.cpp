// Surface heat exchange and ice cover of an accepted step: the heat sources
// of the transported temperature from the exchange with the atmosphere, the
// short-wave radiation absorbed layer by layer, the exchange with the bottom
// sediment and the ice cover with its growth, melt and heat exchange.
//
// Every source goes into T_SOURCE_SINK (deg C m3/s) of its cell and, times
// DLT (so in deg C m3), into the branch's accumulator of its kind; the
// energy balance reads the accumulators.
#include <algorithm>
#include <cmath>
#include <string>

#include "hydro/hydro.h"
#include "model/model.h"
#include "output/warnings.h"
#include "platform/format.h"
#include "transport/heat_exchange.h"
#include "transport/shading.h"

namespace rv {

namespace {

constexpr Real kIceConductivity = 2.12;                      // W/m/K
constexpr Real kHeatToIceThickness = 3.273403726963929E-09;  // m of ice per J/m2
constexpr Real kFluxToTemperatureSource = 2.392E-07;         // K m3 per J (1 / rho Cp)

// Adds `amount` (deg C m3/s) to cell (k, i) and books it, times DLT, into
// `accumulator` of branch jb.
void AddHeat(Model& m, Array<Real, 1>& accumulator, Int jb, Int k, Int i, Real amount) {
  m.T_SOURCE_SINK(k, i) += amount;
  accumulator(jb) += amount * m.DLT;
}

// Light extinction of cell (k, i), 1/m: the water's own, and with
// constituents the particulate organic matter and zooplankton, and unless
// the extinction is read from input the algae and suspended solids.
Real LightExtinction(const Model& m, Int jw, Int k, Int i) {
  Real g = m.WATER_LIGHT_EXTINCTION(jw);
  if (!m.CONSTITUENTS_ACTIVE) return g;
  g += m.ORGANIC_LIGHT_EXTINCTION(jw) * (m.LPOM(k, i) + m.RPOM(k, i) + m.ZOOPLANKTON(k, i));
  if (!m.EXTINCTION_INPUT(jw)) {
    Real algae = 0.0;
    for (Int j = 1; j <= m.ALGAL_GROUP_COUNT; ++j) {
      algae += m.ALGAL_LIGHT_EXTINCTION(j) * m.ALGAE(k, i, j);
    }
    Real solids = 0.0;
    for (Int j = 1; j <= m.SUSPENDED_SOLIDS_COUNT; ++j) solids += m.SUSPENDED_SOLIDS(k, i, j);
    g += algae + m.SOLIDS_LIGHT_EXTINCTION(jw) * solids;
  }
  return g;
}

// Open-water exchange with the atmosphere into the surface cell, term by
// term or by the equilibrium temperature.
void OpenWaterExchange(Model& m, Int jw, Int jb, Int kt, Int i) {
  const Real rc = m.VOLUMETRIC_HEAT_CAPACITY;
  const Real b = m.WIDTH(m.K_TOP_SEGMENT(i), i);
  const Real l = m.SEGMENT_LENGTH(i);
  Real s;
  if (m.HEAT_TERM_BY_TERM(jw)) {
    SurfaceHeatTerms(m, m.T_CURRENT(kt, i));
    const Real qs = m.SRON(jw) * m.SHADE(i);
    m.NET_SURFACE_HEAT_FLUX(i) = qs + m.LONGWAVE_RADIATION(jw) - m.BACK_RADIATION(i) -
                                 m.EVAPORATION_HEAT_FLUX(i) - m.CONDUCTION_HEAT_FLUX(i);
    s = m.NET_SURFACE_HEAT_FLUX(i) / rc * b * l;
  } else {
    EquilibriumTemperature(m);
    s = (m.ET(i) - m.T_CURRENT(kt, i)) * m.CSHE(i) * b * l;
  }
  AddHeat(m, m.HEAT_SURFACE_EXCHANGE, jb, kt, i, s);
}

// Short-wave radiation that passes the surface layer, absorbed layer by
// layer (Beer-Lambert); the part that meets the bottom where a layer is
// wider than the one below it is returned as heat at the sediment's share.
void ShortWavePenetration(Model& m, Int jw, Int jb, Int kt, Int i) {
  const Real rc = m.VOLUMETRIC_HEAT_CAPACITY;
  const Real b = m.WIDTH(m.K_TOP_SEGMENT(i), i);
  const Real l = m.SEGMENT_LENGTH(i);
  const Real qs = m.SRON(jw) * m.SHADE(i);
  const Real f = m.SEDIMENT_SHORTWAVE_FRACTION(jw);
  const Int kb = m.K_BOTTOM(i);

  const Real p = (1.0 - m.SHORTWAVE_SURFACE_FRACTION(jw)) * qs / rc *
                 std::exp(-LightExtinction(m, jw, kt, i) * m.DEPTH(kt, i)) * b * l;
  m.T_SOURCE_SINK(kt, i) -= p;
  const Real x = m.SINGLE_LAYER_SEGMENT(i) ? f * p : f * p * (1.0 - m.WIDTH(kt + 1, i) / b);
  m.T_SOURCE_SINK(kt, i) += x;
  m.HEAT_SURFACE_EXCHANGE(jb) += (x - p) * m.DLT;
  if (m.SINGLE_LAYER_SEGMENT(i)) return;

  Real entering = p * m.WIDTH(kt + 1, i) / b;
  for (Int k = kt + 1; k <= kb; ++k) {
    const Real leaving = entering * std::exp(-LightExtinction(m, jw, k, i) * m.LAYER_HEIGHT(k, jw));
    const Real absorbed = entering - leaving;
    const Real at_bottom = k == kb ? leaving : leaving * (1.0 - m.WIDTH(k + 1, i) / m.WIDTH(k, i));
    AddHeat(m, m.HEAT_SURFACE_EXCHANGE, jb, k, i, absorbed + f * at_bottom);
    if (k < kb) entering = leaving * m.WIDTH(k + 1, i) / m.WIDTH(k, i);
  }
}

// Heat exchange with the bottom sediment through the bottom area of each
// cell: the part of its width not covered by the layer below.
void SedimentExchange(Model& m, Int jw, Int jb, Int kt, Int i) {
  const Real b = m.WIDTH(m.K_TOP_SEGMENT(i), i);
  const Real l = m.SEGMENT_LENGTH(i);
  const Int kb = m.K_BOTTOM(i);
  const auto exchange = [&](Int k) {
    return m.SEDIMENT_HEAT_EXCHANGE(jw) / m.VOLUMETRIC_HEAT_CAPACITY *
           (m.SEDIMENT_TEMPERATURE(jw) - m.T_CURRENT(k, i)) * l;
  };
  if (m.SINGLE_LAYER_SEGMENT(i)) {
    AddHeat(m, m.HEAT_SEDIMENT, jb, kt, i, exchange(kt) * b);
    return;
  }
  AddHeat(m, m.HEAT_SEDIMENT, jb, kt, i, exchange(kt) * (b - m.WIDTH(kt + 1, i)));
  for (Int k = kt + 1; k <= kb - 1; ++k) {
    AddHeat(m, m.HEAT_SEDIMENT, jb, k, i, exchange(k) * (m.WIDTH(k, i) - m.WIDTH(k + 1, i)));
  }
  AddHeat(m, m.HEAT_SEDIMENT, jb, kb, i, exchange(kb) * m.WIDTH(kb, i));
}

// The detailed ice heat balance of segment i: freezing of supercooled open
// water, the ice-surface temperature from the balance of the surface fluxes
// with the conduction through the ice, melt at the top, growth at the
// bottom and the exchange with the water below.
void DetailedIce(Model& m, Int jw, Int jb, Int kt, Int i) {
  const Real rc = m.VOLUMETRIC_HEAT_CAPACITY;
  const Real b = m.WIDTH(m.K_TOP_SEGMENT(i), i);
  const Real l = m.SEGMENT_LENGTH(i);
  const Real t = m.T_CURRENT(kt, i);
  Real dtop = 0.0;
  Real dgrow = 0.0;
  Real dbot = 0.0;

  if (t < 0.0 && !m.ICE_COVER(i)) {
    // Supercooled open water: the supercooling turns into ice and its latent
    // heat takes the surface layer back to 0 deg C.
    dbot = -t * m.RHO(kt, i) * m.SURFACE_LAYER_THICKNESS(i) * 1.3702468001071006E-05;
    if (dbot >= kThinnestIce) {
      const Real q =
          t * m.RHO(kt, i) * m.SURFACE_LAYER_THICKNESS(i) * b * 4186.0 / (rc * m.DLT) * l;
      AddHeat(m, m.HEAT_ICE, jb, kt, i, -q);
    } else {
      dbot = 0.0;
    }
  }

  if (m.ICE_COVER(i)) {
    // Ice-surface temperature: relax TI until the net surface flux (W/m2)
    // balances the conduction 2.12 TI / ICETH through the ice to water at
    // 0 deg C within 1 W/m2.
    const Real sun = (1.0 - m.ICE_ALBEDO(jw)) * m.SHADE(i) * m.SRON(jw);
    const Real sun_flux = sun / 0.94;           // W/m2
    const Real sun_source = sun / (rc * 0.94);  // K m/s
    // Net flux into the ice surface at surface temperature ts, W/m2.
    const auto surface_flux = [&](Real ts) {
      m.CURRENT_SEGMENT = i;
      SurfaceHeatTerms(m, ts);
      m.NET_SURFACE_HEAT_FLUX(i) = sun_flux * m.ICE_SURFACE_ABSORPTION(jw) +
                                   m.LONGWAVE_RADIATION(jw) - m.BACK_RADIATION(i) -
                                   m.EVAPORATION_HEAT_FLUX(i) - m.CONDUCTION_HEAT_FLUX(i);
      return m.NET_SURFACE_HEAT_FLUX(i);
    };
    Real ti = m.TAIR(jw);
    Real r = 2.0;
    Int passes = 0;
    bool balanced = false;
    while (!balanced && passes < kIceSurfacePassLimit) {
      ++passes;
      r = surface_flux(ti) - kIceConductivity * ti / m.ICETH(i);
      balanced = std::abs(r) <= 1.0;
      if (!balanced) ti += 0.002 * r;
    }
    if (!balanced) {
      WriteWarning(m, "Ice surface temperature not balanced after " +
                          FormatInt(kIceSurfacePassLimit) + " passes in segment " + FormatInt(i) +
                          " at Julian day = " + FormatReal(m.JDAY, 3) +
                          ", residual flux = " + FormatReal(r, 3) + " W/m^2");
    }
    // Short-wave radiation that passes the ice into the surface layer.
    AddHeat(m, m.HEAT_ICE, jb, kt, i,
            (1.0 - m.ICE_SURFACE_ABSORPTION(jw)) * sun_source *
                std::exp(-m.ICE_LIGHT_EXTINCTION(jw) * m.ICETH(i)) * b * l);
    if (ti > 0.0) {
      // The balance lies above the melting point: the surface stays at
      // 0 deg C, where no heat is conducted to the water at 0 deg C below,
      // and the whole net flux into it (W/m2) melts ice from the top over
      // the step.
      ti = 0.0;
      dtop = -(surface_flux(ti) * m.DLT * kHeatToIceThickness);
    }
    if (ti < 0.0) dgrow = -kIceConductivity * ti / m.ICETH(i) * m.DLT * kHeatToIceThickness;
    if (t > 0.0) {
      // Warm water melts the ice from below.
      dbot = -m.DLT * m.ICE_WATER_HEAT_EXCHANGE(jw) * t * kHeatToIceThickness;
      AddHeat(m, m.HEAT_ICE, jb, kt, i,
              -t * m.ICE_WATER_HEAT_EXCHANGE(jw) * b * l * kFluxToTemperatureSource);
    }
  }

  const Real thickness = m.ICETH(i) + dtop + dgrow + dbot;
  m.ICETH(i) = thickness >= kThinnestIce ? thickness : 0.0;
  if (m.WINTER_FLAG && !m.BRANCH_ICE_THICKNESS_FLAG(jb) && !m.COLUMN_BELOW_ICE_TEMPERATURE(i)) {
    m.ICETH(i) = 0.0;
  }
  m.ICE_COVER(i) = m.ICETH(i) > 0.0;
  m.ICE_FREE_FACTOR(i) = m.ICE_COVER(i) ? 0.0 : 1.0;
}

// Simple ice growth of segment i from the equilibrium temperature and
// exchange coefficient of the current weather, formed here in every step
// whether the segment is open or covered and whatever the heat-exchange
// method (the open-water exchange, which also forms them, is skipped under
// ice and does not form them term by term); the wind stress stays on.
void SimpleIce(Model& m, Int jb, Int kt, Int i) {
  EquilibriumTemperature(m);
  const Real t = m.T_CURRENT(kt, i);
  m.ICETH(i) = std::max(0.0, m.ICETH(i) + ((0.0 - m.ET(i)) / (5.65E-08 / (0.2367 * m.CSHE(i)) +
                                                              m.ICETH(i) / kIceConductivity) -
                                           t) *
                                              m.DLT * kHeatToIceThickness);
  m.ICE_COVER(i) = m.ICETH(i) > 0.0;
  m.ICE_FREE_FACTOR(i) = 1.0;
  if (m.ICE_COVER(i)) {
    const Real b = m.WIDTH(m.K_TOP_SEGMENT(i), i);
    AddHeat(m, m.HEAT_ICE, jb, kt, i, -t * b * m.SEGMENT_LENGTH(i) * kFluxToTemperatureSource);
  }
}

// The ice cover of the branch, after the heat exchange of its segments.
void IceCover(Model& m, Int jw, Int jb, Int kt) {
  const Int first = m.CUS(jb);
  const Int last = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
  bool thick = true;
  for (Int i = first; i <= last; ++i) {
    bool cold = true;
    for (Int k = kt; k <= m.K_BOTTOM(i); ++k) {
      cold = cold && m.T_CURRENT(k, i) <= m.ICE_FORMATION_TEMPERATURE(jw);
    }
    m.COLUMN_BELOW_ICE_TEMPERATURE(i) = cold;
    thick = thick && m.ICETH(i) >= m.ICE_MINIMUM_THICKNESS(jw);
  }
  m.BRANCH_ICE_THICKNESS_FLAG(jb) = thick;
  for (Int i = first; i <= last; ++i) {
    m.CURRENT_SEGMENT = i;
    if (m.ICE_DETAILED(jw)) {
      DetailedIce(m, jw, jb, kt, i);
    } else {
      SimpleIce(m, jb, kt, i);
    }
  }
}

// Sets the current indices for the routines called on segment i.
void SelectSegment(Model& m, Int kt, Int i) {
  m.CURRENT_SURFACE_LAYER = kt;
  m.CURRENT_SEGMENT = i;
}

}  // namespace

void SurfaceRadiation(Model& m) {
  const Int jw = m.CURRENT_WATERBODY;
  const bool exchange = !m.HEAT_EXCHANGE_OFF(jw);
  // The kinetics read the short-wave radiation also when the heat exchange
  // is off.
  if ((exchange || m.CONSTITUENTS_ACTIVE) && !m.SHORT_WAVE_INPUT(jw)) {
    ShortWaveRadiation(m, m.JDAY);
  }
  // Atmospheric long-wave radiation (W/m2), for the term-by-term exchange
  // and for the detailed ice balance, which uses it with either method.
  if (exchange && (m.HEAT_TERM_BY_TERM(jw) || (m.ICE_CALCULATION(jw) && m.ICE_DETAILED(jw)))) {
    m.LONGWAVE_RADIATION(jw) = 5.1507E-13 * std::pow(m.TAIR(jw) + 273.15, 6) *
                               (1.0 + 0.0017 * (m.CLOUD(jw) * m.CLOUD(jw)));
  }
}

void SurfaceHeatStep(Model& m) {
  const Int jw = m.CURRENT_WATERBODY;
  const Int jb = m.CURRENT_BRANCH;
  const Int kt = m.KT(jw);
  const Int first = m.CUS(jb);
  const Int last = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
  if (m.HEAT_EXCHANGE_OFF(jw)) {
    // No heat sources; the kinetics still need the shade of the step.
    if (!m.CONSTITUENTS_ACTIVE) return;
    for (Int i = first; i <= last; ++i) {
      if (!m.DYNAMIC_SHADE(i)) continue;
      SelectSegment(m, kt, i);
      ShadeFactor(m);
    }
    return;
  }
  for (Int i = first; i <= last; ++i) {
    SelectSegment(m, kt, i);
    if (m.DYNAMIC_SHADE(i)) {
      ShadeFactor(m);
      SelectSegment(m, kt, i);
    }
    if (!m.ICE_COVER(i)) {
      OpenWaterExchange(m, jw, jb, kt, i);
      ShortWavePenetration(m, jw, jb, kt, i);
    }
    SedimentExchange(m, jw, jb, kt, i);
  }
  if (m.ICE_CALCULATION(jw)) IceCover(m, jw, jb, kt);
}

void DeriveIceFreeFactors(Model& m) {
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    const bool detailed = m.ICE_CALCULATION(jw) && m.ICE_DETAILED(jw);
    for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
      for (Int i = m.BRANCH_UPSTREAM_SEGMENT(jb); i <= m.BRANCH_DOWNSTREAM_SEGMENT(jb); ++i) {
        m.ICE_FREE_FACTOR(i) = detailed && m.ICE_COVER(i) ? 0.0 : 1.0;
      }
    }
  }
}

}  // namespace rv
