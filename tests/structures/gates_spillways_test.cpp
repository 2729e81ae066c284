#include "structures/gates_spillways.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "withdrawal_fixture.h"

namespace rv {
namespace {

using testing::ColumnSpec;
using testing::MakeColumnModel;

// The structures join segment 2 (upstream) and segment 3 (downstream) of
// the fixture; the top of both bottom layers lies at 94 m, so the tailwater
// depth of the submergence test is HD - 94.  Ratings:
//   spillway: free 2 H^1.5, submerged 3 dH^0.5;
//   gate: free orifice 2 H^1.5 G^1.2, submerged orifice 3 dH^0.5 G^0.7
//   (unless the case changes a2 or g2), free weir 4 H^1.5, submerged weir
//   5 dH^0.5.  The two opening exponents differ so that neither can stand in
//   for the other.
struct RegimeCase {
  std::string what;
  Real up, down;        // water levels, m
  Int down_segment;     // 0: the flow leaves the model
  Real crest;           // spillway crest or gate sill, m
  Real opening;         // gate opening, m
  Real expected;        // m3/s
  Real a2 = 3.0;        // submerged coefficient (0: never submerged)
  Real g2 = 0.7;        // submerged opening exponent
  Real velocity = 0.0;  // surface velocity at the upstream segment, m/s
};

std::unique_ptr<Model> StructureModel(const RegimeCase& c) {
  auto m = MakeColumnModel(ColumnSpec{.spillways = 1, .gates = 1});
  // Levels through the surface deviation below the top of layer 2 (99 m).
  m->Z(2) = 99.0 - c.up;
  m->Z(3) = 99.0 - c.down;
  m->U(testing::kSurfaceLayer, 2) = c.velocity;
  m->SPILLWAY_UPSTREAM_SEGMENT(1) = 2;
  m->SPILLWAY_DOWNSTREAM_SEGMENT(1) = c.down_segment;
  m->SPILLWAY_UPSTREAM_BRANCH(1) = 1;
  m->SPILLWAY_DOWNSTREAM_BRANCH(1) = 1;
  m->SPILLWAY_UPSTREAM_WATERBODY(1) = 1;
  m->SPILLWAY_DOWNSTREAM_WATERBODY(1) = 1;
  m->SPILLWAY_LATERAL(1) = true;
  m->EL_SPILLWAY_CREST(1) = c.crest;
  m->SPILLWAY_FREE_COEFFICIENT(1) = 2.0;
  m->SPILLWAY_FREE_EXPONENT(1) = 1.5;
  m->SPILLWAY_SUBMERGED_COEFFICIENT(1) = c.a2;
  m->SPILLWAY_SUBMERGED_EXPONENT(1) = 0.5;
  m->GATE_UPSTREAM_SEGMENT(1) = 2;
  m->GATE_DOWNSTREAM_SEGMENT(1) = c.down_segment;
  m->GATE_UPSTREAM_BRANCH(1) = 1;
  m->GATE_DOWNSTREAM_BRANCH(1) = 1;
  m->GATE_UPSTREAM_WATERBODY(1) = 1;
  m->GATE_DOWNSTREAM_WATERBODY(1) = 1;
  m->GATE_LATERAL(1) = true;
  m->EL_GATE_SILL(1) = c.crest;
  m->GATE_OPENING(1) = c.opening;
  m->GATE_FREE_COEFFICIENT(1) = 2.0;
  m->GATE_FREE_HEAD_EXPONENT(1) = 1.5;
  m->GATE_FREE_OPENING_EXPONENT(1) = 1.2;
  m->GATE_SUBMERGED_COEFFICIENT(1) = c.a2;
  m->GATE_SUBMERGED_HEAD_EXPONENT(1) = 0.5;
  m->GATE_SUBMERGED_OPENING_EXPONENT(1) = c.g2;
  m->GATE_WEIR_FREE_COEFFICIENT(1) = 4.0;
  m->GATE_WEIR_FREE_EXPONENT(1) = 1.5;
  m->GATE_WEIR_SUBMERGED_COEFFICIENT(1) = 5.0;
  m->GATE_WEIR_SUBMERGED_EXPONENT(1) = 0.5;
  return m;
}

// A half-open gate under each opening exponent.
const Real kFreeHalf = std::pow(0.5, 1.2);
const Real kSubmergedHalf = std::pow(0.5, 0.7);

TEST(GateFlows, RegimeTable) {
  const std::vector<RegimeCase> cases = {
      {"closed gate", 98.0, 95.0, 3, 95.5, 0.0, 0.0},
      {"levels at the sill do not flow", 97.0, 96.0, 3, 97.0, 0.5, 0.0},
      {"free orifice", 98.0, 94.5, 3, 95.0, 0.5, 2.0 * std::pow(3.0, 1.5) * kFreeHalf},
      {"submerged orifice", 98.0, 97.0, 3, 95.0, 0.5, 3.0 * 1.0 * kSubmergedHalf},
      // Tailwater depth 67 m over an upstream head of 100 m: exactly 0.67.
      {"ratio exactly 0.67 is free", 194.0, 161.0, 3, 95.0, 0.5, 2.0 * std::pow(33.0, 1.5) * kFreeHalf},
      {"ratio just above 0.67 is submerged", 194.0, 161.01, 3, 95.0, 0.5,
       3.0 * std::sqrt(194.0 - 161.01) * kSubmergedHalf},
      // Tailwater 2.8 m over a head of 4 m is submerged; the velocity head of
      // 2 m/s (0.204 m) brings the ratio below 0.67.
      {"velocity head keeps the flow free", 98.0, 96.8, 3, 95.0, 0.5,
       2.0 * std::pow(98.0 - 96.8, 1.5) * kFreeHalf, 3.0, 0.7, 2.0},
      // 0.8 x (98 - 93) = 4.0 exactly.
      {"opening at the 0.8 rule is a weir", 98.0, 92.0, 3, 93.0, 4.0, 4.0 * std::pow(5.0, 1.5)},
      {"opening below the 0.8 rule is an orifice", 98.0, 92.0, 3, 93.0, 3.99,
       2.0 * std::pow(5.0, 1.5) * std::pow(3.99, 1.2)},
      {"submerged weir", 98.0, 97.0, 3, 95.0, 10.0, 5.0 * 1.0},
      {"reversed submerged orifice", 96.0, 98.0, 3, 95.0, 0.5, -3.0 * std::sqrt(2.0) * kSubmergedHalf},
      {"reversed free orifice", 96.0, 98.0, 3, 95.0, 0.5, -2.0 * std::pow(2.0, 1.5) * kFreeHalf, 0.0,
       0.0},
      {"reversed free weir", 96.0, 97.0, 3, 95.0, 10.0, -4.0 * std::pow(1.0, 1.5), 0.0},
      {"no downstream segment: head over the sill", 98.0, 0.0, 0, 95.0, 0.5,
       2.0 * std::pow(3.0, 1.5) * kFreeHalf},
      {"negative opening", 98.0, 95.0, 3, 95.5, -0.5, 0.0},
      {"no downstream segment, sill below the outfall level: nothing flows back", -120.0, 0.0, 0,
       -130.0, 0.5, 0.0},
      // Without a submerged rating, g2 = 2 is the reference elevation.
      {"free head from the reference elevation", 98.0, 94.5, 3, 95.0, 0.5,
       2.0 * std::pow(96.0, 1.5) * kFreeHalf, 0.0, 2.0},
  };
  for (const RegimeCase& c : cases) {
    auto m = StructureModel(c);
    GateFlows(*m);
    EXPECT_NEAR(m->Q_GATE(1), c.expected, 1e-9 * (1.0 + std::abs(c.expected))) << c.what;
  }
}

TEST(SpillwayFlows, RegimeTable) {
  const std::vector<RegimeCase> cases = {
      {"both levels below the crest", 95.5, 95.0, 3, 96.0, 0.0, 0.0},
      {"both levels at the crest", 96.0, 96.0, 3, 96.0, 0.0, 0.0, 0.0},
      {"free", 98.0, 94.5, 3, 96.0, 0.0, 2.0 * std::pow(2.0, 1.5)},
      {"free over a tailwater above the crest", 98.0, 97.0, 3, 96.0, 0.0, 2.0 * 1.0, 0.0},
      {"submerged", 98.0, 97.5, 3, 96.0, 0.0, 3.0 * std::sqrt(0.5)},
      {"ratio exactly 0.67 is free", 194.0, 161.0, 3, 96.0, 0.0, 2.0 * std::pow(33.0, 1.5)},
      {"ratio just above 0.67 is submerged", 194.0, 161.01, 3, 96.0, 0.0,
       3.0 * std::sqrt(194.0 - 161.01)},
      {"reversed submerged", 97.5, 98.0, 3, 96.0, 0.0, -3.0 * std::sqrt(0.5)},
      {"reversed free", 96.5, 98.0, 3, 96.0, 0.0, -2.0 * std::pow(1.5, 1.5), 0.0},
      {"no downstream segment", 98.0, 0.0, 0, 96.0, 0.0, 2.0 * std::pow(2.0, 1.5)},
      {"no downstream segment, crest below the outfall level: nothing flows back", -3.0, 0.0, 0,
       -5.0, 0.0, 0.0},
  };
  for (const RegimeCase& c : cases) {
    auto m = StructureModel(c);
    SpillwayFlows(*m);
    EXPECT_NEAR(m->Q_SPILLWAY(1), c.expected, 1e-9 * (1.0 + std::abs(c.expected))) << c.what;
  }
}

// A structure at the downstream end of its branch sees the level at the
// segment's downstream face; a tailwater segment that starts a branch is
// seen at its upstream face.
TEST(SpillwayFlows, LevelsAtTheSegmentFacesOfASlopingBranch) {
  RegimeCase c{"sloping", 98.0, 94.0, 3, 96.0, 0.0, 0.0, 0.0};
  for (const bool lateral : {true, false}) {
    auto m = StructureModel(c);
    m->SIN_BRANCH_SLOPE(1) = 0.001;  // half a 1000 m segment: 0.5 m
    m->SPILLWAY_LATERAL(1) = lateral;
    SpillwayFlows(*m);
    const Real head = lateral ? 2.0 : 1.5;
    EXPECT_NEAR(m->Q_SPILLWAY(1), 2.0 * std::pow(head, 1.5), 1e-12) << "lateral " << lateral;
  }
  // Flowing from segment 3 into segment 2, the first of the branch: the
  // tailwater of 97 m is taken 0.5 m higher, at the upstream face.
  RegimeCase into_first{"into the first segment", 98.0, 97.0, 2, 96.0, 0.0, 0.0, 0.0};
  auto m = StructureModel(into_first);
  m->SIN_BRANCH_SLOPE(1) = 0.001;
  m->SPILLWAY_UPSTREAM_SEGMENT(1) = 3;
  m->Z(3) = 99.0 - 98.0;
  m->Z(2) = 99.0 - 97.0;
  SpillwayFlows(*m);
  EXPECT_NEAR(m->Q_SPILLWAY(1), 2.0 * std::pow(0.5, 1.5), 1e-12);
}

// The submergence test measures both depths from the higher of the two
// bottom-layer tops.  With the bottom layer of one side lifted to 95 m the
// levels 98 m and 97 m give a ratio of 2/3 (free flow); measured from the
// other side's 94 m they would give 3/4 (submerged).  Each side in turn.
TEST(GateAndSpillwayFlows, SubmergenceCountsFromTheHigherBottom) {
  const RegimeCase c{"distinct bottoms", 98.0, 97.0, 3, 95.0, 0.5, 0.0};
  for (const Int raised : {2, 3}) {
    auto m = StructureModel(c);
    m->K_BOTTOM(raised) = m->K_BOTTOM(raised) - 1;  // top of the bottom layer at 95 m
    SpillwayFlows(*m);
    GateFlows(*m);
    EXPECT_NEAR(m->Q_SPILLWAY(1), 2.0 * std::pow(98.0 - 97.0, 1.5), 1e-12) << "raised " << raised;
    EXPECT_NEAR(m->Q_GATE(1), 2.0 * std::pow(98.0 - 97.0, 1.5) * kFreeHalf, 1e-12)
        << "raised " << raised;
    // A little more tailwater is submerged from the raised bottom.
    m->Z(3) = 99.0 - 97.1;
    SpillwayFlows(*m);
    EXPECT_NEAR(m->Q_SPILLWAY(1), 3.0 * std::sqrt(98.0 - 97.1), 1e-12) << "raised " << raised;
  }
}

}  // namespace
}  // namespace rv
