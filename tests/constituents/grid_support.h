// A small basin for the grid-adjustment and balance tests, built with the
// set-up's geometry, and a stand-in for the free-surface solution: the water
// level is set by hand and the water it adds or takes away is booked as
// upstream inflow of the step (volume, heat, and a tracer as a boundary
// source), so that the balances must close across every grid change.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../platform/test_support.h"
#include "../setup/grid_fixture.h"
#include "model/model.h"

namespace rv::testing {

// Column totals of the grid: volume (m3), heat (deg C m3), tracer (g).
struct ColumnTotals {
  Real volume = 0.0;
  Real heat = 0.0;
  Real tracer = 0.0;
};

struct Basin {
  ScratchDirectory dir;  // the working directory, left after the model closed its files
  std::unique_ptr<Model> model;
  Int tracer = 0;  // constituent index of the tracer
  Model& m() { return *model; }
};

// One branch over segments 2 .. segments + 1 of waterbody 1 (boundary
// columns 1 and segments + 2), `layers` rows of uneven heights (1.0, 1.2, 0.8,
// ... m), widths narrowing with depth; the bottom layer of each segment from
// `bottoms` (the last value for the remaining segments).  Temperature and
// tracer differ in every cell; snapshot, warning and error files are open
// in a scratch directory; every balance is on.
struct BasinSpec {
  Int segments = 4;
  Int layers = 12;
  Real slope = 0.0;
  Int min_layers = 2;
  Real elws = 6.3;
  std::vector<Int> bottoms = {11};
};
std::unique_ptr<Basin> MakeBasin(const BasinSpec& spec);

// Sets the water level of waterbody 1 to `elws` (m) for one step as the
// free surface would and books the volume change as inflow.
void SetLevel(Basin& b, Real elws);
// The grid adjustment and the balances, then the end-of-step copies.
void FinishStep(Basin& b);
// Both.
void StepToLevel(Basin& b, Real elws);

// The totals of column i as the balances count it.
ColumnTotals Totals(const Model& m, Int i);

// Relative differences between what the branch holds and what should be
// there: heat and tracer.
Real HeatBalanceError(const Model& m, Int jb = 1);
Real TracerBalanceError(const Model& m, Int tracer, Int jb = 1);

// Lines of a file in the scratch directory (without line ends).
std::vector<std::string> FileLines(const Basin& b, const std::string& name);

}  // namespace rv::testing
