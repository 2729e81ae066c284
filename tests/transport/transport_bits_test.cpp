// The transport pass reproduces its saved results bit for bit: any change
// that touches the order of evaluation of the face terms, the explicit
// update, the coefficients or the solve (a reordered sum, a fused multiply,
// a weight read from the wrong direction) changes the bits of some cell.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "transport/transport.h"
#include "transport_fixture.h"

namespace rv {
namespace {

using testing::BranchSpec;
using testing::MakeBranchModel;
using testing::RefreshGeometry;
using testing::Scheme;
using testing::SchemeName;
using testing::SetScheme;
using testing::TransportPass;

// Numbers in [0, 1) from a fixed integer recurrence, the same on every
// platform and library.
struct Sequence {
  std::uint64_t state;
  Real Next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<Real>(state >> 11) * (1.0 / 9007199254740992.0);
  }
};

// FNV-1a over the bit patterns of the elements of each array, in storage order.
struct BitHash {
  std::uint64_t value = 14695981039346656037ULL;
  void Add(const Indexed<Real, 2>& a) {
    for (const Real& x : a) {
      unsigned char bytes[sizeof(Real)];
      std::memcpy(bytes, &x, sizeof bytes);
      for (unsigned char b : bytes) value = (value ^ b) * 1099511628211ULL;
    }
  }
  std::string Hex() const {
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
  }
};

// Eight segments of uneven length over six uneven layers; the bed slopes
// down the branch with a step back up, one segment holds the surface layer
// only and one cell is a barrier.  The surface layer is thinner than its
// nominal height.  Velocities change sign between faces and layers.
std::unique_ptr<Model> UnevenBranch(Scheme scheme, Sequence& r) {
  auto owner = MakeBranchModel(BranchSpec{8, 6, 100.0, 1.0, 10.0});
  Model& m = *owner;
  const Real lengths[] = {80.0, 80.0, 120.0, 95.0, 150.0, 60.0, 110.0, 130.0, 70.0, 70.0};
  const Real heights[] = {1.0, 0.8, 1.1, 0.9, 1.4, 1.2, 0.7, 1.0};
  const Int bottoms[] = {4, 4, 5, 6, 7, 2, 7, 6, 7, 7};
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
    m.SEGMENT_LENGTH(i) = lengths[i - 1];
    m.K_BOTTOM(i) = bottoms[i - 1];
    for (Int k = 2; k <= m.LAYER_COUNT - 1; ++k) {
      m.WIDTH(k, i) = k <= m.K_BOTTOM(i) ? 14.0 - 1.5 * k + 2.0 * r.Next() : 0.0;
    }
  }
  for (Int k = 1; k <= m.LAYER_COUNT; ++k) m.LAYER_HEIGHT(k, 1) = heights[k - 1];
  m.BARRIER_CELL(4, 5) = true;
  SetScheme(m, scheme);
  RefreshGeometry(m);
  const Int kt = m.KT(1);
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
    const Real hs = 0.55 + 0.3 * r.Next();
    m.SURFACE_LAYER_THICKNESS_NEW(i) = hs;
    m.SURFACE_LAYER_CENTRE_SPACING(i) = 0.5 * (hs + m.LAYER_HEIGHT(kt + 1, 1));
    m.SURFACE_LAYER_AREA(i) = m.WIDTH(kt, i) * (hs + 0.02);
    m.SURFACE_LAYER_AREA_NEW(i) = m.WIDTH(kt, i) * hs;
    m.BHRKT1(i) = m.WIDTH(kt, i) * hs * 1.01;
  }
  m.DLT = 45.0;
  m.VERTICAL_TRANSPORT_WEIGHT(1) = 0.55;
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
    for (Int k = kt; k <= m.K_BOTTOM(i); ++k) {
      // Faces carry flow only on the layers both neighbours have.
      const bool open = i < m.SEGMENT_COUNT && k <= m.K_BOTTOM(i + 1);
      const Real sign = (i + k) % 3 == 0 ? -1.0 : 1.0;
      m.U(k, i) = open ? sign * (0.05 + 0.6 * r.Next()) : 0.0;
      m.HORIZONTAL_DIFFUSIVITY(k, i) = open ? 0.5 + 4.0 * r.Next() : 0.0;
      m.W(k, i) = k < m.K_BOTTOM(i) ? 0.004 * (r.Next() - 0.5) : 0.0;
      m.VERTICAL_DIFFUSIVITY(k, i) = 1.0e-4 + 2.0e-3 * r.Next();
      m.VERTICAL_DIFFUSIVITY_LIMITED(k, i) = m.VERTICAL_DIFFUSIVITY(k, i) * (0.5 + 0.5 * r.Next());
    }
  }
  return owner;
}

// The bits of every array the pass writes after a temperature-like pass
// (coefficients formed, no kinetics) and a constituent-like pass (with a
// kinetic source, the coefficients reused) on a field with sharp fronts.
std::string PassHash(Scheme scheme) {
  Sequence r{static_cast<std::uint64_t>(scheme) + 17};
  auto owner = UnevenBranch(scheme, r);
  Model& m = *owner;
  Array<Real, 2> old_level, new_level, source, kinetic;
  CreateEach(Extents(m.LAYER_COUNT, m.SEGMENT_COUNT), old_level, new_level, source, kinetic);
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
      old_level(k, i) = (i % 4 == 1 ? 20.0 : 5.0) + 3.0 * r.Next() + (k == 4 ? 8.0 : 0.0);
      source(k, i) = (r.Next() - 0.5) * 50.0;
      kinetic(k, i) = (r.Next() - 0.5) * 1.0e-3;
    }
  }
  const TransportWork& t = m.transport;
  BitHash h;
  m.CONSTITUENTS_ACTIVE = false;
  TransportPass(m, old_level, new_level, source, kinetic, true);
  h.Add(new_level);
  h.Add(m.HORIZONTAL_FACE_FLUX);
  h.Add(t.VERTICAL_FACE_FLUX);
  h.Add(t.TRIDIAGONAL_LOWER);
  h.Add(t.TRIDIAGONAL_DIAGONAL);
  h.Add(t.TRIDIAGONAL_UPPER);
  m.CONSTITUENTS_ACTIVE = true;
  CopyWhole(new_level, old_level);
  TransportPass(m, old_level, new_level, source, kinetic, false);
  for (Int i = m.CUS(1); i <= m.BRANCH_DOWNSTREAM_SEGMENT(1); ++i) {
    for (Int k = m.KT(1); k <= m.K_BOTTOM(i); ++k) {
      EXPECT_TRUE(std::isfinite(new_level(k, i))) << SchemeName(scheme) << " cell " << k << ", " << i;
    }
  }
  h.Add(new_level);
  h.Add(m.HORIZONTAL_FACE_FLUX);
  h.Add(t.VERTICAL_FACE_FLUX);
  return h.Hex();
}

TEST(TransportBits, PassReproducesItsSavedResults) {
  const struct {
    Scheme scheme;
    const char* hash;
  } cases[] = {
      {Scheme::kUpwind, "4965bef69e1a7b53"},
      {Scheme::kQuickest, "67e12cb65666f878"},
      {Scheme::kUltimate, "4812188cf6267004"},
  };
  for (const auto& c : cases) EXPECT_EQ(PassHash(c.scheme), c.hash) << SchemeName(c.scheme);
}

}  // namespace
}  // namespace rv
