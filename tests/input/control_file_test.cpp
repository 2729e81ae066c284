// Reading the two decks: stored values across every kind of card, the file
// channels, "graph.npt" and the bathymetry.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "input/control_cards.h"
#include "input_test_support.h"
#include "platform/channels.h"

namespace rv {
namespace {

using testing::DeckCopy;
using testing::RunStartUp;

// The larger deck: it has two waterbodies and three branches, so lists per waterbody or per branch
// really repeat. The expected values below are copied from its files, and a field changed there
// needs its row changed here.
const char* const kDense = "tests/input/data/dense";
// The smaller deck, with one waterbody. It shows that cards with few or no items still leave the
// reader on the right line.
const char* const kExample = "examples/reservoir";

// One stored number. Integer members are converted to Real in the function, so a single table
// covers both kinds; the integers used here are small enough to convert exactly.
struct RealCheck {
  const char* what;
  // Takes the model as an argument instead of capturing it, so a row does not depend on a
  // particular run.
  std::function<Real(const Model&)> value;
  Real expected;
};

// One stored text, compared character by character, so blanks count.
struct TextCheck {
  const char* what;
  // Str() gives a text at its full width with its padding, as in "    TERM"; Trimmed() drops the
  // blanks at the end. Rows use Str() where the position of the word in its field matters, and
  // Trimmed() for names.
  std::function<std::string(const Model&)> value;
  std::string expected;
};

TEST(ControlFile, DenseDeckStoresEveryKindOfCard) {
  DeckCopy deck(kDense);
  const auto run = RunStartUp(deck.Dir());
  // ASSERT, because after a failed start-up the values below would mean nothing and would bury the
  // message that explains the failure.
  ASSERT_EQ(run.status, 0) << run.message;
  const Model& m = *run.model;

  // The rows pick places where a reader can slip. Entry 10 of a list is the first one on a second
  // line. Branch 3 of the structure lists comes after a branch with an empty list, which still
  // takes a line. A real without a point has implied decimals: 150 with two of them is 150 / 100 =
  // 1.5, while a written point overrides them. In two-index members such as SNAPSHOT_DATES(10, 1)
  // the list position comes first and the waterbody second.
  const RealCheck reals[] = {
      {"single card: run start", [](const Model& x) { return x.RUN_START_DAY; }, 100.25},
      {"single card: calendar year", [](const Model& x) { return Real(x.CALENDAR_YEAR); }, 2004},
      {"list of 11: 10th start day, second line", [](const Model& x) { return x.DLT_INTERVAL_START(10); }, 109.25},
      {"list of 11: last fraction", [](const Model& x) { return x.DLT_INTERVAL_FRACTION(11); }, 1.0},
      {"per waterbody: wind height 2", [](const Model& x) { return x.WIND_HEIGHT(2); }, 7.5},
      {"per branch: downstream segment 3", [](const Model& x) { return Real(x.BRANCH_DOWNSTREAM_SEGMENT(3)); }, 19},
      {"per branch: slope without point, 3 implied decimals", [](const Model& x) { return x.BRANCH_SLOPE(2); }, 0.002},
      {"per branch: slope with point", [](const Model& x) { return x.BRANCH_SLOPE(3); }, -0.0015},
      {"per branch: code read without effect", [](const Model& x) { return Real(x.BRANCH_DOWNSTREAM_BOUNDARY_CODE(2)); }, 2},
      {"per-branch list: structure 2 of branch 1", [](const Model& x) { return x.STRUCTURE_ELEVATION_CARD(2, 1); }, 88.5},
      {"per-branch list after an empty list", [](const Model& x) { return x.STRUCTURE_WIDTH_CARD(1, 3); }, 5.0},
      {"per-branch list of layers", [](const Model& x) { return Real(x.STRUCTURE_BOTTOM_LAYER_CARD(2, 1)); }, 6},
      {"per pipe: downstream segment", [](const Model& x) { return Real(x.PIPE_DOWNSTREAM_SEGMENT(1)); }, 6},
      {"per pipe end: top elevation", [](const Model& x) { return x.EL_PIPE_DOWNSTREAM_INFLOW_TOP(1); }, 90.0},
      {"per spillway: gas equation", [](const Model& x) { return Real(x.SPILLWAY_GAS_EQUATION(1)); }, 2},
      {"per spillway: gas coefficient c", [](const Model& x) { return x.SPILLWAY_GAS_COEFFICIENT_C(1); }, 0.125},
      {"per gate: ninth real", [](const Model& x) { return x.GATE_SUBMERGED_OPENING_EXPONENT(1); }, 1.0},
      {"per pump: flow", [](const Model& x) { return x.Q_PUMP(1); }, 2.5},
      {"per pump: bottom layer", [](const Model& x) { return Real(x.K_PUMP_WITHDRAWAL_BOTTOM(1)); }, 7},
      {"barrier list", [](const Model& x) { return Real(x.BARRIER_SEGMENT(2)); }, 19},
      {"withdrawal segment list", [](const Model& x) { return Real(x.IWD(2)); }, 17},
      {"withdrawal group list", [](const Model& x) { return Real(x.WITHDRAWAL_GROUP(3)); }, 2},
      {"blending times", [](const Model& x) { return x.BLEND_UPDATE_TIMES(2); }, 0.75},
      {"avoidance rule threshold", [](const Model& x) { return x.AVOIDANCE_RULE_THRESHOLD(2); }, 0.5},
      {"avoidance rule group, 0 for all", [](const Model& x) { return Real(x.AVOIDANCE_RULE_GROUP(2)); }, 0},
      {"tributary top elevation", [](const Model& x) { return x.EL_TRIBUTARY_TOP(2); }, 92.0},
      {"pump-back lower branch", [](const Model& x) { return Real(x.PUMPBACK_LOWER_BRANCH); }, 3},
      {"pump-back intake bottom", [](const Model& x) { return Real(x.PUMPBACK_INTAKE_BOTTOM_LAYER); }, 6},
      {"per-waterbody list of 10: last date", [](const Model& x) { return x.SNAPSHOT_DATES(10, 1); }, 104.5},
      {"per-waterbody list: next waterbody on its own line", [](const Model& x) { return x.SNAPSHOT_DATES(1, 2); }, 101.0},
      {"per-waterbody list of 10 segments", [](const Model& x) { return Real(x.SNAPSHOT_SEGMENTS(10, 1)); }, 13},
      {"per-waterbody list after a list of 10", [](const Model& x) { return Real(x.SNAPSHOT_SEGMENTS(3, 2)); }, 19},
      {"screen frequency", [](const Model& x) { return x.SCREEN_FREQUENCIES(1, 1); }, 0.125},
      {"kinetic-flux frequency, waterbody 2", [](const Model& x) { return x.FLUX_FREQUENCIES(2, 2); }, 1.0},
      {"profile segment", [](const Model& x) { return Real(x.PROFILE_SEGMENTS(1, 1)); }, 5},
      {"time-series position: minus a layer", [](const Model& x) { return x.TIME_SERIES_VERTICAL_POSITION(2); }, -3.0},
      {"withdrawal-output segment", [](const Model& x) { return Real(x.WITHDRAWAL_OUTPUT_SEGMENTS(2)); }, 17},
      {"restart frequency", [](const Model& x) { return x.RESTART_FREQUENCIES(1); }, 10.0},
      {"kinetics interval", [](const Model& x) { return Real(x.KINETICS_UPDATE_INTERVAL); }, 3},
      {"per constituent per waterbody: initial value", [](const Model& x) { return x.C_INITIAL(6, 2); }, -1.0},
      {"last constituent", [](const Model& x) { return x.C_INITIAL(24, 1); }, 24.0},
      {"algal list", [](const Model& x) { return x.ALGAL_LIGHT_EXTINCTION(3); }, 0.3},
      {"per algal group", [](const Model& x) { return x.ALGAL_GROWTH_MAX(3); }, 3.0},
      {"per algal group: integer field", [](const Model& x) { return Real(x.ALGAL_NH4_PREFERENCE_OPTION(2)); }, 2},
      {"per generic constituent", [](const Model& x) { return x.GENERIC_FIRST_ORDER_RATE(1); }, 0.1},
      {"per epiphyton group and waterbody", [](const Model& x) { return x.EPIPHYTON_INITIAL(2, 2); }, -3.0},
      {"per epiphyton group: after the unused field", [](const Model& x) { return x.EPIPHYTON_MORTALITY_POM_FRACTION(2); }, 0.7},
      {"per epiphyton group, card 177", [](const Model& x) { return x.O2_PER_EPIPHYTON_GROWTH(2); }, 1.5},
      {"single zooplankton card", [](const Model& x) { return x.ZOOPLANKTON_SETTLING_VELOCITY; }, 3.0},
      {"per oxygen-demand group", [](const Model& x) { return x.CBOD_THETA(2); }, 1.02},
      {"per segment list of 20", [](const Model& x) { return x.SEDIMENT_OXYGEN_DEMAND(20); }, 2.0},
      {"reaeration, 2 implied decimals", [](const Model& x) { return x.REAERATION_COEFFICIENT_1(1); }, 1.25},
      {"reaeration, written point", [](const Model& x) { return x.REAERATION_COEFFICIENT_2(1); }, 1.5},
      {"reaeration, 150 reads 1.50", [](const Model& x) { return x.REAERATION_COEFFICIENT_3(1); }, 1.5},
      {"bathymetry 1: last segment", [](const Model& x) { return x.SEGMENT_LENGTH(14); }, 640.0},
      {"bathymetry 2: first segment", [](const Model& x) { return x.SEGMENT_LENGTH(15); }, 800.0},
      {"bathymetry 2: water surface", [](const Model& x) { return x.ELWS(20); }, 86.0},
      {"bathymetry: orientation", [](const Model& x) { return x.SEGMENT_ORIENTATION(11); }, 1.1},
      {"bathymetry: layer height of waterbody 2", [](const Model& x) { return x.LAYER_HEIGHT(1, 2); }, 1.5},
      {"bathymetry: width", [](const Model& x) { return x.WIDTH(3, 12); }, 205.0},
      {"bathymetry: width below the bottom", [](const Model& x) { return x.WIDTH(8, 12); }, 0.0},
      {"graph: constituent multiplier", [](const Model& x) { return x.CONSTITUENT_OUTPUT_MULTIPLIER(6); }, 1000.0},
      {"graph: derived multiplier", [](const Model& x) { return x.DERIVED_QUANTITY_MULTIPLIER(12); }, 1000.0},
  };
  // EXPECT_DOUBLE_EQ allows a difference of a few units in the last place, so decimal fractions
  // such as 0.3 need not match to the last bit.
  for (const RealCheck& c : reals) EXPECT_DOUBLE_EQ(c.value(m), c.expected) << c.what;

  // Keywords keep the justification they have in the file: "     LAT" is right-justified and "ON
  // " left-justified, and neither is moved. Texts from "graph.npt" are cut to fixed widths
  // instead: "Total dissolved sol" is 19 characters long. Where two unit texts are joined, the
  // first is six wide and the second four, so "g/m^3 g   " is "g/m^3 " followed by "g   ".
  const TextCheck texts[] = {
      {"keyword as read", [](const Model& x) { return x.HEAT_EXCHANGE_METHOD(1).Str(); }, "    TERM"},
      {"left-justified keyword kept as read", [](const Model& x) { return x.TIME_STEP_DIFFUSION_LIMIT_SWITCH(2).Str(); }, "ON      "},
      {"per-branch list of keywords", [](const Model& x) { return x.STRUCTURE_SINK_TYPE_CARD(1, 3).Str(); }, "   POINT"},
      {"gate keyword in columns 81-88", [](const Model& x) { return x.GATE_POSITION(1).Str(); }, "     LAT"},
      {"gate input type", [](const Model& x) { return x.GATE_INPUT_TYPE(1).Str(); }, "     ZGT"},
      {"withdrawal type list", [](const Model& x) { return x.WITHDRAWAL_TYPE(3).Str(); }, "   SLIDE"},
      {"rule name right-justified", [](const Model& x) { return x.AVOIDANCE_RULE_NAME(1).Str(); }, "      DO"},
      {"per-item keyword card", [](const Model& x) { return x.HYDRO_FIELD_PRINT_SWITCH(2, 2).Str(); }, "      ON"},
      {"card 124 label, left in the file", [](const Model& x) { return x.CONSTITUENT_LABEL(1).Str(); }, "     TDS"},
      {"card 124 label, right in the file", [](const Model& x) { return x.CONSTITUENT_LABEL(21).Str(); }, "      DO"},
      {"card 124 switch", [](const Model& x) { return x.CONSTITUENT_ACTIVE_SWITCH(21).Str(); }, "      ON"},
      {"card 126 label", [](const Model& x) { return x.DERIVED_QUANTITY_LABEL(20).Str(); }, "      PH"},
      {"card 126 switch", [](const Model& x) { return x.DERIVED_OUTPUT_SWITCH(14, 2).Str(); }, "      ON"},
      {"card 128, last flux term", [](const Model& x) { return x.FLUX_OUTPUT_SWITCH(79, 2).Str(); }, "      ON"},
      {"card 136, per tributary", [](const Model& x) { return x.TRIBUTARY_CONCENTRATION_SWITCH(1, 1).Str(); }, "      ON"},
      {"card 140, per branch", [](const Model& x) { return x.PRECIPITATION_CONCENTRATION_SWITCH(1, 3).Str(); }, "      ON"},
      {"card 148, group 2", [](const Model& x) { return x.EPIPHYTON_CALCULATION_SWITCH(2, 2).Str(); }, "      ON"},
      {"per-waterbody file name", [](const Model& x) { return std::string(x.BATHYMETRY_FILE(2).Trimmed()); }, "bth_2.npt"},
      {"per-tributary file name", [](const Model& x) { return std::string(x.QTR_FILE(2).Trimmed()); }, "qtr_2.npt"},
      {"per-branch file name", [](const Model& x) { return std::string(x.C_DOWNSTREAM_HEAD_FILE(3).Trimmed()); }, "cdh_3.npt"},
      {"single file name", [](const Model& x) { return std::string(x.TIME_SERIES_FILE_NAME.Trimmed()); }, "tsr.opt"},
      {"graph: constituent name", [](const Model& x) { return std::string(x.CONSTITUENT_NAME(6).Trimmed()); }, "Phosphate, mg/m^3"},
      {"graph: short name cut to 19", [](const Model& x) { return x.CONSTITUENT_SHORT_NAME(1).Str(); }, "Total dissolved sol"},
      {"graph: units after a blank, to the pair of blanks", [](const Model& x) { return x.CONSTITUENT_UNITS(4).Str(); }, "mg/l  "},
      {"graph: mg units", [](const Model& x) { return x.CONSTITUENT_CONCENTRATION_UNITS(4).Str() + x.CONSTITUENT_MASS_UNIT(4).Str(); }, "g/m^3 g   "},
      {"graph: g/ units", [](const Model& x) { return x.CONSTITUENT_CONCENTRATION_UNITS(1).Str() + x.CONSTITUENT_MASS_UNIT(1).Str(); }, "g     g   "},
      {"graph: label left-adjusted", [](const Model& x) { return x.HYDRO_FIELD_LABEL(15).Str(); }, "(I10)    "},
      {"graph: derived name", [](const Model& x) { return std::string(x.DERIVED_QUANTITY_NAME(20).Trimmed()); }, "pH,"},
  };
  for (const TextCheck& c : texts) EXPECT_EQ(c.value(m), c.expected) << c.what;
}

// The checks run from counts near the start of the control file to the file names near its end and
// on to the bathymetry. A card that took one line too many or too few would shift what comes after
// it. WIDTH takes the layer first and the segment second.
TEST(ControlFile, ExampleDeckReadsToTheEnd) {
  DeckCopy deck(kExample);
  const auto run = RunStartUp(deck.Dir());
  ASSERT_EQ(run.status, 0) << run.message;
  const Model& m = *run.model;
  EXPECT_EQ(m.CONSTITUENT_COUNT, 20);
  EXPECT_EQ(m.N_STRUCTURES(1), 1);
  EXPECT_EQ(m.ITR(1), 4);
  EXPECT_EQ(std::string(m.METEOROLOGY_FILE(1).Trimmed()), "met.npt");
  EXPECT_EQ(std::string(m.FLUX_FILE(1).Trimmed()), "flx.opt");
  EXPECT_DOUBLE_EQ(m.WIDTH(2, 7), m.WIDTH(1, 7));   // layer 1 repeats layer 2
  EXPECT_GT(m.WIDTH(11, 7), 0.0);                    // deep at the dam
  EXPECT_EQ(m.WIDTH(11, 2), 0.0);                    // shallow upstream
}

// Without epiphyton groups the epiphyton cards keep one line each: the deck
// reads the same.
TEST(ControlFile, NoEpiphytonGroups) {
  DeckCopy deck(kExample);
  // Field 4 of the "groups" line is the number of epiphyton groups.
  testing::EditField(deck, "groups", 1, 4, "0");
  const auto run = RunStartUp(deck.Dir());
  ASSERT_EQ(run.status, 0) << run.message;
  // The dimension stays at 1 though the count is 0, so the index (1, 1) used below is still valid
  // and the one line kept on each epiphyton card has a place to go.
  EXPECT_EQ(run.model->EPIPHYTON_GROUP_DIM, 1);
  // The same 20 as in the unedited deck: taking the epiphyton groups away does not change the
  // number of constituents.
  EXPECT_EQ(run.model->CONSTITUENT_COUNT, 20);
  EXPECT_EQ(run.model->EPIPHYTON_CALCULATION_SWITCH(1, 1).Str(), "     OFF");
}

// Texts cut from a constituent name of "graph.npt".
TEST(GraphFile, NamesAndUnits) {
  // A constituent name and the four texts cut from it. The units and the concentration units are
  // six characters wide and the mass unit four, so their blanks are part of the expected value;
  // the short name is compared trimmed.
  struct Case {
    const char* name;
    const char* short_name;
    const char* units;
    const char* concentration;
    const char* mass;
  };
  // The units start two characters after the comma. In "PO4, mg/l" the comma is character 4, so
  // they start at character 6 with "mg/l". Without a comma its position counts as 0: the units of
  // "Temperature" start at character 2, which gives "empera", and nothing is left for the short
  // name. Units in mg/l become g/m^3 for the concentration and g for the mass.
  const Case cases[] = {
      {"PO4, mg/l", "PO4", "mg/l  ", "g/m^3 ", "g   "},
      {"Salinity, g/m^3", "Salinity", "g/m^3 ", "g     ", "g   "},
      {"Iron, kg/m^3", "Iron", "kg/m^3", "k     ", "    "},
      {"Temperature", "", "empera", "e     ", "    "},  // no comma: as if before the name
  };
  for (const Case& c : cases) {
    DeckCopy deck(kDense);
    auto lines = deck.Lines("graph.npt");
    // A reference into the local vector: the change reaches the deck only through SetLines below,
    // and the vector must not grow or shrink in between.
    std::string& record = lines[3];  // constituent 1
    // The name is padded to 43 characters and replaces exactly 43, so the columns behind it, among
    // them the multiplier in columns 46-53, stay where they are. A name longer than 43 would make
    // the unsigned subtraction wrap round to a huge count, and building the string would throw.
    record.replace(0, 43, std::string(c.name) + std::string(43 - std::string(c.name).size(), ' '));
    deck.SetLines(lines, "graph.npt");
    const auto run = RunStartUp(deck.Dir());
    ASSERT_EQ(run.status, 0) << run.message;
    const Model& m = *run.model;
    EXPECT_EQ(std::string(m.CONSTITUENT_SHORT_NAME(1).Trimmed()), c.short_name) << c.name;
    EXPECT_EQ(m.CONSTITUENT_UNITS(1).Str(), c.units) << c.name;
    EXPECT_EQ(m.CONSTITUENT_CONCENTRATION_UNITS(1).Str(), c.concentration) << c.name;
    EXPECT_EQ(m.CONSTITUENT_MASS_UNIT(1).Str(), c.mass) << c.name;
  }
}

// Channels: three per waterbody from 40, "graph.npt" next, then the seven
// per-waterbody output kinds kind by kind, the time-series locations and four
// per withdrawal-output item.
TEST(ControlFile, FileChannels) {
  {
    // With a single waterbody, numbering kind by kind and numbering waterbody by waterbody give
    // the same channels. This part therefore fixes only the starting points; the order is settled
    // by the dense deck below.
    DeckCopy deck(kExample);
    const auto run = RunStartUp(deck.Dir());
    ASSERT_EQ(run.status, 0) << run.message;
    const Model& m = *run.model;
    EXPECT_EQ(m.BATHYMETRY_UNIT(1), 40);
    EXPECT_EQ(m.INITIAL_VERTICAL_PROFILE_UNIT(1), 41);
    EXPECT_EQ(m.INITIAL_LONGITUDINAL_PROFILE_UNIT(1), 42);
    EXPECT_EQ(m.GRAPH_UNIT, 43);
    // The seven kinds take 44 to 50. Snapshots are kind 1 (43 + 1 = 44) and fluxes kind 6 (43 + 6
    // = 49).
    for (Int kind = 1; kind <= 7; ++kind) EXPECT_EQ(m.OUTPUT_UNIT_TABLE(1, kind), 43 + kind);
    EXPECT_EQ(m.SNAPSHOT_UNIT(1), 44);
    EXPECT_EQ(m.FLUX_UNIT(1), 49);
    // Directly after the last output kind, 50: this deck takes no channels for time series or
    // withdrawal output.
    EXPECT_EQ(m.NEXT_FREE_UNIT, 51);
  }
  DeckCopy deck(kDense);
  const auto run = RunStartUp(deck.Dir());
  ASSERT_EQ(run.status, 0) << run.message;
  const Model& m = *run.model;
  // The second waterbody starts at 40 + 3 = 43, and its third channel is 45, so "graph.npt" gets
  // 40 + 3 * 2 = 46.
  EXPECT_EQ(m.INITIAL_LONGITUDINAL_PROFILE_UNIT(2), 45);
  EXPECT_EQ(m.GRAPH_UNIT, 46);
  EXPECT_EQ(m.OUTPUT_UNIT_TABLE(1, 1), 47);
  // Waterbody 2 of kind 1 comes before waterbody 1 of kind 2. The channel is 46 + (kind - 1) * 2 +
  // waterbody: 48 for (2, 1), 49 for (1, 2) and 60 for (2, 7).
  EXPECT_EQ(m.OUTPUT_UNIT_TABLE(2, 1), 48);
  EXPECT_EQ(m.OUTPUT_UNIT_TABLE(1, 2), 49);
  EXPECT_EQ(m.OUTPUT_UNIT_TABLE(2, 7), 60);
  EXPECT_EQ(m.TIME_SERIES_UNITS(1), 61);
  EXPECT_EQ(m.TIME_SERIES_UNITS(3), 63);
  EXPECT_EQ(m.WITHDRAWAL_OUTPUT_UNITS(1, 1), 64);
  EXPECT_EQ(m.WITHDRAWAL_OUTPUT_UNITS(1, 4), 67);
  // The three time-series locations end at 63, and each withdrawal-output item takes four in a
  // row: 63 + (2 - 1) * 4 + 4 = 71. The next free channel is one above that.
  EXPECT_EQ(m.WITHDRAWAL_OUTPUT_UNITS(2, 4), 71);
  EXPECT_EQ(m.NEXT_FREE_UNIT, 72);
}

// The repeat shapes on a card of their own: a list of ten values takes two
// lines, an empty list one, and a line read from column 1 continues its
// tenth value in columns 1-8 of the next line.
TEST(ControlCards, RepeatShapes) {
  testing::TempDir dir;
  const std::string file = dir.File("cards.npt");
  testing::WriteLines(file, {
                                "", "LIST",
                                "LIST           1       2       3       4       5       6       7       8       9",
                                "LIST          10",
                                "", "EMPTY", "EMPTY   not read",
                                "", "LABELLED",
                                "DOC           A1      A2      A3      A4      A5      A6      A7      A8      A9",
                                "     A10     A11",
                                "", "NEXT", "NEXT           7",
                            });
  ChannelTable io;
  // The number 20 only has to be the same here and in the ControlCards below, which reads through
  // this channel.
  io.OpenExisting(20, file);
  ControlSources sources("cards.npt");
  ControlCards cards(io, 20, sources);
  Int sum = 0;
  cards.Card(1);
  // The list hands its function the field on the current line and the position in the whole list:
  // value 10 arrives with field 1 and k = 10. The sum 1 + 2 + ... + 10 = 55 shows that no value
  // was skipped or read twice.
  cards.List(10, [&](int f, Int k) { sum += cards.Integer(f, {"VALUE", k}); });
  EXPECT_EQ(sum, 55);
  // Reading a value also records where it stood, under its name and index. Find gives a pointer,
  // so it is checked for null before the line and field are taken from it.
  ASSERT_NE(sources.Find({"VALUE", 10}), nullptr);
  EXPECT_EQ(sources.Find({"VALUE", 10})->line, 4);
  EXPECT_EQ(sources.Find({"VALUE", 10})->field, 1);
  cards.Card(2);
  // The function must not be called at all, yet the line "EMPTY   not read" has to be passed over.
  // If it were not, the cards after it would start one line too early and the last check of this
  // test would miss its 7.
  cards.List(0, [&](int, Int) { ADD_FAILURE() << "an empty list reads no value"; });
  cards.Card(3);
  std::string label;
  std::string values;
  // Two functions: one for the label in field 0 of the first line, one for each of the eleven
  // values. Nine values fit beside the label and the second line has no label, so A10 stands in
  // field 0 and A11 in field 1.
  cards.LabelledList(
      11, [&] { label = cards.Label(0, {"LABEL"}).Str(); },
      [&](int f, Int k) { values += std::string(cards.Label(f, {"KEYWORD", k}).Trimmed()) + " "; });
  EXPECT_EQ(label, "DOC     ");
  // Trimmed() leaves the blanks in front of a text, so each value shows up right-justified in
  // eight columns, followed by the one blank added between values.
  EXPECT_EQ(values, "      A1       A2       A3       A4       A5       A6       A7       A8       A9 "
                    "     A10      A11 ");
  // Field 0 here, against field 1 for the tenth value of the plain list above: this is where the
  // two shapes differ.
  EXPECT_EQ(sources.Find({"KEYWORD", 10})->field, 0);
  cards.Card(4);
  // A card with single values has its value line fetched explicitly, whereas the list calls above
  // fetch their own lines. Reading 7 here also shows that the three cards before it used up
  // exactly their own lines.
  cards.Line();
  EXPECT_EQ(cards.Integer(1, {"NEXT"}), 7);
}

}  // namespace
}  // namespace rv
