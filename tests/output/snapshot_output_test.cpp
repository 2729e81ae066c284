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
  DeckSpec spec = base;
  spec.layers = 14;
  auto owner = OutputDeck(spec);
  Model& m = *owner;
  m.SNAPSHOT_ON(1) = true;
  m.SNAPSHOT_DATE_COUNT(1) = 1;
  OneDate(m.SNAPSHOT_DATES, m.SNAPSHOT_FREQUENCIES, 100.0, 1.0);
  m.SNAPSHOT_DATE_INDEX(1) = 1;
  m.NEXT_SNAPSHOT_DATE(1) = 100.5;
  m.N_SNAPSHOT_SEGMENTS(1) = 1;
  m.SNAPSHOT_SEGMENTS(1, 1) = 3;
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) m.K_BOTTOM(i) = 5;
  m.SNAPSHOT_DEEPEST_LAYER(1) = 5;
  m.Z(3) = 0.05;

  m.ELTMJD = 0.75;
  m.DLT_STEP_START = 60.4;
  m.DLT = 50.0;
  m.KLOC = 3;
  m.ILOC = 4;
  m.MINDLT = 30.0;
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
  m.ET(3) = -99.0;
  m.SRON(1) = 250.0;

  m.UPSTREAM_FLOW_BOUNDARY(1) = true;
  m.K_INFLOW_TOP(1) = 2;
  m.K_INFLOW_BOTTOM(1) = 4;
  m.QIN(1) = 12.5;
  m.TIN(1) = 8.25;
  m.DOWNSTREAM_FLOW_BOUNDARY(1) = true;
  m.QSTR.Create(2, m.BRANCH_COUNT);  // the outlet tables of the structure set-up
  m.STEP_STRUCTURE_COUNT(1) = 2;
  m.QSTR(1, 1) = 5.0;
  m.QSTR(2, 1) = 7.5;
  m.BRANCH_TOTAL_OUTFLOW(1) = 12.5;
  const Real qout[] = {1.0, 2.0, 3.0, 6.5};
  for (Int k = 2; k <= 5; ++k) m.QOUT(k, 1) = qout[k - 2];

  m.EVAPORATION(1) = true;
  m.EV(1) = 5.0;  // a boundary column: not part of the branch
  m.EV(2) = 0.001;
  m.EV(3) = 0.002;
  m.EV(4) = 0.003;
  m.VOLEV(1) = -123.456;

  m.VOLUME_BALANCE(1) = true;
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
  m.io.OpenNew(m.SNAPSHOT_UNIT(1), "snp.opt");
  m.CURRENT_WATERBODY = 1;
  WriteSnapshot(m);
  m.io.Close(m.SNAPSHOT_UNIT(1));
  return TempDir::Read("snp.opt");
}

TEST(SnapshotOutput, WholeReportOfOneBranch) {
  WorkIn dir;
  auto owner = SnapshotDeck();
  Model& m = *owner;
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
      "     Branch 1 =0.0060 m/s",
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
  EXPECT_EQ(m.NEXT_SNAPSHOT_DATE(1), 101.5);
  EXPECT_EQ(m.SNAPSHOT_DATE_INDEX(1), 1);
}

}  // namespace
}  // namespace rv
