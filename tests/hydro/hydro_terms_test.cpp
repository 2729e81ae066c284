// Single blocks of the hydrodynamic step: inflow placement, eddy viscosity
// bounds, surface friction and a face closed by barriers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../platform/test_support.h"
#include "hydro/hydro.h"
#include "hydro/hydro_internal.h"
#include "hydro_fixture.h"
#include "input/control_input.h"
#include "model/model.h"

namespace rv {
namespace {

using testing::BasinSpec;
using testing::MakeBasin;

TEST(InflowPlacement, FractionsSumToOne) {
  enum class Placement { kArea, kDensityMiddle, kDensityHeavy, kPumpBack, kPumpBackEmpty };
  for (Placement p : {Placement::kArea, Placement::kDensityMiddle, Placement::kDensityHeavy, Placement::kPumpBack,
                      Placement::kPumpBackEmpty}) {
    SCOPED_TRACE(static_cast<int>(p));
    testing::ScratchDirectory dir;
    BasinSpec spec;
    spec.friction = 0.03;
    auto owner = MakeBasin(spec, [&](Model& m) {
      for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
        for (Int k = 2; k <= m.LAYER_COUNT - 1; ++k) m.WIDTH(k, i) = 14.0 - 2.0 * k;  // narrowing downwards
      }
    });
    Model& m = *owner;
    testing::OpenMessageFiles(m);
    const Int kt = m.KT(1);
    const Int iu = m.CUS(1);
    const Int kb = m.K_BOTTOM(iu);
    for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
      for (Int k = 1; k <= m.LAYER_COUNT; ++k) m.T_CURRENT(k, i) = 25.0 - 3.0 * k;  // stable stratification
    }
    m.QIN_INPUT(1) = 2.0;
    m.TIN_INPUT(1) = 25.0 - 3.0 * (kt + 1.5);  // between layers kt + 1 and kt + 2
    if (p == Placement::kDensityHeavy) m.TIN_INPUT(1) = 4.0;
    m.INFLOW_BY_DENSITY(1) = p == Placement::kDensityMiddle || p == Placement::kDensityHeavy;
    m.PUMPBACK_GENERATING(1) = p == Placement::kPumpBack || p == Placement::kPumpBackEmpty;
    m.PUMPBACK_INTAKE_TOP_LAYER = p == Placement::kPumpBackEmpty ? kb + 1 : kt + 1;
    m.PUMPBACK_INTAKE_BOTTOM_LAYER = m.LAYER_COUNT + 2;  // reaches below the bottom
    testing::Step(m);

    Real sum = 0.0;
    Real placed = 0.0;
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
      sum += m.INFLOW_LAYER_FRACTION(k, 1);
      if (k >= kt && k <= kb) placed += m.U(k, iu - 1) * (k == kt ? m.BHRKT1(iu - 1) : m.BHR(k, iu - 1));
      if (k < kt || k > kb) {
        EXPECT_EQ(m.INFLOW_LAYER_FRACTION(k, 1), 0.0) << "layer " << k;
      }
    }
    EXPECT_NEAR(sum, 1.0, 1e-12);
    EXPECT_NEAR(placed, 2.0, 1e-12);  // the whole inflow enters through the layers with velocities
    switch (p) {
      case Placement::kDensityMiddle:
        EXPECT_EQ(m.K_INFLOW_TOP(1) <= kt + 2 && m.K_INFLOW_BOTTOM(1) >= kt + 2, true);
        EXPECT_GT(m.INFLOW_LAYER_FRACTION(kt + 2, 1), 0.0);
        break;
      case Placement::kDensityHeavy:
        EXPECT_GT(m.INFLOW_LAYER_FRACTION(kb, 1), 0.0);  // enters at the bottom
        break;
      case Placement::kPumpBack:
        EXPECT_EQ(m.K_INFLOW_TOP(1), kt + 1);
        EXPECT_EQ(m.K_INFLOW_BOTTOM(1), kb);
        EXPECT_EQ(m.INFLOW_LAYER_FRACTION(kt, 1), 0.0);
        break;
      case Placement::kPumpBackEmpty:
        EXPECT_EQ(m.INFLOW_LAYER_FRACTION(kt, 1), 1.0);
        break;
      case Placement::kArea:
        EXPECT_NEAR(m.INFLOW_LAYER_FRACTION(kt + 1, 1) / m.INFLOW_LAYER_FRACTION(kt + 2, 1),
                    m.CELL_AREA(kt + 1, iu) / m.CELL_AREA(kt + 2, iu), 1e-12);
        break;
    }
  }
}

