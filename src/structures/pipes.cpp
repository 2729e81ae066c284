#include "structures/pipes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/model.h"
#include "structures/circular_section.h"
#include "structures/culvert.h"

namespace rv {

namespace {

// Water-surface elevation (m) at the centre of segment i of branch jb in waterbody jw.
Real WaterLevel(const Model& m, Int i, Int jb, Int jw) {
  return m.EL_LAYER_TOP(m.KT(jw), i) - m.Z(i) * m.COS_BRANCH_SLOPE(jb);
}

// Hands every part of the pipe state that one try of a step changes to
// copy(state, saved copy): the six arrays of main storage with their copies,
// and the maximum velocity (it sets the sub-steps) and the first-sub-step and
// no-flow flags with the unit's own copies.
template <class Copy>
void ForEachSavedPipeArray(Model& m, Copy copy) {
  copy(m.PIPE_DEPTH, m.PIPE_DEPTH_SAVED);
  copy(m.PIPE_VELOCITY, m.PIPE_VELOCITY_SAVED);
  copy(m.PIPE_VELOCITY_OLD, m.PIPE_VELOCITY_OLD_SAVED);
  copy(m.PIPE_DEPTH_OLD, m.PIPE_DEPTH_OLD_SAVED);
  copy(m.PIPE_DLT_OLD, m.PIPE_DLT_OLD_SAVED);
  copy(m.Q_PIPE_OLD, m.Q_PIPE_OLD_SAVED);
  copy(m.pipes.PIPE_FIRST_SUBSTEP, m.pipes.PIPE_FIRST_SUBSTEP_SAVED);
  copy(m.pipes.PIPE_NO_FLOW, m.pipes.PIPE_NO_FLOW_SAVED);
  copy(m.pipes.PIPE_MAX_VELOCITY, m.pipes.PIPE_MAX_VELOCITY_SAVED);
}

enum class FreeEnd { kNone, kUpstream, kDownstream };

}  // namespace

void AllocatePipeArrays(Model& m) {
  PipeWork& p = m.pipes;
  const Int n = m.PIPE_COUNT;
  CreateEach(n, p.PIPE_MAX_VELOCITY, p.PIPE_FIRST_SUBSTEP, p.PIPE_NO_FLOW,
             p.PIPE_FIRST_SUBSTEP_SAVED, p.PIPE_NO_FLOW_SAVED, p.PIPE_MAX_VELOCITY_SAVED);
  p.PIPE_MAX_VELOCITY.Fill(0.01);
  p.PIPE_MAX_VELOCITY_SAVED.Fill(0.01);
  p.PIPE_FIRST_SUBSTEP.Fill(true);
  p.PIPE_NO_FLOW.Fill(true);
  p.PIPE_FIRST_SUBSTEP_SAVED.Fill(true);
  p.PIPE_NO_FLOW_SAVED.Fill(true);
}

void SavePipeState(Model& m) {
  if (m.PIPE_COUNT <= 0) return;
  ForEachSavedPipeArray(m, [](const auto& state, auto& saved) { CopyWhole(state, saved); });
}

void RestorePipeState(Model& m) {
  if (m.PIPE_COUNT <= 0) return;
  ForEachSavedPipeArray(m, [](auto& state, const auto& saved) { CopyWhole(saved, state); });
}

void PipeFlows(Model& m, Int iteration, Real julian_day) {
  CulvertWork& cw = m.culvert;
  PipeWork& pw = m.pipes;
  for (Int jp = 1; jp <= m.PIPE_COUNT; ++jp) {
    const Int iu = m.PIPE_UPSTREAM_SEGMENT(jp);
    const Int ids = m.PIPE_DOWNSTREAM_SEGMENT(jp);
    const Int jbu = m.PIPE_UPSTREAM_BRANCH(jp);
    const Int jwu = m.PIPE_UPSTREAM_WATERBODY(jp);
    const Real up_invert = m.EL_PIPE_UPSTREAM_INVERT(jp);
    const Real down_invert = m.EL_PIPE_DOWNSTREAM_INVERT(jp);
    const Real diameter = m.PIPE_DIAMETER(jp);

    // 1. The pipe's properties for the culvert solver.
    cw.CULVERT_DIAMETER = diameter;
    cw.CULVERT_LENGTH = m.PIPE_LENGTH(jp);
    cw.CULVERT_MANNING_N = m.PIPE_MANNING_N(jp);
    cw.CULVERT_LOSS_COEFFICIENT = m.PIPE_MINOR_LOSS_COEFFICIENT(jp);
    cw.CULVERT_UPSTREAM_INVERT = up_invert;
    cw.CULVERT_DOWNSTREAM_INVERT = down_invert;
    const Real dx = m.PIPE_LENGTH(jp) / ((m.CULVERT_GRID_POINTS - 1) * 0.5);

    // 2. Upstream level; a pipe at the downstream end of its branch sees the
    // level at the segment's downstream face.
    Real zu = WaterLevel(m, iu, jbu, jwu);
    if (!m.PIPE_LATERAL(jp)) zu = zu - 0.5 * m.SEGMENT_LENGTH(iu) * m.SIN_BRANCH_SLOPE(jbu);

    // 3. Downstream level: -1 m for a pipe that leaves the model (its invert
    // when that lies lower: the outfall is free and no water comes back); at
    // the upstream face when the segment is the first of its branch.
    Real zd = std::min(-1.0, down_invert);
    if (ids != 0) {
      const Int jbd = m.PIPE_DOWNSTREAM_BRANCH(jp);
      zd = WaterLevel(m, ids, jbd, m.PIPE_DOWNSTREAM_WATERBODY(jp));
      if (ids == m.BRANCH_UPSTREAM_SEGMENT(jbd)) {
        zd = zd + 0.5 * m.SEGMENT_LENGTH(ids) * m.SIN_BRANCH_SLOPE(jbd);
      }
    }

    // 4. No flow: no pipe, both levels at the higher invert, or too little
    // water at the higher end.
    const Real high_invert = std::max(up_invert, down_invert);
    const Real high_end_depth = zu > zd ? zu - up_invert : zd - down_invert;
    const bool no_flow = diameter == 0.0 ||
                         (zu <= high_invert + 0.001 && zd <= high_invert + 0.001) ||
                         high_end_depth < 0.02;
    if (no_flow) {
      m.Q_PIPE(jp) = 0.0;
      pw.PIPE_NO_FLOW(jp) = true;
    } else {
      // 5. Reference flow of the critical depth: the previous step's flow, floored.
      if (std::fabs(m.Q_PIPE_OLD(jp)) < 0.001) m.Q_PIPE_OLD(jp) = 0.001;
      const Real qc = std::fabs(m.Q_PIPE_OLD(jp));

      // 6. Regime: drowned at both crowns, or the lower end drowned or free.
      FreeEnd free_end = FreeEnd::kNone;
      if (!(zu >= up_invert + diameter && zd >= down_invert + diameter)) {
        const bool lower_is_downstream = zu > zd;
        const Real y = lower_is_downstream ? zd - down_invert : zu - up_invert;
        const Real yc = CulvertCriticalDepth(m, qc);
        if (y <= yc) {
          if (lower_is_downstream) {
            free_end = FreeEnd::kDownstream;
            zd = down_invert + yc;
          } else {
            free_end = FreeEnd::kUpstream;
            zu = up_invert + yc;
          }
        }
      }

      // 7. Sub-steps spanning DLT.
      Real elapsed = 0.0;
      Real volume = 0.0;
      do {
        Real dt;
        if (iteration == 0) {
          dt = 0.1 * m.DLT;
        } else {
          const Real remaining = m.DLT - elapsed;
          const Real v_max = pw.PIPE_MAX_VELOCITY(jp);
          dt = v_max == 0.0 ? std::numeric_limits<Real>::infinity()
                            : m.PIPE_COURANT_FACTOR * dx / v_max;
          if (dt > remaining) {
            dt = remaining;
          } else if (2.0 * dt > remaining) {
            dt = remaining / 2.0;
          }
        }
        DynamicCulvertStep(m, zu, zd, m.Q_PIPE(jp), jp, dt, julian_day);
        if (free_end != FreeEnd::kNone) {
          const Real yc = CulvertCriticalDepth(m, std::fabs(m.Q_PIPE(jp)));
          if (free_end == FreeEnd::kDownstream) {
            zd = down_invert + yc;
          } else {
            zu = up_invert + yc;
          }
        }
        volume = volume + dt * m.Q_PIPE(jp);
        elapsed = elapsed + dt;
      } while (elapsed < m.DLT - m.PIPE_STEP_TOLERANCE);
      m.Q_PIPE(jp) = volume / m.DLT;
    }

    // 8. The step's flow is the reference of the next step.
    m.Q_PIPE_OLD(jp) = m.Q_PIPE(jp);
    if (m.Q_PIPE(jp) == 0.0) pw.PIPE_NO_FLOW(jp) = true;
  }
}

}  // namespace rv
