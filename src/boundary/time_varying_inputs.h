// The time-varying boundary inputs: one unit with three entry operations
// that share the unit's storage (m.boundary).
#pragma once

#include "model/array.h"

namespace rv {

struct Model;

// Once per run, on a cold start and on a restart alike, after the initial
// set-up has set JDAY, NEXT_INPUT_DAY and the calendar date and before it
// opens the output files.  Creates the unit's storage, opens every boundary
// input file that the switches call for (units upward from NEXT_FREE_UNIT,
// which is left as it is), reads the shading file once and the first two
// records of every series: the first is the current value and the start of
// the first interpolation interval, the second its end.
void InitTimeVaryingInputs(Model& m);

// Called by InitTimeVaryingInputs once every series has read its first two
// times (files on units NEXT_FREE_UNIT .. last_unit): stops the run (status 2)
// naming the file, the day its records end at and RUN_END_DAY when a series
// cannot carry the run to its end.
void CheckSeriesReachTheEnd(Model& m, Int last_unit);

// At the head of a step whenever JDAY >= next_input_day (never for a
// repeated step).  Moves every series whose next record has come due on to
// the last record due, reads the record after it, applies the per-waterbody
// process switches, and returns in next_input_day the earliest next-record
// day of all series (1.0E10 when none has one).
void ReadTimeVaryingInputs(Model& m, Real& next_input_day);

// Once at the head of every step (never for a repeated step), after the
// reading and the blending: sets the boundary values of JDAY by linear
// interpolation between the previous and the next record of every series
// whose interpolation switch is on.  Reads no file and allocates nothing.
void InterpolateTimeVaryingInputs(Model& m);

}  // namespace rv
