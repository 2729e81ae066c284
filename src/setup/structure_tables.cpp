#include "setup/structure_tables.h"

#include <algorithm>
#include <string>

#include "model/grid_lookup.h"
#include "model/model.h"
#include "output/fatal_exits.h"
#include "platform/diagnostics.h"
#include "platform/format.h"
#include "setup/geometry.h"

namespace rv {

namespace {

const Text<8> kOn("      ON");
const Text<8> kSpecify(" SPECIFY");

// The tables of one kind of hydraulic device.  A pump has no placement at
// its intake end (it never runs backwards).
struct DeviceKind {
  const char* name;
  Logical Model::* present;
  Int Model::* count;
  Array<Logical, 1> Model::* lateral;
  Array<Int, 1> Model::* upstream_segment;
  Array<Int, 1> Model::* downstream_segment;
  Array<Int, 1> Model::* upstream_branch;
  Array<Int, 1> Model::* downstream_branch;
  Array<Int, 1> Model::* upstream_waterbody;
  Array<Int, 1> Model::* downstream_waterbody;
  Array<Text<8>, 1> Model::* upstream_placement;
  Array<Real, 1> Model::* upstream_placement_top;
  Array<Real, 1> Model::* upstream_placement_bottom;
  Array<Text<8>, 1> Model::* downstream_placement;
  Array<Real, 1> Model::* downstream_placement_top;
  Array<Real, 1> Model::* downstream_placement_bottom;
};

// In the order in which the device tables are built.
const DeviceKind kDeviceKinds[] = {
    {"Spillway", &Model::SPILLWAYS_PRESENT, &Model::SPILLWAY_COUNT, &Model::SPILLWAY_LATERAL,
     &Model::SPILLWAY_UPSTREAM_SEGMENT, &Model::SPILLWAY_DOWNSTREAM_SEGMENT,
     &Model::SPILLWAY_UPSTREAM_BRANCH, &Model::SPILLWAY_DOWNSTREAM_BRANCH,
     &Model::SPILLWAY_UPSTREAM_WATERBODY, &Model::SPILLWAY_DOWNSTREAM_WATERBODY,
     &Model::SPILLWAY_UPSTREAM_INFLOW_PLACEMENT, &Model::EL_SPILLWAY_UPSTREAM_INFLOW_TOP,
     &Model::EL_SPILLWAY_UPSTREAM_INFLOW_BOTTOM, &Model::SPILLWAY_DOWNSTREAM_INFLOW_PLACEMENT,
     &Model::EL_SPILLWAY_DOWNSTREAM_INFLOW_TOP, &Model::EL_SPILLWAY_DOWNSTREAM_INFLOW_BOTTOM},
    {"Pipe", &Model::PIPES_PRESENT, &Model::PIPE_COUNT, &Model::PIPE_LATERAL,
     &Model::PIPE_UPSTREAM_SEGMENT, &Model::PIPE_DOWNSTREAM_SEGMENT, &Model::PIPE_UPSTREAM_BRANCH,
     &Model::PIPE_DOWNSTREAM_BRANCH, &Model::PIPE_UPSTREAM_WATERBODY,
     &Model::PIPE_DOWNSTREAM_WATERBODY, &Model::PIPE_UPSTREAM_INFLOW_PLACEMENT,
     &Model::EL_PIPE_UPSTREAM_INFLOW_TOP, &Model::EL_PIPE_UPSTREAM_INFLOW_BOTTOM,
     &Model::PIPE_DOWNSTREAM_INFLOW_PLACEMENT, &Model::EL_PIPE_DOWNSTREAM_INFLOW_TOP,
     &Model::EL_PIPE_DOWNSTREAM_INFLOW_BOTTOM},
    {"Gate", &Model::GATES_PRESENT, &Model::GATE_COUNT, &Model::GATE_LATERAL,
     &Model::GATE_UPSTREAM_SEGMENT, &Model::GATE_DOWNSTREAM_SEGMENT, &Model::GATE_UPSTREAM_BRANCH,
     &Model::GATE_DOWNSTREAM_BRANCH, &Model::GATE_UPSTREAM_WATERBODY,
     &Model::GATE_DOWNSTREAM_WATERBODY, &Model::GATE_UPSTREAM_INFLOW_PLACEMENT,
     &Model::EL_GATE_UPSTREAM_INFLOW_TOP, &Model::EL_GATE_UPSTREAM_INFLOW_BOTTOM,
     &Model::GATE_DOWNSTREAM_INFLOW_PLACEMENT, &Model::EL_GATE_DOWNSTREAM_INFLOW_TOP,
     &Model::EL_GATE_DOWNSTREAM_INFLOW_BOTTOM},
    {"Pump", &Model::PUMPS_PRESENT, &Model::PUMP_COUNT, &Model::PUMP_LATERAL,
     &Model::PUMP_UPSTREAM_SEGMENT, &Model::PUMP_DOWNSTREAM_SEGMENT, &Model::PUMP_UPSTREAM_BRANCH,
     &Model::PUMP_DOWNSTREAM_BRANCH, &Model::PUMP_UPSTREAM_WATERBODY,
     &Model::PUMP_DOWNSTREAM_WATERBODY, nullptr, nullptr, nullptr,
     &Model::PUMP_DOWNSTREAM_INFLOW_PLACEMENT, &Model::EL_PUMP_DOWNSTREAM_INFLOW_TOP,
     &Model::EL_PUMP_DOWNSTREAM_INFLOW_BOTTOM},
};

std::string Item(const char* kind, Int number) {
  return std::string(kind) + " " + std::to_string(number);
}

// Branch and waterbody of one end of a device; an end in no branch, or a
// branch in no waterbody, is a description the tables cannot hold.
void LocateDeviceEnd(const Model& m, const std::string& device, const char* end, Int segment,
                     Int& branch, Int& waterbody) {
  branch = BranchOfSegment(m, segment);
  if (branch == 0) {
    StopInputError(device + ": its " + end + " segment " + std::to_string(segment) +
                   " lies in no branch");
  }
  waterbody = WaterbodyOfBranch(m, branch);
  if (waterbody == 0) {
    StopInputError(device + ": branch " + std::to_string(branch) + " of its " + end +
                   " segment " + std::to_string(segment) + " belongs to no waterbody");
  }
}

void BuildDeviceTables(Model& m) {
  for (const DeviceKind& kind : kDeviceKinds) {
    if (!(m.*kind.present)) continue;
    for (Int j = 1; j <= m.*kind.count; ++j) {
      const std::string device = Item(kind.name, j);
      const Int iu = (m.*kind.upstream_segment)(j);
      const Int id = (m.*kind.downstream_segment)(j);
      const bool lateral = (m.*kind.lateral)(j);
      // Every device may take its water as a withdrawal (in-line ones at a
      // downstream head, and every one running backwards), and deliver it as
      // a tributary: the step flows and the boundary terms then see it.  Only
      // a pump, which never runs backwards, with nowhere to deliver makes no
      // tributary.
      m.WITHDRAWALS_ON = true;
      if (id != 0 || kind.upstream_placement != nullptr) m.TRIBUTARIES_ON = true;
      Int& jbu = (m.*kind.upstream_branch)(j);
      LocateDeviceEnd(m, device, "upstream", iu, jbu, (m.*kind.upstream_waterbody)(j));
      // An in-line device at its branch's downstream segment is an extra
      // outlet of the branch in every step.
      if (!lateral && iu == m.BRANCH_DOWNSTREAM_SEGMENT(jbu)) m.MAX_BRANCH_STRUCTURES += 1;
      if (id >= 1) {
        LocateDeviceEnd(m, device, "downstream", id, (m.*kind.downstream_branch)(j),
                        (m.*kind.downstream_waterbody)(j));
      }
    }
  }
  if (m.PUMPBACK_LOWER_BRANCH < 0 || m.PUMPBACK_LOWER_BRANCH > m.BRANCH_COUNT) {
    m.input.Reject({"PUMPBACK_LOWER_BRANCH"},
                   "the lower branch " + std::to_string(m.PUMPBACK_LOWER_BRANCH) +
                       " of the reversible outlet is not a branch (0 for none, 1 to " +
                       std::to_string(m.BRANCH_COUNT) + ")");
  }
  if (m.PUMPBACK_LOWER_BRANCH >= 1 && (m.PUMPBACK_BRANCH < 0 || m.PUMPBACK_BRANCH > m.BRANCH_COUNT)) {
    m.input.Reject({"PUMPBACK_BRANCH"}, "the branch " + std::to_string(m.PUMPBACK_BRANCH) +
                                            " of the reversible outlet is not a branch (1 to " +
                                            std::to_string(m.BRANCH_COUNT) + ")");
  }
  if (m.PUMPBACK_LOWER_BRANCH >= 1) {
    m.PUMPBACK_LOWER_WATERBODY = WaterbodyOfBranch(m, m.PUMPBACK_LOWER_BRANCH);
    if (m.PUMPBACK_LOWER_WATERBODY == 0) {
      StopInputError("The lower branch " + std::to_string(m.PUMPBACK_LOWER_BRANCH) +
                     " of the reversible outlet belongs to no waterbody");
    }
  }
}

void BuildOutletTables(Model& m) {
  const Int nb = m.BRANCH_COUNT;
  // Created zero-filled: every QSTR slot starts at 0.
  CreateEach(Extents(m.MAX_BRANCH_STRUCTURES, nb), m.STRUCTURE_ELEVATION, m.STRUCTURE_WIDTH,
             m.QSTR, m.STRUCTURE_TOP_LAYER_LIMIT, m.STRUCTURE_BOTTOM_LAYER_LIMIT,
             m.STRUCTURE_SINK_TYPE, m.STRUCTURE_POINT_SINK);
  m.LAYER_OUTFLOW_WORK.Create(m.LAYER_COUNT);

  // The slots behind N_STRUCTURES are left for the extra outlets, which the
  // step flows fill before using them.
  for (Int jb = 1; jb <= nb; ++jb) {
    for (Int js = 1; js <= m.N_STRUCTURES(jb); ++js) {
      m.STRUCTURE_ELEVATION(js, jb) = m.STRUCTURE_ELEVATION_CARD(js, jb);
      m.STRUCTURE_TOP_LAYER_LIMIT(js, jb) = m.STRUCTURE_TOP_LAYER_CARD(js, jb);
      m.STRUCTURE_BOTTOM_LAYER_LIMIT(js, jb) = m.STRUCTURE_BOTTOM_LAYER_CARD(js, jb);
      m.STRUCTURE_WIDTH(js, jb) = m.STRUCTURE_WIDTH_CARD(js, jb);
      m.STRUCTURE_SINK_TYPE(js, jb) = m.STRUCTURE_SINK_TYPE_CARD(js, jb);
      m.STRUCTURE_POINT_SINK(js, jb) = m.STRUCTURE_SINK_TYPE(js, jb) == "   POINT";
    }
  }
  m.STRUCTURE_ELEVATION_CARD.Free();
  m.STRUCTURE_BOTTOM_LAYER_CARD.Free();
  m.STRUCTURE_TOP_LAYER_CARD.Free();
  m.STRUCTURE_WIDTH_CARD.Free();
  m.STRUCTURE_SINK_TYPE_CARD.Free();
}

// Every withdrawal must lie in a waterbody: its outputs and the avoidance
// rules look up the waterbody of its segment.
void CheckWithdrawalSegments(const Model& m) {
  for (Int jwd = 1; jwd <= m.WITHDRAWAL_COUNT; ++jwd) {
    if (WaterbodyOfSegment(m, m.IWD(jwd)) == 0) {
      m.input.Reject({"IWD", jwd}, "withdrawal " + std::to_string(jwd) + ": its segment " +
                                       std::to_string(m.IWD(jwd)) + " lies in no waterbody");
    }
  }
}

// Whether a derived quantity is put out in the waterbody of every withdrawal
// that rule r can act on (a group without withdrawals leaves it usable).
bool DerivedRuleUsable(const Model& m, Int r, Int jd) {
  const auto output_at = [&](Int jwd) {
    const Int jw = WaterbodyOfSegment(m, m.IWD(jwd));
    return jw != 0 && m.DERIVED_OUTPUT_SWITCH(jd, jw) == kOn;
  };
  const Int g = m.AVOIDANCE_RULE_GROUP(r);
  if (g >= 1) {
    if (g > m.WITHDRAWAL_COUNT) return true;  // a group that can hold no withdrawal
    for (Int k = 1; k <= m.GROUP_WITHDRAWAL_COUNT(g); ++k) {
      if (!output_at(m.GROUP_WITHDRAWALS(k, g))) return false;
    }
    return true;
  }
  for (Int jwd = 1; jwd <= m.WITHDRAWAL_COUNT; ++jwd) {
    if (!output_at(jwd)) return false;
  }
  return true;
}

// Appends value to column `column` of a (entry, column) list and counts it.
void Append(Array<Int, 2>& list, Array<Int, 1>& count, Int column, Int value) {
  count(column) += 1;
  list(count(column), column) = value;
}

// The layer searches of a placement between elevations at column i: a layer
// top at or below `top` among rows 2 .. LAYER_COUNT, and one at or above
// `bottom` among rows LAYER_COUNT - 1 .. 1.
bool PlacementInGrid(const Model& m, Int i, Real top, Real bottom) {
  bool top_found = false;
  bool bottom_found = false;
  for (Int k = 2; k <= m.LAYER_COUNT && !top_found; ++k) top_found = m.EL_LAYER_TOP(k, i) <= top;
  for (Int k = m.LAYER_COUNT - 1; k >= 1 && !bottom_found; --k) {
    bottom_found = m.EL_LAYER_TOP(k, i) >= bottom;
  }
  return top_found && bottom_found;
}

void CheckPlacement(const Model& m, const std::string& item, Int segment, Int branch, Real top,
                    Real bottom) {
  if (segment < 1 || branch < 1 || branch > m.BRANCH_COUNT) return;
  const Int first = std::max(m.BRANCH_UPSTREAM_SEGMENT(branch), segment);
  for (Int i = first; i <= m.BRANCH_DOWNSTREAM_SEGMENT(branch); ++i) {
    if (PlacementInGrid(m, i, top, bottom)) continue;
    StopInputError(item + " (waterbody " + std::to_string(WaterbodyOfBranch(m, branch)) +
                   ", branch " + std::to_string(branch) + ", segment " +
                   std::to_string(segment) + "): its placement between the elevations " +
                   FormatReal(top, 3) + " and " + FormatReal(bottom, 3) +
                   " m lies outside the grid of segment " + std::to_string(i) + " (" +
                   FormatReal(m.EL_LAYER_TOP(m.LAYER_COUNT, i), 3) + " to " +
                   FormatReal(m.EL_LAYER_TOP(1, i), 3) + " m)");
  }
}

}  // namespace

Int WaterbodyOfSegment(const Model& m, Int i) {
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    const Int first = m.BRANCH_UPSTREAM_SEGMENT(m.WATERBODY_FIRST_BRANCH(jw));
    const Int last = m.BRANCH_DOWNSTREAM_SEGMENT(m.WATERBODY_LAST_BRANCH(jw));
    if (first <= i && i <= last) return jw;
  }
  return 0;
}

