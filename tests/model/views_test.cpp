/*
 * Checks that the named array views of a model alias the right slices of its parent arrays. A
 * helper builds a tiny model, derives its counts, creates the arrays and sets the views; the tests
 * then write on one side and read on the other. They cover both directions of aliasing, the
 * unit-table columns, the position of slices within the larger families, and the extents when
 * group sizes vary or are zero. Each test builds its own model, so no values carry over between
 * tests.
 */
#include "model/views.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "model/model.h"
#include "model/storage.h"

namespace rv {
namespace {

struct Groups {
  // The order matters, because the tests fill this by position: {1, 2, 2, 0, 1} means two algal
  // groups, no epiphyton group and one CBOD group.
  Int generic, ss, algae, epiphyton, cbod;
};

// A small model: one waterbody and branch, 4 segments, 3 layers, with the
// given constituent groups; state arrays created and views set.
std::unique_ptr<Model> SmallModel(const Groups& g) {
  auto m = std::make_unique<Model>();
  m->WATERBODY_COUNT = 1;
  m->BRANCH_COUNT = 1;
  m->SEGMENT_COUNT = 4;
  m->LAYER_COUNT = 3;
  m->GENERIC_CONSTITUENT_COUNT = g.generic;
  m->SUSPENDED_SOLIDS_COUNT = g.ss;
  m->ALGAL_GROUP_COUNT = g.algae;
  m->EPIPHYTON_GROUP_COUNT = g.epiphyton;
  m->CBOD_GROUP_COUNT = g.cbod;
  // The three calls must stay in this order: the arrays are sized from the derived counts, and the
  // views can only point into arrays that already exist.
  DeriveCounts(*m);
  CreateStateArrays(*m);
  SetArrayViews(*m);
  return m;
}

// One member of a view family: the element reached through the view and the
// same element reached through the parent.
struct AliasCase {
  std::string family;
  // Both accessors return a reference, so one case can write and read from either side. They take
  // the model as an argument and capture nothing.
  std::function<Real&(Model&)> through_view;
  std::function<Real&(Model&)> through_parent;
};

TEST(ArrayViews, WritesThroughViewsShowInTheirParents) {
  // Two suspended-solids and two algal groups let the cases reach a second member. The constituent
  // slots become DS 1, generic 2, SS 3-4, PO4 5 to RPOM 14, CBOD 15, algae 16-17, DO 18, and
  // zooplankton last at 21.
  auto model = SmallModel({1, 2, 2, 1, 1});
  Model& m = *model;
  const AliasCase cases[] = {
      {"hydro U", [](Model& x) -> Real& { return x.U(2, 3); },
       [](Model& x) -> Real& { return x.HYDRO_FIELD(2, 3, 2); }},
      {"hydro last", [](Model& x) -> Real& { return x.BOTTOM_SLOPE_GRAVITY(3, 4); },
       [](Model& x) -> Real& { return x.HYDRO_FIELD(3, 4, 15); }},
      {"concentration DS", [](Model& x) -> Real& { return x.DISSOLVED_SOLIDS(1, 2); },
       [](Model& x) -> Real& { return x.C_CURRENT(1, 2, 1); }},
      {"concentration PO4", [](Model& x) -> Real& { return x.PO4(2, 2); },
       [](Model& x) -> Real& { return x.C_CURRENT(2, 2, x.PO4_INDEX); }},
      {"concentration ZOO", [](Model& x) -> Real& { return x.ZOOPLANKTON(3, 1); },
       [](Model& x) -> Real& { return x.C_CURRENT(3, 1, x.ZOOPLANKTON_INDEX); }},
      {"group generic", [](Model& x) -> Real& { return x.GENERIC_CONSTITUENTS(1, 1, 1); },
       [](Model& x) -> Real& { return x.C_CURRENT(1, 1, 2); }},
      {"group SS", [](Model& x) -> Real& { return x.SUSPENDED_SOLIDS(2, 3, 2); },
       [](Model& x) -> Real& { return x.C_CURRENT(2, 3, x.SS_LAST_INDEX); }},
      {"group algae", [](Model& x) -> Real& { return x.ALGAE(3, 4, 2); },
       [](Model& x) -> Real& { return x.C_CURRENT(3, 4, x.ALGAE_FIRST_INDEX + 1); }},
      {"source/sink DO", [](Model& x) -> Real& { return x.DO_SOURCE_SINK(2, 1); },
       [](Model& x) -> Real& { return x.C_KINETIC_SOURCE_SINK(2, 1, x.DO_INDEX); }},
      {"source/sink CBOD", [](Model& x) -> Real& { return x.CBOD_SOURCE_SINK(1, 4, 1); },
       [](Model& x) -> Real& { return x.C_KINETIC_SOURCE_SINK(1, 4, x.CBOD_FIRST_INDEX); }},
      {"source/sink generic", [](Model& x) -> Real& { return x.GENERIC_SOURCE_SINK(3, 3, 1); },
       [](Model& x) -> Real& { return x.C_KINETIC_SOURCE_SINK(3, 3, 2); }},
      {"flux first", [](Model& x) -> Real& { return x.KF_TISS_SETTLING_IN(1, 1); },
       [](Model& x) -> Real& { return x.KINETIC_FLUX(1, 1, 1); }},
      {"flux reaeration", [](Model& x) -> Real& { return x.KF_DO_REAERATION(2, 3); },
       [](Model& x) -> Real& { return x.KINETIC_FLUX(2, 3, 68); }},
      {"flux last", [](Model& x) -> Real& { return x.KF_SEDIMENT_ZOOP_SETTLING(3, 2); },
       [](Model& x) -> Real& { return x.KINETIC_FLUX(3, 2, 79); }},
      {"derived pH", [](Model& x) -> Real& { return x.PH(2, 2); },
       [](Model& x) -> Real& { return x.DERIVED_QUANTITY(2, 2, 20); }},
      {"derived last", [](Model& x) -> Real& { return x.CO3(1, 4); },
       [](Model& x) -> Real& { return x.DERIVED_QUANTITY(1, 4, 23); }},
      {"rate algal", [](Model& x) -> Real& { return x.ALGAL_SETTLING_OUT(2, 3, 2); },
       [](Model& x) -> Real& { return x.ALGAL_RATE(2, 3, 2, 6); }},
      {"rate epiphyton", [](Model& x) -> Real& { return x.EPIPHYTON_DENSITY_LOSS(1, 2, 1); },
       [](Model& x) -> Real& { return x.EPIPHYTON_RATE(1, 2, 1, 5); }},
      {"rate zooplankton", [](Model& x) -> Real& { return x.ZOOPLANKTON_SETTLING(3, 3); },
       [](Model& x) -> Real& { return x.ZOOPLANKTON_RATE(3, 3, 4); }},
  };
  // Successive cases use 1.0 and 1.5, then 2.0 and 2.5, and so on. No value repeats, so one left
  // by an earlier case cannot satisfy a later check, and halves are exact in binary, so equality
  // is a fair test.
  Real value = 1.0;
  for (const AliasCase& c : cases) {
    SCOPED_TRACE(c.family);
    c.through_view(m) = value;
    EXPECT_EQ(c.through_parent(m), value);
    // The return direction needs a new value; repeating the first one would pass even if this
    // write never reached the view.
    c.through_parent(m) = value + 0.5;
    EXPECT_EQ(c.through_view(m), value + 0.5);
    value += 1.0;
  }
}

TEST(ArrayViews, ChannelViewsAreColumnsOfTheOutputUnitTable) {
  auto model = SmallModel({0, 0, 0, 0, 0});
  Model& m = *model;
  // Columns 1 to 7 receive 41 to 47, so a view bound to the wrong column or to a row reads a
  // different number.
  for (Int col = 1; col <= 7; ++col) m.OUTPUT_UNIT_TABLE(1, col) = 40 + col;
  // The array position is the column number less one: the flux view, sixth here, must read 46.
  const View<Int, 1>* views[] = {&m.SNAPSHOT_UNIT, &m.PROFILE_UNIT,     &m.VECTOR_UNIT,
                                 &m.CONTOUR_UNIT,  &m.SPREADSHEET_UNIT, &m.FLUX_UNIT};
  for (Int col = 1; col <= 6; ++col) {
    // The length is one because the model has a single waterbody, the table's first index.
    EXPECT_EQ(views[col - 1]->Extent(1), 1);
    EXPECT_EQ((*views[col - 1])(1), 40 + col) << "column " << col;
  }
}

TEST(ArrayViews, EveryMemberOfAFamilySeesItsOwnSlice) {
  // Each parent slice is filled with its own number; a view that aliased the
  // wrong slice reads another number.
  auto model = SmallModel({1, 1, 1, 1, 1});
  Model& m = *model;
  // The sizes 15, 79 and 23 are fixed, while the constituent count depends on the groups and is 19
  // here.
  for (Int s = 1; s <= 15; ++s) m.HYDRO_FIELD.Slice(s).Fill(s);
  for (Int s = 1; s <= 79; ++s) m.KINETIC_FLUX.Slice(s).Fill(s);
  for (Int s = 1; s <= 23; ++s) m.DERIVED_QUANTITY.Slice(s).Fill(s);
  for (Int s = 1; s <= m.CONSTITUENT_COUNT; ++s) m.C_CURRENT.Slice(s).Fill(s);
  // Fill gives a whole slice one number, so reading a single cell is enough to identify the slice.
  EXPECT_EQ(m.T_CURRENT(2, 2), 4.0);
  EXPECT_EQ(m.RHO(2, 2), 5.0);
  EXPECT_EQ(m.HORIZONTAL_PRESSURE_GRADIENT_NEW(2, 2), 14.0);
  EXPECT_EQ(m.KF_NH4_NITRIFICATION(2, 2), 16.0);
  EXPECT_EQ(m.KF_LDOM_DECAY(2, 2), 44.0);
  EXPECT_EQ(m.KF_SOD_DECAY(2, 2), 78.0);
  EXPECT_EQ(m.CHLOROPHYLL_A(2, 2), 14.0);
  EXPECT_EQ(m.INORGANIC_SUSPENDED_SOLIDS(2, 2), 18.0);
  // Constituent order with one member in every group: DS 1, generic 2, SS 3,
  // PO4 4 .. RPOM 13, CBOD 14, algae 15, DO 16, TIC 17, alkalinity 18, zooplankton 19.
  EXPECT_EQ(m.NH4(1, 1), 5.0);
  EXPECT_EQ(m.RPOM(1, 1), 13.0);
  EXPECT_EQ(m.CBOD(1, 1, 1), 14.0);
  EXPECT_EQ(m.DO(1, 1), 16.0);
  EXPECT_EQ(m.ALKALINITY(1, 1), 18.0);
  EXPECT_EQ(m.ZOOPLANKTON(1, 1), 19.0);
}

struct GroupExtentCase {
  Groups groups;
  // Expected extents, listed with cbod before algae and epiphyton, unlike Groups; keep the two
  // orders apart when adding a case.
  std::int64_t generic, ss, cbod, algae, epiphyton;
};

TEST(ArrayViews, GroupViewsSpanTheirGroupAndEmptyGroupsGiveEmptyViews) {
  const GroupExtentCase cases[] = {
      {{0, 0, 0, 0, 0}, 0, 0, 0, 0, 0},
      {{1, 2, 2, 0, 1}, 1, 2, 1, 2, 0},
      {{3, 0, 1, 2, 0}, 3, 0, 0, 1, 2},
  };
  for (const GroupExtentCase& c : cases) {
    auto model = SmallModel(c.groups);
    Model& m = *model;
    // The constituent count tells the cases apart in a failure message: 15, 21 and 19, being 15
    // fixed slots plus the generic, SS, algal and CBOD groups.
    SCOPED_TRACE(m.CONSTITUENT_COUNT);
    EXPECT_EQ(m.GENERIC_CONSTITUENTS.Extent(3), c.generic);
    EXPECT_EQ(m.GENERIC_SOURCE_SINK.Extent(3), c.generic);
    EXPECT_EQ(m.SUSPENDED_SOLIDS.Extent(3), c.ss);
    EXPECT_EQ(m.SUSPENDED_SOLIDS_SOURCE_SINK.Extent(3), c.ss);
    EXPECT_EQ(m.CBOD.Extent(3), c.cbod);
    EXPECT_EQ(m.CBOD_SOURCE_SINK.Extent(3), c.cbod);
    EXPECT_EQ(m.ALGAE.Extent(3), c.algae);
    EXPECT_EQ(m.ALGAE_SOURCE_SINK.Extent(3), c.algae);
    EXPECT_EQ(m.ALGAL_GROWTH.Extent(3), c.algae);
    // Epiphyton groups take no constituent slot, so their extent shows only in the rate views.
    EXPECT_EQ(m.EPIPHYTON_GROWTH.Extent(3), c.epiphyton);
    EXPECT_EQ(m.EPIPHYTON_DENSITY_LOSS.Extent(3), c.epiphyton);
    // Grid extents are the parent's; a loop over an empty group runs no pass.
    EXPECT_EQ(m.SUSPENDED_SOLIDS.Extent(1), 3);
    EXPECT_EQ(m.SUSPENDED_SOLIDS.Extent(2), 4);
    int passes = 0;
    // With no groups the bound is 0 and the 1-based loop ends before its first pass.
    for (Int j = 1; j <= m.SUSPENDED_SOLIDS.Count(3); ++j) ++passes;
    EXPECT_EQ(passes, c.ss);
    // The single views follow the layout whatever the group sizes.
    m.C_CURRENT(3, 4, m.TIC_INDEX) = 7.0;
    EXPECT_EQ(m.TIC(3, 4), 7.0);
    EXPECT_EQ(m.TIC.Extent(1), 3);
    EXPECT_EQ(m.TIC.Extent(2), 4);
  }
}

}  // namespace
}  // namespace rv
