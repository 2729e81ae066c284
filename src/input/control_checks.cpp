// Checks of control values that later phases rely on: each rejects a value
// that would divide by zero, give NaN or make a loop run without end, naming
// the place where the value was read.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "input/control_file_internal.h"
#include "input/control_input.h"
#include "kinetics/kinetics.h"
#include "model/model.h"
#include "platform/number_text.h"
#include "report/snapshot_tables.h"
#include "setup/output_text.h"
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

// The run period.  Day 1 is 1 January of CALENDAR_YEAR, and the calendar
// date, the weekday of the blending and the leap year are counted from it,
// so a run starts on day 1 or later; and it ends on its start day or later.
void CheckRunPeriod(const Model& m, const ControlSources& at) {
  if (!(m.RUN_START_DAY >= 1.0)) {
    at.Reject({"RUN_START_DAY"},
              NumberForMessage(m.RUN_START_DAY) +
                  " is before day 1, which is 1 January of CALENDAR_YEAR: the calendar "
                  "counts the days of the run from there");
  }
  if (m.RUN_END_DAY < m.RUN_START_DAY) {
    at.Reject({"RUN_END_DAY"}, NumberForMessage(m.RUN_END_DAY) + " is before RUN_START_DAY " +
                                   NumberForMessage(m.RUN_START_DAY) +
                                   ": the run would end before it starts");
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

// The eddy viscosity is damped against the logarithm of its ratio to the
// waterbody's ceiling, which needs a positive ceiling; a segment stays in its
// branch with at least BRANCH_MIN_LAYERS layers, and a branch needs at least
// one.
void CheckHydraulicLimits(const Model& m, const ControlSources& at) {
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    if (!(m.AZ_MAXIMUM(jw) > 0.0)) {
      at.Reject({"AZ_MAXIMUM", jw},
                NumberForMessage(m.AZ_MAXIMUM(jw)) + " m2/s is not a positive maximum eddy viscosity");
    }
  }
  for (Int jb = 1; jb <= m.BRANCH_COUNT; ++jb) {
    if (m.BRANCH_MIN_LAYERS(jb) < 1) {
      at.Reject({"BRANCH_MIN_LAYERS", jb},
                std::to_string(m.BRANCH_MIN_LAYERS(jb)) + " is below 1: a segment needs at least one layer");
    }
  }
}

// The detailed ice balance relaxes the ice-surface temperature against the
// conduction through the ice, which diverges for ice thinner than the
// balance itself ever keeps; only a starting thickness can be that thin.
void CheckInitialIce(const Model& m, const ControlSources& at) {
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    if (m.ICE_CALCULATION_SWITCH(jw) != kOn || m.ICE_METHOD(jw) != "  DETAIL") continue;
    const Real thickness = m.ICETH_INITIAL(jw);
    if (thickness > 0.0 && thickness < kThinnestIce) {
      at.Reject({"ICETH_INITIAL", jw},
                NumberForMessage(thickness) + " m is thinner than the " +
                    NumberForMessage(kThinnestIce) +
                    " m of the thinnest ice the detailed ice balance keeps (0 for open water)");
    }
  }
}

struct ResolvedName {
  std::filesystem::path path;  // absolute, normalised, links of its existing part resolved
  bool exists = false;
};

ResolvedName Resolve(const std::string& name) {
  std::error_code ec;
  ResolvedName r;
  r.exists = std::filesystem::exists(name, ec);
  r.path = std::filesystem::weakly_canonical(std::filesystem::absolute(name, ec), ec);
  if (ec) r.path = std::filesystem::path(name).lexically_normal();
  return r;
}

bool SameFile(const ResolvedName& a, const ResolvedName& b) {
  if (a.exists && b.exists) {
    std::error_code ec;
    return std::filesystem::equivalent(a.path, b.path, ec) && !ec;
  }
  return !a.exists && !b.exists && a.path == b.path;
}

