// File contents of the fixture folder (day d = 1 .. 6 unless noted):
//   wsc.npt    days 1, 3, 10; segment i: 0.5 + d/10 + i/100 (two lines a record)
//   shade.npt  segment i: shade 0.9 (segment 3: -1, segment 4: 0), tops 100+i
//              and 101+i, distances 5 and 6, densities 0.8 0.7 0.6 0.5,
//              sector k angle 0.01 k + i/1000, window 120 to 240
//   met.npt    TAIR 10+d, TDEW 5+d, WIND 2+d/10, PHI 6.2 0.1 1 4 2 2, CLOUD d,
//              SRON 500 d
//   ext.npt    days 1, 2.5, 7, 8: 0.45 0.55 0.65 0.75
//   qgr.npt    group 1: 8 d, group 2: d        blend.npt  20+d, 30+d
//   qtr.npt    d     ttr.npt 10+d     ctr.npt  PO4 100+d, TDS 200+d
//   qin.npt    10 d  tin.npt 12+d     cin.npt  TDS 300+d, PO4 400+d
//   qot.npt    structure 1: 5 d, structure 2: 7 d
//   pre.npt    d/1000   tpr.npt 15+d   cpr.npt TDS 50+d
//   qdt.npt    0.5 d    tdt.npt 9+d    cdt.npt PO4 60+d
//   euh.npt    100 + d/10   tuh.npt layers 2-4: 20+d, 19+d, 18+d
//   cuh.npt    per day: TDS layers 2-4 1+d, 2+d, 3+d; PO4 11+d, 12+d, 13+d
//   edh.npt    99 + d/10    tdh.npt layers 2-5: 21+d .. 18+d
//   cdh.npt    per day: TDS layers 2-5 31+d .. 34+d; PO4 41+d .. 44+d
//   gate.npt   gate 1: 0.5 d; gate 2 ("     ZGT"): 101.5 + d
#include "boundary_fixture.h"

#include "model/run_model.h"

namespace rv::testing {

std::unique_ptr<Model> MakeBareModel(const FixtureCounts& c) {
  auto p = std::make_unique<Model>();
  Model& m = *p;
  m.WATERBODY_COUNT = c.waterbodies;
  m.BRANCH_COUNT = c.branches;
  m.SEGMENT_COUNT = c.segments;
  m.LAYER_COUNT = c.layers;
  m.TRIBUTARY_COUNT = c.tributaries;
  m.MAX_BRANCH_STRUCTURES = c.structures;
  m.WITHDRAWAL_COUNT = c.withdrawals;
  m.GATE_COUNT = c.gates;
  m.GENERIC_CONSTITUENT_COUNT = c.generic;
  DeriveCounts(m);
  CreateModelStorage(m);
  m.QSTR.Create(m.MAX_BRANCH_STRUCTURES, m.BRANCH_COUNT);

  m.JDAY = 1.0;
  m.NEXT_INPUT_DAY = 1.0;
  m.NEXT_FREE_UNIT = 50;
  m.WIND_SHELTER_FILE = "wsc.npt";
  m.SHADING_FILE = "shade.npt";
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) m.METEOROLOGY_FILE(jw) = "met.npt";
  m.WATERBODY_FIRST_BRANCH(1) = 1;
  m.WATERBODY_LAST_BRANCH(1) = m.BRANCH_COUNT;
  if (m.BRANCH_COUNT >= 1) {
    m.BRANCH_UPSTREAM_SEGMENT(1) = 2;
    m.BRANCH_DOWNSTREAM_SEGMENT(1) = 5;
  }
  if (m.BRANCH_COUNT >= 2) {
    m.BRANCH_UPSTREAM_SEGMENT(2) = 8;
    m.BRANCH_DOWNSTREAM_SEGMENT(2) = 11;
  }
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) m.K_BOTTOM(i) = m.LAYER_COUNT - 1;
  return p;
}