void SetUpStructureTables(Model& m) {
  BuildDeviceTables(m);
  BuildOutletTables(m);
  CheckWithdrawalSegments(m);
  BuildWithdrawalGroups(m);
}

void BuildWithdrawalGroups(Model& m) {
  m.GROUP_WITHDRAWAL_COUNT.Fill(0);
  m.GROUP_WITHDRAWALS.Fill(0);
  m.WITHDRAWAL_GROUP_COUNT = 0;
  m.SLIDE_WITHDRAWALS_PRESENT = false;
  m.NON_FIXED_WITHDRAWALS_PRESENT = false;

  for (Int jwd = 1; jwd <= m.WITHDRAWAL_COUNT; ++jwd) {
    const Int g = m.WITHDRAWAL_GROUP(jwd);
    // The group tables hold group numbers 1 .. WITHDRAWAL_COUNT; any other
    // number leaves a group without withdrawals.
    if (g < 1 || g > m.WITHDRAWAL_COUNT) WithdrawalGroupError(m);
    m.WITHDRAWAL_GROUP_COUNT = std::max(m.WITHDRAWAL_GROUP_COUNT, g);
    if (m.WITHDRAWAL_TYPE(jwd) == "   SLIDE") m.SLIDE_WITHDRAWALS_PRESENT = true;
    if (!(m.WITHDRAWAL_TYPE(jwd) == "   FIXED")) m.NON_FIXED_WITHDRAWALS_PRESENT = true;
    Append(m.GROUP_WITHDRAWALS, m.GROUP_WITHDRAWAL_COUNT, g, jwd);
  }
  if (m.WITHDRAWAL_GROUP_COUNT < m.WITHDRAWAL_COUNT) m.SLIDE_WITHDRAWALS_PRESENT = true;

  // Every member of a group starts with the same share, on a restart too.
  for (Int jwd = 1; jwd <= m.WITHDRAWAL_COUNT; ++jwd) {
    m.WITHDRAWAL_BLEND_RATIO(jwd) = 1.0 / m.GROUP_WITHDRAWAL_COUNT(m.WITHDRAWAL_GROUP(jwd));
  }

  for (Int g = 1; g <= m.WITHDRAWAL_GROUP_COUNT; ++g) {
    if (m.GROUP_WITHDRAWAL_COUNT(g) <= 0) WithdrawalGroupError(m);
    bool interpolate = false;
    for (Int k = 1; k <= m.GROUP_WITHDRAWAL_COUNT(g); ++k) {
      interpolate = interpolate || m.WITHDRAWAL_INTERPOLATE(m.GROUP_WITHDRAWALS(k, g));
    }
    m.GROUP_INTERPOLATE(g) = interpolate;
  }
}

