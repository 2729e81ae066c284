// Free surface and velocities of a branch: the tridiagonal system in the
// surface depression Z, the new surface-layer geometry, the pressure
// gradient of the new surface, the boundary and interior velocities, the
// implicit vertical viscosity, the flow correction and the vertical
// velocities.
#include <algorithm>
#include <cmath>
#include <string>

#include "hydro/hydro_internal.h"
#include "hydro/tridiagonal.h"
#include "input/control_input.h"
#include "model/grid_lookup.h"
#include "output/fatal_exits.h"
#include "output/warnings.h"
#include "platform/format.h"
#include "structures/connections.h"
#include "transport/density.h"

namespace rv {

namespace {

// Layer of boundary column i that holds the surface ELWS(i): the last layer
// whose top lies above it, at least layer 2.  A surface below the bottom of
// the column ends the run.
void BoundarySurfaceLayer(Model& m, Int jb, Int i) {
  // Tops of 10, 9 and 8 for layers 2, 3 and 4 with a surface at 8.5 stop the search at k = 4, the
  // first top not above the surface, so the result is layer 3. A surface above the top of layer 2
  // stops it at once, and the maximum keeps the result at 2.
  Int k = 2;
  while (k <= m.LAYER_COUNT && m.EL_LAYER_TOP(k, i) > m.ELWS(i)) ++k;
  if (k > m.LAYER_COUNT) {
    Record r;
    r.Lit("Water surface below the grid at the internal head of branch ").Int(jb).Lit(", segment ").Int(i);
    r.Lit(", on day ").Real(m.JDAY, 3).NewLine();
    r.Lit("water surface elevation ").Real(m.ELWS(i), 3).Lit(" m, bottom elevation ");
    r.Real(m.EL_LAYER_TOP(m.LAYER_COUNT, i), 3).Lit(" m");
    WriteRecord(m.io, kErrorFileUnit, r);
    AbnormalTermination(m);
  }
  m.K_TOP_SEGMENT(i) = std::max(2, k - 1);
}

}  // namespace

// Puts the momentum balance of both faces of a segment into its volume balance, which leaves one
// equation per segment in Z. Z is measured downwards from the top of layer kt, so the surface
// elevation is EL(kt, i) - Z * cs and a positive Z lowers the surface. ColumnSums must have run
// for this step: its right-hand side is scaled and overwritten here, so a second call on the same
// sums would give a wrong surface.
void FreeSurface(Model& m) {
  const BranchRange b = CurrentBranch(m);
  const Int jb = b.jb, kt = b.kt, iu = b.iu, id = b.id;
  const Real g = m.GRAVITY;
  const Real dlt = m.DLT;
  const Real cs = m.COS_BRANCH_SLOPE(jb);
  const Real sn = m.SIN_BRANCH_SLOPE(jb);
  const auto& el = m.EL_LAYER_TOP;
  auto& z = m.Z;

  // The inflow of such a branch is the flow through the face of the other branch's segment s,
  // summed over that waterbody's own layers, which start at ktc rather than kt.
  if (m.UPSTREAM_FED_BY_BRANCH(jb) && !m.UPSTREAM_FLOW_FROM_BRANCH(jb)) {
    const Int s = m.BRANCH_UPSTREAM_HEAD_SEGMENT(jb);
    const Int ktc = m.KT(WaterbodyOfBranch(m, m.BRANCH_UPSTREAM_HEAD_BRANCH(jb)));
    Real q = m.U(ktc, s) * m.BHRKT1_PREVIOUS(s);
    for (Int k = ktc + 1; k <= m.K_BOTTOM(s); ++k) q += m.U(k, s) * m.BHR(k, s);
    m.QIN(jb) = q;
  }
  // ColumnSums left the upstream inflow out of the first row. It has to enter before the
  // coefficient loop, because that loop multiplies the row by the time step.
  if (m.UPSTREAM_FLOW_BOUNDARY(jb)) m.SURFACE_SYSTEM_RHS(iu) = m.SURFACE_SYSTEM_RHS(iu) - m.QIN(jb);

  // Known surfaces of head boundary columns.
  if (m.UPSTREAM_INTERNAL_HEAD(jb)) {
    const Int s = m.BRANCH_UPSTREAM_HEAD_SEGMENT(jb);
    const Int jc = m.BRANCH_UPSTREAM_HEAD_BRANCH(jb);
    const Int ktc = m.KT(WaterbodyOfBranch(m, jc));
    // Z values of two branches cannot be copied across, since each is measured from its own layer
    // top and along its own slope. The conversion goes through the elevation at segment s.
    z(iu - 1) = (z(s) * m.COS_BRANCH_SLOPE(jc) - el(ktc, s) + el(kt, iu - 1) + sn * m.SEGMENT_CENTRE_SPACING(iu - 1)) / cs;
    // The elevation must be stored before the layer search, which reads ELWS. SurfaceGeometry
    // later starts from the layer found here.
    m.ELWS(iu - 1) = el(kt, iu - 1) - z(iu - 1) * cs;
    BoundarySurfaceLayer(m, jb, iu - 1);
  } else if (m.UPSTREAM_EXTERNAL_HEAD(jb)) {
    z(iu - 1) = (el(kt, iu - 1) - (m.ELUH(jb) + 0.5 * sn * m.SEGMENT_LENGTH(iu))) / cs;
  }
  if (m.DOWNSTREAM_INTERNAL_HEAD(jb)) {
    const Int s = m.BRANCH_CURRENT_DOWNSTREAM_HEAD_SEGMENT(jb);
    const Int jc = m.BRANCH_DOWNSTREAM_HEAD_BRANCH(jb);
    const Int ktc = m.KT(WaterbodyOfBranch(m, jc));
    z(id + 1) = (z(s) * m.COS_BRANCH_SLOPE(jc) - el(ktc, s) + el(kt, id + 1)) / cs;
    m.ELWS(id + 1) = el(kt, id + 1) - z(id + 1) * cs;
    BoundarySurfaceLayer(m, jb, id + 1);
  } else if (m.DOWNSTREAM_EXTERNAL_HEAD(jb)) {
    z(id + 1) = (el(kt, id + 1) - (m.ELDH(jb) - 0.5 * sn * m.SEGMENT_LENGTH(id))) / cs;
  }

  // Coefficients: the neighbour's density in the off-diagonal terms, the
  // segment's own in the diagonal.
  auto f = [&](Int i) { return m.FACE_AREA_OVER_DENSITY(i) / m.SEGMENT_CENTRE_SPACING(i); };
  // The right-hand side takes the old Z, so the loop has to finish before the solve overwrites it.
  // Leaving the pressure terms aside, a segment 1000 long and 100 wide that loses a net 10 per
  // second over a 60 second step gains 600 on the right against a storage term of 100000, and Z
  // grows by 0.006. With uniform density and a level surface the pressure terms of an inner row
  // cancel, so they move no water.
  for (Int i = iu; i <= id; ++i) {
    const Real bkti = m.WIDTH(m.K_TOP_SEGMENT(i), i);
    m.SURFACE_SYSTEM_LOWER(i) = -0.5 * g * m.RHO(kt, i - 1) * cs * dlt * dlt * f(i - 1);
    m.SURFACE_SYSTEM_UPPER(i) = -0.5 * g * m.RHO(kt, i + 1) * cs * dlt * dlt * f(i);
    m.SURFACE_SYSTEM_DIAGONAL(i) = 0.5 * (f(i - 1) + f(i)) * g * m.RHO(kt, i) * cs * dlt * dlt + m.SEGMENT_LENGTH(i) * bkti;
    m.SURFACE_SYSTEM_RHS(i) = (m.SURFACE_SYSTEM_RHS(i) + dlt * (m.FACE_FORCE_SUM(i) - m.FACE_FORCE_SUM(i - 1))) * dlt +
                              m.SEGMENT_LENGTH(i) * bkti * z(i);
  }
  // The system spans iu .. id only, so the product with a known boundary depression moves to the
  // right-hand side. This follows the loop because the loop assigns the whole row.
  if (m.UPSTREAM_HEAD_BOUNDARY(jb)) m.SURFACE_SYSTEM_RHS(iu) -= m.SURFACE_SYSTEM_LOWER(iu) * z(iu - 1);
  if (m.DOWNSTREAM_HEAD_BOUNDARY(jb)) m.SURFACE_SYSTEM_RHS(id) -= m.SURFACE_SYSTEM_UPPER(id) * z(id + 1);

  SolveTridiagonal(
      iu, id, [&](Int i) -> Real& { return m.SURFACE_SYSTEM_LOWER(i); },
      [&](Int i) -> Real& { return m.SURFACE_SYSTEM_DIAGONAL(i); },
      [&](Int i) -> Real& { return m.SURFACE_SYSTEM_UPPER(i); }, [&](Int i) -> Real& { return m.SURFACE_SYSTEM_RHS(i); },
      [&](Int i) -> Real& { return m.SURFACE_SYSTEM_PIVOT(i); },
      [&](Int i) -> Real& { return m.SURFACE_SYSTEM_ELIMINATED_RHS(i); }, [&](Int i) -> Real& { return z(i); });

  // Flow boundary columns follow their neighbour.
  if (m.UPSTREAM_FLOW_BOUNDARY(jb)) {
    if (!m.UPSTREAM_CONTINUES_BRANCH(jb)) {
      z(iu - 1) = z(iu);
    } else {
      // A continuing branch takes its boundary column from segment s of the branch above it,
      // converted through elevations, instead of copying its own first segment.
      const Int s = m.BRANCH_UPSTREAM_HEAD_SEGMENT(jb);
      const Int jc = m.BRANCH_UPSTREAM_HEAD_BRANCH(jb);
      const Int ktc = m.KT(WaterbodyOfBranch(m, jc));
      z(iu - 1) = (m.SIN_BRANCH_SLOPE(jc) * m.SEGMENT_CENTRE_SPACING(iu - 1) + z(s) * m.COS_BRANCH_SLOPE(jc) -
                   el(ktc, s) + el(kt, iu - 1)) / m.COS_BRANCH_SLOPE(jc);
    }
  }
  if (m.DOWNSTREAM_FLOW_BOUNDARY(jb)) z(id + 1) = z(id);
}

// Turns the new Z into the geometry the velocity blocks use. Both boundary columns are included
// whatever the boundary type, so FreeSurface must have set their Z first. K_TOP_SEGMENT names the
// grid layer that holds the surface and may lie above kt; the surface cell then spans several grid
// layers.
void SurfaceGeometry(Model& m) {
  const BranchRange b = CurrentBranch(m);
  const Int jw = b.jw, kt = b.kt, iu = b.iu, id = b.id;
  const Real cs = m.COS_BRANCH_SLOPE(b.jb);
  const auto& el = m.EL_LAYER_TOP;
  const auto& width = m.WIDTH;
  const Real hkt = m.LAYER_HEIGHT(kt, jw);

  for (Int i = iu - 1; i <= id + 1; ++i) {
    Int& kti = m.K_TOP_SEGMENT(i);
    Real& z = m.Z(i);
    Real e = el(kt, i) - z * cs;  // surface elevation
    if (el(kti, i) < e) {
      // Surface above the top of its layer: the column above that top is
      // rescaled by the width of the layer it rises into.
      while (kti > 2 && e > el(kti, i)) {
        // The area above the old layer top is kept while the width changes. With that top at 10.0,
        // a surface at 10.4 and widths of 50 below and 100 above, the rise becomes 0.4 * 50 / 100
        // = 0.2 and the surface 10.2. The loop repeats if the result still exceeds the next top,
        // and layer 2 is the highest it can reach.
        z = (el(kt, i) - el(kti, i) - (el(kt, i) - el(kti, i) - z * cs) * width(kti, i) / width(kti - 1, i)) / cs;
        kti = std::max(2, kti - 1);
        e = el(kt, i) - z * cs;
      }
    } else {
      while (kti < m.K_BOTTOM(i) && e < el(kti + 1, i)) {
        // The same exchange downwards: a surface 0.2 below the top of the next layer, with widths
        // of 100 above and 50 below, ends 0.4 below it. The search stops at the bottom layer of
        // the column.
        z = (el(kt, i) - el(kti + 1, i) - (el(kt, i) - el(kti + 1, i) - z * cs) * width(kti, i) / width(kti + 1, i)) / cs;
        kti = kti + 1;
        e = el(kt, i) - z * cs;
      }
    }
    const Real h1 = hkt - z;
    m.SURFACE_LAYER_THICKNESS_NEW(i) = h1;
    m.SURFACE_LAYER_CENTRE_SPACING(i) = 0.5 * (hkt - z + m.LAYER_HEIGHT(kt + 1, jw));
    Real area;
    if (kti == kt || kti >= m.K_BOTTOM(i)) {
      area = width(kt, i) * h1;
    } else {
      // The part-filled layer kti plus the full cells beneath it down to kt: with kt = 5 and kti =
      // 3, part of layer 3 and all of layers 4 and 5. Dividing by cs turns the vertical height
      // into a thickness across the sloping layers, the measure h1 uses.
      area = width(kti, i) * (e - el(kti + 1, i)) / cs;
      for (Int k = kti + 1; k <= kt; ++k) area += m.CELL_AREA(k, i);
    }
    m.SURFACE_LAYER_AREA_NEW(i) = area;
    // A thickness that is not positive is rejected by the step control;
    // the width then keeps a finite value.
    m.SURFACE_LAYER_WIDTH(i) = h1 > 0.0 ? area / h1 : width(kti, i);
    m.SURFACE_LAYER_VOLUME(i) = area * m.SEGMENT_LENGTH(i);
  }
  // Face i lies between columns i and i + 1, so the columns must all be finished before the
  // averages are taken. Column id + 1 has no neighbour in the range and keeps its own values.
  for (Int i = iu - 1; i <= id; ++i) {
    m.SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE(i) =
        0.5 * (m.SURFACE_LAYER_THICKNESS_NEW(i) + m.SURFACE_LAYER_THICKNESS_NEW(i + 1));
    m.BHRKT1(i) = 0.5 * (m.SURFACE_LAYER_AREA_NEW(i) + m.SURFACE_LAYER_AREA_NEW(i + 1));
  }
  m.SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE(id + 1) = m.SURFACE_LAYER_THICKNESS_NEW(id + 1);
  m.BHRKT1(id + 1) = m.SURFACE_LAYER_AREA_NEW(id + 1);

  Real change = 0.0;
  for (Int i = iu; i <= id; ++i) {
    // SURFACE_LAYER_AREA still holds the area at the start of the step, so the sum is the volume
    // gained by the branch, negative when the surface falls.
    change += (m.SURFACE_LAYER_AREA_NEW(i) - m.SURFACE_LAYER_AREA(i)) * m.SEGMENT_LENGTH(i);
    if (kt == 2 && !m.LAYER2_WARNING_WRITTEN && m.SURFACE_LAYER_THICKNESS_NEW(i) > m.LAYER_HEIGHT(2, jw)) {
      m.CURRENT_SEGMENT = i;
      Record r;
      r.Lit("Water surface is above the top of layer 2 in segment ").Int(i).Lit(" at day ").Real(m.JDAY, 3);
      WriteWarning(m, r.Line());
      m.LAYER2_WARNING_WRITTEN = true;
    }
  }
  m.BRANCH_VOLUME_CHANGE(b.jb) = change;
}

// Repeats the calculation of PressureGradient with the solved thickness in place of the full grid
// height, so that the velocities respond to the new surface.
void NewPressureGradient(Model& m) {
  const BranchRange b = CurrentBranch(m);
  const Int jw = b.jw, kt = b.kt;
  const Real g = m.GRAVITY;
  const Real cs = m.COS_BRANCH_SLOPE(b.jb);
  auto& p = m.HYDROSTATIC_PRESSURE;
  const auto& h1 = m.SURFACE_LAYER_THICKNESS_NEW;
  for (Int i = b.iut; i <= b.idt; ++i) {
    p(kt, i) = g * m.RHO(kt, i) * h1(i) * cs;
    for (Int k = kt + 1; k <= m.K_BOTTOM(i); ++k) p(k, i) = p(k - 1, i) + g * m.RHO(k, i) * m.LAYER_HEIGHT(k, jw) * cs;
  }
  for (Int i = b.iut; i <= b.idt - 1; ++i) {
    const Real gf = m.SEGMENT_GRADIENT_FACTOR(i);
    // Pressure at the base of the layer grows with thickness, so thickness times pressure grows
    // with its square. At equal density, thicknesses of 2.0 and 1.9 give 3.61 - 4.00 = -0.39 times
    // g * RHO * cs; the velocity update subtracts this, which drives flow towards the thinner
    // column.
    m.HORIZONTAL_PRESSURE_GRADIENT_NEW(kt, i) = 0.5 * (m.SURFACE_LAYER_WIDTH(i) + m.SURFACE_LAYER_WIDTH(i + 1)) * gf *
                                                (h1(i + 1) * p(kt, i + 1) - h1(i) * p(kt, i));
    for (Int k = kt + 1; k <= m.K_BOTTOM_INTERFACE(i); ++k) {
      m.HORIZONTAL_PRESSURE_GRADIENT_NEW(k, i) =
          gf * m.BHR(k, i) * (p(k - 1, i + 1) - p(k - 1, i) + p(k, i + 1) - p(k, i));
    }
  }
}

namespace {

// Cell area of layer k of segment i at the new surface.
Real NewCellArea(const Model& m, Int k, Int i, Int kt) {
  return k == kt ? m.SURFACE_LAYER_AREA_NEW(i) : m.CELL_AREA(k, i);
}

// Fractions of the upstream inflow by layer: water of the inflow's density
// enters at the layer of that density and spreads, half a layer volume at a
// time, first upwards, then downwards.
void PlaceByDensity(Model& m, const BranchRange& b) {
  const Int jb = b.jb, kt = b.kt, iu = b.iu;
  Real ss = 0.0;
  for (Int jc = m.SS_FIRST_INDEX; jc <= m.SS_LAST_INDEX; ++jc) {
    m.CURRENT_CONSTITUENT = jc;
    ss += m.CIN(jc, jb);
  }
  const Real rho_in = WaterDensity(m, m.TIN(jb), std::max(0.0, m.CONSTITUENT_COUNT >= 1 ? m.CIN(1, jb) : 0.0),
                                   std::max(0.0, ss));
  const Int kb = m.K_BOTTOM(iu);
  // Stops at the first layer at least as dense as the inflow, or at the bottom layer when the
  // inflow is denser than the whole column.
  Int k = kt;
  while (k < kb && rho_in > m.RHO(k, iu)) ++k;
  m.K_INFLOW_TOP(jb) = k;
  m.K_INFLOW_BOTTOM(jb) = k;
  const Real volume = m.QIN(jb) * m.DLT;
  Real fraction = 1.0;
  Real remaining = volume;
  bool upwards = true;
  auto& share = m.INFLOW_LAYER_FRACTION;
  // With kt = 2, kb = 4, cells of 200, entry at layer 3 and an inflow volume of 250, layers 3 and
  // 2 each take 100, or 0.4, and layer 4 takes the last 0.2. A zero inflow goes straight to the
  // else branch, which gives the entry layer the full fraction without dividing by the volume.
  do {
    if (k > kb) {
      // Adding to the share already held keeps the sum at one. For a volume of 1000 in the same
      // column, three layers take 0.1 each and the surface layer gets the other 0.7, making 0.8.
      share(kt, jb) += fraction;  // what does not fit goes to the surface
      break;
    }
    const Real cell = k == kt ? m.SURFACE_LAYER_VOLUME(iu) : m.CELL_VOLUME(k, iu);
    if (remaining > 0.5 * cell) {
      const Real taken = 0.5 * cell / volume;
      share(k, jb) += taken;
      fraction -= taken;
      remaining -= 0.5 * cell;
      if (k == kt && upwards) {
        // Returns to the entry layer, which already has its half cell; the increment at the end of
        // this pass moves on to the layer below it.
        k = m.K_INFLOW_BOTTOM(jb);
        upwards = false;
      }
    } else {
      share(k, jb) += fraction;
      fraction = 0.0;
    }
    if (upwards) {
      m.K_INFLOW_TOP(jb) = k;
      --k;
    } else {
      m.K_INFLOW_BOTTOM(jb) = std::min(k, kb);
      ++k;
    }
  } while (fraction > 0.0);
}

// Fractions in proportion to the cell areas of layers top .. bottom; the
// surface layer takes everything when the range is empty.
void PlaceByArea(Model& m, const BranchRange& b, Int top, Int bottom) {
  Real total = 0.0;
  for (Int k = top; k <= bottom; ++k) total += NewCellArea(m, k, b.iu, b.kt);
  // The negated comparison also catches a total that is not a number, so the division below is
  // reached only with a positive total.
  if (top > bottom || !(total > 0.0)) {
    m.INFLOW_LAYER_FRACTION(b.kt, b.jb) = 1.0;
    return;
  }
  for (Int k = top; k <= bottom; ++k) m.INFLOW_LAYER_FRACTION(k, b.jb) = NewCellArea(m, k, b.iu, b.kt) / total;
}

}  // namespace

// Sets the outer faces iu - 1 and id, which InteriorVelocities leaves alone. Flow boundaries turn
// a given flow into velocities; head boundaries step the momentum balance, so both the new face
// areas and the new pressure gradient must be ready.
void BoundaryVelocities(Model& m) {
  const BranchRange b = CurrentBranch(m);
  const Int jw = b.jw, jb = b.jb, kt = b.kt, iu = b.iu, id = b.id;
  const Real dlt = m.DLT;
  auto& u = m.U;

  if (m.UPSTREAM_FLOW_BOUNDARY(jb) && !m.UPSTREAM_CONTINUES_BRANCH(jb)) {
    // Needed before either placement: PlaceByDensity adds to the fractions, and PlaceByArea writes
    // only the layers in its range.
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) m.INFLOW_LAYER_FRACTION(k, jb) = 0.0;
    if (m.INFLOW_BY_DENSITY(jw)) {
      PlaceByDensity(m, b);
    } else if (m.PUMPBACK_DRAWING(jb) || m.PUMPBACK_GENERATING(jb)) {
      // The layers of the intake that receive velocities.
      m.K_INFLOW_TOP(jb) = std::max(m.PUMPBACK_INTAKE_TOP_LAYER, kt);
      m.K_INFLOW_BOTTOM(jb) = std::min(m.PUMPBACK_INTAKE_BOTTOM_LAYER, m.K_BOTTOM(iu));
      PlaceByArea(m, b, m.K_INFLOW_TOP(jb), m.K_INFLOW_BOTTOM(jb));
    } else {
      m.K_INFLOW_TOP(jb) = kt;
      m.K_INFLOW_BOTTOM(jb) = m.K_BOTTOM(iu);
      PlaceByArea(m, b, kt, m.K_BOTTOM(iu));
    }
    for (Int k = kt; k <= m.K_BOTTOM(iu); ++k) {
      u(k, iu - 1) = m.INFLOW_LAYER_FRACTION(k, jb) * m.QIN(jb) / FaceArea(m, k, iu - 1, kt);
    }
  } else if (m.UPSTREAM_FLOW_BOUNDARY(jb)) {
    m.K_INFLOW_TOP(jb) = kt;
    m.K_INFLOW_BOTTOM(jb) = m.K_BOTTOM(iu);
    const Int jc = m.BRANCH_UPSTREAM_HEAD_BRANCH(jb);
    if (jc >= m.WATERBODY_FIRST_BRANCH(jw) && jc <= m.WATERBODY_LAST_BRANCH(jw)) {
      const Int s = m.BRANCH_UPSTREAM_HEAD_SEGMENT(jb);
      for (Int k = kt; k <= m.K_BOTTOM(iu); ++k) {
        // Both faces share one layer grid here, so the flow of each layer is carried over: a
        // velocity of 0.2 through an area of 50 becomes 0.25 through an area of 40.
        u(k, iu - 1) = u(k, s) * FaceArea(m, k, s, kt) / FaceArea(m, k, iu - 1, kt);
      }
    } else {
      RemapUpstreamHeadVelocity(m);
    }
  }
  if (m.DOWNSTREAM_FLOW_BOUNDARY(jb)) {
    for (Int k = kt; k <= m.K_BOTTOM(id); ++k) u(k, id) = m.QOUT(k, jb) / FaceArea(m, k, id, kt);
  }

