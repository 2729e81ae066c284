// Mass balances of the kinetics: nutrients in a closed cell, and settling
// through a column.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "kinetics_fixture.h"

namespace rv {
namespace {

using test::AdvanceConcentrations;
using test::CellVolume;
using test::KineticsUpdate;
using test::kPerDay;

// One cell (one segment of one layer) with nothing settling, no sediment,
// no sediment oxygen demand and no denitrification: nitrogen and phosphorus
// only change form.  Once with the fixture's ratios, once with the
// oxygen-demand group's own nutrient ratios unlike the general organic
// fractions, so that a term that takes the one for the other shows.  (Algae
// and zooplankton turn into organic matter, which holds the general
// fractions, so their totals keep only with ratios equal to those.)
TEST(ClosedCell, KeepsTotalNitrogenAndPhosphorus) {
  for (const bool own_ratios : {false, true}) {
    SCOPED_TRACE(own_ratios ? "groups with their own ratios" : "fixture ratios");
    auto model = test::MakeKineticsModel({.segments = 1,
                                          .layers = 1,
                                          .generic = 0,
                                          .suspended_solids = 0,
                                          .algae = 2,
                                          .epiphyton = 0,
                                          .cbod = 1,
                                          .zooplankton = true});
    Model& m = *model;
    m.POM_SETTLING_VELOCITY(1) = 0.0;
    m.FE_SETTLING_VELOCITY(1) = 0.0;
    m.PBSI_SETTLING_VELOCITY(1) = 0.0;
    m.DENITRIFICATION_RATE(1) = 0.0;
    m.NO3_SEDIMENT_UPTAKE_RATE(1) = 0.0;
    m.SEDIMENT_OXYGEN_DEMAND.Fill(0.0);
    m.SEDIMENT.Fill(0.0);
    for (Int j = 1; j <= 2; ++j) m.ALGAL_SETTLING_VELOCITY(j) = 0.0;
    // The second group takes ammonium by the preference of option 2.
    m.ALGAL_NH4_PREFERENCE_OPTION(2) = 2;
    m.ALGAL_NH4_PREFERENCE_HALF_SATURATION(2) = 0.05;
    m.ALGAL_GROWTH_MAX(2) = 1.2 * kPerDay;
    m.DLT = 1800.0;
    if (own_ratios) {
      m.CBOD_P_RATIO(1) = 0.011;
      m.CBOD_N_RATIO(1) = 0.13;
    }

    const Int kt = m.KT(1);
    const Int i = 2;
    DerivedConstituents(m);
    const Real n0 = m.TOTAL_NITROGEN(kt, i);
    const Real p0 = m.TOTAL_PHOSPHORUS(kt, i);
    const Real nh4_0 = m.NH4(kt, i);
    const Real algae_0 = m.ALGAE(kt, i, 1);
    for (int step = 0; step < 96; ++step) {
      KineticsUpdate(m);
      AdvanceConcentrations(m, m.DLT);
    }
    DerivedConstituents(m);
    // The forms did change ...
    EXPECT_GT(std::abs(m.NH4(kt, i) - nh4_0), 0.01);
    EXPECT_GT(std::abs(m.ALGAE(kt, i, 1) - algae_0), 0.01);
    // ... and the totals kept to round-off.
    EXPECT_NEAR(m.TOTAL_NITROGEN(kt, i), n0, 1e-13 * 96 * n0);
    EXPECT_NEAR(m.TOTAL_PHOSPHORUS(kt, i), p0, 1e-13 * 96 * p0);
  }
}

// Settling in two columns whose layers narrow downwards (widths 10, 8, 6,
// 4 m) and thicken downwards (1.55 to 5 m), with different profiles: what a
// cell loses and the cell below does not receive lands on the bottom step
// that the cell exposes, and the bottom cell loses all of it.
TEST(Settling, ColumnIntegralEqualsTheLossThroughTheBottom) {
  auto model = test::MakeKineticsModel({.segments = 2, .layers = 4, .uneven_layers = true});
  Model& m = *model;
  const Int kt = m.KT(1);
  const Real profile[2][4] = {{10.0, 12.0, 15.0, 21.0}, {30.0, 18.0, 11.0, 4.0}};
  // Biogenic silica only settles: it neither dissolves nor comes from algae.
  m.PBSI_DECAY_RATE(1) = 0.0;
  m.ALGAL_SI_FRACTION(1) = 0.0;
  for (Int i = 2; i <= 3; ++i) {
    for (Int k = kt; k <= m.K_BOTTOM(i); ++k) {
      const Real p = profile[i - 2][k - kt];
      m.SUSPENDED_SOLIDS(k, i, 1) = p;
      m.LPOM(k, i) = 0.1 * p;
      m.ALGAE(k, i, 1) = 0.05 * p;
      m.FE(k, i) = 0.02 * p;
      m.PBSI(k, i) = 0.07 * p;
    }
  }
  KineticsUpdate(m);

  for (Int i = 2; i <= 3; ++i) {
    const Int kb = m.K_BOTTOM(i);
    // Exposed bottom area of each cell per unit length: the width it has
    // more than the layer below; all of the bottom cell's width.
    auto bottom_width = [&](Int k) {
      return k == kb ? m.WIDTH(k, i) : m.WIDTH(k, i) - m.WIDTH(k + 1, i);
    };
    struct Case {
      std::string name;
      Real w;  // m/s
      std::function<Real(Int)> concentration;
      std::function<Real(Int)> source;  // g/m3/s
    };
    const Case cases[] = {
        {"suspended solids", m.SS_SETTLING_VELOCITY(1),
         [&](Int k) { return m.SUSPENDED_SOLIDS(k, i, 1); },
         [&](Int k) { return m.SUSPENDED_SOLIDS_SOURCE_SINK(k, i, 1); }},
        {"suspended solids flux terms", m.SS_SETTLING_VELOCITY(1),
         [&](Int k) { return m.SUSPENDED_SOLIDS(k, i, 1); },
         [&](Int k) { return m.KF_TISS_SETTLING_IN(k, i) - m.KF_TISS_SETTLING_OUT(k, i); }},
        {"LPOM", m.POM_SETTLING_VELOCITY(1), [&](Int k) { return m.LPOM(k, i); },
         [&](Int k) { return m.KF_LPOM_NET_SETTLING(k, i); }},
        {"algae", m.ALGAL_SETTLING_VELOCITY(1), [&](Int k) { return m.ALGAE(k, i, 1); },
         [&](Int k) { return m.ALGAL_SETTLING_IN(k, i, 1); }},
        {"iron", m.FE_SETTLING_VELOCITY(1), [&](Int k) { return m.FE(k, i); },
         [&](Int k) { return m.FE_SOURCE_SINK(k, i); }},
        {"biogenic silica", m.PBSI_SETTLING_VELOCITY(1), [&](Int k) { return m.PBSI(k, i); },
         [&](Int k) { return m.PBSI_SOURCE_SINK(k, i); }},
    };
    for (const Case& c : cases) {
      Real column = 0.0;
      Real bottom_loss = 0.0;
      for (Int k = kt; k <= kb; ++k) {
        column += c.source(k) * CellVolume(m, k, i);
        bottom_loss += c.w * c.concentration(k) * bottom_width(k) * test::kSegmentLength;
      }
      EXPECT_GT(bottom_loss, 0.0) << c.name << ", segment " << i;
      EXPECT_NEAR(column, -bottom_loss, 1e-12 * bottom_loss) << c.name << ", segment " << i;
    }
  }

  // The sinking algae that leave the water are what the sediment receives.
  KineticsSediment(m);
  for (Int i = 2; i <= 3; ++i) {
    Real lost = 0.0;
    Real received = 0.0;
    for (Int k = kt; k <= m.K_BOTTOM(i); ++k) {
      lost -= m.ALGAL_SETTLING_IN(k, i, 1) * CellVolume(m, k, i);
      received += m.KF_SEDIMENT_ALGAL_SETTLING(k, i) * CellVolume(m, k, i);
    }
    EXPECT_NEAR(received, lost, 1e-12 * lost) << "segment " << i;
  }

  // Rising algae collect in the surface cell and nothing leaves the column
  // (the layer below the bottom has no width).
  m.ALGAL_SETTLING_VELOCITY(1) = -0.2 * kPerDay;
  KineticsUpdate(m);
  for (Int i = 2; i <= 3; ++i) {
    Real column = 0.0;
    Real scale = 0.0;
    for (Int k = kt; k <= m.K_BOTTOM(i); ++k) {
      column += m.ALGAL_SETTLING_IN(k, i, 1) * CellVolume(m, k, i);
      scale += std::abs(m.ALGAL_SETTLING_IN(k, i, 1) * CellVolume(m, k, i));
    }
    EXPECT_GT(m.ALGAL_SETTLING_IN(kt, i, 1), 0.0) << "segment " << i;
    EXPECT_NEAR(column, 0.0, 1e-13 * scale) << "segment " << i;
  }

  // Without oxygen iron and biogenic silica stay in suspension.
  m.DO.Fill(0.0);
  KineticsUpdate(m);
  for (Int i = 2; i <= 3; ++i) {
    for (Int k = kt; k <= m.K_BOTTOM(i); ++k) {
      EXPECT_EQ(m.KF_FE_NET_SETTLING(k, i), 0.0) << k << " " << i;
      EXPECT_EQ(m.KF_PBSI_NET_SETTLING(k, i), 0.0) << k << " " << i;
    }
  }
}

// Exchange with the bed of two columns of uneven layers: the sediment oxygen
// demand and the nitrate uptake act on the bottom area each cell exposes, so
// over a column they sum to the rate times that area; the releases of the
// anoxic bed are their fractions of the demand and stop in aerobic water;
// the bed takes oxygen as long as there is any.
//
// Twice: below columns whose rows under the bottom have no width, and below
// a level bottom, where the rows under the bottom layer copy its width (as
// the geometry of a level branch leaves them): the bottom cell still
// exposes all of its width.
TEST(BedExchange, ActsOnTheExposedBottomOfEveryCell) {
  for (const bool level_bottom : {false, true}) {
    SCOPED_TRACE(level_bottom ? "level bottom" : "no width below the bottom");
    auto model = test::MakeKineticsModel({.segments = 2, .layers = 4, .uneven_layers = true});
    Model& m = *model;
    const Int kt = m.KT(1);
    if (level_bottom) {
      for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
        for (Int k = m.K_BOTTOM(i) + 1; k <= m.LAYER_COUNT; ++k)
          m.WIDTH(k, i) = m.WIDTH(m.K_BOTTOM(i), i);
      }
    }
    const Real no3[2][4] = {{0.5, 0.9, 1.4, 2.2}, {2.0, 1.1, 0.6, 0.3}};
    for (Int i = 2; i <= 3; ++i) {
      for (Int k = kt; k <= m.K_BOTTOM(i); ++k) m.NO3(k, i) = no3[i - 2][k - kt];
    }
    m.SEDIMENT_OXYGEN_DEMAND(3) = 0.8 * kPerDay;
    m.T2.Fill(14.0);  // multipliers strictly between their K values
    // Aerobic water, water below the aerobic limit (0.1 g/m3) that still holds
    // oxygen, and water without oxygen.
    for (const Real dissolved_oxygen : {6.0, 0.05, 0.0}) {
      const bool anoxic = dissolved_oxygen < m.KINETICS_DO_LIMIT;
      m.DO.Fill(dissolved_oxygen);
      KineticsUpdate(m);
      const KineticsWork& w = m.kinetics;
      for (Int i = 2; i <= 3; ++i) {
        const Int kb = m.K_BOTTOM(i);
        auto exposed = [&](Int k) {
          return k == kb ? m.WIDTH(k, i) : m.WIDTH(k, i) - m.WIDTH(k + 1, i);
        };
        Real sod = 0.0, sod_expected = 0.0, uptake = 0.0, uptake_expected = 0.0;
        for (Int k = kt; k <= kb; ++k) {
          const Real v = CellVolume(m, k, i);
          const Real area = exposed(k) * test::kSegmentLength;
          sod += m.KF_SOD_DECAY(k, i) * v;
          sod_expected += m.SEDIMENT_OXYGEN_DEMAND(i) * w.SOD_DECAY_MULTIPLIER(k, i) * area;
          uptake += m.KF_NO3_SEDIMENT_UPTAKE(k, i) * v;
          uptake_expected += m.NO3_SEDIMENT_UPTAKE_RATE(1) * w.DENITRIFICATION_MULTIPLIER(k, i) *
                             m.NO3(k, i) * area;
          // The nitrate the bed takes leaves the nitrate pool.
          EXPECT_NEAR(m.NO3_SOURCE_SINK(k, i),
                      m.KF_NH4_NITRIFICATION(k, i) - m.KF_NO3_DENITRIFICATION(k, i) -
                          m.KF_NO3_ALGAL_GROWTH(k, i) - m.KF_NO3_EPIPHYTON_GROWTH(k, i) -
                          m.KF_NO3_SEDIMENT_UPTAKE(k, i),
                      1e-15 * m.NO3(k, i));
          EXPECT_GT(m.KF_NO3_SEDIMENT_UPTAKE(k, i), 0.0);
          // Releases of the anoxic bed, each at its own fraction.
          const Real d = anoxic ? m.KF_SOD_DECAY(k, i) : 0.0;
          EXPECT_EQ(m.KF_PO4_SOD_RELEASE(k, i), m.PO4_SEDIMENT_RELEASE_FRACTION(1) * d);
          EXPECT_EQ(m.KF_NH4_SOD_RELEASE(k, i), m.NH4_SEDIMENT_RELEASE_FRACTION(1) * d);
          EXPECT_EQ(m.KF_DSI_SOD_RELEASE(k, i), m.DSI_SEDIMENT_RELEASE_FRACTION(1) * d);
          EXPECT_EQ(m.KF_FE_SEDIMENT_RELEASE(k, i), m.FE_SEDIMENT_RELEASE_FRACTION(1) * d);
          // The bed takes oxygen while there is any.
          EXPECT_EQ(m.KF_DO_SOD_UPTAKE(k, i), dissolved_oxygen > 0.0 ? m.KF_SOD_DECAY(k, i) : 0.0);
          // Nitrification needs oxygen above the limit, denitrification its lack.
          EXPECT_EQ(m.KF_NH4_NITRIFICATION(k, i) > 0.0, !anoxic);
          EXPECT_EQ(m.KF_NO3_DENITRIFICATION(k, i) > 0.0, anoxic);
        }
        EXPECT_NEAR(sod, sod_expected, 1e-12 * sod_expected) << "segment " << i;
        EXPECT_NEAR(uptake, uptake_expected, 1e-12 * uptake_expected) << "segment " << i;
      }
    }
  }
}

}  // namespace
}  // namespace rv
