// A branch drained until fewer than two of its segments keep enough layers:
// the run ends through the insufficient-segments exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_support.h"
#include "model/model.h"
#include "platform/diagnostics.h"

namespace rv {
namespace {

using testing::Basin;
using testing::BasinSpec;
using testing::FileLines;
using testing::MakeBasin;
using testing::StepToLevel;

TEST(GridInsufficientSegments, DrainedThreeSegmentBranchEndsWithTheReport) {
  BasinSpec spec;
  spec.segments = 3;          // segments 2 .. 4
  spec.bottoms = {7, 8, 11};  // two layers needed: 2 leaves below layer 6, 3 below layer 7
  auto basin = MakeBasin(spec);
  Basin& b = *basin;
  Model& m = b.m();
  std::vector<std::string> console;
  m.io.SetConsoleSink([&](std::string_view line) { console.emplace_back(line); });

  int status = -1;
  Real elws = 6.3;
  try {
    for (int step = 0; step < 100; ++step) {
      elws -= 0.05;
      m.JDAY = 123.456;
      StepToLevel(b, elws);
    }
  } catch (const RunStop& stop) {
    status = stop.Status();
  }
  EXPECT_EQ(status, kFatalModelExit);
  // Layer 8 became the surface layer below 4.6 m; segment 3 would leave too,
  // leaving segment 4 alone.  The level surface is lowest first at CUS = 3.
  EXPECT_NEAR(elws, 4.55, 1e-9);
  EXPECT_EQ(testing::TempDir::Read(b.dir.File("rv.err")),
            "Fatal error - insufficient segments in branch 1\r\n"
            "Julian day = 123.46 water surface layer = 8\r\n"
            "Minimum water surface located at segment 3 with a bottom layer at 8\r\n");
  EXPECT_EQ(console,
            std::vector<std::string>{
                " Abnormal termination - see the file rv.err for more information"});
  // The branch keeps its current upstream segment; segment 2 had left at
  // layer 7.
  EXPECT_EQ(m.CUS(1), 3);
  EXPECT_EQ(m.KT(1), 8);
  const std::vector<std::string> notices = FileLines(b, "snp.opt");
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices.back().substr(0, 29), " *************Subtract layer ");
}

}  // namespace
}  // namespace rv