void BuildConstituentLists(Model& m) {
  if (!m.CONSTITUENTS_ACTIVE) return;
  for (Int jc = 1; jc <= m.CONSTITUENT_COUNT; ++jc) {
    if (m.CONSTITUENT_ACTIVE_SWITCH(jc) == kOn) {
      m.ACTIVE_CONSTITUENT_COUNT += 1;
      m.ACTIVE_CONSTITUENT_INDEX(m.ACTIVE_CONSTITUENT_COUNT) = jc;
    }
    // Whether simulated or not, a constituent whose switch is on is a column
    // of the boundary file.
    for (Int jb = 1; jb <= m.BRANCH_COUNT; ++jb) {
      if (m.INFLOW_CONCENTRATION_SWITCH(jc, jb) == kOn) {
        Append(m.INFLOW_CONSTITUENT_LIST, m.INFLOW_CONSTITUENT_COUNT, jb, jc);
      }
      if (m.DISTRIBUTED_TRIBUTARY_CONCENTRATION_SWITCH(jc, jb) == kOn) {
        Append(m.DISTRIBUTED_TRIBUTARY_CONSTITUENT_LIST, m.DISTRIBUTED_TRIBUTARY_CONSTITUENT_COUNT,
               jb, jc);
      }
      if (m.PRECIPITATION_CONCENTRATION_SWITCH(jc, jb) == kOn) {
        Append(m.PRECIPITATION_CONSTITUENT_LIST, m.PRECIPITATION_CONSTITUENT_COUNT, jb, jc);
      }
    }
    for (Int jt = 1; jt <= m.TRIBUTARY_COUNT; ++jt) {
      if (m.TRIBUTARY_CONCENTRATION_SWITCH(jc, jt) == kOn) {
        Append(m.TRIBUTARY_CONSTITUENT_LIST, m.TRIBUTARY_CONSTITUENT_COUNT, jt, jc);
      }
    }
  }
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    for (Int jd = 1; jd <= Model::DERIVED_CONSTITUENT_COUNT; ++jd) {
      if (m.DERIVED_OUTPUT_SWITCH(jd, jw) == kOn) {
        Append(m.DERIVED_OUTPUT_LIST, m.DERIVED_OUTPUT_COUNT, jw, jd);
      }
    }
    for (Int jf = 1; jf <= Model::KINETIC_FLUX_COUNT; ++jf) {
      if (m.FLUX_OUTPUT_SWITCH(jf, jw) == kOn) {
        Append(m.KINETIC_FLUX_LIST, m.FLUX_OUTPUT_COUNT, jw, jf);
      }
    }
  }
}

