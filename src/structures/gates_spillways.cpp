// Spillway and gate flows.
#include "structures/gates_spillways.h"

#include <algorithm>
#include <cmath>

#include "model/model.h"

namespace rv {

namespace {

// Where a structure sits: its two segments with their branches and
// waterbodies.  A downstream segment of 0 means the flow leaves the model.
struct Site {
  Int up_segment, down_segment;
  Int up_branch, down_branch;
  Int up_waterbody, down_waterbody;
  bool lateral;
};

// Water levels on both sides of a structure (m).
struct Levels {
  Real up, down;
};

// Water-surface elevation of segment i of waterbody jw (m).
Real SurfaceElevation(const Model& m, Int jw, Int i) {
  return m.EL_LAYER_TOP(m.KT(jw), i) - m.Z(i) * m.COS_BRANCH_SLOPE(m.WATERBODY_FIRST_BRANCH(jw));
}

// Upstream level, at the downstream face of the upstream segment when the
// structure closes its branch; downstream level, at the upstream face of
// the downstream segment when that is the first segment of its branch, or
// `no_tailwater` when the structure discharges out of the model.
Levels LevelsAt(const Model& m, const Site& s, Real no_tailwater) {
  Levels h;
  h.up = SurfaceElevation(m, s.up_waterbody, s.up_segment);
  if (!s.lateral) {
    h.up = h.up - 0.5 * m.SEGMENT_LENGTH(s.up_segment) * m.SIN_BRANCH_SLOPE(s.up_branch);
  }
  if (s.down_segment == 0) {
    h.down = no_tailwater;
  } else {
    h.down = SurfaceElevation(m, s.down_waterbody, s.down_segment);
    if (s.down_segment == m.BRANCH_UPSTREAM_SEGMENT(s.down_branch)) {
      h.down = h.down + 0.5 * m.SEGMENT_LENGTH(s.down_segment) * m.SIN_BRANCH_SLOPE(s.down_branch);
    }
  }
  return h;
}

// True when the tailwater depth over the higher of the two bottom-layer tops
// exceeds 0.67 of the upstream energy head over it.  A submerged coefficient
// of 0 switches the test off.
bool Submerged(const Model& m, const Site& s, const Levels& h, Real submerged_coefficient) {
  if (s.down_segment == 0 || submerged_coefficient == 0.0) return false;
  const Int iu = s.up_segment;
  const Int id = s.down_segment;
  const Real bottom =
      std::max(m.EL_LAYER_TOP(m.K_BOTTOM(iu), iu), m.EL_LAYER_TOP(m.K_BOTTOM(id), id));
  const Real tailwater = h.down - bottom;
  const Real v = m.U(m.KT(s.up_waterbody), iu);
  // 0.0509683995922528 = 1 / (2 x 9.81): the velocity head of v.
  return tailwater > 0.0 && tailwater / (h.up + v * v * 0.0509683995922528 - bottom) > 0.67;
}

// a x |h|^b with the sign of h (positive for h >= 0).
Real SignedPower(Real a, Real h, Real b) {
  return h >= 0.0 ? a * std::pow(h, b) : -a * std::pow(-h, b);
}

// Head of free flow over a crest or sill: measured from the crest while
// the tailwater is at or below it, else the level difference.
Real FreeHead(const Levels& h, Real crest) {
  return h.down <= crest ? h.up - crest : h.up - h.down;
}

}  // namespace

void SpillwayFlows(Model& m) {
  for (Int js = 1; js <= m.SPILLWAY_COUNT; ++js) {
    const Site s{m.SPILLWAY_UPSTREAM_SEGMENT(js),
                 m.SPILLWAY_DOWNSTREAM_SEGMENT(js),
                 m.SPILLWAY_UPSTREAM_BRANCH(js),
                 m.SPILLWAY_DOWNSTREAM_BRANCH(js),
                 m.SPILLWAY_UPSTREAM_WATERBODY(js),
                 m.SPILLWAY_DOWNSTREAM_WATERBODY(js),
                 m.SPILLWAY_LATERAL(js)};
    const Levels h = LevelsAt(m, s, -1.0);
    const Real crest = m.EL_SPILLWAY_CREST(js);
    const Real a2 = m.SPILLWAY_SUBMERGED_COEFFICIENT(js);
    Real q;
    if (!(h.down >= crest || h.up >= crest)) {
      q = 0.0;
    } else if (Submerged(m, s, h, a2)) {
      q = SignedPower(a2, h.up - h.down, m.SPILLWAY_SUBMERGED_EXPONENT(js));
    } else {
      q = SignedPower(m.SPILLWAY_FREE_COEFFICIENT(js), FreeHead(h, crest),
                      m.SPILLWAY_FREE_EXPONENT(js));
    }
    // Without a downstream segment nothing can flow back into the model.
    if (s.down_segment == 0) q = std::max(q, 0.0);
    m.Q_SPILLWAY(js) = q;
  }
}

void GateFlows(Model& m) {
  for (Int jg = 1; jg <= m.GATE_COUNT; ++jg) {
    const Site s{m.GATE_UPSTREAM_SEGMENT(jg),
                 m.GATE_DOWNSTREAM_SEGMENT(jg),
                 m.GATE_UPSTREAM_BRANCH(jg),
                 m.GATE_DOWNSTREAM_BRANCH(jg),
                 m.GATE_UPSTREAM_WATERBODY(jg),
                 m.GATE_DOWNSTREAM_WATERBODY(jg),
                 m.GATE_LATERAL(jg)};
    const Real opening = m.GATE_OPENING(jg);
    const Real sill = m.EL_GATE_SILL(jg);
    const Real a2 = m.GATE_SUBMERGED_COEFFICIENT(jg);
    const Real g2 = m.GATE_SUBMERGED_OPENING_EXPONENT(jg);
    const Real aw = m.GATE_WEIR_FREE_COEFFICIENT(jg);
    // A closed gate, or an opening of less than nothing, passes no water.
    Real q = 0.0;
    if (opening > 0.0) {
      const Levels h = LevelsAt(m, s, -100.0);
      if (h.down > sill || h.up > sill) {
        // The orifice card's submerged coefficient switches the
        // submergence test in both regimes.
        const bool submerged = Submerged(m, s, h, a2);
        if (aw != 0.0 && 0.8 * (h.up - sill) <= opening) {
          if (submerged) {
            q = SignedPower(m.GATE_WEIR_SUBMERGED_COEFFICIENT(jg), h.up - h.down,
                            m.GATE_WEIR_SUBMERGED_EXPONENT(jg));
          } else {
            q = SignedPower(aw, FreeHead(h, sill), m.GATE_WEIR_FREE_EXPONENT(jg));
          }
        } else if (submerged) {
          q = SignedPower(a2, h.up - h.down, m.GATE_SUBMERGED_HEAD_EXPONENT(jg)) *
              std::pow(opening, g2);
        } else {
          Real head = FreeHead(h, sill);
          // Without a submerged rating, a non-zero submerged opening
          // exponent is the reference elevation (m) of the free head.
          if (a2 == 0.0 && g2 != 0.0) head = h.up - g2;
          q = SignedPower(m.GATE_FREE_COEFFICIENT(jg), head, m.GATE_FREE_HEAD_EXPONENT(jg)) *
              std::pow(opening, m.GATE_FREE_OPENING_EXPONENT(jg));
        }
      }
    }
    if (s.down_segment == 0) q = std::max(q, 0.0);
    m.Q_GATE(jg) = q;
  }
}

}  // namespace rv