  // Head faces: the momentum balance without advection.
  auto head_face = [&](Int i, Int kb) {
    for (Int k = kt; k <= kb; ++k) {
      const Real force = m.INTERFACE_SHEAR_STRESS(k, i) - m.BOUNDARY_FRICTION(k, i) -
                         m.HORIZONTAL_PRESSURE_GRADIENT_NEW(k, i) + m.BOTTOM_SLOPE_GRAVITY(k, i);
      // The old velocity is weighted by the old area and the result divided by the new one, so a
      // change of surface alone does not create flow. With areas of 100 and 106, a velocity of
      // 0.5, a step of 60 and a force of 0.1, the result is (50 + 6) / 106 = 0.528.
      u(k, i) = (FaceAreaStart(m, k, i, kt) * u(k, i) + dlt * force) / FaceArea(m, k, i, kt);
    }
  };
  if (m.UPSTREAM_HEAD_BOUNDARY(jb)) head_face(iu - 1, m.K_BOTTOM(iu - 1));
  if (m.DOWNSTREAM_HEAD_BOUNDARY(jb)) head_face(id, m.K_BOTTOM(id + 1));
}

void InteriorVelocities(Model& m) {
  const BranchRange b = CurrentBranch(m);
  const Int jw = b.jw, kt = b.kt;
  const Real dlt = m.DLT;
  auto& u = m.U;
  const auto& lms = m.LATERAL_MOMENTUM_SOURCE;
  const auto& vma = m.VERTICAL_MOMENTUM_ADVECTION;
  for (Int i = b.iu; i <= b.id - 1; ++i) {
    // The surface layer exchanges momentum vertically only through its lower interface, hence the
    // single vma term. Layers below also gain what the layer above loses, and their face area is
    // the same before and after the step, so it needs no weighting.
    u(kt, i) = (m.BHRKT1_PREVIOUS(i) * u(kt, i) +
                dlt * (lms(kt, i) / m.SURFACE_LAYER_THICKNESS(i) + m.INTERFACE_SHEAR_STRESS(kt, i) -
                       m.BOUNDARY_FRICTION(kt, i) - vma(kt, i) + m.HORIZONTAL_MOMENTUM_DISPERSION(kt, i) -
                       m.HORIZONTAL_MOMENTUM_ADVECTION(kt, i) - m.HORIZONTAL_PRESSURE_GRADIENT_NEW(kt, i) +
                       m.BOTTOM_SLOPE_GRAVITY(kt, i))) /
               m.BHRKT1(i);
    for (Int k = kt + 1; k <= m.K_BOTTOM_INTERFACE(i); ++k) {
      u(k, i) = u(k, i) + dlt / m.BHR(k, i) *
                              (m.INTERFACE_SHEAR_STRESS(k, i) - m.BOUNDARY_FRICTION(k, i) - vma(k, i) + vma(k - 1, i) -
                               m.HORIZONTAL_MOMENTUM_ADVECTION(k, i) + m.HORIZONTAL_MOMENTUM_DISPERSION(k, i) -
                               m.HORIZONTAL_PRESSURE_GRADIENT_NEW(k, i) + m.BOTTOM_SLOPE_GRAVITY(k, i) +
                               lms(k, i) / m.LAYER_HEIGHT(k, jw));
    }
    for (Int k = kt; k <= m.K_BOTTOM_INTERFACE(i); ++k) {
      if (m.BARRIER_CELL(k, i)) u(k, i) = 0.0;
    }
  }
}

