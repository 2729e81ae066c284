// The snapshot report: the whole report of a small waterbody against lines
// written from its layout, the tributary and withdrawal lists, the printer
// codes, the repeated percent errors and the schedule.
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

// One branch (segments 2-4, boundary columns 1 and 5), 14 layers of which 2
// to 5 hold water, the snapshot due at day 100.75 and printing segment 3.
std::unique_ptr<Model> SnapshotDeck(const DeckSpec& base = {}) {
  // The caller's spec is copied and only its layer count is overridden, so a test may ask for
  // tributaries, withdrawals or algae. Fourteen layers leave room for the tests that list
  // withdrawal flows down to layer 12 and outlets down to layer 14.
  DeckSpec spec = base;
  spec.layers = 14;
  auto owner = OutputDeck(spec);
  Model& m = *owner;
  m.SNAPSHOT_ON(1) = true;
  m.SNAPSHOT_DATE_COUNT(1) = 1;
  // The schedule holds one date, day 100.0, with an interval of 1.0 day. The next snapshot is set
  // to 100.5, which the current day 100.75 has already passed, so the first call writes a report.
  OneDate(m.SNAPSHOT_DATES, m.SNAPSHOT_FREQUENCIES, 100.0, 1.0);
  m.SNAPSHOT_DATE_INDEX(1) = 1;
  m.NEXT_SNAPSHOT_DATE(1) = 100.5;
  m.N_SNAPSHOT_SEGMENTS(1) = 1;
  m.SNAPSHOT_SEGMENTS(1, 1) = 3;
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) m.K_BOTTOM(i) = 5;
  m.SNAPSHOT_DEEPEST_LAYER(1) = 5;
  // The surface deviation counts positive downwards: the expected tables show 0.0500 for this
  // value and a water surface of 11.950, which is 12.0 less 0.05.
  m.Z(3) = 0.05;

  m.ELTMJD = 0.75;
  // The report's timestep is this value, rounded to 60 sec. DLT differs from it on purpose of the
  // check: a report reading DLT would print 50.
  m.DLT_STEP_START = 60.4;
  m.DLT = 50.0;
  m.KLOC = 3;
  m.ILOC = 4;
  m.MINDLT = 30.0;
  // Days are split into whole days and hours, so 100.5 prints as 100 days 12.00 hours, just as the
  // elapsed 0.75 above prints as 0 days 18.00 hours.
  m.JDMIN = 100.5;
  m.KMIN = 2;
  m.IMIN = 3;
  m.LIMITING_STEP_REPORT(1) = true;
  m.KLIM = 2;
  m.ILIM = 4;
  m.DLTAV = 45.2;
  m.NIT = 72;
  m.NV = 1;

  m.TAIR(1) = 20.5;
  m.TDEW(1) = 10.25;
  m.PHI(1) = 1.5;
  m.CLOUD(1) = 0.3;
  m.ET(4) = 15.5;  // the downstream segment of the first branch
  m.CSHE(4) = 1.234e-6;
  // Segment 3 is the one whose tables are printed, but the equilibrium temperature comes from
  // segment 4. The odd value here would show up in the report if the wrong segment were read.
  m.ET(3) = -99.0;
  m.SRON(1) = 250.0;

  m.UPSTREAM_FLOW_BOUNDARY(1) = true;
  m.K_INFLOW_TOP(1) = 2;
  m.K_INFLOW_BOTTOM(1) = 4;
  m.QIN(1) = 12.5;
  m.TIN(1) = 8.25;
  m.DOWNSTREAM_FLOW_BOUNDARY(1) = true;
  // The table needs its size, two structures for each branch, before the flows below can be
  // stored. The numbers agree with each other: 5.0 + 7.5 gives the total outflow of 12.5, and so
  // do the layer flows 1.0 + 2.0 + 3.0 + 6.5.
  m.QSTR.Create(2, m.BRANCH_COUNT);  // the outlet tables of the structure set-up
  m.STEP_STRUCTURE_COUNT(1) = 2;
  m.QSTR(1, 1) = 5.0;
  m.QSTR(2, 1) = 7.5;
  m.BRANCH_TOTAL_OUTFLOW(1) = 12.5;
  const Real qout[] = {1.0, 2.0, 3.0, 6.5};
  for (Int k = 2; k <= 5; ++k) m.QOUT(k, 1) = qout[k - 2];

  m.EVAPORATION(1) = true;
  m.EV(1) = 5.0;  // a boundary column: not part of the branch
  m.EV(2) = 1.0;
  m.EV(3) = 2.0;
  m.EV(4) = 3.0;
  // Surface areas of 1000 m2 each (the widths at the surface cell's top):
  // the branch evaporates 6 m3/s over 3000 m2, 0.0020 m/s.
  for (Int i = 2; i <= 4; ++i) {
    m.K_TOP_SEGMENT(i) = 2;
    m.WIDTH(2, i) = 10.0;
    m.SEGMENT_LENGTH(i) = 100.0;
  }
  m.WIDTH(2, 1) = 1.0e6;  // the boundary column's area does not count
  // The cumulative evaporation is held as a negative volume and printed with its sign turned, as
  // 123.46 m^3.
  m.VOLEV(1) = -123.456;

  m.VOLUME_BALANCE(1) = true;
  // The volume error is the temporal change less the spatial change: 1001 - 1000 = 1 for the
  // waterbody and 2004 - 2000 = 4 for the branch. As a share of the spatial change these are 0.1 %
  // and 0.2 %, and the waterbody's stored percentage is set to match.
  m.VOLSR(1) = 1000.0;
  m.VOLTR(1) = 1001.0;
  m.VOLUME_ERROR_PERCENT(1) = 0.1;
  m.VOLSBR(1) = 2000.0;
  m.VOLTBR(1) = 2004.0;

  m.ELKT(1) = 4.0;
  return owner;
}

