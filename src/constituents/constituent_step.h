// The per-branch and per-pass entries of the heat and constituent step,
// beside the phase entries of constituents.h.
//
// Each per-branch entry works on the branch named by the shared current
// indices (CURRENT_WATERBODY, CURRENT_BRANCH, CURRENT_SURFACE_LAYER = KT of
// the waterbody, CURRENT_UPSTREAM_SEGMENT = CUS, CURRENT_DOWNSTREAM_SEGMENT =
// the branch's downstream segment), which the caller sets.
#pragma once

namespace rv {

struct Model;

// Creates the step's work storage (the zero kinetic field of the temperature
// pass); once at start-up, with the units' work arrays.
void AllocateConstituentStepArrays(Model& m);

// Boundary sources and sinks of heat of the current branch: evaporation,
// precipitation, tributaries, distributed tributary, withdrawals, upstream
// inflow, downstream outflow and the four head terms, added to T_SOURCE_SINK
// (deg C m3/s) and booked, times DLT, in the branch's volume (m3) and heat
// (deg C m3) accumulators.
void HeatBoundaryTerms(Model& m);

// The same flows for every active constituent (CURRENT_CONSTITUENT set to
// each in list order), with concentrations in place of temperatures, added
// to C_BOUNDARY_SOURCE_SINK (g/m3 x m3/s); evaporation carries no mass and
// nothing is booked.
void ConstituentBoundaryTerms(Model& m);

// Kinetics of every branch (epiphyton and sediment every step, the other
// groups on kinetics-update steps), each followed by its constituent boundary
// terms.
void KineticsDispatch(Model& m);

// Kinetic flux accumulation, transport of every active constituent of every
// branch, and the derived quantities.
void ConstituentTransport(Model& m);

}  // namespace rv
