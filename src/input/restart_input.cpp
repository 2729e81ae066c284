// The restart input: the saved state of an earlier run, read through the
// record table shared with the restart writer.
#include "input/restart_input.h"

#include "hydro/hydro.h"
#include "input/control_input.h"
#include "input/restart_records.h"
#include "model/model.h"
#include "platform/free_format.h"
#include "setup/initial_conditions.h"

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

namespace {

// Epiphyton per cell volume from the restored epiphyton per wetted area, for
// every group over the active cells of every branch, by the perimeters of
// the initial set-up.
void DeriveEpiphytonPerVolume(Model& m) {
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
      for (Int je = 1; je <= m.EPIPHYTON_GROUP_COUNT; ++je) {
        for (Int i = m.CUS(jb); i <= m.BRANCH_DOWNSTREAM_SEGMENT(jb); ++i) {
          for (Int k = m.KT(jw); k <= m.K_BOTTOM(i); ++k) {
            m.EPIPHYTON_PER_VOLUME(k, i, je) = EpiphytonPerVolume(m, jw, k, i, je, false);
          }
        }
      }
    }
  }
}

}  // namespace

void RestoreCarriedState(Model& m) {
  if (!m.RESTART_IN) return;
  if (m.restart.CARRIED_STATE_READ) {
    PutBackCarriedState(m);
    // The copies a repeated step starts from, as the end of the writing
    // step took them.
    CopyWhole(m.SURFACE_LAYER_WIDTH, m.SURFACE_LAYER_WIDTH_SAVED);
    CopyWhole(m.SURFACE_LAYER_CENTRE_SPACING, m.SURFACE_LAYER_CENTRE_SPACING_SAVED);
  } else {
    DeriveEpiphytonPerVolume(m);
  }
  DeriveIceFreeFactors(m);
}

}  // namespace rv
