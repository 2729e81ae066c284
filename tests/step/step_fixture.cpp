/*
 * Builds a small model on which one step's flows can be computed, in three stages: the grid spec
 * gives the geometry, the device tables are filled with idle values, and the cells get
 * temperature, tracer, oxygen and density. A test then changes the device tables it needs and
 * calls SetUpDevices, so that what the set-up derives matches them. SurfaceLevel and
 * SetSurfaceLevel convert between a water level and Z, the depth of the surface below the top of
 * layer KT.
 */
#include "step_fixture.h"

#include "../setup/grid_fixture.h"
#include "setup/structure_tables.h"

namespace rv::testing {

std::unique_ptr<Model> MakeStepModel() {
  GridSpec spec;
  spec.segments = 15;
  spec.layers = 8;
  spec.length = 1000.0;
  spec.width = 10.0;
  spec.elws = 5.5;
  spec.structures = 1;
  spec.pumps = 1;
  spec.pipes = 1;
  spec.spillways = 1;
  spec.gates = 1;
  spec.waterbodies = {WaterbodySpec{1, 2, 0.0}, WaterbodySpec{3, 3, 0.5}};
  spec.branches = {BranchSpec{2, 4}, BranchSpec{7, 9}, BranchSpec{12, 14}};
  auto owner = MakeGridModel(spec);
  Model& m = *owner;
  BuildGeometry(m);

  // One outlet slot per branch, idle; a line sink over the active layers.
  for (Int jb = 1; jb <= m.BRANCH_COUNT; ++jb) {
    m.N_STRUCTURES(jb) = 1;
    m.STRUCTURE_ELEVATION_CARD(1, jb) = 3.5;
    m.STRUCTURE_WIDTH_CARD(1, jb) = 5.0;
    m.STRUCTURE_TOP_LAYER_CARD(1, jb) = 2;
    m.STRUCTURE_BOTTOM_LAYER_CARD(1, jb) = 7;
    m.STRUCTURE_SINK_TYPE_CARD(1, jb) = "    LINE";
  }

  // Every device present and idle, lateral from segment 3 to nowhere.
  m.PUMPS_PRESENT = m.PIPES_PRESENT = m.SPILLWAYS_PRESENT = m.GATES_PRESENT = true;
  m.PUMP_UPSTREAM_SEGMENT(1) = m.PIPE_UPSTREAM_SEGMENT(1) = 3;
  m.SPILLWAY_UPSTREAM_SEGMENT(1) = m.GATE_UPSTREAM_SEGMENT(1) = 3;
  m.PUMP_LATERAL(1) = m.PIPE_LATERAL(1) = m.SPILLWAY_LATERAL(1) = m.GATE_LATERAL(1) = true;
  m.PUMP_END_DAY(1) = 1000.0;
  // A surface at 5.5 m is far above both switch levels, so level control does not hold the pump
  // back and a test starts it by setting a flow.
  m.EL_PUMP_ON(1) = -100.0;
  m.EL_PUMP_OFF(1) = -200.0;
  m.EL_PUMP(1) = 4.0;
  m.K_PUMP_WITHDRAWAL_TOP(1) = 2;
  m.K_PUMP_WITHDRAWAL_BOTTOM(1) = 7;
  m.PIPE_LENGTH(1) = 30.0;
  m.PIPE_MANNING_N(1) = 0.013;
  m.PIPE_MINOR_LOSS_COEFFICIENT(1) = 0.5;
  m.EL_PIPE_UPSTREAM_INVERT(1) = m.EL_PIPE_DOWNSTREAM_INVERT(1) = 3.0;
  m.EL_SPILLWAY_CREST(1) = 100.0;
  m.SPILLWAY_FREE_COEFFICIENT(1) = 2.0;
  m.SPILLWAY_FREE_EXPONENT(1) = 1.5;
  m.EL_GATE_SILL(1) = 100.0;
  m.GATE_OPENING(1) = 1.0;
  m.GATE_FREE_COEFFICIENT(1) = 2.0;
  m.GATE_FREE_HEAD_EXPONENT(1) = 1.5;
  m.GATE_FREE_OPENING_EXPONENT(1) = 1.0;
  m.GATE_WEIR_FREE_COEFFICIENT(1) = 3.0;
  m.GATE_WEIR_FREE_EXPONENT(1) = 1.5;
  for (auto* top : {&m.K_PIPE_UPSTREAM_WITHDRAWAL_TOP, &m.K_PIPE_DOWNSTREAM_WITHDRAWAL_TOP,
                    &m.K_SPILLWAY_UPSTREAM_WITHDRAWAL_TOP, &m.K_SPILLWAY_DOWNSTREAM_WITHDRAWAL_TOP,
                    &m.K_GATE_UPSTREAM_WITHDRAWAL_TOP, &m.K_GATE_DOWNSTREAM_WITHDRAWAL_TOP}) {
    (*top)(1) = 2;
  }
  for (auto* bottom :
       {&m.K_PIPE_UPSTREAM_WITHDRAWAL_BOTTOM, &m.K_PIPE_DOWNSTREAM_WITHDRAWAL_BOTTOM,
        &m.K_SPILLWAY_UPSTREAM_WITHDRAWAL_BOTTOM, &m.K_SPILLWAY_DOWNSTREAM_WITHDRAWAL_BOTTOM,
        &m.K_GATE_UPSTREAM_WITHDRAWAL_BOTTOM, &m.K_GATE_DOWNSTREAM_WITHDRAWAL_BOTTOM}) {
    (*bottom)(1) = 7;
  }

  // Dissolved oxygen and the tracer simulated.
  m.CONSTITUENTS_ACTIVE = true;
  m.ACTIVE_CONSTITUENT_COUNT = 2;
  m.ACTIVE_CONSTITUENT_INDEX(1) = 1;
  m.ACTIVE_CONSTITUENT_INDEX(2) = m.DO_INDEX;
  // Keywords fill all eight characters and are right-aligned, so the leading blanks belong to the
  // value.
  m.CONSTITUENT_ACTIVE_SWITCH(1) = "      ON";
  m.CONSTITUENT_ACTIVE_SWITCH(m.DO_INDEX) = "      ON";
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
      m.T_CURRENT(k, i) = CellTemperature(k, i);
      m.C_CURRENT(k, i, 1) = CellTracer(k, i);
      m.C_CURRENT(k, i, m.DO_INDEX) = 6.0 + 0.1 * k;
      // Density is given directly and rises with depth although temperature rises too, which keeps
      // the column stably layered.
      m.RHO(k, i) = 999.0 + 0.01 * k;
    }
  }
  m.DLT = 60.0;
  m.NIT = 5;
  m.JDAY = 100.0;
  return owner;
}

void SetUpDevices(Model& m) { SetUpStructureTables(m); }

Real SurfaceLevel(const Model& m, Int i) {
  const Int jw = WaterbodyOfSegment(m, i);
  return m.EL_LAYER_TOP(m.KT(jw), i) - m.Z(i);
}

// Moves the surface through Z alone and leaves KT as it is. With the layer top at 6 m, a level of
// 4.5 gives Z = 1.5; a level above that top gives a negative Z.
void SetSurfaceLevel(Model& m, Int i, Real level) {
  const Int jw = WaterbodyOfSegment(m, i);
  m.Z(i) = m.EL_LAYER_TOP(m.KT(jw), i) - level;
}

}  // namespace rv::testing
