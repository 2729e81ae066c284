// The transport and kinetics drivers: which fields each pass moves, what the
// passes conserve, and where the kinetic flux sums land.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "constituent_fixture.h"
#include "constituents/constituent_step.h"
#include "constituents/constituents.h"
#include "transport/transport.h"

namespace rv {
namespace {

using test::MakeStepModel;
using test::ModelContent;

enum class Scheme { kUpwind, kQuickest, kUltimate };
constexpr Scheme kSchemes[] = {Scheme::kUpwind, Scheme::kQuickest, Scheme::kUltimate};
const char* Name(Scheme s) {
  return s == Scheme::kUpwind ? "upwind" : s == Scheme::kQuickest ? "QUICKEST" : "ULTIMATE";
}

// A closed circulation in every branch: velocities from a stream function
// that vanishes on the surface, the bed and both end faces, so that every
// cell's inflow equals its outflow and no water crosses the ends.
void CloseBasins(Model& m, Scheme scheme, std::mt19937& rng) {
  std::uniform_real_distribution<Real> r(-1.0, 1.0);
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    m.UPWIND(jw) = scheme == Scheme::kUpwind;
    m.ULTIMATE(jw) = scheme == Scheme::kUltimate;
    const Int jb = jw;
    const Int kt = m.KT(jw);
    const Int cus = m.CUS(jb);
    const Int ds = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
    const Int kb = m.K_BOTTOM(cus);
    Array<Real, 2> psi;  // (interface below layer K, face I), m3/s
    psi.Create(m.LAYER_COUNT, m.SEGMENT_COUNT);
    for (Int i = cus; i <= ds - 1; ++i) {
      for (Int k = kt; k <= kb - 1; ++k) psi(k, i) = 0.6 * r(rng);
    }
    for (Int i = cus; i <= ds - 1; ++i) {
      for (Int k = kt; k <= kb; ++k) {
        const Real area = k == kt ? m.BHRKT1(i) : m.BHR(k, i);
        m.U(k, i) = (psi(k, i) - psi(k - 1, i)) / area;
        m.HORIZONTAL_DIFFUSIVITY(k, i) = 3.0;
      }
    }
    for (Int i = cus; i <= ds; ++i) {
      for (Int k = kt; k <= kb - 1; ++k) {
        m.W(k, i) = -(psi(k, i) - psi(k, i - 1)) / (m.WIDTH_LAYER_BOTTOM(k, i) * m.SEGMENT_LENGTH(i));
        m.VERTICAL_DIFFUSIVITY(k, i) = 0.002;
        m.VERTICAL_DIFFUSIVITY_LIMITED(k, i) = 2e-4;
      }
    }
  }
  InterpolationMultipliers(m);
}

// The new level becomes the start of the next step, as the end-of-step
// update does.
void NextStep(Model& m) {
  CopyWhole(m.T2, m.T_CURRENT);
  CopyWhole(m.C_NEW, m.C_OLD);
}

TEST(ConstituentStep, ClosedBasinsKeepHeatAndTracerInEveryScheme) {
  for (Scheme scheme : kSchemes) {
    auto model = MakeStepModel({.waterbodies = 2, .segments = 5, .layers = 4, .generic = 1});
    Model& m = *model;
    std::mt19937 rng(11);
    std::uniform_real_distribution<Real> r(0.0, 1.0);
    CloseBasins(m, scheme, rng);
    m.DLT = 120.0;
    m.CONSTITUENTS_ACTIVE = true;
    m.ACTIVE_CONSTITUENT_COUNT = 1;
    const Int tracer = 2;  // the generic constituent
    m.ACTIVE_CONSTITUENT_INDEX(1) = tracer;
    for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
      for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
        m.T_CURRENT(k, i) = 4.0 + 20.0 * r(rng);
        m.C_OLD(k, i, tracer) = m.C_NEW(k, i, tracer) = 100.0 * r(rng);
      }
    }
    View<Real, 2> c_old = m.C_OLD.Slice(tracer);
    const Real heat = ModelContent(m, m.T_CURRENT);
    const Real mass = ModelContent(m, c_old);
    const Real t0 = m.T_CURRENT(m.KT(2), m.CUS(2) + 1);
    for (int step = 0; step < 500; ++step) {
      TemperatureTransport(m);
      ConstituentStep(m);
      NextStep(m);
    }
    EXPECT_GT(std::abs(m.T_CURRENT(m.KT(2), m.CUS(2) + 1) - t0), 0.01) << Name(scheme);
    EXPECT_NEAR(ModelContent(m, m.T_CURRENT) / heat, 1.0, 1e-12) << Name(scheme);
    EXPECT_NEAR(ModelContent(m, c_old) / mass, 1.0, 1e-12) << Name(scheme);
  }
}

