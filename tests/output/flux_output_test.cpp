// The kinetic-flux output: the daily rates of the selected terms in text
// blocks under the shared title count, in raw records, and the reset of the
// waterbody's sums.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "output/output_writers.h"
#include "output_test_support.h"

namespace rv {
namespace {

using testing::CrLf;
using testing::DeckSpec;
using testing::OneDate;
using testing::OutputDeck;
using testing::TempDir;
using testing::WorkIn;

// One branch (segments 2-4, 2 upstream of the current upstream segment 3),
// the surface in layer 2, bottoms 3, 5 and 4; the snapshot list 2, 3, 4;
// half a day of sums; terms 3 and 7 selected.
std::unique_ptr<Model> FluxDeck(Int layers = 6) {
  DeckSpec spec;
  spec.layers = layers;
  auto owner = OutputDeck(spec);
  Model& m = *owner;
  m.CUS(1) = 3;
  m.K_BOTTOM(2) = 3;
  m.K_BOTTOM(3) = 5;
  m.K_BOTTOM(4) = 4;
  m.N_SNAPSHOT_SEGMENTS(1) = 3;
  for (Int p = 1; p <= 3; ++p) m.SNAPSHOT_SEGMENTS(p, 1) = p + 1;
  m.SNAPSHOT_DEEPEST_LAYER(1) = 5;
  m.FLUX_OUTPUT(1) = true;
  m.FLUX_OUTPUT_ASCII(1) = true;
  m.FLUX_DATE_COUNT(1) = 1;
  OneDate(m.FLUX_DATES, m.FLUX_FREQUENCIES, 100.0, 1.0);
  m.FLUX_DATE_INDEX(1) = 1;
  m.NEXT_FLUX_DATE(1) = 100.5;
  m.FLUX_OUTPUT_COUNT(1) = 2;
  m.KINETIC_FLUX_LIST(1, 1) = 3;
  m.KINETIC_FLUX_LIST(2, 1) = 7;
  m.KINETIC_FLUX_TITLE(3) = "Algal growth, kg/day";
  m.KINETIC_FLUX_TITLE(7) = "Nitrification, kg/day";
  m.FLUX_SUM_TIME(1) = 43200.0;
  m.FLUX_TITLE_PENDING = true;
  for (Int k = 1; k <= layers; ++k) {
    m.KINETIC_FLUX_SUM(k, 2, 3) = 4000.0;  // upstream of CUS: not converted
    m.KINETIC_FLUX_SUM(k, 3, 3) = 1000.0 * k;
    m.KINETIC_FLUX_SUM(k, 4, 3) = 500.0 * k;
    m.KINETIC_FLUX_SUM(k, 5, 3) = 77.0;  // a boundary column: never reset
    m.KINETIC_FLUX_SUM(k, 3, 9) = 1.0;   // a term not selected: reset too
  }
  m.CURRENT_WATERBODY = 1;
  return owner;
}

std::string Written(Model& m) {
  m.io.OpenNew(m.FLUX_UNIT(1), "kfl.opt");
  WriteKineticFlux(m);
  m.io.Close(m.FLUX_UNIT(1));
  return TempDir::Read("kfl.opt");
}

// The title block, then one block per selected term: kilograms per day of
// the active cells, the stored sum of a listed segment upstream of CUS, and
// blank cells below a segment's bottom.
TEST(KineticFluxOutput, TextBlocksOfTheSelectedTerms) {
  WorkIn dir;
  auto owner = FluxDeck();
  Model& m = *owner;
  const std::vector<std::string> expected = {
      "",
      "Snapshot deck                                                           ",
      "                                                                        ",
      "                                                                        ",
      "                                                                        ",
      "                                                                        ",
      "                                                                        ",
      "                                                                        ",
      "                                                                        ",
      "                                                                        ",
      "                                                                        ",
      "Run stamp                                                               ",
      "",
      "    April 10, 2001   Julian Date = 100 days 18.00 hours           Algal growth, kg/day      "
      "                   ",
      "",
      "            2         3         4",
      "  2 0.400E+01 0.400E+01 0.200E+01",
      "  3 0.400E+01 0.600E+01 0.300E+01",
      "  4           0.800E+01 0.400E+01",
      "  5           0.100E+02          ",
      "",
      "    April 10, 2001   Julian Date = 100 days 18.00 hours           Nitrification, kg/day     "
      "                   ",
      "",
      "            2         3         4",
      "  2 0.000E+00 0.000E+00 0.000E+00",
      "  3 0.000E+00 0.000E+00 0.000E+00",
      "  4           0.000E+00 0.000E+00",
      "  5           0.000E+00          ",
  };
  EXPECT_EQ(Written(m), CrLf(expected));
  EXPECT_EQ(m.FLUX_PAGE_LINES, 18 + 10 + 10);
  EXPECT_FALSE(m.FLUX_TITLE_PENDING);
  EXPECT_EQ(m.NEXT_FLUX_DATE(1), 101.5);
  EXPECT_EQ(m.FLUX_SUM_TIME(1), 0.0);
  for (Int i = 2; i <= 4; ++i) {
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
      EXPECT_EQ(m.KINETIC_FLUX_SUM(k, i, 3), 0.0);
      EXPECT_EQ(m.KINETIC_FLUX_SUM(k, i, 9), 0.0);
    }
  }
  EXPECT_EQ(m.KINETIC_FLUX_SUM(3, 5, 3), 77.0);
}

// With 30 layers a block after a title counts 42 + 34 = 76 lines: the next
// block, of any waterbody, starts with the title again.
TEST(KineticFluxOutput, TitleRepeatedOnceTheCountPasses72) {
  WorkIn dir;
  auto owner = FluxDeck(30);
  Model& m = *owner;
  const std::vector<std::string> lines = testing::LinesOf(Written(m));
  Int titles = 0;
  for (const std::string& line : lines) titles += line.rfind("Snapshot deck", 0) == 0 ? 1 : 0;
  EXPECT_EQ(titles, 2);
  EXPECT_EQ(m.FLUX_PAGE_LINES, 42 + 34);
  EXPECT_TRUE(m.FLUX_TITLE_PENDING);
}

// Raw form: one record per selected term, each the whole flux-sum array as
// 8-byte reals; in record j the first j selected terms hold daily rates.
TEST(KineticFluxOutput, RawRecordsCountAndLength) {
  WorkIn dir;
  auto owner = FluxDeck();
  Model& m = *owner;
  m.FLUX_OUTPUT_ASCII(1) = false;
  m.FLUX_OUTPUT_BINARY(1) = true;
  m.FLUX_OUTPUT_COUNT(1) = 3;
  m.KINETIC_FLUX_LIST(3, 1) = 9;
  const std::size_t values = static_cast<std::size_t>(m.KINETIC_FLUX_SUM.Size());
  const std::string bytes = Written(m);
  ASSERT_EQ(bytes.size(), 3 * values * sizeof(Real));
  const auto value = [&](Int record, Int k, Int i, Int term) {
    const std::size_t index = static_cast<std::size_t>(
        (term - 1) * m.SEGMENT_COUNT * m.LAYER_COUNT + (i - 1) * m.LAYER_COUNT + (k - 1));
    Real v = 0.0;
    std::memcpy(&v, bytes.data() + (static_cast<std::size_t>(record - 1) * values + index) * 8, 8);
    return v;
  };
  EXPECT_EQ(value(1, 3, 3, 3), 6000.0);  // daily rate, not yet in kg
  EXPECT_EQ(value(1, 3, 3, 9), 1.0);     // third term: still the sum
  EXPECT_EQ(value(3, 3, 3, 9), 2.0);
  EXPECT_EQ(value(1, 3, 2, 3), 4000.0);  // upstream of CUS
}

TEST(KineticFluxOutput, NoSelectedTermsStillResets) {
  WorkIn dir;
  auto owner = FluxDeck();
  Model& m = *owner;
  m.FLUX_OUTPUT_COUNT(1) = 0;
  EXPECT_EQ(Written(m), "");
  EXPECT_EQ(m.FLUX_SUM_TIME(1), 0.0);
  EXPECT_EQ(m.KINETIC_FLUX_SUM(3, 3, 3), 0.0);
  EXPECT_EQ(m.NEXT_FLUX_DATE(1), 101.5);
}

// The progress line, once per due waterbody.
TEST(ScreenOutput, ProgressLineWhenDue) {
  auto owner = FluxDeck();
  Model& m = *owner;
  std::vector<std::string> console;
  m.io.SetConsoleSink([&](std::string_view line) { console.emplace_back(line); });
  m.SCREEN_ON(1) = true;
  m.SCREEN_DATE_COUNT(1) = 1;
  OneDate(m.SCREEN_DATES, m.SCREEN_FREQUENCIES, 100.0, 0.5);
  m.SCREEN_DATE_INDEX(1) = 1;
  m.NEXT_SCREEN_DATE(1) = 100.75;
  m.DLT = 60.5;
  m.DLTAV = 45.9;
  m.NIT = 12;
  m.NV = 1;
  WriteScreen(m);
  WriteScreen(m);  // not due again until 101.25
  m.io.SetConsoleSink(nullptr);
  EXPECT_EQ(console, (std::vector<std::string>{
                         "JDAY =   100.750 DLT = 60     DLTAV = 45      NIT = 12      NV = 1"}));
  EXPECT_EQ(m.CURRENT_SURFACE_LAYER, 2);
}

}  // namespace
}  // namespace rv
