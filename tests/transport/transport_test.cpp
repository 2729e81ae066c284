#include "transport/transport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "transport/quickest.h"
#include "transport_fixture.h"

namespace rv {
namespace {

using testing::BranchContent;
using testing::BranchSpec;
using testing::MakeBranchModel;
using testing::RefreshGeometry;
using testing::Scheme;
using testing::SchemeName;
using testing::SelectBranch;
using testing::SetScheme;
using testing::TransportPass;

constexpr Scheme kSchemes[] = {Scheme::kUpwind, Scheme::kQuickest, Scheme::kUltimate};

// The transported field, the new level and the two source operands.
struct Fields {
  Array<Real, 2> old_level, new_level, source, kinetic;
  explicit Fields(const Model& m) {
    CreateEach(Extents(m.LAYER_COUNT, m.SEGMENT_COUNT), old_level, new_level, source, kinetic);
  }
  // One step: transport, then the new level becomes the old one.
  void Step(Model& m) {
    TransportPass(m, old_level, new_level, source, kinetic);
    CopyWhole(new_level, old_level);
  }
};

Int Cus(const Model& m) { return m.CUS(1); }
Int Ds(const Model& m) { return m.BRANCH_DOWNSTREAM_SEGMENT(1); }
Int Kt(const Model& m) { return m.KT(1); }

// Sets U and the horizontal diffusivity on every open face of the branch,
// U and DX on the layers both neighbours have.
template <class F>
void SetFaces(Model& m, Real dx, F velocity) {
  for (Int i = Cus(m); i <= Ds(m) - 1; ++i) {
    const Int kb = std::min(m.K_BOTTOM(i), m.K_BOTTOM(i + 1));
    for (Int k = Kt(m); k <= kb; ++k) {
      m.U(k, i) = velocity(k, i);
      m.HORIZONTAL_DIFFUSIVITY(k, i) = dx;
    }
  }
}

TEST(InterpolationMultipliers, UniformSpacingGivesTheClassicalWeights) {
  const Real d = 100.0;
  auto m = MakeBranchModel(BranchSpec{6, 3, d, 1.0, 10.0});
  const TransportWork& t = m->transport;
  const Int k = 3, i = 4;
  struct Row {
    const char* what;
    const Array<Real, 3>& table;
    Real direction_1, direction_2;
  };
  const Row rows[] = {
      {"linear downstream", t.HORIZONTAL_LINEAR_WEIGHT_DOWNSTREAM, 0.5, 0.5},
      {"linear donor", t.HORIZONTAL_LINEAR_WEIGHT_DONOR, 0.5, 0.5},
      {"denominator 1", t.HORIZONTAL_QUICKEST_DENOMINATOR_1, 2 * d * d, 2 * d * d},
      {"denominator 2", t.HORIZONTAL_QUICKEST_DENOMINATOR_2, -d * d, -d * d},
      {"denominator 3", t.HORIZONTAL_QUICKEST_DENOMINATOR_3, 2 * d * d, 2 * d * d},
      {"gradient 1", t.HORIZONTAL_QUICKEST_GRADIENT_1, 0.0, -2 * d * d},
      {"gradient 2", t.HORIZONTAL_QUICKEST_GRADIENT_2, d * d, -d * d},
      {"gradient 3", t.HORIZONTAL_QUICKEST_GRADIENT_3, 2 * d * d, 0.0},
      {"dispersion 1", t.HORIZONTAL_DISPERSION_WEIGHT_1, 0.0, -1 / d},
      {"dispersion 2", t.HORIZONTAL_DISPERSION_WEIGHT_2, -1 / d, 1 / d},
      {"dispersion 3", t.HORIZONTAL_DISPERSION_WEIGHT_3, 1 / d, 0.0},
  };
  for (const Row& r : rows) {
    EXPECT_DOUBLE_EQ(r.table(k, i, 1), r.direction_1) << r.what;
    EXPECT_DOUBLE_EQ(r.table(k, i, 2), r.direction_2) << r.what;
  }
  EXPECT_EQ(t.HORIZONTAL_FACE_SPACING(k, i), d);

  // Weights at a Courant number c and diffusion number n sum to 1 and are
  // those of the uniform-grid scheme.
  const Real c = 0.3, n = 0.05, g = 1 - c * c - 6 * n;
  const QuickestStencil w = QuickestStencilWeights(d, d, d, 1);
  const FaceWeights e = QuickestFaceWeights(w, c, n, 1);
  EXPECT_NEAR(e.e1, -g / 6, 1e-15);
  EXPECT_NEAR(e.e2, 0.5 + c / 2 + g / 3, 1e-15);
  EXPECT_NEAR(e.e3, 0.5 - c / 2 - g / 6, 1e-15);

  // Upstream of a barrier cell, or of a segment shallower than the layer,
  // the stencil takes the donor's length for the upstream cell.
  m->SEGMENT_LENGTH(3) = 40.0;
  m->BARRIER_CELL(2, 4) = true;
  m->K_BOTTOM(3) = 3;
  RefreshGeometry(*m);
  const QuickestStencil own = QuickestStencilWeights(d, d, d, 1);
  for (Int layer : {2, 4}) {
    EXPECT_EQ(t.HORIZONTAL_QUICKEST_DENOMINATOR_1(layer, 4, 1), own.denominator_1) << "layer " << layer;
    EXPECT_EQ(t.HORIZONTAL_QUICKEST_GRADIENT_3(layer, 4, 1), own.gradient_3) << "layer " << layer;
  }
  EXPECT_NE(t.HORIZONTAL_QUICKEST_DENOMINATOR_1(3, 4, 1), own.denominator_1);
}

TEST(Transport, ContentBudgetClosesInEveryScheme) {
  // Uneven lengths and widths, a single-layer last segment, a surface layer
  // whose thickness changes in every step, velocities of both signs and no
  // continuity: the content changes by the sources only.
  for (Scheme scheme : kSchemes) {
    for (Real theta : {0.0, 0.6, 1.0}) {
      for (bool sources : {false, true}) {
        auto m = MakeBranchModel(BranchSpec{6, 4, 100.0, 1.0, 10.0});
        std::mt19937 rng(7);
        std::uniform_real_distribution<Real> r(0.0, 1.0);
        for (Int i = 1; i <= m->SEGMENT_COUNT; ++i) {
          m->SEGMENT_LENGTH(i) = 60.0 + 80.0 * r(rng);
          for (Int k = 2; k <= 5; ++k) m->WIDTH(k, i) = 4.0 + 12.0 * r(rng);
        }
        m->K_BOTTOM(Ds(*m)) = Kt(*m);
        RefreshGeometry(*m);
        SetScheme(*m, scheme);
        m->VERTICAL_TRANSPORT_WEIGHT(1) = theta;
        m->DLT = 100.0;
        m->CONSTITUENTS_ACTIVE = sources;
        Fields f(*m);
        for (Int i = 1; i <= m->SEGMENT_COUNT; ++i) {
          for (Int k = 1; k <= m->LAYER_COUNT; ++k) {
            f.old_level(k, i) = 5.0 + 10.0 * r(rng);
            m->W(k, i) = k >= Kt(*m) && k < m->K_BOTTOM(i) ? 0.004 * (r(rng) - 0.5) : 0.0;
            m->VERTICAL_DIFFUSIVITY(k, i) = 0.001 * r(rng);
            m->VERTICAL_DIFFUSIVITY_LIMITED(k, i) = std::min(m->VERTICAL_DIFFUSIVITY(k, i), 1e-4);
            if (sources) {
              f.source(k, i) = r(rng) - 0.5;
              f.kinetic(k, i) = 1e-3 * (r(rng) - 0.5);
            }
          }
        }
        SetFaces(*m, 2.0, [&](Int, Int) { return 0.6 * (r(rng) - 0.5); });
        const Int kt = Kt(*m);
        for (int step = 0; step < 4; ++step) {
          // The surface layer of the new level: thickness, area and face area.
          for (Int i = 1; i <= m->SEGMENT_COUNT; ++i) {
            const Real hs = 0.5 + r(rng);
            m->SURFACE_LAYER_THICKNESS_NEW(i) = hs;
            m->SURFACE_LAYER_AREA_NEW(i) = m->WIDTH(kt, i) * hs;
            m->SURFACE_LAYER_CENTRE_SPACING(i) = 0.5 * (hs + m->LAYER_HEIGHT(kt + 1, 1));
          }
          for (Int i = 1; i < m->SEGMENT_COUNT; ++i) {
            m->BHRKT1(i) = 0.5 * (m->SURFACE_LAYER_AREA_NEW(i) + m->SURFACE_LAYER_AREA_NEW(i + 1));
          }
          Real gain = 0.0;
          for (Int i = Cus(*m); i <= Ds(*m); ++i) {
            for (Int k = kt; k <= m->K_BOTTOM(i); ++k) {
              const Real area = k == kt ? m->SURFACE_LAYER_AREA_NEW(i) : m->CELL_AREA(k, i);
              gain += f.source(k, i) + f.kinetic(k, i) * area * m->SEGMENT_LENGTH(i);
            }
          }
          const Real expected = BranchContent(*m, f.old_level, true) + m->DLT * gain;
          f.Step(*m);
          EXPECT_NEAR(BranchContent(*m, f.old_level) / expected, 1.0, 1e-13)
              << SchemeName(scheme) << ", theta " << theta << ", sources " << sources << ", step " << step;
          for (Int i = 1; i <= m->SEGMENT_COUNT; ++i) m->SURFACE_LAYER_AREA(i) = m->SURFACE_LAYER_AREA_NEW(i);
        }
      }
    }
  }
}

TEST(Transport, FlowTowardLowerIndexMirrorsFlowTowardHigherIndex) {
  // A branch and its mirror image (segment i becomes CUS + DS - i) with
  // uneven lengths, widths, layer heights and bottoms: the same water moved
  // the other way must give the mirrored field and face terms.  The flow is
  // one-signed along every stencil, the boundary faces included, and each
  // boundary column holds the value of its end segment.
  for (Scheme scheme : kSchemes) {
    BranchSpec spec{6, 4, 100.0, 1.0, 10.0};
    auto a = MakeBranchModel(spec);
    auto b = MakeBranchModel(spec);
    const Int imx = a->SEGMENT_COUNT, cus = Cus(*a), ds = Ds(*a), kt = Kt(*a);
    auto mirror = [&](Int i) { return cus + ds - i; };  // also for the boundary columns
    std::mt19937 rng(17);
    std::uniform_real_distribution<Real> r(0.0, 1.0);
    const Real heights[] = {1.0, 0.7, 1.4, 0.9, 1.2, 0.6};
    const Int bottoms[] = {5, 5, 4, 5, 3, 5, 4, 4};  // columns 1 .. 8
    Array<Real, 2> field, dz, w;
    CreateEach(Extents(a->LAYER_COUNT, imx), field, dz, w);
    std::vector<Real> lengths(static_cast<std::size_t>(imx) + 1);
    for (Int i = 1; i <= imx; ++i) {
      lengths[static_cast<std::size_t>(i)] = 50.0 + 100.0 * r(rng);
      for (Int k = 1; k <= a->LAYER_COUNT; ++k) {
        field(k, i) = 2.0 + 8.0 * r(rng);
        dz(k, i) = 1e-3 * r(rng);
        w(k, i) = 4e-3 * (r(rng) - 0.5);
      }
    }
    for (Int k = 1; k <= a->LAYER_COUNT; ++k) {
      field(k, cus - 1) = field(k, cus);
      field(k, ds + 1) = field(k, ds);
    }
    for (Model* m : {a.get(), b.get()}) {
      const bool reversed = m == b.get();
      for (Int k = 1; k <= m->LAYER_COUNT; ++k) m->LAYER_HEIGHT(k, 1) = heights[k - 1];
      for (Int i = 1; i <= imx; ++i) {
        const Int j = reversed ? mirror(i) : i;  // the column of model a it copies
        m->SEGMENT_LENGTH(i) = lengths[static_cast<std::size_t>(j)];
        m->K_BOTTOM(i) = bottoms[j - 1];
        for (Int k = 2; k <= 5; ++k) m->WIDTH(k, i) = k <= m->K_BOTTOM(i) ? 4.0 + j + 1.5 * k : 0.0;
      }
      RefreshGeometry(*m);
      SetScheme(*m, scheme);
      m->DLT = 60.0;
      for (Int i = 1; i <= imx; ++i) {
        const Int j = reversed ? mirror(i) : i;
        for (Int k = 1; k <= m->LAYER_COUNT; ++k) {
          m->W(k, i) = k >= kt && k < m->K_BOTTOM(i) ? w(k, j) : 0.0;
          m->VERTICAL_DIFFUSIVITY(k, i) = dz(k, j);
          m->VERTICAL_DIFFUSIVITY_LIMITED(k, i) = std::min(dz(k, j), 1e-4);
        }
      }
    }
    // Faces cus - 1 .. ds of model a, positive; face i of a is face
    // mirror(i) - 1 of b.
    for (Int i = cus - 1; i <= ds; ++i) {
      for (Int k = kt; k <= std::min(a->K_BOTTOM(i), a->K_BOTTOM(i + 1)); ++k) {
        const Real u = 0.05 + 0.4 * r(rng);
        const Real dx = 1.0 + 3.0 * r(rng);
        a->U(k, i) = u;
        b->U(k, mirror(i) - 1) = -u;
        a->HORIZONTAL_DIFFUSIVITY(k, i) = b->HORIZONTAL_DIFFUSIVITY(k, mirror(i) - 1) = dx;
      }
    }
    Fields fa(*a), fb(*b);
    for (Int i = 1; i <= imx; ++i) {
      for (Int k = 1; k <= a->LAYER_COUNT; ++k) {
        fa.old_level(k, i) = field(k, i);
        fb.old_level(k, mirror(i)) = field(k, i);
      }
    }
    TransportPass(*a, fa.old_level, fa.new_level, fa.source, fa.kinetic);
    TransportPass(*b, fb.old_level, fb.new_level, fb.source, fb.kinetic);
    for (Int i = cus; i <= ds; ++i) {
      for (Int k = kt; k <= a->K_BOTTOM(i); ++k) {
        EXPECT_NEAR(fb.new_level(k, mirror(i)), fa.new_level(k, i), 1e-12 * std::abs(fa.new_level(k, i)))
            << SchemeName(scheme) << " cell " << k << ", " << i;
        if (i < ds) {
          EXPECT_NEAR(b->HORIZONTAL_FACE_FLUX(k, mirror(i) - 1), -a->HORIZONTAL_FACE_FLUX(k, i), 1e-12)
              << SchemeName(scheme) << " face " << k << ", " << i;
        }
      }
    }
  }
}

TEST(Transport, BarrierCellsCloseTheStencil) {
  // Face terms of layer 3 beside a barrier cell, against a model without the
  // barrier whose values and lengths stand in for the cells the stencil no
  // longer reaches.  Flow from a barrier cell's neighbour into it carries
  // the barrier cell's own value: with all three stencil values equal the
  // dispersion weights cancel.
  const Int k = 3, barrier = 5;
  for (Scheme scheme : {Scheme::kQuickest, Scheme::kUltimate}) {
    struct Case {
      const char* what;
      Int face;
      Real u;
      Int replaced, by;  // old(k, replaced) := old(k, by) in the reference
    };
    const Case cases[] = {
        {"flow out of the barrier cell", barrier, 0.3, barrier + 1, barrier},
        {"flow from the barrier cell's upstream neighbour", barrier + 1, 0.3, barrier, barrier + 1},
        {"flow back into the barrier cell", barrier, -0.3, 0, 0},
    };
    for (const Case& c : cases) {
      auto a = MakeBranchModel(BranchSpec{6, 3, 100.0, 1.0, 10.0});
      auto ref = MakeBranchModel(BranchSpec{6, 3, 100.0, 1.0, 10.0});
      const Real lengths[] = {60.0, 90.0, 140.0, 70.0, 120.0, 50.0, 110.0, 80.0};
      Fields fa(*a), fr(*ref);
      for (Int i = 1; i <= a->SEGMENT_COUNT; ++i) {
        for (Int layer = 1; layer <= a->LAYER_COUNT; ++layer) {
          fa.old_level(layer, i) = fr.old_level(layer, i) = 1.0 + i * i + 0.5 * layer;
        }
      }
      for (Model* m : {a.get(), ref.get()}) {
        for (Int i = 1; i <= m->SEGMENT_COUNT; ++i) m->SEGMENT_LENGTH(i) = lengths[i - 1];
      }
      a->BARRIER_CELL(k, barrier) = true;
      if (c.u > 0.0 && c.face == barrier) ref->SEGMENT_LENGTH(barrier - 1) = lengths[barrier - 1];
      if (c.replaced != 0) fr.old_level(k, c.replaced) = fr.old_level(k, c.by);
      for (Model* m : {a.get(), ref.get()}) {
        RefreshGeometry(*m);
        SetScheme(*m, scheme);
        m->DLT = 100.0;
        SetFaces(*m, 2.0, [&](Int, Int) { return c.u; });
      }
      SelectBranch(*a, Kt(*a));
      FormTransportStepWork(*a);
      a->transport.TRANSPORT_FIELD_OLD.Aim(fa.old_level);
      TransportHorizontalTerms(*a);
      const Real found = a->HORIZONTAL_FACE_FLUX(k, c.face);
      Real expected = -c.u * fa.old_level(k, barrier);
      if (c.replaced != 0) {
        SelectBranch(*ref, Kt(*ref));
        FormTransportStepWork(*ref);
        ref->transport.TRANSPORT_FIELD_OLD.Aim(fr.old_level);
        TransportHorizontalTerms(*ref);
        expected = ref->HORIZONTAL_FACE_FLUX(k, c.face);
      }
      EXPECT_NEAR(found, expected, 1e-12 * std::abs(expected)) << SchemeName(scheme) << ": " << c.what;
    }
  }
}

TEST(Transport, CourantNumberOneShiftsByExactlyOneCell) {
  for (Scheme scheme : {Scheme::kUpwind, Scheme::kQuickest}) {
    auto m = MakeBranchModel(BranchSpec{20, 2, 100.0, 1.0, 10.0});
    SetScheme(*m, scheme);
    m->DLT = 100.0;
    SetFaces(*m, 0.0, [](Int, Int) { return 1.0; });
    Fields f(*m);
    const Real pulse[] = {1.0, 3.0, 2.0, 5.0, 4.0};
    for (Int k = 2; k <= 3; ++k) {
      for (Int j = 0; j < 5; ++j) f.old_level(k, 8 + j) = pulse[j] * k;
    }
    Array<Real, 2> before;
    before.Create(m->LAYER_COUNT, m->SEGMENT_COUNT);
    CopyWhole(f.old_level, before);
    f.Step(*m);
    for (Int i = Cus(*m) + 1; i <= Ds(*m) - 1; ++i) {
      for (Int k = 2; k <= 3; ++k) {
        EXPECT_NEAR(f.old_level(k, i), before(k, i - 1), 1e-12) << SchemeName(scheme) << " cell " << k << ", " << i;
      }
    }
  }
}

TEST(Transport, MeanMovesByTheCourantNumberAndVarianceGrowsByTheScheme) {
  struct Case {
    Scheme scheme;
    Real courant, diffusion;
    Real variance_growth;  // per step, in cell lengths squared
  };
  const Case cases[] = {
      {Scheme::kQuickest, 0.3, 0.0, 0.0},
      {Scheme::kQuickest, 0.5, 0.1, 0.2},
      {Scheme::kUpwind, 0.3, 0.0, 0.3 * 0.7},
      {Scheme::kUpwind, 0.5, 0.1, 0.5 * 0.5 + 0.2},
      // Flow toward lower index.
      {Scheme::kQuickest, -0.3, 0.0, 0.0},
      {Scheme::kQuickest, -0.5, 0.1, 0.2},
      {Scheme::kUpwind, -0.5, 0.1, 0.5 * 0.5 + 0.2},
  };
  for (const Case& c : cases) {
    auto m = MakeBranchModel(BranchSpec{60, 2, 1.0, 1.0, 10.0});
    SetScheme(*m, c.scheme);
    m->DLT = 1.0;
    SetFaces(*m, c.diffusion, [&](Int, Int) { return c.courant; });
    Fields f(*m);
    for (Int i = 1; i <= m->SEGMENT_COUNT; ++i) {
      const Real x = static_cast<Real>(i - 31);  // mid-branch: room both ways
      for (Int k = 2; k <= 3; ++k) f.old_level(k, i) = std::exp(-x * x / 8.0);
    }
    auto moments = [&](Real& mean, Real& variance) {
      Real s0 = 0, s1 = 0, s2 = 0;
      for (Int i = Cus(*m); i <= Ds(*m); ++i) {
        const Real v = f.old_level(2, i), x = static_cast<Real>(i);
        s0 += v;
        s1 += v * x;
        s2 += v * x * x;
      }
      mean = s1 / s0;
      variance = s2 / s0 - mean * mean;
    };
    Real mean0, var0, mean, var;
    moments(mean0, var0);
    const int steps = 10;
    for (int step = 0; step < steps; ++step) f.Step(*m);
    moments(mean, var);
    EXPECT_NEAR(mean - mean0, steps * c.courant, 1e-9) << SchemeName(c.scheme) << " c " << c.courant;
    EXPECT_NEAR(var - var0, steps * c.variance_growth, 1e-9) << SchemeName(c.scheme) << " c " << c.courant;
  }
}

TEST(Transport, HorizontalFaceValuesAreExactForALinearProfile) {
  // A field linear in distance along a branch of uneven segments, flow of
  // either sign at Courant number c on every face: the face value is the
  // value at the face moved back by 0.5 c min(L0, LD).  The boundary faces
  // carry the same flow, so only the last face of flow toward lower index,
  // whose stencil has no upstream cell, is left out.
  const Real lengths[] = {70.0, 90.0, 140.0, 60.0, 120.0, 50.0, 110.0, 80.0, 130.0, 100.0};
  const Real dlt = 50.0, c = 0.35;
  for (Scheme scheme : {Scheme::kQuickest, Scheme::kUltimate}) {
    for (Real sign : {1.0, -1.0}) {
      auto m = MakeBranchModel(BranchSpec{8, 2, 100.0, 1.0, 10.0});
      for (Int i = 1; i <= m->SEGMENT_COUNT; ++i) m->SEGMENT_LENGTH(i) = lengths[i - 1];
      RefreshGeometry(*m);
      SetScheme(*m, scheme);
      m->DLT = dlt;
      Fields f(*m);
      Real start = 0.0;  // of each segment, m
      for (Int i = 1; i <= m->SEGMENT_COUNT; ++i) {
        for (Int k = 1; k <= m->LAYER_COUNT; ++k) f.old_level(k, i) = start + 0.5 * lengths[i - 1];
        start += lengths[i - 1];
      }
      SetFaces(*m, 0.0, [&](Int, Int i) { return sign * c * m->SEGMENT_CENTRE_SPACING(i) / dlt; });
      for (Int i : {Cus(*m) - 1, Ds(*m)}) {
        for (Int k = 2; k <= 3; ++k) m->U(k, i) = sign * c * m->SEGMENT_CENTRE_SPACING(i) / dlt;
      }
      SelectBranch(*m, Kt(*m));
      FormTransportStepWork(*m);
      m->transport.TRANSPORT_FIELD_OLD.Aim(f.old_level);
      TransportHorizontalTerms(*m);
      for (Int i = Cus(*m); i <= Ds(*m) - (sign > 0.0 ? 1 : 2); ++i) {
        const Real face = f.old_level(2, i) + 0.5 * lengths[i - 1];
        const Real shortest = std::min(lengths[i - 1], lengths[i]);
        for (Int k = 2; k <= 3; ++k) {
          const Real value = -m->HORIZONTAL_FACE_FLUX(k, i) / m->U(k, i);
          EXPECT_NEAR(value, face - 0.5 * sign * c * shortest, 1e-10)
              << SchemeName(scheme) << ", sign " << sign << ", face " << k << ", " << i;
        }
      }
    }
  }
}

TEST(Transport, UltimateKeepsASquareWaveWithinItsBounds) {
  Real low[3], high[3];
  for (Scheme scheme : {Scheme::kQuickest, Scheme::kUltimate}) {
    auto m = MakeBranchModel(BranchSpec{40, 1, 1.0, 1.0, 10.0});
    SetScheme(*m, scheme);
    m->DLT = 1.0;
    SetFaces(*m, 0.0, [](Int, Int) { return 0.4; });
    Fields f(*m);
    for (Int i = 8; i <= 15; ++i) f.old_level(2, i) = 1.0;
    const Real content = BranchContent(*m, f.old_level);
    Real lo = 0.0, hi = 1.0;
    for (int step = 0; step < 25; ++step) {
      f.Step(*m);
      for (Int i = Cus(*m); i <= Ds(*m); ++i) {
        lo = std::min(lo, f.old_level(2, i));
        hi = std::max(hi, f.old_level(2, i));
      }
    }
    EXPECT_NEAR(BranchContent(*m, f.old_level) / content, 1.0, 1e-13);
    low[static_cast<int>(scheme)] = lo;
    high[static_cast<int>(scheme)] = hi;
  }
  const int q = static_cast<int>(Scheme::kQuickest), u = static_cast<int>(Scheme::kUltimate);
  EXPECT_TRUE(low[q] < -1e-3 || high[q] > 1.0 + 1e-3) << "the unlimited scheme over- or undershoots";
  EXPECT_GE(low[u], -1e-12);
  EXPECT_LE(high[u], 1.0 + 1e-12);
}

void AimColumn(Model& m, Indexed<Real, 2>& column) {
  SelectBranch(m, Kt(m));
  m.transport.TRANSPORT_FIELD_NEW.Aim(column);
}

TEST(Transport, ImplicitDiffusionBetweenTwoLayersDecaysAtTheImplicitRate) {
  // Two cells exchanging through one interface of a column of uneven layers
  // and widths (the other interfaces closed): the difference decays by
  // 1 / (1 + dt G (1/A1 + 1/A2)), G = DZ x interface width / centre spacing,
  // and the content of the pair stays.  The surface layer is thinner than
  // its layer.
  const Real heights[] = {1.0, 1.0, 0.8, 1.5, 0.6, 1.0};  // rows 1 .. 6, m
  const Real widths[] = {0.0, 10.0, 6.0, 9.0, 4.0, 0.0};
  for (Int below = 0; below <= 2; ++below) {
    auto m = MakeBranchModel(BranchSpec{1, 4, 50.0, 1.0, 10.0});
    const Int i = 2, kt = Kt(*m), k = kt + below;
    for (Int layer = 1; layer <= 6; ++layer) m->LAYER_HEIGHT(layer, 1) = heights[layer - 1];
    for (Int layer = 2; layer <= 5; ++layer) m->WIDTH(layer, i) = widths[layer - 1];
    RefreshGeometry(*m);
    const Real hs = 0.6;
    m->SURFACE_LAYER_THICKNESS_NEW(i) = hs;
    m->SURFACE_LAYER_AREA_NEW(i) = widths[kt - 1] * hs;
    m->SURFACE_LAYER_CENTRE_SPACING(i) = 0.5 * (hs + heights[kt]);
    m->WIDTH_LAYER_BOTTOM(k, i) = 8.0;
    m->VERTICAL_DIFFUSIVITY(k, i) = 0.002;
    m->DLT = 300.0;
    Array<Real, 2> column;
    column.Create(m->LAYER_COUNT, m->SEGMENT_COUNT);
    for (Int layer = kt; layer <= 5; ++layer) column(layer, i) = 3.0 * layer;
    column(k, i) = 20.0;
    column(k + 1, i) = 10.0;
    AimColumn(*m, column);
    FormTransportStepWork(*m);
    TransportTridiagonalSolve(*m);
    const Real a1 = k == kt ? m->SURFACE_LAYER_AREA_NEW(i) : m->CELL_AREA(k, i);
    const Real a2 = m->CELL_AREA(k + 1, i);
    const Real spacing = k == kt ? 0.5 * (hs + heights[kt]) : 0.5 * (heights[k - 1] + heights[k]);
    const Real g = 0.002 * 8.0 / spacing;
    const Real decay = 1.0 / (1.0 + 300.0 * g * (1.0 / a1 + 1.0 / a2));
    EXPECT_NEAR(column(k, i) - column(k + 1, i), 10.0 * decay, 1e-12) << "interface below layer " << k;
    EXPECT_NEAR(column(k, i) * a1 + column(k + 1, i) * a2, 20.0 * a1 + 10.0 * a2, 1e-11) << k;
    for (Int layer = kt; layer <= 5; ++layer) {
      if (layer != k && layer != k + 1) {
        EXPECT_EQ(column(layer, i), 3.0 * layer) << k << ", layer " << layer;
      }
    }
  }
}

TEST(Transport, ImplicitVerticalSolveConservesColumnContent) {
  struct Case {
    const char* what;
    Real w, dz;  // scales of the vertical velocity and diffusivity
    bool uniform;
  };
  const Case cases[] = {
      {"advection and diffusion", 0.002, 0.01, false},
      {"no velocity, no diffusivity: identity", 0.0, 0.0, false},
      {"diffusion of a uniform column", 0.0, 0.01, true},
  };
  for (const Case& c : cases) {
    auto m = MakeBranchModel(BranchSpec{2, 6, 50.0, 1.0, 10.0});
    const Real widths[] = {12.0, 11.0, 9.0, 7.0, 5.0, 2.0};
    for (Int i = 1; i <= m->SEGMENT_COUNT; ++i) {
      for (Int k = 2; k <= 7; ++k) m->WIDTH(k, i) = widths[k - 2];
    }
    RefreshGeometry(*m);
    m->VERTICAL_TRANSPORT_WEIGHT(1) = 0.7;
    m->DLT = 500.0;
    std::mt19937 rng(11);
    std::uniform_real_distribution<Real> r(0.0, 1.0);
    Array<Real, 2> column;
    column.Create(m->LAYER_COUNT, m->SEGMENT_COUNT);
    for (Int i = 1; i <= m->SEGMENT_COUNT; ++i) {
      for (Int k = 1; k <= m->LAYER_COUNT; ++k) {
        column(k, i) = c.uniform ? 4.0 : 1.0 + 9.0 * r(rng);
        m->W(k, i) = k >= 2 && k < 7 ? c.w * (r(rng) - 0.5) : 0.0;
        m->VERTICAL_DIFFUSIVITY(k, i) = c.dz * r(rng);
      }
    }
    Array<Real, 2> before;
    before.Create(m->LAYER_COUNT, m->SEGMENT_COUNT);
    CopyWhole(column, before);
    AimColumn(*m, column);
    FormTransportStepWork(*m);
    TransportTridiagonalSolve(*m);
    EXPECT_NEAR(BranchContent(*m, column) / BranchContent(*m, before), 1.0, 1e-14) << c.what;
    if (c.w == 0.0) {
      for (Int i = Cus(*m); i <= Ds(*m); ++i) {
        for (Int k = 2; k <= 7; ++k) EXPECT_NEAR(column(k, i), before(k, i), 1e-13) << c.what;
      }
    }
  }
}

TEST(Transport, UniformFieldStaysUniformInAClosedCirculation) {
  // Velocities from a stream function that vanishes on the boundary of the
  // branch: every cell's inflow equals its outflow.
  for (Scheme scheme : kSchemes) {
    auto m = MakeBranchModel(BranchSpec{4, 3, 80.0, 1.0, 10.0});
    std::mt19937 rng(3);
    std::uniform_real_distribution<Real> r(-1.0, 1.0);
    for (Int i = 1; i <= m->SEGMENT_COUNT; ++i) {
      m->SEGMENT_LENGTH(i) = 80.0 + 30.0 * r(rng);
      for (Int k = 2; k <= 4; ++k) m->WIDTH(k, i) = 10.0 + 4.0 * r(rng);
    }
    RefreshGeometry(*m);
    SetScheme(*m, scheme);
    m->DLT = 200.0;
    const Int kt = Kt(*m), kb = 4, cus = Cus(*m), ds = Ds(*m);
    // A surface layer thinner than the layer height, with its own areas.
    for (Int i = 1; i <= m->SEGMENT_COUNT; ++i) {
      const Real hs = 0.7 + 0.2 * r(rng);
      m->SURFACE_LAYER_THICKNESS_NEW(i) = hs;
      m->SURFACE_LAYER_AREA(i) = m->SURFACE_LAYER_AREA_NEW(i) = m->WIDTH(kt, i) * hs;
      m->SURFACE_LAYER_CENTRE_SPACING(i) = 0.5 * (hs + m->LAYER_HEIGHT(kt + 1, 1));
    }
    for (Int i = 1; i < m->SEGMENT_COUNT; ++i) {
      m->BHRKT1(i) = 0.5 * (m->SURFACE_LAYER_AREA(i) + m->SURFACE_LAYER_AREA(i + 1));
    }
    Array<Real, 2> psi;  // (interface below layer K, face I), m3/s
    psi.Create(m->LAYER_COUNT, m->SEGMENT_COUNT);
    for (Int i = cus; i <= ds - 1; ++i) {
      for (Int k = kt; k <= kb - 1; ++k) psi(k, i) = 2.0 * r(rng);
    }
    for (Int i = cus; i <= ds - 1; ++i) {
      for (Int k = kt; k <= kb; ++k) {
        const Real area = k == kt ? m->BHRKT1(i) : m->BHR(k, i);
        m->U(k, i) = (psi(k, i) - psi(k - 1, i)) / area;
        m->HORIZONTAL_DIFFUSIVITY(k, i) = 5.0;
      }
    }
    for (Int i = cus; i <= ds; ++i) {
      for (Int k = kt; k <= kb - 1; ++k) {
        m->W(k, i) = -(psi(k, i) - psi(k, i - 1)) / (m->WIDTH_LAYER_BOTTOM(k, i) * m->SEGMENT_LENGTH(i));
        m->VERTICAL_DIFFUSIVITY(k, i) = 0.01;
        m->VERTICAL_DIFFUSIVITY_LIMITED(k, i) = 1e-4;
      }
    }
    Fields f(*m);
    f.old_level.Fill(7.5);
    for (int step = 0; step < 3; ++step) f.Step(*m);
    for (Int i = cus; i <= ds; ++i) {
      for (Int k = kt; k <= kb; ++k) {
        EXPECT_NEAR(f.old_level(k, i), 7.5, 1e-12) << SchemeName(scheme) << " cell " << k << ", " << i;
      }
    }
  }
}

// Vertical face terms with surface layers of different thickness per column.
void SetSurfaceLayers(Model& m, std::mt19937& rng) {
  std::uniform_real_distribution<Real> r(0.0, 1.0);
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
    m.SURFACE_LAYER_THICKNESS_NEW(i) = 0.4 + 1.2 * r(rng);
    m.SURFACE_LAYER_CENTRE_SPACING(i) = 0.5 * (m.SURFACE_LAYER_THICKNESS_NEW(i) + 1.0);
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
      m.W(k, i) = 0.002 * (r(rng) - 0.5);
      m.VERTICAL_DIFFUSIVITY_LIMITED(k, i) = 1e-4 * r(rng);
    }
  }
}

