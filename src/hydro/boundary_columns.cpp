// Boundary columns of a branch and the densities of its cells.
#include <algorithm>

#include "hydro/hydro_internal.h"
#include "structures/connections.h"
#include "transport/density.h"

namespace rv {

namespace {

// Branch numbers of a waterbody form one inclusive range, so two comparisons decide: with first 3
// and last 5, branch 5 is inside and 6 is not. Callers use the answer to choose between a plain
// copy and a remap. KT and the layer heights belong to a waterbody, so a layer index k means the
// same layer in two columns only when their branches share one.
bool InWaterbody(const Model& m, Int jw, Int jb) {
  return jb >= m.WATERBODY_FIRST_BRANCH(jw) && jb <= m.WATERBODY_LAST_BRANCH(jw);
}

// Temperature and active constituents of column `to` copied from column
// `from`, layers kt .. kb; the constituents from C_OLD into the three levels.
void CopyColumn(Model& m, Int kt, Int kb, Int to, Int from, const Indexed<Real, 2>& t_from) {
  // Both temperature levels take the same source, which the caller picks: T2 where one branch
  // continues another, T_CURRENT at internal heads. The source may be one of the arrays written
  // here, which does no harm because only column `to` changes.
  for (Int k = kt; k <= kb; ++k) {
    m.T2(k, to) = t_from(k, from);
    m.T_CURRENT(k, to) = t_from(k, from);
  }
  for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
    const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
    for (Int k = kt; k <= kb; ++k) {
      const Real c = m.C_OLD(k, from, jc);
      m.C_OLD(k, to, jc) = c;
      m.C_NEW(k, to, jc) = c;
      m.C_CURRENT(k, to, jc) = c;
    }
  }
}

}  // namespace

