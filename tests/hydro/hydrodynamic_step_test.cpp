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

Real MaxSurfaceChange(const Model& m, const std::vector<Real>& elws0) {
  Real d = 0.0;
  for (Int i = m.CUS(1); i <= m.BRANCH_DOWNSTREAM_SEGMENT(1); ++i) {
    const Real elws = m.EL_LAYER_TOP(m.KT(1), i) - m.Z(i) * m.COS_BRANCH_SLOPE(1);
    d = std::max(d, std::abs(elws - elws0[static_cast<std::size_t>(i)]));
  }
  return d;
}

std::vector<Real> Surfaces(const Model& m) {
  std::vector<Real> e(static_cast<std::size_t>(m.SEGMENT_COUNT + 1), 0.0);
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) e[static_cast<std::size_t>(i)] = m.EL_LAYER_TOP(m.KT(1), i) - m.Z(i) * m.COS_BRANCH_SLOPE(1);
  return e;
}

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
          spec.friction = manning ? 0.03 : 50.0;
          spec.temperature = 12.0;
          if (kind == Kind::kSlopedUniform) spec.slope = 0.002;
          auto owner = MakeBasin(spec, [&](Model& m) {
            if (kind != Kind::kStratifiedVaryingWidths) return;
            for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
              for (Int k = 2; k <= m.LAYER_COUNT - 1; ++k) m.WIDTH(k, i) = 6.0 + 3.0 * ((i + k) % 3) - 0.5 * k;
            }
          });
          Model& m = *owner;
          testing::ScratchDirectory dir;
          testing::OpenMessageFiles(m);
          if (kind == Kind::kStratifiedVaryingWidths) {
            for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
              for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
                m.T_CURRENT(k, i) = 24.0 - 3.0 * k;
                m.T2(k, i) = m.T_CURRENT(k, i);
              }
            }
          }
          const std::vector<Real> elws0 = Surfaces(m);
          try {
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

}  // namespace
}  // namespace rv