// Wind across and along the basin, unstable stratification, barriers in
// two rows of one face and a row opened with no viscosity of its own.
TEST(EddyViscosity, StaysWithinItsFloorAndCeiling) {
  for (const char* closure : {"     RVN", "    NICK", "   PARAB", "     RNG", "   OTHER"}) {
    SCOPED_TRACE(closure);
    testing::ScratchDirectory dir;
    BasinSpec spec;
    spec.closure = closure;
    spec.friction = 0.03;
    spec.implicit = true;
    auto owner = MakeBasin(spec, [&](Model& m) {
      m.WIND_SPEED(1) = 15.0;
      m.PHI(1) = 0.6;
    });
    Model& m = *owner;
    testing::OpenMessageFiles(m);
    const Int kt = m.KT(1);
    m.BARRIER_CELL(kt + 1, 5) = true;
    m.BARRIER_CELL(kt + 2, 5) = true;
    m.AZ(kt + 1, 7) = 0.0;
    m.AZ_SAVED(kt + 1, 7) = 0.0;
    for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
      for (Int k = 1; k <= m.LAYER_COUNT; ++k) m.T_CURRENT(k, i) = 4.0 + 2.0 * k;  // warm water below
    }
    for (int n = 0; n < 30; ++n) {
      testing::Step(m);
      for (Int i = m.CUS(1); i <= m.BRANCH_DOWNSTREAM_SEGMENT(1) - 1; ++i) {
        for (Int k = kt; k <= m.K_BOTTOM_INTERFACE(i) - 1; ++k) {
          if (m.BARRIER_CELL(k, i)) {
            ASSERT_EQ(m.AZ(k, i), 0.0) << k << "," << i << " step " << n;
          } else {
            ASSERT_GE(m.AZ(k, i), 1.4E-6) << k << "," << i << " step " << n;
            ASSERT_LE(m.AZ(k, i), m.AZ_MAXIMUM(1) + 1.4E-6) << k << "," << i << " step " << n;
          }
        }
      }
    }
  }
}

// Manning friction of a single-layer segment of a level branch: the
// hydraulic radius is the face area over the wetted perimeter (bottom and
// two sides).
TEST(MomentumTerms, SingleLayerManningFriction) {
  BasinSpec spec;
  spec.layers = 1;
  spec.layer_height = 2.0;
  spec.elws = 1.8;
  spec.friction = 0.025;
  auto owner = MakeBasin(spec);
  Model& m = *owner;
  const Int kt = m.KT(1);
  ASSERT_TRUE(m.SINGLE_LAYER_SEGMENT(4));
  m.U(kt, 4) = 0.4;
  SelectHydroBranch(m, 1, 1);
  MomentumTerms(m);
  const Real width = spec.width, depth = m.SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE(4);
  const Real perimeter = width + 2.0 * depth;
  const Real radius = width * depth / perimeter;
  const Real expected = m.GRAVITY * 0.025 * 0.025 / std::cbrt(radius) * perimeter * 0.4 * 0.4;
  EXPECT_NEAR(m.BOUNDARY_FRICTION(kt, 4) / expected, 1.0, 1e-6);
}

// A face closed by barriers in every layer carries no flow; the step goes
// on with one warning for the run.
TEST(FlowCorrection, FaceClosedInEveryLayer) {
  testing::ScratchDirectory dir;
  BasinSpec spec;
  spec.friction = 0.03;
  auto owner = MakeBasin(spec);
  Model& m = *owner;
  testing::OpenMessageFiles(m);
  const Int kt = m.KT(1);
  for (Int k = kt; k <= m.K_BOTTOM_INTERFACE(5); ++k) m.BARRIER_CELL(k, 5) = true;
  m.QIN_INPUT(1) = 1.0;
  m.TIN_INPUT(1) = spec.temperature;
  for (int n = 0; n < 5; ++n) testing::Step(m);
  for (Int k = kt; k <= m.K_BOTTOM_INTERFACE(5); ++k) EXPECT_EQ(m.U(k, 5), 0.0);
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) ASSERT_TRUE(std::isfinite(m.Z(i))) << i;
  // The inflow fills the segments above the closed face only.
  EXPECT_LT(m.Z(3), m.Z(8));
  m.io.Close(kWarningFileUnit);
  EXPECT_EQ(testing::TempDir::Read(dir.File("rv.wrn")),
            "Face of segment 5 is closed by barriers in every layer; its flow is not corrected (day 1.000)\r\n");
}

}  // namespace
}  // namespace rv
