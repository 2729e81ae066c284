// Dissolved oxygen below spillways and gates.
#include "structures/gas_transfer.h"

#include <algorithm>
#include <cmath>

#include "model/model.h"

namespace rv {

namespace {

// Coefficients of one structure's gas equation and its flow of the step.
struct GasCard {
  Int equation;
  Real a, b, c;
  Real flow;  // m3/s
};

GasCard CardOf(const Model& m, Int kind, Int j) {
  if (kind == 0) {
    return {m.SPILLWAY_GAS_EQUATION(j), m.SPILLWAY_GAS_COEFFICIENT_A(j),
            m.SPILLWAY_GAS_COEFFICIENT_B(j), m.SPILLWAY_GAS_COEFFICIENT_C(j), m.Q_SPILLWAY(j)};
  }
  return {m.GATE_GAS_EQUATION(j), m.GATE_GAS_COEFFICIENT_A(j), m.GATE_GAS_COEFFICIENT_B(j),
          m.GATE_GAS_COEFFICIENT_C(j), m.Q_GATE(j)};
}

}  // namespace

void GasTransferAtStructure(Model& m, Int kind, Int index, Real temperature, Real& concentration) {
  const GasCard g = CardOf(m, kind, index);
  // Fresh-water oxygen saturation at the structure's air pressure, g/m3.
  const Real saturation =
      std::exp(7.7117 - 1.31403 * std::log(temperature + 45.93)) * m.PRESSURE_ALTITUDE_FACTOR;
  // The rating equations take the flow in thousands of cubic feet per second.
  if (g.equation == 1 || g.equation == 2) {
    Real tdg;  // total dissolved gas, percent of saturation
    if (g.equation == 1) {
      tdg = g.b + g.a * 0.035313 * g.flow;
    } else {
      tdg = g.a + g.b * std::exp(g.c * 0.035313 * g.flow);
    }
    if (tdg > 145.0) tdg = 145.0;
    concentration = saturation;
    if (tdg >= 100.0) concentration = saturation * tdg * 0.01;
    return;
  }
  // Ratio of the deficit above the structure to the deficit below it; c is
  // the height of the fall (m).  The fitted form turns over for falls beyond
  // about 4.5 m and would fall to zero or below past 9 m (a division by zero
  // or a deficit that grows): a fall never adds to the deficit, so the ratio
  // is kept at 1 or more.
  Real ratio = 1.0 + 0.38 * g.a * g.b * g.c * (1.0 - 0.11 * g.c) * (1.0 + 0.046 * temperature);
  ratio = std::max(1.0, ratio);
  concentration = saturation - (saturation - concentration) / ratio;
}

}  // namespace rv
