// The run stamp and the initial state of every waterbody.
#pragma once

#include "model/model.h"
#include "platform/clock.h"

namespace rv {

// Adds to `total` the content of column i below surface layer kt of a
// quantity whose value in layer k is value(k): the surface cell's volume
// (surface_area(i) x SEGMENT_LENGTH(i)) times its value, then each whole
// cell's down to the bottom layer, one term at a time (value x m3).  The
// initial heat and mass of the branches and the balances sum with it.
template <class Value>
void AddColumnContent(const Model& m, Int kt, Int i, const Indexed<Real, 1>& surface_area,
                      Real& total, Value&& value) {
  const Real dlx = m.SEGMENT_LENGTH(i);
  total += surface_area(i) * dlx * value(kt);
  for (Int k = kt + 1; k <= m.K_BOTTOM(i); ++k) total += dlx * value(k) * m.CELL_AREA(k, i);
}

// The texts every output prints: the degree sign (byte 248 followed by
// "C"), the escape character of the printer codes, the wall-clock date
// (CCYYMMDD) and time (hhmmss.sss) of the run, and line 11 of TITLE, the run
// stamp "Model run at hh:mm:ss on MM/DD/YY" ("Model restarted at ..." on a
// restart; set only when there is a waterbody).
void StampRun(Model& m);
// The same with a given wall-clock reading.
void StampRun(Model& m, const WallClock& now);

// Per waterbody: reads the vertical-profile file (when the waterbody has
// one); on a cold start fills temperature, the active constituents,
// epiphyton, sediment, ice and the vertical eddy viscosity of the active
// cells from the uniform values, the vertical profiles or the
// longitudinal-profile file, and sums the initial heat and constituent mass
// of every branch; on every start computes the densities and the
// horizontal diffusivities.  Then the copies that a repeated time step
// starts from are taken.  Needs the geometry.
void SetInitialConditions(Model& m);

// Epiphyton per volume of cell (k, i), group je, of waterbody jw from its
// area density EPI: the wetted perimeter of the cell (the width lost to the
// cell below plus both sides; the bottom cell's whole width) over its
// cross-section; `from_longitudinal` gives a single-layer segment's surface
// cell the bottom cell's perimeter.  Needs the geometry.
Real EpiphytonPerVolume(const Model& m, Int jw, Int k, Int i, Int je, bool from_longitudinal);

}  // namespace rv
