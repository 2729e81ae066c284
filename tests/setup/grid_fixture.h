// A small in-memory grid for the set-up tests: waterbodies and branches
// described by a few numbers, layers, segment lengths and widths (uniform
// unless given one by one), and
// the starting values and branch switches that the clearing and the option
// switches would leave before the geometry set-up.
#pragma once

#include <memory>
#include <vector>

#include "model/array.h"
#include "model/model.h"

namespace rv::testing {

struct BranchSpec {
  Int us = 2;             // first segment
  Int ds = 2;             // last segment
  Real slope = 0.0;       // BRANCH_SLOPE
  Int uhs = 0;            // BRANCH_UPSTREAM_HEAD_SEGMENT (0 none, -1 external head)
  Int dhs = 0;            // BRANCH_DOWNSTREAM_HEAD_SEGMENT
  Int min_layers = 1;     // BRANCH_MIN_LAYERS
};

struct WaterbodySpec {
  Int first = 1;           // WATERBODY_FIRST_BRANCH
  Int last = 1;            // WATERBODY_LAST_BRANCH
  Real el_bottom = 0.0;    // EL_BOTTOM, m
  Int reference = 0;       // BOTTOM_REFERENCE_BRANCH (0: the first branch)
};

struct GridSpec {
  Int segments = 5;
  Int layers = 10;
  Real layer_height = 1.0;  // m, every layer of every waterbody
  Real length = 1000.0;     // m, every segment
  Real width = 10.0;        // m, layers 2 .. layers - 1 of every segment; rows 1 and layers are 0
  Real elws = 6.5;          // m, initial water surface of every segment
  // When not empty: the height of each layer 1 .. layers (every waterbody)
  // and the length of each segment 1 .. segments, in place of the uniform
  // values above.
  std::vector<Real> layer_heights;
  std::vector<Real> lengths;
  Int groups = 0;           // generic, suspended-solids, algal, epiphyton and CBOD groups, each
  // Counts of the inflow and outflow dimension card.
  Int tributaries = 0;
  Int structures = 0;  // outlet structures per branch, as read
  Int withdrawals = 0;
  Int gates = 0;
  Int spillways = 0;
  Int pipes = 0;
  Int pumps = 0;
  std::vector<WaterbodySpec> waterbodies = {WaterbodySpec{}};
  std::vector<BranchSpec> branches = {BranchSpec{2, 4}};
};

// Creates all storage for the grid described, fills its description and sets what
// the clearing and the option switches give on a cold start: KT = 2, the
// lowest surface deviation -1000, the minima 1.0E10, ZERO_SLOPE_WATERBODY and
// the head-boundary switches of every branch.
std::unique_ptr<Model> MakeGridModel(const GridSpec& spec);

// The slope trigonometry and the rest of the geometry, as the start-up runs
// them.
void BuildGeometry(Model& m);

// Water volume of segment i: the surface cell and the whole cells below it
// down to the bottom layer, m3.
Real SegmentVolume(const Model& m, Int jw, Int i);

}  // namespace rv::testing
