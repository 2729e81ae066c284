/*
 * Feeds DensityOfWater its switches from the model state.
 */
#include "transport/density.h"

#include "model/model.h"

namespace rv {

Real WaterDensity(Model& m, const Real& t, const Real& ds, const Real& ss) {
  // The caller sets this first; a stale index applies another waterbody's type.
  const Int jw = m.CURRENT_WATERBODY;
  return DensityOfWater(t, ds, ss, m.FRESH_WATER(jw), m.SALT_WATER(jw), m.SOLIDS_IN_DENSITY);
}

}  // namespace rv
