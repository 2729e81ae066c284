#include "setup/initial_conditions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/model.h"
#include "platform/diagnostics.h"
#include "tables_fixture.h"
#include "transport/density.h"

namespace rv {
namespace {

using testing::DeckSpec;
using testing::MakeDeck;

constexpr Int kVerticalUnit = 41;
constexpr Int kLongitudinalUnit = 42;

// A profile-file block: two header lines, then the values nine to a data
// line behind an 8-column label.
std::vector<std::string> Block(const std::vector<Real>& values) {
  std::vector<std::string> lines = {"Block", "        ------"};
  std::string line;
  for (std::size_t j = 0; j < values.size(); ++j) {
    if (j % 9 == 0) {
      if (j > 0) lines.push_back(line);
      line = "VALUES  ";
    }
    char field[16];
    std::snprintf(field, sizeof field, "%8.3f", values[j]);
    line += field;
  }
  lines.push_back(values.empty() ? "VALUES  " : line);
  return lines;
}

// Writes a profile file: its first line, then the blocks.
void WriteProfileFile(const std::string& path, const std::vector<std::vector<Real>>& blocks) {
  std::vector<std::string> lines = {"Initial profiles"};
  for (const auto& b : blocks) {
    for (const std::string& line : Block(b)) lines.push_back(line);
  }
  testing::TempDir::Write(path, testing::CrLf(lines));
}

std::vector<Real> Sequence(Real first, Int n) {
  std::vector<Real> v;
  for (Int j = 0; j < n; ++j) v.push_back(first + j);
  return v;
}

// One waterbody, branch segments 2-4, layers 2-5 active, uniform 12 deg C.
std::unique_ptr<Model> UniformDeck(const DeckSpec& spec = DeckSpec{}) {
  auto m = MakeDeck(spec);
  m->T_INITIAL_UNIFORM(1) = true;
  m->T_INITIAL(1) = 12.0;
  m->INITIAL_VERTICAL_PROFILE_UNIT(1) = kVerticalUnit;
  m->INITIAL_LONGITUDINAL_PROFILE_UNIT(1) = kLongitudinalUnit;
  return m;
}

// UniformDeck whose temperature comes instead from the waterbody's vertical
// ("vpr.npt") or longitudinal ("lpr.npt") profile file.
std::unique_ptr<Model> TemperatureProfileDeck(const DeckSpec& spec, bool vertical) {
  auto m = UniformDeck(spec);
  m->T_INITIAL_UNIFORM(1) = false;
  if (vertical) {
    m->T_INITIAL_VERTICAL_PROFILE(1) = true;
    m->VERTICAL_PROFILE_FILE(1) = true;
    m->INITIAL_VERTICAL_PROFILE_FILE(1) = "vpr.npt";
  } else {
    m->T_INITIAL_LONGITUDINAL_PROFILE(1) = true;
    m->LONGITUDINAL_PROFILE_FILE(1) = true;
    m->INITIAL_LONGITUDINAL_PROFILE_FILE(1) = "lpr.npt";
  }
  return m;
}

TEST(RunStamp, TextsAndTitleLine) {
  const WallClock now{2024, 3, 7, 13, 5, 9, 45};
  for (bool restart : {false, true}) {
    auto owner = MakeDeck(DeckSpec{});
    Model& m = *owner;
    m.RESTART_IN = restart;
    StampRun(m, now);
    const std::string stamp = std::string(restart ? "Model restarted at " : "Model run at ") +
                              "13:05:09 on 03/07/24";
    EXPECT_EQ(m.TITLE(11), stamp);
    EXPECT_EQ(m.TITLE(11).Str().size(), 72u);
    EXPECT_EQ(m.RUN_DATE_TEXT, "20240307");
    EXPECT_EQ(m.RUN_TIME_TEXT, "130509.450");
    EXPECT_EQ(m.DEGREE_TEXT.Str(), std::string("\xF8" "C"));
    EXPECT_EQ(m.ESC_CHAR.Str(), std::string(1, '\x1B'));
  }
  // Without a waterbody the title is left alone.
  DeckSpec none;
  none.waterbodies = 0;
  auto empty = MakeDeck(none);
  empty->TITLE(11) = "kept";
  StampRun(*empty, now);
  EXPECT_EQ(empty->TITLE(11), "kept");
}

TEST(InitialConditions, UniformStartFillsTheActiveCellsOnly) {
  DeckSpec spec;
  spec.generic = 1;
  auto owner = UniformDeck(spec);
  Model& m = *owner;
  m.CONSTITUENTS_ACTIVE = true;
  m.ACTIVE_CONSTITUENT_COUNT = 1;
  m.ACTIVE_CONSTITUENT_INDEX(1) = 2;
  m.C_INITIAL_UNIFORM(2, 1) = true;
  m.C_INITIAL(2, 1) = 3.5;
  m.ENERGY_BALANCE(1) = true;
  m.HORIZONTAL_DIFFUSIVITY_COEFFICIENT(1) = 1.0;
  m.K_BOTTOM(3) = 4;
  m.K_BOTTOM_INTERFACE(2) = 4;
  m.K_BOTTOM_INTERFACE(3) = 4;
  m.BARRIER_CELL(3, 2) = true;
  m.Z(3) = 0.25;
  m.U(2, 3) = 0.5;
  m.CURRENT_WATERBODY = 0;

  SetInitialConditions(m);

  EXPECT_FALSE(m.io.IsOpen(kVerticalUnit));
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
      const bool active = i >= 2 && i <= 4 && k >= 2 && k <= m.K_BOTTOM(i);
      EXPECT_EQ(m.T2(k, i), active ? 12.0 : 0.0) << k << "," << i;
      EXPECT_EQ(m.T_CURRENT(k, i), active ? 12.0 : 0.0) << k << "," << i;
      EXPECT_EQ(m.C_CURRENT(k, i, 2), active ? 3.5 : 0.0) << k << "," << i;
      EXPECT_EQ(m.C_OLD(k, i, 2), m.C_CURRENT(k, i, 2));
      EXPECT_EQ(m.C_NEW(k, i, 2), m.C_CURRENT(k, i, 2));
      if (active) {
        EXPECT_EQ(m.RHO(k, i), WaterDensity(m, 12.0, 0.0, 0.0)) << k << "," << i;
      }
    }
  }
  EXPECT_EQ(m.CURRENT_WATERBODY, 1);
  // Volumes 10 m2 x 1000 m per cell: four cells in segments 2 and 4, three in 3.
  EXPECT_DOUBLE_EQ(m.BRANCH_INITIAL_HEAT(1), 11 * 10.0 * 1000.0 * 12.0);
  EXPECT_DOUBLE_EQ(m.CMBRT(2, 1), 11 * 10.0 * 1000.0 * 3.5);
  // Faces 2 and 3 (no head boundaries): viscosity down to the face's bottom
  // interface, diffusivity through its bottom layer, none across the barrier.
  for (Int i = 2; i <= 3; ++i) {
    for (Int k = 2; k <= m.K_BOTTOM_INTERFACE(i); ++k) {
      const Real barrier = m.BARRIER_CELL(k, i) ? 0.0 : 1.0;
      EXPECT_EQ(m.HORIZONTAL_DIFFUSIVITY(k, i), barrier) << k << "," << i;
      if (k < m.K_BOTTOM_INTERFACE(i)) {
        EXPECT_EQ(m.AZ(k, i), barrier * 1.4E-6) << k << "," << i;
      }
    }
  }
  EXPECT_EQ(m.AZ(2, 4), 0.0);
  EXPECT_EQ(m.HORIZONTAL_DIFFUSIVITY(2, 4), 0.0);
  // The copies a repeated step starts from.
  EXPECT_EQ(m.Z_SAVED(3), 0.25);
  EXPECT_EQ(m.U_SAVED(2, 3), 0.5);
  EXPECT_EQ(m.AZ_SAVED(2, 3), 1.4E-6);
  EXPECT_EQ(m.K_TOP_SEGMENT_SAVED(3), 2);
}

