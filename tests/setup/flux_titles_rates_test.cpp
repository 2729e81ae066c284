/*
 * Checks a setup step that fills the kinetic flux titles and converts rates read per day to rates
 * per second. Each test builds a small grid model, sets the inputs that matter, calls
 * SetUpFluxTitlesAndRates and reads the results back from the same model. The conversion
 * overwrites its inputs in place, so a model serves for one call only and every case starts from a
 * new one. Converted values are compared exactly, not within a tolerance, so a change in the order
 * or form of the arithmetic can fail these tests.
 */
#include "setup/flux_titles_rates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_fixture.h"
#include "model/model.h"

namespace rv {
namespace {

using testing::GridSpec;
using testing::MakeGridModel;

TEST(FluxTitles, FortyFiveCharactersEndingInKgPerDay) {
  auto m = MakeGridModel(GridSpec{});
  m->CONSTITUENTS_ACTIVE = false;  // the titles are set in every run
  SetUpFluxTitlesAndRates(*m);
  // An ASSERT, not an EXPECT: the loop below indexes up to 79 and must not run on a shorter table.
  ASSERT_EQ(m->KINETIC_FLUX_TITLE.Count(1), 79);
  for (Int term = 1; term <= 79; ++term) {
    const std::string_view title = m->KINETIC_FLUX_TITLE(term).View();
    // View keeps the padding blanks, so the width is the same for short and long titles.
    EXPECT_EQ(title.size(), 45u);
    const std::string_view text = m->KINETIC_FLUX_TITLE(term).Trimmed();
    // A title shorter than six characters would make the unsigned start position wrap, and substr
    // would then throw instead of reporting a mismatch.
    EXPECT_EQ(text.substr(text.size() - 6), "kg/day") << "term " << term;
    EXPECT_NE(text.front(), ' ') << "term " << term;
  }
  // The text takes 33 characters, so 12 blanks pad it to 45.
  EXPECT_EQ(m->KINETIC_FLUX_TITLE(1).View(), "TISS settling in - source, kg/day            ");
  // This title fills all 45 characters without padding; one more letter would not fit.
  EXPECT_EQ(m->KINETIC_FLUX_TITLE(56).View(), "LPOM zoop grazing/mortality - src/snk, kg/day");
  EXPECT_EQ(m->KINETIC_FLUX_TITLE(79).Trimmed(), "Sediment zoop settling - source, kg/day");
}

// Every rate read per day, multiplied by the double nearest 1/86400 (which
// for 5.0 differs in the last bit from dividing by 86400), only with
// constituents on.
TEST(KineticRates, ConvertedPerSecondBitForBit) {
  using Access = Real& (*)(Model&);
  // Each accessor returns a reference, so one table serves both to set a rate and to read it back.
  // The lambdas capture nothing, which lets them convert to the plain function pointer type, and
  // they hide whether a rate is a single value or the first element of an array.
  const std::vector<std::pair<const char*, Access>> rates = {
      {"ALGAL_EXCRETION_MAX", [](Model& m) -> Real& { return m.ALGAL_EXCRETION_MAX(1); }},
      {"ALGAL_MORTALITY_MAX", [](Model& m) -> Real& { return m.ALGAL_MORTALITY_MAX(1); }},
      {"ALGAL_RESPIRATION_MAX", [](Model& m) -> Real& { return m.ALGAL_RESPIRATION_MAX(1); }},
      {"ALGAL_GROWTH_MAX", [](Model& m) -> Real& { return m.ALGAL_GROWTH_MAX(1); }},
      {"ALGAL_SETTLING_VELOCITY", [](Model& m) -> Real& { return m.ALGAL_SETTLING_VELOCITY(1); }},
      {"EPIPHYTON_EXCRETION_MAX", [](Model& m) -> Real& { return m.EPIPHYTON_EXCRETION_MAX(1); }},
      {"EPIPHYTON_MORTALITY_MAX", [](Model& m) -> Real& { return m.EPIPHYTON_MORTALITY_MAX(1); }},
      {"EPIPHYTON_RESPIRATION_MAX", [](Model& m) -> Real& { return m.EPIPHYTON_RESPIRATION_MAX(1); }},
      {"EPIPHYTON_GROWTH_MAX", [](Model& m) -> Real& { return m.EPIPHYTON_GROWTH_MAX(1); }},
      {"EPIPHYTON_DENSITY_LOSS_RATE", [](Model& m) -> Real& { return m.EPIPHYTON_DENSITY_LOSS_RATE(1); }},
      {"ZOOPLANKTON_GRAZING_MAX", [](Model& m) -> Real& { return m.ZOOPLANKTON_GRAZING_MAX; }},
      {"ZOOPLANKTON_MORTALITY_MAX", [](Model& m) -> Real& { return m.ZOOPLANKTON_MORTALITY_MAX; }},
      {"ZOOPLANKTON_RESPIRATION_MAX", [](Model& m) -> Real& { return m.ZOOPLANKTON_RESPIRATION_MAX; }},
      {"ZOOPLANKTON_SETTLING_VELOCITY", [](Model& m) -> Real& { return m.ZOOPLANKTON_SETTLING_VELOCITY; }},
      {"GENERIC_SETTLING_VELOCITY", [](Model& m) -> Real& { return m.GENERIC_SETTLING_VELOCITY(1); }},
      {"GENERIC_ZERO_ORDER_RATE", [](Model& m) -> Real& { return m.GENERIC_ZERO_ORDER_RATE(1); }},
      {"GENERIC_FIRST_ORDER_RATE", [](Model& m) -> Real& { return m.GENERIC_FIRST_ORDER_RATE(1); }},
      {"SS_SETTLING_VELOCITY", [](Model& m) -> Real& { return m.SS_SETTLING_VELOCITY(1); }},
      {"FE_SETTLING_VELOCITY", [](Model& m) -> Real& { return m.FE_SETTLING_VELOCITY(1); }},
      {"PBSI_SETTLING_VELOCITY", [](Model& m) -> Real& { return m.PBSI_SETTLING_VELOCITY(1); }},
      {"POM_SETTLING_VELOCITY", [](Model& m) -> Real& { return m.POM_SETTLING_VELOCITY(1); }},
      {"SEDIMENT_DECAY_RATE", [](Model& m) -> Real& { return m.SEDIMENT_DECAY_RATE(1); }},
      {"NITRIFICATION_RATE", [](Model& m) -> Real& { return m.NITRIFICATION_RATE(1); }},
      {"DENITRIFICATION_RATE", [](Model& m) -> Real& { return m.DENITRIFICATION_RATE(1); }},
      {"NO3_SEDIMENT_UPTAKE_RATE", [](Model& m) -> Real& { return m.NO3_SEDIMENT_UPTAKE_RATE(1); }},
      {"PBSI_DECAY_RATE", [](Model& m) -> Real& { return m.PBSI_DECAY_RATE(1); }},
      {"LDOM_TO_RDOM_RATE", [](Model& m) -> Real& { return m.LDOM_TO_RDOM_RATE(1); }},
      {"LPOM_TO_RPOM_RATE", [](Model& m) -> Real& { return m.LPOM_TO_RPOM_RATE(1); }},
      {"LDOM_DECAY_RATE", [](Model& m) -> Real& { return m.LDOM_DECAY_RATE(1); }},
      {"LPOM_DECAY_RATE", [](Model& m) -> Real& { return m.LPOM_DECAY_RATE(1); }},
      {"RDOM_DECAY_RATE", [](Model& m) -> Real& { return m.RDOM_DECAY_RATE(1); }},
      {"RPOM_DECAY_RATE", [](Model& m) -> Real& { return m.RPOM_DECAY_RATE(1); }},
      {"CBOD_DECAY_COEFFICIENT", [](Model& m) -> Real& { return m.CBOD_DECAY_COEFFICIENT(1); }},
  };
  GridSpec spec;
  // The accessors use element 1 of the group arrays, so the grid asks for one group.
  spec.groups = 1;
  for (const bool on : {true, false}) {
    auto m = MakeGridModel(spec);
    m->CONSTITUENTS_ACTIVE = on;
    for (const auto& [name, rate] : rates) rate(*m) = 5.0;
    SetUpFluxTitlesAndRates(*m);
    for (const auto& [name, rate] : rates) {
      // With constituents on, 5.0 per day becomes about 5.787e-05 per second; with them off the
      // rate must still be exactly 5.0.
      EXPECT_EQ(rate(*m), on ? 5.7870370370370366e-05 : 5.0) << name;
    }
  }
}

// The sediment oxygen demand of each waterbody's columns, boundary columns
// included, times its SOD factor, per second; columns of no waterbody keep
// theirs.
TEST(KineticRates, SedimentOxygenDemandScaledPerWaterbody) {
  // With their boundary columns, branch 1 (segments 2 and 3) covers columns 1 to 4 and branch 2
  // (segments 6 to 8) covers 5 to 9. Each branch is a waterbody of its own, and column 10 is left
  // over.
  GridSpec spec;
  spec.segments = 10;
  spec.branches = {{2, 3}, {6, 8}};
  spec.waterbodies = {{1, 1}, {2, 2}};
  auto m = MakeGridModel(spec);
  m->CONSTITUENTS_ACTIVE = true;
  // The two factors differ so that a column scaled with the wrong waterbody's factor shows up: 0.0
  // clears the demand, while 1.0 leaves only the conversion, 2.5 / 86400 or about 2.894e-05.
  m->SOD_FACTOR(1) = 0.0;
  m->SOD_FACTOR(2) = 1.0;
  for (Int i = 1; i <= 10; ++i) m->SEDIMENT_OXYGEN_DEMAND(i) = 2.5;
  SetUpFluxTitlesAndRates(*m);
  for (Int i = 1; i <= 4; ++i) EXPECT_EQ(m->SEDIMENT_OXYGEN_DEMAND(i), 0.0) << i;
  for (Int i = 5; i <= 9; ++i) EXPECT_EQ(m->SEDIMENT_OXYGEN_DEMAND(i), 2.8935185185185183e-05) << i;
  // Neither the factor nor the conversion per second reaches this column.
  EXPECT_EQ(m->SEDIMENT_OXYGEN_DEMAND(10), 2.5);
}

}  // namespace
}  // namespace rv
