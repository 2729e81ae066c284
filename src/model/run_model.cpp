#include "model/run_model.h"

#include "input/control_input.h"
#include "input/restart_input.h"
#include "model/model.h"
#include "model/storage.h"
#include "platform/diagnostics.h"
#include "setup/flux_titles_rates.h"
#include "setup/geometry.h"
#include "setup/initial_conditions.h"
#include "setup/output_files.h"
#include "setup/schedule.h"
#include "setup/structure_tables.h"
#include "step/time_loop.h"

namespace rv {

// Start-up steps 1 to 35, in order.  Each phase tests its own condition
// (restart or cold start, constituents on, and so on).
void ReadModelInput(Model& m) {
  ReadControlHead(m);                 // steps 1-2
  CreateModelStorage(m);              // steps 3-9
  ClearTributaryAndDateTables(m);     // step 10
  AssignInputChannels(m);             // step 11
  ReadControlFile(m);                 // step 12
  ReadBathymetry(m);                  // step 13
  AssignOutputChannels(m);            // step 14
  ReadGraphFile(m);                   // step 15
  DeriveInitialSwitches(m);           // step 16
  ReadRestart(m);                     // step 17, on a restart
  OpenMessageFiles(m);                // step 18
  ClearStateAndSetStartingValues(m);  // step 19
  WriteInputWarnings(m);
  DeriveOptionSwitches(m);            // step 20
  CheckSwitchedInput(m);              // input checks that need the switches
}

void SetUpModel(Model& m) {
  SetUpFluxTitlesAndRates(m);         // step 21
  ComputeBranchSlopes(m);             // step 22
  SetUpTimeAndSchedule(m);            // steps 23 (cold start) and 24
  SetUpStructureTables(m);            // step 25, with the withdrawal-group check
  DecideBlendingOutputs(m);           // step 26
  BuildConstituentLists(m);           // step 27, with constituents on
  ResolveAvoidanceRules(m);           // step 28, with avoidance rules on
  StampRun(m);                        // step 29
  SetUpGeometry(m);                   // step 30, ending with the transport weights
  CheckSpecifiedPlacements(m);        // placements need the layer elevations
  SetInitialConditions(m);            // step 31
  StartCalendarAndInputs(m);          // step 32
  // On a restart, the state beyond the saved records; after the first
  // boundary records, which a cold start also takes as the branch inflows.
  RestoreCarriedState(m);
  OpenOutputFiles(m);                 // steps 33 (restart), 34 (cold start) and 35
}

int RunGuarded(Model& m, void (*phases)(Model&)) {
  try {
    phases(m);
  } catch (const RunStop& stop) {
    m.io.CloseAll();
    if (*stop.what() != '\0') m.io.WriteErrorConsole(stop.what());
    return stop.Status();
  }
  m.io.CloseAll();
  return kNormalEnd;
}

int RunModel(Model& m) {
  return RunGuarded(m, [](Model& model) {
    ReadModelInput(model);
    SetUpModel(model);
    RunTimeLoop(model);  // step 36 is its first loop head
  });
}

}  // namespace rv
