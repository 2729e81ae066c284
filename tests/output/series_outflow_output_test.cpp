// The time-series rows and the withdrawal outflow rows, against lines written
// from their layouts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/output_writers.h"
#include "output_test_support.h"

namespace rv {
namespace {

using testing::CrLf;
using testing::DeckSpec;
using testing::OutputDeck;
using testing::TempDir;
using testing::WorkIn;

// Waterbody 1's constituents: dissolved solids and oxygen active; dissolved
// oxygen saturation (16) and pH (20) are its derived quantities put out.
void ConstituentsOn(Model& m) {
  m.CONSTITUENTS_ACTIVE = true;
  m.DERIVED_CONSTITUENTS_ON = true;
  m.ACTIVE_CONSTITUENT_COUNT = 2;
  m.ACTIVE_CONSTITUENT_INDEX(1) = 1;
  m.ACTIVE_CONSTITUENT_INDEX(2) = m.DO_INDEX;
  m.CONSTITUENT_OUTPUT_MULTIPLIER(1) = 0.5;
  m.CONSTITUENT_OUTPUT_MULTIPLIER(m.DO_INDEX) = 1.0;
  m.DERIVED_OUTPUT_COUNT(1) = 2;
  m.DERIVED_OUTPUT_LIST(1, 1) = 16;
  m.DERIVED_OUTPUT_LIST(2, 1) = 20;
  m.DERIVED_QUANTITY_MULTIPLIER(16) = 1.0;
  m.DERIVED_QUANTITY_MULTIPLIER(20) = 1.0;
}

// Three locations: a depth at exactly the bottom of layer 2 (layer 3), a
// depth below the bottom (the bottom layer 5), and layer 3 given as -3.7.
TEST(TimeSeriesOutput, RowsOfThreeLocations) {
  WorkIn dir;
  DeckSpec spec;
  spec.epiphyton = 1;
  spec.time_series_locations = 3;
  auto owner = OutputDeck(spec);
  Model& m = *owner;
  ConstituentsOn(m);
  m.ACTIVE_CONSTITUENT_COUNT = 1;
  m.DERIVED_OUTPUT_COUNT(1) = 1;
  m.DERIVED_OUTPUT_LIST(1, 1) = 20;
  m.ICE_CALCULATION(1) = true;
  m.TIME_SERIES_ON = true;
  m.TIME_SERIES_DATE_COUNT = 1;
  m.TIME_SERIES_DATES(1) = 100.0;
  m.TIME_SERIES_FREQUENCIES(1) = 0.25;
  for (Int p = 2; p <= m.TIME_SERIES_DATES.Count(1); ++p) m.TIME_SERIES_DATES(p) = 1000.0;
  m.TIME_SERIES_DATE_INDEX = 1;
  m.NEXT_TIME_SERIES_DAY = 100.5;
  const Int segments[] = {3, 3, 4};
  const Real positions[] = {1.0, 9.0, -3.7};
  for (Int j = 1; j <= 3; ++j) {
    m.TIME_SERIES_SEGMENTS(j) = segments[j - 1];
    m.TIME_SERIES_VERTICAL_POSITION(j) = positions[j - 1];
  }
  m.DLT = 50.0;
  m.SRON(1) = 100.0;
  for (Int i = 3; i <= 4; ++i) {
    m.SHADE(i) = 0.9;
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
      m.DEPTH(k, i) = k - 1.0;  // depth of the layer's bottom below the surface
      m.T2(k, i) = 20.0 + k + 0.1 * i;
      m.C_CURRENT(k, i, 1) = 100.0 * k;
      m.EPI(k, i, 1) = k;
      m.DERIVED_QUANTITY(k, i, 20) = 7.0 + 0.1 * k;
    }
  }
  m.Q(3) = 3.5;
  m.Q(4) = -1.25;
  m.ET(3) = 12.25;
  m.ET(4) = 13.0;
  m.ICETH(3) = 0.05;
  for (Int j = 1; j <= 3; ++j) m.io.OpenNew(m.TIME_SERIES_UNITS(j), "tsr_" + std::to_string(j));
  WriteTimeSeries(m);
  for (Int j = 1; j <= 3; ++j) m.io.Close(m.TIME_SERIES_UNITS(j));
  const std::string expected[] = {
      "   100.750     50.00      4.00     23.30      3.50    106.00     12.25      4.00     10.00  "
      "    0.90      0.05 0.150E+03 0.300E+01 0.730E+01",
      "   100.750     50.00      4.00     25.30      3.50    106.00     12.25      4.00     10.00  "
      "    0.90      0.05 0.250E+03 0.500E+01 0.750E+01",
      "   100.750     50.00      4.00     23.40     -1.25    106.00     13.00      4.00     10.00  "
      "    0.90      0.00 0.150E+03 0.300E+01 0.730E+01",
  };
  for (Int j = 1; j <= 3; ++j) {
    EXPECT_EQ(TempDir::Read("tsr_" + std::to_string(j)), CrLf({expected[j - 1]})) << j;
  }
  EXPECT_EQ(m.NEXT_TIME_SERIES_DAY, 100.75);
}

// Items: segment 3 with two withdrawals (one through a spillway with gas
// transfer, one dry), segment 4 the downstream end of the branch (structure
// outflow only), segment 2 whose withdrawal takes its water at the current
// upstream segment 3, and the boundary column 1 without any flow.
class WithdrawalOutflows : public ::testing::Test {
 protected:
  void SetUp() override {
    DeckSpec spec;
    spec.withdrawals = 3;
    spec.spillways = 1;
    spec.outflow_segments = 4;
    owner_ = OutputDeck(spec);
    Model& m = *owner_;
    ConstituentsOn(m);
    m.WITHDRAWAL_OUTPUT_ON = true;
    m.WITHDRAWAL_OUTPUT_DATE_COUNT = 1;
    m.WITHDRAWAL_OUTPUT_DATES(1) = 100.0;
    m.WITHDRAWAL_OUTPUT_FREQUENCIES(1) = 1.0;
    for (Int p = 2; p <= m.WITHDRAWAL_OUTPUT_DATES.Count(1); ++p) {
      m.WITHDRAWAL_OUTPUT_DATES(p) = 1000.0;
    }
    m.WITHDRAWAL_OUTPUT_DATE_INDEX = 1;
    m.NEXT_WITHDRAWAL_OUTPUT_DAY = 100.0;
    const Int items[] = {3, 4, 2, 1};
    for (Int j = 1; j <= 4; ++j) m.WITHDRAWAL_OUTPUT_SEGMENTS(j) = items[j - 1];
    m.CUS(1) = 3;

    for (Int i = 2; i <= 4; ++i) {
      for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
        const bool taken = i == 3;  // segment 2 holds other values than where water is taken
        m.T_CURRENT(k, i) = taken ? 20.0 : 5.0;
        m.C_CURRENT(k, i, 1) = taken ? 100.0 + 2.0 * k : 1.0;
        m.C_CURRENT(k, i, m.DO_INDEX) = taken ? (k == 2 ? 4.0 : 8.0) : 1.0;
        m.DERIVED_QUANTITY(k, i, 16) = i == 4 ? 90.0 : 50.0;
        m.DERIVED_QUANTITY(k, i, 20) = i == 4 ? 7.5 : 7.0 + 0.1 * k;
      }
    }
    m.STEP_WITHDRAWAL_COUNT = 3;
    const Int at[] = {3, 3, 2};
    const Real flows[] = {2.0, 0.0, 1.0};
    const Int tops[] = {2, 2, 2};
    const Int bottoms[] = {3, 3, 2};
    for (Int jwd = 1; jwd <= 3; ++jwd) {
      m.IWD(jwd) = at[jwd - 1];
      m.WITHDRAWAL_BRANCH(jwd) = 1;
      m.QWD(jwd) = flows[jwd - 1];
      m.KTW(jwd) = tops[jwd - 1];
      m.KBW(jwd) = bottoms[jwd - 1];
      for (Int k = tops[jwd - 1]; k <= bottoms[jwd - 1]; ++k) {
        m.QSW(k, jwd) = flows[jwd - 1] / (bottoms[jwd - 1] - tops[jwd - 1] + 1);
      }
    }
    for (Int jwd = 1; jwd <= 2; ++jwd) {
      m.WITHDRAWAL_OWN_FILES(jwd) = true;
      for (Int kind = 1; kind <= 4; ++kind)
        m.WITHDRAWAL_FILE_UNITS(jwd, kind) = 200 + 4 * jwd + kind;
    }
    // The spillway below withdrawal 1 re-aerates by the height of its fall.
    m.SPILLWAY_GAS_WITHDRAWAL(1, 1) = true;
    m.SPILLWAY_GAS_EQUATION(1) = 3;
    m.SPILLWAY_GAS_COEFFICIENT_A(1) = 1.0;
    m.SPILLWAY_GAS_COEFFICIENT_B(1) = 1.0;
    m.SPILLWAY_GAS_COEFFICIENT_C(1) = 1.0;
    m.OUTFLOW_DO = 0.0;  // what an earlier call would have left

