// The message files "rv.err" and "rv.wrn", open for the rest of the run.
#include "input/control_input.h"
#include "model/model.h"
#include "output/warnings.h"

namespace rv {

void OpenMessageFiles(Model& m) {
  // Both start empty, so that what a fatal stop leaves in them is this run's
  // report and never an earlier run's.
  m.io.OpenMessage(kErrorFileUnit, "rv.err");
  m.io.OpenMessage(kWarningFileUnit, "rv.wrn");
}

// After the clearing of the state, which clears WARNING_WRITTEN, so that
// the warnings keep the file.
void WriteInputWarnings(Model& m) {
  for (const std::string& line : m.input.control.TakeWarnings()) WriteWarning(m, line);
}

}  // namespace rv
