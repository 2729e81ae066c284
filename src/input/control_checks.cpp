// Checks of control values that later phases rely on: each rejects a value
// that would divide by zero, give NaN or make a loop run without end, naming
// the place where the value was read.
#include <cmath>
#include <string>

#include "input/control_file_internal.h"
#include "input/control_input.h"
#include "kinetics/kinetics.h"
#include "model/model.h"
#include "platform/number_text.h"
#include "report/snapshot_tables.h"
#include "structures/blending.h"
#include "structures/selective_withdrawal.h"

namespace rv {

namespace {

// The time-step intervals: at least one, each with a positive maximum step
// (the first step is that maximum, and the lateral flows divide by the step)
// and a fraction of the stable step in (0, 1]; and a positive minimum step,
// without which the step could shrink towards 0 and the run never end.
void CheckTimeSteps(const Model& m, const ControlSources& at) {
  if (m.DLT_LIST_COUNT < 1) {
    at.Reject({"DLT_LIST_COUNT"}, "the run needs at least one time-step interval");
  }
  if (!(m.DLT_LOWER_LIMIT > 0.0)) {
    at.Reject({"DLT_LOWER_LIMIT"},
              NumberForMessage(m.DLT_LOWER_LIMIT) + " s is not a positive minimum time step");
  }
  for (Int k = 1; k <= m.DLT_LIST_COUNT; ++k) {
    if (!(m.DLT_INTERVAL_MAX(k) > 0.0)) {
      at.Reject({"DLT_INTERVAL_MAX", k}, NumberForMessage(m.DLT_INTERVAL_MAX(k)) +
                                             " s is not a positive maximum time step");
    }
    const Real fraction = m.DLT_INTERVAL_FRACTION(k);
    if (!(fraction > 0.0 && fraction <= 1.0)) {
      at.Reject({"DLT_INTERVAL_FRACTION", k},
                NumberForMessage(fraction) + " is not a fraction of the stable step in (0, 1]");
    }
  }
}

// The kinetics run every KINETICS_UPDATE_INTERVAL-th step.
void CheckKineticsInterval(const Model& m, const ControlSources& at) {
  if (m.CONSTITUENTS_SWITCH == kOn && m.KINETICS_UPDATE_INTERVAL < 1) {
    at.Reject({"KINETICS_UPDATE_INTERVAL"},
              std::to_string(m.KINETICS_UPDATE_INTERVAL) +
                  " is below 1: with constituents on the kinetics must run every n-th step, "
                  "n >= 1");
  }
}

// An output that is on advances its next date by its frequency after every
// write; a frequency of 0 or less never moves it on.
void CheckFrequencies(const ControlSources& at, Int count, const Array<Real, 1>& frequencies,
                      const char* name) {
  for (Int k = 1; k <= count; ++k) {
    if (!(frequencies(k) > 0.0)) {
      at.Reject({name, k},
                NumberForMessage(frequencies(k)) + " is not a positive output frequency");
    }
  }
}

template <class On>
void CheckWaterbodyFrequencies(const Model& m, const ControlSources& at, On&& on,
                               const Array<Int, 1>& count, const Array<Real, 2>& frequencies,
                               const char* name) {
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    if (!on(jw)) continue;
    for (Int k = 1; k <= count(jw); ++k) {
      if (!(frequencies(k, jw) > 0.0)) {
        at.Reject({name, k, jw},
                  NumberForMessage(frequencies(k, jw)) + " is not a positive output frequency");
      }
    }
  }
}

void CheckOutputFrequencies(const Model& m, const ControlSources& at) {
  const auto on = [](const Array<Text<8>, 1>& keyword) {
    return [&keyword](Int jw) { return keyword(jw) == kOn; };
  };
  CheckWaterbodyFrequencies(m, at, on(m.SNAPSHOT_SWITCH), m.SNAPSHOT_DATE_COUNT,
                            m.SNAPSHOT_FREQUENCIES, "SNAPSHOT_FREQUENCIES");
  CheckWaterbodyFrequencies(m, at, on(m.SCREEN_SWITCH), m.SCREEN_DATE_COUNT, m.SCREEN_FREQUENCIES,
                            "SCREEN_FREQUENCIES");
  CheckWaterbodyFrequencies(m, at, on(m.PROFILE_SWITCH), m.PROFILE_DATE_COUNT,
                            m.PROFILE_FREQUENCIES, "PROFILE_FREQUENCIES");
  CheckWaterbodyFrequencies(m, at, on(m.SPREADSHEET_SWITCH), m.SPREADSHEET_DATE_COUNT,
                            m.SPREADSHEET_FREQUENCIES, "SPREADSHEET_FREQUENCIES");
  CheckWaterbodyFrequencies(m, at, on(m.VECTOR_SWITCH), m.VECTOR_DATE_COUNT, m.VECTOR_FREQUENCIES,
                            "VECTOR_FREQUENCIES");
  CheckWaterbodyFrequencies(m, at, on(m.CONTOUR_SWITCH), m.CONTOUR_DATE_COUNT,
                            m.CONTOUR_FREQUENCIES, "CONTOUR_FREQUENCIES");
  // The kinetic-flux output is on for an "   ASCII" or "  BINARY" form.
  CheckWaterbodyFrequencies(
      m, at,
      [&](Int jw) {
        return m.FLUX_OUTPUT_FORM(jw) == "   ASCII" || m.FLUX_OUTPUT_FORM(jw) == "  BINARY";
      },
      m.FLUX_DATE_COUNT, m.FLUX_FREQUENCIES, "FLUX_FREQUENCIES");
  if (m.TIME_SERIES_SWITCH == kOn) {
    CheckFrequencies(at, m.TIME_SERIES_DATE_COUNT, m.TIME_SERIES_FREQUENCIES,
                     "TIME_SERIES_FREQUENCIES");
  }
  if (m.WITHDRAWAL_OUTPUT_SWITCH == kOn) {
    CheckFrequencies(at, m.WITHDRAWAL_OUTPUT_DATE_COUNT, m.WITHDRAWAL_OUTPUT_FREQUENCIES,
                     "WITHDRAWAL_OUTPUT_FREQUENCIES");
  }
  if (m.RESTART_OUT_SWITCH == kOn) {
    CheckFrequencies(at, m.RESTART_DATE_COUNT, m.RESTART_FREQUENCIES, "RESTART_FREQUENCIES");
  }
}

// The wind function takes the logarithm of the measurement height over a
// roughness of 0.003 m.
void CheckWindHeights(const Model& m, const ControlSources& at) {
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    if (!(m.WIND_HEIGHT(jw) > 0.003)) {
      at.Reject({"WIND_HEIGHT", jw}, NumberForMessage(m.WIND_HEIGHT(jw)) +
                                         " m is not above the roughness height of 0.003 m");
    }
  }
}

