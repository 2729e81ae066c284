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
// only change form.
TEST(ClosedCell, KeepsTotalNitrogenAndPhosphorus) {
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

// Settling in a column whose layers narrow downwards (widths 10, 8, 6, 4 m):
// what a cell loses and the cell below does not receive lands on the bottom
// step that the cell exposes, and the bottom cell loses all of it.
TEST(Settling, ColumnIntegralEqualsTheLossThroughTheBottom) {
  auto model = test::MakeKineticsModel({.segments = 1, .layers = 4});
  Model& m = *model;
  const Int kt = m.KT(1);
  const Int i = 2;
  const Int kb = m.K_BOTTOM(i);
  const Real profile[] = {10.0, 12.0, 15.0, 21.0};
  for (Int k = kt; k <= kb; ++k) {
    m.SUSPENDED_SOLIDS(k, i, 1) = profile[k - kt];
    m.LPOM(k, i) = 0.1 * profile[k - kt];
    m.ALGAE(k, i, 1) = 0.05 * profile[k - kt];
  }
  KineticsUpdate(m);

  // Exposed bottom area of each cell per unit length: the width it has more
  // than the layer below; all of the bottom cell's width.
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
  };
  for (const Case& c : cases) {
    Real column = 0.0;
    Real bottom_loss = 0.0;
    for (Int k = kt; k <= kb; ++k) {
      column += c.source(k) * CellVolume(m, k, i);
      bottom_loss += c.w * c.concentration(k) * bottom_width(k) * test::kSegmentLength;
    }
    EXPECT_GT(bottom_loss, 0.0) << c.name;
    EXPECT_NEAR(column, -bottom_loss, 1e-12 * bottom_loss) << c.name;
  }

  // The sinking algae that leave the water are what the sediment receives.
  KineticsSediment(m);
  Real lost = 0.0;
  Real received = 0.0;
  for (Int k = kt; k <= kb; ++k) {
    lost -= m.ALGAL_SETTLING_IN(k, i, 1) * CellVolume(m, k, i);
    received += m.KF_SEDIMENT_ALGAL_SETTLING(k, i) * CellVolume(m, k, i);
  }
  EXPECT_NEAR(received, lost, 1e-12 * lost);

  // Rising algae collect in the surface cell and nothing leaves the column
  // (the layer below the bottom has no width).
  m.ALGAL_SETTLING_VELOCITY(1) = -0.2 * kPerDay;
  KineticsUpdate(m);
  Real column = 0.0;
  Real scale = 0.0;
  for (Int k = kt; k <= kb; ++k) {
    column += m.ALGAL_SETTLING_IN(k, i, 1) * CellVolume(m, k, i);
    scale += std::abs(m.ALGAL_SETTLING_IN(k, i, 1) * CellVolume(m, k, i));
  }
  EXPECT_GT(m.ALGAL_SETTLING_IN(kt, i, 1), 0.0);
  EXPECT_NEAR(column, 0.0, 1e-13 * scale);
}

}  // namespace
}  // namespace rv