std::unique_ptr<Model> MakeFixtureModel() {
  std::unique_ptr<Model> p = MakeBareModel({.tributaries = 1, .withdrawals = 3, .gates = 2});
  Model& m = *p;

  m.SHORT_WAVE_INPUT(1) = true;
  m.EXTINCTION_INPUT(1) = true;
  m.EXTINCTION_FILE(1) = "ext.npt";
  m.PRECIPITATION(1) = true;

  m.CONSTITUENTS_ACTIVE = true;
  m.ACTIVE_CONSTITUENT_COUNT = 3;
  m.ACTIVE_CONSTITUENT_INDEX(1) = kTds;
  m.ACTIVE_CONSTITUENT_INDEX(2) = kAge;
  m.ACTIVE_CONSTITUENT_INDEX(3) = kPo4;
  m.CONSTITUENT_LABEL(kTds) = "     TDS";
  m.CONSTITUENT_LABEL(kAge) = "     AGE";
  m.CONSTITUENT_LABEL(kPo4) = "     PO4";

  // Withdrawals 1 and 2 form group 1, withdrawal 3 group 2.
  m.WITHDRAWAL_GROUP_COUNT = 2;
  m.WITHDRAWAL_GROUP_FLOW_FILE = "qgr.npt";
  m.SLIDE_WITHDRAWALS_PRESENT = true;
  m.BLEND_TARGET_FILE = "blend.npt";
  const Int groups[] = {1, 1, 2};
  const Real ratios[] = {0.25, 0.75, 1.0};
  for (Int w = 1; w <= 3; ++w) {
    m.WITHDRAWAL_GROUP(w) = groups[w - 1];
    m.WITHDRAWAL_BLEND_RATIO(w) = ratios[w - 1];
  }
  m.GROUP_WITHDRAWAL_COUNT(1) = 2;
  m.GROUP_WITHDRAWALS(1, 1) = 1;
  m.GROUP_WITHDRAWALS(2, 1) = 2;
  m.GROUP_WITHDRAWAL_COUNT(2) = 1;
  m.GROUP_WITHDRAWALS(1, 2) = 3;

  // Tributary 1 lists PO4 before TDS.
  m.TRIBUTARIES_ON = true;
  m.QTR_FILE(1) = "qtr.npt";
  m.TTR_FILE(1) = "ttr.npt";
  m.CTR_FILE(1) = "ctr.npt";
  m.TRIBUTARY_CONSTITUENT_COUNT(1) = 2;
  m.TRIBUTARY_CONSTITUENT_LIST(1, 1) = kPo4;
  m.TRIBUTARY_CONSTITUENT_LIST(2, 1) = kTds;

  // Branch 1.
  m.UPSTREAM_FLOW_BOUNDARY(1) = true;
  m.QIN_FILE(1) = "qin.npt";
  m.TIN_FILE(1) = "tin.npt";
  m.CIN_FILE(1) = "cin.npt";
  m.INFLOW_CONSTITUENT_COUNT(1) = 2;
  m.INFLOW_CONSTITUENT_LIST(1, 1) = kTds;
  m.INFLOW_CONSTITUENT_LIST(2, 1) = kPo4;
  m.DOWNSTREAM_FLOW_BOUNDARY(1) = true;
  m.N_STRUCTURES(1) = 2;
  m.STRUCTURE_OUTFLOW_FILE(1) = "qot.npt";
  m.DISTRIBUTED_TRIBUTARY_ON(1) = true;
  m.QDTR_FILE(1) = "qdt.npt";
  m.TDTR_FILE(1) = "tdt.npt";
  m.CDT_FILE(1) = "cdt.npt";
  m.DISTRIBUTED_TRIBUTARY_CONSTITUENT_COUNT(1) = 1;
  m.DISTRIBUTED_TRIBUTARY_CONSTITUENT_LIST(1, 1) = kPo4;

  // Precipitation of both branches from the same files.
  for (Int jb = 1; jb <= 2; ++jb) {
    m.PRECIPITATION_FILE(jb) = "pre.npt";
    m.T_PRECIPITATION_FILE(jb) = "tpr.npt";
    m.C_PRECIPITATION_FILE(jb) = "cpr.npt";
    m.PRECIPITATION_CONSTITUENT_COUNT(jb) = 1;
    m.PRECIPITATION_CONSTITUENT_LIST(1, jb) = kTds;
  }

  // Branch 2: external heads over layers 2-4 upstream and 2-5 downstream.
  m.UPSTREAM_EXTERNAL_HEAD(2) = true;
  m.ELUH_FILE(2) = "euh.npt";
  m.T_UPSTREAM_HEAD_FILE(2) = "tuh.npt";
  m.C_UPSTREAM_HEAD_FILE(2) = "cuh.npt";
  m.K_BOTTOM(8) = 4;
  m.DOWNSTREAM_EXTERNAL_HEAD(2) = true;
  m.ELDH_FILE(2) = "edh.npt";
  m.T_DOWNSTREAM_HEAD_FILE(2) = "tdh.npt";
  m.C_DOWNSTREAM_HEAD_FILE(2) = "cdh.npt";
  m.K_BOTTOM(11) = 5;

  m.GATES_PRESENT = true;
  m.GATE_OPENING_FILE = "gate.npt";
  m.GATE_INPUT_TYPE(1) = "   ORIFI";
  m.GATE_INPUT_TYPE(2) = "     ZGT";
  return p;
}

}  // namespace rv::testing
