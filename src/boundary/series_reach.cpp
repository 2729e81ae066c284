// Whether every boundary series can carry the run to its end.
//
// A series is advanced whenever the model's day has reached the day of its
// last record read, and the step is cut to end at most one second after that
// day; so once the model's day passes the latest day of a file (the largest
// day of its records, taken in file order), the next loop head asks the file
// for a record it does not hold.  A run whose end lies more than two seconds
// beyond that day would stop there after the whole simulation up to it; it
// is stopped now instead.  A run that ends within two seconds of it may still
// end without that read, and is left to run.
#include <algorithm>
#include <string>

#include "boundary/record_reader.h"
#include "boundary/time_varying_inputs.h"
#include "model/model.h"
#include "platform/diagnostics.h"
#include "platform/number_text.h"

namespace rv {

namespace {

constexpr long kHeaderLines = 3;
constexpr Real kMargin = 2.0 / 86400.0;  // days: the step cap of one second, and round-off

// The series open on `unit` after the start of the inputs, which read its
// header and two times: `records` records to a time (a group of a head
// concentration file), each taking the same number of lines.
void CheckReach(Model& m, Int unit, Int records, Int scratch_unit) {
  const long lines_per_time = (m.io.LineNumber(unit) - kHeaderLines) / 2;
  if (lines_per_time < 1 || records < 1) return;
  // The day kept for a time is that of its last record.
  const long day_line = lines_per_time - lines_per_time / records;
  const std::string name = m.io.FileName(unit);
  m.io.OpenExisting(scratch_unit, name);
  BoundaryRecordReader& reader = m.boundary.reader;
  for (long n = 0; n < kHeaderLines; ++n) reader.PassLine(m.io, scratch_unit);
  Real latest = kFirstRecord;
  Real last = kFirstRecord;
  bool any = false;
  while (!(any && latest + kMargin >= m.RUN_END_DAY)) {
    Real day = 0.0;
    for (long n = 0; n < lines_per_time; ++n) {
      const bool more = n == day_line ? reader.PeekDay(m.io, scratch_unit, day)
                                      : reader.PassLine(m.io, scratch_unit);
      if (more) continue;
      const std::string latest_text =
          latest != last ? " (the latest day of its records is " + NumberForMessage(latest) + ")"
                         : std::string();
      StopInputError(name, m.io.LineNumber(scratch_unit) + 1, "",
                     "the file ends after its record of day " + NumberForMessage(last) +
                         latest_text + ", but the run ends on day " +
                         NumberForMessage(m.RUN_END_DAY) +
                         " (RUN_END_DAY): the series must reach the end of the run");
    }
    latest = any ? std::max(latest, day) : day;
    last = day;
    any = true;
  }
  m.io.Close(scratch_unit);
}

}  // namespace

void CheckSeriesReachTheEnd(Model& m, Int last_unit) {
  const BoundaryInputWork& b = m.boundary;
  Int scratch = last_unit + 1;
  while (m.io.IsOpen(scratch)) ++scratch;
  const auto head_group = [&](Int unit) {
    for (Int jb = 1; jb <= m.BRANCH_COUNT; ++jb) {
      if ((m.UPSTREAM_EXTERNAL_HEAD(jb) && b.C_UPSTREAM_HEAD_UNIT(jb) == unit) ||
          (m.DOWNSTREAM_EXTERNAL_HEAD(jb) && b.C_DOWNSTREAM_HEAD_UNIT(jb) == unit)) {
        return true;
      }
    }
    return false;
  };
  for (Int unit = m.NEXT_FREE_UNIT; unit <= last_unit; ++unit) {
    if (unit == m.NEXT_FREE_UNIT + 1 || !m.io.IsOpen(unit)) continue;  // the shading table
    if (!head_group(unit)) {
      CheckReach(m, unit, 1, scratch);
    } else if (b.HEAD_GROUP_SIZE > 0) {
      CheckReach(m, unit, b.HEAD_GROUP_SIZE, scratch);
    }
  }
}

}  // namespace rv
