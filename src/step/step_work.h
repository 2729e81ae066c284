// Private work storage of the step boundary flows (structure and lateral flows).
#pragma once

#include "model/array.h"

namespace rv {

struct Model;

// Flow sums of one delivery: the flow (m3/s), flow x temperature
// (m3/s x deg C) and flow x concentration of every constituent (g/s).
struct FlowSums {
  Real q = 0.0;
  Real qt = 0.0;
  Array<Real, 1> qc;  // CONSTITUENT_COUNT
};

struct StepWork {
  // The water one device moves in the step, summed over the layers it is
  // taken from.
  FlowSums device;
  // The water the reversible outlet pumps back out of the lower branch in
  // the step, summed over the branch's negative outlet flows.
  FlowSums pumpback;
  // (layer, branch) flow released into the structure branch's downstream
  // column by its negative outlet flows (m3/s, negative: it enters there);
  // it carries the pumped-back water, not the column's own.
  Array<Real, 2> PUMPBACK_RELEASE;
};

// Creates the work storage of the step flows; called once at start-up.
void AllocateStepFlowArrays(Model& m);

}  // namespace rv
