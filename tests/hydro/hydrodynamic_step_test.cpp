// The hydrodynamic step driven over many steps in small basins: water at
// rest stays at rest, a seiche keeps its period and volume, wind sets up the
// surface, a sloped channel reaches its normal depth, and every segment's
// volume change is carried by its face and lateral flows.
#include "hydro/hydro.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../platform/test_support.h"
#include "hydro_fixture.h"
#include "input/control_input.h"
#include "model/model.h"
#include "platform/diagnostics.h"

namespace rv {
namespace {

using testing::BasinSpec;
using testing::MakeBasin;
using testing::MaxVelocity;
using testing::Step;

// Largest departure, in m, of the surface of branch 1 from the elevations in elws0, which must
// come from Surfaces: it is indexed by segment number.
Real MaxSurfaceChange(const Model& m, const std::vector<Real>& elws0) {
  Real d = 0.0;
  for (Int i = m.CUS(1); i <= m.BRANCH_DOWNSTREAM_SEGMENT(1); ++i) {
    const Real elws = m.EL_LAYER_TOP(m.KT(1), i) - m.Z(i) * m.COS_BRANCH_SLOPE(1);
    d = std::max(d, std::abs(elws - elws0[static_cast<std::size_t>(i)]));
  }
  return d;
}

// Slot 0 stays unused so that the index is the segment number. The layer-top elevation less Z,
// scaled by the cosine of the slope, gives the surface, because Z is measured downwards from the
// layer top.
std::vector<Real> Surfaces(const Model& m) {
  std::vector<Real> e(static_cast<std::size_t>(m.SEGMENT_COUNT + 1), 0.0);
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) e[static_cast<std::size_t>(i)] = m.EL_LAYER_TOP(m.KT(1), i) - m.Z(i) * m.COS_BRANCH_SLOPE(1);
  return e;
}

// Nothing drives the water here, so any motion comes from terms that fail to cancel. Every closure
// is combined with both friction laws and both schemes, over a flat basin, a stratified one with
// irregular widths and a sloped one.
TEST(HydrodynamicStep, LakeAtRestStaysAtRest) {
  enum class Kind { kFlat, kStratifiedVaryingWidths, kSlopedUniform };
  const std::vector<const char*> closures = {"     RVN", "    NICK", "   PARAB", "     RNG", "     TKE"};
  for (Kind kind : {Kind::kFlat, Kind::kStratifiedVaryingWidths, Kind::kSlopedUniform}) {
    for (const char* closure : closures) {
      for (bool manning : {true, false}) {
        for (bool implicit : {true, false}) {
          SCOPED_TRACE(std::string("kind ") + std::to_string(static_cast<int>(kind)) + " closure '" + closure +
                       "' " + (manning ? "Manning" : "Chezy") + (implicit ? " implicit" : " explicit"));
          BasinSpec spec;
          spec.closure = closure;
          spec.manning = manning;
          spec.implicit = implicit;
          // The same field holds Manning's n or Chezy's C, so its size has to follow the friction
          // law chosen.
          spec.friction = manning ? 0.03 : 50.0;
          spec.temperature = 12.0;
          if (kind == Kind::kSlopedUniform) spec.slope = 0.002;
          auto owner = MakeBasin(spec, [&](Model& m) {
            if (kind != Kind::kStratifiedVaryingWidths) return;
            for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
              // Widths jump between neighbouring cells in both directions: in segment 2, layer 2
              // is 6 + 3 - 1 = 8 m wide and layer 3 is 6 + 6 - 1.5 = 10.5 m.
              for (Int k = 2; k <= m.LAYER_COUNT - 1; ++k) m.WIDTH(k, i) = 6.0 + 3.0 * ((i + k) % 3) - 0.5 * k;
            }
          });
          Model& m = *owner;
          testing::ScratchDirectory dir;
          testing::OpenMessageFiles(m);
          if (kind == Kind::kStratifiedVaryingWidths) {
            for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
              for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
                // Active layers 2 to 6 run from 18 down to 6 deg C, alike in every segment. The
                // water is stably layered and has no density difference along the basin that could
                // set it moving.
                m.T_CURRENT(k, i) = 24.0 - 3.0 * k;
                m.T2(k, i) = m.T_CURRENT(k, i);
              }
            }
          }
          const std::vector<Real> elws0 = Surfaces(m);
          try {
            // One pass per step means that no step was rejected and repeated, which still water
            // gives no reason for.
            for (int n = 0; n < 200; ++n) ASSERT_EQ(Step(m), 1) << "step " << n;
          } catch (const RunStop&) {
            ADD_FAILURE() << "stopped";
          }
          m.io.Close(kWarningFileUnit);
          EXPECT_EQ(testing::TempDir::Read(dir.File("rv.wrn")), "");
          EXPECT_LT(MaxVelocity(m), 1e-12);
          EXPECT_LT(MaxSurfaceChange(m, elws0), 1e-12);
        }
      }
    }
  }
}