void ResolveAvoidanceRules(Model& m) {
  if (!m.AVOIDANCE_RULES_ON) return;
  // n never passes r, so every rule is read before a later one overwrites it.
  Int n = 0;
  const auto keep = [&](Int r, Int index, const char* kind) {
    n += 1;
    m.AVOIDANCE_RULE_INDEX(n) = index;
    m.AVOIDANCE_RULE_LIMIT(n) = m.AVOIDANCE_RULE_LIMIT(r);
    m.AVOIDANCE_RULE_GROUP(n) = m.AVOIDANCE_RULE_GROUP(r);
    m.AVOIDANCE_RULE_THRESHOLD(n) = m.AVOIDANCE_RULE_THRESHOLD(r);
    m.AVOIDANCE_RULE_KIND(n) = kind;
  };
  for (Int r = 1; r <= m.AVOIDANCE_RULE_COUNT; ++r) {
    const Text<8> name = m.AVOIDANCE_RULE_NAME(r);
    Int jc = 1;
    while (jc <= m.CONSTITUENT_COUNT && !(m.CONSTITUENT_LABEL(jc) == name)) ++jc;
    if (jc <= m.CONSTITUENT_COUNT && m.CONSTITUENT_ACTIVE_SWITCH(jc) == kOn) {
      keep(r, jc, " REGULAR");
      continue;
    }
    if (!m.DERIVED_CONSTITUENTS_ON) continue;
    Int jd = 1;
    while (jd <= Model::DERIVED_CONSTITUENT_COUNT && !(m.DERIVED_QUANTITY_LABEL(jd) == name)) ++jd;
    if (jd <= Model::DERIVED_CONSTITUENT_COUNT && DerivedRuleUsable(m, r, jd)) {
      keep(r, jd, " DERIVED");
    }
  }
  m.AVOIDANCE_RULE_COUNT = n;
  m.AVOIDANCE_RULES_ON = n >= 1;
  if (m.AVOIDANCE_RULES_ON) m.AVOIDANCE_LOG_UNIT = m.NEXT_FREE_UNIT++;
}