// Replaces each face's velocity profile by the solution of a vertical diffusion system.
// MomentumTerms leaves the AZ part out of the shear for this scheme, so it is counted once. It has
// to follow the explicit update, whose velocities form the right-hand side.
void ImplicitViscosity(Model& m) {
  const BranchRange b = CurrentBranch(m);
  const Int jw = b.jw, kt = b.kt;
  if (!m.IMPLICIT_SCHEME(jw)) return;
  const Real dlt = m.DLT;
  const auto& br = m.WIDTH_DOWNSTREAM_FACE;
  const auto& az = m.AZ;
  auto& lower = m.U_IMPLICIT_LOWER;
  auto& upper = m.U_IMPLICIT_UPPER;
  for (Int i = b.iut; i <= b.idt - 1; ++i) {
    if (m.SINGLE_LAYER_SEGMENT(i)) continue;
    const Int kb = m.K_BOTTOM(i);
    const Real bs = m.BHRKT1(i) / m.SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE(i);
    // The sum of two spacings, not their mean: the halves of the mean width and the mean spacing
    // cancel in the quotient.
    const Real avs = m.SURFACE_LAYER_CENTRE_SPACING(i) + m.SURFACE_LAYER_CENTRE_SPACING(i + 1);
    for (Int k = kt; k <= kb; ++k) {
      Real lo = 0.0;
      Real up = 0.0;
      if (k == kt) {
        up = -(dlt / m.BHRKT1(i)) * (bs + br(kt + 1, i)) * az(kt, i) / avs;
      } else {
        const Real r = dlt / m.BHR(k, i);
        // Apart from the face area divided out, this is the coefficient of the surface row, so
        // what one layer gains by viscosity the other loses.
        lo = k == kt + 1 ? -(bs + br(kt + 1, i)) * r * az(kt, i) / avs
                         : -(br(k - 1, i) + br(k, i)) * r * az(k - 1, i) / (2.0 * m.LAYER_CENTRE_SPACING(k - 1, jw));
        if (k < kb) up = -(br(k, i) + br(k + 1, i)) * r * az(k, i) / (2.0 * m.LAYER_CENTRE_SPACING(k, jw));
      }
      lower(k, i) = lo;
      upper(k, i) = up;
      // Each full row sums to one, so a uniform profile passes unchanged. With lo = -0.2 and up =
      // -0.3 the diagonal is 1.5, and a velocity of 0.4 in all three layers gives 0.6 - 0.2 = 0.4.
      m.U_IMPLICIT_DIAGONAL(k) = 1.0 - (lo + up);
      m.U_IMPLICIT_RHS(k) = m.U(k, i);
    }
    SolveTridiagonal(
        kt, m.K_BOTTOM_INTERFACE(i), [&](Int k) -> Real& { return lower(k, i); },
        [&](Int k) -> Real& { return m.U_IMPLICIT_DIAGONAL(k); }, [&](Int k) -> Real& { return upper(k, i); },
        [&](Int k) -> Real& { return m.U_IMPLICIT_RHS(k); }, [&](Int k) -> Real& { return m.U_IMPLICIT_PIVOT(k, i); },
        [&](Int k) -> Real& { return m.U_IMPLICIT_ELIMINATED_RHS(k); }, [&](Int k) -> Real& { return m.U(k, i); });
  }
}