// Surface layer 2, deepest layer 11: a profile of ten values, nine on the
// first data line and one on the second.
TEST(InitialConditions, VerticalProfileFileGivesTheColumnsTheirProfiles) {
  testing::WorkIn dir;
  DeckSpec spec;
  spec.layers = 12;
  auto owner = TemperatureProfileDeck(spec, true);
  Model& m = *owner;
  m.CONSTITUENTS_ACTIVE = true;
  m.ACTIVE_CONSTITUENT_COUNT = 1;
  m.ACTIVE_CONSTITUENT_INDEX(1) = 12;
  m.C_INITIAL_VERTICAL_PROFILE(12, 1) = true;
  m.SEDIMENT_CALCULATION(1) = true;
  m.SEDIMENT_INITIAL_VERTICAL_PROFILE(1) = true;
  m.SEDIMENT_INITIAL_FACTOR(1) = 1.0;
  m.K_BOTTOM(3) = 6;
  WriteProfileFile("vpr.npt", {Sequence(20.0, 10), Sequence(8.0, 10), Sequence(1.0, 10)});

  SetInitialConditions(m);

  EXPECT_FALSE(m.io.IsOpen(kVerticalUnit));
  for (Int k = 2; k <= 11; ++k) {
    EXPECT_EQ(m.T_VERTICAL_PROFILE(k, 1), 20.0 + (k - 2)) << k;
    EXPECT_EQ(m.C_VERTICAL_PROFILE(k, 12, 1), 8.0 + (k - 2)) << k;
    EXPECT_EQ(m.SEDIMENT_VERTICAL_PROFILE(k, 1), 1.0 + (k - 2)) << k;
  }
  for (Int k = 2; k <= 6; ++k) {
    EXPECT_EQ(m.T_CURRENT(k, 3), 20.0 + (k - 2)) << k;
    EXPECT_EQ(m.C_CURRENT(k, 3, 12), 8.0 + (k - 2)) << k;
    EXPECT_EQ(m.SEDIMENT(k, 3), 1.0 + (k - 2)) << k;  // 1 m layers: per area = per volume
  }
  EXPECT_EQ(m.T_CURRENT(7, 3), 0.0);
  EXPECT_EQ(m.T_CURRENT(11, 2), 29.0);

  // A block with a value too few runs into the next block's header.
  auto short_owner = TemperatureProfileDeck(spec, true);
  Model& s = *short_owner;
  WriteProfileFile("vpr.npt", {Sequence(20.0, 9)});
  const testing::Stop stop = testing::StopOf(s, [&] { SetInitialConditions(s); });
  EXPECT_EQ(stop.status, kInputError);
  EXPECT_NE(stop.message.find("vpr.npt"), std::string::npos) << stop.message;
}

