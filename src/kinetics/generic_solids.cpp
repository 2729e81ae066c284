// Source and sink terms of the generic constituents (zero- and first-order
// decay and settling) and of the inorganic suspended solids (settling).
#include <cmath>

#include "kinetics/kinetics.h"
#include "kinetics/kinetics_internal.h"

namespace rv {

using namespace kinetics_detail;

void KineticsGenericConstituent(Model& m, const Int& jg) {
  const Branch b(m);
  const Real w = m.GENERIC_SETTLING_VELOCITY(jg);
  const Real zero_order = m.GENERIC_ZERO_ORDER_RATE(jg);
  const Real first_order = m.GENERIC_FIRST_ORDER_RATE(jg);
  const Real theta = m.GENERIC_THETA(jg);
  const auto& c = m.GENERIC_CONSTITUENTS;
  auto& s = m.GENERIC_SOURCE_SINK;
  ForEachColumn(m, b, [&](Int i, Int kb) {
    const Int kt = b.kt;
    // A theta of 0 means no temperature correction of the first-order rate.
    auto factor = [&](Int k) { return theta != 0.0 ? std::pow(theta, m.T2(k, i) - 20.0) : 1.0; };
    s(kt, i, jg) = -(zero_order + first_order * factor(kt) * c(kt, i, jg) +
                     w * c(kt, i, jg) * m.WIDTH(m.K_TOP_SEGMENT(i), i) / m.SURFACE_LAYER_AREA(i));
    for (Int k = kt + 1; k <= kb; ++k) {
      s(k, i, jg) = w * (c(k - 1, i, jg) - c(k, i, jg)) / m.LAYER_HEIGHT(k, b.jw) -
                    (zero_order + first_order * factor(k) * c(k, i, jg));
    }
  });
}

void KineticsSuspendedSolids(Model& m, const Int& js) {
  const Branch b(m);
  const Real w = m.SS_SETTLING_VELOCITY(js);
  const auto& c = m.SUSPENDED_SOLIDS;
  auto& s = m.SUSPENDED_SOLIDS_SOURCE_SINK;
  ForEachColumn(m, b, [&](Int i, Int kb) {
    const Int kt = b.kt;
    s(kt, i, js) = -w * c(kt, i, js) * m.WIDTH(m.K_TOP_SEGMENT(i), i) / m.SURFACE_LAYER_AREA(i);
    for (Int k = kt + 1; k <= kb; ++k) {
      s(k, i, js) = w * (c(k - 1, i, js) - c(k, i, js)) / m.LAYER_HEIGHT(k, b.jw);
    }
  });
}

}  // namespace rv