// Water-surface elevation of segment i, m.
Real SurfaceElevation(const Model& m, Int i) {
  return m.EL_LAYER_TOP(m.KT(1), i) - m.Z(i) * m.COS_BRANCH_SLOPE(1);
}

// The surface starts as half a cosine wave, the basin's lowest mode, and swings freely. The period
// comes from the times at which the surface of segment 2 rises through its mean level.
TEST(HydrodynamicStep, SeicheKeepsItsPeriodAndVolume) {
  BasinSpec spec;  // 10 segments of 100 m, 4.5 m deep
  spec.dlt = 2.0;
  spec.manning = false;
  spec.friction = 0.0;  // no friction
  const Real amplitude = 0.01;
  auto owner = MakeBasin(spec, [&](Model& m) {
    for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
      // The boundary columns 1 and 12 copy their active neighbours. Segment 2, centred 50 m from
      // the end, starts 0.0099 m high and segment 11 equally low, so the mean level stays at
      // spec.elws.
      const Int j = std::clamp(i, 2, 11);
      m.ELWS(i) = spec.elws + amplitude * std::cos(m.PI * (j - 1.5) / 10.0);
    }
  });
  Model& m = *owner;
  testing::ScratchDirectory dir;
  testing::OpenMessageFiles(m);
  const Real volume0 = testing::BranchVolume(m);
  Real previous = SurfaceElevation(m, 2) - spec.elws;
  std::vector<Real> crossings;
  std::vector<Real> peaks;
  Real peak = 0.0;
  Real max_volume_error = 0.0;
  for (int n = 1; n <= 1500; ++n) {
    ASSERT_EQ(Step(m), 1);
    max_volume_error = std::max(max_volume_error, std::abs(testing::BranchVolume(m) - volume0) / volume0);
    const Real eta = SurfaceElevation(m, 2) - spec.elws;
    if (previous < 0.0 && eta >= 0.0) {
      // Linear interpolation between the two steps around the crossing: from -0.002 to 0.006 m the
      // fraction is 0.25, so the time is (n - 0.75) * dlt.
      crossings.push_back((n - 1 + previous / (previous - eta)) * spec.dlt);
      peaks.push_back(peak);
      peak = 0.0;
    }
    peak = std::max(peak, std::abs(eta));
    previous = eta;
  }
  ASSERT_GE(crossings.size(), 5u);
  // The crossings bound one period fewer than their number.
  const Real period = (crossings.back() - crossings.front()) / static_cast<Real>(crossings.size() - 1);
  // A wave crosses the 1000 m basin and returns at the shallow-water speed sqrt(g h), which takes
  // about 301 s; the 3000 s of the run hold nearly ten periods.
  const Real expected = 2.0 * 1000.0 / std::sqrt(m.GRAVITY * 4.5);
  EXPECT_NEAR(period / expected, 1.0, 0.01) << period << " s against " << expected << " s";
  // The first peak covers only the part of a swing before the first crossing, so the comparison
  // starts with the two full oscillations that follow it.
  for (std::size_t j = 2; j < peaks.size(); ++j) EXPECT_LE(peaks[j], peaks[j - 1]) << "oscillation " << j;
  EXPECT_LT(peaks.back(), amplitude);
  EXPECT_LT(max_volume_error, 1e-12);
}

