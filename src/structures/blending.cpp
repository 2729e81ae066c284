// Withdrawal blending, avoidance rules and the blending records.
#include "structures/blending.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "model/model.h"
#include "platform/diagnostics.h"
#include "platform/format.h"

namespace rv {

namespace {

const Text<8> kFixed("   FIXED");
const Text<8> kFloat("   FLOAT");
const Text<8> kSlide("   SLIDE");
const Text<8> kRegular(" REGULAR");
const Text<8> kMinimum("     MIN");
const Text<8> kMaximum("     MAX");

// Where a withdrawal sits at the moment of the evaluation.
struct Place {
  Int segment;
  Int kt, kb;    // surface and bottom active layer of the segment
  Real surface;  // water-surface elevation, m
};

// One evaluation of the blending.  The four work tables live for one call.
class Blending {
 public:
  explicit Blending(Model& m) : m_(m) {
    const Int n = m.WITHDRAWAL_COUNT;
    below_minimum_.Create(n);
    breaks_rules_.Create(n);
    marked_.Create(m.LAYER_COUNT, n);
    candidates_.Create(n);
  }

  void Run() {
    for (Int w = 1; w <= m_.WITHDRAWAL_COUNT; ++w) m_.WITHDRAWAL_BLEND_RATIO(w) = 0.0;
    for (Int w = 1; w <= m_.WITHDRAWAL_COUNT; ++w) PrepareWithdrawal(w);
    for (Int g = 1; g <= m_.WITHDRAWAL_GROUP_COUNT; ++g) BlendGroup(g);
    for (Int w = 1; w <= m_.WITHDRAWAL_COUNT; ++w) {
      m_.QWD(w) = m_.Q_GROUP(m_.WITHDRAWAL_GROUP(w)) * m_.WITHDRAWAL_BLEND_RATIO(w);
    }
    if (m_.BLEND_OUTPUT_ON) WriteBlendRecord();
  }

 private:
  bool Fixed(Int w) const { return m_.WITHDRAWAL_TYPE(w) == kFixed; }
  bool Floating(Int w) const { return m_.WITHDRAWAL_TYPE(w) == kFloat; }
  bool Slider(Int w) const { return m_.WITHDRAWAL_TYPE(w) == kSlide; }
  Real E(Int w) const { return m_.EWD(w); }
  Real Minimum(Int w) const { return m_.EL_WITHDRAWAL_MINIMUM(w); }
  Real El(Int k, Int i) const { return m_.EL_LAYER_TOP(k, i); }

  // Segment, branch, waterbody and water surface of withdrawal w; the
  // current indices are this routine's working variables.
  Place Locate(Int w) {
    const Int i = m_.IWD(w);
    Int jb = 1;
    while (jb < m_.BRANCH_COUNT &&
           !(m_.BRANCH_UPSTREAM_SEGMENT(jb) <= i && i <= m_.BRANCH_DOWNSTREAM_SEGMENT(jb))) {
      ++jb;
    }
    Int jw = 1;
    while (jw < m_.WATERBODY_COUNT &&
           !(m_.WATERBODY_FIRST_BRANCH(jw) <= jb && jb <= m_.WATERBODY_LAST_BRANCH(jw))) {
      ++jw;
    }
    m_.CURRENT_SEGMENT = i;
    m_.CURRENT_BRANCH = jb;
    m_.CURRENT_WATERBODY = jw;
    m_.CURRENT_SURFACE_LAYER = m_.KT(jw);
    Place p;
    p.segment = i;
    p.kt = m_.KT(jw);
    p.kb = m_.K_BOTTOM(i);
    p.surface = El(p.kt, i) - m_.Z(i) * m_.COS_BRANCH_SLOPE(jb);
    return p;
  }

  // Layer that holds elevation e: the layer above the first layer below the
  // surface layer whose top lies below e, within the active layers.
  Int LayerOf(const Place& p, Real e) const {
    Int k_e = p.kb;
    for (Int k = p.kt + 1; k <= p.kb; ++k) {
      if (El(k, p.segment) < e) {
        k_e = k - 1;
        break;
      }
    }
    return std::clamp(k_e, p.kt, std::max(p.kt, p.kb));
  }

