#include "setup/elevation_propagation.h"

#include <string>

#include "model/model.h"
#include "platform/diagnostics.h"

namespace rv {

namespace {

// Lays out waterbody jw without slope: every column from the one before its
// first segment to the one after its last has its bottom at EL_BOTTOM and the
// layer heights stacked on it.
void FlatLayout(Model& m, Int jw) {
  const Int kmx = m.LAYER_COUNT;
  const Int first = m.BRANCH_UPSTREAM_SEGMENT(m.WATERBODY_FIRST_BRANCH(jw)) - 1;
  const Int last = m.BRANCH_DOWNSTREAM_SEGMENT(m.WATERBODY_LAST_BRANCH(jw)) + 1;
  for (Int i = first; i <= last; ++i) {
    m.EL_LAYER_TOP(kmx, i) = m.EL_BOTTOM(jw);
    for (Int k = kmx - 1; k >= 1; --k) {
      m.EL_LAYER_TOP(k, i) = m.EL_LAYER_TOP(k + 1, i) + m.LAYER_HEIGHT(k, jw);
    }
  }
}

bool Holds(const Model& m, Int jb, Int segment) {
  return m.BRANCH_UPSTREAM_SEGMENT(jb) <= segment && segment <= m.BRANCH_DOWNSTREAM_SEGMENT(jb);
}

// Marches the bottom row of branch jb from column `from` to column `to`
// (step +1 downstream, -1 upstream): each column lies one slope step from its
// neighbour towards the start, lower going downstream for a positive sine.
// Every column is stacked before the next; CURRENT_SEGMENT is the loop index.
void MarchBottomRow(Model& m, Int jb, Int jw, Int from, Int to, Int step) {
  const Int kmx = m.LAYER_COUNT;
  const Real s = m.SIN_BRANCH_SLOPE(jb);
  auto& el = m.EL_LAYER_TOP;
  const auto& l = m.SEGMENT_LENGTH;
  m.CURRENT_SEGMENT = from;
  for (Int& i = m.CURRENT_SEGMENT; step > 0 ? i <= to : i >= to; i += step) {
    const Int previous = i - step;
    const Real rise = (l(i) + l(previous)) * s * 0.5;
    el(kmx, i) = step > 0 ? el(kmx, previous) - rise : el(kmx, previous) + rise;
    StackLayerElevations(m, i, jb, jw);
  }
}

}  // namespace

void SetLayerElevations(Model& m) {
  m.BRANCH_ELEVATION_DONE.Fill(0);
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    if (m.ZERO_SLOPE_WATERBODY(jw)) {
      FlatLayout(m, jw);
    } else {
      PropagateLayerElevations(m, jw);
    }
  }
}

void PropagateLayerElevations(Model& m, Int jw) {
  const Int bs = m.WATERBODY_FIRST_BRANCH(jw);
  const Int be = m.WATERBODY_LAST_BRANCH(jw);
  const Int branches = be - bs + 1;
  Int jb = m.BOTTOM_REFERENCE_BRANCH(jw);
  if (jb < bs || jb > be) {
    m.input.Reject({"BOTTOM_REFERENCE_BRANCH", jw},
                   "waterbody " + std::to_string(jw) + ": the bottom reference branch " +
                       std::to_string(jb) + " is not one of its branches " + std::to_string(bs) +
                       " to " + std::to_string(be) + ", so its layer elevations cannot be set");
  }
  m.EL_LAYER_TOP(m.LAYER_COUNT, m.BRANCH_DOWNSTREAM_SEGMENT(jb) + 1) = m.EL_BOTTOM(jw);
  m.ELEVATION_BRANCHES_DONE = 1;
  m.BRANCH_ELEVATION_DONE(jb) = 1;
  m.ELEVATION_FROM_JUNCTION = 0;
  m.ELEVATION_FROM_UPSTREAM_END = 0;

  while (m.ELEVATION_BRANCHES_DONE <= branches) {
    if (m.ELEVATION_FROM_JUNCTION != 0) {
      MarchBranchFromJunction(m, jb, jw);
    } else if (m.ELEVATION_FROM_UPSTREAM_END != 0) {
      MarchBranchDownstream(m, jb, jw);
    } else {
      MarchBranchUpstream(m, jb, jw);
    }
    // Every march leaves the boundary columns complete, the junction march
    // included, so that the surface search below them finds real elevations.
    SetBranchBoundaryColumns(m, jb);
    if (m.ELEVATION_BRANCHES_DONE == branches) return;

    jb = JoinNextBranch(m, jw);
    if (jb == 0) {
      // The search would find nothing again: some branch is joined to no
      // chain of branches that leads back to the reference branch.
      Int unplaced = bs;
      while (m.BRANCH_ELEVATION_DONE(unplaced) == 1) ++unplaced;
      StopInputError("waterbody " + std::to_string(jw) + ", branch " + std::to_string(unplaced) +
                     ": no chain of branch joins leads to it from the bottom reference branch " +
                     std::to_string(m.BOTTOM_REFERENCE_BRANCH(jw)) +
                     ", so its layer elevations cannot be set");
    }
  }
}

