// Surface heat exchange: the position of the sun and the short-wave
// radiation of a waterbody, the equilibrium temperature and surface
// heat-exchange coefficient of a segment, and the evaporation, conduction
// and back-radiation fluxes of a segment's water or ice surface.
//
// Every entry works on CURRENT_WATERBODY and (except ShortWaveRadiation)
// CURRENT_SEGMENT, which the caller sets first.
#pragma once

#include "model/array.h"

namespace rv {

struct Model;

// Sets EQUATION_OF_TIME (h) and the waterbody's SUN_HOUR_ANGLE (rad),
// SUN_DECLINATION (rad) and SUN_ALTITUDE (degrees) for Julian day `jday`.
// Shared by the short-wave radiation and the shade factor.
void SunPosition(Model& m, Real jday);

// Sun position and net short-wave radiation SRON (W/m2, 0 with the sun
// below the horizon) of the current waterbody for Julian day `jday`.
void ShortWaveRadiation(Model& m, const Real& jday);

// Equilibrium temperature ET (deg C) and surface heat-exchange coefficient
// CSHE (m/s, already divided by rho Cp) of the current segment.
void EquilibriumTemperature(Model& m);

// Evaporation, conduction and back-radiation fluxes (W/m2) of the current
// segment at surface temperature `ts` (deg C).
void SurfaceHeatTerms(Model& m, const Real& ts);

// Saturation vapour pressure (mm of mercury) at temperature t (deg C): over
// water above 0, over ice at or below 0.
Real SaturationVapourPressure(Real t);

// Wind speed (m/s) at 2 m over segment i of waterbody jw, from the measured
// speed and its height by a logarithmic profile, times the segment's wind
// sheltering.
Real WindAtTwoMetres(const Model& m, Int jw, Int i);

// Conversion of the b term of the wind function a + b W^c from W/m2 per mm
// of mercury with W in m/s to BTU/ft2/day per mm of mercury with W in mph.
Real WindFunctionConversion(Real c);

}  // namespace rv
