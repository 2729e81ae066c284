// A small one-waterbody, one-branch model built in memory for the tests of
// the transport, heat-exchange and shading units.
#pragma once

#include <memory>

#include "model/model.h"

namespace rv::testing {

// The branch runs from segment 2 to segments + 1 between two boundary
// segments; layers 2 .. layers + 1 are active, layer 2 at the surface.
struct BranchSpec {
  Int segments = 6;
  Int layers = 3;
  Real length = 100.0;  // segment length, m
  Real height = 1.0;    // layer height, m
  Real width = 10.0;    // width of every active cell, m
  Int waterbodies = 1;  // waterbodies after the first have no branch
};

// Creates the storage, the transport work arrays and a flat, uniform grid
// (water surface at the top of layer 2), then the interpolation weights.
std::unique_ptr<Model> MakeBranchModel(const BranchSpec& spec);

// Recomputes the areas, face widths, surface-layer values and weights from
// SEGMENT_LENGTH, LAYER_HEIGHT, WIDTH, K_BOTTOM and KT, for tests that
// change the grid.
void RefreshGeometry(Model& m);

// Contents of a field over the active cells of the branch: the sum of value
// x cell volume, the surface cells with SURFACE_LAYER_AREA_NEW (or with
// SURFACE_LAYER_AREA, the area at the start of the step, when `old_surface`).
Real BranchContent(const Model& m, const Indexed<Real, 2>& field, bool old_surface = false);

// Sets the current indices to the model's one branch with surface layer kt.
void SelectBranch(Model& m, Int kt);

// One transport pass of the branch: sets the current indices, forms the
// step work when `form_work` (otherwise the pass reuses the work formed
// last), aims the operands at the given fields (kinetic source at
// `kinetic`), then calls the four pass entries.
void TransportPass(Model& m, Indexed<Real, 2>& old_field, Indexed<Real, 2>& new_field,
                   Indexed<Real, 2>& source, Indexed<Real, 2>& kinetic, bool form_work = true);

// Advection scheme of waterbody 1.
enum class Scheme { kUpwind, kQuickest, kUltimate };
void SetScheme(Model& m, Scheme s);
const char* SchemeName(Scheme s);

}  // namespace rv::testing
