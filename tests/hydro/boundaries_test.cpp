// Branch ends: a branch of one segment, an internal downstream head whose
// joined segment has moved, and an internal upstream head whose surface
// lies below the grid.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../platform/test_support.h"
#include "hydro/hydro.h"
#include "hydro/hydro_internal.h"
#include "../setup/grid_fixture.h"
#include "hydro_fixture.h"
#include "input/control_input.h"
#include "model/model.h"
#include "platform/diagnostics.h"

namespace rv {
namespace {

using testing::BasinSpec;
using testing::MakeBasin;

// Two branches of four segments side by side in one waterbody.
std::unique_ptr<Model> TwoBranches() {
  BasinSpec spec;
  spec.segments = 4;
  spec.branches = 2;
  return MakeBasin(spec);
}

// The inflow of a branch of one segment fills it by exactly the inflow
// volume; the outflow takes its share.
TEST(BranchEnds, SingleSegmentBranchCountsItsInflowOnce) {
  for (Real outflow : {0.0, 0.4}) {
    SCOPED_TRACE(outflow);
    testing::ScratchDirectory dir;
    BasinSpec spec;
    spec.segments = 1;
    spec.friction = 0.03;
    auto owner = MakeBasin(spec);
    Model& m = *owner;
    testing::OpenMessageFiles(m);
    m.QIN_INPUT(1) = 1.0;
    m.TIN_INPUT(1) = spec.temperature;
    const Int kt = m.KT(1);
    for (int n = 0; n < 5; ++n) {
      const Real before = testing::BranchVolume(m);
      testing::Step(m, [&](Model& mm) { mm.QOUT(kt + 1, 1) = outflow; });
      EXPECT_NEAR(testing::BranchVolume(m) - before, m.DLT * (1.0 - outflow), 1e-9) << "step " << n;
    }
  }
}

// A downstream head tied to a segment of another branch of the waterbody
// reads the segment in use, which has moved from the one first given.
TEST(BranchEnds, DownstreamInternalHeadReadsTheSegmentInUse) {
  auto owner = TwoBranches();
  Model& m = *owner;
  const Int kt = m.KT(1);
  const Int fixed = m.BRANCH_UPSTREAM_SEGMENT(2);
  const Int moved = fixed + 1;
  m.DOWNSTREAM_FLOW_BOUNDARY(1) = false;
  m.DOWNSTREAM_HEAD_BOUNDARY(1) = true;
  m.DOWNSTREAM_INTERNAL_HEAD(1) = true;
  m.BRANCH_DOWNSTREAM_HEAD_BRANCH(1) = 2;
  m.BRANCH_DOWNSTREAM_HEAD_SEGMENT(1) = fixed;
  m.BRANCH_CURRENT_DOWNSTREAM_HEAD_SEGMENT(1) = moved;
  for (Int k = kt; k <= m.K_BOTTOM(moved); ++k) {
    m.T_CURRENT(k, fixed) = 1.0;
    m.T_CURRENT(k, moved) = 9.0 + k;
  }
  SelectHydroBranch(m, 1, 1);
  BoundaryColumnsAndDensities(m);
  const Int column = m.BRANCH_DOWNSTREAM_SEGMENT(1) + 1;
  for (Int k = kt; k <= m.K_BOTTOM(column); ++k) {
    EXPECT_EQ(m.T2(k, column), 9.0 + k);
    EXPECT_EQ(m.T_CURRENT(k, column), 9.0 + k);
  }
}

// The upstream boundary column of branch 2 takes its water from segment 3
// of branch 1, whose temperature at the start of the step (T2) and whose
// current temperature differ from each other and from every other segment,
// and whose bottom lies two layers above that of branch 2's first segment:
// an internal head copies the current temperature of the joined segment
// down to the boundary column's own bottom; a branch that continues
// another one copies the joined segment's start-of-step temperature down
// to the bottom of its first segment, and takes its inflow values from the
// joined segment's surface cell.
TEST(BranchEnds, UpstreamColumnTakesItsOwnSourceOfTheJoinedSegment) {
  for (const bool internal_head : {true, false}) {
    SCOPED_TRACE(internal_head ? "internal head" : "continuing branch");
    auto owner = TwoBranches();
    Model& m = *owner;
    const Int kt = m.KT(1);
    const Int s = 3;  // in branch 1
    const Int iu = m.CUS(2);
    m.ACTIVE_CONSTITUENT_COUNT = 1;
    m.ACTIVE_CONSTITUENT_INDEX(1) = 1;
    m.BRANCH_UPSTREAM_HEAD_BRANCH(2) = 1;
    m.BRANCH_UPSTREAM_HEAD_SEGMENT(2) = s;
    m.UPSTREAM_FLOW_BOUNDARY(2) = !internal_head;
    m.UPSTREAM_FED_BY_BRANCH(2) = !internal_head;
    m.UPSTREAM_HEAD_BOUNDARY(2) = internal_head;
    m.UPSTREAM_INTERNAL_HEAD(2) = internal_head;
    m.K_BOTTOM(s) = m.K_BOTTOM(iu) - 2;
    m.K_BOTTOM(iu - 1) = internal_head ? m.K_BOTTOM(s) : m.K_BOTTOM(iu);
    for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
      for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
        m.T2(k, i) = i == s ? 20.0 + k : 4.0;
        m.T_CURRENT(k, i) = i == s ? 30.0 + k : 4.0;
        m.C_OLD(k, i, 1) = i == s ? 40.0 + k : 1.0;
        m.T2(k, iu - 1) = m.T_CURRENT(k, iu - 1) = m.C_OLD(k, iu - 1, 1) = -1.0;
      }
    }
    SelectHydroBranch(m, 1, 2);
    BoundaryColumnsAndDensities(m);
    const Int column = iu - 1;
    const Int bottom = internal_head ? m.K_BOTTOM(s) : m.K_BOTTOM(iu);
    for (Int k = kt; k <= m.K_BOTTOM(iu); ++k) {
      SCOPED_TRACE(k);
      const Real t = k > bottom ? -1.0 : (internal_head ? 30.0 : 20.0) + k;
      EXPECT_EQ(m.T2(k, column), t);
      EXPECT_EQ(m.T_CURRENT(k, column), t);
      EXPECT_EQ(m.C_OLD(k, column, 1), k > bottom ? -1.0 : 40.0 + k);
    }
    if (!internal_head) {
      EXPECT_EQ(m.TIN(2), 20.0 + kt);
      EXPECT_EQ(m.CIN(1, 2), 40.0 + kt);
    }
  }
}