void VerticalTerms(Model& m, Indexed<Real, 2>& field, Int kt) {
  SelectBranch(m, kt);
  FormTransportStepWork(m);
  m.transport.TRANSPORT_FIELD_OLD.Aim(field);
  TransportVerticalTerms(m);
}

TEST(Transport, VerticalFaceValuesAreExactForALinearProfile) {
  // A profile linear in depth in a column of uneven layers whose surface
  // layer is thinner than its layer: the face value is the value at the
  // interface moved back by half the distance the flow covers,
  // 0.5 c min(L0, LD), c = W dt / spacing, both in the rows formed for the
  // surface layer and in the stored rows.  The value of the third cell
  // enters the face value, so a stencil cell taken at the wrong height shows.
  const Real hs = 0.6, dlt = 100.0, c = 0.4;
  const Real heights[] = {1.0, 1.0, 0.7, 1.3, 0.9, 1.6, 0.8, 1.1, 1.2, 1.0};  // rows 1 .. 10, m
  struct Case {
    Int below;     // interface below layer KT + below
    Real sign;     // +1 downward flow, -1 upward
  };
  // (Downward flow at the surface interface has the donor in place of the
  // cell above, so it is not exact for a linear profile.)
  const Case cases[] = {{0, -1.0}, {1, 1.0}, {1, -1.0}, {2, 1.0}, {2, -1.0},
                        {3, 1.0},  {3, -1.0}, {5, 1.0}, {5, -1.0}};
  for (Scheme scheme : {Scheme::kQuickest, Scheme::kUltimate}) {
    for (const Case& cs : cases) {
      auto m = MakeBranchModel(BranchSpec{1, 8, 100.0, 1.0, 10.0});
      for (Int layer = 1; layer <= m->LAYER_COUNT; ++layer) m->LAYER_HEIGHT(layer, 1) = heights[layer - 1];
      RefreshGeometry(*m);
      SetScheme(*m, scheme);
      m->DLT = dlt;
      const Int i = 2, kt = Kt(*m), k = kt + cs.below;
      auto height = [&](Int layer) { return layer == kt ? hs : heights[layer - 1]; };
      m->SURFACE_LAYER_THICKNESS_NEW(i) = hs;
      m->SURFACE_LAYER_CENTRE_SPACING(i) = 0.5 * (hs + height(kt + 1));
      Array<Real, 2> depth;  // of each cell centre below the surface, m
      depth.Create(m->LAYER_COUNT, m->SEGMENT_COUNT);
      Real top = 0.0;
      for (Int layer = kt; layer <= m->LAYER_COUNT; ++layer) {
        depth(layer, i) = top + 0.5 * height(layer);
        top += height(layer);
      }
      const Real face = depth(k, i) + 0.5 * height(k);
      const Real donor = cs.sign > 0 ? height(k) : height(k + 1);
      const Real downstream = cs.sign > 0 ? height(k + 1) : height(k);
      const Real spacing = 0.5 * (donor + downstream);
      m->W(k, i) = cs.sign * c * spacing / dlt;
      VerticalTerms(*m, depth, kt);
      const Real value = -m->transport.VERTICAL_FACE_FLUX(k, i) / m->W(k, i);
      EXPECT_NEAR(value, face - 0.5 * cs.sign * c * std::min(donor, downstream), 1e-12)
          << SchemeName(scheme) << ", interface below layer KT + " << cs.below << ", sign " << cs.sign;
    }
  }
}