// Marches the volume balance from a starting face along the branch and shifts the velocities of
// each face so that their flow matches it. FACE_FLOW_FROM_VELOCITY keeps the flow before the
// shift, Q the balanced flow.
void FlowCorrection(Model& m) {
  const BranchRange b = CurrentBranch(m);
  const Int jb = b.jb, kt = b.kt, iu = b.iu, id = b.id;
  const Real dlt = m.DLT;
  auto& u = m.U;
  auto& q = m.Q;
  auto& ffv = m.FACE_FLOW_FROM_VELOCITY;
  auto& sss = m.SEGMENT_SOURCE_SINK_SUM;
  auto column_sources = [&](Int i) {
    Real sum = 0.0;
    for (Int k = kt; k <= m.K_BOTTOM(i); ++k) sum += m.Q_SOURCE_SINK(k, i);
    return sum;
  };
  // The march starts at the downstream face when the upstream end is a head boundary, otherwise at
  // the inflow face. The velocities of the starting face are the reference and are not corrected.
  const bool upstream_march = m.UPSTREAM_HEAD_BOUNDARY(jb);
  const Int is = upstream_march ? id : iu - 1;
  {
    const Int column = upstream_march ? id : iu;
    Real flow = 0.0;
    for (Int k = kt; k <= m.K_BOTTOM(column); ++k) flow += u(k, is) * FaceArea(m, k, is, kt);
    q(is) = flow;
    ffv(is) = flow;
    // The first upstream step balances segment id and reads its source sum, which no earlier pass
    // has set.
    if (upstream_march) sss(id) = column_sources(id);
  }

  auto correct = [&](Int j) {
    sss(j) = column_sources(j);
    const Int kbmin = m.K_BOTTOM_INTERFACE(j);
    Real flow = 0.0;
    Real open = 0.0;
    for (Int k = kt; k <= kbmin; ++k) {
      if (m.BARRIER_CELL(k, j)) continue;
      flow += u(k, j) * FaceArea(m, k, j, kt);
      open += FaceArea(m, k, j, kt);
    }
    ffv(j) = flow;
    if (upstream_march) {
      q(j) = q(j + 1) + (m.SURFACE_LAYER_AREA_NEW(j + 1) - m.SURFACE_LAYER_AREA(j + 1)) * m.SEGMENT_LENGTH(j + 1) / dlt -
             sss(j + 1);
    } else {
      // A flow of 100 entering a segment that stores 600 in 60 seconds and receives 5 from sources
      // leaves as 100 - 10 + 5 = 95.
      q(j) = q(j - 1) - (m.SURFACE_LAYER_AREA_NEW(j) - m.SURFACE_LAYER_AREA(j)) * m.SEGMENT_LENGTH(j) / dlt + sss(j);
    }
    if (!(open > 0.0)) {
      // Closed in every layer: nothing can carry a correction.
      if (!m.hydro.CLOSED_FACE_WARNED) {
        Record r;
        r.Lit("Face of segment ").Int(j).Lit(" is closed by barriers in every layer; its flow is not corrected (day ");
        r.Real(m.JDAY, 3).Lit(")");
        WriteWarning(m, r.Line());
        m.hydro.CLOSED_FACE_WARNED = true;
      }
      for (Int k = kt; k <= kbmin; ++k) u(k, j) = 0.0;
      return;
    }
    // One velocity increment for all open layers: a flow of 90 that should be 95 through an open
    // area of 500 adds 0.01 to each.
    const Real correction = (q(j) - flow) / open;
    bool lower_open = false;
    for (Int k = kt; k <= kbmin; ++k) {
      if (m.BARRIER_CELL(k, j)) {
        u(k, j) = 0.0;
      } else {
        u(k, j) += correction;
        if (k > kt) lower_open = true;
      }
    }
    if (lower_open && flow != 0.0) m.FLOW_CORRECTION_PERCENT(j) = (flow - q(j)) / flow * 100.0;
  };
  if (upstream_march) {
    for (Int j = id - 1; j >= iu - 1; --j) correct(j);
  } else {
    // With a downstream flow boundary, face id keeps the velocities set from the withdrawals.
    const Int ie = m.DOWNSTREAM_FLOW_BOUNDARY(jb) ? id - 1 : id;
    for (Int j = iu; j <= ie; ++j) correct(j);
  }
}