// The culvert solver divides its pipe into sub-steps by the length and the
// section by the diameter: a pipe needs a positive length and diameter (a
// length of 0 gives a sub-step of 0 s that never ends) and a friction
// coefficient of 0 or more.
void CheckPipes(const Model& m, const ControlSources& at) {
  for (Int k = 1; k <= m.PIPE_COUNT; ++k) {
    if (!(m.PIPE_DIAMETER(k) > 0.0)) {
      at.Reject({"PIPE_DIAMETER", k},
                NumberForMessage(m.PIPE_DIAMETER(k)) + " m is not a positive diameter");
    }
    if (!(m.PIPE_LENGTH(k) > 0.0)) {
      at.Reject({"PIPE_LENGTH", k},
                NumberForMessage(m.PIPE_LENGTH(k)) + " m is not a positive length");
    }
    // The pipe's slope angle is the arcsine of the invert drop over the length.
    if (std::abs(m.EL_PIPE_UPSTREAM_INVERT(k) - m.EL_PIPE_DOWNSTREAM_INVERT(k)) >
        m.PIPE_LENGTH(k)) {
      at.Reject({"EL_PIPE_DOWNSTREAM_INVERT", k},
                "the inverts " + NumberForMessage(m.EL_PIPE_UPSTREAM_INVERT(k)) + " and " +
                    NumberForMessage(m.EL_PIPE_DOWNSTREAM_INVERT(k)) +
                    " m differ by more than the pipe's " + NumberForMessage(m.PIPE_LENGTH(k)) +
                    " m length");
    }
    if (!(m.PIPE_MANNING_N(k) >= 0.0)) {
      at.Reject({"PIPE_MANNING_N", k}, NumberForMessage(m.PIPE_MANNING_N(k)) +
                                           " is not a friction coefficient of 0 or more");
    }
  }
}

}  // namespace

void CheckControlValues(Model& m, const ControlSources& sources) {
  CheckTimeSteps(m, sources);
  CheckKineticsInterval(m, sources);
  CheckOutputFrequencies(m, sources);
  CheckWindHeights(m, sources);
  CheckPipes(m, sources);
  // Checks of the units that use the values.
  CheckWithdrawalLimits(m);
  CheckBlendingInput(m);
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    const CardSource* first = sources.Find({"SNAPSHOT_SEGMENTS", 1, jw});
    CheckSnapshotSegmentList(m, jw, first != nullptr ? first->line : 0);
  }
}

void CheckSwitchedInput(Model& m) {
  CheckKineticCoefficients(m);
}

}  // namespace rv
