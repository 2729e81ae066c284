// The example junction run whole: a side branch (10 m3/s) joins a main stem
// (20 m3/s) at segment 5; a weir at the end of the main stem spills into a
// second waterbody, a lake that drains through an external head.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "deck_run_support.h"

namespace rv {
namespace {

constexpr Real kCrest = 103.8, kWeirCoefficient = 42.5, kWeirExponent = 1.5;

struct Sample {
  Real day = 0.0;                      // Julian day at the end of the step
  Real spill = 0.0;                    // flow over the weir in the step, m3/s
  Real weir_level = 0.0;               // m, the stem's surface at its downstream face
  Real upper = 0.0, in_transit = 0.0;  // m3 held by waterbody 1; left the side branch, not yet in the stem
  Real lake = 0.0;                     // m3 held by waterbody 2
  std::vector<Real> q, elws;           // per segment, index 0 = segment 1
  std::vector<Real> volsbr, voltbr, esbr, etbr, cmbrs, cmbrt;  // per branch
};

Sample Take(const Model& x) {
  Sample s;
  s.day = x.JDAY, s.spill = x.Q_SPILLWAY(1);
  // The stem slopes: its last segment's surface, half a segment downstream.
  s.weir_level = x.ELWS(7) - 0.5 * x.SEGMENT_LENGTH(7) * x.SIN_BRANCH_SLOPE(1);
  s.upper = testing::HeldByBranch(x, 1, 1).volume + testing::HeldByBranch(x, 1, 2).volume;
  for (Int k = 1; k <= x.LAYER_COUNT; ++k) s.in_transit += x.VOLUME_DOWNSTREAM_HEAD(k, 2);
  s.lake = testing::HeldByBranch(x, 2, 3).volume;
  for (Int i = 1; i <= x.SEGMENT_COUNT; ++i) s.q.push_back(x.Q(i)), s.elws.push_back(x.ELWS(i));
  for (Int jb = 1; jb <= x.BRANCH_COUNT; ++jb) {
    s.volsbr.push_back(x.VOLSBR(jb)), s.voltbr.push_back(x.VOLTBR(jb));
    s.esbr.push_back(x.ESBR(jb)), s.etbr.push_back(x.ETBR(jb));
    s.cmbrs.push_back(x.CMBRS(1, jb)), s.cmbrt.push_back(x.CMBRT(1, jb));
  }
  return s;
}

struct JunctionRun : ::testing::Test {
  static void SetUpTestSuite() { run.Run("examples/junction", Take); }
  static void TearDownTestSuite() { run.Reset(); }
  static inline testing::SampledRun<Sample> run;
  const std::vector<Sample>& samples = run.samples;  // before the first step, then after every step
};

// Over the last day each face carries what enters above it, the weir passes
// the inflows on, and the stem stands at the level whose head over the crest
// gives that flow.
TEST_F(JunctionRun, TheJoinedBranchCarriesTheSumAndTheWeirItsRating) {
  ASSERT_EQ(run.status, 0) << run.console;
  const Real last_day = samples.back().day - 1.0;
  std::vector<Real> q(samples.front().q.size(), 0.0);
  Real span = 0.0, spill = 0.0, stem_level = 0.0;
  for (std::size_t n = 1; n < samples.size(); ++n) {
    if (samples[n].day <= last_day) continue;
    const Real w = samples[n].day - samples[n - 1].day;
    span += w, spill += w * samples[n].spill, stem_level += w * samples[n].weir_level;
    for (std::size_t i = 0; i < q.size(); ++i) q[i] += w * samples[n].q[i];
  }
  // Face i is the downstream face of segment i: stem 2-6 (the side branch
  // enters segment 5), side branch 10-12, lake 15-19.
  const std::vector<std::pair<int, Real>> faces = {{2, 20}, {3, 20}, {4, 20}, {5, 30}, {6, 30}, {10, 10},
                                                   {11, 10}, {12, 10}, {15, 30}, {17, 30}, {19, 30}};
  for (const auto& [face, flow] : faces) {
    SCOPED_TRACE(face);
    EXPECT_NEAR(q[face - 1] / span, flow, 0.05);
  }
  EXPECT_NEAR(spill / span, 30.0, 0.02);
  EXPECT_NEAR(stem_level / span, kCrest + std::pow(30.0 / kWeirCoefficient, 1.0 / kWeirExponent), 0.002);

  // Each step the weir passes the free flow of the head that the step
  // started from (the lake stays far below the crest).
  for (std::size_t n = 1; n < samples.size(); ++n) {
    SCOPED_TRACE(samples[n].day);
    const Real head = samples[n - 1].weir_level - kCrest;
    ASSERT_LT(samples[n - 1].elws[16], kCrest);
    ASSERT_NEAR(samples[n].spill, kWeirCoefficient * std::pow(head, kWeirExponent), 1e-9 * samples[n].spill);
  }
}

// A gate in the weir's place, half open, whose orifice rating at that opening
// is the weir's (twice the coefficient, the opening to the first power),
// passes the same flow step by step.
TEST_F(JunctionRun, AGateOfTheSameRatingPassesTheSameFlow) {
  ASSERT_EQ(run.status, 0) << run.console;
  testing::DeckCopy deck("examples/junction");
  testing::EditField(deck, "devices", 1, 5, "1");  // one gate
  testing::EditField(deck, "devices", 1, 6, "0");  // no spillway
  auto lines = deck.Lines();
  const auto put = [&lines](const std::string& label, const std::string& text) {
    lines[testing::FindLine(lines, label, 1)] = text;
  };
  for (const char* label : {"spill   ", "spill-up", "spill-dn", "spill-gs"}) put(label, label);
  put("gate    ", "gate           7      15   103.8    85.0     1.5     1.0     0.0     0.0     0.0    DOWN");
  put("gate-wr ", "gate-wr      0.0     0.0     0.0     0.0");
  put("gate-up ", "gate-up              0.0     0.0       2       7");
  put("gate-dn ", "gate-dn              0.0     0.0       2       7");
  put("gate-gs ", "gate-gs      OFF       1     0.0     0.0     0.0");
  deck.SetLines(lines);
  deck.SetLines({"Gate openings, m", "", "    JDAY    GATE", " 100.000   0.500", " 103.000   0.500"}, "gate.npt");
  std::vector<Real> gate;  // flow of each step, m3/s
  auto owner = std::make_unique<Model>();
  std::string console;
  bool started = false;
  ASSERT_EQ(testing::RunDeckSampling(
                *owner, deck,
                [&](const Model& x) {
                  if (started) gate.push_back(x.Q_GATE(1));
                  started = true;
                },
                console),
            0)
      << console;
  ASSERT_EQ(gate.size() + 1, samples.size());
  for (std::size_t n = 0; n < gate.size(); ++n) ASSERT_NEAR(gate[n], samples[n + 1].spill, 1e-9 * gate[n]) << n;
}

// Each branch's balances close after every step, and so does the water of
// each waterbody against its inputs: what left the side branch in a step
// enters the stem in the next one, so it is counted until then.
TEST_F(JunctionRun, BalancesCloseAfterEveryStep) {
  ASSERT_EQ(run.status, 0) << run.console;
  const Sample& start = samples.front();
  Real elapsed = 0.0, spilled = 0.0, drained = 0.0;  // s, m3 over the weir, m3 out of the lake
  for (std::size_t n = 1; n < samples.size(); ++n) {
    SCOPED_TRACE(samples[n].day);
    const Sample& s = samples[n];
    const Real step = (s.day - samples[n - 1].day) * 86400.0;  // s
    elapsed += step, spilled += step * s.spill, drained += step * s.q[18];
    ASSERT_NEAR(s.upper + s.in_transit - start.upper, 30.0 * elapsed - spilled, 1e-9 * start.upper);
    ASSERT_NEAR(s.lake - start.lake, spilled - drained, 1e-9 * start.lake);
    for (std::size_t jb = 0; jb < s.volsbr.size(); ++jb) {
      SCOPED_TRACE(jb + 1);
      ASSERT_NEAR(s.voltbr[jb], s.volsbr[jb], 1e-9 * start.lake);
      ASSERT_NEAR(s.etbr[jb], s.esbr[jb], 1e-9 * s.esbr[jb]);
      ASSERT_NEAR(s.cmbrt[jb], s.cmbrs[jb], 1e-9 * s.cmbrs[jb]);
    }
  }
  EXPECT_NEAR(run.model->VOL_UPSTREAM_INFLOW(3), spilled, 1e-9 * spilled);
}

// The time-series files of the deck show the flows of segments 4, 5, 11 and 17
// over the last day.
TEST_F(JunctionRun, TheTimeSeriesShowTheFaceFlows) {
  ASSERT_EQ(run.status, 0) << run.console;
  testing::ExpectSeriesFlows(*run.deck, samples.back().day - 1.0, {20, 30, 10, 30});
}

}  // namespace
}  // namespace rv
