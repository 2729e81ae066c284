// The restart input: the saved state of an earlier run, read through the
// record table shared with the restart writer.
#include "input/control_input.h"
#include "input/restart_records.h"
#include "model/model.h"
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
  ReadRestartRecords(m, reader, kRestartInputUnit);
  m.io.Close(kRestartInputUnit);
}

}  // namespace rv