// Writes the snapshot of waterbody 1 (when due) and returns the file.
std::string Snapshot(Model& m) {
  // The unit is opened here and closed again before the file is read back, so each call handles
  // one complete file. When no snapshot is due the file still exists but is empty, which is what
  // the test of the schedule relies on.
  m.io.OpenNew(m.SNAPSHOT_UNIT(1), "snp.opt");
  m.CURRENT_WATERBODY = 1;
  WriteSnapshot(m);
  m.io.Close(m.SNAPSHOT_UNIT(1));
  return TempDir::Read("snp.opt");
}

// Compares the report of the unchanged deck as a whole, so an added, missing or moved line
// anywhere in it fails. The other tests look only at the sections they switch on.
TEST(SnapshotOutput, WholeReportOfOneBranch) {
  WorkIn dir;
  auto owner = SnapshotDeck();
  Model& m = *owner;
  // The degree sign is the single byte F8, and its literal ends right after it. A hex escape takes
  // every hex digit that follows, so with the C in the same literal the escape would swallow it.
  // Title lines keep their trailing blanks, which are part of the layout.
  const std::vector<std::string> expected = {
      "RIVOSTRATA V3.1",
      " Snapshot deck                                                           ",
      "                                                                         ",
      "                                                                         ",
      "                                                                         ",
      "                                                                         ",
      "                                                                         ",
      "                                                                         ",
      "                                                                         ",
      "                                                                         ",
      "                                                                         ",
      " Run stamp                                                               ",
      "",
      " Time Parameters",
      "   Gregorian date      [GDAY] =              April 10, 2001",
      "   Julian date         [JDAY] =       100 days 18.00 hours",
      "   Elapsed time      [ELTMJD] =         0 days 18.00 hours",
      "   Timestep             [DLT] =        60 sec",
      "     at location  [KLOC,ILOC] = (3,4)",
      "   Minimum timestep  [MINDLT] =        30 sec ",
      "     at Julian day    [JDMIN] =       100 days 12.00 hours",
      "     at location  [KMIN,IMIN] = (2,3)",
      "   Limiting timestep",
      "     at location  [KLIM,ILIM] = (2,4)",
      "   Average timestep   [DLTAV] =        45 sec",
      "   Number of iterations [NIT] =        72",
      "   Number of violations  [NV] =         1",
      "",
      " Meteorological Parameters",
      "   Input",
      "     Air temperature          [TAIR] =    20.50 \xF8"
      "C",
      "     Dewpoint temperature     [TDEW] =    10.25 \xF8"
      "C",
      "     Wind direction            [PHI] =     1.50 rad",
      "     Cloud cover             [CLOUD] =     0.30",
      "     Calculated",
      "       Equilibrium temperature    [ET] =    15.50 \xF8"
      "C",
      "       Surface heat exchange    [CSHE] = 0.12E-05 m/sec",
      "       Net short wave radiation [SRON] = 0.25E+03  W/m^2",
      "",
      " Inflows",
      "   Upstream inflows",
      "     Branch 1",
      "       Layer       [KQIN] = 2-4",
      "       Inflow       [QIN] =   12.50 m^3/sec",
      "       Temperature  [TIN] =    8.25 \xF8"
      "C",
      "",
      " Outflows",
      "   Structure outflows [QSTR]",
      "     Branch 1 =     5.00    7.50",
      "",
      "   Total outflow [QOUT] =   12.50 m^3/s",
      "     Outlets",
      "       Layer             [KOUT] =      2      3      4      5",
      "       Outflow (m^3/sec) [QOUT] =   1.00   2.00   3.00   6.50",
      "",
      "Surface calculations",
      "   Evaporation rate [EV]",
      "     Branch 1 =0.0020 m/s",
      "   Cumulative evaporation [VOLEV]",
      "     Branch 1 = 123.46 m^3",
      "",
      "Water Balance",
      "   Waterbody 1",
      "     Spatial change  [VOLSR]  =  0.10000000E+04 m^3",
      "     Temporal change [VOLTR]  =  0.10010000E+04 m^3",
      "     Volume error             =  0.10000000E+01 m^3",
      "     Percent error            =  0.10000000E+00 %",
      "   Branch 1",
      "     Spatial change  [VOLSBR] =  0.20000000E+04 m^3",
      "     Temporal change [VOLTBR] =  0.20040000E+04 m^3",
      "     Volume error             =  0.40000000E+01 m^3",
      "     Percent error            =  0.20000000E+00 %",
      "",
      " Geometry",
      "   Surface layer [KT] = 2",
      "   Elevation   [ELKT] =     4.000 m",
      "",
      "   Current upstream segment [CUS]",
      "     Branch 1 = 2",
      "",
      "          Water Surface, m",
      "",
      "           3",
      "      11.950",
      "",
      "",
      "          Water Surface Deviation (positive downwards), m",
      "",
      "           3",
      "      0.0500",
      "",
  };
  EXPECT_EQ(Snapshot(m), CrLf(expected));
  // The next date moves on from the date that was due, not from the current day: 100.5 + 1.0 =
  // 101.5, where counting from 100.75 would give 101.75. The date index stays at 1 because the
  // schedule has a single date.
  EXPECT_EQ(m.NEXT_SNAPSHOT_DATE(1), 101.5);
  EXPECT_EQ(m.SNAPSHOT_DATE_INDEX(1), 1);
}