TEST(Transport, UltimateUpwardBelowTheSurfaceLayerUsesTheNominalSpacing) {
  // Upward flow through the interface below the surface layer, in a column
  // whose surface layer (0.9 m of a 1.4 m layer) and the two layers below it
  // (0.8 m and 2.0 m) all differ, so that the nominal spacings below the
  // surface layer (1.1 m) and below the next layer (1.4 m) differ: the
  // limited face value is formed from the QUICKEST value with the ratio and
  // curvature factors of the surface-layer spacing against the nominal one.
  const Real hs = 0.9, dlt = 200.0;
  const Real heights[] = {1.4, 1.4, 0.8, 2.0, 1.0, 1.2, 1.0};  // rows 1 .. 7, m
  struct Profile {
    Real top, middle, bottom;  // the surface layer and the two below
    Real courant;              // |W| dt / spacing
  };
  const Profile profiles[] = {{1.0, 3.0, 2.5, 0.3}, {5.0, 1.0, 4.0, 0.6}, {2.0, 2.5, 6.0, 0.2},
                              {0.5, 4.0, 4.2, 0.8}, {3.0, 2.0, 2.2, 0.5}, {6.0, 1.5, 1.0, 0.9}};
  for (const Profile& p : profiles) {
    SCOPED_TRACE(::testing::Message()
                 << p.top << " " << p.middle << " " << p.bottom << " c " << p.courant);
    Real face[2] = {};  // QUICKEST, ULTIMATE
    Real w = 0.0, cour = 0.0;
    for (Scheme scheme : {Scheme::kQuickest, Scheme::kUltimate}) {
      auto m = MakeBranchModel(BranchSpec{1, 5, 100.0, 1.0, 10.0});
      for (Int layer = 1; layer <= m->LAYER_COUNT; ++layer)
        m->LAYER_HEIGHT(layer, 1) = heights[layer - 1];
      RefreshGeometry(*m);
      SetScheme(*m, scheme);
      m->DLT = dlt;
      const Int i = 2, kt = Kt(*m);
      const Real as = 0.5 * (hs + heights[kt]);  // centres of the surface layer and the next
      m->SURFACE_LAYER_THICKNESS_NEW(i) = hs;
      m->SURFACE_LAYER_CENTRE_SPACING(i) = as;
      Array<Real, 2> field;
      field.Create(m->LAYER_COUNT, m->SEGMENT_COUNT);
      field.Fill(7.0);
      field(kt, i) = p.top;
      field(kt + 1, i) = p.middle;
      field(kt + 2, i) = p.bottom;
      w = -p.courant * as / dlt;
      cour = dlt * w / as;
      m->W(kt, i) = w;
      VerticalTerms(*m, field, kt);
      face[scheme == Scheme::kUltimate] = -m->transport.VERTICAL_FACE_FLUX(kt, i) / w;
    }
    // Direction 2: the donor is the layer below the surface layer; cells in
    // index order c1 (surface), c2 (donor), c3 (upstream, the layer below).
    const Real a_kt = 0.5 * (heights[1] + heights[2]);  // nominal spacing below layer KT
    const Real as = 0.5 * (hs + heights[2]);
    const Real hd = heights[2];
    const LimiterFactors f = WithReciprocal(as / a_kt, 2.0 * hd * hd / ((as + a_kt) * a_kt),
                                            -2.0 * hd * hd / (as * a_kt),
                                            2.0 * hd * hd / ((as + a_kt) * as));
    const Real limited =
        UltimateFaceValue(w, cour, p.top, p.middle, p.bottom, p.bottom, p.top, face[0], f);
    EXPECT_NEAR(face[1], limited, 1e-12 * std::abs(limited) + 1e-15);
  }
}

