// The guard after every accepted step: a water surface, an ice thickness, a
// velocity, a temperature, a concentration, the sediment or epiphyton, a
// derived quantity or a next time step that is no longer a finite number would carry through every later step (and into
// the outputs and the restart file) without a sign, so the run ends here with
// a report naming the first such value and where it is.
#include <cmath>
#include <string>

#include "input/control_input.h"
#include "model/model.h"
#include "output/fatal_exits.h"
#include "platform/format.h"
#include "step/time_loop.h"

namespace rv {

namespace {

// Julian days at or beyond this size no longer count in whole days.
constexpr Real kLargestDay = 2.0e9;

[[noreturn]] void ReportNonFinite(Model& m, const std::string& what) {
  m.io.WriteLine(kErrorFileUnit, "Non-finite model state at the end of the step to day " +
                                     FormatReal(m.JDAY, 3) + ", iteration " + FormatInt(m.NIT));
  m.io.WriteLine(kErrorFileUnit, what);
  AbnormalTermination(m);
}

std::string Place(Int jw, Int jb, Int i) {
  return "segment " + FormatInt(i) + " (branch " + FormatInt(jb) + ", waterbody " +
         FormatInt(jw) + ")";
}

// A label of the deck, right-adjusted in its field, without the blanks.
template <int N>
std::string Label(const Text<N>& text) {
  const std::string s = text.Str();
  const auto first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first);
}

// The cells k = kt .. K_BOTTOM(i) of column i of branch jb.
void CheckColumn(Model& m, Int jw, Int jb, Int i) {
  const Int kt = m.KT(jw);
  const auto where = [&](Int k) { return " in layer " + FormatInt(k) + " of " + Place(jw, jb, i); };
  for (Int k = kt; k <= m.K_BOTTOM(i); ++k) {
    if (!std::isfinite(m.T_CURRENT(k, i))) {
      ReportNonFinite(m, "Temperature [T] = " + FormatReal(m.T_CURRENT(k, i), 3) + " deg C" +
                             where(k));
    }
    if (!std::isfinite(m.U(k, i))) {
      ReportNonFinite(m, "Horizontal velocity [U] = " + FormatReal(m.U(k, i), 3) + " m/s" +
                             where(k));
    }
  }
  for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
    const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
    for (Int k = kt; k <= m.K_BOTTOM(i); ++k) {
      // The new level: the current one is clipped at 0 and would hide -Inf.
      if (!std::isfinite(m.C_NEW(k, i, jc))) {
        ReportNonFinite(m, "Concentration of " + Label(m.CONSTITUENT_LABEL(jc)) + " [C] = " +
                               FormatReal(m.C_NEW(k, i, jc), 3) + where(k));
      }
    }
  }
  if (!m.CONSTITUENTS_ACTIVE) return;
  for (Int k = kt; k <= m.K_BOTTOM(i); ++k) {
    if (m.SEDIMENT_CALCULATION(jw) && !std::isfinite(m.SEDIMENT(k, i))) {
      ReportNonFinite(m, "Sediment [SED] = " + FormatReal(m.SEDIMENT(k, i), 3) + where(k));
    }
    for (Int je = 1; je <= m.EPIPHYTON_GROUP_COUNT; ++je) {
      if (m.EPIPHYTON_CALCULATION(jw, je) && !std::isfinite(m.EPI(k, i, je))) {
        ReportNonFinite(m, "Epiphyton group " + FormatInt(je) + " [EPI] = " +
                               FormatReal(m.EPI(k, i, je), 3) + where(k));
      }
    }
  }
  if (!m.DERIVED_CONSTITUENTS_ON) return;
  for (Int jd = 1; jd <= Dimensions::DERIVED_CONSTITUENT_COUNT; ++jd) {
    for (Int k = kt; k <= m.K_BOTTOM(i); ++k) {
      if (!std::isfinite(m.DERIVED_QUANTITY(k, i, jd))) {
        ReportNonFinite(m, "Derived quantity " + Label(m.DERIVED_QUANTITY_LABEL(jd)) + " = " +
                               FormatReal(m.DERIVED_QUANTITY(k, i, jd), 3) + where(k));
      }
    }
  }
}

}  // namespace

void CheckFiniteState(Model& m) {
  if (!(std::fabs(m.JDAY) < kLargestDay)) {
    ReportNonFinite(m, "Julian day [JDAY] = " + FormatReal(m.JDAY, 3) +
                           " lies beyond the range of whole days");
  }
  if (!std::isfinite(m.DLT)) {
    ReportNonFinite(m, "Next time step [DLT] = " + FormatReal(m.DLT, 3) + " s");
  }
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
      for (Int i = m.CUS(jb); i <= m.BRANCH_DOWNSTREAM_SEGMENT(jb); ++i) {
        if (!std::isfinite(m.ELWS(i))) {
          ReportNonFinite(m, "Water surface elevation [ELWS] = " + FormatReal(m.ELWS(i), 3) +
                                 " m at " + Place(jw, jb, i));
        }
        if (!std::isfinite(m.ICETH(i))) {
          ReportNonFinite(m, "Ice thickness [ICETH] = " + FormatReal(m.ICETH(i), 3) + " m at " +
                                 Place(jw, jb, i));
        }
        CheckColumn(m, jw, jb, i);
      }
    }
  }
}

}  // namespace rv
