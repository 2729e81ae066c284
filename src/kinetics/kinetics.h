// Water-quality kinetics: the entry operations of the kinetics unit and the
// plain functions it shares with other subsystems.
//
// The per-branch operations work on the branch named by the shared current
// indices (CURRENT_WATERBODY, CURRENT_BRANCH, CURRENT_SURFACE_LAYER,
// CURRENT_UPSTREAM_SEGMENT, CURRENT_DOWNSTREAM_SEGMENT), which the caller sets
// before each call.  Every one of them steps CURRENT_SEGMENT through the
// segments of the branch and leaves it at the downstream segment plus 1 (at
// the upstream segment when the branch has no segments).
//
// Units: concentrations g/m3, rates per second, source and sink terms and
// kinetic flux terms g/m3/s, velocities m/s, lengths m.
#pragma once

#include <array>
#include <string_view>

#include "model/array.h"

namespace rv {

struct Model;

// ---------------------------------------------------------------- plain functions

// Saturation concentration of dissolved oxygen (g/m3) of water at temperature
// t (deg C), scaled by the pressure-altitude factor p (air pressure at the
// surface over sea-level pressure).  With `salt` the salinity s (the first
// constituent of a salt-water waterbody) lowers it; fresh water ignores s.
Real DissolvedOxygenSaturation(Real t, Real s, Real p, bool salt);

// Pressure-altitude factor of branch jb between segments iu and id (air
// pressure at the water surface over sea-level pressure), from the
// water-surface elevation E (m) at its middle segment (iu + id) / 2 with
// surface layer kt: (1 - E / 44300)^5.25.
Real BranchPressureAltitudeFactor(const Model& m, Int kt, Int jb, Int iu, Int id);

// Un-normalised rising limb K1 exp(g1 (t - t1)) of a temperature rate
// multiplier that passes through k1 at t1 and k2 at t2.  The limb factor is
// value / (value - k1 + 1).
Real RisingLimbMultiplier(Real t, Real t1, Real t2, Real k1, Real k2);
// Un-normalised falling limb K4 exp(g4 (t4 - t)), through k3 at t3 and k4 at
// t4.  The limb factor is value / (value - k4 + 1).
Real FallingLimbMultiplier(Real t, Real t3, Real t4, Real k3, Real k4);

// pH and carbonate species of water with total inorganic carbon `tic`
// (g C/m3) and alkalinity `alkalinity` (g/m3 as CaCO3) at temperature t
// (deg C) and ionic strength mu, found by the stepped search on the charge
// balance that starts from `start_ph` (a value <= 0 starts at pH 14).
struct CarbonateState {
  Real ph = 0.0;
  Real co2 = 0.0;   // g C/m3
  Real hco3 = 0.0;  // g C/m3
  Real co3 = 0.0;   // g C/m3
};
CarbonateState CarbonateEquilibrium(Real tic, Real alkalinity, Real t, Real mu, Real start_ph);

// Titles of the 79 kinetic flux terms, in flux-term order, without their
// trailing blanks (each is stored blank-padded to 45 characters).  The set-up
// copies them into KINETIC_FLUX_TITLE.
extern const std::array<std::string_view, 79> kKineticFluxTitles;

// ---------------------------------------------------------------- set-up

// Creates the unit's work arrays (zero-filled) from the dimension counts.
void AllocateKineticsArrays(Model& m);

// Rejects, when constituents are on, the kinetic coefficients that would make
// a rate infinite or undefined; the message names the control-file card, the
// line item and the value.  Called once the control file has been read.
void CheckKineticCoefficients(Model& m);

// ---------------------------------------------------------------- kinetics update of a branch

void TemperatureRateMultipliers(Model& m);
void KineticRates(Model& m);

void KineticsGenericConstituent(Model& m, const Int& jg);
void KineticsSuspendedSolids(Model& m, const Int& js);

void KineticsPhosphate(Model& m);
void KineticsAmmonium(Model& m);
void KineticsNitrate(Model& m);
void KineticsDissolvedSilica(Model& m);
void KineticsBiogenicSilica(Model& m);
void KineticsIron(Model& m);

void KineticsLabileDom(Model& m);
void KineticsRefractoryDom(Model& m);
void KineticsLabilePom(Model& m);
void KineticsRefractoryPom(Model& m);

void KineticsAlgae(Model& m, const Int& ja);
void KineticsZooplankton(Model& m);

void KineticsCbod(Model& m, const Int& jd);
void KineticsDissolvedOxygen(Model& m);
// Surface transfer velocity REAERATION_RATE(CURRENT_SEGMENT), m/s.
void ReaerationCoefficient(Model& m);

void KineticsInorganicCarbon(Model& m);
void PhCarbonateEquilibrium(Model& m);
// pH and carbonate species of the one cell (k, i) of waterbody jw.
void CellCarbonateEquilibrium(Model& m, Int jw, Int k, Int i);

// ---------------------------------------------------------------- every step

void KineticsEpiphyton(Model& m, const Int& je);
void KineticsSediment(Model& m);

void AccumulateKineticFluxes(Model& m);
void DerivedConstituents(Model& m);
// Net algal production of cell (k, i) over its height h, g/m2/day, from the
// cell's algae and its algal growth and respiration rates.
Real CellNetAlgalProduction(const Model& m, Int k, Int i, Real h);
// The derived quantities of cell (k, i) of waterbody jw from the cell's own
// concentrations, temperature and inorganic suspended solids, with
// PRESSURE_ALTITUDE_FACTOR of its branch: all but the net algal production
// and the carbonate species.
void CellDerivedQuantities(Model& m, Int jw, Int k, Int i);

}  // namespace rv
