#include "structures/culvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "structures/circular_section.h"
#include "two_waterbodies.h"

namespace rv {
namespace {

TEST(LuSolve, SolvesASystemThatNeedsRowInterchanges) {
  // A 4 x 4 system in the leading block of a 19 x 19 matrix; a zero in the
  // first diagonal place and badly scaled rows force pivoting.
  const Real a[4][4] = {{0.0, 2.0, 1.0, 4.0},
                        {1e3, 1.0, 0.0, 2.0},
                        {3.0, -1.0, 5.0, 0.0},
                        {1.0, 1.0, 1.0, 1e-3}};
  const Real x[4] = {1.5, -2.0, 0.25, 3.0};
  Array<Real, 2> matrix;
  matrix.Create(19, 19);
  Array<Real, 1> b, scale;
  Array<Int, 1> order;
  b.Create(19);
  scale.Create(19);
  order.Create(19);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      matrix(i + 1, j + 1) = a[i][j];
      b(i + 1) += a[i][j] * x[j];
    }
  }
  Real parity = 0.0;
  LuDecompose(matrix, 4, order, parity, scale);
  LuBackSubstitute(matrix, 4, order, b);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(b(i + 1), x[i], 1e-12) << i;
  EXPECT_TRUE(parity == 1.0 || parity == -1.0);
}

// One pipe between segment 3 (branch 1) and segment 8 (branch 2) of the
// two-waterbody fixture, described to the culvert solver directly.
class CulvertStep : public ::testing::Test {
 protected:
  void SetUp() override {
    m_ = fixtures::MakeTwoWaterbodies({}, {}, 1);
    CulvertWork& c = m_->culvert;
    c.CULVERT_UPSTREAM_INVERT = 7.0;
    c.CULVERT_DOWNSTREAM_INVERT = 7.0;
    c.CULVERT_DIAMETER = 1.0;
    c.CULVERT_LENGTH = 30.0;
    c.CULVERT_MANNING_N = 0.013;
    c.CULVERT_LOSS_COEFFICIENT = 0.5;
  }
  std::unique_ptr<Model> m_;
};

TEST_F(CulvertStep, DryingProfileIsSmoothedAndReported) {
  // A shallow pipe (5 cm) with a fast jet at its downstream end and a long
  // sub-step: the solved depths fall to zero or below and are replaced by the
  // straight line between the outer depths; one warning line for the sub-step.
  fixtures::ScratchDirectory scratch;
  Model& m = *m_;
  m.pipes.PIPE_FIRST_SUBSTEP(1) = false;
  m.pipes.PIPE_NO_FLOW(1) = false;
  for (int i = 2; i <= 6; i += 2) m.PIPE_DEPTH(i, 1) = 0.05;
  for (int i = 1; i <= 7; i += 2) {
    m.PIPE_VELOCITY(i, 1) = i == 7 ? 10.0 : 0.0;
    m.PIPE_VELOCITY_OLD(i, 1) = m.PIPE_VELOCITY(i, 1);
  }
  m.PIPE_DLT_OLD(1) = 1.0;
  Real q = 0.0;
  DynamicCulvertStep(m, 7.05, 7.01, q, 1, 30.0, 123.4567);
  m.io.CloseAll();

  // Horizontal pipe: the line runs from 0.05 m at point 0 to 0.01 m at point 8.
  for (int i = 2; i <= 6; i += 2) {
    EXPECT_NEAR(m.PIPE_DEPTH(i, 1), 0.05 - 0.04 * i / 8.0, 1e-12) << i;
  }
  EXPECT_TRUE(std::isfinite(q));
  const std::string text = testing::TempDir::Read(scratch.File("culvert.wrn"));
  EXPECT_EQ(text,
            "water levels for culvert   1 on Julian Day    123.457 are <= 0 - predictions have been "
            "smoothed\r\n");
}

TEST_F(CulvertStep, DryOutfallAndUnadvancedStateGiveFiniteFlow) {
  // A free outfall of no flow sits at its invert (critical depth 0), and a
  // pipe whose restored state was never advanced has no previous sub-step:
  // neither may divide by a zero depth or a zero sub-step.
  Model& m = *m_;
  m.pipes.PIPE_FIRST_SUBSTEP(1) = false;
  m.pipes.PIPE_NO_FLOW(1) = false;  // profile state all zero, PIPE_DLT_OLD 0
  Real q = 1.0;
  DynamicCulvertStep(m, 7.5, 7.0, q, 1, 2.0, 1.0);
  EXPECT_TRUE(std::isfinite(q));
  EXPECT_GT(q, 0.0);
  for (int i = 1; i <= 7; ++i) {
    EXPECT_TRUE(std::isfinite(m.PIPE_DEPTH(i, 1)));
    EXPECT_TRUE(std::isfinite(m.PIPE_VELOCITY(i, 1)));
  }
}

}  // namespace
}  // namespace rv
