// A small in-memory model for the step-flow tests: three branches in two
// waterbodies, with one outlet slot per branch and one pump, pipe, spillway
// and gate whose tables each test fills.
//
//   segment    1 | 2 3 4 | 5  6 | 7 8 9 | 10  11 | 12 13 14 | 15
//   branch         1              2                3
//   waterbody      1              1                2
//
// The layers are 1 m thick (waterbody 2 stands on a bottom 0.5 m higher, so
// its layers do not line up with those of waterbody 1); temperature and the
// tracer (constituent 1) differ in every cell, and every water surface
// stands at 5.5 m, so that water taken from the
// wrong layer or segment shows.
#pragma once

#include <memory>

#include "model/model.h"

namespace rv::testing {

// Temperature (deg C) and tracer (g/m3) the fixture gives cell (k, i).
inline Real CellTemperature(Int k, Int i) { return 10.0 + k + 0.1 * i; }
inline Real CellTracer(Int k, Int i) { return 100.0 + 3.0 * k + 0.7 * i; }

// Builds the model with its geometry and device tables (every device
// switched present but idle: no pump flow, the pipe without diameter, the
// spillway crest and gate sill far above the water), dissolved oxygen and
// the tracer simulated, DLT 60 s, NIT 5.
std::unique_ptr<Model> MakeStepModel();

// Runs the structure set-up of the device tables the test filled (branch and
// waterbody of every device end, outlet slots, withdrawal and tributary
// switches).
void SetUpDevices(Model& m);

// Water-surface elevation of segment i (m) and its change through Z.
Real SurfaceLevel(const Model& m, Int i);
void SetSurfaceLevel(Model& m, Int i, Real level);

}  // namespace rv::testing
