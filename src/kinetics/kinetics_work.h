// Private work storage of the kinetics unit.
//
// Created once at start-up by AllocateKineticsArrays, zero-filled, and kept
// until the end of the run.  Grid arrays are (layer, segment), group arrays
// (layer, segment, group).  Each kinetics update of a branch overwrites the
// cells of that branch only.
#pragma once

#include "model/array.h"

namespace rv {

struct KineticsWork {
  // Temperature rate multipliers (rising limb only) of the single processes.
  Array<Real, 2> OM_DECAY_MULTIPLIER;         // organic-matter decay
  Array<Real, 2> SOD_DECAY_MULTIPLIER;        // sediment decay and sediment oxygen demand
  Array<Real, 2> NITRIFICATION_MULTIPLIER;    // nitrification
  Array<Real, 2> DENITRIFICATION_MULTIPLIER;  // denitrification and nitrate uptake by the sediment
  // Per-cell sums of the derived quantities, g/m3.
  Array<Real, 2> DOM_TOTAL;  // LDOM + RDOM
  Array<Real, 2> POM_TOTAL;  // LPOM + RPOM
  // Release by the decay of all oxygen-demand groups, g/m3/s.
  Array<Real, 2> CBOD_PO4_RELEASE;
  Array<Real, 2> CBOD_NH4_RELEASE;
  Array<Real, 2> CBOD_TIC_RELEASE;
  // Algal and epiphyton multipliers: rising limb, falling limb and their product.
  Array<Real, 3> ALGAL_TEMPERATURE_MULTIPLIER;
  Array<Real, 3> ALGAL_RISING_LIMB;
  Array<Real, 3> ALGAL_FALLING_LIMB;
  Array<Real, 3> EPIPHYTON_TEMPERATURE_MULTIPLIER;
  Array<Real, 3> EPIPHYTON_RISING_LIMB;
  Array<Real, 3> EPIPHYTON_FALLING_LIMB;
  // Epiphyton of each group (g/m3) from which the step's epiphyton update
  // started.  The water's share of the epiphyton processes (nutrient uptake
  // and release, excretion and mortality, oxygen and carbon, dead epiphyton
  // to the sediment) is formed from this amount, the one the epiphyton's own
  // change was formed from, so that what the epiphyton gain the water loses.
  Array<Real, 3> EPIPHYTON_EXCHANGED;
  // Zooplankton multipliers and the food available to zooplankton (g/m3).
  Array<Real, 2> ZOOPLANKTON_TEMPERATURE_MULTIPLIER;
  Array<Real, 2> ZOOPLANKTON_RISING_LIMB;
  Array<Real, 2> ZOOPLANKTON_FALLING_LIMB;
  Array<Real, 2> ZOOPLANKTON_FOOD;

  // Scratch columns (layer) of one segment: the light extinction of each
  // cell (1/m) and the share of each cell's settling that lands on its bottom
  // (1/m).  Only valid inside the operation that fills them.
  Array<Real, 1> EXTINCTION_COLUMN;
  Array<Real, 1> BOTTOM_SHARE_COLUMN;

  // Values kept from one call to the next.
  Real LAST_AMMONIUM_PREFERENCE = 0.0;  // last ammonium preference of the ammonium operation
  Real LAST_NITRATE_SHARE = 0.0;        // last nitrate share of the nitrate operation
  Real DO_SATURATION = 0.0;             // g/m3, surface saturation of the last segment
  Real IONIC_STRENGTH = 0.0;            // mol/L, of the last cell of the carbonate equilibrium
};

}  // namespace rv
