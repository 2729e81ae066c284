// The normal end of the run.
#include <cmath>
#include <cstdint>

#include "input/control_input.h"
#include "model/model.h"
#include "output/outputs.h"
#include "platform/clock.h"
#include "platform/format.h"

namespace rv {

namespace {

// A real truncated toward zero as a whole number (0 for a value that has none).
std::int64_t Truncated(Real v) {
  if (!(std::fabs(v) < 9.0e18)) return 0;
  return static_cast<std::int64_t>(v);
}

// Per cent of the steps whose size a cell limited; no step, no per cent.
Real ViolationPercent(const Model& m) {
  if (m.NIT <= 0) return 0.0;
  return static_cast<Real>(m.NV) / static_cast<Real>(m.NIT) * 100.0;
}

// The end-of-run time and the run statistics into the snapshot file on
// `unit`, with the wall clock read into RUN_DATE_TEXT and RUN_TIME_TEXT and
// the process CPU seconds `cpu_seconds`.
void WriteRunStatistics(Model& m, int unit, Real cpu_seconds) {
  const auto put = [&](const Record& r) { WriteRecord(m.io, unit, r); };
  Record when;
  when.NewLine()
      .Lit("Normal termination at ")
      .Lit(TimeOnDate(m.RUN_TIME_TEXT.View(), m.RUN_DATE_TEXT.View()))
      .NewLine();
  put(when);
  put(Record().Lit("Runtime statistics"));
  put(Record().Lit("  Grid                 = ").Int(m.SEGMENT_COUNT).Lit(" x ").Int(m.LAYER_COUNT));
  put(Record()
          .Lit("  Maximum active cells = ")
          .Int(m.MAX_ACTIVE_CELLS)
          .NewLine()
          .Lit("  Minimum active cells = ")
          .Int(m.MIN_ACTIVE_CELLS));
  put(Record()
          .Lit("  Segment lengths, m   = ")
          .Real(m.SEGMENT_LENGTH_MIN, 1)
          .Lit("-")
          .Real(m.SEGMENT_LENGTH_MAX, 1));
  put(Record()
          .Lit("  Layer heights, m     = ")
          .Real(m.LAYER_HEIGHT_MIN, 1)
          .Lit("-")
          .Real(m.LAYER_HEIGHT_MAX, 1));
  put(Record().Lit("  Timestep"));
  put(Record().Lit("    Total iterations   = ").Int(m.NIT));
  put(Record().Lit("    # of violations    = ").Int(m.NV));
  put(Record().Lit("    % violations       = ").Real(ViolationPercent(m), 2));
  put(Record().Lit("    Average timestep   = ").Int(Truncated(m.DLTAV)).Lit(" sec"));
  const std::int64_t days = Truncated(m.ELTMJD);
  put(Record()
          .Lit("  Simulation time      = ")
          .Int(days)
          .Lit(" days ")
          .Real((m.ELTMJD - static_cast<Real>(days)) * 24.0, 2)
          .Lit(" hours"));
  put(Record()
          .Lit("  Total cpu runtime    = ")
          .Real((cpu_seconds - m.CPU_TIME_AT_START) * (1.0 / 60.0), 2)
          .Lit(" min"));
}

}  // namespace

void EndRun(Model& m) {
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    m.CURRENT_WATERBODY = jw;
    if (m.SNAPSHOT_ON(jw)) {
      const WallClock now = WallClockNow();
      m.RUN_DATE_TEXT = DateText(now);
      m.RUN_TIME_TEXT = TimeText(now);
      WriteRunStatistics(m, m.SNAPSHOT_UNIT(jw), ProcessCpuSeconds());
      m.io.Close(m.SNAPSHOT_UNIT(jw));
    }
    if (m.VECTOR_ON(jw)) m.io.Close(m.VECTOR_UNIT(jw));
    if (m.PROFILE_ON(jw)) m.io.Close(m.PROFILE_UNIT(jw));
    if (m.SPREADSHEET_ON(jw)) m.io.Close(m.SPREADSHEET_UNIT(jw));
    if (m.CONTOUR_ON(jw)) m.io.Close(m.CONTOUR_UNIT(jw));
  }
  if (m.TIME_SERIES_ON) {
    for (Int j = 1; j <= m.TIME_SERIES_LOCATION_COUNT; ++j) m.io.Close(m.TIME_SERIES_UNITS(j));
  }
  // "rv.wrn" stays only when it holds a warning; "rv.err" never stays.
  if (m.WARNING_WRITTEN) {
    m.io.Close(kWarningFileUnit);
  } else {
    m.io.CloseAndDelete(kWarningFileUnit);
  }
  m.io.CloseAndDelete(kErrorFileUnit);
  m.io.WriteConsole("");
  m.io.WriteConsole("                           Normal termination");
  // A kept warning file is named on the console, where the end is read.
  if (m.WARNING_WRITTEN) m.io.WriteConsole(" Warnings were written - see the file rv.wrn");
}

}  // namespace rv
