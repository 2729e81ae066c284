// Kinetic coefficients that would make a rate infinite or undefined stop the
// run at set-up with a message naming the card, the field and the value.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../platform/test_support.h"
#include "kinetics_fixture.h"

namespace rv {
namespace {

using testing::InputStopMessage;

// The message of the input-error stop of the check.
std::string CheckMessage(Model& m) {
  // The check runs inside the helper, which hands back the text of the input-error stop as a
  // string, so one test can go through many bad models in a single process.
  return InputStopMessage([&] { CheckKineticCoefficients(m); });
}

// What the helper gives back when the check returns without stopping. The accepting tests compare
// the whole message with this text, so it has to match the helper's wording exactly.
constexpr const char* kPasses = "(no stop)";

TEST(CheckKineticCoefficients, AcceptsTheFixture) {
  // The baseline for the tests below: they change a few values of this model, so a stop there can
  // be put down to the change only if the untouched model passes.
  auto model = test::MakeKineticsModel();
  EXPECT_EQ(CheckMessage(*model), kPasses);
}

TEST(CheckKineticCoefficients, RejectsCoefficientsThatGiveNoNumber) {
  // Each expected text is a fragment looked for anywhere in the message. Where it ends in a value,
  // the blank after it closes the number: "0 " does not match 0.5, nor "1 " 1.5. The 5 and 25 of
  // the equal-temperature cases are the fixture's own temperatures and change with it.
  const struct {
    std::function<void(Model&)> set;
    const char* expected;
  } cases[] = {
      {[](Model& m) { m.SEDIMENT_DECAY_RATE(1) = 0.0; },
       "rv_con.npt, card 179 (sediment card), waterbody 1, field 4 (SEDIMENT_DECAY_RATE): 0 "},
      {[](Model& m) { m.WATER_LIGHT_EXTINCTION(1) = 0.0; },
       "card 141 (light-extinction card), waterbody 1, field 1 (WATER_LIGHT_EXTINCTION): 0 "},
      {[](Model& m) { m.ALGAL_LIGHT_SATURATION(1) = 0.0; },
       "card 145 (algal rate card), algal group 1, field 9 (ALGAL_LIGHT_SATURATION): 0 "},
      {[](Model& m) { m.EPIPHYTON_LIGHT_SATURATION(1) = 0.0; },
       "card 155 (epiphyton light card), epiphyton group 1, field 1 (EPIPHYTON_LIGHT_SATURATION): "
       "0 "},
      {[](Model& m) { m.EPIPHYTON_DENSITY_HALF_SATURATION(1) = 0.0; },
       "field 2 (EPIPHYTON_DENSITY_HALF_SATURATION): 0 "},
      {[](Model& m) { m.NITRIFICATION_K1(1) = 0.0; },
       "card 169 (ammonium temperature card), waterbody 1, field 3 (NITRIFICATION_K1): 0 "},
      {[](Model& m) { m.SOD_K2(1) = 1.0; },
       "card 180 (sediment temperature card), waterbody 1, field 4 (SOD_K2): 1 "},
      {[](Model& m) { m.ALGAL_K4(1) = 1.5; },
       "card 146 (algal temperature card), algal group 1, field 8 (ALGAL_K4): 1.5 "},
      {[](Model& m) { m.EPIPHYTON_K3(1) = -0.2; },
       "card 156 (epiphyton temperature card), epiphyton group 1, field 7 (EPIPHYTON_K3): -0.2 "},
      {[](Model& m) { m.ZOOPLANKTON_K2 = 1.0; },
       "card 160 (zooplankton temperature card), field 6 (ZOOPLANKTON_K2): 1 "},
      {[](Model& m) { m.OM_DECAY_T2(1) = m.OM_DECAY_T1(1); },
       "card 164 (organic-matter temperature card), waterbody 1, field 2 (OM_DECAY_T2): 5 equals "
       "OM_DECAY_T1"},
      {[](Model& m) { m.ALGAL_T4(1) = m.ALGAL_T3(1); }, "field 4 (ALGAL_T4): 25 equals ALGAL_T3"},
      {[](Model& m) {
         // The option is set together with the zero because the preference of option 2 is the one
         // that works with the half-saturation.
         m.ALGAL_NH4_PREFERENCE_OPTION(1) = 2;
         m.ALGAL_NH4_PREFERENCE_HALF_SATURATION(1) = 0.0;
       },
       "card 147 (algal stoichiometry card), algal group 1, field 8 "
       "(ALGAL_NH4_PREFERENCE_HALF_SATURATION): 0 "},
      {[](Model& m) {
         // The same pair for epiphyton, whose half-saturation is reported on the light card 155,
         // not on a stoichiometry card as for algae.
         m.EPIPHYTON_NH4_PREFERENCE_OPTION(1) = 2;
         m.EPIPHYTON_NH4_PREFERENCE_HALF_SATURATION(1) = 0.0;
       },
       "card 155 (epiphyton light card), epiphyton group 1, field 4 "
       "(EPIPHYTON_NH4_PREFERENCE_HALF_SATURATION): 0 "},
      {[](Model& m) { m.REAERATION_WATERBODY_TYPE(1) = "  STREAM"; },
       "card 182 (reaeration card), waterbody 1, field 1 (REAERATION_WATERBODY_TYPE): \"  STREAM\" "
       "is not"},
      {[](Model& m) { m.REAERATION_EQUATION(1) = 0; },
       "card 182 (reaeration card), waterbody 1, field 2 (REAERATION_EQUATION): 0 is no formula of "
       "the \"    LAKE\" family (1 to 14)"},
      {[](Model& m) {
         // Formula 11 lies inside the lake range of 1 to 14, so this stops only if the upper limit
         // follows the family. Family names are right-aligned in eight characters, and the message
         // quotes them with their blanks.
         m.REAERATION_WATERBODY_TYPE(1) = "   RIVER";
         m.REAERATION_EQUATION(1) = 11;
       },
       "field 2 (REAERATION_EQUATION): 11 is no formula of the \"   RIVER\" family (0 to 10)"},
      {[](Model& m) {
         // Formula 2 is valid for lakes and rivers but is the first one past the estuary range.
         m.REAERATION_WATERBODY_TYPE(1) = " ESTUARY";
         m.REAERATION_EQUATION(1) = 2;
       },
       "(0 to 1)"},
  };
  for (const auto& c : cases) {
    // A fresh model for each case, so that one bad coefficient cannot cause the stop expected of
    // the next.
    auto model = test::MakeKineticsModel();
    c.set(*model);
    const std::string message = CheckMessage(*model);
    // A check that does not stop fails here too, since "(no stop)" holds none of the fragments.
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
  }
}

// The counterpart of the rejections: values of the kind refused above must pass once the process
// that uses them is switched off.
TEST(CheckKineticCoefficients, OnlyWhereTheCoefficientIsUsed) {
  const std::function<void(Model&)> cases[] = {
      // Nothing is checked with constituents off.
      [](Model& m) {
        // Two values that would each stop an active run, a zero decay rate and a K value above 1,
        // show that the switch covers more than one card.
        m.CONSTITUENTS_ACTIVE = false;
        m.SEDIMENT_DECAY_RATE(1) = 0.0;
        m.NITRIFICATION_K1(1) = 2.0;
      },
      // No sediment compartment: its decay rate divides nothing.
      [](Model& m) {
        m.SEDIMENT_CALCULATION(1) = false;
        m.SEDIMENT_DECAY_RATE(1) = 0.0;
      },
      // Extinction from a file replaces the control-file value.
      [](Model& m) {
        m.EXTINCTION_INPUT(1) = true;
        m.WATER_LIGHT_EXTINCTION(1) = 0.0;
      },
      // No surface exchange without oxygen or carbonate chemistry.
      [](Model& m) {
        // Both switches go off, as oxygen and carbonate chemistry each need the surface exchange.
        // The blank name belongs to no family.
        m.DO_ACTIVE = false;
        m.CARBONATE_CHEMISTRY(1) = false;
        m.REAERATION_WATERBODY_TYPE(1) = "        ";
      },
      // Without zooplankton its multiplier is never formed.
      [](Model& m) {
        m.ZOOPLANKTON_ACTIVE = false;
        m.ZOOPLANKTON_K1 = 0.0;
      },
  };
  for (const auto& set : cases) {
    auto model = test::MakeKineticsModel();
    set(*model);
    EXPECT_EQ(CheckMessage(*model), kPasses);
  }
}

// The values at the accepted edge of each range pass: the K values just
// inside 0 and 1, temperatures that differ at all, the first and last
// formula of each reaeration family, the smallest positive extinction.
TEST(CheckKineticCoefficients, AcceptsTheEdgeOfEachRange) {
  const struct {
    const char* what;
    std::function<void(Model&)> set;
  } cases[] = {
      {"K values just inside (0, 1)",
       [](Model& m) {
         // Doubles near 1 lie about 1e-16 apart, so 1 - 1e-9 stays below 1 and tests the open end
         // of the range.
         m.NITRIFICATION_K1(1) = 1e-9;
         m.SOD_K2(1) = 1.0 - 1e-9;
         m.ALGAL_K1(1) = 1e-9;
         m.ALGAL_K4(1) = 1.0 - 1e-9;
         m.EPIPHYTON_K3(1) = 1.0 - 1e-9;
         m.ZOOPLANKTON_K2 = 1.0 - 1e-9;
         m.ZOOPLANKTON_K4 = 1e-9;
       }},
      {"temperatures a hair apart",
       [](Model& m) {
         m.OM_DECAY_T2(1) = m.OM_DECAY_T1(1) + 1e-9;
         m.ALGAL_T4(1) = m.ALGAL_T3(1) + 1e-9;
         // The second temperature lies below the first here: the check asks that the two differ,
         // not that they rise.
         m.ZOOPLANKTON_T2 = m.ZOOPLANKTON_T1 - 1e-9;
       }},
      {"smallest positive extinction", [](Model& m) { m.WATER_LIGHT_EXTINCTION(1) = 1e-300; }},
      {"lake formula 1", [](Model& m) { m.REAERATION_EQUATION(1) = 1; }},
      {"lake formula 14", [](Model& m) { m.REAERATION_EQUATION(1) = 14; }},
      {"river formula 0",
       [](Model& m) {
         // Rivers count their formulas from 0, so the number refused for a lake above is accepted
         // here.
         m.REAERATION_WATERBODY_TYPE(1) = "   RIVER";
         m.REAERATION_EQUATION(1) = 0;
       }},
      {"river formula 10",
       [](Model& m) {
         m.REAERATION_WATERBODY_TYPE(1) = "   RIVER";
         m.REAERATION_EQUATION(1) = 10;
       }},
      {"estuary formula 0",
       [](Model& m) {
         m.REAERATION_WATERBODY_TYPE(1) = " ESTUARY";
         m.REAERATION_EQUATION(1) = 0;
       }},
      {"estuary formula 1",
       [](Model& m) {
         m.REAERATION_WATERBODY_TYPE(1) = " ESTUARY";
         m.REAERATION_EQUATION(1) = 1;
       }},
      {"preference option 2 with a tiny half-saturation",
       [](Model& m) {
         m.ALGAL_NH4_PREFERENCE_OPTION(1) = 2;
         m.ALGAL_NH4_PREFERENCE_HALF_SATURATION(1) = 1e-300;
         m.EPIPHYTON_NH4_PREFERENCE_OPTION(1) = 2;
         // A negative value passes as well: only zero is refused for this half-saturation,
         // whatever the sign of the others.
         m.EPIPHYTON_NH4_PREFERENCE_HALF_SATURATION(1) = -1e-300;
       }},
  };
  for (const auto& c : cases) {
    auto model = test::MakeKineticsModel();
    c.set(*model);
    EXPECT_EQ(CheckMessage(*model), kPasses) << c.what;
  }
}

}  // namespace
}  // namespace rv
