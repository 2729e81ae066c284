// Rules of the model clock that the start-up and the time advance share, so
// that a run started (or restarted) on a given day sees the same switches as
// a run that stepped into that day.
#pragma once

#include "model/array.h"

namespace rv {

struct Model;

// Winter for the ice cover: the whole day of the year (the fraction is
// dropped) after day 300 or before day 40.
bool IsWinterDay(Real day_of_year);

// Whether the coming step runs the kinetics: the first step of a run and
// then every KINETICS_UPDATE_INTERVAL-th step, counted by the steps done
// (NIT), so that a restarted run keeps the rhythm of an uninterrupted one.
// Needs KINETICS_UPDATE_INTERVAL >= 1 (checked at input with constituents on).
bool KineticsDueAfter(const Model& m);

}  // namespace rv