// Works on the branch that CurrentBranch reports, filling column IU-1, then ID+1, and computing
// densities last because they read the T_CURRENT values set by the earlier blocks. Flow boundaries
// on the upstream side also settle TIN and, in most cases, QIN or CIN; head boundaries fill only
// the columns.
void BoundaryColumnsAndDensities(Model& m) {
  const BranchRange b = CurrentBranch(m);
  const Int jb = b.jb, kt = b.kt, iu = b.iu, id = b.id;
  const Int nac = m.ACTIVE_CONSTITUENT_COUNT;

  // Upstream flow boundary: the column IU-1 holds the entering water.
  if (m.UPSTREAM_FLOW_BOUNDARY(jb)) {
    if (!m.UPSTREAM_FED_BY_BRANCH(jb)) {
      const Int kb = m.K_BOTTOM(iu);
      // With no layer between kt and the bottom, the whole case is skipped and QIN, TIN and CIN
      // keep their earlier values.
      if (kb >= kt) {
        if (m.PUMPBACK_DRAWING(jb)) {
          // Water drawn out of the branch's first segment: no gradient enters.
          for (Int k = kt; k <= kb; ++k) {
            // Each time level is copied from its own level in IU, so the difference across the
            // upstream face is zero in both.
            m.T2(k, iu - 1) = m.T2(k, iu);
            m.T_CURRENT(k, iu - 1) = m.T_CURRENT(k, iu);
          }
          for (Int j = 1; j <= nac; ++j) {
            const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
            for (Int k = kt; k <= kb; ++k) m.C_OLD(k, iu - 1, jc) = m.C_OLD(k, iu, jc);
          }
        } else {
          const Real qs = m.QIN_FROM_STRUCTURES(jb);
          const Real qi = m.QIN_INPUT(jb);
          const Real q = qs + qi;
          // Also guards the divisions by q below. The column still gets the input temperature and
          // concentrations, so its cells hold defined values while nothing enters.
          if (q <= 0.0) {
            m.QIN(jb) = 0.0;
            m.TIN(jb) = m.TIN_INPUT(jb);
            for (Int k = kt; k <= kb; ++k) {
              m.T2(k, iu - 1) = m.TIN_INPUT(jb);
              m.T_CURRENT(k, iu - 1) = m.TIN_INPUT(jb);
            }
            for (Int j = 1; j <= nac; ++j) {
              const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
              for (Int k = kt; k <= kb; ++k) m.C_OLD(k, iu - 1, jc) = m.CIN_INPUT(jc, jb);
            }
          } else {
            // Flow-weighted mean of the two inflows: 3 m3/s at 10 deg and 1 m3/s at 18 deg give
            // (30 + 18) / 4 = 12 deg. The constituents are mixed the same way.
            m.TIN(jb) = (qi * m.TIN_INPUT(jb) + qs * m.TIN_FROM_STRUCTURES(jb)) / q;
            for (Int j = 1; j <= nac; ++j) {
              const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
              m.CIN(jc, jb) = (qi * m.CIN_INPUT(jc, jb) + qs * m.CIN_FROM_STRUCTURES(jc, jb)) / q;
              for (Int k = kt; k <= kb; ++k) m.C_OLD(k, iu - 1, jc) = m.CIN(jc, jb);
            }
            for (Int k = kt; k <= kb; ++k) {
              m.T2(k, iu - 1) = m.TIN(jb);
              m.T_CURRENT(k, iu - 1) = m.TIN(jb);
            }
            m.QIN(jb) = q;
          }
        }
      }
    } else if (m.UPSTREAM_FLOW_FROM_BRANCH(jb)) {
      // Another branch's structure outflow is this branch's inflow.
      m.QIN(jb) = m.QIN_FROM_STRUCTURES(jb);
      // The structure values are taken unmixed; QIN_INPUT and TIN_INPUT play no part in this case.
      m.TIN(jb) = m.TIN_FROM_STRUCTURES(jb);
      for (Int j = 1; j <= nac; ++j) {
        const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
        m.CIN(jc, jb) = m.CIN_FROM_STRUCTURES(jc, jb);
      }
      const Int kb = m.K_BOTTOM(id);
      for (Int k = kt; k <= kb; ++k) {
        m.T2(k, iu - 1) = m.TIN(jb);
        m.T_CURRENT(k, iu - 1) = m.TIN(jb);
      }
      for (Int j = 1; j <= nac; ++j) {
        const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
        for (Int k = kt; k <= kb; ++k) m.C_OLD(k, iu - 1, jc) = m.CIN(jc, jb);
      }
    } else {
      // The branch continues another one end to end.
      const Int jc_branch = m.BRANCH_UPSTREAM_HEAD_BRANCH(jb);
      const Int s = m.BRANCH_UPSTREAM_HEAD_SEGMENT(jb);
      if (InWaterbody(m, b.jw, jc_branch)) {
        // TIN and CIN represent the inflow by the surface layer kt alone, while the column itself
        // receives the full profile of segment s.
        m.TIN(jb) = m.T2(kt, s);
        for (Int j = 1; j <= nac; ++j) {
          const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
          m.CIN(jc, jb) = m.C_OLD(kt, s, jc);
        }
        CopyColumn(m, kt, m.K_BOTTOM(iu), iu - 1, s, m.T2);
      } else {
        // The joined branch lies in another waterbody with its own layers, so its column cannot be
        // copied index by index. The remap has to come first, since TIN and CIN are then read from
        // column IU-1.
        RemapUpstreamHeadColumn(m);
        m.TIN(jb) = m.T2(kt, iu - 1);
        for (Int j = 1; j <= nac; ++j) {
          const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
          m.CIN(jc, jb) = m.C_NEW(kt, iu - 1, jc);
        }
      }
    }
  }

  // Downstream flow boundary: the column ID+1 repeats the last segment, or
  // holds the water pumped back into the branch.
  if (m.DOWNSTREAM_FLOW_BOUNDARY(jb)) {
    const Int kb = m.K_BOTTOM(id);
    const bool returning = m.PUMPBACK_RETURNING(jb);
    for (Int k = kt; k <= kb; ++k) {
      // Pumped-back water has one temperature for the full depth; otherwise each layer repeats its
      // neighbour in ID, leaving no gradient across the face.
      const Real t = returning ? m.T_PUMPBACK(jb) : m.T_CURRENT(k, id);
      m.T2(k, id + 1) = t;
      m.T_CURRENT(k, id + 1) = t;
    }
    for (Int j = 1; j <= nac; ++j) {
      const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
      for (Int k = kt; k <= kb; ++k) {
        m.C_OLD(k, id + 1, jc) = returning ? m.C_PUMPBACK(jc, jb) : m.C_OLD(k, id, jc);
      }
    }
  }

  // Head boundaries: the boundary column is part of the pressure field.
  if (m.UPSTREAM_HEAD_BOUNDARY(jb)) {
    // The depth is that of the boundary column itself, not of IU as at a flow boundary.
    const Int kb = m.K_BOTTOM(iu - 1);
    if (m.UPSTREAM_INTERNAL_HEAD(jb)) {
      if (!InWaterbody(m, b.jw, m.BRANCH_UPSTREAM_HEAD_BRANCH(jb))) {
        RemapUpstreamHeadColumn(m);
      } else {
        CopyColumn(m, kt, kb, iu - 1, m.BRANCH_UPSTREAM_HEAD_SEGMENT(jb), m.T_CURRENT);
      }
    } else if (m.UPSTREAM_EXTERNAL_HEAD(jb)) {
      // External head values are given per layer, so a stratified profile enters unchanged.
      for (Int k = kt; k <= kb; ++k) {
        m.T2(k, iu - 1) = m.T_UPSTREAM_HEAD(k, jb);
        m.T_CURRENT(k, iu - 1) = m.T_UPSTREAM_HEAD(k, jb);
      }
      for (Int j = 1; j <= nac; ++j) {
        const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
        for (Int k = kt; k <= kb; ++k) {
          const Real c = m.C_UPSTREAM_HEAD(k, jc, jb);
          m.C_OLD(k, iu - 1, jc) = c;
          m.C_NEW(k, iu - 1, jc) = c;
          m.C_CURRENT(k, iu - 1, jc) = c;
        }
      }
    }
  }
  if (m.DOWNSTREAM_HEAD_BOUNDARY(jb)) {
    const Int kb = m.K_BOTTOM(id + 1);
    if (m.DOWNSTREAM_INTERNAL_HEAD(jb)) {
      // Same choice as upstream: remap across waterbodies, copy within one.
      if (!InWaterbody(m, b.jw, m.BRANCH_DOWNSTREAM_HEAD_BRANCH(jb))) {
        RemapDownstreamHeadColumn(m);
      } else {
        // The joined segment in use: it moves when the joined branch loses
        // upstream segments.
        CopyColumn(m, kt, kb, id + 1, m.BRANCH_CURRENT_DOWNSTREAM_HEAD_SEGMENT(jb), m.T_CURRENT);
      }
    } else if (m.DOWNSTREAM_EXTERNAL_HEAD(jb)) {
      for (Int k = kt; k <= kb; ++k) {
        m.T2(k, id + 1) = m.T_DOWNSTREAM_HEAD(k, jb);
        m.T_CURRENT(k, id + 1) = m.T_DOWNSTREAM_HEAD(k, jb);
      }
      for (Int j = 1; j <= nac; ++j) {
        const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
        for (Int k = kt; k <= kb; ++k) {
          const Real c = m.C_DOWNSTREAM_HEAD(k, jc, jb);
          m.C_OLD(k, id + 1, jc) = c;
          m.C_NEW(k, id + 1, jc) = c;
          m.C_CURRENT(k, id + 1, jc) = c;
        }
      }
    }
  }

  // Densities; a negative concentration counts as none.
  for (Int i = b.iut; i <= b.idt; ++i) {
    // The segment index travels in the model, not as an argument of WaterDensity, so it is set
    // before the column's cells are evaluated.
    m.CURRENT_SEGMENT = i;
    for (Int k = kt; k <= m.K_BOTTOM(i); ++k) {
      const Real ds = std::max(m.DISSOLVED_SOLIDS(k, i), 0.0);
      const Real ss = std::max(m.INORGANIC_SUSPENDED_SOLIDS(k, i), 0.0);
      // EddyViscosity takes density differences between layers in columns i and i + 1, so the last
      // column idt needs its densities too.
      m.RHO(k, i) = WaterDensity(m, m.T_CURRENT(k, i), ds, ss);
    }
  }
}

}  // namespace rv
