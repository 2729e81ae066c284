// A small model in memory for the structure and connection tests: two (or
// more) waterbodies of one horizontal branch each, with boundary segments
// around every branch.
//
//   segment   1 | 2 3 4 | 5     6 | 7 8 9 | 10
//   branch        1                 2
//   waterbody     1                 2
//
// Each waterbody has its own uniform layer height, surface layer, bottom
// layer and surface elevation; the water stands at the top of the surface
// layer (Z = 0), so the surface layer is a full layer.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../platform/test_support.h"

#include "model/model.h"
#include "model/run_model.h"
#include "structures/connections.h"
#include "structures/culvert.h"
#include "structures/pipes.h"

namespace rv::fixtures {

struct WaterbodyLayout {
  Real surface = 10.0;      // elevation of the top of the surface layer, m
  Real layer_height = 1.0;  // m
  Int surface_layer = 2;
  Int bottom_layer = 6;
  Real width = 5.0;         // of every active cell, m
};

constexpr Int kLayers = 12;
constexpr Real kSegmentLength = 100.0;  // m

// Every waterbody takes five segments: a boundary segment, three active ones
// and a boundary segment.
inline Int FirstSegment(Int branch) { return 5 * (branch - 1) + 2; }
inline Int LastSegment(Int branch) { return 5 * (branch - 1) + 4; }

// Sets the geometry of column i of a waterbody: layer tops, widths, face
// areas and the surface-layer values.  Tests call it again after changing a
// layout for one column.
inline void SetColumn(Model& m, Int i, const WaterbodyLayout& w) {
  m.K_BOTTOM(i) = w.bottom_layer;
  m.Z(i) = 0.0;
  for (Int k = 1; k <= kLayers; ++k) {
    m.EL_LAYER_TOP(k, i) = w.surface - (k - w.surface_layer) * w.layer_height;
    const bool active = k >= w.surface_layer && k <= w.bottom_layer;
    m.WIDTH(k, i) = active ? w.width : 0.0;
    m.BHR(k, i) = active ? w.width * w.layer_height : 0.0;
  }
  m.SURFACE_LAYER_THICKNESS(i) = w.layer_height;
  m.SURFACE_LAYER_AREA(i) = w.width * w.layer_height;
  m.BHRKT1(i) = w.width * w.layer_height;
  m.BHRKT1_PREVIOUS(i) = w.width * w.layer_height;
}

// One waterbody of one branch per layout, in order.
inline std::unique_ptr<Model> MakeWaterbodies(const std::vector<WaterbodyLayout>& layouts,
                                              Int pipes = 0) {
  auto model = std::make_unique<Model>();
  Model& m = *model;
  const Int count = static_cast<Int>(layouts.size());
  m.WATERBODY_COUNT = count;
  m.BRANCH_COUNT = count;
  m.SEGMENT_COUNT = 5 * count;
  m.LAYER_COUNT = kLayers;
  m.PIPE_COUNT = pipes;
  DeriveCounts(m);
  CreateModelStorage(m);
  AllocateBranchConnectionArrays(m);
  AllocateCulvertArrays(m);
  AllocatePipeArrays(m);

  for (Int jw = 1; jw <= count; ++jw) {
    const WaterbodyLayout& w = layouts[static_cast<std::size_t>(jw - 1)];
    const Int jb = jw;
    m.WATERBODY_FIRST_BRANCH(jw) = jb;
    m.WATERBODY_LAST_BRANCH(jw) = jb;
    m.KT(jw) = w.surface_layer;
    for (Int k = 1; k <= kLayers; ++k) m.LAYER_HEIGHT(k, jw) = w.layer_height;
    m.BRANCH_UPSTREAM_SEGMENT(jb) = FirstSegment(jb);
    m.BRANCH_DOWNSTREAM_SEGMENT(jb) = LastSegment(jb);
    m.CUS(jb) = FirstSegment(jb);
    m.COS_BRANCH_SLOPE(jb) = 1.0;
    m.SIN_BRANCH_SLOPE(jb) = 0.0;
    for (Int i = FirstSegment(jb) - 1; i <= LastSegment(jb) + 1; ++i) {
      m.SEGMENT_LENGTH(i) = kSegmentLength;
      SetColumn(m, i, w);
    }
  }
  m.DLT = 10.0;
  return model;
}

inline std::unique_ptr<Model> MakeTwoWaterbodies(const WaterbodyLayout& first,
                                                 const WaterbodyLayout& second, Int pipes = 0) {
  return MakeWaterbodies({first, second}, pipes);
}

using testing::ScratchDirectory;


// Sets the current indices of a branch for a call of a connection entry.
inline void SetCurrentBranch(Model& m, Int jb) {
  m.CURRENT_WATERBODY = jb;  // one branch per waterbody
  m.CURRENT_BRANCH = jb;
  m.CURRENT_SURFACE_LAYER = m.KT(jb);
  m.CURRENT_UPSTREAM_SEGMENT = m.CUS(jb);
  m.CURRENT_DOWNSTREAM_SEGMENT = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
}

}  // namespace rv::fixtures
