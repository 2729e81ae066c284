/*
 * Builds the single-branch model the tests start from and overwrites single columns of its fields.
 * The builder sets the counts first, since storage is created from them, then makes the outlet and
 * avoidance-rule tables and fills geometry, density and temperature for every segment, boundary
 * ones included. The caller owns the returned model, whose current indices already point at branch
 * 1 and segment 2.
 */
#include "withdrawal_fixture.h"

#include "model/dimensions.h"
#include "model/run_model.h"

namespace rv::testing {

std::unique_ptr<Model> MakeColumnModel(const ColumnSpec& spec) {
  auto owner = std::make_unique<Model>();
  Model& m = *owner;
  m.WATERBODY_COUNT = 1;
  m.BRANCH_COUNT = 1;
  m.SEGMENT_COUNT = spec.segments;
  m.LAYER_COUNT = spec.layers;
  m.WITHDRAWAL_COUNT = spec.withdrawals;
  m.SPILLWAY_COUNT = spec.spillways;
  m.GATE_COUNT = spec.gates;
  m.MAX_BRANCH_STRUCTURES = spec.structures;
  m.DATE_LIST_CAPACITY = 4;
  DeriveCounts(m);
  CreateModelStorage(m);

  // Outlet tables, as the structure set-up creates them.
  const Int slots = m.MAX_BRANCH_STRUCTURES;
  m.STRUCTURE_ELEVATION.Create(slots, 1);
  m.STRUCTURE_WIDTH.Create(slots, 1);
  m.QSTR.Create(slots, 1);
  m.STRUCTURE_TOP_LAYER_LIMIT.Create(slots, 1);
  m.STRUCTURE_BOTTOM_LAYER_LIMIT.Create(slots, 1);
  m.STRUCTURE_SINK_TYPE.Create(slots, 1);
  m.STRUCTURE_POINT_SINK.Create(slots, 1);
  m.LAYER_OUTFLOW_WORK.Create(m.LAYER_COUNT);

  // Avoidance-rule tables, as the control input creates them.
  const Int rules = spec.avoidance_rules;
  m.AVOIDANCE_RULE_COUNT = rules;
  m.AVOIDANCE_RULE_NAME.Create(rules);
  m.AVOIDANCE_RULE_LIMIT.Create(rules);
  m.AVOIDANCE_RULE_INDEX.Create(rules);
  m.AVOIDANCE_RULE_THRESHOLD.Create(rules);
  m.AVOIDANCE_RULE_GROUP.Create(rules);
  m.AVOIDANCE_RULE_KIND.Create(rules);

  m.WATERBODY_FIRST_BRANCH(1) = 1;
  m.WATERBODY_LAST_BRANCH(1) = 1;
  m.BRANCH_UPSTREAM_SEGMENT(1) = 2;
  m.BRANCH_DOWNSTREAM_SEGMENT(1) = spec.segments - 1;
  m.CUS(1) = 2;
  m.COS_BRANCH_SLOPE(1) = 1.0;
  m.SIN_BRANCH_SLOPE(1) = 0.0;
  m.KT(1) = kSurfaceLayer;
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
    m.SEGMENT_LENGTH(i) = 1000.0;
    m.K_BOTTOM(i) = BottomLayer(m);
    const bool uneven = !spec.heights.empty();
    Real top = spec.top;
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
      // Given heights must cover every layer, as this index is unchecked; the vector counts from
      // 0, layers from 1.
      const Real h = uneven ? spec.heights[static_cast<std::size_t>(k - 1)] : 1.0;
      m.EL_LAYER_TOP(k, i) = top;
      // Lowered after the store, so heights 1, 2, 3 under a top of 100 give layer tops 100, 99 and
      // 97.
      top -= h;
      m.WIDTH(k, i) = LayerWidth(k);
      m.CELL_AREA(k, i) = LayerWidth(k) * h;
      m.BHR(k, i) = (uneven ? 0.9 : 1.0) * m.CELL_AREA(k, i);
      m.RHO(k, i) = 1000.0;
      m.T_CURRENT(k, i) = 10.0;
    }
    // Layer 2 is 26 m wide, so these become 13 and 19.5, against a cell area of 26 at 1 m height.
    m.BHRKT1_PREVIOUS(i) = 0.5 * LayerWidth(kSurfaceLayer);
    m.SURFACE_LAYER_AREA(i) = 0.75 * LayerWidth(kSurfaceLayer);
  }
  m.CURRENT_WATERBODY = 1;
  m.CURRENT_BRANCH = 1;
  m.CURRENT_SURFACE_LAYER = kSurfaceLayer;
  m.CURRENT_UPSTREAM_SEGMENT = 2;
  m.CURRENT_DOWNSTREAM_SEGMENT = spec.segments - 1;
  m.CURRENT_SEGMENT = 2;
  return owner;
}

template <class Field>
void SetColumnOf(Field& field, Int segment, const std::vector<Real>& values) {
  // The first value lands in layer 2, the next in layer 3; layers beyond the list keep their
  // values, and the list must not run past the last layer.
  Int k = kSurfaceLayer;
  for (Real v : values) field(k++, segment) = v;
}

void SetColumn(View<Real, 2>& field, Int segment, const std::vector<Real>& values) {
  SetColumnOf(field, segment, values);
}
void SetColumn(Array<Real, 2>& field, Int segment, const std::vector<Real>& values) {
  SetColumnOf(field, segment, values);
}

}  // namespace rv::testing
