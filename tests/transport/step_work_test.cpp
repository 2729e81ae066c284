// The transport work of a step is formed once per branch and read by every
// pass of that step: a pass with work formed for another step, another time
// step or another surface, or (with bounds checks) from other velocities,
// stops the program; work formed again for the new inputs gives the same
// bits as a model that never had the old ones.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "transport/transport.h"
#include "transport_fixture.h"

namespace rv {
namespace {

using testing::BranchSpec;
using testing::MakeBranchModel;
using testing::Scheme;
using testing::SchemeName;
using testing::SetScheme;
using testing::TransportPass;

struct Branch {
  std::unique_ptr<Model> owner;
  Array<Real, 2> old_level, new_level, source, kinetic;
  explicit Branch(Scheme scheme) : owner(MakeBranchModel(BranchSpec{6, 4, 100.0, 1.0, 10.0})) {
    Model& m = *owner;
    SetScheme(m, scheme);
    m.DLT = 60.0;
    CreateEach(Extents(m.LAYER_COUNT, m.SEGMENT_COUNT), old_level, new_level, source, kinetic);
    for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
      for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
        old_level(k, i) = 5.0 + 0.3 * i + (k == 3 ? 2.0 : 0.0);
        if (i < m.SEGMENT_COUNT - 1 && k >= 2 && k <= 5) m.U(k, i) = (i + k) % 3 == 0 ? -0.2 : 0.25;
        m.W(k, i) = k >= 2 && k < 5 ? ((i + k) % 2 == 0 ? 3.0e-4 : -2.0e-4) : 0.0;
        m.HORIZONTAL_DIFFUSIVITY(k, i) = 1.0;
        m.VERTICAL_DIFFUSIVITY(k, i) = m.VERTICAL_DIFFUSIVITY_LIMITED(k, i) = 1.0e-4;
      }
    }
  }
  Model& M() { return *owner; }
  void Pass(bool form_work) { TransportPass(M(), old_level, new_level, source, kinetic, form_work); }
};

bool SameBits(const Indexed<Real, 2>& a, const Indexed<Real, 2>& b) {
  return std::memcmp(a.Data(), b.Data(), static_cast<std::size_t>(a.Size()) * sizeof(Real)) == 0;
}

TEST(TransportStepWorkDeathTest, APassWithWorkOfAnotherStepStops) {
  struct Case {
    const char* what;
    std::function<void(Model&)> change;
    bool bounds_checked_only;
  };
  const Case cases[] = {
      {"step", [](Model& m) { m.NIT += 1; }, false},
      {"time step", [](Model& m) { m.DLT *= 0.5; }, false},
      {"surface layer", [](Model& m) { m.KT(1) += 1; }, false},
      {"input", [](Model& m) { m.U(3, 4) = -m.U(3, 4); }, true},
      {"input", [](Model& m) { m.W(2, 5) = 0.0; }, true},
      {"input", [](Model& m) { m.SURFACE_LAYER_THICKNESS_NEW(3) *= 0.9; }, true},
  };
#ifdef RV_BOUNDS_CHECK
  const bool bounds_checked = true;
#else
  const bool bounds_checked = false;
#endif
  for (Scheme scheme : {Scheme::kUpwind, Scheme::kQuickest, Scheme::kUltimate}) {
    for (const Case& c : cases) {
      if (c.bounds_checked_only && !bounds_checked) continue;
      Branch b(scheme);
      b.Pass(true);
      b.Pass(false);  // a second quantity of the same step reads the same work
      c.change(b.M());
      EXPECT_DEATH(b.Pass(false), std::string("transport step work of branch 1 .* its ") + c.what)
          << SchemeName(scheme) << ", " << c.what;
    }
  }
}

TEST(TransportStepWork, WorkFormedAgainForNewVelocitiesMatchesAFreshModel) {
  for (Scheme scheme : {Scheme::kUpwind, Scheme::kQuickest, Scheme::kUltimate}) {
    Branch moved(scheme), fresh(scheme);
    moved.Pass(true);
    for (Model* m : {&moved.M(), &fresh.M()}) {
      for (Int i = 2; i <= m->SEGMENT_COUNT - 2; ++i) {
        for (Int k = 2; k <= 5; ++k) {
          m->U(k, i) = -0.8 * m->U(k, i);
          m->W(k, i) = 1.5 * m->W(k, i);
        }
      }
      m->NIT += 1;
      m->DLT = 45.0;
    }
    moved.Pass(true);
    fresh.Pass(true);
    EXPECT_TRUE(SameBits(moved.new_level, fresh.new_level)) << SchemeName(scheme);
    EXPECT_TRUE(SameBits(moved.M().HORIZONTAL_FACE_FLUX, fresh.M().HORIZONTAL_FACE_FLUX)) << SchemeName(scheme);
    // The second quantity of the step, with the reused work, as well.
    CopyWhole(moved.new_level, moved.old_level);
    CopyWhole(fresh.new_level, fresh.old_level);
    moved.Pass(false);
    fresh.Pass(false);
    EXPECT_TRUE(SameBits(moved.new_level, fresh.new_level)) << SchemeName(scheme);
  }
}

}  // namespace
}  // namespace rv