    m.BRANCH_TOTAL_OUTFLOW(1) = 5.0;
    m.T_BRANCH_OUTFLOW(1) = 15.0;
    m.C_BRANCH_OUTFLOW(1, 1) = 300.0;
    m.C_BRANCH_OUTFLOW(m.DO_INDEX, 1) = 6.0;
    const Real qout[] = {1.0, 1.0, 1.0, 2.0};
    for (Int k = 2; k <= 5; ++k) m.QOUT(k, 1) = qout[k - 2];
  }

  // Writes the rows into files named by item (or withdrawal) and kind.
  void Write() {
    Model& m = *owner_;
    for (Int kind = 1; kind <= 4; ++kind) {
      for (Int j = 1; j <= 4; ++j)
        m.io.OpenNew(m.WITHDRAWAL_OUTPUT_UNITS(j, kind), Name("item", j, kind));
      for (Int jwd = 1; jwd <= 2; ++jwd) {
        m.io.OpenNew(m.WITHDRAWAL_FILE_UNITS(jwd, kind), Name("own", jwd, kind));
      }
    }
    WriteWithdrawalOutflows(m);
    m.io.CloseAll();
  }
  static std::string Name(const std::string& what, Int n, Int kind) {
    return what + "_" + std::to_string(n) + "_" + std::to_string(kind);
  }
  static std::string File(const std::string& what, Int n, Int kind) {
    return TempDir::Read(Name(what, n, kind));
  }

