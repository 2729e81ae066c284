#include "structures/circular_section.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "model/model.h"

namespace rv {
namespace {

struct SectionCase {
  Real depth_fraction;  // y / D
  Real area;            // per D^2
  Real top_width;       // per D
  Real perimeter;       // per D
};

TEST(CircularSection, AreaTopWidthAndPerimeterAtHalfAndFullDepth) {
  const SectionCase cases[] = {
      {0.5, 0.39269908169875, 1.0, 1.570796326795},
      {1.0, 0.7853981633975, 0.005, 3.14159265359},  // full: the pressure slot
      {1.7, 0.7853981633975, 0.005, 3.14159265359},  // surcharged: still the full circle
  };
  for (Real d : {1.0, 2.5}) {
    for (const SectionCase& c : cases) {
      const Real y = c.depth_fraction * d;
      SCOPED_TRACE(::testing::Message() << "D = " << d << ", y = " << y);
      EXPECT_NEAR(CircularFlowArea(y, d), c.area * d * d, 1e-12);
      EXPECT_NEAR(CircularTopWidth(y, d), c.top_width * d, 1e-12);
      EXPECT_NEAR(CircularWettedPerimeter(y, d), c.perimeter * d, 1e-12);
    }
  }
  // Just below the crown the free surface closes; at the crown it jumps to the slot.
  EXPECT_LT(CircularTopWidth(0.999999, 1.0), 0.005);
}

class CriticalDepth : public ::testing::Test {
 protected:
  void SetUp() override { m_->culvert.CULVERT_DIAMETER = 1.0; }
  Real Froude(Real y, Real q) {
    const Real a = CircularFlowArea(y, 1.0);
    return q / (a * std::sqrt(Model::GRAVITY * a / CircularTopWidth(y, 1.0)));
  }
  std::unique_ptr<Model> m_ = std::make_unique<Model>();
};

TEST_F(CriticalDepth, OneCubicMetrePerSecondInAOneMetrePipe) {
  const Real yc = CulvertCriticalDepth(*m_, 1.0);
  EXPECT_NEAR(yc, 0.573, 0.0005);
  EXPECT_NEAR(Froude(yc, 1.0), 1.0, 0.002);
}

TEST_F(CriticalDepth, StaysWithinThePipe) {
  // No flow has no critical depth above the invert; a flow too large for a
  // free surface in the pipe reaches critical at the crown.
  EXPECT_EQ(CulvertCriticalDepth(*m_, 0.0), 0.0);
  EXPECT_EQ(CulvertCriticalDepth(*m_, 100.0), 1.0);
  for (Real q : {1e-30, 1e-12, 0.001, 0.5, 5.0, 30.0}) {
    const Real yc = CulvertCriticalDepth(*m_, q);
    SCOPED_TRACE(q);
    EXPECT_GT(yc, 0.0);
    EXPECT_LE(yc, 1.0);
    // Subcritical just above, supercritical just below (tolerance 0.001 m).
    if (yc > 0.01 && yc < 0.99) {
      EXPECT_LT(CriticalFlowResidual(*m_, yc + 0.002, q), 0.0);
      EXPECT_GT(CriticalFlowResidual(*m_, yc - 0.002, q), 0.0);
    }
  }
}

}  // namespace
}  // namespace rv