// Lines first .. last (0-based, inclusive) of a file.
std::vector<std::string> Lines(const std::string& bytes, std::size_t first, std::size_t last) {
  const std::vector<std::string> all = testing::LinesOf(bytes);
  if (last >= all.size() || first > last) return {"(no such lines)"};
  return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(first),
                                  all.begin() + static_cast<std::ptrdiff_t>(last) + 1);
}

// Index of the first line equal to `line`.
std::size_t IndexOf(const std::string& bytes, const std::string& line) {
  const std::vector<std::string> all = testing::LinesOf(bytes);
  for (std::size_t n = 0; n < all.size(); ++n) {
    if (all[n] == line) return n;
  }
  // No match gives the number of lines, one past the last index. Matching is on the whole line,
  // blanks included, and stops at the first hit, which matters for headings that occur twice, such
  // as the withdrawals.
  return all.size();
}

// Twelve tributaries (the twelfth continues each list from column 25), a
// withdrawal taken upstream of its branch's current upstream segment with
// exactly 12 layer flows, and a dry withdrawal.
TEST(SnapshotOutput, TributaryAndWithdrawalLists) {
  WorkIn dir;
  DeckSpec spec;
  spec.tributaries = 12;
  spec.withdrawals = 2;
  auto owner = SnapshotDeck(spec);
  Model& m = *owner;
  // With evaporation and the volume balance off, the report goes from the outflows straight to the
  // geometry, so the last check of this test can expect that heading right after the withdrawals.
  m.EVAPORATION(1) = false;
  m.VOLUME_BALANCE(1) = false;
  m.TRIBUTARIES_ON = true;
  m.STEP_TRIBUTARY_COUNT = 12;
  for (Int jt = 1; jt <= 12; ++jt) {
    m.ITR(jt) = 3;
    m.K_TRIBUTARY_TOP(jt) = 2;
    m.K_TRIBUTARY_BOTTOM(jt) = 3;
    // Each tributary gets its own flow and temperature, so a value in the wrong column is noticed.
    // The eleventh prints as 16.50 and 21.00 on the first line; the twelfth, 1.5 * 12 = 18 and 10
    // + 12 = 22, goes on the continuation line with one decimal.
    m.QTR(jt) = 1.5 * jt;
    m.TTR(jt) = 10.0 + jt;
  }
  m.CUS(1) = 3;
  m.WITHDRAWALS_ON = true;
  m.STEP_WITHDRAWAL_COUNT = 2;
  m.IWD(1) = 2;  // upstream of CUS: the water is taken at segment 3
  m.IWD(2) = 4;
  m.WITHDRAWAL_BRANCH(1) = 1;
  m.WITHDRAWAL_BRANCH(2) = 1;
  m.QWD(1) = 6.0;
  m.KTW(1) = 1;
  m.KBW(1) = 12;
  // Twelve layers of 0.5 add up to the withdrawal's 6.0. Twelve values just fill a line, and in
  // the withdrawal lists an empty line then follows both the layers and the flows.
  for (Int k = 1; k <= 12; ++k) m.QSW(k, 1) = 0.5;
  // Without flow the layer range 2 to 3 is not listed: the layer line stays empty after its label
  // and the flow line holds a single 0.00.
  m.QWD(2) = 0.0;
  m.KTW(2) = 2;
  m.KBW(2) = 3;
  const std::string report = Snapshot(m);

  const std::vector<std::string> tributaries = {
      "",
      "   Tributaries",
      "     Segment     [ITR] =       3       3       3       3       3       3       3       3    "
      "   3       3       3",
      "                               3",
      "     Layer      [KTWB] =   2-  3    2-  3    2-  3    2-  3    2-  3    2-  3    2-  3    "
      "2-  3    2-  3    2-  3    2-  3",
      "                          2-  3",
      "     Inflow      [QTR] =    1.50    3.00    4.50    6.00    7.50    9.00   10.50   12.00   "
      "13.50   15.00   16.50",
      "                            18.0",
      "     Temperature [TTR] =   11.00   12.00   13.00   14.00   15.00   16.00   17.00   18.00   "
      "19.00   20.00   21.00",
      "                            22.0",
  };
  // The section starts with an empty line, so the range begins one line before the heading. Ten
  // lines follow from that: the empty one, the heading, and two for each of the four lists.
  const std::size_t tributaries_at = IndexOf(report, "   Tributaries") - 1;
  EXPECT_EQ(Lines(report, tributaries_at, tributaries_at + 9), tributaries);
  const std::vector<std::string> withdrawals = {
      "     Withdrawals",
      "       Segment            [IWD] =      3",
      "       Outflow (m^3/sec)  [QWD] =   6.00",
      "       Layer              [KWD] =      1      2      3      4      5      6      7      8   "
      "   9     10     11     12",
      "",
      "       Outflow (m^3/sec)  [QSW] =   0.50   0.50   0.50   0.50   0.50   0.50   0.50   0.50   "
      "0.50   0.50   0.50   0.50",
      "",
      "     Withdrawals",
      "       Segment            [IWD] =      4",
      "       Outflow (m^3/sec)  [QWD] =   0.00",
      "       Layer              [KWD] =",
      "       Outflow (m^3/sec)  [QSW] =   0.00",
  };
  const std::size_t withdrawals_at = IndexOf(report, "     Withdrawals");
  EXPECT_EQ(Lines(report, withdrawals_at, withdrawals_at + 11), withdrawals);
  EXPECT_EQ(testing::LinesOf(report)[withdrawals_at + 13], " Geometry");
}

