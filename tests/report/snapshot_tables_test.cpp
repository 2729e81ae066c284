#include "report/snapshot_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "../platform/test_support.h"
#include "model/dimensions.h"
#include "model/model.h"
#include "model/run_model.h"

namespace rv {
namespace {

using testing::InputStopMessage;
using testing::TempDir;

constexpr int kSnapshotUnit = 41;

// Sets the snapshot list of waterbody 1 and its deepest layer (from the
// entries that are segments of the grid; the input check sees the others).
void SetList(Model& m, const std::vector<Int>& segments) {
  Int p = 0;
  m.SNAPSHOT_DEEPEST_LAYER(1) = 0;
  for (Int s : segments) {
    m.SNAPSHOT_SEGMENTS(++p, 1) = s;
    if (s < 1 || s > m.SEGMENT_COUNT) continue;
    m.SNAPSHOT_DEEPEST_LAYER(1) = std::max(m.SNAPSHOT_DEEPEST_LAYER(1), m.K_BOTTOM(s));
  }
  m.N_SNAPSHOT_SEGMENTS(1) = p;
}

struct BranchEnds {
  Int upstream, downstream;
};

// One waterbody of the given branches in a grid of `segments` segments and
// `layers` layers, with one algal and one epiphyton group.
std::unique_ptr<Model> OneWaterbody(Int segments, Int layers, const std::vector<BranchEnds>& ends) {
  auto m = std::make_unique<Model>();
  m->WATERBODY_COUNT = 1;
  m->BRANCH_COUNT = static_cast<Int>(ends.size());
  m->SEGMENT_COUNT = segments;
  m->LAYER_COUNT = layers;
  m->ALGAL_GROUP_COUNT = 1;
  m->EPIPHYTON_GROUP_COUNT = 1;
  m->DATE_LIST_CAPACITY = 1;
  DeriveCounts(*m);
  CreateModelStorage(*m);
  m->TITLE.Create(11);
  m->WATERBODY_FIRST_BRANCH(1) = 1;
  m->WATERBODY_LAST_BRANCH(1) = m->BRANCH_COUNT;
  for (Int jb = 1; jb <= m->BRANCH_COUNT; ++jb) {
    m->BRANCH_UPSTREAM_SEGMENT(jb) = ends[jb - 1].upstream;
    m->BRANCH_DOWNSTREAM_SEGMENT(jb) = ends[jb - 1].downstream;
  }
  return m;
}

// Two branches, segments 2-4 and 7-9 (1, 5, 6 and 10 are boundary columns),
// 12 layers with the surface in layer 2.  The current upstream segments are 3
// and 8, so segments 2 and 7 are inactive.  Nothing is selected for printing.
std::unique_ptr<Model> TwoBranchModel() {
  auto m = OneWaterbody(10, 12, {{2, 4}, {7, 9}});
  m->CUS(1) = 3;
  m->CUS(2) = 8;
  m->COS_BRANCH_SLOPE(1) = 1.0;
  m->COS_BRANCH_SLOPE(2) = 0.8;
  m->KT(1) = 2;
  const Int bottoms[] = {0, 4, 5, 5, 0, 0, 3, 5, 4, 0};
  for (Int i = 1; i <= 10; ++i) m->K_BOTTOM(i) = bottoms[i - 1];
  m->JDAY = 100.75;
  m->MONTH_NAME = "    April";
  m->DAY_OF_MONTH = 10;
  m->CALENDAR_YEAR = 2001;
  m->DLT = 10.0;
  for (Int line = 1; line <= 10; ++line) m->TITLE(line) = "Title line " + std::to_string(line);
  m->TITLE(11) = "Run stamp";
  return m;
}

// Prints the tables of waterbody 1 into a fresh file and returns its bytes.
std::string Print(Model& m) {
  TempDir dir;
  const std::string path = dir.File("snapshot.opt");
  m.io.OpenNew(kSnapshotUnit, path);
  m.OUTPUT_UNIT_TABLE(1, 1) = kSnapshotUnit;
  m.CURRENT_WATERBODY = 1;
  m.CURRENT_SURFACE_LAYER = m.KT(1);
  PrintSnapshotTables(m, m.JDAY, m.SNAPSHOT_FIRST_POSITION(1), m.N_SNAPSHOT_SEGMENTS(1),
                      m.SNAPSHOT_DEEPEST_LAYER(1), m.SNAPSHOT_SEGMENTS,
                      m.SNAPSHOT_SKIP_POSITIONS.Slice(1), m.SNAPSHOT_SKIP_COUNT(1));
  m.io.Close(kSnapshotUnit);
  return TempDir::Read(path);
}

// Values of (layer, segment) cells, layers 2 .. 5, for segments 2, 3, 4, 7, 8
// and 9.
struct Column {
  Int segment;
  Real value[4];
};

template <class Field>
void SetColumns(Field field, std::initializer_list<Column> columns) {
  for (const Column& c : columns) {
    for (Int k = 2; k <= 5; ++k) field(k, c.segment) = c.value[k - 2];
  }
}

// The golden snapshot: inactive segments before (2) and inside (7) the list,
// one-line tables with ice and sediment oxygen demand, three hydrodynamic
// fields with F10.3, F8.2 and E10.3 labels (the last multiplied by the time
// step), one constituent, and the algal limiting factors with ties; the
// fourth paged table fills the page to 88 lines, so the fifth opens a page.
TEST(PrintSnapshotTables, MatchesTheGoldenFileOfATwoBranchGrid) {
  auto model = TwoBranchModel();
  Model& m = *model;
  SetList(m, {2, 3, 4, 7, 8, 9});
  m.ICE_CALCULATION(1) = true;
  m.CONSTITUENTS_ACTIVE = true;
  m.DO_ACTIVE = true;
  // Stale cell texts of earlier tables never show.
  m.CELL_TEXT.Fill(Text<10>("##########"));

  const Real surface[] = {0, 100.0, 100.0, 100.0, 0, 0, 101.5, 101.5, 101.5, 0};
  const Real deviation[] = {0, 0.3, 0.1234, -0.05, 0, 0, 0.7, 0.25, 0.0, 0};
  const Real ice[] = {0, 9.0, 0.0, 0.015, 0, 0, 9.0, 0.1, 0.5, 0};
  const Real demand[] = {0, 9.0, 1.0, 0.5, 0, 0, 9.0, 2.5, 0.0, 0};  // g/m2/day
  for (Int i = 1; i <= 10; ++i) {
    m.EL_LAYER_TOP(2, i) = surface[i - 1];
    m.Z(i) = deviation[i - 1];
    m.ICETH(i) = ice[i - 1];
    m.SEDIMENT_OXYGEN_DEMAND(i) = demand[i - 1] / 86400.0;
  }
  for (Int k = 2; k <= 5; ++k) m.DEPTH_LAYER_CENTRE(k, 4) = static_cast<Real>(k) - 1.5;

  m.HYDRO_FIELD_PRINT(2, 1) = true;
  m.HYDRO_FIELD_NAME(2) = "Longitudinal velocity, m/s";
  m.HYDRO_FIELD_LABEL(2) = "(F10.3)";
  SetColumns([&](Int k, Int s) -> Real& { return m.HYDRO_FIELD(k, s, 2); },
             {{2, {9, 9, 9, 9}},
              {3, {0.123, -0.045, 0.0, 1.5}},
              {4, {0.2, 0.25, 0.3, 0.35}},
              {7, {9, 9, 9, 9}},
              {8, {-1.0, -0.5, 0.001, 12.3456}},
              {9, {0.5, 0.6, 0.7, 9}}});
  m.HYDRO_FIELD_PRINT(4, 1) = true;
  m.HYDRO_FIELD_NAME(4) = "Temperature, C";
  m.HYDRO_FIELD_LABEL(4) = "(F8.2)";
  SetColumns([&](Int k, Int s) -> Real& { return m.HYDRO_FIELD(k, s, 4); },
             {{3, {20.0, 19.5, 18.25, 10.0}},
              {4, {21.0, 20.0, 15.0, 12.0}},
              {8, {22.5, 22.0, 21.0, 5.0}},
              {9, {23.0, 100000.0, -3.5, 9}}});
  m.HYDRO_FIELD_PRINT(9, 1) = true;
  m.HYDRO_FIELD_NAME(9) = "Boundary friction, m/s2";
  m.HYDRO_FIELD_LABEL(9) = "(E10.3)";
  SetColumns([&](Int k, Int s) -> Real& { return m.HYDRO_FIELD(k, s, 9); },
             {{3, {0.0001, 0, 0, 0}}, {8, {-0.12345, 0, 0, 0}}, {9, {0, 5.0e7, 0, 0}}});

  // Two active constituents, the second not printed.
  m.ACTIVE_CONSTITUENT_COUNT = 2;
  m.ACTIVE_CONSTITUENT_INDEX(1) = 1;
  m.ACTIVE_CONSTITUENT_INDEX(2) = m.DO_INDEX;
  m.C_PRINT(1, 1) = true;
  m.CONSTITUENT_NAME(1) = "Total dissolved solids, g/m^3";
  m.CONSTITUENT_OUTPUT_MULTIPLIER(1) = 2.0;
  SetColumns([&](Int k, Int s) -> Real& { return m.C_CURRENT(k, s, 1); },
             {{3, {100.0, 100.5, 101.0, 101.5}},
              {4, {50.125, 0, 0, 0}},
              {8, {1.0, 2.0, 3.0, 4.0}},
              {9, {0.001, -0.001, 7.0, 0}}});

  m.ALGAL_LIMIT_PRINT(1) = true;
  m.ALGAL_LIGHT_LIMIT.Fill(0.9);
  m.ALGAL_SI_LIMIT.Fill(0.8);
  m.ALGAL_N_LIMIT.Fill(0.7);
  m.ALGAL_P_LIMIT.Fill(0.6);
  m.ALGAL_LIGHT_LIMIT(2, 3, 1) = 0.3;
  m.ALGAL_SI_LIMIT(3, 3, 1) = 0.2;
  m.ALGAL_N_LIMIT(2, 4, 1) = 0.1;
  m.ALGAL_LIGHT_LIMIT(3, 4, 1) = 0.05;  // ties with phosphorus
  m.ALGAL_P_LIMIT(3, 4, 1) = 0.05;
  m.ALGAL_N_LIMIT(2, 7, 1) = 0.4;  // nitrogen ties with silica
  m.ALGAL_SI_LIMIT(2, 7, 1) = 0.4;
  m.ALGAL_LIGHT_LIMIT(4, 8, 1) = 0.25;  // silica ties with light
  m.ALGAL_SI_LIMIT(4, 8, 1) = 0.25;

  const std::string printed = Print(m);
  const std::string golden =
      TempDir::Read(std::string(RV_SOURCE_DIR) + "/tests/report/data/snapshot_two_branches.txt");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(printed, golden);
  EXPECT_EQ(m.SNAPSHOT_FIRST_POSITION(1), 2);
  EXPECT_EQ(m.SNAPSHOT_SKIP_COUNT(1), 2);
  EXPECT_EQ(m.SNAPSHOT_SKIP_POSITIONS(1, 1), 1);
  EXPECT_EQ(m.SNAPSHOT_SKIP_POSITIONS(2, 1), 4);
}

// The titles of every table printed, in order.
std::vector<std::string> Titles(const std::string& printed) {
  std::vector<std::string> titles;
  std::size_t start = 0;
  while (start < printed.size()) {
    const std::size_t end = printed.find("\r\n", start);
    std::string line = printed.substr(start, end - start);
    start = end + 2;
    // One-line table titles: ten blanks and a letter.
    if (line.size() > 10 && line.compare(0, 10, std::string(10, ' ')) == 0 &&
        std::isalpha(static_cast<unsigned char>(line[10]))) {
      titles.push_back(line.substr(10));
    }
    const std::size_t hours = line.find(" hours ");
    if (hours != std::string::npos) {
      line = line.substr(hours + 7);
      titles.push_back(line.substr(line.find_first_not_of(' ')));
      titles.back().erase(titles.back().find_last_not_of(' ') + 1);
    }
  }
  return titles;
}

TEST(PrintSnapshotTables, PrintsTheSelectedTablesInTheirOrder) {
  struct Case {
    bool constituents;
    bool oxygen;
    bool ice;
    std::vector<std::string> titles;
  };
  const Case cases[] = {
      {true,
       true,
       true,
       {"Water Surface, m", "Water Surface Deviation (positive downwards), m", "Ice Thickness, m",
        "Sediment Oxygen Demand, g/m^2/day", "Temperature, C", "Total dissolved solids, g/m^3",
        "Chlorophyll a, mg/m^3", "Sediment, g/m^3", "Epiphyton, g/m^2",
        "Algal group 1 limiting factor", "Epiphyton group 1 limiting factor"}},
      // Constituents off: only the water surface, ice and hydrodynamic tables.
      {false,
       true,
       true,
       {"Water Surface, m", "Water Surface Deviation (positive downwards), m", "Ice Thickness, m",
        "Temperature, C"}},
      {true,
       false,
       false,
       {"Water Surface, m", "Water Surface Deviation (positive downwards), m", "Temperature, C",
        "Total dissolved solids, g/m^3", "Chlorophyll a, mg/m^3", "Sediment, g/m^3",
        "Epiphyton, g/m^2", "Algal group 1 limiting factor", "Epiphyton group 1 limiting factor"}},
  };
  for (const Case& c : cases) {
    auto model = TwoBranchModel();
    Model& m = *model;
    SetList(m, {3, 4, 8, 9});
    m.CONSTITUENTS_ACTIVE = c.constituents;
    m.DO_ACTIVE = c.oxygen;
    m.ICE_CALCULATION(1) = c.ice;
    m.HYDRO_FIELD_PRINT(4, 1) = true;
    m.HYDRO_FIELD_NAME(4) = "Temperature, C";
    m.HYDRO_FIELD_LABEL(4) = "(F10.2)";
    m.ACTIVE_CONSTITUENT_COUNT = 1;
    m.ACTIVE_CONSTITUENT_INDEX(1) = 1;
    m.C_PRINT(1, 1) = true;
    m.CONSTITUENT_NAME(1) = "Total dissolved solids, g/m^3";
    m.DERIVED_PRINT(14, 1) = true;
    m.DERIVED_QUANTITY_NAME(14) = "Chlorophyll a, mg/m^3";
    m.SEDIMENT_PRINT(1) = true;
    m.EPIPHYTON_PRINT(1, 1) = true;
    m.ALGAL_LIMIT_PRINT(1) = true;
    EXPECT_EQ(Titles(Print(m)), c.titles) << c.constituents << c.oxygen << c.ice;
  }
}

// The inactive positions of waterbody 1 that the last print stored.
std::vector<Int> InactivePositions(const Model& m) {
  std::vector<Int> inactive;
  for (Int i = 1; i <= m.SNAPSHOT_SKIP_COUNT(1); ++i) {
    inactive.push_back(m.SNAPSHOT_SKIP_POSITIONS(i, 1));
  }
  return inactive;
}

// Which list positions the walk finds inactive, with the current upstream
// segments of the two branches.
TEST(PrintSnapshotTables, FindsTheInactivePositions) {
  struct Case {
    std::vector<Int> list;
    Int cus1, cus2;
    Int first;
    std::vector<Int> inactive;
  };
  const Case cases[] = {
      {{2}, 3, 8, 1, {}},                     // a single position is never tested
      {{3, 4, 7}, 3, 8, 1, {}},               // nor is the last one
      {{2, 3, 4, 8, 9}, 4, 8, 3, {1, 2}},     // leading positions are left out
      {{2, 3, 4, 7, 8, 9}, 3, 8, 2, {1, 4}},  // a later branch's print as blanks
      {{3, 4, 7, 8, 9}, 3, 9, 1, {3, 4}},
      // Out of downstream order, past the last branch: the walk stays on it.
      {{3, 4, 8, 10, 9}, 3, 8, 1, {}},
      {{3, 4, 8, 10, 7, 9}, 3, 8, 1, {5}},
  };
  for (const Case& c : cases) {
    auto model = TwoBranchModel();
    Model& m = *model;
    SetList(m, c.list);
    m.CUS(1) = c.cus1;
    m.CUS(2) = c.cus2;
    Print(m);
    EXPECT_EQ(m.SNAPSHOT_FIRST_POSITION(1), c.first) << ::testing::PrintToString(c.list);
    EXPECT_EQ(InactivePositions(m), c.inactive) << ::testing::PrintToString(c.list);
  }
}

// Three branches: segments 2-8, 11-15 and 18-20 of 21.
std::unique_ptr<Model> ThreeBranchModel() {
  return OneWaterbody(21, 4, {{2, 8}, {11, 15}, {18, 20}});
}

TEST(PrintSnapshotTables, TheWalkFollowsListsThatSkipABranch) {
  struct Case {
    std::vector<Int> list;
    Int cus3;
    Int first;
    std::vector<Int> inactive;
  };
  // Three branches (2-8, 11-15, 18-20); branch 3 has lost its upstream segment.
  const Case cases[] = {
      {{2, 8, 18, 19, 20}, 19, 1, {3}},  // skips branch 2: 18 is judged against branch 3
      {{18, 19, 20}, 19, 2, {1}},        // starts on branch 3: its leading position is left out
  };
  for (const Case& c : cases) {
    auto model = ThreeBranchModel();
    Model& m = *model;
    m.KT(1) = 2;
    for (Int jb = 1; jb <= 3; ++jb) {
      m.CUS(jb) = m.BRANCH_UPSTREAM_SEGMENT(jb);
      m.COS_BRANCH_SLOPE(jb) = 1.0;
    }
    for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) m.K_BOTTOM(i) = 3;
    m.CUS(3) = c.cus3;
    SetList(m, c.list);
    Print(m);
    EXPECT_EQ(m.SNAPSHOT_FIRST_POSITION(1), c.first) << ::testing::PrintToString(c.list);
    EXPECT_EQ(InactivePositions(m), c.inactive) << ::testing::PrintToString(c.list);
  }
}

TEST(PrintSnapshotTables, RowsBelowABottomLayerAreBlank) {
  auto model = TwoBranchModel();
  Model& m = *model;
  SetList(m, {3, 7, 8});  // segment 7 ends at layer 3, the others at layer 5
  m.CUS(2) = 7;
  m.HYDRO_FIELD_PRINT(4, 1) = true;
  m.HYDRO_FIELD_LABEL(4) = "(F10.2)";
  m.HYDRO_FIELD.Fill(1.0);
  m.CELL_TEXT.Fill(Text<10>("##########"));
  const std::string printed = Print(m);
  const std::string cell = "      1.00";
  const std::string blank(10, ' ');
  for (Int k = 2; k <= 5; ++k) {
    const std::string row = " " + std::string(3, ' ') + std::to_string(k) + "    0.00" + cell +
                            (k <= 3 ? cell : blank) + cell + "\r\n";
    EXPECT_NE(printed.find(row), std::string::npos) << "layer " << k;
  }
}

TEST(PrintSnapshotTables, StopsOnALabelThatIsNotAPrintLayout) {
  auto model = TwoBranchModel();
  Model& m = *model;
  SetList(m, {3, 4});
  m.HYDRO_FIELD_PRINT(3, 1) = true;
  m.HYDRO_FIELD_LABEL(3) = "(A10)";
  EXPECT_EQ(InputStopMessage([&] { Print(m); }),
            "graph.npt, field HYDRO_FIELD_LABEL(3): \"(A10)\" is not a print layout: (Fw.d), "
            "(Ew.d) or (Iw) with w up to 10");
}

TEST(CheckSnapshotSegmentList, AcceptsListsThatRunDownstreamThroughTheBranches) {
  const std::vector<std::vector<Int>> lists = {
      {},         {2},      {8, 11, 18}, {2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 18, 19, 20},
      {5, 7, 12}, {11, 12}, {2, 8, 18}};  // a list may start on a later branch or skip one
  for (const std::vector<Int>& list : lists) {
    auto model = ThreeBranchModel();
    Model& m = *model;
    SetList(m, list);
    EXPECT_EQ(InputStopMessage([&] { CheckSnapshotSegmentList(m, 1, 40); }), "(no stop)")
        << ::testing::PrintToString(list);
  }
}

TEST(CheckSnapshotSegmentList, RejectsListsTheTablesCannotWalk) {
  struct Case {
    std::vector<Int> list;
    long first_line;
    std::string message;
  };
  const std::string location = "rv_con.npt, line 40, field ";
  const Case cases[] = {
      {{2, 9},
       40,
       location + "2 (SNAPSHOT_SEGMENTS): segment 9 at list position 2 of waterbody 1 is not a "
                  "segment of the waterbody's branches 1 to 3"},
      {{2, 21},
       40,
       location + "2 (SNAPSHOT_SEGMENTS): segment 21 at list position 2 of waterbody 1 is not a "
                  "segment of the waterbody's branches 1 to 3"},
      {{0},
       40,
       location + "1 (SNAPSHOT_SEGMENTS): segment 0 at list position 1 of waterbody 1 is not a "
                  "segment of the waterbody's branches 1 to 3"},
      {{2, 11, 3},
       40,
       location + "3 (SNAPSHOT_SEGMENTS): segment 3 at list position 3 of waterbody 1 does not "
                  "lie downstream of segment 11 before it; the list must run downstream through "
                  "the branches"},
      {{2, 3, 3},
       40,
       location + "3 (SNAPSHOT_SEGMENTS): segment 3 at list position 3 of waterbody 1 does not "
                  "lie downstream of segment 3 before it; the list must run downstream through "
                  "the branches"},
      // Nine entries stand on a line: the tenth is the first of the next line.
      {{2, 3, 4, 5, 6, 7, 8, 11, 12, 4},
       40,
       "rv_con.npt, line 41, field 1 (SNAPSHOT_SEGMENTS): segment 4 at list position 10 of "
       "waterbody 1 does not lie downstream of segment 12 before it; the list must run "
       "downstream through the branches"},
      {{2, 9},
       0,
       "rv_con.npt, field SNAPSHOT_SEGMENTS: segment 9 at list position 2 of waterbody 1 is not "
       "a segment of the waterbody's branches 1 to 3"},
  };
  for (const Case& c : cases) {
    auto model = ThreeBranchModel();
    Model& m = *model;
    SetList(m, c.list);
    EXPECT_EQ(InputStopMessage([&] { CheckSnapshotSegmentList(m, 1, c.first_line); }), c.message);
  }
  auto model = ThreeBranchModel();
  model->N_SNAPSHOT_SEGMENTS(1) = 22;
  EXPECT_EQ(InputStopMessage([&] { CheckSnapshotSegmentList(*model, 1, 40); }),
            "rv_con.npt, field N_SNAPSHOT_SEGMENTS(1): the count 22 of snapshot segments of "
            "waterbody 1 is not in 0 .. SEGMENT_COUNT (21)");
}

}  // namespace
}  // namespace rv
