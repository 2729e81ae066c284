// The model clock and the output schedules at the start of a run.
#pragma once

namespace rv {

struct Model;

// Puts the clock, the step counters, the first time step and every output
// schedule at their starting values (cold start only: a restart keeps what
// the restart file supplied), fills every date list after its last listed
// date with the day after the end of the run, and sets the day of the first
// input reading, the next whole day and the first blending day, and the
// stable step of the current time-step interval (every start).
//
// On a restart the restart file carries neither the whole-day counter, the
// next whole day, nor the next withdrawal-output day and its list position;
// they are derived from the restored JDAY and CALENDAR_YEAR the way a cold
// start derives them from its start day, so that both agree after the
// calendar date.  A restored list position outside the date lists stops
// the run (status 2).
void SetUpTimeAndSchedule(Model& m);

// The last two calls of the schedule set-up, after the initial conditions:
// the calendar date of the starting day, then the start of the time-varying
// boundary inputs.
void StartCalendarAndInputs(Model& m);

}  // namespace rv