// The switch alone is enough to change the layout, even with a count of zero: no heading or label
// appears, only empty lines. Five are expected before the outflows, namely the one that also
// stands there in the plain report and four more.
TEST(SnapshotOutput, TributariesOnWithoutAnyGiveFourEmptyLines) {
  WorkIn dir;
  auto owner = SnapshotDeck();
  Model& m = *owner;
  m.TRIBUTARIES_ON = true;
  m.STEP_TRIBUTARY_COUNT = 0;
  const std::string report = Snapshot(m);
  const std::size_t at = IndexOf(report,
                                 "       Temperature  [TIN] =    8.25 \xF8"
                                 "C");
  EXPECT_EQ(Lines(report, at + 1, at + 6),
            (std::vector<std::string>{"", "", "", "", "", " Outflows"}));
}

// Inflow concentrations, and percent errors that repeat the last value
// computed for their kind where the spatial value is 0: the branch energy
// line shows the waterbody's, the second constituent the first one's.
TEST(SnapshotOutput, ConstituentSectionsAndRepeatedPercentErrors) {
  WorkIn dir;
  auto owner = SnapshotDeck();
  Model& m = *owner;
  m.EVAPORATION(1) = false;
  m.VOLUME_BALANCE(1) = false;
  m.CONSTITUENTS_ACTIVE = true;
  m.ACTIVE_CONSTITUENT_COUNT = 2;
  m.ACTIVE_CONSTITUENT_INDEX(1) = 1;
  m.ACTIVE_CONSTITUENT_INDEX(2) = m.DO_INDEX;
  m.CONSTITUENT_SHORT_NAME(1) = "Dissolved solids";
  m.CONSTITUENT_SHORT_NAME(m.DO_INDEX) = "Dissolved oxygen";
  m.CONSTITUENT_CONCENTRATION_UNITS(1) = "g/m^3";
  m.CONSTITUENT_MASS_UNIT(1) = "kg";
  m.CONSTITUENT_MASS_UNIT(m.DO_INDEX) = "g";
  m.INFLOW_CONSTITUENT_COUNT(1) = 1;
  m.INFLOW_CONSTITUENT_LIST(1, 1) = 1;
  m.CIN(1, 1) = 123.4567;
  m.CIN(m.DO_INDEX, 1) = 9.0;  // not in the branch's list
  // Energies print in kJ as 4184 times the stored value: 200 becomes 836800 and 190 becomes
  // 794960. The energy error is spatial less temporal, here 10 * 4184 = 41840 or 5 %, and for the
  // branch 0 - 3 gives -12552.
  m.ENERGY_BALANCE(1) = true;
  m.ESR(1) = 200.0;
  m.ETR(1) = 190.0;
  m.ESBR(1) = 0.0;
  m.ETBR(1) = 3.0;
  m.MASS_BALANCE(1) = true;
  // The mass error runs the other way round from the energy error, temporal less spatial: 101 -
  // 100 = 1, which is 1 %. For dissolved oxygen the spatial mass is 0, so there is nothing to
  // divide by and the 1 % appears again beside an error of 2 g.
  m.CMBRS(1, 1) = 100.0;
  m.CMBRT(1, 1) = 101.0;
  m.CMBRS(m.DO_INDEX, 1) = 0.0;
  m.CMBRT(m.DO_INDEX, 1) = 2.0;
  const std::string report = Snapshot(m);
  const std::vector<std::string> expected = {
      "",
      "1Constituent Inflow Concentrations",
      "   Branch 1 [CIN]",
      "     Dissolved solids   =  123.457 g/m^3 ",
      "",
      " Energy Balance",
      "",
      "   Waterbody 1",
      "     Spatially integrated energy   [ESR] =  0.83680000E+06 kJ",
      "     Temporally integrated energy  [ETR] =  0.79496000E+06 kJ",
      "     Energy error                        =  0.41840000E+05 kJ",
      "     Percent error                       =  0.50000000E+01 %",
      "   Branch 1",
      "     Spatially integrated energy  [ESBR] =  0.00000000E+00 kJ",
      "     Temporally integrated energy [ETBR] =  0.12552000E+05 kJ",
      "     Energy error                        = -0.12552000E+05 kJ",
      "     Percent error                       =  0.50000000E+01 %",
      "",
      " Mass Balance",
      "",
      "   Branch 1",
      "     Dissolved solids   ",
      "       Spatially integrated mass  [CMBRS] =  0.10000000E+03 kg  ",
      "       Temporally integrated mass [CMBRT] =  0.10100000E+03 kg  ",
      "       Mass error                         =  0.10000000E+01 kg  ",
      "       Percent error                      =  0.10000000E+01 %",
      "     Dissolved oxygen   ",
      "       Spatially integrated mass  [CMBRS] =  0.00000000E+00 g   ",
      "       Temporally integrated mass [CMBRT] =  0.20000000E+01 g   ",
      "       Mass error                         =  0.20000000E+01 g   ",
      "       Percent error                      =  0.10000000E+01 %",
  };
  const std::size_t at = IndexOf(report, "1Constituent Inflow Concentrations") - 1;
  EXPECT_EQ(Lines(report, at, at + expected.size() - 1), expected);
  // One empty line separates the mass balance from the geometry, hence the extra 1 after the
  // expected lines.
  EXPECT_EQ(testing::LinesOf(report)[at + expected.size() + 1], " Geometry");
}

