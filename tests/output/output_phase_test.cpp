// The output phase over two waterbodies: each waterbody's outputs in turn,
// the kinetic-flux title block shared between them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/outputs.h"
#include "output_test_support.h"

namespace rv {
namespace {

using testing::DeckSpec;
using testing::OutputDeck;
using testing::TempDir;
using testing::WorkIn;

TEST(OutputPhase, TwoWaterbodiesInTurn) {
  WorkIn dir;
  DeckSpec spec;
  spec.waterbodies = 2;
  spec.branches = 2;
  auto owner = OutputDeck(spec);
  Model& m = *owner;
  std::vector<std::string> console;
  m.io.SetConsoleSink([&](std::string_view line) { console.emplace_back(line); });
  for (Int jw = 1; jw <= 2; ++jw) {
    m.SCREEN_ON(jw) = true;
    m.SCREEN_DATE_COUNT(jw) = 1;
    m.SCREEN_DATE_INDEX(jw) = 1;
    m.NEXT_SCREEN_DATE(jw) = 100.0;
    m.FLUX_OUTPUT(jw) = true;
    m.FLUX_OUTPUT_ASCII(jw) = true;
    m.FLUX_DATE_COUNT(jw) = 1;
    m.FLUX_DATE_INDEX(jw) = 1;
    m.NEXT_FLUX_DATE(jw) = 100.0;
    m.FLUX_OUTPUT_COUNT(jw) = 1;
    m.KINETIC_FLUX_LIST(1, jw) = 1;
    m.FLUX_SUM_TIME(jw) = 86400.0;
    m.N_SNAPSHOT_SEGMENTS(jw) = 1;
    m.SNAPSHOT_SEGMENTS(1, jw) = m.BRANCH_UPSTREAM_SEGMENT(jw);
    m.SNAPSHOT_DEEPEST_LAYER(jw) = 5;
    for (Int p = 1; p <= m.SCREEN_DATES.Count(1); ++p) {
      m.SCREEN_DATES(p, jw) = 1000.0;
      m.SCREEN_FREQUENCIES(p, jw) = 1.0;
      m.FLUX_DATES(p, jw) = 1000.0;
      m.FLUX_FREQUENCIES(p, jw) = 1.0;
    }
    m.io.OpenNew(m.FLUX_UNIT(jw), "kfl_" + std::to_string(jw));
  }
  m.FLUX_TITLE_PENDING = true;
  WriteOutputs(m);
  m.io.CloseAll();
  m.io.SetConsoleSink(nullptr);

  // The same progress line once per waterbody.
  ASSERT_EQ(console.size(), 2u);
  EXPECT_EQ(console[0], console[1]);
  // The first block of the run carries the title, in whichever file it goes.
  const auto first = testing::LinesOf(TempDir::Read("kfl_1"));
  const auto second = testing::LinesOf(TempDir::Read("kfl_2"));
  ASSERT_GE(first.size(), 2u);
  ASSERT_GE(second.size(), 2u);
  EXPECT_EQ(first[1].substr(0, 13), "Snapshot deck");
  EXPECT_EQ(second[1].substr(0, 9), "    April");
  EXPECT_EQ(first.size(), second.size() + 12);
}

}  // namespace
}  // namespace rv
