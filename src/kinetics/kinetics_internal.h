// Helpers shared by the kinetics sources (not part of the unit's interface).
#pragma once

#include <algorithm>
#include <cmath>

#include "model/model.h"

namespace rv::kinetics_detail {

// The 0/1 switch 0.5 sign(x) + 0.5 with sign(0) = +1: 1 for x >= 0, else 0.
inline Real Switch(Real x) {
  return 0.5 * (x >= 0.0 ? 1.0 : -1.0) + 0.5;
}

// One limb of a temperature rate multiplier, fixed once per coefficient set
// so that each cell costs one exponential.  The rising limb passes through
// K1 at T1 and K2 at T2 and tends to 0 below T1; the falling limb passes
// through K3 at T3 and K4 at T4 and tends to 0 above T4.
struct Limb {
  Real k;    // K1 (rising) or K4 (falling)
  Real t_k;  // T1 or T4
  Real g;    // steepness, 1/deg C
  bool falling;
  static Limb Rising(Real t1, Real t2, Real k1, Real k2) {
    return {k1, t1, std::log(k2 * (1.0 - k1) / (k1 * (1.0 - k2))) / (t2 - t1), false};
  }
  static Limb Falling(Real t3, Real t4, Real k3, Real k4) {
    return {k4, t4, std::log(k3 * (1.0 - k4) / (k4 * (1.0 - k3))) / (t4 - t3), true};
  }
  // The un-normalised value K1 exp(g1 (T - T1)) or K4 exp(g4 (T4 - T)).
  Real Value(Real t) const { return k * std::exp(g * (falling ? t_k - t : t - t_k)); }
  // The limb factor.
  Real Factor(Real t) const {
    const Real v = Value(t);
    return v / (v - k + 1.0);
  }
};

// The current branch as the caller has set it.
struct Branch {
  Int jw, jb, kt, iu, id;
  explicit Branch(const Model& m)
      : jw(m.CURRENT_WATERBODY),
        jb(m.CURRENT_BRANCH),
        kt(m.CURRENT_SURFACE_LAYER),
        iu(m.CURRENT_UPSTREAM_SEGMENT),
        id(m.CURRENT_DOWNSTREAM_SEGMENT) {}
  // Segment index left behind by a segment loop: ID + 1, or IU when the
  // branch has no segments.
  Int SegmentAfter() const { return std::max(iu, id + 1); }
};

// Sets layers first .. last of column i of a (layer, segment) field to 0.
template <class A>
inline void ClearColumn(A& field, Int i, Int first, Int last) {
  for (Int k = first; k <= last; ++k) field(k, i) = 0.0;
}

// Sets layers 1 .. LAYER_COUNT of the branch's segments of each field to 0.
template <class... A>
inline void ClearSegments(const Model& m, const Branch& b, A&... fields) {
  for (Int i = b.iu; i <= b.id; ++i) (ClearColumn(fields, i, 1, m.LAYER_COUNT), ...);
}

// Calls column(i, kb) for each segment i of the branch that has cells (its
// bottom layer kb at or below the surface layer), with CURRENT_SEGMENT = i,
// and leaves CURRENT_SEGMENT after the branch.
template <class F>
inline void ForEachColumn(Model& m, const Branch& b, F&& column) {
  for (Int i = b.iu; i <= b.id; ++i) {
    m.CURRENT_SEGMENT = i;
    const Int kb = m.K_BOTTOM(i);
    if (kb >= b.kt) column(i, kb);
  }
  m.CURRENT_SEGMENT = b.SegmentAfter();
}

// Adds sum_j rate(K, i, j) x biomass(K, i, j) x fraction(j) over
// the groups 1 .. count into term(K, i) for the layers kt .. kb.
template <class Term, class Rate, class Biomass, class Fraction>
void AddGroupTerm(Term& term, Int i, Int kt, Int kb, Int count, const Rate& rate,
                  const Biomass& biomass, const Fraction& fraction) {
  for (Int j = 1; j <= count; ++j) {
    const Real f = fraction(j);
    for (Int k = kt; k <= kb; ++k) term(k, i) += rate(k, i, j) * biomass(k, i, j) * f;
  }
}

// Surface-cell factor: width at the water surface over the surface-layer area.
inline Real SurfaceFactor(const Model& m, Int i) {
  return m.WIDTH(m.K_TOP_SEGMENT(i), i) / m.SURFACE_LAYER_AREA(i);
}

// Sum over the algal groups of their light extinction, sum_j
// ALGAL_LIGHT_EXTINCTION(j) x ALGAE(K, i, j) (1/m), for layers kt .. kb of
// segment i, into EXTINCTION_COLUMN.
void AlgalExtinctionColumn(Model& m, Int i, Int kt, Int kb);

// Light limit of Steele's curve integrated over a layer, between the light
// lt at its top and lb at its bottom (both relative to saturation), for
// extinction lambda over thickness h.
inline Real LayerLightLimit(Real lt, Real lb, Real lambda, Real h) {
  return (std::exp(-lb) - std::exp(-lt)) * 2.718282 / (lambda * h);
}

// Dissolved phosphate of cell (k, i), g/m3: the suspended solids and, in an
// aerobic cell, the iron each hold kd times the dissolved concentration.
inline Real DissolvedPhosphate(const Model& m, Real kd, Int k, Int i) {
  return m.PO4(k, i) /
         (kd * (m.FE(k, i) * m.AEROBIC_FACTOR(k, i) + m.INORGANIC_SUSPENDED_SOLIDS(k, i)) + 1.0);
}

// Ammonium preference of a group whose preference option is 1 or 2 (the
// only options that define one), with half-saturation kp.
inline bool PreferenceDefined(Int option) {
  return option == 1 || option == 2;
}
inline Real AmmoniumPreference(Int option, Real kp, Real nh4, Real no3) {
  if (option == 1) return nh4 / (no3 + nh4 + 1e-20);
  return nh4 * kp / ((no3 + nh4 + 1e-20) * (kp + no3)) + nh4 * no3 / ((kp + nh4) * (kp + no3));
}

// Net settling into each cell K = kt .. kb of segment i of a quantity with
// concentration c(K) and velocity w (negative for a rising quantity),
// handed to store(K, value).  Sinking matter leaves the bottom cell; rising
// matter collects in the surface cell, and the rising form of the bottom
// cell reads layer kb + 1.
template <class C, class S>
void NetSettlingColumn(const Model& m, Int jw, Int kt, Int i, Int kb, Real w, const C& c,
                       S&& store) {
  if (w >= 0.0) {
    store(kt, -w * c(kt) * m.WIDTH(m.K_TOP_SEGMENT(i), i) / m.SURFACE_LAYER_AREA(i));
    for (Int k = kt + 1; k <= kb; ++k) store(k, w * (c(k - 1) - c(k)) / m.LAYER_HEIGHT(k, jw));
  } else {
    store(kt,
          -w * c(kt + 1) * m.WIDTH(kt + 1, i) * m.SEGMENT_LENGTH(i) / m.SURFACE_LAYER_VOLUME(i));
    for (Int k = kt + 1; k <= kb; ++k) {
      const Real h = m.LAYER_HEIGHT(k, jw);
      store(k, -w * (c(k + 1) * m.WIDTH(k + 1, i) / (m.WIDTH(k, i) * h) - c(k) / h));
    }
  }
}

// Algal limits and rates of the current branch (last section of KineticRates).
void AlgalLimitsAndRates(Model& m);

}  // namespace rv::kinetics_detail
