// Vertical eddy viscosity AZ at the layer interfaces of each face of a
// branch (m2/s), from the vertical shear, the closure chosen per waterbody
// and a damping by the gradient Richardson number; the vertical eddy
// diffusivity of heat and constituents from the same quantities.
#include <algorithm>
#include <cmath>

#include "hydro/hydro_internal.h"

namespace rv {

namespace {

constexpr Real kViscosityFloor = 1.4E-6;    // m2/s
constexpr Real kDiffusivityFloor = 1.4E-7;  // m2/s

enum class Closure { kNick, kParabolic, kRng, kRvn, kDefault };

Closure ClosureOf(const Text<8>& keyword) {
  if (keyword == "    NICK") return Closure::kNick;
  if (keyword == "   PARAB") return Closure::kParabolic;
  if (keyword == "     RNG") return Closure::kRng;
  if (keyword == "     RVN") return Closure::kRvn;
  return Closure::kDefault;
}

// Molecular kinematic viscosity of water at temperature t (deg C), m2/s.
Real MolecularViscosity(Real t) {
  return t <= 30.0 ? std::exp((495.691 + t) / -37.3877) : std::exp((782.19 + t) / -57.76);
}

// Water depth of segment i along the slope, m.
Real WaterDepth(const Model& m, Int jw, Int kt, Int i, Real cs) {
  const Int kb = m.K_BOTTOM(i);
  return (m.EL_LAYER_TOP(kt, i) - m.EL_LAYER_TOP(kb, i) + (m.LAYER_HEIGHT(kb, jw) - m.Z(i)) * cs) / cs;
}

// Height of the top of layer k above the bottom of segment i, m.
Real HeightAboveBottom(const Model& m, Int jw, Int k, Int i, Real cs) {
  const Int kb = m.K_BOTTOM(i);
  return (m.EL_LAYER_TOP(k, i) - m.EL_LAYER_TOP(kb, i) + m.LAYER_HEIGHT(kb, jw) * cs) / cs;
}

}  // namespace

void EddyViscosity(Model& m) {
  const BranchRange b = CurrentBranch(m);
  const Int jw = b.jw, jb = b.jb, kt = b.kt;
  const Real g = m.GRAVITY;
  const Real cs = m.COS_BRANCH_SLOPE(jb);
  const Real slope = std::abs(m.BRANCH_SLOPE(jb));
  const Real az_max = m.AZ_MAXIMUM(jw);
  const Closure closure = ClosureOf(m.EDDY_VISCOSITY_FORMULA(jw));
  auto& s2 = m.VERTICAL_SHEAR_SQUARED;
  auto& az = m.AZ;
  auto& dz = m.VERTICAL_DIFFUSIVITY;
  const auto& u = m.U;
  const auto& rho = m.RHO;

  for (Int i = b.iut; i <= b.idt - 1; ++i) {
    if (m.SINGLE_LAYER_SEGMENT(i)) continue;
    const Int kbmin = m.K_BOTTOM_INTERFACE(i);

    // Squared vertical shear.
    {
      const Real d = 0.5 * (m.SURFACE_LAYER_CENTRE_SPACING(i) + m.SURFACE_LAYER_CENTRE_SPACING(i + 1));
      const Real r = (u(kt + 1, i) - u(kt, i)) / d;
      s2(kt, i) = r * r;
    }
    for (Int k = kt + 1; k <= kbmin - 1; ++k) {
      const Real r = (u(k + 1, i) - u(k, i)) / m.LAYER_CENTRE_SPACING(k, jw);
      s2(k, i) = r * r;
    }

    const Real di = WaterDepth(m, jw, kt, i, cs);
    const Real di1 = WaterDepth(m, jw, kt, i + 1, cs);
    const Real dm = 0.5 * (di + di1);

    // Shear velocity of the parabolic and RNG closures.
    Real us = 0.0;
    if (closure == Closure::kParabolic || closure == Closure::kRng) {
      if (m.BRANCH_SLOPE(jb) != 0.0) {
        us = std::sqrt(g * dm * slope);
      } else {
        Real sum = 0.0;
        for (Int k = kt; k <= kbmin; ++k) sum += std::sqrt(az(k - 1, i) * std::sqrt(s2(k - 1, i)) / rho(k, i));
        us = sum / static_cast<Real>(kbmin - kt + 1);
      }
    }

    for (Int k = kt; k <= std::max(kt, kbmin - 1); ++k) {
      const Real zs = k == kt ? (di - m.SURFACE_LAYER_THICKNESS(i)) + (di1 - m.SURFACE_LAYER_THICKNESS(i + 1))
                              : HeightAboveBottom(m, jw, k, i, cs) + HeightAboveBottom(m, jw, k, i + 1, cs);
      const Real z = 0.5 * zs;
      const Real r = zs / (di + di1);
      const Real q = (1.0 - r) * (1.0 - r);
      const Real mixing_length = dm * (0.14 - 0.08 * q - 0.06 * q * q);

      Real azt = 0.0;
      switch (closure) {
        case Closure::kNick:
          azt = std::max(kViscosityFloor, mixing_length * mixing_length * std::sqrt(s2(k, i)));
          break;
        case Closure::kParabolic:
          azt = std::max(kViscosityFloor, 0.41 * us * z * (1.0 - r));
          break;
        case Closure::kRng: {
          const Real nu = MolecularViscosity(k == kt ? m.T2(kt, i) : m.T2(k + 1, i));
          const Real re = us * z / nu;
          const Real x = (1.0 - r) * re;
          azt = std::max(kViscosityFloor,
                         nu * std::pow(1.0 + std::max(0.0, 0.08477 * (x * x * x) - 100.0), 0.333333333333333));
          break;
        }
        case Closure::kRvn:
        case Closure::kDefault: {
          const Real l2 = closure == Closure::kRvn ? mixing_length * mixing_length : m.LAYER_HEIGHT_MAX_SQUARED;
          const Real tl = m.WIND_STRESS_LATERAL(i) * m.WIND_WAVE_DECAY(k, i) + m.LATERAL_INFLOW_MIXING(k, i);
          // The viscosity of the previous pass; 0 at a barrier, so never
          // below the floor here.
          const Real ratio = tl / std::max(az(k, i), kViscosityFloor);
          azt = 0.4 * l2 * std::sqrt(s2(k, i) + ratio * ratio) + kViscosityFloor;
          break;
        }
      }

      // Damping by stratification; the lower bound of the Richardson number
      // keeps AZ near or below its ceiling.
      const Real d = k == kt ? m.SURFACE_LAYER_CENTRE_SPACING(i) : m.LAYER_CENTRE_SPACING(k, jw);
      const Real gradient = (rho(k + 1, i) - rho(k, i) + rho(k + 1, i + 1) - rho(k, i + 1)) / (2.0 * d);
      const Real ri = g * gradient / (1000.0 * s2(k, i) + 1E-20);
      const Real ri2 = std::max(ri, (2.0 / 3.0) * std::log(azt / az_max));
      const Real f = std::exp(-1.5 * std::min(ri2, 10.0));
      az(k, i) = std::max(kViscosityFloor, (azt - kViscosityFloor) * f + kViscosityFloor);
      dz(k, i) = std::max(kDiffusivityFloor, 0.14 * (azt - kDiffusivityFloor) * f + 1.96E-8);
    }

    if (kbmin <= kt + 1 && m.K_BOTTOM(i) > kbmin) {
      az(kbmin, i) = kViscosityFloor;
      dz(kbmin, i) = kDiffusivityFloor;
    }
  }

  // Barriers close the face to shear.
  for (Int i = b.iut; i <= b.idt - 1; ++i) {
    for (Int k = kt; k <= m.K_BOTTOM_INTERFACE(i); ++k) {
      if (m.BARRIER_CELL(k, i)) az(k, i) = 0.0;
    }
  }

  // Diffusivities per segment: the last column repeats its face, rows are
  // averaged down the column, rows below a face come from upstream.
  for (Int k = kt; k <= m.K_BOTTOM(b.idt) - 1; ++k) dz(k, b.idt) = dz(k, b.idt - 1);
  for (Int i = b.iut; i <= b.idt - 1; ++i) {
    const Int kbmin = m.K_BOTTOM_INTERFACE(i);
    for (Int k = kt; k <= m.K_BOTTOM(i) - 1; ++k) {
      if (k < kbmin) {
        dz(k, i) = 0.5 * (dz(k, i) + dz(k + 1, i));
      } else {
        dz(k, i) = (i > b.iut && m.K_BOTTOM(i - 1) >= m.K_BOTTOM(i)) ? dz(k, i - 1) : kDiffusivityFloor;
      }
    }
  }
  for (Int i = b.iut; i <= b.idt; ++i) {
    for (Int k = kt; k <= m.K_BOTTOM(i) - 1; ++k) {
      m.VERTICAL_DIFFUSIVITY_LIMITED(k, i) = std::min(dz(k, i), 0.0001);
      if (rho(k, i) > rho(k + 1, i)) dz(k, i) = 1000.0;  // denser water above lighter: overturn
    }
  }

  // The friction of the faces is rebuilt by the momentum terms.
  for (Int i = b.iut; i <= b.idt - 1; ++i) {
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) m.BOUNDARY_FRICTION(k, i) = 0.0;
  }
}

}  // namespace rv
