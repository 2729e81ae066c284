// The edges of the control-value checks: each check accepts the last value
// inside its range and rejects the first one past it, naming the field.
#include <gtest/gtest.h>

#include <string>

#include "input_test_support.h"

namespace rv {
namespace {

using testing::DeckCopy;
using testing::EditField;
using testing::RunStartUp;

struct RangeEdge {
  const char* what;
  const char* label;  // card label of the line, as in the dense deck
  int occurrence;     // of the line with that label (0: the first such line)
  int field;          // 0 .. 9: columns 8 field + 1 .. 8 field + 8
  const char* accepted;
  const char* rejected;
  const char* item;  // the field the message names
  const char* file = "rv_con.npt";
};

TEST(ControlValueRanges, AcceptTheEdgeAndRejectJustPastIt) {
  const RangeEdge cases[] = {
      {"time-step fraction of 1", "dt-frac", 1, 1, "1.0", "1.000001", "DLT_INTERVAL_FRACTION(1)"},
      {"smallest time-step fraction", "dt-frac", 1, 3, "0.000001", "0.0", "DLT_INTERVAL_FRACTION(3)"},
      {"smallest maximum step", "dt-max", 2, 1, "0.000001", "0.0", "DLT_INTERVAL_MAX(10)"},
      {"smallest minimum step", "steps", 1, 2, "0.000001", "0.0", "DLT_LOWER_LIMIT"},
      {"kinetics every step", "constit", 1, 3, "1", "0", "KINETICS_UPDATE_INTERVAL"},
      {"shortest snapshot interval", "snap-frq", 1, 2, "0.000001", "0.0", "SNAPSHOT_FREQUENCIES(2,1)"},
      {"wind height just above the roughness", "heat", 2, 9, "0.003001", "0.003", "WIND_HEIGHT(2)"},
      {"smallest maximum eddy viscosity", "eddy", 2, 3, "0.000001", "0.0", "AZ_MAXIMUM(2)"},
      {"branch of one-layer segments", "branch", 2, 7, "1", "0", "BRANCH_MIN_LAYERS(2)"},
      // The upstream invert is 89 m and the pipe 200 m long.
      {"inverts one pipe length apart", "pipe", 1, 4, "-111.0", "-111.001", "EL_PIPE_DOWNSTREAM_INVERT(1)"},
      {"thinnest pipe", "pipe", 1, 5, "0.000001", "0.0", "PIPE_DIAMETER(1)"},
      {"frictionless pipe", "pipe", 1, 7, "0.0", "-0.00001", "PIPE_MANNING_N(1)"},
      // Waterbody 1 computes its ice in detail; 0.005 m is the thinnest ice
      // the balance keeps, 0 open water.
      {"thinnest starting ice", "initial", 1, 2, "0.005", "0.004999", "ICETH_INITIAL(1)"},
      {"open water at the start", "initial", 1, 2, "0.0", "0.000001", "ICETH_INITIAL(1)"},
      // Withdrawal 3 takes layers 3 .. 6.
      {"withdrawal zone of one layer", "w-bottom", 1, 3, "3", "2", "K_WITHDRAWAL_BOTTOM_LIMIT(3)"},
      // Lengths, heights and widths of a waterbody: a millimetre to 1000 km.
      {"shortest segment", "   510.0", 0, 1, "0.001", "0.000999", "SEGMENT_LENGTH(2)", "bth_1.npt"},
      {"longest segment", "   510.0", 0, 1, "1000000.", "1000001.", "SEGMENT_LENGTH(2)", "bth_1.npt"},
      {"thinnest layer", "     1.0     2.0", 0, 1, "0.001", "0.000999", "LAYER_HEIGHT(2,1)", "bth_1.npt"},
      {"narrowest open cell", "   110.0   110.0", 0, 6, "0.001", "0.000999", "WIDTH(7,2)", "bth_1.npt"},
      {"widest cell", "   110.0   110.0", 0, 6, "1000000.", "1000001.", "WIDTH(7,2)", "bth_1.npt"},
      {"empty bottom row", "   110.0   110.0", 0, 7, "0.0", "0.000001", "WIDTH(8,2)", "bth_1.npt"},
      {"closed layer", "   110.0   110.0", 0, 6, "0.0", "-0.00001", "WIDTH(7,2)", "bth_1.npt"},
  };
  for (const RangeEdge& c : cases) {
    for (bool inside : {true, false}) {
      DeckCopy deck("tests/input/data/dense");
      EditField(deck, c.label, c.occurrence, c.field, inside ? c.accepted : c.rejected, c.file);
      const auto run = RunStartUp(deck.Dir());
      if (inside) {
        EXPECT_EQ(run.status, 0) << c.what << " (" << c.accepted << "): " << run.message;
      } else {
        EXPECT_EQ(run.status, 2) << c.what << " (" << c.rejected << ")";
        EXPECT_NE(run.message.find(c.item), std::string::npos)
            << c.what << " (" << c.rejected << "): " << run.message;
      }
    }
  }
}

}  // namespace
}  // namespace rv