// The set-up codes before the tables and the reset after them, for each
// printer type; without one the report holds no escape character at all.
TEST(SnapshotOutput, PrinterCodesAroundTheTables) {
  struct Case {
    bool type_ii, type_iii, type_iv;
    std::string before, after;
  };
  // The escape character is a string of its own because some codes continue with E, which is a hex
  // digit and would be read as part of the escape if it stood in the same literal.
  const std::string e = "\x1B";
  // Types III and IV share their set-up code and differ in the reset: type III ends with a
  // separate &l7E, while type IV carries the 7E within its &l6.0c7E. The last case has no printer
  // type and expects no codes.
  const Case cases[] = {
      {true, false, false, e + "&l1o4.8C" + e + "&a8L",
       e + "E" + e + "(s16.66H" + e + "(10U" + e + "&a8L" + e + "&l7E"},
      {false, true, false, e + "&l1o4e4.8C" + e + "&a8L",
       e + "E" + e + "&l6.0C" + e + "(s0p16.67h8.5v0s0b0T" + e + "(10U" + e + "&a8L" + e + "&l7E"},
      {false, false, true, e + "&l1o4e4.8C" + e + "&a8L",
       e + "E" + e + "&l6.0c7E" + e + "(s0p16.67h8.5v0s0b0T" + e + "(10U" + e + "&a8L"},
      {false, false, false, "", ""},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh deck, since writing a snapshot moves the next date to 101.5 and a
    // second call on the same model at day 100.75 would write nothing.
    WorkIn dir;
    auto owner = SnapshotDeck();
    Model& m = *owner;
    m.PRINTER_TYPE_II = c.type_ii;
    m.PRINTER_TYPE_III = c.type_iii;
    m.PRINTER_TYPE_IV = c.type_iv;
    const std::string report = Snapshot(m);
    const std::vector<std::string> lines = testing::LinesOf(report);
    // The table heading has an empty line before it, so this index is that empty line and the line
    // before it is where the set-up code stands. Without a printer type that place holds the last
    // line of the geometry section.
    const std::size_t tables = IndexOf(report, "          Water Surface, m") - 1;
    if (c.before.empty()) {
      EXPECT_EQ(report.find('\x1B'), std::string::npos);
      EXPECT_EQ(lines[tables - 1], "     Branch 1 = 2");
      EXPECT_EQ(lines.back(), "");
    } else {
      EXPECT_EQ(lines[tables - 1], c.before);
      EXPECT_EQ(lines.back(), c.after);
    }
  }
}

