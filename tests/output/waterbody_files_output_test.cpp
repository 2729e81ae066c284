// The profile, spreadsheet, vector-plot and contour records of one output
// date, against lines written from their layouts.
#include <gtest/gtest.h>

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

// One branch, segments 2-4, six layers with the surface in layer 2 and
// bottoms 3, 4 and 2 (segment 4 holds one layer); segment 2 lies upstream
// of the current upstream segment 3.  Dissolved solids (factor 0.5) and pH
// are put out, one epiphyton group, one tributary carrying dissolved solids.
std::unique_ptr<Model> FilesDeck() {
  // OutputDeck gets the group and tributary counts through the spec, so they are set before the
  // call. What follows fills the model it returns.
  DeckSpec spec;
  spec.epiphyton = 1;
  spec.tributaries = 1;
  auto owner = OutputDeck(spec);
  Model& m = *owner;
  m.CUS(1) = 3;
  // This factor does not enter the spreadsheet elevations: with a surface at 4.0 and a layer
  // centre 0.5 below it, they expect 3.5 and not 4.0 - 0.5 * 0.8 = 3.6.
  m.COS_BRANCH_SLOPE(1) = 0.8;
  // Starts at the surface layer, above the bottoms 3 and 4 set next; SpreadsheetRows checks that
  // writing changes it to 4.
  m.WATERBODY_DEEPEST_LAYER(1) = 2;
  const Int bottoms[] = {0, 3, 4, 2, 0};
  // The model arrays count from 1 and the C++ array from 0, hence i - 1. Segments 1 and 5, on
  // either side of the branch, get bottom 0.
  for (Int i = 1; i <= 5; ++i) m.K_BOTTOM(i) = bottoms[i - 1];
  for (Int i = 2; i <= 4; ++i) {
    m.ELWS(i) = 4.0;
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
      // Temperature differs by layer and by segment, so a value read from the wrong cell shows in
      // the text: layer 2 of segment 2 gives 10 + 2 + 0.5 = 12.50, layer 3 of segment 3 gives
      // 13.75. Cells below a segment's bottom are filled too, so a writer that runs too deep puts
      // out a plausible number instead of a blank or zero.
      m.T_CURRENT(k, i) = 10.0 + k + 0.25 * i;
      m.C_CURRENT(k, i, 1) = 200.0 + 2.0 * k;
      m.DERIVED_QUANTITY(k, i, 20) = 7.25;
      m.EPI(k, i, 1) = 2.5;
      m.DEPTH_LAYER_CENTRE(k, i) = k - 1.5;
      // The vector plot prints 17 significant digits, so the rounding of this product is part of
      // the expected text: 1e-4 * 6 appears as 6.0000000000000006E-04. Writing the formula another
      // way can change the last digits.
      m.W(k, i) = 1e-4 * (k + i);
    }
  }
  m.Z(3) = 0.0625;
  m.Z(4) = 0.125;
  // Velocities are given from the surface layer down to each bottom, layers 2-4 of segment 3 and
  // layer 2 of segment 4. The other cells appear as zeros in the vector plot.
  m.U(2, 3) = 0.2;
  m.U(3, 3) = 0.3;
  m.U(4, 3) = 0.4;
  m.U(2, 4) = -0.25;
  // Segment 3 has BHR values for layers 3 and 4, those below its surface layer; the surface
  // layer's own value is BHRKT1. Segment 4 ends at its surface layer and so gets BHRKT1 alone.
  m.BHR(3, 3) = 10.0;
  m.BHR(4, 3) = 9.5;
  m.BHRKT1(3) = 12.5;
  m.BHRKT1(4) = 10.0;
  m.Q(3) = 3.5;
  m.Q(4) = -1.25;
  m.QIN(1) = 7.0;
  m.BRANCH_TOTAL_OUTFLOW(1) = 6.5;
  m.QTR(1) = 2.5;
  m.TTR(1) = 11.0;
  m.TRIBUTARY_CONSTITUENT_COUNT(1) = 1;
  m.TRIBUTARY_CONSTITUENT_LIST(1, 1) = 1;
  // Appears in the contour file as 33.0 and not 16.5: the output factor 0.5 is applied to the cell
  // concentrations, not to the tributary's.
  m.CTR(1, 1) = 33.0;

  m.CONSTITUENTS_ACTIVE = true;
  m.ACTIVE_CONSTITUENT_COUNT = 1;
  m.ACTIVE_CONSTITUENT_INDEX(1) = 1;
  m.C_PRINT(1, 1) = true;
  // The profile heads its blocks with this short label, its leading blanks dropped; the
  // spreadsheet and contour files use the long name.
  m.CONSTITUENT_LABEL(1) = "     TDS";
  m.CONSTITUENT_NAME(1) = "Total dissolved solids, g/m^3";
  // Layer 2 holds 200 + 2 * 2 = 204 and is therefore put out as 0.102E+03.
  m.CONSTITUENT_OUTPUT_MULTIPLIER(1) = 0.5;
  m.DERIVED_OUTPUT_COUNT(1) = 1;
  // The list position is 1, but the entry is the quantity's own number, 20, which indexes the
  // print switch, label, name, multiplier and values.
  m.DERIVED_OUTPUT_LIST(1, 1) = 20;
  m.DERIVED_PRINT(20, 1) = true;
  m.DERIVED_QUANTITY_LABEL(20) = "      PH";
  m.DERIVED_QUANTITY_NAME(20) = "pH";
  m.DERIVED_QUANTITY_MULTIPLIER(20) = 1.0;
  // Of the records expected in these tests, the contour blocks are the ones that show the
  // epiphyton.
  m.EPIPHYTON_PRINT(1, 1) = true;
  // The writers are handed nothing but the model, so the waterbody is selected here, before one of
  // them runs.
  m.CURRENT_WATERBODY = 1;
  return owner;
}

