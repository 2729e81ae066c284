// The example reservoir run over its whole period (two days): an inflow, a
// tributary, an outlet and evaporation, with six constituents and their
// kinetics.  Its volume, heat and constituent balances close after every step.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "deck_run_support.h"

namespace rv {
namespace {

TEST(ReservoirRun, BalancesCloseOverTheWholePeriod) {
  testing::DeckCopy deck("examples/reservoir");
  testing::EditField(deck, "compute", 1, 3, "ON");  // the mass balance too
  auto owner = std::make_unique<Model>();
  Model& m = *owner;
  std::string console;
  bool started = false;
  Real day = 0.0;  // Julian day at the end of the last step
  testing::Held start;
  Real inflow = 0.0, tributary = 0.0, outflow = 0.0, evaporated = 0.0;  // m3 since the start
  int steps = 0;
  const int status = testing::RunDeckSampling(
      m, deck,
      [&](const Model& x) {
        const testing::Held held = testing::HeldByBranch(x, 1, 1);
        if (!started) {
          started = true;
          start = held;
          day = x.JDAY;
          return;
        }
        ++steps;
        // The step just taken (DLT already holds the next one).
        const Real dlt = (x.JDAY - day) * 86400.0;
        day = x.JDAY;
        inflow += dlt * x.QIN(1);
        tributary += dlt * x.QTR(1);
        for (Int js = 1; js <= x.N_STRUCTURES(1); ++js) outflow += dlt * x.QSTR(js, 1);
        for (Int i = x.CUS(1); i <= x.BRANCH_DOWNSTREAM_SEGMENT(1); ++i) evaporated += dlt * x.EV(i);
        SCOPED_TRACE(x.JDAY);
        // Held against the inputs, and the model's own sums against both.
        const Real change = held.volume - start.volume;
        ASSERT_NEAR(change, inflow + tributary - outflow - evaporated, 1e-9 * start.volume);
        ASSERT_NEAR(x.VOLSBR(1), change, 1e-9 * start.volume);
        ASSERT_NEAR(x.VOLTBR(1), change, 1e-9 * start.volume);
        ASSERT_NEAR(x.ETBR(1), x.ESBR(1), 1e-9 * x.ESBR(1));
        ASSERT_NEAR(x.ESBR(1), held.heat, 1e-9 * held.heat);
        for (Int j = 1; j <= x.ACTIVE_CONSTITUENT_COUNT; ++j) {
          const Int jc = x.ACTIVE_CONSTITUENT_INDEX(j);
          SCOPED_TRACE(jc);
          ASSERT_NEAR(x.CMBRT(jc, 1), x.CMBRS(jc, 1), 1e-9 * x.CMBRS(jc, 1));
        }
        ASSERT_NEAR(x.CMBRS(1, 1), held.mass, 1e-9 * held.mass);
      },
      console);
  ASSERT_EQ(status, 0) << console;
  EXPECT_GE(m.JDAY, m.RUN_END_DAY);
  EXPECT_GT(steps, 40);
  // The run moved water: more left through the outlet than the inflows
  // brought, and the sun and wind evaporated some.
  EXPECT_GT(outflow, 0.0);
  EXPECT_GT(evaporated, 0.0);
  EXPECT_NEAR(m.VOL_UPSTREAM_INFLOW(1), inflow, 1e-9 * inflow);
  EXPECT_NEAR(m.VOL_TRIBUTARY(1), tributary, 1e-9 * tributary);
  EXPECT_NEAR(m.VOL_DOWNSTREAM_OUTFLOW(1), -outflow, 1e-9 * outflow);
  EXPECT_NEAR(m.VOLEV(1), -evaporated, 1e-9 * evaporated);
}

}  // namespace
}  // namespace rv
