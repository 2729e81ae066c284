// The example river run whole: a sloped channel with an inflow of 30 m3/s, a
// tributary of 5 m3/s at segment 4, a withdrawal of 3 m3/s at segment 8, and
// an external head at its downstream end through which the rest leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "deck_run_support.h"

namespace rv {
namespace {

struct Sample {
  Real day = 0.0;    // Julian day at the end of the step
  testing::Held held;
  Real volsbr = 0.0, voltbr = 0.0, esbr = 0.0, etbr = 0.0, cmbrs = 0.0, cmbrt = 0.0;
  std::vector<Real> q, elws;  // per segment, index 0 = segment 1
};

Sample Take(const Model& x) {
  Sample s;
  s.day = x.JDAY;
  s.held = testing::HeldByBranch(x, 1, 1);
  s.volsbr = x.VOLSBR(1), s.voltbr = x.VOLTBR(1), s.esbr = x.ESBR(1), s.etbr = x.ETBR(1);
  s.cmbrs = x.CMBRS(1, 1), s.cmbrt = x.CMBRT(1, 1);
  for (Int i = 1; i <= x.SEGMENT_COUNT; ++i) s.q.push_back(x.Q(i)), s.elws.push_back(x.ELWS(i));
  return s;
}

struct RiverRun : ::testing::Test {
  static void SetUpTestSuite() { run.Run("examples/river", Take); }
  static void TearDownTestSuite() { run.Reset(); }
  static inline testing::SampledRun<Sample> run;
  const std::vector<Sample>& samples = run.samples;  // before the first step, then after every step
};

// Over the last day the flow of each reach is what its sources give, and the
// water surface falls all the way downstream.
TEST_F(RiverRun, ReachFlowsAreTheSumsOfTheirSourcesAndTheSurfaceFalls) {
  ASSERT_EQ(run.status, 0) << run.console;
  ASSERT_GT(samples.size(), 100u);
  const Real last_day = samples.back().day - 1.0;
  std::vector<Real> q(12, 0.0), elws(12, 0.0);
  Real span = 0.0;
  for (std::size_t n = 1; n < samples.size(); ++n) {
    if (samples[n].day <= last_day) continue;
    const Real w = samples[n].day - samples[n - 1].day;
    span += w;
    for (std::size_t i = 0; i < 12; ++i) q[i] += w * samples[n].q[i], elws[i] += w * samples[n].elws[i];
  }
  // Face i is the downstream face of segment i: the tributary enters segment
  // 4, the withdrawal leaves segment 8, the outflow crosses face 11.
  const Real expected[] = {30, 30, 30, 35, 35, 35, 35, 32, 32, 32, 32};
  for (std::size_t i = 1; i < 11; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_NEAR(q[i] / span, expected[i], 0.05);
  }
  for (std::size_t i = 2; i < 11; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_GT(elws[i - 1] / span, elws[i] / span);
  }
}

// Water, heat and dissolved solids: the change of what the branch holds is
// what entered minus what left, after every step.
TEST_F(RiverRun, BalancesCloseAfterEveryStep) {
  ASSERT_EQ(run.status, 0) << run.console;
  const Sample& start = samples.front();
  Real elapsed = 0.0, outflow = 0.0;  // s, m3 through the downstream face
  for (std::size_t n = 1; n < samples.size(); ++n) {
    SCOPED_TRACE(samples[n].day);
    const Sample& s = samples[n];
    const Real step = (s.day - samples[n - 1].day) * 86400.0;  // s
    elapsed += step;
    outflow += step * s.q[10];
    // Held against the inputs: 30 + 5 - 3 m3/s in, the face flow out.
    ASSERT_NEAR(s.held.volume - start.held.volume, 32.0 * elapsed - outflow, 1e-9 * start.held.volume);
    ASSERT_NEAR(s.volsbr, s.held.volume - start.held.volume, 1e-9 * start.held.volume);
    ASSERT_NEAR(s.voltbr, s.volsbr, 1e-9 * start.held.volume);
    ASSERT_NEAR(s.etbr, s.esbr, 1e-9 * s.esbr);
    ASSERT_NEAR(s.cmbrt, s.cmbrs, 1e-9 * s.cmbrs);
    ASSERT_NEAR(s.cmbrs, s.held.mass, 1e-9 * s.cmbrs);
  }
  const Model& m = *run.model;
  EXPECT_NEAR(m.VOL_UPSTREAM_INFLOW(1), 30.0 * elapsed, 1e-6);
  EXPECT_NEAR(m.VOL_TRIBUTARY(1), 5.0 * elapsed, 1e-6);
  EXPECT_NEAR(m.VOL_WITHDRAWAL(1), -3.0 * elapsed, 1e-6);
}

// The time-series files of the deck show the flows of segments 3, 4, 8 and 11
// over the last day.
TEST_F(RiverRun, TheTimeSeriesShowTheReachFlows) {
  ASSERT_EQ(run.status, 0) << run.console;
  testing::ExpectSeriesFlows(*run.deck, samples.back().day - 1.0, {30, 35, 32, 32});
}

}  // namespace
}  // namespace rv