TEST(ConstituentStep, TracerMovesLikeHeatAndHeatIgnoresTheConstituents) {
  // The same start field, sources and kinetic rates in both: the tracer pass
  // reuses the vertical coefficients of the temperature pass and must give
  // the temperature's result exactly, and turning the constituents on (with
  // kinetic rates everywhere) must not change the temperature.
  auto model = MakeStepModel({.waterbodies = 2, .segments = 4, .layers = 3, .generic = 1});
  Model& m = *model;
  std::mt19937 rng(5);
  std::uniform_real_distribution<Real> r(0.0, 1.0);
  CloseBasins(m, Scheme::kUltimate, rng);
  const Int tracer = 2;
  m.ACTIVE_CONSTITUENT_COUNT = 1;
  m.ACTIVE_CONSTITUENT_INDEX(1) = tracer;
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
      m.T_CURRENT(k, i) = m.C_OLD(k, i, tracer) = m.C_NEW(k, i, tracer) = 4.0 + 20.0 * r(rng);
      m.T_SOURCE_SINK(k, i) = m.C_BOUNDARY_SOURCE_SINK(k, i, tracer) = r(rng) - 0.5;
    }
  }
  TemperatureTransport(m);
  Array<Real, 2> off;
  off.Create(m.LAYER_COUNT, m.SEGMENT_COUNT);
  CopyWhole(m.T2, off);

  m.CONSTITUENTS_ACTIVE = true;
  for (Real& rate : m.C_KINETIC_SOURCE_SINK) rate = 1e-3;
  TemperatureTransport(m);
  // Only the tracer's own kinetic rate separates it from the temperature.
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) m.C_KINETIC_SOURCE_SINK(k, i, tracer) = 0.0;
  }
  // Boundary terms of no flow leave the sources as set.
  ConstituentStep(m);
  for (Int jw = 1; jw <= 2; ++jw) {
    for (Int i = m.CUS(jw); i <= m.BRANCH_DOWNSTREAM_SEGMENT(jw); ++i) {
      for (Int k = m.KT(jw); k <= m.K_BOTTOM(i); ++k) {
        EXPECT_EQ(m.T2(k, i), off(k, i)) << "temperature of cell " << k << ", " << i;
        EXPECT_EQ(m.C_NEW(k, i, tracer), m.T2(k, i)) << "tracer of cell " << k << ", " << i;
      }
    }
  }
}

TEST(HeatStep, EveryBranchGetsItsBoundaryHeatAtItsOwnSurface) {
  // Two waterbodies with surface layers 2 and 3, surface exchange off: the
  // heat pass gives each branch the evaporation of its own surface cells.
  auto model = MakeStepModel({.waterbodies = 2, .segments = 3, .layers = 2, .generic = 0});
  Model& m = *model;
  for (Int jw = 1; jw <= 2; ++jw) {
    m.HEAT_EXCHANGE_OFF(jw) = true;
    m.EVAPORATION(jw) = true;
  }
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
    m.EV(i) = 1e-3 * i;
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) m.T_CURRENT(k, i) = 5.0 + k + 0.5 * i;
  }
  HeatStep(m);
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
    const Int jw = i <= m.SEGMENT_COUNT / 2 ? 1 : 2;
    const bool active = i >= m.CUS(jw) && i <= m.BRANCH_DOWNSTREAM_SEGMENT(jw);
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
      const Real expected = active && k == m.KT(jw) ? -m.EV(i) * m.T_CURRENT(k, i) : 0.0;
      EXPECT_EQ(m.T_SOURCE_SINK(k, i), expected) << "cell " << k << ", " << i;
    }
  }
  for (Int jb = 1; jb <= 2; ++jb) {
    Real volume = 0.0;
    for (Int i = m.CUS(jb); i <= m.BRANCH_DOWNSTREAM_SEGMENT(jb); ++i) volume -= m.DLT * m.EV(i);
    EXPECT_NEAR(m.VOLEV(jb), volume, 1e-15) << "branch " << jb;
  }
}

