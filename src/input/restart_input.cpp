// The restart input: the saved state of an earlier run, read through the
// record table shared with the restart writer.
#include <string>

#include "input/control_input.h"
#include "input/restart_records.h"
#include "model/model.h"
#include "platform/diagnostics.h"
#include "platform/free_format.h"

namespace rv {

void ReadRestart(Model& m) {
  if (!m.RESTART_IN) return;
  // No initial-profile file is opened on a restart, whatever the initial
  // values of the control file ask for.
  m.VERTICAL_PROFILE_FILE.Fill(false);
  m.LONGITUDINAL_PROFILE_FILE.Fill(false);
  m.io.OpenExisting(kRestartInputUnit, m.RESTART_INPUT_FILE.View());
  FreeFormatReader reader(m.io, kRestartInputUnit);
  try {
    ReadRestartRecords(m, reader, kRestartInputUnit);
  } catch (const RunStop& stop) {
    // A short record or a value of the wrong kind is most often a file of
    // other dimensions too.
    const std::string message = stop.what();
    if (message.find("other dimensions") != std::string::npos) throw;
    throw RunStop(stop.Status(), message +
                                     " (a restart file can only be read by a run with the "
                                     "dimension cards of the run that wrote it)");
  }
  m.io.Close(kRestartInputUnit);
}

}  // namespace rv