// Blocks per segment: all temperature blocks before the first constituent
// block, then the epiphyton blocks of each branch group by group.
TEST(InitialConditions, LongitudinalProfileFileInBlockOrder) {
  testing::WorkIn dir;
  DeckSpec spec;
  spec.epiphyton = 1;
  auto owner = TemperatureProfileDeck(spec, false);
  Model& m = *owner;
  m.CONSTITUENTS_ACTIVE = true;
  m.ACTIVE_CONSTITUENT_COUNT = 1;
  m.ACTIVE_CONSTITUENT_INDEX(1) = 1;
  m.C_INITIAL_LONGITUDINAL_PROFILE(1, 1) = true;
  m.EPIPHYTON_CALCULATION(1, 1) = true;
  m.EPIPHYTON_INITIAL_LONGITUDINAL_PROFILE(1, 1) = true;
  m.K_BOTTOM(3) = 3;
  // Segments 2, 3, 4 hold 4, 2 and 4 layers.
  WriteProfileFile("lpr.npt", {{10, 11, 12, 13}, {20, 21}, {30, 31, 32, 33},
                               {110, 111, 112, 113}, {120, 121}, {130, 131, 132, 133},
                               {5, 5, 5, 5}, {6, 6}, {7, 7, 7, 7}});

  SetInitialConditions(m);

  EXPECT_FALSE(m.io.IsOpen(kLongitudinalUnit));
  for (Int i = 2; i <= 4; ++i) {
    for (Int k = 2; k <= m.K_BOTTOM(i); ++k) {
      const Real first = 10.0 * (i - 1);
      EXPECT_EQ(m.T2(k, i), first + (k - 2)) << k << "," << i;
      EXPECT_EQ(m.C_CURRENT(k, i, 1), 100.0 + first + (k - 2)) << k << "," << i;
      EXPECT_EQ(m.EPI(k, i, 1), 3.0 + i) << k << "," << i;
    }
  }
}

