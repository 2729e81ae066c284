#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "model/model.h"
#include "model/storage.h"

namespace rv {
namespace {

struct Counts {
  Int waterbodies, branches, segments, layers, tributaries;
  Int generic, ss, algae, epiphyton, cbod, date_capacity;
};

// A model with the given counts and only the two table groups created.
std::unique_ptr<Model> TablesFor(const Counts& c) {
  auto m = std::make_unique<Model>();
  m->WATERBODY_COUNT = c.waterbodies;
  m->BRANCH_COUNT = c.branches;
  m->SEGMENT_COUNT = c.segments;
  m->LAYER_COUNT = c.layers;
  m->TRIBUTARY_COUNT = c.tributaries;
  m->GENERIC_CONSTITUENT_COUNT = c.generic;
  m->SUSPENDED_SOLIDS_COUNT = c.ss;
  m->ALGAL_GROUP_COUNT = c.algae;
  m->EPIPHYTON_GROUP_COUNT = c.epiphyton;
  m->CBOD_GROUP_COUNT = c.cbod;
  m->DATE_LIST_CAPACITY = c.date_capacity;
  DeriveCounts(*m);
  CreateWaterbodyTables(*m);
  CreateBranchTables(*m);
  return m;
}

// Two waterbodies, three branches, eight segments of six layers, two
// tributaries, one generic constituent, two suspended-solids, three algal,
// two epiphyton and one CBOD groups, lists of up to four dates.
constexpr Counts kSmall{2, 3, 8, 6, 2, 1, 2, 3, 2, 1, 4};
// Every count zero (a deck with blank dimension fields).
constexpr Counts kEmpty{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

TEST(WaterbodyBranchTables, DateListsHoldOneSentinelEntryBeyondTheCapacity) {
  for (const Counts& c : {kSmall, kEmpty}) {
    auto m = TablesFor(c);
    for (auto* list : {&m->RESTART_DATES, &m->RESTART_FREQUENCIES, &m->DLT_INTERVAL_START,
                       &m->DLT_INTERVAL_MAX, &m->DLT_INTERVAL_FRACTION}) {
      ASSERT_EQ(list->Extent(1), c.date_capacity + 1);
      // The due test reads the entry after the last listed date.
      (*list)(c.date_capacity + 1) = 1.0e10;
    }
  }
}

TEST(WaterbodyBranchTables, GroupAndConstituentTablesFollowTheirCounts) {
  struct Case {
    Counts counts;
    Int epiphyton_dim;
    Int constituents;
  };
  // kSmall: 15 fixed constituents plus 1 generic, 2 suspended-solids, 3
  // algal and 1 CBOD group (epiphyton groups have no constituent slot).
  // kEmpty: the per-epiphyton-group parameter tables still have one element,
  // every other group table is empty, and the 15 fixed constituents remain.
  for (const Case& k : {Case{kSmall, 2, 22}, Case{kEmpty, 1, 15}}) {
    auto m = TablesFor(k.counts);
    const Counts& c = k.counts;
    EXPECT_EQ(m->GENERIC_SETTLING_VELOCITY.Extent(1), c.generic);
    EXPECT_EQ(m->SS_SETTLING_VELOCITY.Extent(1), c.ss);
    EXPECT_EQ(m->CBOD_C_RATIO.Extent(1), c.cbod);
    EXPECT_EQ(m->ALGAL_K4.Extent(1), c.algae);
    EXPECT_EQ(m->ALGAL_NH4_PREFERENCE_OPTION.Extent(1), c.algae);
    EXPECT_EQ(m->O2_PER_ALGAL_GROWTH.Extent(1), c.algae);
    EXPECT_EQ(m->EPIPHYTON_GROWTH_MAX.Extent(1), k.epiphyton_dim);
    EXPECT_EQ(m->EPIPHYTON_K4.Extent(1), k.epiphyton_dim);
    EXPECT_EQ(m->EPIPHYTON_NH4_PREFERENCE_OPTION.Extent(1), k.epiphyton_dim);
    EXPECT_EQ(m->O2_PER_EPIPHYTON_RESPIRATION.Extent(1), k.epiphyton_dim);

    ASSERT_EQ(m->CONSTITUENT_COUNT, k.constituents);
    EXPECT_EQ(m->CONSTITUENT_NAME.Extent(1), k.constituents);
    EXPECT_EQ(m->ACTIVE_CONSTITUENT_INDEX.Extent(1), k.constituents);
    EXPECT_EQ(m->OUTFLOW_QC_SUM.Extent(1), k.constituents);
    EXPECT_EQ(m->C_INITIAL.Extent(1), k.constituents);
    EXPECT_EQ(m->C_INITIAL.Extent(2), c.waterbodies);
    EXPECT_EQ(m->TRIBUTARY_CONSTITUENT_LIST.Extent(1), k.constituents);
    EXPECT_EQ(m->TRIBUTARY_CONSTITUENT_LIST.Extent(2), c.tributaries);
    // One list per branch, as per tributary: branches reading different
    // constituents must not overwrite each other's lists.
    for (auto* list : {&m->INFLOW_CONSTITUENT_LIST, &m->DISTRIBUTED_TRIBUTARY_CONSTITUENT_LIST,
                       &m->PRECIPITATION_CONSTITUENT_LIST}) {
      EXPECT_EQ(list->Extent(1), k.constituents);
      EXPECT_EQ(list->Extent(2), c.branches);
    }
  }
}

TEST(WaterbodyBranchTables, WithdrawalOutputTotalsHaveOneEntryPerPossibleItem) {
  // The output items are bounded by segments x layers, not by the date lists.
  auto m = TablesFor(kSmall);
  EXPECT_EQ(m->WITHDRAWAL_OUTPUT_TOTAL_Q.Extent(1), 8 * 6);
  EXPECT_EQ(m->WITHDRAWAL_OUTPUT_TOTAL_T.Extent(1), 8 * 6);
  m->WITHDRAWAL_OUTPUT_TOTAL_Q(8 * 6) = 1.0;
}

TEST(WaterbodyBranchTables, ZeroCountsGiveEmptyTablesButFixedCountsKeepTheirSize) {
  auto m = TablesFor(kEmpty);
  // Sized by the counts read: empty.
  EXPECT_TRUE(m->KT.Empty());
  EXPECT_TRUE(m->BATHYMETRY_FILE.Empty());
  EXPECT_TRUE(m->WATERBODY_FIRST_BRANCH.Empty());
  EXPECT_TRUE(m->CUS.Empty());
  EXPECT_TRUE(m->QIN_FILE.Empty());
  EXPECT_TRUE(m->CSHE.Empty());
  EXPECT_TRUE(m->ICE_COVER.Empty());
  EXPECT_TRUE(m->U_IMPLICIT_RHS.Empty());
  EXPECT_TRUE(m->KINETIC_FLUX_LIST.Empty());
  EXPECT_TRUE(m->DERIVED_OUTPUT_LIST.Empty());
  EXPECT_TRUE(m->WITHDRAWAL_OUTPUT_TOTAL_Q.Empty());
  // Sized by fixed counts: the names and labels of the hydrodynamic fields,
  // flux terms and derived quantities.
  EXPECT_EQ(m->HYDRO_FIELD_LABEL.Extent(1), 15);
  EXPECT_EQ(m->KINETIC_FLUX_TITLE.Extent(1), 79);
  EXPECT_EQ(m->KINETIC_FLUX_LIST.Extent(1), 79);
  EXPECT_EQ(m->DERIVED_QUANTITY_LABEL.Extent(1), 23);
  EXPECT_EQ(m->OUTFLOW_DERIVED_SUM.Extent(1), 23);
}

}  // namespace
}  // namespace rv
