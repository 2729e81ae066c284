// Dissolved oxygen, the surface exchange of oxygen and carbon dioxide, and
// the choice of the reaeration formula.
#include <gtest/gtest.h>

#include <cmath>

#include "kinetics_fixture.h"

namespace rv {
namespace {

// Under ice neither oxygen nor carbon dioxide is exchanged, and the
// reaeration flux term is 0 so that the accumulated fluxes hold no exchange.
TEST(SurfaceExchange, NoneUnderIce) {
  auto model = test::MakeKineticsModel();
  Model& m = *model;
  const Int kt = m.KT(1);
  test::KineticsUpdate(m);                    // open water everywhere
  EXPECT_GT(m.KF_DO_REAERATION(kt, 2), 0.0);  // undersaturated surface water gains oxygen

  m.ICE_COVER(2) = true;  // segment 3 stays open; both hold the same water
  const Real co2_before = m.CO2(kt, 3);
  test::KineticsUpdate(m);
  EXPECT_EQ(m.KF_DO_REAERATION(kt, 2), 0.0);
  EXPECT_GT(m.KF_DO_REAERATION(kt, 3), 0.0);
  EXPECT_NEAR(m.DO_SOURCE_SINK(kt, 2), m.DO_SOURCE_SINK(kt, 3) - m.KF_DO_REAERATION(kt, 3),
              1e-15 * std::abs(m.KF_DO_REAERATION(kt, 3)));
  const Real co2_saturation = 0.286 * std::exp(-0.0314 * 20.0);
  const Real co2_exchange = (co2_saturation - co2_before) * m.REAERATION_RATE(3) * 0.923 *
                            m.WIDTH(kt, 3) / m.SURFACE_LAYER_AREA(3);
  EXPECT_NEAR(m.TIC_SOURCE_SINK(kt, 2), m.TIC_SOURCE_SINK(kt, 3) - co2_exchange,
              1e-12 * std::abs(co2_exchange));

  // Accumulated over several steps under ice, the reaeration term adds nothing.
  m.FLUX_OUTPUT_COUNT(1) = 1;
  m.KINETIC_FLUX_LIST(1, 1) = 68;
  for (int n = 0; n < 3; ++n) {
    test::KineticsUpdate(m);
    m.CURRENT_SURFACE_LAYER = kt;
    AccumulateKineticFluxes(m);
  }
  EXPECT_EQ(m.KINETIC_FLUX_SUM(kt, 2, 68), 0.0);
  EXPECT_GT(m.KINETIC_FLUX_SUM(kt, 3, 68), 0.0);

  // Supersaturated water loses oxygen.
  m.DO.Fill(15.0);
  test::KineticsUpdate(m);
  EXPECT_LT(m.KF_DO_REAERATION(kt, 3), 0.0);
}

// Transfer velocity of segment 2 (m/day before the temperature correction).
Real TransferVelocity(Model& m, const char* family, Int formula) {
  m.REAERATION_WATERBODY_TYPE(1) = family;
  m.REAERATION_EQUATION(1) = formula;
  test::SelectBranch(m);
  m.CURRENT_SEGMENT = 2;
  ReaerationCoefficient(m);
  return m.REAERATION_RATE(2) * 86400.0 / std::pow(1.024, m.T2(m.KT(1), 2) - 20.0);
}

TEST(ReaerationCoefficient, FormulaChoiceFloorAndTemperature) {
  auto model = test::MakeKineticsModel();
  Model& m = *model;
  // The fixture's column is 4.2 m (13.8 ft) deep: the automatic river choice
  // takes formula 1 for slow flow and formula 2 for fast flow.
  m.Q(2) = 5.0;
  EXPECT_DOUBLE_EQ(TransferVelocity(m, "   RIVER", 0), TransferVelocity(m, "   RIVER", 1));
  EXPECT_DOUBLE_EQ(TransferVelocity(m, " ESTUARY", 0), TransferVelocity(m, "   RIVER", 1));
  m.Q(2) = 30.0;
  EXPECT_DOUBLE_EQ(TransferVelocity(m, "   RIVER", 0), TransferVelocity(m, "   RIVER", 2));
  // Still water in river formula 7 and calm air in lake formula 1 give the
  // floor of 0.6 m/day; at 20 deg C the coefficient is 0.6/86400 m/s.
  m.Q(2) = 0.0;
  EXPECT_DOUBLE_EQ(TransferVelocity(m, "   RIVER", 7), 0.6);
  m.WIND_SPEED_10M(2) = 0.0;
  EXPECT_EQ(TransferVelocity(m, "    LAKE", 1), 0.6);
  EXPECT_EQ(m.REAERATION_RATE(2), 0.6 * 1.1574074074074073e-05);
  m.T2.Fill(25.0);
  TransferVelocity(m, "    LAKE", 1);
  EXPECT_DOUBLE_EQ(m.REAERATION_RATE(2), 0.6 * std::pow(1.024, 5.0) / 86400.0);
  // Lake formula 5 takes the wind speed at 11 m/s beyond it.
  m.WIND_SPEED_10M(2) = 15.0;
  const Real strong = TransferVelocity(m, "    LAKE", 5);
  m.WIND_SPEED_10M(2) = 11.0;
  EXPECT_EQ(TransferVelocity(m, "    LAKE", 5), strong);
  EXPECT_NEAR(TransferVelocity(m, "    LAKE", 1), 0.864 * 11.0, 1e-12);
}

}  // namespace
}  // namespace rv