// Epiphyton per volume: the wetted perimeter of the cell over its
// cross-section.  A single-layer segment counts its surface width with both
// sides when read from the longitudinal file, the width lost to the layer
// below with both sides otherwise.
TEST(InitialConditions, EpiphytonPerVolumeFromItsAreaDensity) {
  testing::WorkIn dir;
  DeckSpec spec;
  spec.epiphyton = 2;
  auto owner = UniformDeck(spec);
  Model& m = *owner;
  m.SINGLE_LAYER_SEGMENT(3) = true;
  m.K_BOTTOM(3) = 2;
  m.WIDTH(3, 2) = 6.0;  // segment 2 narrows below its surface layer
  for (Int je = 1; je <= 2; ++je) m.EPIPHYTON_CALCULATION(1, je) = true;
  m.EPIPHYTON_INITIAL_UNIFORM(1, 1) = true;
  m.EPIPHYTON_INITIAL(1, 1) = 5.0;
  m.EPIPHYTON_INITIAL_LONGITUDINAL_PROFILE(1, 2) = true;
  m.LONGITUDINAL_PROFILE_FILE(1) = true;
  m.INITIAL_LONGITUDINAL_PROFILE_FILE(1) = "lpr.npt";
  WriteProfileFile("lpr.npt", {{5, 5, 5, 5}, {5}, {5, 5, 5, 5}});

  SetInitialConditions(m);

  struct Case {
    Int k, i, group;
    Real per_volume;
  };
  // Cells 10 m wide and 1 m high (10 m2), surface area 10 m2; EPI 5 g/m2.
  for (const Case& c : {Case{2, 2, 1, (10.0 - 6.0 + 2.0) * 5.0 / 10.0},
                        Case{3, 2, 1, (6.0 - 10.0 + 2.0) * 5.0 / 10.0},
                        Case{5, 2, 1, (2.0 + 10.0) * 5.0 / 10.0},
                        Case{2, 3, 1, (10.0 - 10.0 + 2.0) * 5.0 / 10.0},
                        Case{2, 3, 2, (2.0 + 10.0) * 5.0 / 10.0},
                        Case{2, 4, 2, (10.0 - 10.0 + 2.0) * 5.0 / 10.0}}) {
    EXPECT_DOUBLE_EQ(m.EPIPHYTON_PER_VOLUME(c.k, c.i, c.group), c.per_volume)
        << c.k << "," << c.i << " group " << c.group;
  }
}

TEST(InitialConditions, SedimentPerVolumeTimesTheWaterbodyFactor) {
  auto owner = UniformDeck();
  Model& m = *owner;
  m.SEDIMENT_CALCULATION(1) = true;
  m.SEDIMENT_INITIAL_UNIFORM(1) = true;
  m.SEDIMENT_INITIAL(1) = 4.0;
  m.SEDIMENT_INITIAL_FACTOR(1) = 2.0;
  m.SURFACE_LAYER_THICKNESS(3) = 0.5;
  m.LAYER_HEIGHT(4, 1) = 2.0;
  SetInitialConditions(m);
  EXPECT_EQ(m.SEDIMENT(2, 3), 4.0 / 0.5 * 2.0);
  EXPECT_EQ(m.SEDIMENT(3, 3), 4.0 * 2.0);
  EXPECT_EQ(m.SEDIMENT(4, 3), 4.0 / 2.0 * 2.0);
  EXPECT_EQ(m.SEDIMENT(6, 3), 0.0);
}

TEST(InitialConditions, RestartKeepsTheRestoredStateAndRecomputesDensities) {
  DeckSpec spec;
  spec.suspended_solids = 1;
  auto owner = UniformDeck(spec);
  Model& m = *owner;
  m.RESTART_IN = true;
  m.SUSPENDED_SOLIDS(3, 3, 1) = 40.0;
  for (Int k = 2; k <= 5; ++k) m.T_CURRENT(k, 3) = 7.0;
  m.AZ(2, 3) = 0.003;
  m.HORIZONTAL_DIFFUSIVITY_COEFFICIENT(1) = 2.0;

  SetInitialConditions(m);

  EXPECT_EQ(m.T_CURRENT(2, 3), 7.0);
  EXPECT_EQ(m.T2(2, 3), 0.0);
  EXPECT_EQ(m.AZ(2, 3), 0.003);
  EXPECT_EQ(m.AZ_SAVED(2, 3), 0.003);
  EXPECT_EQ(m.INORGANIC_SUSPENDED_SOLIDS(3, 3), 40.0);
  EXPECT_EQ(m.RHO(3, 3), WaterDensity(m, 7.0, 0.0, 40.0));
  EXPECT_EQ(m.HORIZONTAL_DIFFUSIVITY(2, 3), 2.0);
}

}  // namespace
}  // namespace rv