  // Any avoidance rule that applies to withdrawal w broken at cell (k, i).
  bool RuleBroken(Int w, Int k, Int i) const {
    for (Int r = 1; r <= m_.AVOIDANCE_RULE_COUNT; ++r) {
      const Int group = m_.AVOIDANCE_RULE_GROUP(r);
      if (group > 0 && group != m_.WITHDRAWAL_GROUP(w)) continue;
      const Int index = m_.AVOIDANCE_RULE_INDEX(r);
      const Real value = m_.AVOIDANCE_RULE_KIND(r) == kRegular ? m_.C_CURRENT(k, i, index)
                                                               : m_.DERIVED_QUANTITY(k, i, index);
      const Real threshold = m_.AVOIDANCE_RULE_THRESHOLD(r);
      if (m_.AVOIDANCE_RULE_LIMIT(r) == kMinimum && value < threshold) return true;
      if (m_.AVOIDANCE_RULE_LIMIT(r) == kMaximum && value > threshold) return true;
    }
    return false;
  }

  // Floating outlets follow the surface, outlets whose minimum lies above
  // the surface are set aside, and the avoidance rules are tested.
  void PrepareWithdrawal(Int w) {
    const Place p = Locate(w);
    const Int i = p.segment;
    if (Floating(w)) m_.EWD(w) = std::max({Minimum(w), El(p.kb + 1, i), p.surface - 1.5});
    if (Minimum(w) > p.surface) {
      below_minimum_(w) = true;
      if (!Fixed(w)) m_.EWD(w) = Minimum(w);
    }
    if (!m_.AVOIDANCE_RULES_ON) return;
    if (Fixed(w) || Floating(w)) {
      breaks_rules_(w) = RuleBroken(w, LayerOf(p, E(w)), i);
      return;
    }
    for (Int k = p.kt; k <= p.kb; ++k) marked_(k, w) = RuleBroken(w, k, i);
    const Int top = std::max(m_.K_WITHDRAWAL_TOP_LIMIT(w), p.kt);
    const Int bottom = std::max(top, std::min(m_.K_WITHDRAWAL_BOTTOM_LIMIT(w), p.kb));
    bool all_marked = true;
    for (Int k = top; k <= bottom; ++k) all_marked = all_marked && marked_(k, w);
    breaks_rules_(w) = all_marked;
  }

  void BlendGroup(Int g) {
    Int n = 0;
    for (Int j = 1; j <= m_.GROUP_WITHDRAWAL_COUNT(g); ++j) {
      const Int w = m_.GROUP_WITHDRAWALS(j, g);
      if (!below_minimum_(w)) candidates_(++n) = w;
    }
    if (m_.AVOIDANCE_RULES_ON && n > 1) {
      Int kept = 0;
      for (Int j = 1; j <= n; ++j) {
        const Int w = candidates_(j);
        if (breaks_rules_(w)) {
          LogAction(Record().Lit("Avoiding withdrawal ").Int(w));
        } else {
          candidates_(++kept) = w;
        }
      }
      if (kept == 0) {
        LogAction(Record().Lit("All withdrawals violate avoidance rules.  Discarding rules."));
        // Dropped candidates were only overwritten by kept ones: none, so
        // the list still holds every candidate.
      } else {
        n = kept;
      }
    }
    if (n == 0) return;
    if (n == 1) {
      BlendOne(g, candidates_(1));
      return;
    }
    Int a = candidates_(1);
    Int b = candidates_(2);
    for (Int j = 3; j <= n; ++j) ChooseBetween(a, b, candidates_(j));
    BlendPair(g, a, b);
  }

