// The restart file of a restart date.
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include "input/control_input.h"
#include "input/restart_records.h"
#include "model/model.h"
#include "output/fatal_exits.h"
#include "output/output_schedule.h"
#include "output/outputs.h"
#include "platform/diagnostics.h"
#include "platform/format.h"
#include "platform/free_format.h"

namespace rv {

namespace {

// The first real of the records that is not finite: its item, its record
// and its place in the item (1-based, storage order).
class FiniteCheck final : public RestartItemVisitor {
 public:
  void BeginRecord(int record, std::string_view) override { record_ = record; }
  void EndRecord(int, std::string_view) override {}
  void Item(std::string_view, std::span<Int>) override {}
  void Item(std::string_view, std::span<Logical>) override {}
  void Item(std::string_view name, std::span<Real> values) override {
    if (!problem.empty()) return;
    for (std::size_t n = 0; n < values.size(); ++n) {
      if (std::isfinite(values[n])) continue;
      problem = "value " + std::to_string(n + 1) + " of " + std::string(name) + " (record " +
                std::to_string(record_) + ") is " + (std::isnan(values[n]) ? "NaN" : "infinite");
      return;
    }
  }
  std::string problem;  // empty while every real is finite

 private:
  int record_ = 0;
};

// "rso" + the whole Julian day (truncated) + ".opt"; JDAY is finite here.
std::string RestartFileName(const Model& m) {
  const double whole = std::trunc(m.JDAY);
  const std::string digits = std::fabs(whole) < 1.0e15
                                 ? std::to_string(static_cast<long long>(whole))
                                 : FormatReal(whole, 0);
  return "rso" + digits + ".opt";
}

// A state that cannot be saved: the report into "rv.err" and the fatal exit.
[[noreturn]] void UnsavableState(Model& m, const std::string& problem) {
  m.io.WriteLine(kErrorFileUnit, "Restart file not written on day " + FormatReal(m.JDAY, 3) +
                                     " at iteration " + FormatInt(m.NIT) + ":");
  m.io.WriteLine(kErrorFileUnit, "  " + problem);
  AbnormalTermination(m);
}

}  // namespace

void WriteRestart(Model& m) {
  if (!m.RESTART_OUT) return;
  // The schedule moves on before the records are written, so the file holds
  // the next restart day and list position that follow this output.
  if (!OutputDue(m.JDAY, m.NEXT_RESTART_DAY, m.RESTART_DATE_INDEX, m.RESTART_DATE_COUNT,
                 m.RESTART_DATES, m.RESTART_FREQUENCIES)) {
    return;
  }
  FiniteCheck check;
  VisitRestartRecords(m, check);
  if (!check.problem.empty()) UnsavableState(m, check.problem);

  // Written under a name of its own and renamed when complete, so a failure
  // while writing leaves an earlier file of the same day as it was; a second
  // restart of the same whole day replaces the first.
  const std::string name = RestartFileName(m);
  const std::string part = name + ".part";
  const auto discard_part = [&part] {
    std::error_code ec;
    std::filesystem::remove(part, ec);
  };
  m.io.OpenNew(kRestartOutputUnit, part);
  try {
    FreeFormatWriter writer(m.io, kRestartOutputUnit);
    WriteRestartRecords(m, writer);
    m.io.CloseAndRename(kRestartOutputUnit, name);
  } catch (const RunStop&) {
    m.io.Close(kRestartOutputUnit);
    discard_part();
    throw;
  }
}

}  // namespace rv
