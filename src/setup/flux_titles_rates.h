// Titles of the kinetic flux terms and the conversion of the kinetic rates of
// the control file from per day to per second.
#pragma once

namespace rv {

struct Model;

// Sets KINETIC_FLUX_TITLE (79 texts of 45 characters, each ending in
// "kg/day") on every start.  When constituents are on, multiplies every
// kinetic rate and settling velocity read per day, and the sediment oxygen
// demand of each waterbody's segments scaled by its SOD_FACTOR, by the double
// nearest to 1/86400 (so a value is converted exactly once per run: the
// control file is read again on a restart).
void SetUpFluxTitlesAndRates(Model& m);

}  // namespace rv