TEST(Transport, FlowTowardLowerIndexReversingBeyondTheUpstreamCell) {
  // Face between segments 3 and 4 with flow toward lower index; the water
  // of its upstream cell 5 flows on toward segment 6 when the face beyond
  // cell 5 carries flow toward higher index, and then cell 5 is no upstream
  // value of the face: the face term does not depend on it.  When that face
  // also carries flow toward lower index, it does.
  for (Scheme scheme : {Scheme::kQuickest, Scheme::kUltimate}) {
    for (const Real beyond : {0.02, 0.0, -0.02}) {  // U at the face between segments 5 and 6, m/s
      SCOPED_TRACE(::testing::Message() << SchemeName(scheme) << ", beyond " << beyond);
      const Real lengths[] = {100.0, 70.0, 130.0, 90.0, 160.0, 60.0, 110.0, 100.0};
      Real term[2] = {};
      for (int variant = 0; variant < 2; ++variant) {
        auto m = MakeBranchModel(BranchSpec{6, 2, 100.0, 1.0, 10.0});
        for (Int i = 1; i <= m->SEGMENT_COUNT; ++i) m->SEGMENT_LENGTH(i) = lengths[i - 1];
        RefreshGeometry(*m);
        SetScheme(*m, scheme);
        m->DLT = 300.0;
        const Real u[] = {0.0, -0.03, -0.05, -0.04, beyond, 0.03, 0.0, 0.0};  // faces 1 .. 8
        SetFaces(*m, 0.5, [&](Int, Int i) { return u[i - 1]; });
        Array<Real, 2> field;
        field.Create(m->LAYER_COUNT, m->SEGMENT_COUNT);
        const Real profile[] = {1.0, 1.5, 2.5, 4.0, 5.5, 6.5, 7.0, 7.2};
        for (Int i = 1; i <= m->SEGMENT_COUNT; ++i) {
          for (Int k = 1; k <= m->LAYER_COUNT; ++k) field(k, i) = profile[i - 1];
        }
        if (variant == 1) {
          for (Int k = 1; k <= m->LAYER_COUNT; ++k) field(k, 5) += 1.0;
        }
        SelectBranch(*m, Kt(*m));
        FormTransportStepWork(*m);
        m->transport.TRANSPORT_FIELD_OLD.Aim(field);
        TransportHorizontalTerms(*m);
        term[variant] = m->HORIZONTAL_FACE_FLUX(Kt(*m), 3);
      }
      if (beyond >= 0.0) {
        EXPECT_EQ(term[1], term[0]);
      } else {
        EXPECT_GT(std::abs(term[1] - term[0]), 1e-6);
      }
    }
  }
}