// Uses the corrected velocities, so it must follow FlowCorrection; otherwise the vertical
// velocities would not agree with the balanced flows.
void HeadFlowsAndVerticalVelocity(Model& m) {
  const BranchRange b = CurrentBranch(m);
  const Int jb = b.jb, kt = b.kt, iu = b.iu, id = b.id;
  auto& u = m.U;
  if (m.UPSTREAM_HEAD_BOUNDARY(jb)) {
    for (Int k = kt; k <= m.K_BOTTOM(iu - 1); ++k) m.Q_UPSTREAM_HEAD(k, jb) = u(k, iu - 1) * FaceArea(m, k, iu - 1, kt);
  }
  if (m.DOWNSTREAM_HEAD_BOUNDARY(jb)) {
    for (Int k = kt; k <= m.K_BOTTOM(id + 1); ++k) m.Q_DOWNSTREAM_HEAD(k, jb) = u(k, id) * FaceArea(m, k, id, kt);
  }
  const auto& wb = m.WIDTH_LAYER_BOTTOM;
  for (Int i = iu; i <= id; ++i) {
    // Works from the bottom up because each layer needs the velocity through its floor; the value
    // at the bottom layer is read, not set, here. W is positive downwards: a layer 100 long that
    // lets out 12, takes in 10 and has no source or floor flow draws 0.02 per unit length from
    // above, or 0.002 through a width of 10.
    for (Int k = m.K_BOTTOM(i); k >= kt + 1; --k) {
      m.W(k - 1, i) = ((m.BHR(k, i) * u(k, i) - m.BHR(k, i - 1) * u(k, i - 1) - m.Q_SOURCE_SINK(k, i)) /
                           m.SEGMENT_LENGTH(i) +
                       m.W(k, i) * wb(k, i)) /
                      wb(k - 1, i);
    }
  }
}