// The surface of the joined segment far below the bottom of the boundary
// column: the run ends with a report instead of searching past the grid.
TEST(BranchEnds, InternalHeadSurfaceBelowTheGrid) {
  testing::ScratchDirectory dir;
  auto owner = TwoBranches();
  Model& m = *owner;
  testing::OpenMessageFiles(m);
  const Int s = 3;  // in branch 1
  m.UPSTREAM_FLOW_BOUNDARY(2) = false;
  m.UPSTREAM_HEAD_BOUNDARY(2) = true;
  m.UPSTREAM_INTERNAL_HEAD(2) = true;
  m.BRANCH_UPSTREAM_HEAD_BRANCH(2) = 1;
  m.BRANCH_UPSTREAM_HEAD_SEGMENT(2) = s;
  m.Z(s) = 40.0;  // 40 m below the top of the surface layer
  m.JDAY = 3.25;
  m.io.SetConsoleSink([](std::string_view) {});
  SelectHydroBranch(m, 1, 2);
  int status = -1;
  try {
    FreeSurface(m);
  } catch (const RunStop& stop) {
    status = stop.Status();
  }
  EXPECT_EQ(status, kFatalModelExit);
  m.io.Close(kErrorFileUnit);
  const Int column = m.CUS(2) - 1;
  EXPECT_EQ(testing::TempDir::Read(dir.File("rv.err")),
            "Water surface below the grid at the internal head of branch 2, segment " + std::to_string(column) +
                ", on day 3.250\r\nwater surface elevation -36.000 m, bottom elevation 0.000 m\r\n");
}

// A branch none of whose segments has the fewest layers it asks for has
// no active segment to solve: the set-up stops.
TEST(BranchEnds, BranchWithoutActiveSegmentIsRejected) {
  testing::GridSpec grid;
  grid.branches = {testing::BranchSpec{2, 4, 0.0, 0, 0, 9}};
  auto m = testing::MakeGridModel(grid);
  EXPECT_EQ(testing::InputStopMessage([&] { testing::BuildGeometry(*m); }),
            "rv_con.npt, field BRANCH_MIN_LAYERS(1): waterbody 1, branch 1, segment 4: no segment "
            "of the branch has the 9 active layers of BRANCH_MIN_LAYERS, so the branch has no "
            "active segment");
}

}  // namespace
}  // namespace rv