// A snapshot not yet due writes nothing and leaves its schedule.
TEST(SnapshotOutput, NotDueWritesNothing) {
  WorkIn dir;
  auto owner = SnapshotDeck();
  Model& m = *owner;
  // Just after the current day 100.75, so the snapshot is not yet due.
  m.NEXT_SNAPSHOT_DATE(1) = 100.8;
  EXPECT_EQ(Snapshot(m), "");
  EXPECT_EQ(m.NEXT_SNAPSHOT_DATE(1), 100.8);
}

// A bottom raised after an earlier snapshot leaves no limiting factor of
// the cells it cut off in the tables.
TEST(SnapshotOutput, LimitingFactorsBelowARaisedBottomPrintBlank) {
  WorkIn dir;
  DeckSpec spec;
  spec.algae = 1;
  auto owner = SnapshotDeck(spec);
  Model& m = *owner;
  m.CONSTITUENTS_ACTIVE = true;
  m.ALGAL_LIMIT_PRINT(1) = true;
  for (Int k = 2; k <= 5; ++k) {
    // Light has the smallest of the four factors, 0.5 against 0.9, 0.8 and 0.7, so it is the
    // limiting one and the table shows L with 0.5000.
    m.ALGAL_LIGHT_LIMIT(k, 3, 1) = 0.5;
    m.ALGAL_SI_LIMIT(k, 3, 1) = 0.9;
    m.ALGAL_N_LIMIT(k, 3, 1) = 0.8;
    m.ALGAL_P_LIMIT(k, 3, 1) = 0.7;
  }
  // The first report is written with the bottom at layer 5, so that layer has a limiting factor to
  // print. Its text is not needed; what counts is what it may leave behind for the second report.
  Snapshot(m);
  m.K_BOTTOM(3) = 4;
  // The first report moved the next date to 101.5. It is set back before the current day, or the
  // second call would write an empty file.
  m.NEXT_SNAPSHOT_DATE(1) = 100.0;
  const std::vector<std::string> lines = testing::LinesOf(Snapshot(m));
  // The table still runs down to layer 5, the deepest layer of the snapshot, though segment 3 now
  // ends at layer 4. The last line but one is therefore layer 4 with its factor, and the last line
  // is layer 5 with ten blanks in the column of segment 3.
  EXPECT_EQ(lines[lines.size() - 2].substr(13), " L  0.5000");
  EXPECT_EQ(lines.back().substr(0, 5), "    5");
  EXPECT_EQ(lines.back().substr(13), std::string(10, ' '));
}

