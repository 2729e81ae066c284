// A small in-memory model for the kinetics tests: one waterbody with one
// branch of a few segments, each a column of a few layers (boundary segment
// and layer on every side), with every kinetic coefficient set to a plain
// value already in per-second units; groups after the first have rates and
// ratios of their own.
#pragma once

#include <memory>

#include "kinetics/kinetics.h"
#include "model/model.h"
#include "model/run_model.h"

namespace rv::test {

struct KineticsShape {
  Int segments = 2;  // active segments of the branch (2 .. segments + 1)
  Int layers = 4;  // active layers of each column (2 .. layers + 1); 1 gives single-layer segments
  Int generic = 1;
  Int suspended_solids = 1;
  Int algae = 1;
  Int epiphyton = 1;
  Int cbod = 1;
  bool zooplankton = true;
  bool uneven_layers = false;  // layer heights growing downwards instead of kLayerHeight
};

constexpr Int kSurfaceLayer = 2;
constexpr Real kLayerHeight = 1.5;       // m
constexpr Real kSegmentLength = 200.0;   // m
constexpr Real kPerDay = 1.0 / 86400.0;  // converts a rate per day to per second

// Height (m) of layer k: kLayerHeight, or for uneven layers 1.55 m for the
// top active layer growing to 2.4, 3.55, 5.0 m ... further down.
inline Real FixtureLayerHeight(const KineticsShape& shape, Int k) {
  const Real n = static_cast<Real>(k - 1);
  return shape.uneven_layers ? 1.0 + 0.4 * n + 0.15 * n * n : kLayerHeight;
}

// Width (m) of active layer k of a column: 10 m at the surface, narrowing
// by 2 m per layer.
inline Real FixtureWidth(Int k) {
  return 12.0 - 2.0 * static_cast<Real>(k - 1);
}

std::unique_ptr<Model> MakeKineticsModel(const KineticsShape& shape = {});

// Sets the current indices to the model's one branch.
void SelectBranch(Model& m);

// Volume of cell (k, i): the surface-layer volume for the surface cell.
Real CellVolume(const Model& m, Int k, Int i);

// One kinetics update of the branch in the order of the constituent step:
// multipliers and rates, then every constituent operation, then inorganic
// carbon and pH.
void KineticsUpdate(Model& m);

// Adds the kinetic source and sink of every constituent times dlt to the
// concentrations of the branch's cells (a closed cell without transport).
void AdvanceConcentrations(Model& m, Real dlt);

}  // namespace rv::test
