/*
 * Checks StructureFlows mainly by balance: a test starts from the idle model, wires up a device,
 * runs the set-up, sets flows and levels, and calls the step. Taken then sums what left the cells
 * and outlets, Delivered sums what arrived, and the two must agree in volume, heat and tracer
 * unless the water leaves the system. Further tests cover pump switching on a sloped branch, gas
 * transfer, the reversible outlet, the stop on a negative flow and the repetition of a rejected
 * step. The order matters: device tables come before SetUpDevices, while flows and surface levels
 * are set after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../platform/test_support.h"
#include "model/model.h"
#include "step/step_flows.h"
#include "step_fixture.h"

namespace rv {
namespace {

using testing::MakeStepModel;
using testing::SetSurfaceLevel;
using testing::SetUpDevices;

// Volume (m3/s), heat (m3/s x deg C) and tracer (g/s) of a set of flows.
struct Water {
  Real volume = 0.0;
  Real heat = 0.0;
  Real tracer = 0.0;
  // Heat and tracer are weighted by flow, so water from different cells can be summed. For
  // example, 2 m3/s from cell (2, 3) at 12.3 deg C adds 24.6 to the heat.
  void Add(Real q, Real t, Real c) {
    volume += q;
    heat += q * t;
    tracer += q * c;
  }
};

// The water the step's structure flows take: withdrawn from cells (the
// negative entries of Q_SOURCE_SINK) or let out through the outlets of the
// branches, at the values of the cells it leaves.
Water Taken(const Model& m) {
  Water w;
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
      const Real q = -m.Q_SOURCE_SINK(k, i);
      // Entries that add water to a cell come out negative here and are skipped, so deliveries do
      // not cancel withdrawals made elsewhere.
      if (q > 0.0) w.Add(q, m.T_CURRENT(k, i), m.C_CURRENT(k, i, 1));
    }
  }
  for (Int jb = 1; jb <= m.BRANCH_COUNT; ++jb) {
    const Int id = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
      // Outlet water is valued layer by layer at the branch's downstream segment, not at the mixed
      // outflow temperature, so an error in that mixing shows as a heat difference.
      w.Add(m.QOUT(k, jb), m.T_CURRENT(k, id), m.C_CURRENT(k, id, 1));
    }
  }
  return w;
}

// The water they deliver: into the upstream inflow of branches, or as the
// tributaries the devices appended.
Water Delivered(const Model& m) {
  Water w;
  for (Int jb = 1; jb <= m.BRANCH_COUNT; ++jb) {
    w.Add(m.QIN_FROM_STRUCTURES(jb), m.TIN_FROM_STRUCTURES(jb), m.CIN_FROM_STRUCTURES(1, jb));
  }
  // Entries up to TRIBUTARY_COUNT are the model's own tributaries; those beyond it, up to
  // STEP_TRIBUTARY_COUNT, exist for this step only.
  for (Int jt = m.TRIBUTARY_COUNT + 1; jt <= m.STEP_TRIBUTARY_COUNT; ++jt) {
    w.Add(m.QTR(jt), m.TTR(jt), m.CTR(1, jt));
  }
  return w;
}

bool AllFinite(const Indexed<Real, 1>& a) {
  for (Real v : a) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}
bool AllFinite(const Indexed<Real, 2>& a) {
  for (Real v : a) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// The tolerance is relative, with a floor of 1e-12 for values near zero: two flows of 5 may differ
// by 1.1e-11.
void ExpectSame(Real a, Real b, const std::string& what) {
  EXPECT_NEAR(a, b, 1e-12 * (1.0 + std::abs(a) + std::abs(b))) << what;
}

// One wiring of the model with its expected outcome. If moves is false, leaves stays false as
// well, and the balance then compares zero with zero.
struct DeviceCase {
  const char* what;
  std::function<void(Model&)> configure;  // device tables, set-up, flows and levels
  bool moves;       // some water moves
  bool leaves;      // and leaves the system
  // Water drawn through a branch's outlets needs no withdrawal entry, and water entering a plain
  // upstream segment needs no tributary, so both counts can be 0 although water moves.
  Int withdrawals;  // entries appended
  Int tributaries;
};

// Sets the connections only. The pump stays idle until the caller sets Q_PUMP.
void Pump(Model& m, bool lateral, Int from, Int to) {
  m.PUMP_LATERAL(1) = lateral;
  m.PUMP_UPSTREAM_SEGMENT(1) = from;
  m.PUMP_DOWNSTREAM_SEGMENT(1) = to;
}

// Besides the connections this gives the pipe a diameter, which the idle model lacks; its flow
// then follows from the inverts and the two water levels.
void Pipe(Model& m, bool lateral, Int from, Int to, Real up_invert, Real down_invert) {
  m.PIPE_LATERAL(1) = lateral;
  m.PIPE_UPSTREAM_SEGMENT(1) = from;
  m.PIPE_DOWNSTREAM_SEGMENT(1) = to;
  m.PIPE_DIAMETER(1) = 1.0;
  m.EL_PIPE_UPSTREAM_INVERT(1) = up_invert;
  m.EL_PIPE_DOWNSTREAM_INVERT(1) = down_invert;
}

// A crest at 5.0 m puts 0.5 m of water above it wherever the surface is left at 5.5 m, so the
// spillway flows without a prescribed discharge.
void Spillway(Model& m, bool lateral, Int from, Int to) {
  m.SPILLWAY_LATERAL(1) = lateral;
  m.SPILLWAY_UPSTREAM_SEGMENT(1) = from;
  m.SPILLWAY_DOWNSTREAM_SEGMENT(1) = to;
  m.EL_SPILLWAY_CREST(1) = 5.0;
}

// The sill stands at 5.0 m like the spillway crest, but the opening decides too: at 0.0 the gate
// passes nothing whatever the levels.
void Gate(Model& m, bool lateral, Int from, Int to, Real opening) {
  m.GATE_LATERAL(1) = lateral;
  m.GATE_UPSTREAM_SEGMENT(1) = from;
  m.GATE_DOWNSTREAM_SEGMENT(1) = to;
  m.EL_GATE_SILL(1) = 5.0;
  m.GATE_OPENING(1) = opening;
}

// Total dissolved gas of 110 percent below the structure.
void GasOn(Array<Text<8>, 1>& keyword, Array<Int, 1>& equation, Array<Real, 1>& b) {
  keyword(1) = "      ON";
  equation(1) = 1;
  b(1) = 110.0;
}

// Segments: branch 1 is 2..4, branch 2 is 7..9 (both waterbody 1), branch 3
// is 12..14 (waterbody 2).  Every water surface stands at 5.5 m.
const std::vector<DeviceCase>& DeviceCases() {
  // The table is built on the first call and lives until the program ends, so the returned
  // reference stays valid.
  static const std::vector<DeviceCase> cases = {
      {"outlet into a receiving branch",
       [](Model& m) {
         SetUpDevices(m);
         m.QSTR(1, 1) = 5.0;
         m.OUTFLOW_RECEIVING_BRANCH(1) = 3;
       },
       true, false, 0, 0},
      {"outlet out of the system",
       [](Model& m) {
         SetUpDevices(m);
         m.QSTR(1, 1) = 5.0;
       },
       true, true, 0, 0},
      {"lateral pump into a side segment",
       [](Model& m) {
         Pump(m, true, 3, 8);
         SetUpDevices(m);
         m.Q_PUMP(1) = 2.0;
       },
       true, false, 1, 1},
      {"in-line pump into a plain upstream segment",
       [](Model& m) {
         // Segment 4 ends branch 1 and segment 7 begins branch 2, so the water leaves through the
         // outlets and arrives as upstream inflow, with no entry appended at either end.
         Pump(m, false, 4, 7);
         SetUpDevices(m);
         m.Q_PUMP(1) = 2.0;
       },
       true, false, 0, 0},
      {"in-line deep pump beside an outlet, into a head-boundary branch",
       [](Model& m) {
         Pump(m, false, 4, 12);
         m.UPSTREAM_HEAD_BOUNDARY(3) = true;
         // The pump reaches only layers 6 and 7 while the outlet's range starts at layer 2, so the
         // two draw water of different temperature from the same segment. They also feed different
         // branches, 2 m3/s to branch 3 and 5 m3/s to branch 2, and a shared mean temperature
         // would upset the heat balance.
         m.K_PUMP_WITHDRAWAL_TOP(1) = 6;
         m.EL_PUMP(1) = 1.5;
         SetUpDevices(m);
         m.Q_PUMP(1) = 2.0;
         m.QSTR(1, 1) = 5.0;
         m.OUTFLOW_RECEIVING_BRANCH(1) = 2;
       },
       true, false, 0, 1},
      {"in-line pump at a downstream head, into a plain upstream segment",
       [](Model& m) {
         Pump(m, false, 4, 7);
         // With a head boundary at the downstream end the same pump is expected to take its water
         // as a withdrawal, hence the count of 1 where the plain case has 0.
         m.DOWNSTREAM_HEAD_BOUNDARY(1) = true;
         SetUpDevices(m);
         m.Q_PUMP(1) = 2.0;
       },
       true, false, 1, 0},
      {"outlet and a lateral pump from the other waterbody, both into one upstream inflow",
       [](Model& m) {
         // Two sources meet in one inflow: 2 m3/s from waterbody 2 and 5 m3/s from branch 1 must
         // give 7 m3/s at their flow-weighted temperature and tracer.
         Pump(m, true, 13, 7);
         SetUpDevices(m);
         m.Q_PUMP(1) = 2.0;
         m.QSTR(1, 1) = 5.0;
         m.OUTFLOW_RECEIVING_BRANCH(1) = 2;
       },
       true, false, 1, 0},
      {"lateral pump above the branch's current upstream segment",
       [](Model& m) {
         Pump(m, true, 2, 8);
         SetUpDevices(m);
         // Set after the set-up, this leaves the pump's segment 2 upstream of the current upstream
         // segment. Taken searches all segments, so the balance holds wherever the water is
         // actually drawn.
         m.CUS(1) = 3;
         m.Q_PUMP(1) = 2.0;
       },
       true, false, 1, 1},
      {"pump to nowhere",
       [](Model& m) {
         // A downstream segment of 0 means no destination, so a withdrawal is appended but no
         // tributary.
         Pump(m, true, 3, 0);
         SetUpDevices(m);
         m.Q_PUMP(1) = 2.0;
       },
       true, true, 1, 0},
      {"dry pipe",
       [](Model& m) {
         // Both inverts lie 1.5 m above the water surface, so neither end can feed the pipe.
         Pipe(m, true, 3, 8, 7.0, 7.0);
         SetUpDevices(m);
       },
       false, false, 0, 0},
      {"lateral pipe",
       [](Model& m) {
         Pipe(m, true, 3, 8, 3.0, 3.0);
         SetUpDevices(m);
         SetSurfaceLevel(m, 8, 4.5);
       },
       true, false, 1, 1},
      {"pipe running backwards",
       [](Model& m) {
         Pipe(m, true, 3, 8, 3.0, 3.0);
         SetUpDevices(m);
         // Lowering the surface at the nominal upstream end reverses the flow: water is taken at
         // segment 8 and delivered to segment 3, still with one entry of each kind.
         SetSurfaceLevel(m, 3, 4.5);
       },
       true, false, 1, 1},
      {"sloped in-line pipe into a plain upstream segment",
       [](Model& m) {
         // The inverts drop by 1 m and so do the water levels, which leaves 2 m of water above the
         // invert at both ends.
         Pipe(m, false, 4, 7, 3.5, 2.5);
         SetUpDevices(m);
         SetSurfaceLevel(m, 7, 4.5);
       },
       true, false, 0, 0},
      {"in-line spillway with gas transfer into a plain upstream segment",
       [](Model& m) {
         Spillway(m, false, 4, 7);
         GasOn(m.SPILLWAY_GAS_TRANSFER, m.SPILLWAY_GAS_EQUATION, m.SPILLWAY_GAS_COEFFICIENT_B);
         SetUpDevices(m);
         // The lower surface is 0.5 m below the crest, so the water downstream does not reach it.
         SetSurfaceLevel(m, 7, 4.5);
       },
       true, false, 0, 0},
      {"in-line spillway with gas transfer into a head-boundary branch",
       [](Model& m) {
         Spillway(m, false, 4, 12);
         m.UPSTREAM_HEAD_BOUNDARY(3) = true;
         GasOn(m.SPILLWAY_GAS_TRANSFER, m.SPILLWAY_GAS_EQUATION, m.SPILLWAY_GAS_COEFFICIENT_B);
         SetUpDevices(m);
         SetSurfaceLevel(m, 12, 4.5);
       },
       true, false, 0, 1},
      {"spillway running backwards",
       [](Model& m) {
         Spillway(m, true, 3, 8);
         SetUpDevices(m);
         SetSurfaceLevel(m, 3, 4.5);
       },
       true, false, 1, 1},
      {"spillway to nowhere",
       [](Model& m) {
         Spillway(m, true, 3, 0);
         SetUpDevices(m);
       },
       true, true, 1, 0},
      {"closed gate",
       [](Model& m) {
         Gate(m, true, 3, 8, 0.0);
         SetUpDevices(m);
         // The surfaces differ by 1.5 m, so only the zero opening keeps the water from moving.
         SetSurfaceLevel(m, 8, 4.0);
       },
       false, false, 0, 0},
      {"lateral gate with gas transfer into a side segment",
       [](Model& m) {
         Gate(m, true, 3, 8, 0.5);
         GasOn(m.GATE_GAS_TRANSFER, m.GATE_GAS_EQUATION, m.GATE_GAS_COEFFICIENT_B);
         SetUpDevices(m);
         SetSurfaceLevel(m, 8, 4.0);
       },
       true, false, 1, 1},
      {"gate running backwards",
       [](Model& m) {
         Gate(m, true, 3, 8, 0.5);
         SetUpDevices(m);
         SetSurfaceLevel(m, 3, 4.0);
       },
       true, false, 1, 1},
  };
  return cases;
}

TEST(StructureFlows, EveryDeviceDeliversWhatItTakesOnce) {
  testing::ScratchDirectory scratch;  // the culvert solver may write its warnings
  for (const DeviceCase& c : DeviceCases()) {
    SCOPED_TRACE(c.what);
    // A new model for each case keeps flows, marks and counts of one device out of the next case.
    auto owner = MakeStepModel();
    Model& m = *owner;
    c.configure(m);
    StructureFlows(m);

    const Water taken = Taken(m);
    const Water delivered = Delivered(m);
    // Without this check a device that wrongly stays idle would pass, because zero taken equals
    // zero delivered.
    EXPECT_EQ(taken.volume > 0.0, c.moves) << taken.volume;
    if (c.leaves) {
      EXPECT_EQ(delivered.volume, 0.0);
    } else {
      ExpectSame(delivered.volume, taken.volume, "volume");
      ExpectSame(delivered.heat, taken.heat, "heat");
      ExpectSame(delivered.tracer, taken.tracer, "tracer");
    }
    EXPECT_EQ(m.STEP_WITHDRAWAL_COUNT - m.WITHDRAWAL_COUNT, c.withdrawals);
    EXPECT_EQ(m.STEP_TRIBUTARY_COUNT - m.TRIBUTARY_COUNT, c.tributaries);
    // The balance cannot see everything: for water that leaves the system heat and tracer are not
    // compared, so a NaN, for instance from a mean over zero flow, is looked for directly.
    EXPECT_TRUE(AllFinite(m.Q_SOURCE_SINK));
    EXPECT_TRUE(AllFinite(m.QOUT));
    EXPECT_TRUE(AllFinite(m.TIN_FROM_STRUCTURES));
    EXPECT_TRUE(AllFinite(m.CIN_FROM_STRUCTURES));
    EXPECT_TRUE(AllFinite(m.T_BRANCH_OUTFLOW));
    EXPECT_TRUE(AllFinite(m.C_BRANCH_OUTFLOW));
    EXPECT_TRUE(AllFinite(m.TTR));
    EXPECT_TRUE(AllFinite(m.CTR));
  }
}

// An in-line pump at the downstream end of a sloped branch reads the water
// level at the segment's downstream face, half a segment (2 m at a slope of
// 0.004 over 1000 m) below the level at its centre; it runs from exactly its
// switch-on level up.
TEST(StructureFlows, InLinePumpOfASlopedBranchSwitchesOnAtItsLevel) {
  struct Case {
    const char* what;
    Real on_above_face;  // switch-on level above the level at the downstream face, m
    bool runs;
  };
  for (const Case& c :
       {Case{"exactly at the switch-on level", 0.0, true}, Case{"just below it", 0.001, false},
        Case{"below it, above the centre level less 2 m", 1.0, false}}) {
    SCOPED_TRACE(c.what);
    auto owner = MakeStepModel();
    Model& m = *owner;
    Pump(m, false, 4, 7);
    SetUpDevices(m);
    // Only the sine and cosine are changed, after the set-up; the grid itself was built by the
    // fixture. The cosine follows from the sine so that their squares add up to 1.
    m.SIN_BRANCH_SLOPE(1) = 0.004;
    m.COS_BRANCH_SLOPE(1) = std::sqrt(1.0 - 0.004 * 0.004);
    const Int kt = m.KT(1);
    const Real face = m.EL_LAYER_TOP(kt, 4) - m.Z(4) * m.COS_BRANCH_SLOPE(1) -
                      0.5 * m.SEGMENT_LENGTH(4) * m.SIN_BRANCH_SLOPE(1);
    // Confirms the premise in numbers: 5.5 - 0.5 * 1000 * 0.004 = 3.5. The cosine changes this by
    // a few millionths of a metre, well within the tolerance.
    ASSERT_NEAR(face, 3.5, 1e-3);
    // The first case rests on exact equality, so a face level computed with different rounding
    // could change its result. In the last case the switch level is about 4.5 m, between the face
    // at 3.5 m and the centre at 5.5 m, so a pump reading the centre level would run.
    m.EL_PUMP_ON(1) = face + c.on_above_face;
    // The switch-off level stays below the face, so in the cases that must not run the level lies
    // between both switches and a stopped pump has to remain stopped.
    m.EL_PUMP_OFF(1) = face - 1.0;
    m.Q_PUMP(1) = 2.0;
    StructureFlows(m);
    EXPECT_EQ(m.PUMP_RUNNING(1), c.runs);
    ExpectSame(Taken(m).volume, c.runs ? 2.0 : 0.0, "volume pumped");
  }
}

TEST(StructureFlows, GasTransferIsAppliedOnceAndMarksTheWithdrawal) {
  // Equation 1 with 110 percent: every water below the structure holds 1.1
  // times the saturation, whatever it held before.
  struct Case {
    const char* what;
    bool in_line;  // an extra outlet (else a withdrawal of a lateral spillway)
  };
  for (const Case& c : {Case{"extra outlet", true}, Case{"withdrawal", false}}) {
    SCOPED_TRACE(c.what);
    auto owner = MakeStepModel();
    Model& m = *owner;
    // Both variants end at the head boundary of segment 12 and so produce a tributary whose oxygen
    // can be read; they differ in how the water leaves branch 1.
    Spillway(m, !c.in_line, c.in_line ? 4 : 3, 12);
    m.UPSTREAM_HEAD_BOUNDARY(3) = true;
    GasOn(m.SPILLWAY_GAS_TRANSFER, m.SPILLWAY_GAS_EQUATION, m.SPILLWAY_GAS_COEFFICIENT_B);
    SetUpDevices(m);
    SetSurfaceLevel(m, 12, 4.5);
    StructureFlows(m);
    // The checks below read tributary 1, so it has to be the single one present.
    ASSERT_EQ(m.STEP_TRIBUTARY_COUNT, 1);
    const Real t = m.TTR(1);
    // Saturation at the tributary's temperature would differ per layer; the
    // layers here differ by 1 deg C, so compare with the range of them.
    m.PRESSURE_ALTITUDE_FACTOR = std::pow(1.0 - 2.257336343115124E-5 * 5.5, 5.25);
    const Real saturation = std::exp(7.7117 - 1.31403 * std::log(t + 45.93)) * m.PRESSURE_ALTITUDE_FACTOR;
    // The fixture's water holds 6.2 to 6.7 g/m3 in the active layers. At 12.4 deg C saturation is
    // about 10.7 and the expected value about 11.7, so untreated water falls far outside the 2
    // percent margin.
    EXPECT_NEAR(m.CTR(m.DO_INDEX, 1), 1.1 * saturation, 0.02 * saturation);
    // Water of the in-line spillway leaves through the outlets and has no withdrawal entry, so
    // there must be no mark.
    EXPECT_EQ(m.SPILLWAY_GAS_WITHDRAWAL(m.WITHDRAWAL_COUNT + 1, 1), !c.in_line);
  }
}

TEST(StructureFlows, MarksOfEarlierPassesAreCleared) {
  auto owner = MakeStepModel();
  Model& m = *owner;
  Gate(m, true, 3, 8, 0.5);
  GasOn(m.GATE_GAS_TRANSFER, m.GATE_GAS_EQUATION, m.GATE_GAS_COEFFICIENT_B);
  SetUpDevices(m);
  SetSurfaceLevel(m, 8, 4.0);
  StructureFlows(m);
  // The mark has to be present after the first pass, otherwise finding it absent after the second
  // would prove nothing.
  ASSERT_TRUE(m.GATE_GAS_WITHDRAWAL(m.WITHDRAWAL_COUNT + 1, 1));
  ASSERT_EQ(m.DEVICE_WITHDRAWAL(m.WITHDRAWAL_COUNT + 1), 0);
  m.GATE_OPENING(1) = 0.0;  // the gate closes: its entry is free again
  StructureFlows(m);
  EXPECT_FALSE(m.GATE_GAS_WITHDRAWAL(m.WITHDRAWAL_COUNT + 1, 1));
  EXPECT_EQ(m.STEP_WITHDRAWAL_COUNT, m.WITHDRAWAL_COUNT);
}

// A negative flow at the outlet of branch 1 means pumping back: water is drawn from the upstream
// segment of branch 3 and released at the downstream end of branch 1. The cases vary both layer
// ranges, including an empty one and one that reaches beyond the grid.
TEST(StructureFlows, ReversibleOutletPumpsBackTheLowerBranchsWater) {
  struct Case {
    const char* what;
    Int intake_top, intake_bottom;  // at the lower branch's upstream segment
    Int release_top, release_bottom;
  };
  for (const Case& c : {Case{"ranges as given", 3, 5, 2, 3}, Case{"empty intake range", 6, 4, 3, 3},
                        Case{"release range below the bottom", 3, 5, 7, 12}}) {
    SCOPED_TRACE(c.what);
    auto owner = MakeStepModel();
    Model& m = *owner;
    m.PUMPBACK_BRANCH = 1;
    m.PUMPBACK_LOWER_BRANCH = 3;
    m.PUMPBACK_INTAKE_TOP_LAYER = c.intake_top;
    m.PUMPBACK_INTAKE_BOTTOM_LAYER = c.intake_bottom;
    m.PUMPBACK_TOP_LAYER = c.release_top;
    m.PUMPBACK_BOTTOM_LAYER = c.release_bottom;
    SetUpDevices(m);
    m.QSTR(1, 1) = -4.0;
    StructureFlows(m);

    const Int iu = m.BRANCH_UPSTREAM_SEGMENT(3);
    const Int top = m.K_INFLOW_TOP(3);
    const Int bottom = m.K_INFLOW_BOTTOM(3);
    // An intake range whose bottom lies above its top, such as 6 to 4, collapses to the surface
    // layer of the lower branch's waterbody.
    if (c.intake_bottom < c.intake_top) {
      EXPECT_EQ(top, m.KT(2));
      EXPECT_EQ(bottom, m.KT(2));
    } else {
      // A valid range is cut off at the water surface, since layers above KT hold no water.
      EXPECT_EQ(top, std::max(c.intake_top, m.KT(2)));
      EXPECT_EQ(bottom, c.intake_bottom);
    }
    Real t = 0.0;
    // The expected temperature is the plain mean over the intake layers. In segment 12 layers 3 to
    // 5 hold 14.2, 15.2 and 16.2 deg C, which gives 15.2.
    for (Int k = top; k <= bottom; ++k) t += m.T_CURRENT(k, iu) / (bottom - top + 1);
    EXPECT_NEAR(m.T_PUMPBACK(1), t, 1e-12);
    EXPECT_EQ(m.TIN(3), m.T_PUMPBACK(1));
    EXPECT_TRUE(m.PUMPBACK_DRAWING(3));
    EXPECT_TRUE(m.PUMPBACK_RETURNING(1));
    // All of it is released into active layers of branch 1's downstream
    // column, and the outflow it makes there carries the pumped-back water.
    const Int id = m.BRANCH_DOWNSTREAM_SEGMENT(1);
    Real released = 0.0;
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
      if (m.QOUT(k, 1) != 0.0) {
        EXPECT_GE(k, m.KT(1));
        EXPECT_LE(k, m.K_BOTTOM(id));
      }
      released += m.QOUT(k, 1);
    }
    // The release range 7 to 12 goes past the last layer, yet the whole 4 m3/s must arrive;
    // cutting the range must not lose flow.
    EXPECT_NEAR(released, -4.0, 1e-12);
    EXPECT_NEAR(m.BRANCH_TOTAL_OUTFLOW(1), -4.0, 1e-12);
    EXPECT_NEAR(m.T_BRANCH_OUTFLOW(1), m.T_PUMPBACK(1), 1e-12);
    EXPECT_NEAR(m.C_BRANCH_OUTFLOW(1, 1), m.C_PUMPBACK(1, 1), 1e-12);
  }
}

TEST(StructureFlows, ReversibleOutletGeneratesOnlyWhenConfigured) {
  for (const Int lower : {0, 3}) {
    auto owner = MakeStepModel();
    Model& m = *owner;
    m.PUMPBACK_BRANCH = 1;
    m.PUMPBACK_LOWER_BRANCH = lower;
    SetUpDevices(m);
    m.QSTR(1, 1) = 4.0;
    // This temperature is stored before the call and expected in TIN(3) afterwards, so the lower
    // branch receives the outflow temperature held on entry, not the mean of the flows just
    // computed.
    m.T_BRANCH_OUTFLOW(1) = 17.0;
    StructureFlows(m);
    // With lower branch 0 nothing is linked, and branch 3 must get neither the generating mark nor
    // a temperature.
    EXPECT_EQ(m.PUMPBACK_GENERATING(3), lower == 3);
    EXPECT_EQ(m.TIN(3), lower == 3 ? 17.0 : 0.0);
  }
}

// Without a configured reversible outlet a negative outlet flow is an input error. The stop
// message has to name the outflow file, the structure and the branch, so that a user can find the
// entry.
TEST(StructureFlows, NegativeOutletFlowWithoutAReversibleOutletStops) {
  auto owner = MakeStepModel();
  Model& m = *owner;
  SetUpDevices(m);
  m.STRUCTURE_OUTFLOW_FILE(2) = "qot_br2.npt";
  m.QSTR(1, 2) = -1.5;
  const std::string message = testing::InputStopMessage([&] { StructureFlows(m); });
  EXPECT_NE(message.find("qot_br2.npt"), std::string::npos) << message;
  EXPECT_NE(message.find("outlet structure 1 of branch 2"), std::string::npos) << message;
}

// Step flows that a repeated try must give again exactly.
struct StepFlows {
  std::vector<Real> values;
  // Appends the arrays in a fixed order to one vector, so two models can be compared in a single
  // step. One- and two-dimensional arrays need separate loops because a braced list of pointers
  // must have one type.
  explicit StepFlows(const Model& m) {
    for (const auto* a : {&m.QIN_FROM_STRUCTURES, &m.TIN_FROM_STRUCTURES, &m.QTR, &m.TTR, &m.QWD,
                          &m.Q_PIPE}) {
      values.insert(values.end(), a->begin(), a->end());
    }
    for (const auto* a : {&m.Q_SOURCE_SINK, &m.QOUT, &m.QSW, &m.CTR, &m.LATERAL_INFLOW,
                          &m.TRIBUTARY_LAYER_FRACTION}) {
      values.insert(values.end(), a->begin(), a->end());
    }
  }
};

TEST(StructureFlows, RepeatedStepGivesTheFlowsOfAFreshTry) {
  testing::ScratchDirectory scratch;
  // Each call builds and advances its own model by the same steps, so the two start the tested
  // step from equal states without sharing any.
  auto make = [] {
    auto owner = MakeStepModel();
    Model& m = *owner;
    Pipe(m, true, 3, 8, 3.0, 3.0);
    Pump(m, false, 4, 12);
    m.UPSTREAM_HEAD_BOUNDARY(3) = true;
    SetUpDevices(m);
    m.PUMP_DOWNSTREAM_INFLOW_PLACEMENT(1) = " DENSITY";
    m.Q_PUMP(1) = 2.0;
    m.QSTR(1, 1) = 3.0;
    SetSurfaceLevel(m, 8, 4.5);
    // A few accepted steps, so that the pipe's state is under way.
    for (Int step = 0; step < 3; ++step) {
      StructureFlows(m);
      LateralFluxes(m);
      // The cell sources are cleared by hand between steps, because no complete step runs here to
      // do it.
      m.Q_SOURCE_SINK.Fill(0.0);
      ++m.NIT;
    }
    return owner;
  };
  auto repeated = make();
  auto fresh = make();
  StructureFlows(*repeated);
  LateralFluxes(*repeated);
  // Rejected: the step control restores the pipes and the cell sources and
  // tries again with half the step.
  RestorePipeState(*repeated);
  repeated->Q_SOURCE_SINK.Fill(0.0);
  // Both models take the shorter step: for one it is the second try, for the other the first, and
  // that is the only intended difference between them.
  repeated->DLT = fresh->DLT = 30.0;
  StructureFlows(*repeated);
  LateralFluxes(*repeated);
  StructureFlows(*fresh);
  LateralFluxes(*fresh);
  // Equality is exact, without a tolerance, because both models should do the same arithmetic on
  // the same state; any trace of the rejected try would show, even in the last digit.
  EXPECT_EQ(StepFlows(*repeated).values, StepFlows(*fresh).values);
}

}  // namespace
}  // namespace rv