Int JoinNextBranch(Model& m, Int jw) {
  const Int bs = m.WATERBODY_FIRST_BRANCH(jw);
  const Int be = m.WATERBODY_LAST_BRANCH(jw);
  const Int kmx = m.LAYER_COUNT;
  auto bottom = [&m, kmx](Int i) -> Real& { return m.EL_LAYER_TOP(kmx, i); };
  const auto& us = m.BRANCH_UPSTREAM_SEGMENT;
  const auto& ds = m.BRANCH_DOWNSTREAM_SEGMENT;
  const auto& uhs = m.BRANCH_UPSTREAM_HEAD_SEGMENT;
  const auto& dhs = m.BRANCH_DOWNSTREAM_HEAD_SEGMENT;
  const auto& l = m.SEGMENT_LENGTH;
  const auto& s = m.SIN_BRANCH_SLOPE;

  for (Int jb = bs; jb <= be; ++jb) {
    if (m.BRANCH_ELEVATION_DONE(jb) == 1) continue;
    for (m.CONNECTED_BRANCH = bs; m.CONNECTED_BRANCH <= be; ++m.CONNECTED_BRANCH) {
      const Int jjb = m.CONNECTED_BRANCH;
      if (m.BRANCH_ELEVATION_DONE(jjb) != 1) continue;
      if (Holds(m, jjb, dhs(jb))) {
        // The downstream end of jb joins a segment of jjb.
        bottom(ds(jb) + 1) = (l(ds(jb)) + l(dhs(jb))) * s(jb) * 0.5 + bottom(dhs(jb));
      } else if (uhs(jjb) == ds(jb)) {
        // The upstream end of jjb joins the last segment of jb.
        bottom(ds(jb) + 1) = (s(jjb) * l(us(jjb)) + s(jb) * l(ds(jb))) * 0.5 + bottom(us(jjb));
      } else if (Holds(m, jb, uhs(jjb))) {
        // The upstream end of jjb joins jb inside it, short of its last segment.
        bottom(uhs(jjb)) = s(jjb) * l(us(jjb)) * 0.5 + bottom(us(jjb));
        m.ELEVATION_FROM_JUNCTION = 1;
      } else if (Holds(m, jjb, uhs(jb))) {
        // The upstream end of jb joins a segment of jjb.
        bottom(us(jb) - 1) = bottom(uhs(jb)) - s(jb) * l(us(jb)) * 0.5;
        m.ELEVATION_FROM_UPSTREAM_END = 1;
      } else {
        continue;
      }
      m.BRANCH_ELEVATION_DONE(jb) = 1;
      ++m.ELEVATION_BRANCHES_DONE;
      return jb;
    }
  }
  return 0;
}

void MarchBranchUpstream(Model& m, Int jb, Int jw) {
  const Int us = m.BRANCH_UPSTREAM_SEGMENT(jb);
  const Int ds = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
  m.CURRENT_SEGMENT = ds;
  if (ds < us) return;
  m.EL_LAYER_TOP(m.LAYER_COUNT, ds) = m.EL_LAYER_TOP(m.LAYER_COUNT, ds + 1);
  StackLayerElevations(m, ds, jb, jw);
  MarchBottomRow(m, jb, jw, ds - 1, us, -1);
}

void MarchBranchDownstream(Model& m, Int jb, Int jw) {
  const Int us = m.BRANCH_UPSTREAM_SEGMENT(jb);
  const Int ds = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
  m.CURRENT_SEGMENT = us;
  if (ds >= us) {
    m.EL_LAYER_TOP(m.LAYER_COUNT, us) = m.EL_LAYER_TOP(m.LAYER_COUNT, us - 1);
    StackLayerElevations(m, us, jb, jw);
    MarchBottomRow(m, jb, jw, us + 1, ds, +1);
  }
  m.ELEVATION_FROM_UPSTREAM_END = 0;
}

void MarchBranchFromJunction(Model& m, Int jb, Int jw) {
  const Int junction = m.BRANCH_UPSTREAM_HEAD_SEGMENT(m.CONNECTED_BRANCH);
  StackLayerElevations(m, junction, jb, jw);
  MarchBottomRow(m, jb, jw, junction + 1, m.BRANCH_DOWNSTREAM_SEGMENT(jb), +1);
  MarchBottomRow(m, jb, jw, junction - 1, m.BRANCH_UPSTREAM_SEGMENT(jb), -1);
  m.ELEVATION_FROM_JUNCTION = 0;
}

void StackLayerElevations(Model& m, Int i, Int jb, Int jw) {
  const Real c = m.COS_BRANCH_SLOPE(jb);
  for (Int k = m.LAYER_COUNT - 1; k >= 1; --k) {
    m.EL_LAYER_TOP(k, i) = m.EL_LAYER_TOP(k + 1, i) + m.LAYER_HEIGHT(k, jw) * c;
  }
}

void SetBranchBoundaryColumns(Model& m, Int jb) {
  const Int us = m.BRANCH_UPSTREAM_SEGMENT(jb);
  const Int ds = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
  const Real s = m.SIN_BRANCH_SLOPE(jb);
  const bool upstream_head = m.UPSTREAM_HEAD_BOUNDARY(jb);
  const bool downstream_head = m.DOWNSTREAM_HEAD_BOUNDARY(jb);
  auto& el = m.EL_LAYER_TOP;
  const auto& l = m.SEGMENT_LENGTH;
  for (Int k = m.LAYER_COUNT; k >= 1; --k) {
    el(k, us - 1) = upstream_head ? el(k, us) + s * l(us) : el(k, us);
    el(k, ds + 1) = downstream_head ? el(k, ds) - s * l(ds) : el(k, ds);
  }
}

}  // namespace rv
