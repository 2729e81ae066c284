// A small in-memory model for the tests of the heat and constituent step:
// one branch per waterbody, each between two boundary segments, with the
// whole model storage (the units' work arrays included) created as at
// start-up and a flat grid of uneven segment lengths and layer widths.
#pragma once

#include <memory>

#include "model/model.h"

namespace rv::test {

struct StepSpec {
  Int waterbodies = 1;
  Int segments = 4;  // active segments of each branch
  Int layers = 3;    // active layers of each column
  Int tributaries = 0;
  Int withdrawals = 0;
  Int generic = 1;
  Int suspended_solids = 0;
  Int algae = 0;
  Int epiphyton = 0;
  Int cbod = 0;
};

// Waterbody jw holds branch jw; its surface layer is layer jw + 1, so two
// waterbodies do not share their surface row.
std::unique_ptr<Model> MakeStepModel(const StepSpec& spec = {});

// First and last active segment of branch jb.
Int FirstSegment(const Model& m, Int jb);
Int LastSegment(const Model& m, Int jb);

// Volume of cell (k, i) of waterbody jw at the new level (the surface cell
// with SURFACE_LAYER_AREA_NEW).
Real NewCellVolume(const Model& m, Int jw, Int k, Int i);

// Sum over the active cells of every branch of field x new cell volume.
Real ModelContent(const Model& m, const Indexed<Real, 2>& field);

}  // namespace rv::test
