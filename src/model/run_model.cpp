#include "model/run_model.h"

#include "input/control_input.h"
#include "model/model.h"
#include "model/storage.h"
#include "platform/diagnostics.h"

namespace rv {

namespace {

// Start-up steps 1 to 35, in order.
void StartUp(Model& m) {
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
  DeriveOptionSwitches(m);            // step 20
  CheckSwitchedInput(m);              // input checks that need the switches
}

}  // namespace

int RunModel(Model& m) {
  try {
    StartUp(m);
  } catch (const RunStop& stop) {
    m.io.CloseAll();
    if (*stop.what() != '\0') m.io.WriteErrorConsole(stop.what());
    return stop.Status();
  }
  m.io.CloseAll();
  return kNormalEnd;
}

}  // namespace rv