// One step of a basin with an upstream inflow, a lateral source and an
// outflow at the downstream end: each segment's volume change is what its
// faces and lateral flows carry.
TEST(HydrodynamicStep, VolumeChangeOfEverySegmentMatchesItsFlows) {
  // HydrodynamicStep is called directly instead of through Step, because the check needs the old
  // and the new surface areas side by side and EndOfStep overwrites the old ones.
  for (bool downstream_head : {false, true}) {
    SCOPED_TRACE(downstream_head ? "downstream head" : "downstream outflow");
    BasinSpec spec;
    spec.friction = 0.03;
    auto owner = MakeBasin(spec, [&](Model& m) {
      if (!downstream_head) return;
      m.DOWNSTREAM_FLOW_BOUNDARY(1) = false;
      m.DOWNSTREAM_HEAD_BOUNDARY(1) = true;
      m.DOWNSTREAM_EXTERNAL_HEAD(1) = true;
      m.BRANCH_DOWNSTREAM_HEAD_SEGMENT(1) = -1;
    });
    Model& m = *owner;
    testing::ScratchDirectory dir;
    testing::OpenMessageFiles(m);
    m.QIN_INPUT(1) = 3.0;
    m.TIN_INPUT(1) = spec.temperature;
    // In the head case the level outside is 0.1 m below the initial surface of 4.5 m.
    m.ELDH(1) = 4.4;
    const Int kt = m.KT(1);
    const Int iu = m.CUS(1);
    const Int id = m.BRANCH_DOWNSTREAM_SEGMENT(1);
    auto sources = [&](Model& mm) {
      mm.Q_SOURCE_SINK(kt + 1, 5) = 0.7;
      mm.Q_SOURCE_SINK(kt, 8) = -0.4;
      if (!downstream_head) mm.QOUT(kt + 1, 1) = 1.5;
    };
    for (int n = 0; n < 30; ++n) {
      m.DLT_STABLE = 1.0E10;
      // Set again for every step, since EndOfStep clears the lateral flows.
      sources(m);
      ASSERT_TRUE(HydrodynamicStep(m));
      auto face_flow = [&](Int i) {
        Real q = 0.0;
        // U sits at the downstream face of segment i. The surface layer has its own face area,
        // BHRKT1, as its thickness varies with the water level; the layers below use BHR.
        for (Int k = kt; k <= m.K_BOTTOM(i); ++k) q += m.U(k, i) * (k == kt ? m.BHRKT1(i) : m.BHR(k, i));
        return q;
      };
      for (Int i = iu; i <= id; ++i) {
        Real lateral = 0.0;
        for (Int k = kt; k <= m.K_BOTTOM(i); ++k) lateral += m.Q_SOURCE_SINK(k, i);
        const Real change = (m.SURFACE_LAYER_AREA_NEW(i) - m.SURFACE_LAYER_AREA(i)) * m.SEGMENT_LENGTH(i);
        // Flow through face i - 1 enters the segment and flow through face i leaves it; lateral
        // flow counts as positive when it adds water.
        const Real carried = m.DLT * (face_flow(i - 1) - face_flow(i) + lateral);
        EXPECT_NEAR(change, carried, 1e-9) << "segment " << i << " step " << n;
      }
      testing::EndOfStep(m);
    }
  }
}

