// The writers of the output phase, one per output kind.  Each per-waterbody
// writer works on waterbody CURRENT_WATERBODY and writes only when its output
// is on and due (the due test advances that output's schedule).
#pragma once

#include <string>

#include "model/array.h"

namespace rv {

struct Model;

// The snapshot report, around the layer-by-segment tables.
void WriteSnapshot(Model& m);
// The profile, spreadsheet, vector-plot and contour files.
void WriteProfile(Model& m);
void WriteSpreadsheet(Model& m);
void WriteVectorPlot(Model& m);
void WriteContour(Model& m);
// The kinetic-flux output (daily rates, text or raw records) and the reset
// of the waterbody's flux sums; then the console progress line.
void WriteKineticFlux(Model& m);
void WriteScreen(Model& m);

// Model-wide: the time-series rows and the withdrawal outflow rows.
void WriteTimeSeries(Model& m);
void WriteWithdrawalOutflows(Model& m);

}  // namespace rv
