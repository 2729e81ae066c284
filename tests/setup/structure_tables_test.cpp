/*
 * Checks the set-up steps that turn the deck's structure, withdrawal and constituent input into
 * the tables a run works from. Each test fills a small deck, calls either SetUpStructureTables or
 * one narrower step, and reads the tables back from the model. Input that cannot be used must end
 * in a stop, which StopOf or InputStopMessage catches so that its status, message or console text
 * can be compared. Tables count from 1, while the C++ arrays holding the expected values count
 * from 0, hence the j - 1 in the loops.
 */
#include "setup/structure_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/model.h"
#include "platform/diagnostics.h"
#include "tables_fixture.h"

namespace rv {
namespace {

using testing::DeckSpec;
using testing::MakeDeck;
using testing::StopOf;

// The group check prints these lines on the console and leaves the stop message empty, so the test
// compares the console text instead of searching the message.
const std::vector<std::string> kGroupErrorLines = {
    " ***** ERROR *****",
    " ***** At least one withdrawal must be assigned to each withdrawal group. *****"};

// Two waterbodies of one branch each: segments 2-4 and 7-9.
DeckSpec TwoWaterbodies() {
  DeckSpec spec;
  spec.waterbodies = 2;
  spec.branches = 2;
  return spec;
}

TEST(StructureTables, InLineDeviceAtTheDownstreamSegmentAddsAnOutletSlot) {
  struct Case {
    bool lateral;
    Int upstream, downstream;
    // The deck starts with two slots per branch. Only an in-line gate whose upstream segment is
    // the last of its branch, here 4, needs a third; one at segment 3, or a lateral gate at 4,
    // leaves two.
    Int slots;  // outlet slots per branch afterwards
    bool withdrawals, tributaries;
  };
  // Every gate may withdraw (backwards at least) and deliver as a tributary
  // (backwards into its upstream segment), wherever it sits.
  for (const Case& c : {Case{false, 4, 7, 3, true, true}, Case{false, 3, 7, 2, true, true},
                        Case{true, 4, 0, 2, true, true}, Case{true, 4, 8, 2, true, true}}) {
    DeckSpec spec = TwoWaterbodies();
    spec.gates = 1;
    spec.structures = 2;
    auto owner = MakeDeck(spec);
    Model& m = *owner;
    m.GATES_PRESENT = true;
    m.GATE_LATERAL(1) = c.lateral;
    m.GATE_UPSTREAM_SEGMENT(1) = c.upstream;
    m.GATE_DOWNSTREAM_SEGMENT(1) = c.downstream;

    SetUpStructureTables(m);

    const std::string at = std::string(c.lateral ? "lateral" : "in-line") + " gate at " +
                           std::to_string(c.upstream) + " to " + std::to_string(c.downstream);
    EXPECT_EQ(m.MAX_BRANCH_STRUCTURES, c.slots) << at;
    // The outlet tables must grow together, with slots as the first extent and branches as the
    // second; a table left at the old size could not hold the added slot.
    for (const auto* table : {&m.STRUCTURE_ELEVATION, &m.STRUCTURE_WIDTH, &m.QSTR}) {
      EXPECT_EQ(table->Count(1), c.slots) << at;
      EXPECT_EQ(table->Count(2), 2) << at;
    }
    EXPECT_EQ(m.STRUCTURE_POINT_SINK.Count(1), c.slots) << at;
    // This work array runs over layers, so the added slot must not change its first extent.
    EXPECT_EQ(m.LAYER_OUTFLOW_WORK.Count(1), m.LAYER_COUNT) << at;
    EXPECT_EQ(m.WITHDRAWALS_ON, c.withdrawals) << at;
    EXPECT_EQ(m.TRIBUTARIES_ON, c.tributaries) << at;
    EXPECT_EQ(m.GATE_UPSTREAM_BRANCH(1), 1) << at;
    EXPECT_EQ(m.GATE_UPSTREAM_WATERBODY(1), 1) << at;
    // Downstream segment 0 means that the gate delivers to no segment, and it gives branch 0 and
    // waterbody 0. Segments 7 and 8 both lie in branch 2, which belongs to waterbody 2.
    EXPECT_EQ(m.GATE_DOWNSTREAM_BRANCH(1), c.downstream == 0 ? 0 : 2) << at;
    EXPECT_EQ(m.GATE_DOWNSTREAM_WATERBODY(1), c.downstream == 0 ? 0 : 2) << at;
  }
}

TEST(StructureTables, PumpsSwitchTheTributariesOnOnlyWhenTheyDeliverSomewhere) {
  for (const Int downstream : {0, 8}) {
    DeckSpec spec = TwoWaterbodies();
    spec.pumps = 1;
    auto owner = MakeDeck(spec);
    Model& m = *owner;
    m.PUMPS_PRESENT = true;
    m.PUMP_LATERAL(1) = false;
    m.PUMP_UPSTREAM_SEGMENT(1) = 4;
    m.PUMP_DOWNSTREAM_SEGMENT(1) = downstream;
    SetUpStructureTables(m);
    EXPECT_TRUE(m.WITHDRAWALS_ON) << downstream;
    // A pump, unlike a gate, does not count as a tributary of its own upstream segment. With
    // downstream segment 0 its water leaves the model, and the tributaries stay off.
    EXPECT_EQ(m.TRIBUTARIES_ON, downstream != 0) << downstream;
  }
}

TEST(StructureTables, ReversibleOutletBranchesMustBeBranches) {
  struct Case {
    Int branch, lower;
    const char* field;  // empty: accepted
  };
  // Branch 0 with lower branch 0 means that the feature is unused and is accepted. With two
  // branches in the deck, 3, -1 and 5 are out of range, and the stop must name the field at fault.
  for (const Case& c : {Case{1, 2, ""}, Case{0, 0, ""}, Case{1, 3, "PUMPBACK_LOWER_BRANCH"},
                        Case{1, -1, "PUMPBACK_LOWER_BRANCH"}, Case{5, 2, "PUMPBACK_BRANCH"}}) {
    auto owner = MakeDeck(TwoWaterbodies());
    Model& m = *owner;
    m.PUMPBACK_BRANCH = c.branch;
    m.PUMPBACK_LOWER_BRANCH = c.lower;
    // InputStopMessage gives back the text "(no stop)" when the call returns normally, so accepted
    // and refused cases can share one string.
    const std::string stop = testing::InputStopMessage([&] { SetUpStructureTables(m); });
    if (*c.field == '\0') {
      EXPECT_EQ(stop, "(no stop)") << c.branch << " " << c.lower;
      if (c.lower == 2) {
        EXPECT_EQ(m.PUMPBACK_LOWER_WATERBODY, 2);
      }
    } else {
      // Neither field name is contained in the other, so the search cannot take a message about
      // the lower branch for one about the upper.
      EXPECT_NE(stop.find(c.field), std::string::npos) << stop;
    }
  }
}

TEST(StructureTables, OutletSlotsAreCopiedFromTheCardsWhichAreReleased) {
  DeckSpec spec;
  spec.structures = 3;
  spec.pumps = 1;
  auto owner = MakeDeck(spec);
  Model& m = *owner;
  m.PUMPS_PRESENT = true;
  m.PUMP_UPSTREAM_SEGMENT(1) = 4;  // in-line at the downstream segment: one more slot
  m.N_STRUCTURES(1) = 3;
  // The third entry holds the same word in other columns. The comparison covers all eight
  // characters, blanks included, so it does not count as a point sink.
  const char* sinks[] = {"   POINT", "    LINE", " POINT  "};
  for (Int js = 1; js <= 3; ++js) {
    // Each card gets values of its own, for example elevations 2.5, 5.0 and 7.5 and widths 5, 6
    // and 7, so that a copy into the wrong slot or table shows.
    m.STRUCTURE_ELEVATION_CARD(js, 1) = 2.5 * js;
    m.STRUCTURE_WIDTH_CARD(js, 1) = 4.0 + js;
    m.STRUCTURE_TOP_LAYER_CARD(js, 1) = js;
    m.STRUCTURE_BOTTOM_LAYER_CARD(js, 1) = 3 + js;
    m.STRUCTURE_SINK_TYPE_CARD(js, 1) = sinks[js - 1];
  }

  SetUpStructureTables(m);

  // Three outlets from the cards and one slot for the in-line pump at segment 4. The remaining
  // checks index slot 4, so a wrong size has to end the test here.
  ASSERT_EQ(m.MAX_BRANCH_STRUCTURES, 4);
  for (Int js = 1; js <= 3; ++js) {
    EXPECT_EQ(m.STRUCTURE_ELEVATION(js, 1), 2.5 * js);
    EXPECT_EQ(m.STRUCTURE_WIDTH(js, 1), 4.0 + js);
    EXPECT_EQ(m.STRUCTURE_TOP_LAYER_LIMIT(js, 1), js);
    EXPECT_EQ(m.STRUCTURE_BOTTOM_LAYER_LIMIT(js, 1), 3 + js);
    EXPECT_EQ(m.STRUCTURE_SINK_TYPE(js, 1), sinks[js - 1]);
    EXPECT_EQ(m.QSTR(js, 1), 0.0);
  }
  // Only exactly "   POINT" is a point sink.
  EXPECT_TRUE(m.STRUCTURE_POINT_SINK(1, 1));
  EXPECT_FALSE(m.STRUCTURE_POINT_SINK(2, 1));
  EXPECT_FALSE(m.STRUCTURE_POINT_SINK(3, 1));
  // The slot of the extra outlet is left for the step flows.
  EXPECT_EQ(m.STRUCTURE_ELEVATION(4, 1), 0.0);
  // The card arrays are given back once copied, so later code must read the outlet tables and not
  // the cards. The interpolation switch is not among the released arrays.
  EXPECT_FALSE(m.STRUCTURE_ELEVATION_CARD.Allocated());
  EXPECT_FALSE(m.STRUCTURE_WIDTH_CARD.Allocated());
  EXPECT_FALSE(m.STRUCTURE_TOP_LAYER_CARD.Allocated());
  EXPECT_FALSE(m.STRUCTURE_BOTTOM_LAYER_CARD.Allocated());
  EXPECT_FALSE(m.STRUCTURE_SINK_TYPE_CARD.Allocated());
  EXPECT_TRUE(m.STRUCTURE_INTERPOLATE_SWITCH.Allocated());
}

TEST(StructureTables, WithdrawalGroupsAndTheirStartingBlendRatios) {
  struct Case {
    std::vector<Int> groups;
    std::vector<const char*> types;
    // Each withdrawal starts with an equal share of its group: groups 1, 1, 2 give 0.5, 0.5 and
    // 1.0.
    std::vector<Real> ratios;  // empty: the group check stops the run
    // The first flag rises when a group has several members, even if all are fixed, and also for a
    // single sliding withdrawal. The second looks at the types alone, so the groups 1, 1, 2 with
    // fixed types raise only the first.
    bool slide, non_fixed;
  };
  const char* F = "   FIXED";
  // The refused cases leave a group empty or use a number out of range: 2, 2 has nobody in group
  // 1, and 1, 3, 3 has nobody in group 2. Group order in the input is free, as 3, 1, 2 shows.
  const std::vector<Case> cases = {
      {{1, 1, 2}, {F, F, F}, {0.5, 0.5, 1.0}, true, false},
      {{3, 1, 2}, {F, F, F}, {1.0, 1.0, 1.0}, false, false},
      {{1, 1, 1}, {F, "   FLOAT", F}, {1.0 / 3, 1.0 / 3, 1.0 / 3}, true, true},
      {{1, 2}, {"   SLIDE", F}, {1.0, 1.0}, true, true},
      {{2, 2}, {F, F}, {}, false, false},
      {{1, 3, 3}, {F, F, F}, {}, false, false},
      {{0, 1}, {F, F}, {}, false, false},  // a blank group field
      {{1, 3}, {F, F}, {}, false, false},  // above WITHDRAWAL_COUNT
  };
  for (const Case& c : cases) {
    DeckSpec spec;
    spec.withdrawals = static_cast<Int>(c.groups.size());
    auto owner = MakeDeck(spec);
    Model& m = *owner;
    std::string at = "groups";
    for (Int j = 1; j <= spec.withdrawals; ++j) {
      m.IWD(j) = 3;
      m.WITHDRAWAL_GROUP(j) = c.groups[j - 1];
      m.WITHDRAWAL_TYPE(j) = c.types[j - 1];
      at += " " + std::to_string(c.groups[j - 1]);
    }
    const testing::Stop stop = StopOf(m, [&] { SetUpStructureTables(m); });
    if (c.ratios.empty()) {
      EXPECT_EQ(stop.status, kInputError) << at;
      EXPECT_EQ(stop.message, "") << at;
      EXPECT_EQ(stop.console, kGroupErrorLines) << at;
      continue;
    }
    // StopOf reports status -1 when the call comes back without a stop.
    EXPECT_EQ(stop.status, -1) << at << ": " << stop.message;
    EXPECT_TRUE(stop.console.empty()) << at;
    for (Int j = 1; j <= spec.withdrawals; ++j) {
      // Compared with a small tolerance because a third has no exact binary value.
      EXPECT_DOUBLE_EQ(m.WITHDRAWAL_BLEND_RATIO(j), c.ratios[j - 1]) << at << " withdrawal " << j;
    }
    EXPECT_EQ(m.SLIDE_WITHDRAWALS_PRESENT, c.slide) << at;
    EXPECT_EQ(m.NON_FIXED_WITHDRAWALS_PRESENT, c.non_fixed) << at;
  }
}

TEST(StructureTables, GroupMembersInInputOrderAndInterpolation) {
  DeckSpec spec;
  spec.withdrawals = 4;
  auto owner = MakeDeck(spec);
  Model& m = *owner;
  // Withdrawals 2 and 4 form group 1, and withdrawals 1 and 3 form group 2. In the member table
  // the first index is the place within the group and the second is the group.
  const Int groups[] = {2, 1, 2, 1};
  for (Int j = 1; j <= 4; ++j) {
    m.IWD(j) = 3;
    m.WITHDRAWAL_GROUP(j) = groups[j - 1];
    m.WITHDRAWAL_TYPE(j) = "   FIXED";
  }
  m.WITHDRAWAL_INTERPOLATE(3) = true;
  BuildWithdrawalGroups(m);
  EXPECT_EQ(m.WITHDRAWAL_GROUP_COUNT, 2);
  EXPECT_EQ(m.GROUP_WITHDRAWAL_COUNT(1), 2);
  EXPECT_EQ(m.GROUP_WITHDRAWALS(1, 1), 2);
  EXPECT_EQ(m.GROUP_WITHDRAWALS(2, 1), 4);
  EXPECT_EQ(m.GROUP_WITHDRAWALS(1, 2), 1);
  EXPECT_EQ(m.GROUP_WITHDRAWALS(2, 2), 3);
  EXPECT_FALSE(m.GROUP_INTERPOLATE(1));
  // One interpolating member is enough to mark its whole group: only withdrawal 3 has the switch,
  // and it belongs to group 2.
  EXPECT_TRUE(m.GROUP_INTERPOLATE(2));

  // Without withdrawals nothing is counted and nothing is checked.
  auto none = MakeDeck(DeckSpec{});
  BuildWithdrawalGroups(*none);
  EXPECT_EQ(none->WITHDRAWAL_GROUP_COUNT, 0);
  EXPECT_FALSE(none->SLIDE_WITHDRAWALS_PRESENT);
  EXPECT_FALSE(none->NON_FIXED_WITHDRAWALS_PRESENT);
}

TEST(StructureTables, SegmentsOutsideTheGridDescriptionStop) {
  struct Case {
    const char* what;
    Int spillway_upstream, spillway_downstream, withdrawal_segment;
    const char* named;  // empty: no stop
  };
  // Segments 5 and 6 are the boundary columns between the two branches.
  for (const Case& c : {Case{"inside", 3, 8, 3, ""},
                        Case{"upstream segment between branches", 5, 8, 3, "Spillway 1"},
                        Case{"downstream segment outside the grid", 3, 11, 3, "Spillway 1"},
                        Case{"withdrawal between waterbodies", 3, 0, 6, "IWD(1): withdrawal 1"}}) {
    DeckSpec spec = TwoWaterbodies();
    spec.spillways = 1;
    spec.withdrawals = 1;
    auto owner = MakeDeck(spec);
    Model& m = *owner;
    m.SPILLWAYS_PRESENT = true;
    m.SPILLWAY_LATERAL(1) = true;
    m.SPILLWAY_UPSTREAM_SEGMENT(1) = c.spillway_upstream;
    m.SPILLWAY_DOWNSTREAM_SEGMENT(1) = c.spillway_downstream;
    m.IWD(1) = c.withdrawal_segment;
    // The only withdrawal has to be in group 1; a blank group would trip the group check and stop
    // even the case that should pass.
    m.WITHDRAWAL_GROUP(1) = 1;
    const testing::Stop stop = StopOf(m, [&] { SetUpStructureTables(m); });
    if (std::string(c.named).empty()) {
      EXPECT_EQ(stop.status, -1) << c.what << ": " << stop.message;
      continue;
    }
    EXPECT_EQ(stop.status, kInputError) << c.what;
    EXPECT_NE(stop.message.find(c.named), std::string::npos) << c.what << ": " << stop.message;
  }
}

// Two branches whose inflow files carry different constituents keep lists
// of their own.
TEST(StructureTables, ConstituentListsPerBranchTributaryAndWaterbody) {
  DeckSpec spec;
  spec.branches = 2;
  spec.tributaries = 1;
  auto owner = MakeDeck(spec);
  Model& m = *owner;
  m.CONSTITUENTS_ACTIVE = true;
  const Text<8> on("      ON");
  // Only constituents 1 and 12 are simulated, but the inflow switches below name 2 and 5. Each
  // list follows its own switches, so an entry in an inflow or tributary list does not mean that
  // the constituent is active.
  for (Int jc : {1, 12}) m.CONSTITUENT_ACTIVE_SWITCH(jc) = on;
  for (Int jc : {2, 5}) m.INFLOW_CONCENTRATION_SWITCH(jc, 1) = on;
  m.INFLOW_CONCENTRATION_SWITCH(5, 2) = on;
  m.DISTRIBUTED_TRIBUTARY_CONCENTRATION_SWITCH(12, 2) = on;
  m.PRECIPITATION_CONCENTRATION_SWITCH(1, 1) = on;
  m.PRECIPITATION_CONCENTRATION_SWITCH(1, 2) = "      on";  // not exactly "      ON"
  for (Int jc : {3, 12}) m.TRIBUTARY_CONCENTRATION_SWITCH(jc, 1) = on;
  for (Int jd : {4, 20}) m.DERIVED_OUTPUT_SWITCH(jd, 1) = on;
  for (Int jf : {1, 79}) m.FLUX_OUTPUT_SWITCH(jf, 1) = on;

  BuildConstituentLists(m);

  EXPECT_EQ(m.ACTIVE_CONSTITUENT_COUNT, 2);
  EXPECT_EQ(m.ACTIVE_CONSTITUENT_INDEX(1), 1);
  EXPECT_EQ(m.ACTIVE_CONSTITUENT_INDEX(2), 12);
  // The count is asserted before the entries because only the first so many places of a list are
  // meaningful. Entries are packed in rising order of constituent number: switches 2 and 5 become
  // places 1 and 2.
  ASSERT_EQ(m.INFLOW_CONSTITUENT_COUNT(1), 2);
  EXPECT_EQ(m.INFLOW_CONSTITUENT_LIST(1, 1), 2);
  EXPECT_EQ(m.INFLOW_CONSTITUENT_LIST(2, 1), 5);
  ASSERT_EQ(m.INFLOW_CONSTITUENT_COUNT(2), 1);
  EXPECT_EQ(m.INFLOW_CONSTITUENT_LIST(1, 2), 5);
  EXPECT_EQ(m.DISTRIBUTED_TRIBUTARY_CONSTITUENT_COUNT(1), 0);
  ASSERT_EQ(m.DISTRIBUTED_TRIBUTARY_CONSTITUENT_COUNT(2), 1);
  EXPECT_EQ(m.DISTRIBUTED_TRIBUTARY_CONSTITUENT_LIST(1, 2), 12);
  EXPECT_EQ(m.PRECIPITATION_CONSTITUENT_COUNT(1), 1);
  EXPECT_EQ(m.PRECIPITATION_CONSTITUENT_COUNT(2), 0);
  ASSERT_EQ(m.TRIBUTARY_CONSTITUENT_COUNT(1), 2);
  EXPECT_EQ(m.TRIBUTARY_CONSTITUENT_LIST(1, 1), 3);
  EXPECT_EQ(m.TRIBUTARY_CONSTITUENT_LIST(2, 1), 12);
  ASSERT_EQ(m.DERIVED_OUTPUT_COUNT(1), 2);
  EXPECT_EQ(m.DERIVED_OUTPUT_LIST(2, 1), 20);
  ASSERT_EQ(m.FLUX_OUTPUT_COUNT(1), 2);
  EXPECT_EQ(m.KINETIC_FLUX_LIST(2, 1), 79);

  // Without constituents no list is built.
  auto off = MakeDeck(spec);
  // The switch is set but CONSTITUENTS_ACTIVE is not, and that overall setting decides whether the
  // lists are built.
  off->CONSTITUENT_ACTIVE_SWITCH(1) = on;
  BuildConstituentLists(*off);
  EXPECT_EQ(off->ACTIVE_CONSTITUENT_COUNT, 0);
}

TEST(StructureTables, AvoidanceRulesAreCompactedToTheUsableOnes) {
  DeckSpec spec = TwoWaterbodies();
  spec.withdrawals = 2;
  spec.avoidance_rules = 6;
  auto owner = MakeDeck(spec);
  Model& m = *owner;
  m.CONSTITUENTS_ACTIVE = true;
  m.DERIVED_CONSTITUENTS_ON = true;
  m.AVOIDANCE_RULES_ON = true;
  const Text<8> on("      ON");
  m.CONSTITUENT_LABEL(1) = "     TDS";
  m.CONSTITUENT_ACTIVE_SWITCH(1) = on;
  m.CONSTITUENT_LABEL(12) = "      DO";
  m.CONSTITUENT_ACTIVE_SWITCH(12) = on;
  m.CONSTITUENT_LABEL(2) = "     TSS";  // not simulated; also a derived label
  // The same label stands for constituent 2, which is not active, and for derived quantity 17. The
  // rule that uses it must pass over the inactive constituent and settle on the derived one.
  m.DERIVED_QUANTITY_LABEL(17) = "     TSS";
  m.DERIVED_QUANTITY_LABEL(20) = "      PH";
  m.DERIVED_OUTPUT_SWITCH(17, 1) = on;
  m.DERIVED_OUTPUT_SWITCH(17, 2) = on;
  m.DERIVED_OUTPUT_SWITCH(20, 1) = on;  // not put out in waterbody 2
  // Withdrawal 1 in waterbody 1 (group 1), withdrawal 2 in waterbody 2 (group 2).
  m.IWD(1) = 3;
  m.IWD(2) = 8;
  m.WITHDRAWAL_GROUP(1) = 1;
  m.WITHDRAWAL_GROUP(2) = 2;
  // Needed before the rules are resolved: a rule names a group, and whether a derived quantity is
  // usable depends on the waterbodies in which that group's withdrawals lie.
  BuildWithdrawalGroups(m);
  struct Rule {
    const char* name;
    const char* limit;
    Real threshold;
    Int group;
  };
  // Group 0 covers all withdrawals, so this pH rule falls away because waterbody 2 does not put pH
  // out. The later pH rule for group 1 is kept, since it concerns only withdrawal 1 in waterbody
  // 1.
  const Rule rules[] = {{"      PH", "     MIN", 6.5, 0},   // pH not put out for withdrawal 2
                        {"     TDS", "     MAX", 500.0, 0},  // regular
                        {"     XYZ", "     MAX", 1.0, 1},    // matches nothing
                        {"     TSS", "     MAX", 30.0, 2},   // derived
                        {"      PH", "     MAX", 9.0, 1},    // derived, withdrawal 1 only
                        {"      DO", "     MIN", 5.0, 1}};   // regular
  for (Int r = 1; r <= 6; ++r) {
    m.AVOIDANCE_RULE_NAME(r) = rules[r - 1].name;
    m.AVOIDANCE_RULE_LIMIT(r) = rules[r - 1].limit;
    m.AVOIDANCE_RULE_THRESHOLD(r) = rules[r - 1].threshold;
    m.AVOIDANCE_RULE_GROUP(r) = rules[r - 1].group;
  }
  m.NEXT_FREE_UNIT = 240;

  ResolveAvoidanceRules(m);

  ASSERT_EQ(m.AVOIDANCE_RULE_COUNT, 4);
  EXPECT_TRUE(m.AVOIDANCE_RULES_ON);
  // The log takes a single unit however many rules are kept, so the counter moves from 240 to 241.
  EXPECT_EQ(m.AVOIDANCE_LOG_UNIT, 240);
  EXPECT_EQ(m.NEXT_FREE_UNIT, 241);
  struct Kept {
    Int index;
    const char* kind;
    const char* limit;
    Real threshold;
    Int group;
  };
  // Rules 2, 4, 5 and 6 move up to places 1 to 4 in their input order. The index counts
  // constituents for a regular rule and derived quantities for a derived one, so it means nothing
  // without the kind beside it.
  const Kept kept[] = {{1, " REGULAR", "     MAX", 500.0, 0},
                       {17, " DERIVED", "     MAX", 30.0, 2},
                       {20, " DERIVED", "     MAX", 9.0, 1},
                       {12, " REGULAR", "     MIN", 5.0, 1}};
  for (Int n = 1; n <= 4; ++n) {
    const Kept& k = kept[n - 1];
    EXPECT_EQ(m.AVOIDANCE_RULE_INDEX(n), k.index) << n;
    EXPECT_EQ(m.AVOIDANCE_RULE_KIND(n), k.kind) << n;
    EXPECT_EQ(m.AVOIDANCE_RULE_LIMIT(n), k.limit) << n;
    EXPECT_EQ(m.AVOIDANCE_RULE_THRESHOLD(n), k.threshold) << n;
    EXPECT_EQ(m.AVOIDANCE_RULE_GROUP(n), k.group) << n;
  }
  // The names stay those of the rules as read.
  EXPECT_EQ(m.AVOIDANCE_RULE_NAME(1), "      PH");
  EXPECT_EQ(m.AVOIDANCE_RULE_NAME(3), "     XYZ");

  // When no rule is usable the rules are off and no channel is taken.
  auto none = MakeDeck(spec);
  none->AVOIDANCE_RULES_ON = true;
  none->AVOIDANCE_RULE_NAME(1) = "     XYZ";
  none->NEXT_FREE_UNIT = 240;
  ResolveAvoidanceRules(*none);
  EXPECT_EQ(none->AVOIDANCE_RULE_COUNT, 0);
  EXPECT_FALSE(none->AVOIDANCE_RULES_ON);
  EXPECT_EQ(none->NEXT_FREE_UNIT, 240);
}

// The layer tops of the deck run from 5 m (layer 1) down to 0 m (row 6).
TEST(StructureTables, SpecifiedPlacementMustLieInTheGrid) {
  struct Case {
    Real top, bottom;
    Real raised_bottom;  // bottom of segment 4 raised to this, m
    bool stops;
  };
  // A placement that reaches past both ends of the grid, 9 to -3, is accepted, since part of it
  // lies inside. It is refused only when all of it lies below the bottom, such as -0.5 to -1.0, or
  // above the top, such as 6.0 to 5.5.
  for (const Case& c : {Case{4.0, 2.0, 0.0, false}, Case{9.0, -3.0, 0.0, false},
                        Case{-0.5, -1.0, 0.0, true}, Case{6.0, 5.5, 0.0, true},
                        Case{0.5, 0.2, 1.0, true}}) {
    DeckSpec spec;
    spec.tributaries = 1;
    auto owner = MakeDeck(spec);
    Model& m = *owner;
    // Raises only segment 4, the last of the branch, although the tributary enters at segment 3.
    // Its layer tops then run from 6 m down to 1 m, so a placement from 0.5 to 0.2 lies below
    // them; the check must therefore use the elevations of segment 4.
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) m.EL_LAYER_TOP(k, 4) += c.raised_bottom;
    m.ITR(1) = 3;
    m.TRIBUTARY_SPECIFIED(1) = true;
    m.EL_TRIBUTARY_TOP(1) = c.top;
    m.EL_TRIBUTARY_BOTTOM(1) = c.bottom;
    const testing::Stop stop = StopOf(m, [&] { CheckSpecifiedPlacements(m); });
    const std::string at = std::to_string(c.top) + " to " + std::to_string(c.bottom);
    if (!c.stops) {
      EXPECT_EQ(stop.status, -1) << at << ": " << stop.message;
      continue;
    }
    EXPECT_EQ(stop.status, kInputError) << at;
    // The message has to lead the user to the input at fault, so it must name the tributary as
    // well as the waterbody, branch and segment it enters.
    for (const char* part : {"Tributary 1", "waterbody 1", "branch 1", "segment 3"}) {
      EXPECT_NE(stop.message.find(part), std::string::npos) << at << ": " << stop.message;
    }
  }
}

}  // namespace
}  // namespace rv