void LayerDepths(Model& m) {
  const BranchRange b = CurrentBranch(m);
  const Int jw = b.jw, kt = b.kt;
  const Int first = m.UPSTREAM_HEAD_BOUNDARY(b.jb) ? b.iu - 1 : b.iu;
  for (Int i = first; i <= b.id + 1; ++i) {
    const Real h1 = m.SURFACE_LAYER_THICKNESS_NEW(i);
    m.DEPTH(kt, i) = h1;
    m.DEPTH_LAYER_CENTRE(kt, i) = 0.5 * h1;
    // Runs to the same layer for every column, whatever its bottom. With a surface layer of 1.5
    // above layers of 2.0, the first two depths are 1.5 and 3.5 and the centres 0.75 and 2.5.
    for (Int k = kt + 1; k <= m.LAYER_COUNT - 1; ++k) {
      const Real above = k - 1 == kt ? h1 : m.LAYER_HEIGHT(k - 1, jw);
      m.DEPTH(k, i) = m.DEPTH(k - 1, i) + m.LAYER_HEIGHT(k, jw);
      m.DEPTH_LAYER_CENTRE(k, i) = m.DEPTH_LAYER_CENTRE(k - 1, i) + 0.5 * (above + m.LAYER_HEIGHT(k, jw));
    }
  }
}

}  // namespace rv