  // Keeps the pair (a, b) or lets candidate c take the place of one of them.
  void ChooseBetween(Int& a, Int& b, Int c) const {
    // "replace the higher" / "the lower" of two outlets by elevation.
    auto replace_higher = [&] { (E(a) <= E(b) ? b : a) = c; };
    auto replace_lower = [&] { (E(a) >= E(b) ? b : a) = c; };
    auto replace_higher_minimum = [&] { (Minimum(a) <= Minimum(b) ? b : a) = c; };
    if (Floating(c)) {
      if (Fixed(a) && Fixed(b)) replace_higher();
    } else if (Fixed(c)) {
      if (Fixed(a) && Fixed(b)) {
        if (E(c) < E(a) && E(c) < E(b)) {
          replace_lower();
        } else if (E(c) > E(a) && E(c) > E(b)) {
          replace_higher();
        }
      } else if (Fixed(a)) {
        if (E(c) < E(a)) a = c;
      } else if (Fixed(b)) {
        if (E(c) < E(b)) b = c;
      } else if (Floating(a)) {
        if (Floating(b)) {
          b = c;
        } else if (Slider(b) && E(c) < Minimum(b) + 1.0) {
          a = c;
        }
      } else if (Slider(a) && E(c) < Minimum(a) + 1.0) {
        if (Floating(b)) {
          b = c;
        } else if (Slider(b) && E(c) < Minimum(b) + 1.0) {
          replace_higher_minimum();
        }
      }
    } else {  // a slider
      if (Floating(b)) {
        b = c;
      } else if (Floating(a)) {
        a = c;
      } else if (Fixed(a) && Fixed(b)) {
        replace_higher();
      } else if (Fixed(a)) {
        if (E(a) >= Minimum(c) + 1.0) {
          a = c;
        } else if (Minimum(b) > Minimum(c)) {
          b = c;
        }
      } else if (Fixed(b)) {
        if (E(b) >= Minimum(c) + 1.0) {
          b = c;
        } else if (Minimum(a) > Minimum(c)) {
          a = c;
        }
      } else if (Minimum(c) < Minimum(a) && Minimum(c) < Minimum(b)) {
        replace_higher_minimum();
      }
    }
  }

  // The lone candidate w of group g carries the whole group flow; a slider
  // goes to the layers closest to the target temperature.
  void BlendOne(Int g, Int w) {
    m_.WITHDRAWAL_BLEND_RATIO(w) = 1.0;
    if (!Slider(w)) return;
    const Place p = Locate(w);
    const Int i = p.segment;
    const Real target = m_.GROUP_BLEND_TARGET(g);
    const Int k_top = std::max(p.kt, m_.K_WITHDRAWAL_TOP_LIMIT(w));
    const Int k_bottom = std::max(k_top, std::min(m_.K_WITHDRAWAL_BOTTOM_LIMIT(w), p.kb));
    Real best = 10000.0;
    Real largest = 0.0;
    Int top = k_bottom;
    Int bottom = k_bottom;
    for (Int k = k_bottom; k >= k_top; --k) {
      const Real d = std::abs(m_.T_CURRENT(k, i) - target);
      if (d < best - 0.01) {
        best = d;
        top = k;
        bottom = k;
      } else if (std::abs(d - best) <= 0.01) {
        top = k;
      }
      largest = std::max(largest, d);
    }
    if (!m_.AVOIDANCE_RULES_ON || breaks_rules_(w)) {
      // No useful temperature contrast: draw from the bottom of the range.
      if (largest - best <= 0.02) {
        top = k_bottom;
        bottom = k_bottom;
      }
    } else {
      Int k = top;
      while (k < bottom && marked_(k, w)) ++k;
      const Int moved_top = k - top;
      top = k;
      k = bottom;
      while (k > top && marked_(k, w)) --k;
      const Int moved_bottom = bottom - k;
      bottom = k;
      if (moved_top != 0) LogSlider(w, " to avoid top ", moved_top);
      if (moved_bottom != 0) LogSlider(w, " to avoid bottom ", moved_bottom);
    }
    const Real e_top = top == p.kt ? p.surface : El(top, i);
    m_.EWD(w) = std::max(Minimum(w), std::min(p.surface - 1.5, (e_top + El(bottom + 1, i)) / 2.0));
  }