// Runs `write` with the file of channel `unit` open as "out.opt".
template <class Write>
std::string Written(Model& m, int unit, Write&& write) {
  // The name is relative, so the file lands in the current directory and each test creates its
  // WorkIn first. OpenNew replaces an earlier out.opt, which lets one test call this twice and
  // still see the output of one writer at a time.
  m.io.OpenNew(unit, "out.opt");
  write(m);
  m.io.Close(unit);
  return TempDir::Read("out.opt");
}

// Checks the text of one profile and the schedule it leaves behind. A block holds one quantity for
// one segment, from the surface layer to that segment's own bottom: two values for segment 2,
// three for segment 3.
TEST(WaterbodyFiles, ProfileRecords) {
  WorkIn dir;
  auto owner = FilesDeck();
  Model& m = *owner;
  m.PROFILE_ON(1) = true;
  m.PROFILE_DATE_COUNT(1) = 1;
  OneDate(m.PROFILE_DATES, m.PROFILE_FREQUENCIES, 100.0, 0.5);
  m.PROFILE_DATE_INDEX(1) = 1;
  // The records carry time 100.75, so a profile set for 100.5 is due.
  m.NEXT_PROFILE_DATE(1) = 100.5;
  m.N_PROFILE_SEGMENTS(1) = 2;
  m.PROFILE_SEGMENTS(1, 1) = 2;
  m.PROFILE_SEGMENTS(2, 1) = 3;
  const std::vector<std::string> expected = {
      " 100.750 Apr 10, 2001   2  0.1250   1",
      "TEMP       2",
      "     12.50     13.50",
      "TEMP       3",
      "     12.75     13.75     14.75",
      "TDS        2",
      " 0.102E+03 0.103E+03",
      "TDS        3",
      " 0.102E+03 0.103E+03 0.104E+03",
      "PH         2",
      " 0.725E+01 0.725E+01",
      "PH         3",
      " 0.725E+01 0.725E+01 0.725E+01",
  };
  EXPECT_EQ(Written(m, m.PROFILE_UNIT(1), WriteProfile), CrLf(expected));
  EXPECT_EQ(m.PROFILE_COUNT(1), 1);
  // The next date is the old one plus the frequency, 100.5 + 0.5 = 101.0, and not the output time
  // plus it, which would give 101.25. These numbers are exact in binary, so plain equality works.
  EXPECT_EQ(m.NEXT_PROFILE_DATE(1), 101.0);
}

