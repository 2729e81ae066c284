// Rules of the model clock that the start-up and the time advance share, so
// that a run started (or restarted) on a given day sees the same switches as
// a run that stepped into that day.
#pragma once

#include "model/array.h"

namespace rv {

struct Model;

// Winter for the ice cover: the whole day of the year (the fraction is
// dropped) after day 300.  Only then does a branch not yet covered lose its
// new ice while its water is warmer than the formation temperature anywhere
// in the column, so a lake cannot freeze over autumn water too early; from
// 1 January on ice forms on the surface layer alone.  The start-up and the
// time advance use this one rule, so a run started or restarted on a day
// sees the value an uninterrupted run has stepped into.
bool IsWinterDay(Real day_of_year);

// Whether the coming step runs the kinetics: the first step of a run and
// then every KINETICS_UPDATE_INTERVAL-th step, counted by the steps done
// (NIT), so that a restarted run keeps the rhythm of an uninterrupted one.
// Needs KINETICS_UPDATE_INTERVAL >= 1 (checked at input with constituents on).
bool KineticsDueAfter(const Model& m);

}  // namespace rv
