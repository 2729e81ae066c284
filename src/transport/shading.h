// Shade factor of a segment: the fraction of the short-wave radiation that
// reaches the water surface, from the topographic horizon in 18 azimuth
// sectors and the shadow of the vegetation on the bank facing the sun.
#pragma once

namespace rv {

struct Model;

// Sets SHADE(CURRENT_SEGMENT).  Reads CURRENT_WATERBODY, CURRENT_BRANCH and
// CURRENT_SURFACE_LAYER.  The sun position is the one ShortWaveRadiation
// left for the waterbody, or computed here from JDAY when the waterbody's
// short-wave radiation is read from the meteorology.  Each call depends only
// on its own segment and the sun position.
void ShadeFactor(Model& m);

}  // namespace rv
