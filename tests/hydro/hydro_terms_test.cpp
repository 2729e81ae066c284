// Single blocks of the hydrodynamic step: inflow placement, eddy viscosity
// bounds, surface friction and a face closed by barriers.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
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

// Lengths (m) of the active segments of a branch of five: uneven, so that a
// length taken from the wrong segment or end shows.
constexpr Real kUnevenLengths[] = {80.0, 230.0, 120.0, 310.0, 60.0};

void UnevenLengths(Model& m) {
  for (Int n = 0; n < 5; ++n)
    m.SEGMENT_LENGTH(m.BRANCH_UPSTREAM_SEGMENT(1) + n) = kUnevenLengths[n];
}

// The fetch of a wind blowing down the branch is the length of water from
// the upstream end to the downstream face of the segment, that of a wind
// blowing up the branch the length from its upstream face to the
// downstream end.
TEST(WindForcing, FetchRunsFromTheEndTheWindComesFrom) {
  BasinSpec spec;
  spec.segments = 5;
  auto owner = MakeBasin(spec, UnevenLengths);
  Model& m = *owner;
  m.WIND_SPEED(1) = 6.0;
  const Int us = m.BRANCH_UPSTREAM_SEGMENT(1);
  for (const Real phi : {0.3, std::numbers::pi - 0.3}) {
    SCOPED_TRACE(phi);
    m.PHI(1) = phi;  // the segments point along 0 rad
    SelectHydroBranch(m, 1, 1);
    WindForcing(m);
    for (Int n = 0; n < 5; ++n) {
      Real upstream = 0.0, downstream = 0.0;
      for (Int j = 0; j < 5; ++j) (j <= n ? upstream : downstream) += kUnevenLengths[j];
      downstream += kUnevenLengths[n];
      EXPECT_EQ(m.FETCH_LENGTH(us + n), std::cos(phi) > 0.0 ? upstream : downstream)
          << "segment " << us + n;
    }
  }
}

// The drag coefficient at the edges of its table: none below 1 m/s,
// 0.0005 sqrt(W) from 1 m/s on, 0.0026 from 15 m/s on.  Measured at 10 m,
// the wind is its own 10 m value.
TEST(WindForcing, DragTableEdges) {
  struct Case {
    Real wind, drag;
  };
  const Case cases[] = {{0.0, 0.0},
                        {0.999, 0.0},
                        {1.0, 0.0005},
                        {6.25, 0.00125},
                        {14.999, 0.0005 * std::sqrt(14.999)},
                        {15.0, 0.0026},
                        {22.0, 0.0026}};
  BasinSpec spec;
  spec.segments = 3;
  auto owner = MakeBasin(spec);
  Model& m = *owner;
  const Int i = m.CUS(1) + 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wind);
    m.WIND_SPEED(1) = c.wind;
    SelectHydroBranch(m, 1, 1);
    WindForcing(m);
    ASSERT_EQ(m.WIND_SPEED_10M(i), c.wind);
    EXPECT_DOUBLE_EQ(m.WIND_DRAG_COEFFICIENT(i), c.drag);
  }
}

// Horizontal dispersion of momentum over uneven segment lengths: a velocity
// that grows linearly along the branch has none, one that grows with the
// square of the distance has the viscosity times the face area times its
// second derivative, in every layer (the face velocities sit at the
// downstream faces of the segments, one segment length apart).
TEST(MomentumTerms, DispersionFollowsTheCurvatureOverUnevenLengths) {
  BasinSpec spec;
  spec.segments = 5;
  auto owner = MakeBasin(spec, UnevenLengths);
  Model& m = *owner;
  const Real ax = 1.7;
  m.HORIZONTAL_VISCOSITY_COEFFICIENT(1) = ax;
  const Int kt = m.KT(1), iu = m.CUS(1), id = m.BRANCH_DOWNSTREAM_SEGMENT(1);
  std::vector<Real> x(static_cast<std::size_t>(m.SEGMENT_COUNT) + 1, 0.0);  // face positions, m
  for (Int i = iu; i <= id; ++i)
    x[static_cast<std::size_t>(i)] = x[static_cast<std::size_t>(i) - 1] + m.SEGMENT_LENGTH(i);
  for (const bool square : {false, true}) {
    SCOPED_TRACE(square ? "quadratic" : "linear");
    // u = 0.05 + 2e-4 x, or 1e-6 x^2 (m/s).
    for (Int i = iu - 1; i <= id; ++i) {
      const Real xi = x[static_cast<std::size_t>(i)];
      for (Int k = kt; k <= m.K_BOTTOM(i); ++k)
        m.U(k, i) = square ? 1e-6 * xi * xi : 0.05 + 2e-4 * xi;
    }
    SelectHydroBranch(m, 1, 1);
    MomentumTerms(m);
    for (Int i = iu; i <= id - 1; ++i) {
      for (Int k = kt; k <= m.K_BOTTOM_INTERFACE(i); ++k) {
        const Real area = k == kt ? m.SURFACE_LAYER_AREA(i) : m.CELL_AREA(k, i);
        const Real expected = square ? ax * area * 2e-6 : 0.0;
        EXPECT_NEAR(m.HORIZONTAL_MOMENTUM_DISPERSION(k, i), expected, 1e-12 * ax * area * 2e-6)
            << "layer " << k << ", face " << i;
      }
    }
  }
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