void CheckSpecifiedPlacements(Model& m) {
  for (Int jt = 1; jt <= m.TRIBUTARY_COUNT; ++jt) {
    if (!m.TRIBUTARY_SPECIFIED(jt)) continue;
    CheckPlacement(m, Item("Tributary", jt), m.ITR(jt), BranchOfSegment(m, m.ITR(jt)),
                   m.EL_TRIBUTARY_TOP(jt), m.EL_TRIBUTARY_BOTTOM(jt));
  }
  for (const DeviceKind& kind : kDeviceKinds) {
    if (!(m.*kind.present)) continue;
    for (Int j = 1; j <= m.*kind.count; ++j) {
      if (kind.upstream_placement != nullptr && (m.*kind.upstream_placement)(j) == kSpecify) {
        CheckPlacement(m, Item(kind.name, j) + " upstream end", (m.*kind.upstream_segment)(j),
                       (m.*kind.upstream_branch)(j), (m.*kind.upstream_placement_top)(j),
                       (m.*kind.upstream_placement_bottom)(j));
      }
      if ((m.*kind.downstream_placement)(j) == kSpecify) {
        CheckPlacement(m, Item(kind.name, j) + " downstream end",
                       (m.*kind.downstream_segment)(j), (m.*kind.downstream_branch)(j),
                       (m.*kind.downstream_placement_top)(j),
                       (m.*kind.downstream_placement_bottom)(j));
      }
    }
  }
}

}  // namespace rv