// The distributed tributary, precipitation and external-head sections; the
// branch's precipitation is the sum over its active segments.
TEST(SnapshotOutput, DistributedTributaryPrecipitationAndHeads) {
  WorkIn dir;
  auto owner = SnapshotDeck();
  Model& m = *owner;
  m.EVAPORATION(1) = false;
  m.VOLUME_BALANCE(1) = false;
  m.DISTRIBUTED_TRIBUTARY_ON(1) = true;
  m.QDTR(1) = 0.75;
  m.TDTR(1) = 9.5;
  m.PRECIPITATION(1) = true;
  m.CUS(1) = 3;
  // With the current upstream segment at 3, only segments 3 and 4 count: 0.25 + 0.35 = 0.60.
  // Including this value would give 7.60.
  m.PR(2) = 7.0;  // upstream of CUS
  m.PR(3) = 0.25;
  m.PR(4) = 0.35;
  m.EXTERNAL_HEADS_PRESENT(1) = true;
  m.UPSTREAM_EXTERNAL_HEAD(1) = true;
  m.DOWNSTREAM_EXTERNAL_HEAD(1) = true;
  // The two heads are printed separately, each under its own branch heading, so the branch appears
  // twice. The negative downstream head checks that the sign is kept.
  m.ELUH(1) = 12.345;
  m.ELDH(1) = -1.5;
  const std::string report = Snapshot(m);
  const std::vector<std::string> distributed = {
      "",
      "   Distributed Tributaries",
      "     Branch 1",
      "       Inflow      [QDTR] =    0.75 m^3/sec",
      "       Temperature [TDTR] =    9.50 \xF8"
      "C",
  };
  const std::size_t at = IndexOf(report, "   Distributed Tributaries") - 1;
  EXPECT_EQ(Lines(report, at, at + 4), distributed);
  EXPECT_EQ(testing::LinesOf(report)[at + 6], " Outflows");
  const std::vector<std::string> surface = {
      "",
      "Surface calculations",
      "   Precipitation [PR]",
      "     Branch 1 =    0.60",
      "",
      "",
      " External head boundary elevations",
      "",
      "   Branch 1",
      "     Upstream elevation   [ELUH] =  12.345 m",
      "   Branch 1",
      "     Downstream elevation [ELDH] =  -1.500 m",
  };
  const std::size_t surface_at = IndexOf(report, "Surface calculations") - 1;
  EXPECT_EQ(Lines(report, surface_at, surface_at + 11), surface);
}

