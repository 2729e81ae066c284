#include "model/model.h"
#include "output/output_writers.h"
#include "output/outputs.h"

namespace rv {

void WriteOutputs(Model& m) {
  m.io.HoldWrites();
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    m.CURRENT_WATERBODY = jw;
    WriteSnapshot(m);
    WriteProfile(m);
    WriteSpreadsheet(m);
    WriteVectorPlot(m);
    WriteContour(m);
    WriteKineticFlux(m);
    WriteScreen(m);
  }
  WriteTimeSeries(m);
  WriteWithdrawalOutflows(m);
  // What the step wrote, to every file, reaches the operating system once.
  m.io.FlushAll();
}

}  // namespace rv
