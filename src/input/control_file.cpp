// The control file, cards 1 to 64, and the reader entry.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "input/control_file_internal.h"
#include "input/control_input.h"
#include "model/grid_lookup.h"
#include "model/model.h"

namespace rv {

namespace {

// Only BRANCH_SLOPE on card 7 is read with this value; the other RealValue calls here leave the
// decimals argument out.
constexpr int kSlopeDecimals = 3;  // implied decimals of the branch-slope field

}  // namespace

// BranchOfSegment gives 0 for a segment outside the branches. The answer rests on the branch
// ranges stored from card 7, so callers must not ask before that card has been read in full.
bool InSomeBranch(const Model& m, Int segment) { return BranchOfSegment(m, segment) != 0; }

// Accepts 1 to SEGMENT_COUNT, including segments that lie in no branch. Use ReadBranchSegment
// where the segment must belong to a branch.
Int ReadGridSegment(const Model& m, ControlCards& cards, int field, const ControlItem& item) {
  return cards.Integer(field, item, 1, m.SEGMENT_COUNT, "a segment of the grid");
}

// Reads the integer without a range, because the branch lookup is the stricter test: a segment can
// be inside the grid and still lie between branches. Card 7 must already be stored.
Int ReadBranchSegment(const Model& m, ControlCards& cards, int field, const ControlItem& item,
                      bool zero_allowed) {
  const Int segment = cards.Integer(field, item);
  // Zero has to leave before the lookup: branch segments start at 2, so 0 belongs to no branch and
  // would be reported as an error below. With zero_allowed false, a 0 takes that path on purpose.
  if (zero_allowed && segment == 0) return segment;
  if (!InSomeBranch(m, segment)) {
    cards.Fail(field, item,
               std::to_string(segment) + " is not a segment of any branch" +
                   (zero_allowed ? " (nor 0)" : ""));
  }
  return segment;
}

// Layers count from 1, so a 0 in a layer field is refused rather than taken as "not given". This
// holds for the device, structure, barrier and withdrawal layers alike.
Int ReadLayer(const Model& m, ControlCards& cards, int field, const ControlItem& item) {
  return cards.Integer(field, item, 1, m.LAYER_COUNT, "a layer of the grid");
}

// Bounds the number by BRANCH_COUNT only, so it can be used without looking at the branch ranges.
Int ReadBranch(const Model& m, ControlCards& cards, int field, const ControlItem& item) {
  return cards.Integer(field, item, 1, m.BRANCH_COUNT, "a branch");
}

// Reads a count that later serves as the length of a list or the bound of an array index, which is
// why it is held to the capacity of that storage. Zero is valid and means an empty list. The
// capacity's name goes into the message so that the user can see which limit was met.
Int ReadCount(ControlCards& cards, int field, const ControlItem& item, std::int64_t capacity,
              std::string_view capacity_name) {
  // The capacity is 64-bit and Int may be narrower, so it is clamped before the cast. If Int has
  // 32 bits, a capacity of 3000000000 gives a high bound of 2147483647; a bare cast would not keep
  // the value.
  const Int high = static_cast<Int>(
      std::min<std::int64_t>(capacity, std::numeric_limits<Int>::max()));
  return cards.Integer(field, item, 0, high,
                       "a count from 0 to its capacity " + std::string(capacity_name));
}

// Runs the whole read. Both card readers share one ControlCards object, so the second goes on from
// where the first stopped after card 64, and their order must follow the file. Values go straight
// into the model as they are read, and the checks in CheckControlValues come last, when both
// groups of cards are stored.
void ReadControlFile(Model& m) {
  // This record must be set before the ControlCards object is built on it. The same record is
  // handed to CheckControlValues at the end.
  m.input.control = ControlSources(m.io.FileName(kControlFileUnit));
  ControlCards cards(m.io, kControlFileUnit, m.input.control);
  ReadRunAndNetworkCards(m, cards);
  ReadOutputAndConstituentCards(m, cards);
  m.io.Close(kControlFileUnit);
  CheckControlValues(m, m.input.control);
}

namespace {

// Card 7 and its checks: the two ends of every branch.
void ReadBranchCard(Model& m, ControlCards& c) {
  c.Card(7);
  // The ranges of the branches stored here are what the later segment checks look up, and the
  // slopes are needed by card 8.
  c.Lines(m.BRANCH_COUNT, [&](Int jb) {
    // The first and last grid segments are kept out of the branches. With SEGMENT_COUNT 20 the
    // upstream segment may be 2 to 19. The value is held in us because it is the lower bound of
    // the next field: after us = 5 the downstream segment may be 5 to 19, so a branch of one
    // segment is allowed.
    const Int us = c.Integer(1, {"BRANCH_UPSTREAM_SEGMENT", jb}, 2, m.SEGMENT_COUNT - 1,
                             "an inner segment of the grid");
    m.BRANCH_UPSTREAM_SEGMENT(jb) = us;
    m.BRANCH_DOWNSTREAM_SEGMENT(jb) =
        c.Integer(2, {"BRANCH_DOWNSTREAM_SEGMENT", jb}, us, m.SEGMENT_COUNT - 1,
                  "an inner segment of the grid at or below the upstream segment");
    // This range is only the first sieve. Whether a positive or negative number names a usable
    // segment depends on the other branches, so that is settled in the loop after the card.
    m.BRANCH_UPSTREAM_HEAD_SEGMENT(jb) =
        c.Integer(3, {"BRANCH_UPSTREAM_HEAD_SEGMENT", jb}, -m.SEGMENT_COUNT, m.SEGMENT_COUNT,
                  "0, -1, a segment or minus a segment");
    // The lower bound is -1, not -SEGMENT_COUNT: a downstream end has no "minus a segment" form.
    m.BRANCH_DOWNSTREAM_HEAD_SEGMENT(jb) = c.Integer(
        4, {"BRANCH_DOWNSTREAM_HEAD_SEGMENT", jb}, -1, m.SEGMENT_COUNT, "0, -1 or a segment");
    m.BRANCH_UPSTREAM_BOUNDARY_CODE(jb) = c.Integer(5, {"BRANCH_UPSTREAM_BOUNDARY_CODE", jb});
    m.BRANCH_DOWNSTREAM_BOUNDARY_CODE(jb) = c.Integer(6, {"BRANCH_DOWNSTREAM_BOUNDARY_CODE", jb});
    m.BRANCH_MIN_LAYERS(jb) = c.Integer(7, {"BRANCH_MIN_LAYERS", jb});
    m.BRANCH_SLOPE(jb) = c.RealValue(8, {"BRANCH_SLOPE", jb}, kSlopeDecimals);
  });
  // The head segments tie a branch end to a segment of another branch, which
  // must exist; an upstream -N must name the downstream segment of the first
  // branch whose range holds N, or the end would have no boundary at all.
  for (Int jb = 1; jb <= m.BRANCH_COUNT; ++jb) {
    const Int u = m.BRANCH_UPSTREAM_HEAD_SEGMENT(jb);
    const Int d = m.BRANCH_DOWNSTREAM_HEAD_SEGMENT(jb);
    const ControlItem upstream{"BRANCH_UPSTREAM_HEAD_SEGMENT", jb};
    // The values 0 and -1 name no segment, so they pass both upstream tests unchecked.
    if (u >= 1 && !InSomeBranch(m, u)) {
      c.Reject(upstream, std::to_string(u) + " is not a segment of any branch");
    }
    // For example, -12 turns into segment 12. If the branch holding it spans 8 to 12 the value is
    // accepted; if that branch spans 8 to 14, segment 12 is not its downstream segment and the
    // value is rejected. Testing jjb == 0 first also keeps 0 from being used as a branch index.
    if (u < -1) {
      const Int n = -u;
      const Int jjb = BranchOfSegment(m, n);
      if (jjb == 0 || n != m.BRANCH_DOWNSTREAM_SEGMENT(jjb)) {
        c.Reject(upstream, std::to_string(u) +
                               " names no branch's downstream segment: the upstream end would "
                               "have no boundary");
      }
    }
    if (d >= 1 && !InSomeBranch(m, d)) {
      c.Reject({"BRANCH_DOWNSTREAM_HEAD_SEGMENT", jb},
               std::to_string(d) + " is not a segment of any branch");
    }
  }
}

// Card 8: the waterbodies and their branch ranges.
void ReadWaterbodyCard(Model& m, ControlCards& c) {
  c.Card(8);
  // Card 7 must come first, because the choice of range for the reference branch looks at the
  // slopes of the waterbody's branches.
  c.Lines(m.WATERBODY_COUNT, [&](Int jw) {
    m.LATITUDE(jw) = c.RealValue(1, {"LATITUDE", jw});
    m.LONGITUDE(jw) = c.RealValue(2, {"LONGITUDE", jw});
    m.EL_BOTTOM(jw) = c.RealValue(3, {"EL_BOTTOM", jw});
    // The last branch is bounded below by the first, so the range holds at least one branch. With
    // four branches and a first branch of 2, the last may be 2, 3 or 4.
    const Int first = ReadBranch(m, c, 4, {"WATERBODY_FIRST_BRANCH", jw});
    const Int last = c.Integer(5, {"WATERBODY_LAST_BRANCH", jw}, first, m.BRANCH_COUNT,
                               "a branch from the first branch of the waterbody on");
    m.WATERBODY_FIRST_BRANCH(jw) = first;
    m.WATERBODY_LAST_BRANCH(jw) = last;
    // The reference branch is used only by a sloped waterbody, which then
    // needs one of its own branches there.
    bool sloped = false;
    // One branch with a slope other than exactly 0.0 is enough, and a negative slope counts too.
    for (Int jb = first; jb <= last; ++jb) sloped = sloped || m.BRANCH_SLOPE(jb) != 0.0;
    // For a waterbody of branches 2 to 3 where only branch 3 has a slope, the reference must be 2
    // or 3. If both slopes were 0, then 0 or a branch of another waterbody would be accepted as
    // well.
    m.BOTTOM_REFERENCE_BRANCH(jw) =
        sloped ? c.Integer(6, {"BOTTOM_REFERENCE_BRANCH", jw}, first, last,
                           "a branch of this sloped waterbody")
               : c.Integer(6, {"BOTTOM_REFERENCE_BRANCH", jw}, 0, m.BRANCH_COUNT,
                           "0 or a branch");
  });
}

// The end of a hydraulic device where water may enter or leave: cards 32,
// 33, 35, 36, 40, 41 and 44 share this shape.
struct DeviceEnd {
  // The members are references to the model's own arrays, so filling them through this struct
  // fills the model. A DeviceEnd is built in place from a braced list, so the order of the members
  // is part of the contract with each call below.
  Array<Text<8>, 1>& placement;
  Array<Real, 1>& top_elevation;
  Array<Real, 1>& bottom_elevation;
  Array<Int, 1>& top_layer;
  Array<Int, 1>& bottom_layer;
  // The names used in messages, in the same order as the five arrays above: names[0] belongs to
  // placement and names[4] to bottom_layer. A swap would still compile, but errors would be
  // reported against the wrong item.
  const char* names[5];
};

// Reads one line per device and stores field n in the nth array of the struct. Both layers pass
// through ReadLayer, so they must lie in the grid even for a device whose placement word makes no
// use of them.
void ReadDeviceEndCard(Model& m, ControlCards& c, int card, Int count, const DeviceEnd& e) {
  c.Card(card);
  c.Lines(count, [&](Int k) {
    e.placement(k) = c.Keyword(1, {e.names[0], k}, kPlacementWords);
    e.top_elevation(k) = c.RealValue(2, {e.names[1], k});
    e.bottom_elevation(k) = c.RealValue(3, {e.names[2], k});
    e.top_layer(k) = ReadLayer(m, c, 4, {e.names[3], k});
    e.bottom_layer(k) = ReadLayer(m, c, 5, {e.names[4], k});
  });
}

// The gas-transfer card of spillways (37) and gates (42).
void ReadGasCard(ControlCards& c, int card, Int count, Array<Text<8>, 1>& transfer,
                 Array<Int, 1>& equation, Array<Real, 1>& a, Array<Real, 1>& b,
                 Array<Real, 1>& coefficient_c, const char* prefix) {
  // The item names are put together once, before the lines are read, and outlive the reading of
  // them. The prefix "GATE" gives GATE_GAS_EQUATION, for example, so a message names the right
  // device although both device types share this code.
  const std::string p(prefix);
  const std::string names[5] = {p + "_GAS_TRANSFER", p + "_GAS_EQUATION",
                                p + "_GAS_COEFFICIENT_A", p + "_GAS_COEFFICIENT_B",
                                p + "_GAS_COEFFICIENT_C"};
  c.Card(card);
  c.Lines(count, [&](Int k) {
    transfer(k) = c.Switch(1, {names[0], k});
    // The equation number is taken without a range at this point.
    equation(k) = c.Integer(2, {names[1], k});
    a(k) = c.RealValue(3, {names[2], k});
    b(k) = c.RealValue(4, {names[3], k});
    coefficient_c(k) = c.RealValue(5, {names[4], k});
  });
}

// Reads the device cards in file order: for each device type the segments and hydraulic values
// first, then the card or cards for its ends, then gas transfer for spillways and gates. The
// device counts are not on these cards and must already be in the model. Card 7 must have been
// read too, since the segments are checked against the branches.
void ReadDeviceCards(Model& m, ControlCards& c) {
  // Pipes, cards 31-33.
  c.Card(31);
  c.Lines(m.PIPE_COUNT, [&](Int k) {
    m.PIPE_UPSTREAM_SEGMENT(k) = ReadBranchSegment(m, c, 1, {"PIPE_UPSTREAM_SEGMENT", k}, false);
    // The downstream segment may be 0, whereas the upstream one must lie in a branch. Spillways,
    // gates and pumps follow the same rule.
    m.PIPE_DOWNSTREAM_SEGMENT(k) =
        ReadBranchSegment(m, c, 2, {"PIPE_DOWNSTREAM_SEGMENT", k}, true);
    m.EL_PIPE_UPSTREAM_INVERT(k) = c.RealValue(3, {"EL_PIPE_UPSTREAM_INVERT", k});
    m.EL_PIPE_DOWNSTREAM_INVERT(k) = c.RealValue(4, {"EL_PIPE_DOWNSTREAM_INVERT", k});
    m.PIPE_DIAMETER(k) = c.RealValue(5, {"PIPE_DIAMETER", k});
    m.PIPE_LENGTH(k) = c.RealValue(6, {"PIPE_LENGTH", k});
    m.PIPE_MANNING_N(k) = c.RealValue(7, {"PIPE_MANNING_N", k});
    m.PIPE_MINOR_LOSS_COEFFICIENT(k) = c.RealValue(8, {"PIPE_MINOR_LOSS_COEFFICIENT", k});
    m.PIPE_POSITION(k) = c.Keyword(9, {"PIPE_POSITION", k}, kPositionWords);
  });
  // Cards 32 and 33 have the same layout and differ only in the arrays they fill, upstream first.
  // Giving them in the wrong order would load one end's values into the other without any error.
  ReadDeviceEndCard(m, c, 32, m.PIPE_COUNT,
                    {m.PIPE_UPSTREAM_INFLOW_PLACEMENT, m.EL_PIPE_UPSTREAM_INFLOW_TOP,
                     m.EL_PIPE_UPSTREAM_INFLOW_BOTTOM, m.K_PIPE_UPSTREAM_WITHDRAWAL_TOP,
                     m.K_PIPE_UPSTREAM_WITHDRAWAL_BOTTOM,
                     {"PIPE_UPSTREAM_INFLOW_PLACEMENT", "EL_PIPE_UPSTREAM_INFLOW_TOP",
                      "EL_PIPE_UPSTREAM_INFLOW_BOTTOM", "K_PIPE_UPSTREAM_WITHDRAWAL_TOP",
                      "K_PIPE_UPSTREAM_WITHDRAWAL_BOTTOM"}});
  ReadDeviceEndCard(m, c, 33, m.PIPE_COUNT,
                    {m.PIPE_DOWNSTREAM_INFLOW_PLACEMENT, m.EL_PIPE_DOWNSTREAM_INFLOW_TOP,
                     m.EL_PIPE_DOWNSTREAM_INFLOW_BOTTOM, m.K_PIPE_DOWNSTREAM_WITHDRAWAL_TOP,
                     m.K_PIPE_DOWNSTREAM_WITHDRAWAL_BOTTOM,
                     {"PIPE_DOWNSTREAM_INFLOW_PLACEMENT", "EL_PIPE_DOWNSTREAM_INFLOW_TOP",
                      "EL_PIPE_DOWNSTREAM_INFLOW_BOTTOM", "K_PIPE_DOWNSTREAM_WITHDRAWAL_TOP",
                      "K_PIPE_DOWNSTREAM_WITHDRAWAL_BOTTOM"}});

  // Spillways, cards 34-37.
  c.Card(34);
  // Same pattern as the pipes: index k means the same spillway on cards 34 to 37, so the four
  // cards must list the devices in the same order.
  c.Lines(m.SPILLWAY_COUNT, [&](Int k) {
    m.SPILLWAY_UPSTREAM_SEGMENT(k) =
        ReadBranchSegment(m, c, 1, {"SPILLWAY_UPSTREAM_SEGMENT", k}, false);
    m.SPILLWAY_DOWNSTREAM_SEGMENT(k) =
        ReadBranchSegment(m, c, 2, {"SPILLWAY_DOWNSTREAM_SEGMENT", k}, true);
    m.EL_SPILLWAY_CREST(k) = c.RealValue(3, {"EL_SPILLWAY_CREST", k});
    m.SPILLWAY_FREE_COEFFICIENT(k) = c.RealValue(4, {"SPILLWAY_FREE_COEFFICIENT", k});
    m.SPILLWAY_FREE_EXPONENT(k) = c.RealValue(5, {"SPILLWAY_FREE_EXPONENT", k});
    m.SPILLWAY_SUBMERGED_COEFFICIENT(k) = c.RealValue(6, {"SPILLWAY_SUBMERGED_COEFFICIENT", k});
    m.SPILLWAY_SUBMERGED_EXPONENT(k) = c.RealValue(7, {"SPILLWAY_SUBMERGED_EXPONENT", k});
    m.SPILLWAY_POSITION(k) = c.Keyword(8, {"SPILLWAY_POSITION", k}, kPositionWords);
  });
  ReadDeviceEndCard(m, c, 35, m.SPILLWAY_COUNT,
                    {m.SPILLWAY_UPSTREAM_INFLOW_PLACEMENT, m.EL_SPILLWAY_UPSTREAM_INFLOW_TOP,
                     m.EL_SPILLWAY_UPSTREAM_INFLOW_BOTTOM, m.K_SPILLWAY_UPSTREAM_WITHDRAWAL_TOP,
                     m.K_SPILLWAY_UPSTREAM_WITHDRAWAL_BOTTOM,
                     {"SPILLWAY_UPSTREAM_INFLOW_PLACEMENT", "EL_SPILLWAY_UPSTREAM_INFLOW_TOP",
                      "EL_SPILLWAY_UPSTREAM_INFLOW_BOTTOM", "K_SPILLWAY_UPSTREAM_WITHDRAWAL_TOP",
                      "K_SPILLWAY_UPSTREAM_WITHDRAWAL_BOTTOM"}});
  ReadDeviceEndCard(
      m, c, 36, m.SPILLWAY_COUNT,
      {m.SPILLWAY_DOWNSTREAM_INFLOW_PLACEMENT, m.EL_SPILLWAY_DOWNSTREAM_INFLOW_TOP,
       m.EL_SPILLWAY_DOWNSTREAM_INFLOW_BOTTOM, m.K_SPILLWAY_DOWNSTREAM_WITHDRAWAL_TOP,
       m.K_SPILLWAY_DOWNSTREAM_WITHDRAWAL_BOTTOM,
       {"SPILLWAY_DOWNSTREAM_INFLOW_PLACEMENT", "EL_SPILLWAY_DOWNSTREAM_INFLOW_TOP",
        "EL_SPILLWAY_DOWNSTREAM_INFLOW_BOTTOM", "K_SPILLWAY_DOWNSTREAM_WITHDRAWAL_TOP",
        "K_SPILLWAY_DOWNSTREAM_WITHDRAWAL_BOTTOM"}});
  // Unlike the end cards, this one gets only a prefix, because the item names differ between
  // device types in nothing else.
  ReadGasCard(c, 37, m.SPILLWAY_COUNT, m.SPILLWAY_GAS_TRANSFER, m.SPILLWAY_GAS_EQUATION,
              m.SPILLWAY_GAS_COEFFICIENT_A, m.SPILLWAY_GAS_COEFFICIENT_B,
              m.SPILLWAY_GAS_COEFFICIENT_C, "SPILLWAY");

  // Gates, cards 38-42.
  c.Card(38);
  c.Lines(m.GATE_COUNT, [&](Int k) {
    m.GATE_UPSTREAM_SEGMENT(k) = ReadBranchSegment(m, c, 1, {"GATE_UPSTREAM_SEGMENT", k}, false);
    m.GATE_DOWNSTREAM_SEGMENT(k) =
        ReadBranchSegment(m, c, 2, {"GATE_DOWNSTREAM_SEGMENT", k}, true);
    m.EL_GATE_SILL(k) = c.RealValue(3, {"EL_GATE_SILL", k});
    m.GATE_FREE_COEFFICIENT(k) = c.RealValue(4, {"GATE_FREE_COEFFICIENT", k});
    m.GATE_FREE_HEAD_EXPONENT(k) = c.RealValue(5, {"GATE_FREE_HEAD_EXPONENT", k});
    m.GATE_FREE_OPENING_EXPONENT(k) = c.RealValue(6, {"GATE_FREE_OPENING_EXPONENT", k});
    m.GATE_SUBMERGED_COEFFICIENT(k) = c.RealValue(7, {"GATE_SUBMERGED_COEFFICIENT", k});
    m.GATE_SUBMERGED_HEAD_EXPONENT(k) = c.RealValue(8, {"GATE_SUBMERGED_HEAD_EXPONENT", k});
    m.GATE_SUBMERGED_OPENING_EXPONENT(k) = c.RealValue(9, {"GATE_SUBMERGED_OPENING_EXPONENT", k});
    // With eight-column fields, field n fits columns 8n+1 to 8n+8, which gives 81 to 88 for field
    // 10. The gate line is therefore longer than 80 columns and must not be cut there.
    m.GATE_POSITION(k) = c.Keyword(10, {"GATE_POSITION", k}, kPositionWords);  // columns 81-88
  });
  c.Card(39);
  // A second card of values for the same gates, continuing the line that card 38 gave for each
  // gate k.
  c.Lines(m.GATE_COUNT, [&](Int k) {
    m.GATE_WEIR_FREE_COEFFICIENT(k) = c.RealValue(1, {"GATE_WEIR_FREE_COEFFICIENT", k});
    m.GATE_WEIR_FREE_EXPONENT(k) = c.RealValue(2, {"GATE_WEIR_FREE_EXPONENT", k});
    m.GATE_WEIR_SUBMERGED_COEFFICIENT(k) = c.RealValue(3, {"GATE_WEIR_SUBMERGED_COEFFICIENT", k});
    m.GATE_WEIR_SUBMERGED_EXPONENT(k) = c.RealValue(4, {"GATE_WEIR_SUBMERGED_EXPONENT", k});
    m.GATE_INPUT_TYPE(k) = c.Keyword(5, {"GATE_INPUT_TYPE", k}, kGateInputWords);
  });
  ReadDeviceEndCard(m, c, 40, m.GATE_COUNT,
                    {m.GATE_UPSTREAM_INFLOW_PLACEMENT, m.EL_GATE_UPSTREAM_INFLOW_TOP,
                     m.EL_GATE_UPSTREAM_INFLOW_BOTTOM, m.K_GATE_UPSTREAM_WITHDRAWAL_TOP,
                     m.K_GATE_UPSTREAM_WITHDRAWAL_BOTTOM,
                     {"GATE_UPSTREAM_INFLOW_PLACEMENT", "EL_GATE_UPSTREAM_INFLOW_TOP",
                      "EL_GATE_UPSTREAM_INFLOW_BOTTOM", "K_GATE_UPSTREAM_WITHDRAWAL_TOP",
                      "K_GATE_UPSTREAM_WITHDRAWAL_BOTTOM"}});
  ReadDeviceEndCard(m, c, 41, m.GATE_COUNT,
                    {m.GATE_DOWNSTREAM_INFLOW_PLACEMENT, m.EL_GATE_DOWNSTREAM_INFLOW_TOP,
                     m.EL_GATE_DOWNSTREAM_INFLOW_BOTTOM, m.K_GATE_DOWNSTREAM_WITHDRAWAL_TOP,
                     m.K_GATE_DOWNSTREAM_WITHDRAWAL_BOTTOM,
                     {"GATE_DOWNSTREAM_INFLOW_PLACEMENT", "EL_GATE_DOWNSTREAM_INFLOW_TOP",
                      "EL_GATE_DOWNSTREAM_INFLOW_BOTTOM", "K_GATE_DOWNSTREAM_WITHDRAWAL_TOP",
                      "K_GATE_DOWNSTREAM_WITHDRAWAL_BOTTOM"}});
  ReadGasCard(c, 42, m.GATE_COUNT, m.GATE_GAS_TRANSFER, m.GATE_GAS_EQUATION,
              m.GATE_GAS_COEFFICIENT_A, m.GATE_GAS_COEFFICIENT_B, m.GATE_GAS_COEFFICIENT_C,
              "GATE");

  // Pumps, cards 43-44.
  c.Card(43);
  c.Lines(m.PUMP_COUNT, [&](Int k) {
    m.PUMP_UPSTREAM_SEGMENT(k) = ReadBranchSegment(m, c, 1, {"PUMP_UPSTREAM_SEGMENT", k}, false);
    m.PUMP_DOWNSTREAM_SEGMENT(k) =
        ReadBranchSegment(m, c, 2, {"PUMP_DOWNSTREAM_SEGMENT", k}, true);
    m.EL_PUMP(k) = c.RealValue(3, {"EL_PUMP", k});
    m.PUMP_START_DAY(k) = c.RealValue(4, {"PUMP_START_DAY", k});
    m.PUMP_END_DAY(k) = c.RealValue(5, {"PUMP_END_DAY", k});
    m.EL_PUMP_ON(k) = c.RealValue(6, {"EL_PUMP_ON", k});
    m.EL_PUMP_OFF(k) = c.RealValue(7, {"EL_PUMP_OFF", k});
    m.Q_PUMP(k) = c.RealValue(8, {"Q_PUMP", k});
    m.PUMP_POSITION(k) = c.Keyword(9, {"PUMP_POSITION", k}, kPositionWords);
  });
  // Pumps have a single end card. Its placement and elevations go to the downstream inflow arrays,
  // while its two layers go to the pump's withdrawal arrays.
  ReadDeviceEndCard(m, c, 44, m.PUMP_COUNT,
                    {m.PUMP_DOWNSTREAM_INFLOW_PLACEMENT, m.EL_PUMP_DOWNSTREAM_INFLOW_TOP,
                     m.EL_PUMP_DOWNSTREAM_INFLOW_BOTTOM, m.K_PUMP_WITHDRAWAL_TOP,
                     m.K_PUMP_WITHDRAWAL_BOTTOM,
                     {"PUMP_DOWNSTREAM_INFLOW_PLACEMENT", "EL_PUMP_DOWNSTREAM_INFLOW_TOP",
                      "EL_PUMP_DOWNSTREAM_INFLOW_BOTTOM", "K_PUMP_WITHDRAWAL_TOP",
                      "K_PUMP_WITHDRAWAL_BOTTOM"}});
}

// Cards 56-59: blending and the avoidance rules.
void ReadBlendingCards(Model& m, ControlCards& c) {
  c.Card(56);
  c.Line();
  m.BLEND_WEEKEND_OPTION = c.Switch(1, {"BLEND_WEEKEND_OPTION"});
  // BLEND_UPDATE_TIMES is filled from 1 to this count, so the count is held to the date-list
  // capacity before card 57 is read.
  m.BLEND_TIME_COUNT =
      ReadCount(c, 2, {"BLEND_TIME_COUNT"}, m.DATE_LIST_CAPACITY, "DATE_LIST_CAPACITY");
  c.Card(57);
  c.List(m.BLEND_TIME_COUNT, [&](int f, Int k) {
    m.BLEND_UPDATE_TIMES(k) = c.RealValue(f, {"BLEND_UPDATE_TIMES", k});
  });

  c.Card(58);
  c.Line();
  m.AVOIDANCE_RULES_SWITCH = c.Switch(1, {"AVOIDANCE_RULES_SWITCH"});
  // No capacity applies here, since the rule tables are created to fit the count further down.
  // Only a negative count is refused.
  const Int rules = c.Integer(2, {"AVOIDANCE_RULE_COUNT"}, 0, std::numeric_limits<Int>::max(),
                              "a count of 0 or more");
  // The rule lines are read before the six rule tables are created, so that
  // a count larger than the lines that follow ends at the end of the file
  // rather than in the storage it would ask for.
  struct Rule {
    // One rule as read from its line. It holds the four values the file supplies; the index and
    // kind tables have no counterpart here.
    Text<8> name, limit;
    Real threshold = 0.0;
    Int group = 0;
  };
  // Grows by one entry per line read. Reserving space for the stated count here would bring back
  // the large request that the late creation of the tables is meant to avoid.
  std::vector<Rule> read;
  c.Card(59);
  c.Lines(rules, [&](Int r) {
    Rule rule;
    rule.name = c.Label(1, {"AVOIDANCE_RULE_NAME", r});
    rule.limit = c.Keyword(2, {"AVOIDANCE_RULE_LIMIT", r}, kRuleLimitWords);
    rule.threshold = c.RealValue(3, {"AVOIDANCE_RULE_THRESHOLD", r});
    // 0 or less: every group.
    rule.group = c.Integer(4, {"AVOIDANCE_RULE_GROUP", r});
    // Only the upper side is tested, because 0 and negative numbers have a meaning of their own.
    // With three withdrawals, 3 passes, 4 fails, and 0 or -2 is stored just as it was read.
    if (rule.group > m.WITHDRAWAL_COUNT) {
      c.Fail(4, {"AVOIDANCE_RULE_GROUP", r},
             std::to_string(rule.group) + " is above the number of withdrawal groups (at most " +
                 std::to_string(m.WITHDRAWAL_COUNT) + "; 0 or less means every group)");
    }
    // Rules are appended in line order, so rule r ends up at position r - 1.
    read.push_back(rule);
  });
  m.AVOIDANCE_RULE_COUNT = rules;
  // All six tables get the length of the rule list, which may be 0. The loop below fills name,
  // limit, threshold and group; the index and kind tables are created here but get no values in
  // this function.
  CreateEach(rules, m.AVOIDANCE_RULE_NAME, m.AVOIDANCE_RULE_LIMIT, m.AVOIDANCE_RULE_INDEX,
             m.AVOIDANCE_RULE_THRESHOLD, m.AVOIDANCE_RULE_GROUP, m.AVOIDANCE_RULE_KIND);
  for (Int r = 1; r <= rules; ++r) {
    // The model's arrays count from 1 and the vector from 0, so rule 1 comes from entry 0.
    const Rule& rule = read[static_cast<std::size_t>(r - 1)];
    m.AVOIDANCE_RULE_NAME(r) = rule.name;
    m.AVOIDANCE_RULE_LIMIT(r) = rule.limit;
    m.AVOIDANCE_RULE_THRESHOLD(r) = rule.threshold;
    m.AVOIDANCE_RULE_GROUP(r) = rule.group;
  }
}

}  // namespace

// Walks through cards 1 to 64 in ascending order, and that order carries dependencies: counts come
// before the lists they measure, card 7 before the slope test of card 8 and before the segment
// checks of devices, withdrawals and tributaries, and card 18 before the structure lists. The
// array sizes, such as WATERBODY_COUNT and BRANCH_COUNT, are not read here and must already be
// set.
void ReadRunAndNetworkCards(Model& m, ControlCards& c) {
  const std::int64_t dates = m.DATE_LIST_CAPACITY;

  // Cards 1-5: run period and time-step intervals.
  c.Card(1);
  c.Line();
  m.RUN_START_DAY = c.RealValue(1, {"RUN_START_DAY"});
  m.RUN_END_DAY = c.RealValue(2, {"RUN_END_DAY"});
  m.CALENDAR_YEAR = c.Integer(3, {"CALENDAR_YEAR"});
  // Keeps the year given in the control file, so it stays available after CALENDAR_YEAR has been
  // replaced.
  m.START_CALENDAR_YEAR = m.CALENDAR_YEAR;  // a restart file replaces CALENDAR_YEAR
  c.Card(2);
  c.Line();
  // One count governs the lists on cards 3, 4 and 5: entry k of each describes the same time-step
  // interval. A count of 0 leaves all three without entries.
  m.DLT_LIST_COUNT = ReadCount(c, 1, {"DLT_LIST_COUNT"}, dates, "DATE_LIST_CAPACITY");
  m.DLT_LOWER_LIMIT = c.RealValue(2, {"DLT_LOWER_LIMIT"});
  c.Card(3);
  // The callback gets the field f for reading and error messages and the entry k for storage. They
  // are separate numbers and must not be used for one another.
  c.List(m.DLT_LIST_COUNT, [&](int f, Int k) {
    m.DLT_INTERVAL_START(k) = c.RealValue(f, {"DLT_INTERVAL_START", k});
  });
  c.Card(4);
  c.List(m.DLT_LIST_COUNT,
         [&](int f, Int k) { m.DLT_INTERVAL_MAX(k) = c.RealValue(f, {"DLT_INTERVAL_MAX", k}); });
  c.Card(5);
  c.List(m.DLT_LIST_COUNT, [&](int f, Int k) {
    m.DLT_INTERVAL_FRACTION(k) = c.RealValue(f, {"DLT_INTERVAL_FRACTION", k});
  });

  // Cards 6-17: waterbodies and branches.
  c.Card(6);
  // Waterbody cards carry one line per waterbody, and each line's position decides its number jw;
  // the reader takes no number from the line itself.
  c.Lines(m.WATERBODY_COUNT, [&](Int jw) {
    m.TIME_STEP_DIFFUSION_LIMIT_SWITCH(jw) = c.Switch(1, {"TIME_STEP_DIFFUSION_LIMIT_SWITCH", jw});
    m.TIME_STEP_CELERITY_LIMIT_SWITCH(jw) = c.Switch(2, {"TIME_STEP_CELERITY_LIMIT_SWITCH", jw});
  });
  ReadBranchCard(m, c);
  ReadWaterbodyCard(m, c);
  c.Card(9);
  c.Lines(m.WATERBODY_COUNT, [&](Int jw) {
    m.T_INITIAL(jw) = c.RealValue(1, {"T_INITIAL", jw});
    m.ICETH_INITIAL(jw) = c.RealValue(2, {"ICETH_INITIAL", jw});
    // Keyword gets the list of accepted words along with the item. A new option therefore has to
    // be added to that list as well as to the code that acts on it.
    m.WATER_TYPE(jw) = c.Keyword(3, {"WATER_TYPE", jw}, kWaterTypeWords);
  });
  c.Card(10);
  c.Lines(m.WATERBODY_COUNT, [&](Int jw) {
    m.VOLUME_BALANCE_SWITCH(jw) = c.Switch(1, {"VOLUME_BALANCE_SWITCH", jw});
    m.ENERGY_BALANCE_SWITCH(jw) = c.Switch(2, {"ENERGY_BALANCE_SWITCH", jw});
    m.MASS_BALANCE_SWITCH(jw) = c.Switch(3, {"MASS_BALANCE_SWITCH", jw});
    m.INFLOW_BY_DENSITY_SWITCH(jw) = c.Switch(4, {"INFLOW_BY_DENSITY_SWITCH", jw});
    m.EVAPORATION_SWITCH(jw) = c.Switch(5, {"EVAPORATION_SWITCH", jw});
    m.PRECIPITATION_SWITCH(jw) = c.Switch(6, {"PRECIPITATION_SWITCH", jw});
  });
  c.Card(11);
  c.Lines(m.WATERBODY_COUNT, [&](Int jw) {
    m.WIND_SWITCH(jw) = c.Switch(1, {"WIND_SWITCH", jw});
    m.INFLOWS_SWITCH(jw) = c.Switch(2, {"INFLOWS_SWITCH", jw});
    m.OUTFLOWS_SWITCH(jw) = c.Switch(3, {"OUTFLOWS_SWITCH", jw});
    m.HEAT_EXCHANGE_SWITCH(jw) = c.Switch(4, {"HEAT_EXCHANGE_SWITCH", jw});
  });
  c.Card(12);
  // This card is by branch, although the cards around it are by waterbody.
  c.Lines(m.BRANCH_COUNT, [&](Int jb) {
    m.INFLOW_INTERPOLATE_SWITCH(jb) = c.Switch(1, {"INFLOW_INTERPOLATE_SWITCH", jb});
    m.DISTRIBUTED_TRIBUTARY_INTERPOLATE_SWITCH(jb) =
        c.Switch(2, {"DISTRIBUTED_TRIBUTARY_INTERPOLATE_SWITCH", jb});
    m.HEAD_INTERPOLATE_SWITCH(jb) = c.Switch(3, {"HEAD_INTERPOLATE_SWITCH", jb});
  });
  c.Card(13);
  c.Lines(m.WATERBODY_COUNT, [&](Int jw) {
    m.HEAT_EXCHANGE_METHOD(jw) = c.Keyword(1, {"HEAT_EXCHANGE_METHOD", jw}, kHeatMethodWords);
    m.SHORT_WAVE_INPUT_SWITCH(jw) = c.Switch(2, {"SHORT_WAVE_INPUT_SWITCH", jw});
    m.EVAPORATION_VT_FORM_SWITCH(jw) = c.Switch(3, {"EVAPORATION_VT_FORM_SWITCH", jw});
    m.METEOROLOGY_INTERPOLATE_SWITCH(jw) = c.Switch(4, {"METEOROLOGY_INTERPOLATE_SWITCH", jw});
    m.FETCH_CORRECTION_SWITCH(jw) = c.Switch(5, {"FETCH_CORRECTION_SWITCH", jw});
    m.WIND_FUNCTION_A(jw) = c.RealValue(6, {"WIND_FUNCTION_A", jw});
    m.WIND_FUNCTION_B(jw) = c.RealValue(7, {"WIND_FUNCTION_B", jw});
    m.WIND_FUNCTION_C(jw) = c.RealValue(8, {"WIND_FUNCTION_C", jw});
    m.WIND_HEIGHT(jw) = c.RealValue(9, {"WIND_HEIGHT", jw});
  });
  c.Card(14);
  c.Lines(m.WATERBODY_COUNT, [&](Int jw) {
    m.ICE_CALCULATION_SWITCH(jw) = c.Switch(1, {"ICE_CALCULATION_SWITCH", jw});
    m.ICE_METHOD(jw) = c.Keyword(2, {"ICE_METHOD", jw}, kIceMethodWords);
    m.ICE_ALBEDO(jw) = c.RealValue(3, {"ICE_ALBEDO", jw});
    m.ICE_WATER_HEAT_EXCHANGE(jw) = c.RealValue(4, {"ICE_WATER_HEAT_EXCHANGE", jw});
    m.ICE_SURFACE_ABSORPTION(jw) = c.RealValue(5, {"ICE_SURFACE_ABSORPTION", jw});
    m.ICE_LIGHT_EXTINCTION(jw) = c.RealValue(6, {"ICE_LIGHT_EXTINCTION", jw});
    m.ICE_MINIMUM_THICKNESS(jw) = c.RealValue(7, {"ICE_MINIMUM_THICKNESS", jw});
    m.ICE_FORMATION_TEMPERATURE(jw) = c.RealValue(8, {"ICE_FORMATION_TEMPERATURE", jw});
  });
  c.Card(15);
  c.Lines(m.WATERBODY_COUNT, [&](Int jw) {
    m.ADVECTION_SCHEME(jw) = c.Keyword(1, {"ADVECTION_SCHEME", jw}, kAdvectionWords);
    m.VERTICAL_TRANSPORT_WEIGHT(jw) = c.RealValue(2, {"VERTICAL_TRANSPORT_WEIGHT", jw});
  });
  c.Card(16);
  c.Lines(m.WATERBODY_COUNT, [&](Int jw) {
    m.HORIZONTAL_VISCOSITY_COEFFICIENT(jw) =
        c.RealValue(1, {"HORIZONTAL_VISCOSITY_COEFFICIENT", jw});
    m.HORIZONTAL_DIFFUSIVITY_COEFFICIENT(jw) =
        c.RealValue(2, {"HORIZONTAL_DIFFUSIVITY_COEFFICIENT", jw});
    m.SEDIMENT_HEAT_EXCHANGE(jw) = c.RealValue(3, {"SEDIMENT_HEAT_EXCHANGE", jw});
    m.SEDIMENT_TEMPERATURE(jw) = c.RealValue(4, {"SEDIMENT_TEMPERATURE", jw});
    m.INTERFACIAL_FRICTION(jw) = c.RealValue(5, {"INTERFACIAL_FRICTION", jw});
    m.SEDIMENT_SHORTWAVE_FRACTION(jw) = c.RealValue(6, {"SEDIMENT_SHORTWAVE_FRACTION", jw});
    m.FRICTION_TYPE(jw) = c.Keyword(7, {"FRICTION_TYPE", jw}, kFrictionWords);
  });
  c.Card(17);
  c.Lines(m.WATERBODY_COUNT, [&](Int jw) {
    m.EDDY_VISCOSITY_FORMULA(jw) = c.Keyword(1, {"EDDY_VISCOSITY_FORMULA", jw}, kEddyFormulaWords);
    m.VERTICAL_VISCOSITY_SCHEME(jw) =
        c.Keyword(2, {"VERTICAL_VISCOSITY_SCHEME", jw}, kViscositySchemeWords);
    m.AZ_MAXIMUM(jw) = c.RealValue(3, {"AZ_MAXIMUM", jw});
  });

  // Cards 18-30: the outlet structures of each branch, per-branch lists of
  // N_STRUCTURES values stored at (structure, branch).
  c.Card(18);
  // The count is limited by MAX_BRANCH_STRUCTURES because structure numbers js up to this count
  // index the first dimension of the structure arrays.
  c.Lines(m.BRANCH_COUNT, [&](Int jb) {
    m.N_STRUCTURES(jb) = ReadCount(c, 1, {"N_STRUCTURES", jb}, m.MAX_BRANCH_STRUCTURES,
                                   "MAX_BRANCH_STRUCTURES");
  });
  // Gives Lists the length of each branch's list. It looks the count up in the model when called,
  // so it works only after card 18. With counts of 2, 0 and 3 for three branches, each of the
  // cards 20 to 30 supplies 2 + 0 + 3 = 5 values.
  const auto structures = [&](Int jb) { return m.N_STRUCTURES(jb); };
  c.Card(20);
  c.Lists(m.BRANCH_COUNT, structures, [&](int f, Int jb, Int js) {
    // The callback receives the branch before the structure, but the arrays and the item names
    // take the structure first. The two indices must be turned round in each of these lists.
    m.STRUCTURE_INTERPOLATE_SWITCH(js, jb) = c.Switch(f, {"STRUCTURE_INTERPOLATE_SWITCH", js, jb});
  });
  c.Card(22);
  c.Lists(m.BRANCH_COUNT, structures, [&](int f, Int jb, Int js) {
    // Structure layers must lie in the grid; the structures a branch does not have are not
    // visited, so their entries are left untouched.
    m.STRUCTURE_TOP_LAYER_CARD(js, jb) = ReadLayer(m, c, f, {"STRUCTURE_TOP_LAYER_CARD", js, jb});
  });
  c.Card(24);
  c.Lists(m.BRANCH_COUNT, structures, [&](int f, Int jb, Int js) {
    m.STRUCTURE_BOTTOM_LAYER_CARD(js, jb) =
        ReadLayer(m, c, f, {"STRUCTURE_BOTTOM_LAYER_CARD", js, jb});
  });
  c.Card(26);
  c.Lists(m.BRANCH_COUNT, structures, [&](int f, Int jb, Int js) {
    m.STRUCTURE_SINK_TYPE_CARD(js, jb) =
        c.Keyword(f, {"STRUCTURE_SINK_TYPE_CARD", js, jb}, kSinkWords);
  });
  c.Card(28);
  c.Lists(m.BRANCH_COUNT, structures, [&](int f, Int jb, Int js) {
    m.STRUCTURE_ELEVATION_CARD(js, jb) = c.RealValue(f, {"STRUCTURE_ELEVATION_CARD", js, jb});
  });
  c.Card(30);
  c.Lists(m.BRANCH_COUNT, structures, [&](int f, Int jb, Int js) {
    m.STRUCTURE_WIDTH_CARD(js, jb) = c.RealValue(f, {"STRUCTURE_WIDTH_CARD", js, jb});
  });

  // Cards 31-44: pipes, spillways, gates and pumps.
  ReadDeviceCards(m, c);

  // Cards 45-55: barriers and withdrawals.
  c.Card(45);
  // A barrier needs only a segment of the grid, so one outside the branches is accepted here,
  // unlike for withdrawals and tributaries.
  c.List(m.BARRIER_COUNT, [&](int f, Int k) {
    m.BARRIER_SEGMENT(k) = ReadGridSegment(m, c, f, {"BARRIER_SEGMENT", k});
  });
  c.Card(46);
  c.List(m.BARRIER_COUNT, [&](int f, Int k) {
    m.BARRIER_TOP_LAYER(k) = ReadLayer(m, c, f, {"BARRIER_TOP_LAYER", k});
  });
  c.Card(47);
  c.List(m.BARRIER_COUNT, [&](int f, Int k) {
    m.BARRIER_BOTTOM_LAYER(k) = ReadLayer(m, c, f, {"BARRIER_BOTTOM_LAYER", k});
  });
  c.Card(48);
  c.List(m.WITHDRAWAL_COUNT, [&](int f, Int k) {
    m.WITHDRAWAL_INTERPOLATE_SWITCH(k) = c.Switch(f, {"WITHDRAWAL_INTERPOLATE_SWITCH", k});
  });
  c.Card(49);
  c.List(m.WITHDRAWAL_COUNT, [&](int f, Int k) {
    m.WITHDRAWAL_TYPE(k) = c.Keyword(f, {"WITHDRAWAL_TYPE", k}, kWithdrawalTypeWords);
  });
  c.Card(50);
  c.List(m.WITHDRAWAL_COUNT, [&](int f, Int k) {
    // Groups are numbered no higher than the number of withdrawals, since there cannot be more
    // groups in use than withdrawals. The avoidance rules on card 59 use the same upper limit for
    // their group.
    m.WITHDRAWAL_GROUP(k) =
        c.Integer(f, {"WITHDRAWAL_GROUP", k}, 1, m.WITHDRAWAL_COUNT, "a withdrawal group");
  });
  c.Card(51);
  c.List(m.WITHDRAWAL_COUNT, [&](int f, Int k) {
    // A withdrawal must take its water from a branch, so 0 is refused here.
    m.IWD(k) = ReadBranchSegment(m, c, f, {"IWD", k}, false);
  });
  c.Card(52);
  c.List(m.WITHDRAWAL_COUNT, [&](int f, Int k) { m.EWD(k) = c.RealValue(f, {"EWD", k}); });
  c.Card(53);
  c.List(m.WITHDRAWAL_COUNT, [&](int f, Int k) {
    m.EL_WITHDRAWAL_MINIMUM(k) = c.RealValue(f, {"EL_WITHDRAWAL_MINIMUM", k});
  });
  c.Card(54);
  c.List(m.WITHDRAWAL_COUNT, [&](int f, Int k) {
    // The limit has to be given as a real layer: 0 does not pass as "no limit".
    m.K_WITHDRAWAL_TOP_LIMIT(k) = ReadLayer(m, c, f, {"K_WITHDRAWAL_TOP_LIMIT", k});
  });
  c.Card(55);
  c.List(m.WITHDRAWAL_COUNT, [&](int f, Int k) {
    m.K_WITHDRAWAL_BOTTOM_LIMIT(k) = ReadLayer(m, c, f, {"K_WITHDRAWAL_BOTTOM_LIMIT", k});
  });

  // Cards 56-59: blending and avoidance rules.
  ReadBlendingCards(m, c);

  // Cards 60-64: tributaries.
  c.Card(60);
  // Cards 60 to 64 are parallel lists, so entry k on each of them belongs to the same tributary.
  c.List(m.TRIBUTARY_COUNT, [&](int f, Int k) {
    m.TRIBUTARY_PLACEMENT(k) = c.Keyword(f, {"TRIBUTARY_PLACEMENT", k}, kPlacementWords);
  });
  c.Card(61);
  c.List(m.TRIBUTARY_COUNT, [&](int f, Int k) {
    m.TRIBUTARY_INTERPOLATE_SWITCH(k) = c.Switch(f, {"TRIBUTARY_INTERPOLATE_SWITCH", k});
  });
  c.Card(62);
  c.List(m.TRIBUTARY_COUNT, [&](int f, Int k) {
    // A tributary must enter a segment of a branch; 0 is not accepted as it is for the downstream
    // end of a device.
    m.ITR(k) = ReadBranchSegment(m, c, f, {"ITR", k}, false);
  });
  c.Card(63);
  c.List(m.TRIBUTARY_COUNT, [&](int f, Int k) {
    m.EL_TRIBUTARY_TOP(k) = c.RealValue(f, {"EL_TRIBUTARY_TOP", k});
  });
  c.Card(64);
  // The last list of this group. The reader object is left after card 64, where ReadControlFile
  // hands it to the reader of the output and constituent cards.
  c.List(m.TRIBUTARY_COUNT, [&](int f, Int k) {
    m.EL_TRIBUTARY_BOTTOM(k) = c.RealValue(f, {"EL_TRIBUTARY_BOTTOM", k});
  });
}

}  // namespace rv
