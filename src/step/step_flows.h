// The boundary flows of a step: structures (outlets, pumps, pipes, spillways,
// gates) and the lateral and surface flows of every branch.
#pragma once

// SavePipeState / RestorePipeState: the pipe state that a repeated step puts
// back before it runs the structure flows again.  StructureFlows saves it
// right before the pipe flows; the step control restores it.
#include "structures/pipes.h"

namespace rv {

struct Model;

// Per-step arrays cleared, then the outlet structures of every branch, pumps,
// pipes (their state saved first for a possible repetition), spillways and
// gates with the gas transfer below them.  A repeated step re-enters here.
void StructureFlows(Model& m);

// Evaporation, precipitation, tributary placement, distributed tributaries,
// withdrawals and internal head boundaries of every waterbody and branch.
void LateralFluxes(Model& m);

}  // namespace rv