TEST(Transport, SurfaceRowsDependOnlyOnTheirOwnColumn) {
  // The surface rises from layer 3 to layer 2: the terms at layer 2 must be
  // those of a model that never had its surface at layer 3.
  for (Scheme scheme : {Scheme::kQuickest, Scheme::kUltimate}) {
    auto moved = MakeBranchModel(BranchSpec{5, 5, 100.0, 1.0, 10.0});
    auto fresh = MakeBranchModel(BranchSpec{5, 5, 100.0, 1.0, 10.0});
    Fields f(*moved);
    std::mt19937 rng(5);
    std::uniform_real_distribution<Real> r(0.0, 1.0);
    for (Real& v : f.old_level) v = 10.0 * r(rng);
    for (Model* m : {moved.get(), fresh.get()}) {
      SetScheme(*m, scheme);
      m->DLT = 300.0;
      std::mt19937 same(9);
      SetSurfaceLayers(*m, same);
    }
    VerticalTerms(*moved, f.old_level, 3);
    VerticalTerms(*moved, f.old_level, 2);
    VerticalTerms(*fresh, f.old_level, 2);
    for (Int i = Cus(*fresh); i <= Ds(*fresh); ++i) {
      for (Int k = 2; k <= fresh->K_BOTTOM(i); ++k) {
        EXPECT_EQ(moved->transport.VERTICAL_FACE_FLUX(k, i), fresh->transport.VERTICAL_FACE_FLUX(k, i))
            << SchemeName(scheme) << " interface " << k << ", " << i;
      }
    }
    const TransportWork& a = moved->transport;
    const TransportWork& b = fresh->transport;
    EXPECT_TRUE(std::equal(a.VERTICAL_FACE_SPACING.begin(), a.VERTICAL_FACE_SPACING.end(),
                           b.VERTICAL_FACE_SPACING.begin()));
    EXPECT_TRUE(std::equal(a.VERTICAL_QUICKEST_DENOMINATOR_1.begin(), a.VERTICAL_QUICKEST_DENOMINATOR_1.end(),
                           b.VERTICAL_QUICKEST_DENOMINATOR_1.begin()));
  }
}

