// Explicit terms of the longitudinal momentum equation at the faces of a
// branch, and the column sums that feed the free-surface system.  The terms
// are forces per unit length in m2 x m/s2 (face area x acceleration).
#include <algorithm>
#include <cmath>

#include "hydro/hydro_internal.h"

namespace rv {

void PressureGradient(Model& m) {
  const BranchRange b = CurrentBranch(m);
  const Int jw = b.jw, kt = b.kt;
  const Real g = m.GRAVITY;
  const Real cs = m.COS_BRANCH_SLOPE(b.jb);
  auto& p = m.HYDROSTATIC_PRESSURE;
  for (Int i = b.iut; i <= b.idt; ++i) {
    // The surface layer counts with its full grid height here.
    p(kt, i) = g * m.RHO(kt, i) * m.LAYER_HEIGHT(kt, jw) * cs;
    for (Int k = kt + 1; k <= m.K_BOTTOM(i); ++k) {
      p(k, i) = p(k - 1, i) + g * m.RHO(k, i) * m.LAYER_HEIGHT(k, jw) * cs;
    }
  }
  for (Int i = b.iut; i <= b.idt - 1; ++i) {
    const Real gf = m.SEGMENT_GRADIENT_FACTOR(i);
    m.HORIZONTAL_PRESSURE_GRADIENT(kt, i) = 0.5 * (m.SURFACE_LAYER_WIDTH(i) + m.SURFACE_LAYER_WIDTH(i + 1)) *
                                            gf * (p(kt, i + 1) - p(kt, i)) * m.LAYER_HEIGHT(kt, jw);
    for (Int k = kt + 1; k <= m.K_BOTTOM_INTERFACE(i); ++k) {
      m.HORIZONTAL_PRESSURE_GRADIENT(k, i) =
          gf * m.BHR(k, i) * (p(k - 1, i + 1) - p(k - 1, i) + p(k, i + 1) - p(k, i));
    }
  }
}

void MomentumTerms(Model& m) {
  const BranchRange b = CurrentBranch(m);
  const Int jw = b.jw, jb = b.jb, kt = b.kt;
  const Real g = m.GRAVITY;
  const bool manning = m.MANNING_FRICTION(jw);
  const bool implicit = m.IMPLICIT_SCHEME(jw);
  const auto& br = m.WIDTH_DOWNSTREAM_FACE;
  const auto& h = m.LAYER_HEIGHT;
  auto& shear = m.INTERFACE_SHEAR_STRESS;
  auto& friction = m.BOUNDARY_FRICTION;
  const auto& u = m.U;

  // Shear at the interfaces and bottom and side friction.
  for (Int i = b.iut; i <= b.idt - 1; ++i) {
    const Int kbm = m.K_BOTTOM_INTERFACE(i);
    const Real tw = m.WIND_STRESS_LONGITUDINAL(i);
    const Real bt = br(m.K_TOP_SEGMENT(i), i);
    const Real hf = m.SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE(i);
    const bool single = m.SINGLE_LAYER_SEGMENT(i);
    const Real n = m.SEGMENT_FRICTION(i);
    const Real chezy = (!manning && n != 0.0) ? g / (n * n) : 0.0;

    shear(kt, i) = tw * bt;
    if (!single) {
      for (Int k = kt + 1; k <= std::max(kt + 1, kbm); ++k) {
        shear(k, i) = tw * m.WIND_WAVE_DECAY(k - 1, i) * br(k, i);
        if (!implicit) {
          const Real d = k == kt + 1 ? 0.5 * (m.SURFACE_LAYER_CENTRE_SPACING(i) +
                                              m.SURFACE_LAYER_CENTRE_SPACING(i + 1))
                                     : m.LAYER_CENTRE_SPACING(k - 1, jw);
          shear(k, i) += 0.5 * (br(k - 1, i) + br(k, i)) * m.AZ(k - 1, i) * (u(k - 1, i) - u(k, i)) / d;
        }
      }
    }

    // Surface layer: the hydraulic radius is the face area over the wetted
    // perimeter that the friction itself uses.  A layer's perimeter is its
    // two sides and the part of its floor not covered by the layer below
    // (none where the layer below is wider).
    auto exposed = [&](Int k) { return std::max(0.0, br(k, i) - br(k + 1, i)); };
    {
      const Real perimeter = single ? bt + 2.0 * hf : std::max(0.0, bt - br(kt + 1, i)) + 2.0 * hf;
      const Real cf = manning ? g * n * n / std::pow(m.BHRKT1_PREVIOUS(i) / perimeter, 0.33333333) : chezy;
      friction(kt, i) = cf * perimeter * u(kt, i) * std::abs(u(kt, i));
    }
    if (!single) {
      for (Int k = kt + 1; k <= kbm - 1; ++k) {
        const Real perimeter = 2.0 * h(k, jw) + exposed(k);
        const Real cf = manning ? g * n * n / std::pow(m.BHR(k, i) / perimeter, 0.3333333) : chezy;
        friction(k, i) = cf * perimeter * u(k, i) * std::abs(u(k, i));
      }
      if (kbm != kt) {
        const Real radius = m.BHR(kbm, i) / (2.0 * h(kbm, jw) + br(kbm, i));
        const Real perimeter = kbm == m.K_BOTTOM(i) ? 2.0 * h(kbm, jw) + br(kbm, i)
                                                    : 2.0 * h(kbm, jw) + exposed(kbm);
        const Real cf = manning ? g * n * n / std::pow(radius, 0.3333333) : chezy;
        friction(kbm, i) = cf * perimeter * u(kbm, i) * std::abs(u(kbm, i));
      }
      // Net shear on a cell: the shear at its top minus that at its bottom.
      friction(kt, i) += shear(kt + 1, i);
      for (Int k = kt + 1; k <= kbm - 1; ++k) friction(k, i) += shear(k + 1, i);
    }
    // Wave-driven stress reaching the bottom layer.
    friction(kbm, i) += 0.5 * tw * m.WIND_WAVE_DECAY(kbm, i) * (br(kbm - 1, i) + br(kbm, i));
  }

  // Horizontal advection and dispersion of momentum, interior faces.
  const Real ax = m.HORIZONTAL_VISCOSITY_COEFFICIENT(jw);
  for (Int i = b.iu; i <= b.id - 1; ++i) {
    const Real dxc = m.SEGMENT_CENTRE_SPACING(i);
    for (Int k = kt; k <= m.K_BOTTOM_INTERFACE(i); ++k) {
      const Real a_here = k == kt ? m.SURFACE_LAYER_AREA(i) : m.CELL_AREA(k, i);
      const Real a_next = k == kt ? m.SURFACE_LAYER_AREA(i + 1) : m.CELL_AREA(k, i + 1);
      const Real ur = 0.5 * (u(k, i) + u(k, i + 1)) >= 0.0 ? u(k, i) : u(k, i + 1);
      const Real ul = 0.5 * (u(k, i) + u(k, i - 1)) >= 0.0 ? u(k, i - 1) : u(k, i);
      m.HORIZONTAL_MOMENTUM_ADVECTION(k, i) =
          0.5 * (ur * a_next * (u(k, i) + u(k, i + 1)) - ul * a_here * (u(k, i) + u(k, i - 1))) / dxc;
      m.HORIZONTAL_MOMENTUM_DISPERSION(k, i) =
          ax * ((u(k, i + 1) - u(k, i)) * a_next / m.SEGMENT_LENGTH(i + 1) -
                (u(k, i) - u(k, i - 1)) * a_here / m.SEGMENT_LENGTH(i)) / dxc;
    }
    // Vertical advection through the interface below each layer (W down).
    for (Int k = kt; k <= m.K_BOTTOM(i) - 1; ++k) {
      const Real ws = m.W(k, i) + m.W(k, i + 1);
      const Real ub = 0.5 * ws >= 0.0 ? u(k, i) : u(k + 1, i);
      m.VERTICAL_MOMENTUM_ADVECTION(k, i) = 0.25 * (br(k, i) + br(k + 1, i)) * ws * ub;
    }
  }

  // Along-slope gravity, from the upstream boundary column to the downstream
  // segment (the face beyond it is never used).
  const Real sn = m.SIN_BRANCH_SLOPE(jb);
  for (Int i = b.iu - 1; i <= b.id; ++i) {
    m.BOTTOM_SLOPE_GRAVITY(kt, i) = 0.5 * (m.SURFACE_LAYER_WIDTH(i) + m.SURFACE_LAYER_WIDTH(i + 1)) *
                                    m.SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE(i) * g * sn;
    for (Int k = kt + 1; k <= m.K_BOTTOM(i); ++k) m.BOTTOM_SLOPE_GRAVITY(k, i) = g * m.BHR(k, i) * sn;
  }
}

namespace {

// Cell areas over density of both cells of face i, layers kt .. kb.
Real AreaOverDensity(const Model& m, Int kt, Int kb, Int i) {
  Real sum = m.SURFACE_LAYER_AREA(i) / m.RHO(kt, i) + m.SURFACE_LAYER_AREA(i + 1) / m.RHO(kt, i + 1);
  for (Int k = kt + 1; k <= kb; ++k) {
    sum += m.CELL_AREA(k, i) / m.RHO(k, i) + m.CELL_AREA(k, i + 1) / m.RHO(k, i + 1);
  }
  return sum;
}

// Forcing of a head face: no advection or dispersion there.
Real HeadFaceForce(const Model& m, Int kt, Int kb, Int i) {
  Real sum = 0.0;
  for (Int k = kt; k <= kb; ++k) {
    sum += m.INTERFACE_SHEAR_STRESS(k, i) - m.BOUNDARY_FRICTION(k, i) - m.HORIZONTAL_PRESSURE_GRADIENT(k, i) +
           m.BOTTOM_SLOPE_GRAVITY(k, i);
  }
  return sum;
}

}  // namespace

void ColumnSums(Model& m) {
  const BranchRange b = CurrentBranch(m);
  const Int jb = b.jb, kt = b.kt, iu = b.iu, id = b.id;
  const Real dlt = m.DLT;
  const auto& u = m.U;
  const auto& qss = m.Q_SOURCE_SINK;
  const auto& lms = m.LATERAL_MOMENTUM_SOURCE;

  for (Int i = iu; i <= id - 1; ++i) {
    m.FACE_AREA_OVER_DENSITY(i) = AreaOverDensity(m, kt, m.K_BOTTOM_INTERFACE(i), i);
    Real force = 0.0;
    Real rhs = 0.0;
    for (Int k = kt; k <= m.K_BOTTOM(i); ++k) {
      force += m.INTERFACE_SHEAR_STRESS(k, i) - m.BOUNDARY_FRICTION(k, i) - m.HORIZONTAL_MOMENTUM_ADVECTION(k, i) +
               m.HORIZONTAL_MOMENTUM_DISPERSION(k, i) - m.HORIZONTAL_PRESSURE_GRADIENT(k, i) +
               m.BOTTOM_SLOPE_GRAVITY(k, i);
      rhs += u(k, i) * FaceAreaStart(m, k, i, kt) - u(k, i - 1) * FaceAreaStart(m, k, i - 1, kt) - qss(k, i) +
             (lms(k, i) - lms(k, i - 1)) * dlt;
    }
    m.FACE_FORCE_SUM(i) = force;
    m.SURFACE_SYSTEM_RHS(i) = rhs;
  }

  // The first segment: its upstream face enters through the boundary.
  {
    Real rhs = 0.0;
    for (Int k = kt; k <= m.K_BOTTOM(iu); ++k) {
      rhs += u(k, iu) * FaceAreaStart(m, k, iu, kt) - qss(k, iu) + dlt * lms(k, iu);
    }
    m.SURFACE_SYSTEM_RHS(iu) = rhs;
  }

  if (m.DOWNSTREAM_FLOW_BOUNDARY(jb)) {
    Real rhs = 0.0;
    Real outflow = 0.0;
    for (Int k = kt; k <= m.K_BOTTOM(id); ++k) {
      // A branch of one segment takes its inflow from the upstream boundary
      // alone; its upstream face is not counted a second time.
      const Real inflow = id == iu ? 0.0 : u(k, id - 1) * FaceAreaStart(m, k, id - 1, kt);
      const Real lms_up = id == iu ? 0.0 : lms(k, id - 1);
      rhs += -inflow - qss(k, id) + (lms(k, id) - lms_up) * dlt;
      outflow += m.QOUT(k, jb);
    }
    m.SURFACE_SYSTEM_RHS(id) = rhs + outflow;
  }

  if (m.UPSTREAM_HEAD_BOUNDARY(jb)) {
    m.FACE_AREA_OVER_DENSITY(iu - 1) = AreaOverDensity(m, kt, m.K_BOTTOM(iu - 1), iu - 1);
    Real inflow = 0.0;
    for (Int k = kt; k <= m.K_BOTTOM(iu); ++k) inflow += u(k, iu - 1) * FaceAreaStart(m, k, iu - 1, kt);
    m.SURFACE_SYSTEM_RHS(iu) -= inflow;
    m.FACE_FORCE_SUM(iu - 1) = HeadFaceForce(m, kt, m.K_BOTTOM(iu), iu - 1);
  }

  if (m.DOWNSTREAM_HEAD_BOUNDARY(jb)) {
    m.FACE_AREA_OVER_DENSITY(id) = AreaOverDensity(m, kt, m.K_BOTTOM(id + 1), id);
    // Both faces of the last segment; a branch of one segment already has
    // them, its upstream face from the boundary.
    if (id != iu) {
      Real rhs = 0.0;
      for (Int k = kt; k <= m.K_BOTTOM(id); ++k) {
        rhs += u(k, id) * FaceAreaStart(m, k, id, kt) - u(k, id - 1) * FaceAreaStart(m, k, id - 1, kt) -
               qss(k, id) + (lms(k, id) - lms(k, id - 1)) * dlt;
      }
      m.SURFACE_SYSTEM_RHS(id) = rhs;
    }
    m.FACE_FORCE_SUM(id) = HeadFaceForce(m, kt, m.K_BOTTOM(id), id);
  }
}

}  // namespace rv
