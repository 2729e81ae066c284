#include "model/run_model.h"

#include "model/model.h"
#include "model/storage.h"
#include "platform/diagnostics.h"

namespace rv {

namespace {

// Start-up steps 1 to 35, in order.
void StartUp(Model& m) {
  ReadControlHead(m);     // steps 1-2
  CreateModelStorage(m);  // steps 3-9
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