  WorkIn dir_;
  std::unique_ptr<Model> owner_;
};

// Flow, temperature, concentration and derived rows of every item; the
// oxygen below the spillway is formed from each layer's own oxygen (4 and
// 8 g/m3 give 6.00 and 8.43 below, 7.22 mean; the saturation 79.4 %).
TEST_F(WithdrawalOutflows, ItemRows) {
  Write();
  const std::vector<std::vector<std::string>> rows = {
      {" 100.750    2.00", " 100.750   20.00", " 100.750    105.    7.22",
       " 100.750    79.4    7.25"},
      {" 100.750    5.00", " 100.750   15.00", " 100.750    300.    6.00",
       " 100.750    90.0    7.50"},
      {" 100.750    1.00", " 100.750   20.00", " 100.750    104.    4.00",
       " 100.750    50.0    7.20"},
      {" 100.750    0.00", " 100.750    0.00", " 100.750.000E+00.000E+00",
       " 100.750.000E+00.000E+00"},
  };
  for (Int j = 1; j <= 4; ++j) {
    for (Int kind = 1; kind <= 4; ++kind) {
      EXPECT_EQ(File("item", j, kind), CrLf({rows[j - 1][kind - 1]})) << j << " " << kind;
    }
  }
  EXPECT_EQ(owner_->NEXT_WITHDRAWAL_OUTPUT_DAY, 101.0);
}

// A withdrawal with files of its own writes its layer flows; without flow
// only its flow file receives a row.
TEST_F(WithdrawalOutflows, OwnFilesOfTheWithdrawals) {
  Write();
  EXPECT_EQ(File("own", 1, 1), CrLf({" 100.750   2.000    2    3   1.000   1.000"}));
  EXPECT_EQ(File("own", 1, 2), CrLf({" 100.750   20.00"}));
  EXPECT_EQ(File("own", 1, 3), CrLf({" 100.750    105.    7.22"}));
  EXPECT_EQ(File("own", 1, 4), CrLf({" 100.750    79.4    7.25"}));
  EXPECT_EQ(File("own", 2, 1), CrLf({" 100.750   0.000"}));
  for (Int kind = 2; kind <= 4; ++kind) EXPECT_EQ(File("own", 2, kind), "") << kind;
}

// Without constituents or derived quantities those files get no rows.
TEST_F(WithdrawalOutflows, NoConcentrationRowsWithoutConstituents) {
  owner_->CONSTITUENTS_ACTIVE = false;
  owner_->DERIVED_CONSTITUENTS_ON = false;
  Write();
  EXPECT_EQ(File("item", 2, 1), CrLf({" 100.750    5.00"}));
  EXPECT_EQ(File("item", 2, 3), "");
  EXPECT_EQ(File("item", 2, 4), "");
}

}  // namespace
}  // namespace rv