// In a closed basin of one layer no return flow can form below the surface, so the steady state
// has no velocity and no bottom friction. The surface slope alone then balances the wind stress.
TEST(HydrodynamicStep, WindSetsUpTheSurfaceOfAClosedBasin) {
  BasinSpec spec;
  spec.layers = 1;
  spec.layer_height = 2.0;
  spec.elws = 1.8;
  spec.length = 100.0;
  spec.dlt = 20.0;
  spec.friction = 0.02;
  auto owner = MakeBasin(spec, [&](Model& m) { m.WIND_SPEED(1) = 10.0; });
  Model& m = *owner;
  testing::ScratchDirectory dir;
  testing::OpenMessageFiles(m);
  ASSERT_TRUE(m.SINGLE_LAYER_SEGMENT(5));
  // 60000 s of steady wind, long enough for the initial oscillation to die out.
  for (int n = 0; n < 3000; ++n) ASSERT_EQ(Step(m), 1);
  const Int iu = m.CUS(1);
  const Int id = m.BRANCH_DOWNSTREAM_SEGMENT(1);
  // The two end segments are compared centre to centre, 9 * 100 = 900 m apart.
  const Real slope = (SurfaceElevation(m, id) - SurfaceElevation(m, iu)) / ((id - iu) * spec.length);
  // Kinematic wind stress (stress over water density) at 10 m/s, drag 0.0005 sqrt(W).
  const Real tau = 0.00125 * 10.0 * 10.0 * 0.0005 * std::sqrt(10.0);
  // Balance of stress and pressure over the depth: about 1.98e-4 / (9.81 * 1.8) = 1.12e-5, or 1 cm
  // over the 900 m.
  const Real analytic = tau / (m.GRAVITY * spec.elws);
  EXPECT_NEAR(slope / analytic, 1.0, 0.01) << slope << " against " << analytic;
  EXPECT_LT(MaxVelocity(m), 1e-6);
}

// With steady inflow and the outer level held at normal depth, gravity along the slope balances
// friction, and the depth should become the same in every segment.
TEST(HydrodynamicStep, SlopedChannelReachesManningNormalDepth) {
  const Real q = 5.0, n = 0.03, s = 0.0005, b = 10.0;
  // Normal depth: Q = A R^(2/3) S^(1/2) / n with A = b h, R = A / (b + 2 h).
  auto discharge = [&](Real h) { return b * h * std::pow(b * h / (b + 2.0 * h), 2.0 / 3.0) * std::sqrt(s) / n; };
  Real lo = 0.01, hi = 2.0;
  // Bisection: discharge grows with depth, so the midpoint replaces the lower bound when it
  // carries too little and the upper one otherwise. The range brackets the answer, as 2 m would
  // carry about 18.9 m3/s; the root is near 0.84 m.
  for (int it = 0; it < 200; ++it) (discharge(0.5 * (lo + hi)) < q ? lo : hi) = 0.5 * (lo + hi);
  const Real normal = 0.5 * (lo + hi);

  BasinSpec spec;
  spec.layers = 1;
  spec.layer_height = 3.0;  // one layer holds the whole depth
  spec.slope = s;
  spec.elws = 2.9;          // deeper than normal: the channel drains to it
  spec.dlt = 10.0;
  spec.friction = n;
  auto owner = MakeBasin(spec, [&](Model& m) {
    m.DOWNSTREAM_FLOW_BOUNDARY(1) = false;
    m.DOWNSTREAM_HEAD_BOUNDARY(1) = true;
    m.DOWNSTREAM_EXTERNAL_HEAD(1) = true;
    m.BRANCH_DOWNSTREAM_HEAD_SEGMENT(1) = -1;
  });
  Model& m = *owner;
  testing::ScratchDirectory dir;
  testing::OpenMessageFiles(m);
  const Int id = m.BRANCH_DOWNSTREAM_SEGMENT(1);
  const Int kb = m.K_BOTTOM(id);
  // The head at the downstream face: normal depth above the bottom there.
  const Real bottom_face = 0.5 * (m.EL_LAYER_TOP(kb + 1, id) + m.EL_LAYER_TOP(kb + 1, id + 1));
  // Depth is measured at right angles to the bed; the cosine turns it into a difference in
  // elevation.
  m.ELDH(1) = bottom_face + normal * m.COS_BRANCH_SLOPE(1);
  m.QIN_INPUT(1) = q;
  m.TIN_INPUT(1) = spec.temperature;
  ASSERT_TRUE(m.SINGLE_LAYER_SEGMENT(5));
  for (int k = 0; k < 6000; ++k) ASSERT_EQ(Step(m), 1);
  for (Int i = m.CUS(1); i <= id; ++i) {
    // Checking every segment, not just the outlet where the level is imposed, shows that the flow
    // is uniform along the channel.
    EXPECT_NEAR(m.SURFACE_LAYER_THICKNESS(i) / normal, 1.0, 0.01) << "segment " << i;
  }
}

}  // namespace
}  // namespace rv
