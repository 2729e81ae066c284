// Time-step control: a step with a surface layer that is not positive, or
// longer than the stable step, is rejected, DLT reduced and the state of the
// last accepted step restored; at the minimum step a negative surface layer
// ends the run.
#include <cmath>

#include "hydro/hydro_internal.h"
#include "output/fatal_exits.h"
#include "output/warnings.h"
#include "platform/format.h"
#include "structures/pipes.h"

namespace rv {

namespace {

// Stable step of every cell of the current branch: explicit transport with
// optional internal-wave and diffusion terms.  DLT_STABLE and the limiting
// cell are lowered where a cell needs a shorter step.
void BranchStableStep(Model& m, const BranchRange& b) {
  const Int jw = b.jw, kt = b.kt;
  const Real g = m.GRAVITY;
  const Real dlt = m.DLT;
  const bool diffusion = m.TIME_STEP_DIFFUSION_LIMIT(jw);
  const bool celerity = m.TIME_STEP_CELERITY_LIMIT(jw);
  const bool vertical = diffusion && !m.IMPLICIT_SCHEME(jw);
  const auto& u = m.U;
  const auto& w = m.W;
  const auto& wb = m.WIDTH_LAYER_BOTTOM;
  for (Int i = b.iu; i <= b.id; ++i) {
    const Real dx = m.SEGMENT_LENGTH(i);
    const Int kb = m.K_BOTTOM(i);
    const Real ht = diffusion ? 2.0 * std::max(m.HORIZONTAL_VISCOSITY_COEFFICIENT(jw),
                                               m.HORIZONTAL_DIFFUSIVITY_COEFFICIENT(jw)) / (dx * dx)
                              : 0.0;
    const Real ct = celerity ? std::sqrt(0.0005 * g * std::abs(m.RHO(kb, i) - m.RHO(kt, i)) * m.DEPTH(kb, i)) : 0.0;
    for (Int k = kt; k <= kb; ++k) {
      const Real h = k == kt ? m.SURFACE_LAYER_THICKNESS_NEW(i) : m.LAYER_HEIGHT(k, jw);
      const Real vt = vertical ? 2.0 * m.AZ(k, i) / (h * h) : 0.0;
      Real tau;
      if (k == kt) {
        const Real s = std::abs(m.Q_SOURCE_SINK(kt, i)) + std::abs(u(kt, i - 1)) * m.BHRKT1(i - 1) +
                       std::abs(u(kt, i)) * m.BHRKT1(i) + std::abs(w(kt, i)) * wb(kt, i) * dx +
                       std::abs(m.SURFACE_LAYER_AREA(i) - m.SURFACE_LAYER_AREA_NEW(i)) * dx / dlt;
        tau = 1.0 / ((0.5 * s / m.SURFACE_LAYER_AREA_NEW(i) + ct) / dx + ht + vt + 1.0E-20);
      } else {
        const Real s = std::abs(m.Q_SOURCE_SINK(k, i)) + (std::abs(w(k - 1, i)) * wb(k - 1, i) + std::abs(w(k, i)) * wb(k, i)) * dx +
                       std::abs(u(k, i)) * m.BHR(k, i) + std::abs(u(k, i - 1)) * m.BHR(k, i - 1);
        tau = 1.0 / ((0.5 * s / m.CELL_AREA(k, i) + ct) / dx + ht + vt + 1.0E-20);
      }
      if (tau < m.DLT_STABLE) {
        m.DLT_STABLE = tau;
        m.KLOC = k;
        m.ILOC = i;
      }
      if (tau < m.MINDLT) {
        m.KMIN = k;
        m.IMIN = i;
      }
    }
  }
  if (m.LIMITING_STEP_REPORT(jw) && m.KLOC >= 1 && m.ILOC >= 1) {
    m.VIOLATION_COUNT(m.KLOC, m.ILOC) += 1.0;
    const Int count = static_cast<Int>(m.VIOLATION_COUNT(m.KLOC, m.ILOC));
    if (count > m.LIMITING_COUNT_MAX) {
      m.KLIM = m.KLOC;
      m.ILIM = m.ILOC;
      m.LIMITING_COUNT_MAX = count;
    }
  }
}

// A surface layer without positive thickness at segment i of the current
// branch: warned, then fatal at the minimum step, else the step is cut to
// a tenth.
void NegativeSurfaceLayer(Model& m, Int i) {
  m.CURRENT_SEGMENT = i;
  Record r;
  r.Lit("Computational warning at Julian day = ").Real(m.JDAY, 3).Lit(" at segment ").Int(i);
  WriteWarning(m, r.Line());
  Record r2;
  r2.Lit("timestep = ").Real(m.DLT, 3).Lit(" water surface deviation [Z] = ").Real(m.Z(i), 3);
  r2.Lit(" m  layer thickness = ").Real(m.SURFACE_LAYER_THICKNESS_NEW(i), 3).Lit(" m");
  WriteWarning(m, r2.Line());
  if (m.DLT <= m.DLT_LOWER_LIMIT) ReportUnstableSurface(m);

  m.DLT_STABLE = 0.1 * m.DLT;
  Record r3;
  r3.Lit("Negative surface layer thickness in segment ").Int(i);
  WriteWarning(m, r3.Line());
  Record r4;
  r4.Lit("  time step reduced 90% to ").Real(0.1 * m.DLT, 3).Lit(" s on day ").Real(m.JDAY, 3);
  r4.Lit(" at iteration ").Int(m.NIT);
  WriteWarning(m, r4.Line());
  m.VIOLATION_COUNT(m.CURRENT_SURFACE_LAYER, i) += 1.0;
}

// The state of the last accepted step, for the repeated step.
void RestoreSavedState(Model& m) {
  CopyWhole(m.Z_SAVED, m.Z);
  CopyWhole(m.U_SAVED, m.U);
  CopyWhole(m.W_SAVED, m.W);
  CopyWhole(m.AZ_SAVED, m.AZ);
  CopyWhole(m.K_TOP_SEGMENT_SAVED, m.K_TOP_SEGMENT);
  CopyWhole(m.SURFACE_LAYER_WIDTH_SAVED, m.SURFACE_LAYER_WIDTH);
  CopyWhole(m.SURFACE_LAYER_CENTRE_SPACING_SAVED, m.SURFACE_LAYER_CENTRE_SPACING);
  CopyWhole(m.SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE_SAVED, m.SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE);
  m.Q_SOURCE_SINK.Fill(0.0);
  m.BOUNDARY_FRICTION.Fill(0.0);
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) m.SURFACE_LAYER_VOLUME(i) = m.SURFACE_LAYER_AREA(i) * m.SEGMENT_LENGTH(i);
  if (m.PIPES_PRESENT) RestorePipeState(m);
}

}  // namespace

