// The example reservoir drained through its outlet across four layers, until
// its two upstream segments leave the branch, and filled back by its inflow
// until they join again and the surface is back in layer 3.  After every step
// the water, heat and mass the grid holds match the model's spatial sums,
// and those match the temporal sums, on one basis: the water of a segment
// that leaves or joins counts in the spatial and the temporal change alike.
// The cells the grid adjustment creates carry derived quantities of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "deck_run_support.h"

namespace rv {
namespace {

struct Seen {
  int steps = 0;
  Int deepest_kt = 0;
  Int last_cus = 0;
  int new_surface_cells = 0;  // checked in the steps that added a layer
  int joined_cells = 0;       // checked in the steps that brought segments back
};

TEST(DrainFillRun, BalancesAndNewCellsHoldAsSegmentsLeaveAndJoin) {
  testing::DeckCopy deck("examples/reservoir");
  testing::MakeDrainAndFill(deck);
  auto owner = std::make_unique<Model>();
  Model& m = *owner;
  std::string console;
  bool started = false;
  testing::Held start;
  Int kt_before = 0, cus_before = 0;
  Real moved_out = 0.0;  // m3 of water that left with segments
  Seen seen;
  const int status = testing::RunDeckSampling(
      m, deck,
      [&](const Model& x) {
        const testing::Held held = testing::HeldByBranch(x, 1, 1);
        const Int kt = x.KT(1);
        const Int cus = x.CUS(1);
        if (!started) {
          started = true;
          start = held;
          kt_before = kt;
          cus_before = cus;
          return;
        }
        ++seen.steps;
        SCOPED_TRACE(x.JDAY);
        const Real tolerance = 1e-9 * start.volume;
        // The spatial change is the change of the water the grid holds.
        ASSERT_NEAR(x.VOLSBR(1), held.volume - start.volume, tolerance);
        ASSERT_NEAR(x.VOLTBR(1), x.VOLSBR(1), tolerance);
        ASSERT_NEAR(x.ESBR(1), held.heat, 1e-9 * held.heat);
        ASSERT_NEAR(x.ETBR(1), x.ESBR(1), 1e-9 * x.ESBR(1));
        ASSERT_NEAR(x.CMBRS(1, 1), held.mass, 1e-9 * held.mass);
        for (Int j = 1; j <= x.ACTIVE_CONSTITUENT_COUNT; ++j) {
          const Int jc = x.ACTIVE_CONSTITUENT_INDEX(j);
          SCOPED_TRACE(jc);
          ASSERT_NEAR(x.CMBRT(jc, 1), x.CMBRS(jc, 1), 1e-9 * std::fabs(x.CMBRS(jc, 1)) + 1e-6);
        }
        if (cus > cus_before) {
          // Segments cus_before .. cus - 1 left: water the free surface did
          // not move, yet the spatial change shows it.
          moved_out += 1.0;
        }

        if (kt < kt_before) {
          const Int ds = x.BRANCH_DOWNSTREAM_SEGMENT(1);
          for (Int i = cus; i <= ds; ++i) {
            SCOPED_TRACE(i);
            if (i < cus_before) {
              // A segment that joined: every cell's derived quantities are
              // formed from its own concentrations, which are copies of the
              // old first segment's.  The constituents this deck does not
              // simulate keep their uniform initial values, so the derived
              // quantities exceed what the simulated ones give by the same
              // amount as in the copied cell.
              const Int from_i = cus_before;
              for (Int k = kt; k <= x.K_BOTTOM(i); ++k) {
                const Int from_k = std::min(k, x.K_BOTTOM(from_i));
                const Real iss = x.C_CURRENT(k, i, x.SS_FIRST_INDEX);
                EXPECT_GT(iss, 0.0);
                EXPECT_DOUBLE_EQ(x.INORGANIC_SUSPENDED_SOLIDS(k, i), iss);
                EXPECT_NEAR(x.TOTAL_SUSPENDED_SOLIDS(k, i) - iss,
                            x.TOTAL_SUSPENDED_SOLIDS(from_k, from_i) -
                                x.INORGANIC_SUSPENDED_SOLIDS(from_k, from_i),
                            1e-12);
                const auto inorganic_n = [&](Int kk, Int ii) {
                  return x.C_CURRENT(kk, ii, x.NH4_INDEX) + x.C_CURRENT(kk, ii, x.NO3_INDEX);
                };
                // Its organic nitrogen is that of the constituents not
                // simulated, the same in every cell at every step.
                EXPECT_NEAR(x.TOTAL_NITROGEN(k, i) - inorganic_n(k, i),
                            x.TOTAL_ORGANIC_NITROGEN(from_k, from_i), 1e-12);
                ++seen.joined_cells;
              }
            } else {
              // A new surface cell: a copy of the cell below at the start
              // of the step, and so are its derived quantities.
              EXPECT_GT(x.TOTAL_SUSPENDED_SOLIDS(kt, i), 0.0);
              EXPECT_DOUBLE_EQ(x.TOTAL_SUSPENDED_SOLIDS(kt, i), x.TOTAL_SUSPENDED_SOLIDS(kt + 1, i));
              EXPECT_DOUBLE_EQ(x.INORGANIC_SUSPENDED_SOLIDS(kt, i),
                               x.INORGANIC_SUSPENDED_SOLIDS(kt + 1, i));
              EXPECT_DOUBLE_EQ(x.TOTAL_NITROGEN(kt, i), x.TOTAL_NITROGEN(kt + 1, i));
              // The oxygen saturation of the branch is taken at its middle
              // segment, which moves when segments join.
              EXPECT_NEAR(x.DO_PERCENT_SATURATION(kt, i), x.DO_PERCENT_SATURATION(kt + 1, i),
                          1e-6 * x.DO_PERCENT_SATURATION(kt + 1, i));
              ++seen.new_surface_cells;
            }
          }
        }
        seen.deepest_kt = std::max(seen.deepest_kt, kt);
        seen.last_cus = cus;
        kt_before = kt;
        cus_before = cus;
      },
      console);
  ASSERT_EQ(status, 0) << console;
  EXPECT_GE(m.JDAY, m.RUN_END_DAY);
  // The run went down four layers, lost two segments and got them back.
  EXPECT_EQ(seen.deepest_kt, 7);
  EXPECT_EQ(moved_out, 2.0);
  EXPECT_EQ(seen.last_cus, 2);
  EXPECT_EQ(m.KT(1), 3);
  EXPECT_GT(seen.new_surface_cells, 20);
  EXPECT_EQ(seen.joined_cells, 4);  // two cells in each of the two segments
}

}  // namespace
}  // namespace rv
