// Dissolved oxygen of the water below a spillway or a gate.
//
// Plunging flow entrains air and can supersaturate the water below a
// structure; a free fall re-aerates water that arrives below saturation.
// Each spillway and gate has one of three gas equations (control file):
//   1  total dissolved gas linear in the flow,
//   2  total dissolved gas exponential in the flow,
//   any other number: the oxygen deficit divided by a re-aeration ratio of
//      the dam-reaeration form in the height of the fall.
#pragma once

#include "model/array.h"

namespace rv {

struct Model;

// Replaces `concentration` (dissolved oxygen arriving at the structure, g/m3)
// by the dissolved oxygen below it.  `kind` 0 selects the spillway tables,
// any other value the gate tables; `index` is the structure's number within
// its kind; `temperature` in deg C.  Reads Q_SPILLWAY or Q_GATE of the
// structure and PRESSURE_ALTITUDE_FACTOR, which the caller sets first.
void GasTransferAtStructure(Model& m, Int kind, Int index, Real temperature, Real& concentration);

}  // namespace rv