// A cell below a listed segment's bottom keeps the "m" of the fill while
// its elevation column goes on down to the waterbody's deepest layer, which
// the output raises to the deepest listed bottom.
TEST(WaterbodyFiles, SpreadsheetRows) {
  WorkIn dir;
  auto owner = FilesDeck();
  Model& m = *owner;
  m.SPREADSHEET_ON(1) = true;
  m.SPREADSHEET_DATE_COUNT(1) = 1;
  OneDate(m.SPREADSHEET_DATES, m.SPREADSHEET_FREQUENCIES, 100.0, 1.0);
  m.SPREADSHEET_DATE_INDEX(1) = 1;
  m.NEXT_SPREADSHEET_DATE(1) = 100.0;
  m.N_SPREADSHEET_SEGMENTS(1) = 2;
  m.SPREADSHEET_SEGMENTS(1, 1) = 2;
  m.SPREADSHEET_SEGMENTS(2, 1) = 3;
  // A row is one quantity at one layer: name, time and depth, then an elevation and a value for
  // each listed segment. The third row of a quantity is layer 4, at 4.0 - 2.5 = 1.500, which lies
  // below segment 2 but inside segment 3.
  const std::vector<std::string> expected = {
      "                    Temperature          100.750    -0.500     3.500     12.50     3.500    "
      " 12.75",
      "                    Temperature          100.750    -1.500     2.500     13.50     2.500    "
      " 13.75",
      "                    Temperature          100.750    -2.500     1.500     m         1.500    "
      " 14.75",
      "Total dissolved solids, g/m^3            100.750    -0.500     3.500 0.102E+03     3.500 "
      "0.102E+03",
      "Total dissolved solids, g/m^3            100.750    -1.500     2.500 0.103E+03     2.500 "
      "0.103E+03",
      "Total dissolved solids, g/m^3            100.750    -2.500     1.500     m         1.500 "
      "0.104E+03",
      "pH                                       100.750    -0.500     3.500 0.725E+01     3.500 "
      "0.725E+01",
      "pH                                       100.750    -1.500     2.500 0.725E+01     2.500 "
      "0.725E+01",
      "pH                                       100.750    -2.500     1.500     m         1.500 "
      "0.725E+01",
  };
  EXPECT_EQ(Written(m, m.SPREADSHEET_UNIT(1), WriteSpreadsheet), CrLf(expected));
  EXPECT_EQ(m.WATERBODY_DEEPEST_LAYER(1), 4);
}

// The blocks start at the current upstream segment; a segment holding only
// the surface layer has an empty BHR block.
TEST(WaterbodyFiles, ContourBlocks) {
  WorkIn dir;
  auto owner = FilesDeck();
  Model& m = *owner;
  m.CONTOUR_ON(1) = true;
  m.CONTOUR_DATE_COUNT(1) = 1;
  OneDate(m.CONTOUR_DATES, m.CONTOUR_FREQUENCIES, 100.0, 1.0);
  m.CONTOUR_DATE_INDEX(1) = 1;
  m.NEXT_CONTOUR_DATE(1) = 100.0;
  // Each per-layer block runs from the surface to the segment's bottom, three values for segment 3
  // and one for segment 4. BHRKT1, QC and Z instead hold one value per segment in a single block.
  const std::vector<std::string> expected = {
      "    100.7500         April     10     2001",
      "       2",
      " 0.250000E+01",
      " 0.110000E+02",
      " 0.330000E+02",
      "       3",
      " 0.700000E+01   0.650000E+01",
      "                                BHRKT1",
      " 0.125000E+02   0.100000E+02",
      "                                   BHR",
      " 0.100000E+02   0.950000E+01",
      "                                   BHR",
      "",
      "                                     U",
      " 0.200000E+00   0.300000E+00   0.400000E+00",
      "                                     U",
      "-0.250000E+00",
      "                                    QC",
      " 0.350000E+01  -0.125000E+01",
      "                                     Z",
      " 0.625000E-01   0.125000E+00",
      "                           Temperature",
      " 0.127500E+02   0.137500E+02   0.147500E+02",
      "                           Temperature",
      " 0.130000E+02",
      "Total dissolved solids, g/m^3         ",
      " 0.102E+03   0.103E+03   0.104E+03",
      "Total dissolved solids, g/m^3         ",
      " 0.102E+03",
      "                             Epiphyton",
      " 0.250E+01   0.250E+01   0.250E+01",
      "                             Epiphyton",
      " 0.250E+01",
      "pH                                    ",
      " 0.725E+01   0.725E+01   0.725E+01",
      "pH                                    ",
      " 0.725E+01",
  };
  EXPECT_EQ(Written(m, m.CONTOUR_UNIT(1), WriteContour), CrLf(expected));
}