bool TimeStepControl(Model& m) {
  Int negative = 0;
  for (Int jw = 1; jw <= m.WATERBODY_COUNT && negative == 0; ++jw) {
    for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
      SelectHydroBranch(m, jw, jb);
      const BranchRange b = CurrentBranch(m);
      // A thickness of 0 or NaN counts as negative: it has no width.
      for (Int i = b.iu; i <= b.id; ++i) {
        if (!(m.SURFACE_LAYER_THICKNESS_NEW(i) > 0.0)) {
          negative = i;
          break;
        }
      }
      if (negative != 0) break;
      BranchStableStep(m, b);
    }
  }
  if (negative != 0) NegativeSurfaceLayer(m, negative);

  if (m.DLT_STABLE >= m.DLT || m.DLT <= m.DLT_LOWER_LIMIT) return true;

  const Int n = m.DLT_LIST_INDEX;
  m.DLT = m.DLT_STABLE * m.DLT_INTERVAL_FRACTION(n);
  if (m.DLT <= m.DLT_LOWER_LIMIT) {
    Record r;
    r.Lit("Computational warning at Julian day = ").Real(m.JDAY, 3);
    WriteWarning(m, r.Line());
    Record r2;
    r2.Lit(" timestep = ").Real(m.DLT, 3).Lit(" sec");
    WriteWarning(m, r2.Line());
    m.DLT = m.DLT_LOWER_LIMIT;
  }
  RestoreSavedState(m);
  m.DLT_UNCAPPED = m.DLT;
  m.DLT_STABLE = m.DLT_INTERVAL_MAX(n) / m.DLT_INTERVAL_FRACTION(n);
  m.NV += 1;
  return false;
}

}  // namespace rv
