/*
 * Runs InitTimeVaryingInputs on small models and checks what it leaves behind: which unit holds
 * which file, the values taken from the first two records, and the message when an input cannot be
 * read. The models start from MakeBareModel, adjusted by a case, or from the full
 * MakeFixtureModel. File names in them carry no folder, so each test sets its working directory
 * before the start runs. Expected numbers come from the formulas listed with the fixture, with the
 * start at day 1 and units counted from 50.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../platform/test_support.h"
#include "boundary/time_varying_inputs.h"
#include "boundary_fixture.h"

namespace rv {
namespace {

using testing::ExpectValues;
using testing::FixtureCounts;
using testing::FixtureFolder;
using testing::InputStopMessage;
using testing::kAge;
using testing::kPo4;
using testing::kTds;
using testing::MakeBareModel;
using testing::MakeFixtureModel;
using testing::WorkingDirectory;

// Pairs a unit number with its file, so that a whole set of open units can be compared as one
// vector.
struct UnitFile {
  Int unit;
  std::string file;
};

// The units open after the start, in unit order, with their files.
std::vector<UnitFile> OpenUnits(const Model& m, Int first, Int last) {
  // Both ends of the range are included and closed units are skipped, so a gap in the numbering
  // shows up as a missing entry.
  std::vector<UnitFile> open;
  for (Int unit = first; unit <= last; ++unit) {
    if (m.io.IsOpen(unit)) open.push_back({unit, m.io.FileName(unit)});
  }
  return open;
}

// EXPECT_EQ on two vectors needs this comparison. It is found through the namespace of UnitFile,
// so it must stay in the same one.
bool operator==(const UnitFile& a, const UnitFile& b) {
  return a.unit == b.unit && a.file == b.file;
}
// GoogleTest calls this by name when a comparison fails, so the message shows entries such as 53
// ext.npt instead of raw bytes.
void PrintTo(const UnitFile& u, std::ostream* os) {
  *os << u.unit << " " << u.file;
}

// Each case switches on a few inputs of a bare model and lists the exact units expected. The
// sheltering, shading and meteorology files are named by MakeBareModel, so they lead every list
// from unit 50 on.
TEST(InitTimeVaryingInputs, GivesUnitsUpwardFromNextFreeUnitInTheOrderOfOpening) {
  WorkingDirectory here(FixtureFolder());
  struct Case {
    std::string what;
    FixtureCounts counts;
    // Applied to the bare model before the start; whatever it leaves alone stays switched off.
    std::function<void(Model&)> configure;
    std::vector<UnitFile> expected;
  };
  const std::vector<Case> cases = {
      {"light extinction, a tributary without concentrations, a branch with inflow and outlets",
       {.branches = 1, .tributaries = 1},
       [](Model& m) {
         m.EXTINCTION_INPUT(1) = true;
         m.EXTINCTION_FILE(1) = "ext.npt";
         m.TRIBUTARIES_ON = true;
         m.QTR_FILE(1) = "qtr.npt";
         m.TTR_FILE(1) = "ttr.npt";
         m.UPSTREAM_FLOW_BOUNDARY(1) = true;
         m.QIN_FILE(1) = "qin.npt";
         m.TIN_FILE(1) = "tin.npt";
         m.DOWNSTREAM_FLOW_BOUNDARY(1) = true;
         // Both structures read their flows from one file, so two structures still take only unit
         // 58.
         m.N_STRUCTURES(1) = 2;
         m.STRUCTURE_OUTFLOW_FILE(1) = "qot.npt";
       },
       {{50, "wsc.npt"},
        {51, "shade.npt"},
        {52, "met.npt"},
        {53, "ext.npt"},
        {54, "qtr.npt"},
        {55, "ttr.npt"},
        {56, "qin.npt"},
        {57, "tin.npt"},
        {58, "qot.npt"}}},
      {"two waterbodies, light extinction only in the second",
       {.waterbodies = 2},
       [](Model& m) {
         // MakeBareModel puts both branches in waterbody 1, so they are divided here to give
         // waterbody 2 a branch of its own. Both waterbodies name met.npt, and the file is opened
         // once for each, on units 52 and 53.
         m.WATERBODY_LAST_BRANCH(1) = 1;
         m.WATERBODY_FIRST_BRANCH(2) = 2;
         m.WATERBODY_LAST_BRANCH(2) = 2;
         m.EXTINCTION_INPUT(2) = true;
         m.EXTINCTION_FILE(2) = "ext.npt";
       },
       {{50, "wsc.npt"}, {51, "shade.npt"}, {52, "met.npt"}, {53, "met.npt"}, {54, "ext.npt"}}},
      {"withdrawals without slide withdrawals open no blending-target file; tributaries on "
       "without tributaries open none; a branch fed by another opens no inflow file",
       {.withdrawals = 3},
       [](Model& m) {
         m.WITHDRAWAL_GROUP_COUNT = 1;
         m.WITHDRAWAL_GROUP_FLOW_FILE = "qgr.npt";
         // The file is named although SLIDE_WITHDRAWALS_PRESENT stays false, which shows that the
         // flag, not the name, decides whether it is opened.
         m.BLEND_TARGET_FILE = "blend.npt";
         for (Int w = 1; w <= 3; ++w) m.WITHDRAWAL_GROUP(w) = 1;
         // The tributary count of this case is zero, so the switch alone must not open anything.
         m.TRIBUTARIES_ON = true;
         m.UPSTREAM_FLOW_BOUNDARY(1) = true;
         // This overrides the flow boundary set just above: qin.npt is named but must not appear
         // among the open units.
         m.UPSTREAM_FED_BY_BRANCH(1) = true;
         m.QIN_FILE(1) = "qin.npt";
       },
       {{50, "wsc.npt"}, {51, "shade.npt"}, {52, "met.npt"}, {53, "qgr.npt"}}},
      {"constituents off: no concentration file of any kind",
       {},
       [](Model& m) {
         m.UPSTREAM_FLOW_BOUNDARY(1) = true;
         m.QIN_FILE(1) = "qin.npt";
         m.TIN_FILE(1) = "tin.npt";
         // The concentration file and its list are complete, but CONSTITUENTS_ACTIVE stays false.
         // The expected units therefore run from tin.npt on 54 straight to euh.npt on 55.
         m.CIN_FILE(1) = "cin.npt";
         m.INFLOW_CONSTITUENT_COUNT(1) = 1;
         m.INFLOW_CONSTITUENT_LIST(1, 1) = kTds;
         m.UPSTREAM_EXTERNAL_HEAD(2) = true;
         m.ELUH_FILE(2) = "euh.npt";
         m.T_UPSTREAM_HEAD_FILE(2) = "tuh.npt";
         m.C_UPSTREAM_HEAD_FILE(2) = "cuh.npt";
         // The head temperatures in tuh.npt cover layers 2 to 4, so the bottom layer of segment 8,
         // the upstream end of branch 2, is lowered from 5 to 4 in number to match.
         m.K_BOTTOM(8) = 4;
       },
       {{50, "wsc.npt"},
        {51, "shade.npt"},
        {52, "met.npt"},
        {53, "qin.npt"},
        {54, "tin.npt"},
        {55, "euh.npt"},
        {56, "tuh.npt"}}},
  };
  for (const Case& c : cases) {
    // A new model for each case keeps units opened by one case out of the next.
    std::unique_ptr<Model> p = MakeBareModel(c.counts);
    c.configure(*p);
    InitTimeVaryingInputs(*p);
    // The range reaches well past the expected units on both sides, so an extra file opened there
    // fails the case too.
    EXPECT_EQ(OpenUnits(*p, 0, 200), c.expected) << c.what;
    // The start takes its first unit from NEXT_FREE_UNIT but does not advance it: after the first
    // case fills 50 to 58, it still reads 50.
    EXPECT_EQ(p->NEXT_FREE_UNIT, 50) << c.what;
  }
}

// With every series on, this pins the full sequence. A new kind of file placed in the middle
// shifts all later units and needs this list changed.
TEST(InitTimeVaryingInputs, OpensEveryKindOfFileOfTheFixtureInItsOrder) {
  WorkingDirectory here(FixtureFolder());
  std::unique_ptr<Model> p = MakeFixtureModel();
  InitTimeVaryingInputs(*p);
  // Branch files are grouped by branch: 59 to 68 belong to branch 1 and 69 to 77 to branch 2. The
  // three precipitation files therefore appear twice, on 63 to 65 and again on 69 to 71. The gate
  // file comes last, giving 29 units in all.
  const std::vector<UnitFile> expected = {
      {50, "wsc.npt"},   {51, "shade.npt"}, {52, "met.npt"}, {53, "ext.npt"}, {54, "qgr.npt"},
      {55, "blend.npt"}, {56, "qtr.npt"},   {57, "ttr.npt"}, {58, "ctr.npt"}, {59, "qin.npt"},
      {60, "tin.npt"},   {61, "cin.npt"},   {62, "qot.npt"}, {63, "pre.npt"}, {64, "tpr.npt"},
      {65, "cpr.npt"},   {66, "qdt.npt"},   {67, "tdt.npt"}, {68, "cdt.npt"}, {69, "pre.npt"},
      {70, "tpr.npt"},   {71, "cpr.npt"},   {72, "euh.npt"}, {73, "tuh.npt"}, {74, "cuh.npt"},
      {75, "edh.npt"},   {76, "tdh.npt"},   {77, "cdh.npt"}, {78, "gate.npt"}};
  EXPECT_EQ(OpenUnits(*p, 0, 200), expected);
}

TEST(InitTimeVaryingInputs, FirstRecordIsCurrentAndPreviousSecondIsNext) {
  WorkingDirectory here(FixtureFolder());
  std::unique_ptr<Model> p = MakeFixtureModel();
  Model& m = *p;
  InitTimeVaryingInputs(m);
  // Current values are mostly in the model itself, while the previous and next values and their
  // days are mostly in this work structure.
  const BoundaryInputWork& b = m.boundary;
  // Zero tolerance makes ExpectValues use EXPECT_DOUBLE_EQ. Sheltering of segment 12 is 0.5 + 0.1
  // + 0.12 = 0.72 on day 1 and 0.92 on day 3. Radiation is scaled by 0.94, so 500 becomes 470 and
  // 1000 becomes 940. The group flow of 8 splits by ratios 0.25 and 0.75 into 2 and 6. The
  // tributary lists PO4 before TDS, so a mix-up of columns would exchange 101 and 201.
  ExpectValues({
      // Wind sheltering: a step series over two-line records.
      {"WIND_SHELTERING(5)", m.WIND_SHELTERING(5), 0.65},
      {"WIND_SHELTERING(12), continuation line", m.WIND_SHELTERING(12), 0.72},
      {"WIND_SHELTERING_NEXT(12)", b.WIND_SHELTERING_NEXT(12), 0.92},
      {"WIND_SHELTER_NEXT_DAY", b.WIND_SHELTER_NEXT_DAY, 3.0},
      // Shading table.
      {"SHADE(1)", m.SHADE(1), 0.9},
      {"SHADE(3)", m.SHADE(3), -1.0},
      {"LEFT_BANK_VEGETATION_TOP(2)", m.LEFT_BANK_VEGETATION_TOP(2), 102.0},
      {"RIGHT_BANK_SHADE_DENSITY(2)", m.RIGHT_BANK_SHADE_DENSITY(2), 0.5},
      {"TOPOGRAPHIC_SHADE_ANGLE(2, 18)", m.TOPOGRAPHIC_SHADE_ANGLE(2, 18), 0.182},
      {"SHADE_WINDOW_LAST_DAY(12)", m.SHADE_WINDOW_LAST_DAY(12), 240.0},
      // Meteorology: the radiation read as 500 starts at 470.
      {"TAIR", m.TAIR(1), 11.0},
      {"TAIR_PREVIOUS", b.TAIR_PREVIOUS(1), 11.0},
      {"TAIR_NEXT", b.TAIR_NEXT(1), 12.0},
      {"PHI", m.PHI(1), 6.2},
      {"SRON", m.SRON(1), 470.0},
      {"SRON_PREVIOUS", b.SRON_PREVIOUS(1), 470.0},
      {"SRON_NEXT", b.SRON_NEXT(1), 940.0},
      {"METEOROLOGY_PREVIOUS_DAY", b.METEOROLOGY_PREVIOUS_DAY(1), 1.0},
      {"METEOROLOGY_NEXT_DAY", b.METEOROLOGY_NEXT_DAY(1), 2.0},
      {"WATER_LIGHT_EXTINCTION", m.WATER_LIGHT_EXTINCTION(1), 0.45},
      {"EXTINCTION_NEXT_DAY", b.EXTINCTION_NEXT_DAY(1), 2.5},
      // Group flows give the withdrawal flows through the blend ratios.
      {"Q_GROUP(1)", m.Q_GROUP(1), 8.0},
      {"Q_GROUP_NEXT(1)", m.Q_GROUP_NEXT(1), 16.0},
      {"QWD(1)", m.QWD(1), 2.0},
      {"QWD(2)", m.QWD(2), 6.0},
      {"QWD(3)", m.QWD(3), 1.0},
      {"GROUP_BLEND_TARGET(2)", m.GROUP_BLEND_TARGET(2), 31.0},
      {"GROUP_BLEND_TARGET_NEXT(2)", b.GROUP_BLEND_TARGET_NEXT(2), 32.0},
      // Tributary: concentrations in the order of its own list.
      {"QTR", m.QTR(1), 1.0},
      {"TTR_NEXT", b.TTR_NEXT(1), 12.0},
      {"CTR(PO4)", m.CTR(kPo4, 1), 101.0},
      {"CTR(TDS)", m.CTR(kTds, 1), 201.0},
      {"CTR_PREVIOUS(TDS)", b.CTR_PREVIOUS(kTds, 1), 201.0},
      {"CTR_NEXT(TDS)", b.CTR_NEXT(kTds, 1), 202.0},
      {"CTR(AGE), not listed", m.CTR(kAge, 1), 0.0},
      // Branch 1.
      {"QIN", m.QIN(1), 10.0},
      {"QIN_INPUT", m.QIN_INPUT(1), 10.0},
      {"QIN_NEXT", b.QIN_NEXT(1), 20.0},
      {"TIN_INPUT", m.TIN_INPUT(1), 13.0},
      {"CIN(PO4)", m.CIN(kPo4, 1), 401.0},
      {"CIN_INPUT(TDS)", m.CIN_INPUT(kTds, 1), 301.0},
      {"CIN_NEXT(PO4)", b.CIN_NEXT(kPo4, 1), 402.0},
      {"QSTR(2, 1)", m.QSTR(2, 1), 7.0},
      {"QSTR_PREVIOUS(1, 1)", b.QSTR_PREVIOUS(1, 1), 5.0},
      {"QSTR_NEXT(2, 1)", b.QSTR_NEXT(2, 1), 14.0},
      {"PRECIPITATION_RATE(1)", m.PRECIPITATION_RATE(1), 0.001},
      {"PRECIPITATION_RATE_NEXT(2)", b.PRECIPITATION_RATE_NEXT(2), 0.002},
      {"PRECIPITATION_NEXT_DAY(2)", b.PRECIPITATION_NEXT_DAY(2), 2.0},
      {"T_PRECIPITATION(2)", m.T_PRECIPITATION(2), 16.0},
      {"C_PRECIPITATION(TDS, 2)", m.C_PRECIPITATION(kTds, 2), 51.0},
      {"QDTR", m.QDTR(1), 0.5},
      {"TDTR_PREVIOUS", b.TDTR_PREVIOUS(1), 10.0},
      {"CDT(PO4)", m.CDT(kPo4, 1), 61.0},
      {"CDT_NEXT_DAY", b.CDT_NEXT_DAY(1), 2.0},
      // Branch 2: head profiles of layers 2 to the bottom layer only.
      {"ELUH", m.ELUH(2), 100.1},
      {"ELUH_NEXT", b.ELUH_NEXT(2), 100.2},
      {"T_UPSTREAM_HEAD(2)", m.T_UPSTREAM_HEAD(2, 2), 21.0},
      {"T_UPSTREAM_HEAD(4)", m.T_UPSTREAM_HEAD(4, 2), 19.0},
      {"T_UPSTREAM_HEAD(5), below the bottom layer", m.T_UPSTREAM_HEAD(5, 2), 0.0},
      {"C_UPSTREAM_HEAD(2, TDS)", m.C_UPSTREAM_HEAD(2, kTds, 2), 2.0},
      {"C_UPSTREAM_HEAD(4, PO4)", m.C_UPSTREAM_HEAD(4, kPo4, 2), 14.0},
      {"C_UPSTREAM_HEAD(2, AGE), no record", m.C_UPSTREAM_HEAD(2, kAge, 2), 0.0},
      {"C_UPSTREAM_HEAD_NEXT(3, PO4)", b.C_UPSTREAM_HEAD_NEXT(3, kPo4, 2), 14.0},
      {"C_UPSTREAM_HEAD_PREVIOUS_DAY", b.C_UPSTREAM_HEAD_PREVIOUS_DAY(2), 1.0},
      {"C_UPSTREAM_HEAD_NEXT_DAY", b.C_UPSTREAM_HEAD_NEXT_DAY(2), 2.0},
      {"ELDH", m.ELDH(2), 99.1},
      {"T_DOWNSTREAM_HEAD(5)", m.T_DOWNSTREAM_HEAD(5, 2), 19.0},
      {"C_DOWNSTREAM_HEAD(5, PO4)", m.C_DOWNSTREAM_HEAD(5, kPo4, 2), 45.0},
      // Gates: the second is a "     ZGT" gate whose value is its sill.
      {"GATE_OPENING(1)", m.GATE_OPENING(1), 0.5},
      {"EL_GATE_SILL(2)", m.EL_GATE_SILL(2), 102.5},
      {"GATE_OPENING(2)", m.GATE_OPENING(2), 1.0},
      {"GATE_FREE_OPENING_EXPONENT(2)", m.GATE_FREE_OPENING_EXPONENT(2), 1.0},
      {"GATE_SUBMERGED_OPENING_EXPONENT(2)", m.GATE_SUBMERGED_OPENING_EXPONENT(2), 1.0},
      {"GATE_OPENING_NEXT(2)", b.GATE_OPENING_NEXT(2), 103.5},
      {"GATE_OPENING_NEXT_DAY", b.GATE_OPENING_NEXT_DAY, 2.0},
  });
  // Segment 1 has the positive shade value 0.9, which is used as a fixed shade.
  EXPECT_FALSE(m.DYNAMIC_SHADE(1));
  EXPECT_TRUE(m.DYNAMIC_SHADE(3));   // negative shade value
  EXPECT_FALSE(m.DYNAMIC_SHADE(4));  // zero shade value
  // Only branch 1 has an inflow concentration file; branch 2 is driven by external heads.
  EXPECT_TRUE(b.CIN_FILE_ON(1));
  EXPECT_FALSE(b.CIN_FILE_ON(2));
}

TEST(InitTimeVaryingInputs, StartValuesWithoutFiles) {
  // A branch fed by another branch starts at zero inflow, temperature and
  // concentrations; without constituents the concentration copies still
  // run (zeros); without short-wave input the radiation is left alone.
  WorkingDirectory here(FixtureFolder());
  std::unique_ptr<Model> p = MakeBareModel();
  Model& m = *p;
  m.UPSTREAM_FLOW_BOUNDARY(1) = true;
  m.UPSTREAM_FED_BY_BRANCH(1) = true;
  // New storage could already hold zeros, so nonzero values are planted first. A zero afterwards
  // then proves that the start wrote it.
  m.QIN(1) = m.QIN_INPUT(1) = m.TIN(1) = m.TIN_INPUT(1) = 5.0;
  m.CIN(kTds, 1) = m.CIN_INPUT(kTds, 1) = 5.0;
  m.UPSTREAM_EXTERNAL_HEAD(2) = true;
  m.ELUH_FILE(2) = "euh.npt";
  m.T_UPSTREAM_HEAD_FILE(2) = "tuh.npt";
  // Planted for the same reason. No concentration file is named for this head, yet the copy from
  // the work arrays must still replace the 5.
  m.C_UPSTREAM_HEAD(3, kTds, 2) = 5.0;
  // A value no file supplies, so finding 123 afterwards shows that the radiation was not touched.
  m.SRON(1) = 123.0;
  InitTimeVaryingInputs(m);
  ExpectValues({
      {"QIN", m.QIN(1), 0.0},
      {"QIN_INPUT", m.QIN_INPUT(1), 0.0},
      {"TIN", m.TIN(1), 0.0},
      {"TIN_INPUT", m.TIN_INPUT(1), 0.0},
      {"CIN", m.CIN(kTds, 1), 0.0},
      {"CIN_INPUT", m.CIN_INPUT(kTds, 1), 0.0},
      {"C_UPSTREAM_HEAD", m.C_UPSTREAM_HEAD(3, kTds, 2), 0.0},
      {"SRON", m.SRON(1), 123.0},
      {"SRON_NEXT", m.boundary.SRON_NEXT(1), 0.0},
      {"TAIR_NEXT, five values a record", m.boundary.TAIR_NEXT(1), 12.0},
  });
}

// Each case damages one input of a bare model and compares the complete message, including the
// line, field and columns it reports.
TEST(InitTimeVaryingInputs, MissingShortAndMalformedFilesStop) {
  // The fixture files are copied so that faulty ones can be placed beside good ones without
  // changing the fixture folder.
  testing::TempDir dir;
  for (const auto& entry : std::filesystem::directory_iterator(FixtureFolder())) {
    std::filesystem::copy(entry.path(), dir.File(entry.path().filename().string()));
  }
  testing::TempDir::Write(dir.File("one_record.npt"), "a\nb\nc\n     1.0     5.0\n");
  std::string shade = testing::TempDir::Read(dir.File("shade.npt"));
  // The replacement is also eight characters long, so the later fixed-width fields keep their
  // columns. Field 10 starts at column 9 x 8 + 1 = 73, as the message states. If the text were not
  // found, replace would throw.
  shade.replace(shade.find("   0.500"), 8, "   0.5.0");  // segment 1, value 9 (field 10)
  testing::TempDir::Write(dir.File("shade_bad.npt"), shade);
  // Declared after dir, so it is destroyed before the temporary folder is.
  WorkingDirectory here(dir.File(""));
  struct Case {
    std::function<void(Model&)> configure;
    std::string message;
  };
  const std::vector<Case> cases = {
      {[](Model& m) { m.METEOROLOGY_FILE(1) = "no_such_file.npt"; },
       "no_such_file.npt: the file does not exist"},
      {[](Model& m) { m.METEOROLOGY_FILE(1) = "one_record.npt"; },
       "one_record.npt, line 5, field 1 (columns 1-8): the file has no further record; the last "
       "record read is of day 1"},
      {[](Model& m) { m.WIND_SHELTER_FILE = "cuh_age.npt"; },
       "cuh_age.npt, line 4, field 1 (columns 1-8): the file has no record after its header"},
      {[](Model& m) { m.SHADING_FILE = "shade_bad.npt"; },
       "shade_bad.npt, line 4, field 10 (columns 73-80): \"   0.5.0\" is not a number"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Model> p = MakeBareModel();
    c.configure(*p);
    // EXPECT_EQ lets the remaining cases run after a mismatch, and the fresh model keeps a start
    // that stopped halfway from affecting them.
    EXPECT_EQ(InputStopMessage([&] { InitTimeVaryingInputs(*p); }), c.message);
  }
}

}  // namespace
}  // namespace rv