// The outlet lists of exactly 12 layers are followed by no empty line (only
// the withdrawal lists are); a 13th layer continues after 33 blanks.
TEST(SnapshotOutput, OutletListsOfTwelveAndThirteenLayers) {
  for (const Int bottom : {13, 14}) {
    WorkIn dir;
    auto owner = SnapshotDeck();
    Model& m = *owner;
    // Only the downstream segment 4 is deepened, and the outlet list follows it: layers 2 to 13
    // are 12 values and fill one line, while layers 2 to 14 are 13 and need a second.
    m.K_BOTTOM(4) = bottom;
    const std::string report = Snapshot(m);
    const std::size_t at = IndexOf(report, "     Outlets");
    const std::vector<std::string> lines = testing::LinesOf(report);
    std::string layers = "       Layer             [KOUT] =";
    // Each layer number takes seven columns, so those below 10 get six blanks and the others five.
    // The line stops at layer 13 in both cases, since a fourteenth layer goes on the next line.
    for (Int k = 2; k <= 13; ++k) layers += std::string(k < 10 ? 6 : 5, ' ') + std::to_string(k);
    EXPECT_EQ(lines[at + 1], layers);
    if (bottom == 13) {
      EXPECT_EQ(lines[at + 2].substr(0, 33), "       Outflow (m^3/sec) [QOUT] =");
      EXPECT_EQ(lines[at + 3], "");
      EXPECT_EQ(lines[at + 4], "Surface calculations");
    } else {
      // The 33 blanks are as wide as the label of the list, which puts the continued value under
      // the first column. Each list now takes two lines, so the flow of layer 14 is at the fourth
      // line after the heading; no flow was set for it and it prints as 0.00.
      EXPECT_EQ(lines[at + 2], std::string(33, ' ') + "     14");
      EXPECT_EQ(lines[at + 4], std::string(33, ' ') + "   0.00");
    }
  }
}

}  // namespace
}  // namespace rv