  // Two candidates share the group flow so that the blend meets the target.
  void BlendPair(Int g, Int p1, Int p2) {
    const Real target = m_.GROUP_BLEND_TARGET(g);
    std::array<Int, 2> order = {p1, p2};
    if (Slider(p1) && Fixed(p2)) order = {p2, p1};
    Real sample_p1 = 0.0;
    Real sample_p2 = 0.0;
    // Top or bottom position of a slider.  The input admits only the three
    // kinds, so every partner is floating, fixed or a slider and the value
    // is always set below before it is used.
    bool at_top = false;
    for (const Int w : order) {
      const Place p = Locate(w);
      const Int i = p.segment;
      if (Slider(w)) {
        const Int o = w == p1 ? p2 : p1;
        if (Floating(o)) {
          at_top = false;
        } else if (Slider(o)) {
          at_top = Minimum(w) > Minimum(o) || (Minimum(w) == Minimum(o) && w == p1);
        } else if (Fixed(o)) {
          const Real sample_o = o == p1 ? sample_p1 : sample_p2;
          at_top = !(sample_o >= target);
        }
        const Real bottom_of_column = El(p.kb + 1, i);
        if (at_top) {
          m_.EWD(w) = std::max({Minimum(w), bottom_of_column, p.surface - 1.5});
        } else {
          m_.EWD(w) = std::min(p.surface, std::max(bottom_of_column, Minimum(w) + 1.0));
        }
        if (m_.AVOIDANCE_RULES_ON && !breaks_rules_(w)) AvoidMarkedLayers(w, p, at_top);
      }
      const Real sample = m_.T_CURRENT(LayerOf(p, E(w)), i);
      (w == p1 ? sample_p1 : sample_p2) = sample;
    }
    const Real v1 = sample_p1;
    const Real v2 = sample_p2;
    Real share1;
    if (v1 > target && v2 > target) {
      // Both too warm: the cooler carries everything (the lower when equal).
      if (std::abs(v1 - v2) < 0.0001) {
        share1 = E(p1) <= E(p2) ? 1.0 : 0.0;
      } else {
        share1 = v1 < v2 ? 1.0 : 0.0;
      }
    } else if (v1 < target && v2 < target) {
      // Both too cold: the warmer carries everything (the higher when equal).
      if (std::abs(v1 - v2) < 0.0001) {
        share1 = E(p1) >= E(p2) ? 1.0 : 0.0;
      } else {
        share1 = v1 > v2 ? 1.0 : 0.0;
      }
    } else if (std::abs(v1 - v2) >= 0.0001) {
      share1 = std::min(1.0, std::max(0.0, std::abs((target - v2) / (v1 - v2 + 1e-20))));
    } else {
      share1 = 0.5;
    }
    m_.WITHDRAWAL_BLEND_RATIO(p1) = share1;
    m_.WITHDRAWAL_BLEND_RATIO(p2) = 1.0 - share1;
  }

  // Moves a placed slider off the layers that break a rule: downwards from
  // the top position, upwards from the bottom position.
  void AvoidMarkedLayers(Int w, const Place& p, bool at_top) {
    const Int i = p.segment;
    const Int k_w = LayerOf(p, E(w));
    auto top_of = [&](Int k) { return k == p.kt ? p.surface : El(k, i); };
    if (at_top) {
      Int k = k_w;
      while (k < p.kb && marked_(k, w)) ++k;
      if (k != k_w) {
        LogSlider(w, " to avoid top ", k - k_w);
        m_.EWD(w) =
            std::max(Minimum(w), std::min(p.surface - 1.5, (top_of(k) + El(k + 1, i)) / 2.0));
      }
    } else {
      Int k = k_w;
      while (k > p.kt && marked_(k, w)) --k;
      if (k != k_w) {
        LogSlider(w, " to avoid bottom ", k_w - k);
        m_.EWD(w) = std::max(Minimum(w), (top_of(k) + El(k + 1, i)) / 2.0);
      }
    }
  }

