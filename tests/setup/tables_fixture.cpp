/*
 * Builds small models in memory for tests and captures how a run stops. MakeDeck copies the counts
 * of a DeckSpec into a new Model, creates its arrays, then numbers the output channels and fills a
 * uniform grid whose branch limits come from FirstSegment and LastSegment. StopOf runs an action
 * on such a model and turns a RunStop into plain data a test can compare.
 */
#include "tables_fixture.h"

#include "model/dimensions.h"
#include "model/run_model.h"
#include "platform/diagnostics.h"

namespace rv::testing {

// Each branch takes segments_per_branch + 2 columns, the extra two being its boundary columns.
// With 3 segments, branch 2 starts at 1 * 5 + 2 = 7, between boundary columns 6 and 10.
Int FirstSegment(const DeckSpec& spec, Int jb) {
  return (jb - 1) * (spec.segments_per_branch + 2) + 2;
}

Int LastSegment(const DeckSpec& spec, Int jb) {
  return FirstSegment(spec, jb) + spec.segments_per_branch - 1;
}

std::unique_ptr<Model> MakeDeck(const DeckSpec& spec) {
  auto owner = std::make_unique<Model>();
  Model& m = *owner;
  m.WATERBODY_COUNT = spec.waterbodies;
  m.BRANCH_COUNT = spec.branches;
  m.SEGMENT_COUNT = spec.branches * (spec.segments_per_branch + 2);
  m.LAYER_COUNT = spec.layers;
  m.DATE_LIST_CAPACITY = spec.date_capacity;
  m.WITHDRAWAL_COUNT = spec.withdrawals;
  m.TRIBUTARY_COUNT = spec.tributaries;
  m.SPILLWAY_COUNT = spec.spillways;
  m.PIPE_COUNT = spec.pipes;
  m.GATE_COUNT = spec.gates;
  m.PUMP_COUNT = spec.pumps;
  m.MAX_BRANCH_STRUCTURES = spec.structures;
  m.GENERIC_CONSTITUENT_COUNT = spec.generic;
  m.SUSPENDED_SOLIDS_COUNT = spec.suspended_solids;
  m.ALGAL_GROUP_COUNT = spec.algae;
  m.EPIPHYTON_GROUP_COUNT = spec.epiphyton;
  m.CBOD_GROUP_COUNT = spec.cbod;
  // The counts above must be set first: the calls from here on get only the model, not the spec.
  DeriveCounts(m);
  m.TITLE.Create(11);
  CreateModelStorage(m);

  const Int rules = spec.avoidance_rules;
  m.AVOIDANCE_RULE_COUNT = rules;
  CreateEach(rules, m.AVOIDANCE_RULE_NAME, m.AVOIDANCE_RULE_LIMIT, m.AVOIDANCE_RULE_INDEX,
             m.AVOIDANCE_RULE_THRESHOLD, m.AVOIDANCE_RULE_GROUP, m.AVOIDANCE_RULE_KIND);
  m.TIME_SERIES_LOCATION_COUNT = spec.time_series_locations;
  m.TIME_SERIES_UNITS.Create(spec.time_series_locations);
  m.WITHDRAWAL_OUTPUT_SEGMENT_COUNT = spec.outflow_segments;
  m.WITHDRAWAL_OUTPUT_UNITS.Create(spec.outflow_segments, 4);
  for (Int j = 1; j <= spec.time_series_locations; ++j) m.TIME_SERIES_UNITS(j) = 150 + j;
  for (Int j = 1; j <= spec.outflow_segments; ++j) {
    // Four consecutive channels per item: item 1 gets 165 to 168, item 2 gets 169 to 172.
    for (Int kind = 1; kind <= 4; ++kind) m.WITHDRAWAL_OUTPUT_UNITS(j, kind) = 160 + 4 * j + kind;
  }
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    for (Int kind = 1; kind <= 7; ++kind) m.OUTPUT_UNIT_TABLE(jw, kind) = 50 + 10 * kind + jw;
  }
  m.NEXT_FREE_UNIT = 200;

  const Int kmx = m.LAYER_COUNT;
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    m.WATERBODY_FIRST_BRANCH(jw) = jw;
    // With 2 waterbodies and 3 branches, waterbody 1 holds branch 1 and waterbody 2 holds branches
    // 2 and 3.
    m.WATERBODY_LAST_BRANCH(jw) = jw < m.WATERBODY_COUNT ? jw : m.BRANCH_COUNT;
    m.KT(jw) = 2;
    m.WATERBODY_DEEPEST_LAYER(jw) = kmx - 1;
    for (Int k = 1; k <= kmx; ++k) m.LAYER_HEIGHT(k, jw) = 1.0;
  }
  for (Int jb = 1; jb <= m.BRANCH_COUNT; ++jb) {
    m.BRANCH_UPSTREAM_SEGMENT(jb) = FirstSegment(spec, jb);
    m.BRANCH_DOWNSTREAM_SEGMENT(jb) = LastSegment(spec, jb);
    m.CUS(jb) = FirstSegment(spec, jb);
    m.COS_BRANCH_SLOPE(jb) = 1.0;
  }
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
    m.SEGMENT_LENGTH(i) = 1000.0;
    m.K_BOTTOM(i) = kmx - 1;
    m.K_BOTTOM_INTERFACE(i) = kmx - 1;
    m.K_TOP_SEGMENT(i) = 2;
    m.SURFACE_LAYER_THICKNESS(i) = 1.0;
    m.SURFACE_LAYER_AREA(i) = 10.0;
    // Equals EL_LAYER_TOP of layer 2: with 6 layers both are 4, and layer 6 has its top at 0.
    m.ELWS(i) = kmx - 2.0;
    for (Int k = 1; k <= kmx; ++k) {
      m.EL_LAYER_TOP(k, i) = kmx - k;
      // Layers 1 and kmx are boundary layers and keep zero width and area.
      const bool active = k >= 2 && k <= kmx - 1;
      m.WIDTH(k, i) = active ? 10.0 : 0.0;
      m.CELL_AREA(k, i) = active ? 10.0 : 0.0;
    }
  }
  return owner;
}

// If act returns normally, status stays -1 and message stays empty, while console still holds the
// lines written.
Stop StopOf(Model& m, const std::function<void()>& act) {
  Stop stop;
  m.io.SetConsoleSink([&](std::string_view line) { stop.console.emplace_back(line); });
  try {
    act();
  } catch (const RunStop& s) {
    stop.status = s.Status();
    stop.message = s.what();
  }
  // The sink refers to the local stop, so it is detached before that object goes out of scope.
  m.io.SetConsoleSink(nullptr);
  return stop;
}

// An empty list gives an empty string; an empty line still adds its own CR LF.
std::string CrLf(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& line : lines) s += line + "\r\n";
  return s;
}

}  // namespace rv::testing
