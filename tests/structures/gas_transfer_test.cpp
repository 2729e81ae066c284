#include "structures/gas_transfer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "withdrawal_fixture.h"

namespace rv {
namespace {

using testing::ColumnSpec;
using testing::MakeColumnModel;

struct GasCase {
  std::string what;
  Int kind;  // 0 spillway, 1 gate
  Int equation;
  Real a, b, c;
  Real flow;             // m3/s
  Real temperature;      // deg C
  Real pressure_factor;  // air pressure over sea-level pressure
  Real arriving;         // g/m3
  Real expected;         // g/m3
};

// Fresh-water saturation at sea level (g/m3) from the published fit.
constexpr Real kSaturation20 = 9.0953;
constexpr Real kSaturation0 = 14.6253;

TEST(GasTransferAtStructure, RatingAndReaerationEquations) {
  const std::vector<GasCase> cases = {
      // Total dissolved gas below 100 percent leaves the water saturated.
      {"saturation at 20 C", 0, 1, 0.0, 50.0, 0.0, 10.0, 20.0, 1.0, 3.0, kSaturation20},
      {"saturation at 0 C", 1, 1, 0.0, 50.0, 0.0, 10.0, 0.0, 1.0, 3.0, kSaturation0},
      {"saturation scales with air pressure", 0, 2, 90.0, 0.0, 0.0, 10.0, 20.0, 0.9, 3.0,
       0.9 * kSaturation20},
      // 100 m3/s is 3.5313 thousand cubic feet per second.
      {"linear above saturation", 0, 1, 1.0, 100.0, 0.0, 100.0, 20.0, 1.0, 3.0,
       kSaturation20 * 1.035313},
      {"exponential above saturation", 1, 2, 100.0, 10.0, 0.0, 100.0, 20.0, 1.0, 3.0,
       kSaturation20 * 1.10},
      {"total dissolved gas capped at 145 percent", 1, 2, 100.0, 100.0, 0.0, 10.0, 20.0, 1.0, 3.0,
       kSaturation20 * 1.45},
      // Fall of 2 m at 20 C: ratio 1 + 0.38 x 2 x 0.78 x 1.92 = 2.138176.
      {"reaeration of a 2 m fall", 0, 3, 1.0, 1.0, 2.0, 10.0, 20.0, 1.0, 5.0, 7.1800},
      {"equation 0 is reaeration", 1, 0, 1.0, 1.0, 2.0, 10.0, 20.0, 1.0, 5.0, 7.1800},
      {"equation 4 is reaeration", 1, 4, 1.0, 1.0, 2.0, 10.0, 20.0, 1.0, 5.0, 7.1800},
      {"reaeration keeps saturated water saturated", 0, 3, 1.0, 1.0, 2.0, 10.0, 20.0, 1.0,
       kSaturation20, kSaturation20},
      {"reaeration lowers supersaturation", 0, 3, 1.0, 1.0, 2.0, 10.0, 20.0, 1.0, 13.1853,
       kSaturation20 + 4.09 / 2.138176},
      {"no fall, no reaeration", 0, 3, 1.0, 1.0, 0.0, 10.0, 20.0, 1.0, 5.0, 5.0},
      // Beyond about 9 m the fitted ratio would fall to 1 and below; the
      // deficit is then kept, not enlarged or divided by zero.
      {"ratio kept at 1 for a 9.5 m fall", 0, 3, 1.0, 1.0, 9.5, 10.0, 20.0, 1.0, 5.0, 5.0},
      {"ratio kept at 1 for a 12 m fall", 1, 3, 1.0, 1.0, 12.0, 10.0, 20.0, 1.0, 5.0, 5.0},
  };
  for (const GasCase& c : cases) {
    auto m = MakeColumnModel(ColumnSpec{.spillways = 1, .gates = 1});
    if (c.kind == 0) {
      m->SPILLWAY_GAS_EQUATION(1) = c.equation;
      m->SPILLWAY_GAS_COEFFICIENT_A(1) = c.a;
      m->SPILLWAY_GAS_COEFFICIENT_B(1) = c.b;
      m->SPILLWAY_GAS_COEFFICIENT_C(1) = c.c;
      m->Q_SPILLWAY(1) = c.flow;
    } else {
      m->GATE_GAS_EQUATION(1) = c.equation;
      m->GATE_GAS_COEFFICIENT_A(1) = c.a;
      m->GATE_GAS_COEFFICIENT_B(1) = c.b;
      m->GATE_GAS_COEFFICIENT_C(1) = c.c;
      m->Q_GATE(1) = c.flow;
    }
    m->PRESSURE_ALTITUDE_FACTOR = c.pressure_factor;
    Real concentration = c.arriving;
    GasTransferAtStructure(*m, c.kind, 1, c.temperature, concentration);
    // The saturation values are given to 4 decimals.
    EXPECT_NEAR(concentration, c.expected, 6e-6 * c.expected) << c.what;
  }
}

}  // namespace
}  // namespace rv
