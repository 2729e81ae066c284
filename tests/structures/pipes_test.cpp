#include "structures/pipes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "structures/circular_section.h"
#include "two_waterbodies.h"

namespace rv {
namespace {

constexpr Real kInvert = 7.0;
constexpr Real kDiameter = 1.0;
constexpr Real kLength = 30.0;
constexpr Real kManning = 0.013;
constexpr Real kLoss = 0.5;

// One horizontal pipe from segment 3 (branch 1) to segment 8 (branch 2), or
// out of the model; both waterbodies stand at 10 m unless a test lowers them
// through Z.
std::unique_ptr<Model> MakePipeModel(Real upstream_level, Real downstream_level, bool to_segment = true) {
  auto m = fixtures::MakeTwoWaterbodies({}, {}, 1);
  m->PIPE_UPSTREAM_SEGMENT(1) = 3;
  m->PIPE_DOWNSTREAM_SEGMENT(1) = to_segment ? 8 : 0;
  m->PIPE_UPSTREAM_BRANCH(1) = 1;
  m->PIPE_DOWNSTREAM_BRANCH(1) = to_segment ? 2 : 0;
  m->PIPE_UPSTREAM_WATERBODY(1) = 1;
  m->PIPE_DOWNSTREAM_WATERBODY(1) = to_segment ? 2 : 0;
  m->PIPE_LATERAL(1) = true;
  m->EL_PIPE_UPSTREAM_INVERT(1) = kInvert;
  m->EL_PIPE_DOWNSTREAM_INVERT(1) = kInvert;
  m->PIPE_DIAMETER(1) = kDiameter;
  m->PIPE_LENGTH(1) = kLength;
  m->PIPE_MANNING_N(1) = kManning;
  m->PIPE_MINOR_LOSS_COEFFICIENT(1) = kLoss;
  m->Z(3) = 10.0 - upstream_level;
  m->Z(8) = 10.0 - downstream_level;
  m->DLT = 60.0;
  return m;
}

TEST(PipeFlows, PipeBetweenEqualLevelsStaysAtRest) {
  fixtures::ScratchDirectory scratch;
  for (Real level : {9.0, 7.6}) {  // drowned at both crowns; part full
    SCOPED_TRACE(level);
    auto m = MakePipeModel(level, level);
    for (Int nit = 0; nit < 5; ++nit) {
      PipeFlows(*m, nit, 100.0);
      EXPECT_NEAR(m->Q_PIPE(1), 0.0, 1e-12);
      for (int i = 1; i <= 7; i += 2) EXPECT_NEAR(m->PIPE_VELOCITY(i, 1), 0.0, 1e-12);
    }
  }
}

TEST(PipeFlows, NoFlowBelowTheInvertsOrWithoutDepthAtTheHigherEnd) {
  fixtures::ScratchDirectory scratch;
  struct Case {
    Real zu, zd, diameter;
    bool flows;
  } cases[] = {
      {7.001, 7.001, 1.0, false},  // both at the higher invert plus 0.001 m
      {7.015, 6.5, 1.0, false},    // 0.015 m of water at the higher end
      {9.0, 8.0, 0.0, false},      // no pipe
      {7.5, 6.5, 1.0, true},       // free outfall at the downstream end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.zu << " " << c.zd);
    auto m = MakePipeModel(c.zu, c.zd);
    m->PIPE_DIAMETER(1) = c.diameter;
    PipeFlows(*m, 1, 100.0);
    EXPECT_EQ(m->Q_PIPE(1) != 0.0, c.flows);
    EXPECT_EQ(m->pipes.PIPE_NO_FLOW(1), !c.flows);
    EXPECT_TRUE(std::isfinite(m->Q_PIPE(1)));
    if (c.flows) {
      EXPECT_GT(m->Q_PIPE(1), 0.0);
    }
  }
}

// The steady state of the discretised equations for a pipe running full
// (depths perpendicular to its axis, which falls at sin_theta): time derivatives gone and implicit and explicit halves
// merged, the three continuity and four momentum equations in the unknowns
// x = (V1, h2, V3, h4, V5, h6, V7), solved by Newton's method.
std::array<Real, 7> SteadyResidual(const std::array<Real, 7>& x, Real hup, Real hdn,
                                   Real sin_theta) {
  const Real g = Model::GRAVITY;
  const Real cos_theta = std::sqrt(1.0 - sin_theta * sin_theta);
  const Real dx = kLength / 3.0;
  const Real ratio = CircularFlowArea(2.0, kDiameter) / CircularTopWidth(2.0, kDiameter);
  const Real radius = CircularFlowArea(2.0, kDiameter) / CircularWettedPerimeter(2.0, kDiameter);
  auto point = [&](int p) { return p == 0 ? hup : p == 8 ? hdn : (p < 0 || p > 8) ? 0.0 : x[p - 1]; };
  std::array<Real, 7> r{};
  for (int i = 1; i <= 7; ++i) {
    if (i % 2 == 0) {
      const Real u = (point(i - 1) + point(i + 1)) / 2.0;
      r[i - 1] = ratio * (point(i + 1) - point(i - 1)) + 0.5 * u * (point(i + 2) - point(i - 2));
    } else {
      const Real v = point(i);
      const Real upwind = i == 1 ? 0.0 : point(i - 2);  // flow towards the downstream end
      r[i - 1] = v * (v - upwind) / dx + g / cos_theta * (point(i + 1) - point(i - 1)) / dx -
                 g * sin_theta +
                 g * kManning * kManning * std::fabs(v) * v / std::pow(radius, 4.0 / 3.0) +
                 0.5 * kLoss * v * std::fabs(v) / kLength;
    }
  }
  return r;
}

Real SteadyFlow(Real hup, Real hdn, Real sin_theta = 0.0) {
  std::array<Real, 7> x = {1.0, hup, 1.0, (hup + hdn) / 2, 1.0, hdn, 1.0};
  for (int iteration = 0; iteration < 50; ++iteration) {
    const std::array<Real, 7> r = SteadyResidual(x, hup, hdn, sin_theta);
    Real jac[7][8];
    for (int j = 0; j < 7; ++j) {
      std::array<Real, 7> xp = x;
      const Real step = 1e-7 * std::max(1.0, std::fabs(x[j]));
      xp[j] += step;
      const std::array<Real, 7> rp = SteadyResidual(xp, hup, hdn, sin_theta);
      for (int i = 0; i < 7; ++i) jac[i][j] = (rp[i] - r[i]) / step;
    }
    for (int i = 0; i < 7; ++i) jac[i][7] = -r[i];
    for (int col = 0; col < 7; ++col) {  // Gaussian elimination with partial pivoting
      int pivot = col;
      for (int i = col + 1; i < 7; ++i) {
        if (std::fabs(jac[i][col]) > std::fabs(jac[pivot][col])) pivot = i;
      }
      std::swap(jac[col], jac[pivot]);
      for (int i = col + 1; i < 7; ++i) {
        const Real f = jac[i][col] / jac[col][col];
        for (int j = col; j < 8; ++j) jac[i][j] -= f * jac[col][j];
      }
    }
    for (int i = 6; i >= 0; --i) {
      Real s = jac[i][7];
      for (int j = i + 1; j < 7; ++j) s -= jac[i][j] * jac[j][7];
      jac[i][7] = s / jac[i][i];
    }
    for (int i = 0; i < 7; ++i) x[i] += jac[i][7];
  }
  const Real area = CircularFlowArea(2.0, kDiameter);
  return area * (x[0] + x[2] + x[4] + x[6]) / 4.0;
}

TEST(PipeFlows, DrownedHorizontalPipeSettlesOnTheSteadyFlowOfTheScheme) {
  fixtures::ScratchDirectory scratch;
  const Real zu = 9.5;
  const Real zd = 9.0;
  auto m = MakePipeModel(zu, zd);
  for (Int nit = 0; nit < 400; ++nit) PipeFlows(*m, nit, 100.0);
  const Real expected = SteadyFlow(zu - kInvert, zd - kInvert);
  EXPECT_GT(expected, 0.5);
  EXPECT_NEAR(m->Q_PIPE(1), expected, 1e-6 * expected);
  // Steady means the last step changed nothing.
  const Real last = m->Q_PIPE(1);
  PipeFlows(*m, 400, 100.0);
  EXPECT_NEAR(m->Q_PIPE(1), last, 1e-9 * expected);
}

// The mirror of the drowned horizontal pipe: with the levels swapped the
// water runs from the downstream end to the upstream end at the same rate.
TEST(PipeFlows, DrownedHorizontalPipeRunsBackwardsAtTheMirroredRate) {
  fixtures::ScratchDirectory scratch;
  const Real zu = 9.0;
  const Real zd = 9.5;
  auto m = MakePipeModel(zu, zd);
  for (Int nit = 0; nit < 400; ++nit) PipeFlows(*m, nit, 100.0);
  const Real expected = -SteadyFlow(zd - kInvert, zu - kInvert);
  EXPECT_LT(expected, -0.5);
  EXPECT_NEAR(m->Q_PIPE(1), expected, 1e-6 * std::fabs(expected));
}

// A 30 m pipe whose invert falls 1 m, drowned at both ends.
std::unique_ptr<Model> MakeSlopedPipeModel(Real upstream_level, Real downstream_level) {
  auto m = MakePipeModel(upstream_level, downstream_level);
  m->EL_PIPE_UPSTREAM_INVERT(1) = kInvert + 0.5;
  m->EL_PIPE_DOWNSTREAM_INVERT(1) = kInvert - 0.5;
  return m;
}

TEST(PipeFlows, SlopedPipeBetweenEqualLevelsStaysAtRest) {
  fixtures::ScratchDirectory scratch;
  auto m = MakeSlopedPipeModel(9.5, 9.5);
  for (Int nit = 0; nit < 50; ++nit) {
    PipeFlows(*m, nit, 100.0);
    ASSERT_NEAR(m->Q_PIPE(1), 0.0, 1e-9) << "step " << nit;
  }
}

TEST(PipeFlows, DrownedSlopedPipeSettlesOnTheSteadyFlowOfTheScheme) {
  fixtures::ScratchDirectory scratch;
  const Real zu = 9.5;
  const Real zd = 9.3;
  auto m = MakeSlopedPipeModel(zu, zd);
  for (Int nit = 0; nit < 400; ++nit) PipeFlows(*m, nit, 100.0);
  // The outer depths of the solver: perpendicular to the axis from the
  // invert line extended by one spacing (5 m) beyond each end.
  const Real sin_theta = 1.0 / kLength;
  const Real cos_theta = std::sqrt(1.0 - sin_theta * sin_theta);
  const Real drop = sin_theta * kLength / 6.0;
  const Real hup = cos_theta * (zu - (kInvert + 0.5 + drop));
  const Real hdn = cos_theta * (zd - (kInvert - 0.5 - drop));
  const Real expected = SteadyFlow(hup, hdn, sin_theta);
  EXPECT_GT(expected, 0.5);
  EXPECT_NEAR(m->Q_PIPE(1), expected, 1e-6 * expected);
}

TEST(PipeFlows, RepeatedFirstStepStartsAgainFromRest) {
  fixtures::ScratchDirectory scratch;
  // First step of a cold start (NIT = 0), rejected and tried again with half
  // the step: the repeated try must be the first try of the pipe again.
  auto fresh = MakePipeModel(9.5, 7.6);
  fresh->DLT = 30.0;
  PipeFlows(*fresh, 0, 100.0);
  ASSERT_TRUE(std::isfinite(fresh->Q_PIPE(1)));
  ASSERT_GT(fresh->Q_PIPE(1), 0.0);

  auto m = MakePipeModel(9.5, 7.6);
  SavePipeState(*m);
  PipeFlows(*m, 0, 100.0);
  RestorePipeState(*m);
  EXPECT_TRUE(m->pipes.PIPE_FIRST_SUBSTEP(1));
  EXPECT_TRUE(m->pipes.PIPE_NO_FLOW(1));
  m->DLT = 30.0;
  PipeFlows(*m, 0, 100.0);
  EXPECT_EQ(m->Q_PIPE(1), fresh->Q_PIPE(1));

  // A caller that puts back only the six profile, sub-step and flow arrays
  // leaves the flags of the rejected try: the flows must still be finite.
  auto bare = MakePipeModel(9.5, 7.6);
  SavePipeState(*bare);
  PipeFlows(*bare, 0, 100.0);
  CopyWhole(bare->PIPE_DEPTH_SAVED, bare->PIPE_DEPTH);
  CopyWhole(bare->PIPE_VELOCITY_SAVED, bare->PIPE_VELOCITY);
  CopyWhole(bare->PIPE_VELOCITY_OLD_SAVED, bare->PIPE_VELOCITY_OLD);
  CopyWhole(bare->PIPE_DEPTH_OLD_SAVED, bare->PIPE_DEPTH_OLD);
  CopyWhole(bare->PIPE_DLT_OLD_SAVED, bare->PIPE_DLT_OLD);
  CopyWhole(bare->Q_PIPE_OLD_SAVED, bare->Q_PIPE_OLD);
  bare->DLT = 30.0;
  PipeFlows(*bare, 0, 100.0);
  EXPECT_TRUE(std::isfinite(bare->Q_PIPE(1)));
  EXPECT_GT(bare->Q_PIPE(1), 0.0);
}

TEST(PipeFlows, RepeatedLaterStepMatchesAFreshTry) {
  fixtures::ScratchDirectory scratch;
  // A later step (the sub-steps follow the pipe's maximum velocity) rejected
  // and tried again with half the step gives the flow of a model that tried
  // the half step at once.
  auto fresh = MakePipeModel(9.5, 7.6);
  auto m = MakePipeModel(9.5, 7.6);
  for (Int nit = 0; nit < 3; ++nit) {
    PipeFlows(*fresh, nit, 100.0);
    PipeFlows(*m, nit, 100.0);
  }
  SavePipeState(*m);
  m->Z(3) = 10.0 - 9.9;  // the rejected try saw other levels
  PipeFlows(*m, 3, 100.0);
  ASSERT_NE(m->pipes.PIPE_MAX_VELOCITY(1), fresh->pipes.PIPE_MAX_VELOCITY(1));
  RestorePipeState(*m);
  m->Z(3) = 10.0 - 9.5;
  m->DLT = fresh->DLT = 30.0;
  PipeFlows(*m, 3, 100.0);
  PipeFlows(*fresh, 3, 100.0);
  EXPECT_EQ(m->Q_PIPE(1), fresh->Q_PIPE(1));
  EXPECT_EQ(m->pipes.PIPE_MAX_VELOCITY(1), fresh->pipes.PIPE_MAX_VELOCITY(1));
}

TEST(PipeFlows, PipeOutOfTheModelDischargesFreely) {
  fixtures::ScratchDirectory scratch;
  auto m = MakePipeModel(8.0, 0.0, /*to_segment=*/false);
  for (Int nit = 0; nit < 20; ++nit) {
    PipeFlows(*m, nit, 100.0);
    ASSERT_TRUE(std::isfinite(m->Q_PIPE(1)));
  }
  EXPECT_GT(m->Q_PIPE(1), 0.0);
}

}  // namespace
}  // namespace rv
