/*
 * Sends a warning line to its file and flags it in the model.
 */
#include "output/warnings.h"

#include "input/control_input.h"
#include "model/model.h"

namespace rv {

void WriteWarning(Model& m, std::string_view line) {
  m.io.WriteLine(kWarningFileUnit, line);
  m.WARNING_WRITTEN = true;
}

}  // namespace rv