// Five free-format records over every segment of the waterbody, the
// inactive segment 2 included, every layer from the surface down.
TEST(WaterbodyFiles, VectorPlotRecords) {
  WorkIn dir;
  auto owner = FilesDeck();
  Model& m = *owner;
  m.VECTOR_ON(1) = true;
  m.VECTOR_DATE_COUNT(1) = 1;
  OneDate(m.VECTOR_DATES, m.VECTOR_FREQUENCIES, 100.0, 1.0);
  m.VECTOR_DATE_INDEX(1) = 1;
  m.NEXT_VECTOR_DATE(1) = 100.0;
  // The records are the date, one value per segment, then elevations, U and W, each with 3
  // segments of 5 layers. Lines break after three values, so those 15 values fill five lines. The
  // layers vary fastest: U starts with five zeros for segment 2, then 0.2, 0.3, 0.4, 0, 0 for
  // segment 3.
  const std::vector<std::string> expected = {
      "1.0075000000000000E+02     April 10, 2001 2 2",
      "0.0000000000000000E+00 5.0000000000000003E-02 1.0000000000000001E-01",
      "4.0000000000000000E+00 3.0000000000000000E+00 2.0000000000000000E+00",
      "1.0000000000000000E+00 0.0000000000000000E+00 4.0000000000000000E+00",
      "3.0000000000000000E+00 2.0000000000000000E+00 1.0000000000000000E+00",
      "0.0000000000000000E+00 4.0000000000000000E+00 3.0000000000000000E+00",
      "2.0000000000000000E+00 1.0000000000000000E+00 0.0000000000000000E+00",
      "0.0000000000000000E+00 0.0000000000000000E+00 0.0000000000000000E+00",
      "0.0000000000000000E+00 0.0000000000000000E+00 2.0000000000000001E-01",
      "2.9999999999999999E-01 4.0000000000000002E-01 0.0000000000000000E+00",
      "0.0000000000000000E+00 -2.5000000000000000E-01 0.0000000000000000E+00",
      "0.0000000000000000E+00 0.0000000000000000E+00 0.0000000000000000E+00",
      "4.0000000000000002E-04 5.0000000000000001E-04 6.0000000000000006E-04",
      "6.9999999999999999E-04 8.0000000000000004E-04 5.0000000000000001E-04",
      "6.0000000000000006E-04 6.9999999999999999E-04 8.0000000000000004E-04",
      "9.0000000000000008E-04 6.0000000000000006E-04 6.9999999999999999E-04",
      "8.0000000000000004E-04 9.0000000000000008E-04 1.0000000000000000E-03",
  };
  EXPECT_EQ(Written(m, m.VECTOR_UNIT(1), WriteVectorPlot), CrLf(expected));
}

// Outputs that are off or not yet due write nothing.
TEST(WaterbodyFiles, OffOrNotDueWriteNothing) {
  WorkIn dir;
  auto owner = FilesDeck();
  Model& m = *owner;
  m.CONTOUR_ON(1) = true;
  m.CONTOUR_DATE_COUNT(1) = 1;
  OneDate(m.CONTOUR_DATES, m.CONTOUR_FREQUENCIES, 100.0, 1.0);
  m.CONTOUR_DATE_INDEX(1) = 1;
  // The contour output is on, but its next date 101.0 lies after the time 100.75.
  m.NEXT_CONTOUR_DATE(1) = 101.0;
  EXPECT_EQ(Written(m, m.CONTOUR_UNIT(1), WriteContour), "");
  // PROFILE_ON is not set in this test, so this covers the output that is off rather than the one
  // not yet due.
  EXPECT_EQ(Written(m, m.PROFILE_UNIT(1), WriteProfile), "");
}

}  // namespace
}  // namespace rv
