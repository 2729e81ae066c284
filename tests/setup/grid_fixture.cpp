/*
 * Turns a short grid description into a filled model, runs the geometry set-up on it and adds up
 * the water in a column. Tests call the builder first, may then overwrite single widths, surfaces
 * or flags, and only afterwards build the geometry, which reads those values. Model arrays count
 * from 1 while the description's vectors count from 0, hence the index shifts.
 */
#include "grid_fixture.h"

#include "model/run_model.h"
#include "setup/geometry.h"

namespace rv::testing {

std::unique_ptr<Model> MakeGridModel(const GridSpec& spec) {
  auto model = std::make_unique<Model>();
  Model& m = *model;
  m.WATERBODY_COUNT = static_cast<Int>(spec.waterbodies.size());
  m.BRANCH_COUNT = static_cast<Int>(spec.branches.size());
  m.SEGMENT_COUNT = spec.segments;
  m.LAYER_COUNT = spec.layers;
  m.DATE_LIST_CAPACITY = 1;
  m.GENERIC_CONSTITUENT_COUNT = spec.groups;
  m.SUSPENDED_SOLIDS_COUNT = spec.groups;
  m.ALGAL_GROUP_COUNT = spec.groups;
  m.EPIPHYTON_GROUP_COUNT = spec.groups;
  m.CBOD_GROUP_COUNT = spec.groups;
  m.TRIBUTARY_COUNT = spec.tributaries;
  m.MAX_BRANCH_STRUCTURES = spec.structures;
  m.WITHDRAWAL_COUNT = spec.withdrawals;
  m.GATE_COUNT = spec.gates;
  m.SPILLWAY_COUNT = spec.spillways;
  m.PIPE_COUNT = spec.pipes;
  m.PUMP_COUNT = spec.pumps;
  // The counts above must be set before these two calls, and the array elements below can be
  // written only after them.
  DeriveCounts(m);
  CreateModelStorage(m);

  for (Int jb = 1; jb <= m.BRANCH_COUNT; ++jb) {
    const BranchSpec& b = spec.branches[static_cast<std::size_t>(jb - 1)];
    m.BRANCH_UPSTREAM_SEGMENT(jb) = b.us;
    m.BRANCH_DOWNSTREAM_SEGMENT(jb) = b.ds;
    m.BRANCH_SLOPE(jb) = b.slope;
    m.BRANCH_UPSTREAM_HEAD_SEGMENT(jb) = b.uhs;
    m.BRANCH_DOWNSTREAM_HEAD_SEGMENT(jb) = b.dhs;
    m.BRANCH_MIN_LAYERS(jb) = b.min_layers;
    // A head segment of 3 sets the boundary and internal switches, -1 the boundary and external
    // ones, 0 none.
    m.UPSTREAM_HEAD_BOUNDARY(jb) = b.uhs != 0;
    m.UPSTREAM_INTERNAL_HEAD(jb) = b.uhs >= 1;
    m.UPSTREAM_EXTERNAL_HEAD(jb) = b.uhs == -1;
    m.DOWNSTREAM_HEAD_BOUNDARY(jb) = b.dhs != 0;
    m.DOWNSTREAM_INTERNAL_HEAD(jb) = b.dhs >= 1;
    m.DOWNSTREAM_EXTERNAL_HEAD(jb) = b.dhs == -1;
    m.BRANCH_CURRENT_DOWNSTREAM_HEAD_SEGMENT(jb) = b.dhs;
  }
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    const WaterbodySpec& w = spec.waterbodies[static_cast<std::size_t>(jw - 1)];
    m.WATERBODY_FIRST_BRANCH(jw) = w.first;
    m.WATERBODY_LAST_BRANCH(jw) = w.last;
    m.EL_BOTTOM(jw) = w.el_bottom;
    m.BOTTOM_REFERENCE_BRANCH(jw) = w.reference == 0 ? w.first : w.reference;
    m.ZERO_SLOPE_WATERBODY(jw) = true;
    // One sloped branch is enough to clear the flag; the slopes were filled in by the branch loop
    // above.
    for (Int jb = w.first; jb <= w.last; ++jb) {
      if (m.BRANCH_SLOPE(jb) != 0.0) m.ZERO_SLOPE_WATERBODY(jw) = false;
    }
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
      // A list that is not empty needs a height for every layer, as the index is unchecked.
      m.LAYER_HEIGHT(k, jw) = spec.layer_heights.empty()
                                  ? spec.layer_height
                                  : spec.layer_heights[static_cast<std::size_t>(k - 1)];
    }
    m.KT(jw) = 2;
    m.LOWEST_SURFACE_DEVIATION(jw) = -1000.0;
  }
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
    m.SEGMENT_LENGTH(i) =
        spec.lengths.empty() ? spec.length : spec.lengths[static_cast<std::size_t>(i - 1)];
    m.ELWS(i) = spec.elws;
    for (Int k = 2; k <= m.LAYER_COUNT - 1; ++k) m.WIDTH(k, i) = spec.width;
  }
  m.LAYER_HEIGHT_MIN = 1.0E10;
  m.SEGMENT_LENGTH_MIN = 1.0E10;
  return model;
}

void BuildGeometry(Model& m) {
  ComputeBranchSlopes(m);
  SetUpGeometry(m);
}

Real SegmentVolume(const Model& m, Int jw, Int i) {
  // The surface cell already includes layer KT, so the sum starts one below: with the default
  // grid, 15000 + 5 x 10000 = 65000 m3.
  Real volume = m.SURFACE_LAYER_VOLUME(i);
  for (Int k = m.KT(jw) + 1; k <= m.K_BOTTOM(i); ++k) volume += m.CELL_VOLUME(k, i);
  return volume;
}

}  // namespace rv::testing
