// Small basins built in memory for the tests of the hydrodynamic solver, and
// a driver that steps them as the time loop would.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "model/model.h"

namespace rv::testing {

struct BasinSpec {
  Int segments = 10;         // active segments of each branch: 2 .. segments + 1 for the first
  Int branches = 1;          // branches side by side, each between its own two boundary columns
  Int layers = 5;            // active layers 2 .. layers + 1 (rows 1 and layers + 2 have no width)
  Real length = 100.0;       // m, every segment
  Real layer_height = 1.0;   // m
  Real width = 10.0;         // m
  Real elws = 4.5;           // m, initial water surface (bottom at 0 m)
  Real slope = 0.0;          // branch slope
  Real temperature = 4.0;    // deg C, uniform
  Real dlt = 10.0;           // s
  const char* closure = "     RVN";
  bool implicit = true;
  bool manning = true;
  Real friction = 0.0;       // Manning n or Chezy C
};

// One waterbody with one branch between two flow boundaries (a closed basin),
// geometry and initial state as the start-up builds them.  `adjust` runs
// after the grid description is filled, before the geometry is built.
std::unique_ptr<Model> MakeBasin(const BasinSpec& spec,
                                 const std::function<void(Model&)>& adjust = nullptr);

// Opens "rv.wrn" and "rv.err" in the working directory.
void OpenMessageFiles(Model& m);

// The end-of-step copy of new values into old ones and of the saved state.
void EndOfStep(Model& m);

// One time step: the hydrodynamic step repeated until accepted, then the
// end-of-step copy.  `sources` runs before every pass (the step flows would
// set the lateral flows there).  Returns the number of passes.
Int Step(Model& m, const std::function<void(Model&)>& sources = nullptr);

// Water volume of the active segments of branch 1, m3.
Real BranchVolume(const Model& m);

// Largest magnitude of U and W over the active cells of branch 1.
Real MaxVelocity(const Model& m);

}  // namespace rv::testing