// Every file that a run writes needs a name of its own: two outputs of one
// name, or an output named like an input, the control file, "graph.npt" or
// a message file, would write over each other.  The names compared are
// those of the outputs that are on and of every input file-name field.
void CheckFileNames(const Model& m, const ControlSources& at) {
  struct NamedFile {
    std::string name;
    ControlItem item;  // the field that gives the name; empty name: a fixed name
    bool output;
  };
  std::vector<NamedFile> files;
  const auto add = [&](const Text<72>& name, const ControlItem& item, bool output) {
    if (!name.IsBlank()) files.push_back({std::string(name.Trimmed()), item, output});
  };
  for (const char* fixed : {"rv_con.npt", "graph.npt", "rv.err", "rv.wrn", "culvert.wrn",
                            "blend_ratios.opt", "avoidance_log.opt"}) {
    files.push_back({fixed, {}, false});
  }
  const Int nw = m.WATERBODY_COUNT;
  const Int nb = m.BRANCH_COUNT;
  const Int nt = m.TRIBUTARY_COUNT;
  add(m.RESTART_INPUT_FILE, {"RESTART_INPUT_FILE"}, false);
  add(m.WITHDRAWAL_GROUP_FLOW_FILE, {"WITHDRAWAL_GROUP_FLOW_FILE"}, false);
  add(m.BLEND_TARGET_FILE, {"BLEND_TARGET_FILE"}, false);
  add(m.GATE_OPENING_FILE, {"GATE_OPENING_FILE"}, false);
  add(m.WIND_SHELTER_FILE, {"WIND_SHELTER_FILE"}, false);
  add(m.SHADING_FILE, {"SHADING_FILE"}, false);
  const auto inputs = [&](const Array<Text<72>, 1>& names, Int n, const char* what) {
    for (Int k = 1; k <= n; ++k) add(names(k), {what, k}, false);
  };
  inputs(m.BATHYMETRY_FILE, nw, "BATHYMETRY_FILE");
  inputs(m.METEOROLOGY_FILE, nw, "METEOROLOGY_FILE");
  inputs(m.EXTINCTION_FILE, nw, "EXTINCTION_FILE");
  inputs(m.INITIAL_VERTICAL_PROFILE_FILE, nw, "INITIAL_VERTICAL_PROFILE_FILE");
  inputs(m.INITIAL_LONGITUDINAL_PROFILE_FILE, nw, "INITIAL_LONGITUDINAL_PROFILE_FILE");
  inputs(m.QIN_FILE, nb, "QIN_FILE");
  inputs(m.TIN_FILE, nb, "TIN_FILE");
  inputs(m.CIN_FILE, nb, "CIN_FILE");
  inputs(m.STRUCTURE_OUTFLOW_FILE, nb, "STRUCTURE_OUTFLOW_FILE");
  inputs(m.QTR_FILE, nt, "QTR_FILE");
  inputs(m.TTR_FILE, nt, "TTR_FILE");
  inputs(m.CTR_FILE, nt, "CTR_FILE");
  inputs(m.QDTR_FILE, nb, "QDTR_FILE");
  inputs(m.TDTR_FILE, nb, "TDTR_FILE");
  inputs(m.CDT_FILE, nb, "CDT_FILE");
  inputs(m.PRECIPITATION_FILE, nb, "PRECIPITATION_FILE");
  inputs(m.T_PRECIPITATION_FILE, nb, "T_PRECIPITATION_FILE");
  inputs(m.C_PRECIPITATION_FILE, nb, "C_PRECIPITATION_FILE");
  inputs(m.ELUH_FILE, nb, "ELUH_FILE");
  inputs(m.T_UPSTREAM_HEAD_FILE, nb, "T_UPSTREAM_HEAD_FILE");
  inputs(m.C_UPSTREAM_HEAD_FILE, nb, "C_UPSTREAM_HEAD_FILE");
  inputs(m.ELDH_FILE, nb, "ELDH_FILE");
  inputs(m.T_DOWNSTREAM_HEAD_FILE, nb, "T_DOWNSTREAM_HEAD_FILE");
  inputs(m.C_DOWNSTREAM_HEAD_FILE, nb, "C_DOWNSTREAM_HEAD_FILE");

  const auto outputs = [&](const Array<Text<8>, 1>& on, const Array<Text<72>, 1>& names,
                           const char* what) {
    for (Int jw = 1; jw <= nw; ++jw) {
      if (on(jw) == kOn) add(names(jw), {what, jw}, true);
    }
  };
  outputs(m.SNAPSHOT_SWITCH, m.SNAPSHOT_FILE, "SNAPSHOT_FILE");
  outputs(m.PROFILE_SWITCH, m.PROFILE_FILE, "PROFILE_FILE");
  outputs(m.VECTOR_SWITCH, m.VECTOR_FILE, "VECTOR_FILE");
  outputs(m.CONTOUR_SWITCH, m.CONTOUR_FILE, "CONTOUR_FILE");
  outputs(m.SPREADSHEET_SWITCH, m.SPREADSHEET_FILE, "SPREADSHEET_FILE");
  for (Int jw = 1; jw <= nw; ++jw) {
    if (m.FLUX_OUTPUT_FORM(jw) == "   ASCII" || m.FLUX_OUTPUT_FORM(jw) == "  BINARY") {
      add(m.FLUX_FILE(jw), {"FLUX_FILE", jw}, true);
    }
  }
  if (m.TIME_SERIES_SWITCH == kOn) {
    for (Int j = 1; j <= m.TIME_SERIES_LOCATION_COUNT; ++j) {
      files.push_back({TimeSeriesFileName(m, j), {"TIME_SERIES_FILE_NAME"}, true});
    }
  }
  if (m.WITHDRAWAL_OUTPUT_SWITCH == kOn) {
    for (Int j = 1; j <= m.WITHDRAWAL_OUTPUT_SEGMENT_COUNT; ++j) {
      for (const char* prefix : {"qwo_", "two_", "cwo_", "dwo_"}) {
        files.push_back({prefix + std::to_string(m.WITHDRAWAL_OUTPUT_SEGMENTS(j)) + ".opt",
                         {"WITHDRAWAL_OUTPUT_SEGMENTS", j}, true});
      }
    }
  }

  const auto where = [&](const NamedFile& f) {
    if (f.item.name.empty()) return std::string("the run's own file");
    const CardSource* source = at.Find(f.item);
    return f.item.Str() + (source != nullptr ? " (line " + std::to_string(source->line) + ")" : "");
  };
  // What each name resolves to: a file that exists is the same file as
  // another when both are one file of the file system (however spelled,
  // hard links included); a name of no file yet is compared by its absolute
  // path with "." and ".." and links resolved.
  std::vector<ResolvedName> resolved;
  resolved.reserve(files.size());
  for (const NamedFile& f : files) resolved.push_back(Resolve(f.name));
  for (std::size_t b = 0; b < files.size(); ++b) {
    if (!files[b].output) continue;
    for (std::size_t a = 0; a < b; ++a) {
      if (files[a].name == files[b].name) {
        at.Reject(files[b].item, "the output file \"" + files[b].name + "\" has the name of " +
                                     where(files[a]) +
                                     ": two files of one run cannot share a name");
      }
      if (SameFile(resolved[a], resolved[b])) {
        at.Reject(files[b].item, "the output file \"" + files[b].name + "\" is the file \"" +
                                     files[a].name + "\" of " + where(files[a]) +
                                     ": two files of one run cannot share a file");
      }
    }
  }
}

}  // namespace

void CheckControlValues(Model& m, const ControlSources& sources) {
  CheckRunPeriod(m, sources);
  CheckTimeSteps(m, sources);
  CheckKineticsInterval(m, sources);
  CheckOutputFrequencies(m, sources);
  CheckWindHeights(m, sources);
  CheckPipes(m, sources);
  CheckInitialIce(m, sources);
  CheckHydraulicLimits(m, sources);
  CheckFileNames(m, sources);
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