TEST(Transport, RaisedBottomLeavesNoFluxBehind) {
  // The middle segment gives up its bottom layer after a step in which that
  // layer exchanged water with its neighbours and the layer above.  Its
  // former faces and bed interface must carry nothing afterwards.
  for (Scheme scheme : kSchemes) {
    auto m = MakeBranchModel(BranchSpec{3, 4, 100.0, 1.0, 10.0});
    SetScheme(*m, scheme);
    m->DLT = 100.0;
    std::mt19937 rng(13);
    std::uniform_real_distribution<Real> r(0.0, 1.0);
    Fields f(*m);
    for (Int i = 1; i <= m->SEGMENT_COUNT; ++i) {
      for (Int k = 1; k <= m->LAYER_COUNT; ++k) {
        f.old_level(k, i) = 1.0 + 5.0 * r(rng);
        m->W(k, i) = k >= 2 && k < 5 ? 0.004 * (r(rng) - 0.5) : 0.0;
      }
    }
    SetFaces(*m, 2.0, [&](Int, Int) { return 0.4 * (r(rng) - 0.5); });
    f.Step(*m);
    // Layer 5 of segment 3 leaves: its faces close and the interface below
    // layer 4 becomes the bed.
    const Int raised = 3;
    m->K_BOTTOM(raised) = 4;
    m->W(4, raised) = 0.0;
    for (Int i : {raised - 1, raised}) {
      m->U(5, i) = 0.0;
      m->HORIZONTAL_DIFFUSIVITY(5, i) = 0.0;
    }
    RefreshGeometry(*m);
    const Real content = BranchContent(*m, f.old_level);
    f.Step(*m);
    EXPECT_NEAR(BranchContent(*m, f.old_level) / content, 1.0, 1e-14) << SchemeName(scheme);
  }
}

}  // namespace
}  // namespace rv
