// The constituent step, the grid adjustment and the balances.
#pragma once

namespace rv {

struct Model;

// The heat pass of an accepted step: per waterbody its radiation, then per
// branch its surface heat exchange and ice cover followed by its boundary heat
// sources and sinks.
void HeatStep(Model& m);

// Temperature transport of every branch into T2.
void TemperatureTransport(Model& m);

// With constituents on: per branch the kinetics and the constituent boundary
// sources and sinks; then the kinetic flux accumulation, the constituent
// transport and the derived quantities.
void ConstituentStep(Model& m);

// Per waterbody: rising water (layers and segments added), then falling water
// (removed).
void AdjustGrid(Model& m);

// Volume, energy and mass balances of the step.
void ComputeBalances(Model& m);

// The end of an accepted step: new values become old values and the source
// fields of the step are zeroed.
void UpdateOldLevel(Model& m);

// Iteration count, elapsed time, Julian day and whole days, the calendar, the
// time-step list position, the next step, the winter flag, the kinetics switch
// and the end-of-run switch.
void AdvanceTime(Model& m);

}  // namespace rv
