// Flows over spillways (weirs) and through gates, from the water levels on
// both sides of each structure.
//
// Both kinds follow power-law rating curves, free or submerged by one
// submergence test, and take the sign of the flow from the direction of the
// head difference: positive from the structure's upstream segment to its
// downstream segment.  A structure without a downstream segment discharges
// out of the model and never flows backwards.  A gate flows as an orifice of its opening, or as a
// weir when the opening is large against the head over the sill.  Neither
// routine moves water; the step flows route the results.
#pragma once

namespace rv {

struct Model;

// Sets Q_SPILLWAY of spillways 1 .. SPILLWAY_COUNT (m3/s).
void SpillwayFlows(Model& m);

// Sets Q_GATE of gates 1 .. GATE_COUNT (m3/s).
void GateFlows(Model& m);

}  // namespace rv