  // One line of the avoidance log: the day, two blanks and the action.
  void LogAction(const Record& action) {
    Record r;
    r.Real(m_.JDAY, 8, 3).Blanks(2).Text(action.Line());
    WriteRecord(m_.io, m_.AVOIDANCE_LOG_UNIT, r);
  }

  void LogSlider(Int w, const char* side, Int layers) {
    LogAction(Record().Lit("Adjusted slider ").Int(w).Lit(side).Int(layers).Lit(" layers."));
  }

  // The day, then flow, share and elevation of every withdrawal; a further
  // line after every 1000 withdrawals.
  void WriteBlendRecord() {
    Record r;
    r.Real(m_.JDAY, 8, 3);
    for (Int w = 1; w <= m_.WITHDRAWAL_COUNT; ++w) {
      if (w > 1 && (w - 1) % 1000 == 0) r.NewLine();
      r.Real(m_.QWD(w), 8, 3).Real(m_.WITHDRAWAL_BLEND_RATIO(w), 8, 4).Real(m_.EWD(w), 8, 3);
    }
    WriteRecord(m_.io, m_.BLEND_RATIO_UNIT, r);
  }

  Model& m_;
  Array<Logical, 1> below_minimum_;  // the water surface lies below the outlet's minimum
  Array<Logical, 1> breaks_rules_;   // the withdrawal breaks an avoidance rule
  Array<Logical, 2> marked_;         // (layer, withdrawal): the layer breaks a rule (sliders)
  Array<Int, 1> candidates_;         // the candidates of the group being blended
};

}  // namespace

void BlendWithdrawals(Model& m, Real& next_blend_day) {
  Blending(m).Run();
  // The next listed time of day still ahead today, else the first time of
  // the next day, moved from Saturday to Monday when weekends are skipped.
  const Real day = std::trunc(m.JDAY);
  for (Int k = 1; k <= m.BLEND_TIME_COUNT; ++k) {
    if (m.JDAY < day + m.BLEND_UPDATE_TIMES(k)) {
      next_blend_day = day + m.BLEND_UPDATE_TIMES(k);
      return;
    }
  }
  next_blend_day = day + m.BLEND_UPDATE_TIMES(1) + 1.0;
  if (m.BLEND_WEEKEND_OFF && DayOfWeek(m.DAY_OF_MONTH, m.MONTH_NUMBER, m.CALENDAR_YEAR) == 5) {
    next_blend_day = next_blend_day + 2.0;
  }
}

Int DayOfWeek(Int day, Int month, Int year) {
  static constexpr std::array<Int, 12> kMonthOffset = {0, 3, 3, 6, 1, 4, 6, 2, 5, 0, 3, 5};
  const Int yy = year % 100;
  const Int century = year / 100;
  const Int leap_correction = (month < 3 && year % 4 == 0) ? 1 : 0;
  return (day + kMonthOffset[static_cast<std::size_t>(month - 1)] + yy + yy / 4 -
          2 * (century % 4) + 6 - leap_correction) %
         7;
}

void CheckBlendingInput(Model& m) {
  for (Int w = 1; w <= m.WITHDRAWAL_COUNT; ++w) {
    const Text<8>& kind = m.WITHDRAWAL_TYPE(w);
    if (kind == kFixed || kind == kFloat || kind == kSlide) continue;
    m.input.Reject({"WITHDRAWAL_TYPE", w},
                   "\"" + kind.Str() + "\" is not \"   FIXED\", \"   FLOAT\" or \"   SLIDE\"");
  }
  if (m.WITHDRAWAL_COUNT > 0 && m.BLEND_TIME_COUNT < 1) {
    m.input.Reject({"BLEND_TIME_COUNT"},
                   "withdrawals are blended at listed times of day, but no blending time is "
                   "given");
  }
}

}  // namespace rv