TEST(ConstituentStep, FluxSumsOfEachWaterbodySitInItsOwnSurfaceRow) {
  auto model = MakeStepModel({.waterbodies = 2, .segments = 3, .layers = 2, .generic = 0});
  Model& m = *model;
  m.CONSTITUENTS_ACTIVE = true;
  const Int term = 68;
  for (Int jw = 1; jw <= 2; ++jw) {
    m.FLUX_ACCUMULATION(jw) = true;
    m.FLUX_OUTPUT_COUNT(jw) = 1;
    m.KINETIC_FLUX_LIST(1, jw) = term;
  }
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) m.KINETIC_FLUX(k, i, term) = 1e-6 * (k + 10 * i);
  }
  m.DLT = 90.0;
  // The current indices left by an earlier phase point at waterbody 1.
  m.CURRENT_SURFACE_LAYER = m.KT(1);
  ConstituentStep(m);
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
    const Int jw = i <= m.SEGMENT_COUNT / 2 ? 1 : 2;
    const bool active = i >= m.CUS(jw) && i <= m.BRANCH_DOWNSTREAM_SEGMENT(jw);
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
      const bool cell = active && k >= m.KT(jw) && k <= m.K_BOTTOM(i);
      const Real volume = k == m.KT(jw) ? m.SURFACE_LAYER_VOLUME(i) : m.CELL_VOLUME(k, i);
      const Real expected = cell ? m.KINETIC_FLUX(k, i, term) * volume * m.DLT : 0.0;
      EXPECT_EQ(m.KINETIC_FLUX_SUM(k, i, term), expected) << "cell " << k << ", " << i;
    }
  }
}

TEST(ConstituentStep, FluxSumsCoverOnlyTheActiveSegmentsOfEachBranch) {
  // One waterbody of two branches (segments 2 .. 4 and 7 .. 9, boundary
  // columns 1, 5, 6 and 10); the second branch has lost segment 7.
  auto model = MakeStepModel({.waterbodies = 2, .segments = 3, .layers = 2, .generic = 0});
  Model& m = *model;
  m.WATERBODY_COUNT = 1;
  m.WATERBODY_LAST_BRANCH(1) = 2;
  m.CUS(2) = 8;
  for (Int i = 7; i <= 10; ++i) m.K_BOTTOM(i) = m.K_BOTTOM(2);
  m.CONSTITUENTS_ACTIVE = true;
  const Int term = 16;
  m.FLUX_ACCUMULATION(1) = true;
  m.FLUX_OUTPUT_COUNT(1) = 1;
  m.KINETIC_FLUX_LIST(1, 1) = term;
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) m.KINETIC_FLUX(k, i, term) = 2e-6 * (k + i);
  }
  ConstituentStep(m);
  const Int kt = m.KT(1);
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
    const bool active = (i >= 2 && i <= 4) || (i >= 8 && i <= 9);
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
      const bool cell = active && k >= kt && k <= m.K_BOTTOM(i);
      const Real volume = k == kt ? m.SURFACE_LAYER_VOLUME(i) : m.CELL_VOLUME(k, i);
      const Real expected = cell ? m.KINETIC_FLUX(k, i, term) * volume * m.DLT : 0.0;
      EXPECT_EQ(m.KINETIC_FLUX_SUM(k, i, term), expected) << "cell " << k << ", " << i;
    }
  }
}

}  // namespace
}  // namespace rv
