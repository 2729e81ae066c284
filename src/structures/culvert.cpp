#include "structures/culvert.h"

#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "platform/format.h"
#include "structures/circular_section.h"

namespace rv {

namespace {

constexpr int kWarningUnit = 391;
constexpr char kWarningFile[] = "culvert.wrn";

// Index of grid point p (0 to 8) in the point vectors.
constexpr Int At(int p) { return p + 1; }

// Depth at which the section functions are evaluated: no shallower than
// 1e-7 D, so that a dry end (a free outfall of a flow of 0 has a critical
// depth of 0) gives finite area-to-width and area-to-perimeter ratios instead
// of 0 / 0.  Depths of a flowing pipe lie far above this floor.
Real SectionDepth(Real h, Real d) { return std::max(h, 1.0e-7 * d); }

void WriteSmoothingWarning(Model& m, Int pipe, Real julian_day) {
  if (!m.io.IsOpen(kWarningUnit)) m.io.OpenNew(kWarningUnit, kWarningFile);
  Record r;
  r.Lit("water levels for culvert ").Int(pipe, 3).Lit(" on Julian Day ").Real(julian_day, 10, 3);
  r.Lit(" are <= 0 - predictions have been smoothed");
  m.io.WriteLine(kWarningUnit, r.Line());
}

}  // namespace

void AllocateCulvertArrays(Model& m) {
  CulvertWork& w = m.culvert;
  const Int n = m.CULVERT_MATRIX_DIM;
  w.MATRIX.Create(n, n);
  CreateEach(n, w.RIGHT_HAND_SIDE, w.PIVOT_ORDER, w.ROW_SCALE, w.POINT_DEPTH, w.POINT_VELOCITY,
             w.POINT_VELOCITY_PREVIOUS, w.POINT_VELOCITY_PREDICTED, w.POINT_HYDRAULIC_RADIUS,
             w.POINT_AREA, w.POINT_TOP_WIDTH);
}

void LuDecompose(Indexed<Real, 2>& a, Int n, Indexed<Int, 1>& pivot_order, Real& parity,
                 Indexed<Real, 1>& row_scale) {
  constexpr Real kTiny = 1.0e-20;
  parity = 1.0;
  for (Int i = 1; i <= n; ++i) {
    Real big = 0.0;
    for (Int j = 1; j <= n; ++j) big = std::max(big, std::fabs(a(i, j)));
    row_scale(i) = 1.0 / big;
  }
  for (Int j = 1; j <= n; ++j) {
    for (Int i = 1; i < j; ++i) {
      Real sum = a(i, j);
      for (Int k = 1; k < i; ++k) sum -= a(i, k) * a(k, j);
      a(i, j) = sum;
    }
    Real big = 0.0;
    Int imax = j;
    for (Int i = j; i <= n; ++i) {
      Real sum = a(i, j);
      for (Int k = 1; k < j; ++k) sum -= a(i, k) * a(k, j);
      a(i, j) = sum;
      const Real merit = row_scale(i) * std::fabs(sum);
      if (merit >= big) {
        big = merit;
        imax = i;
      }
    }
    if (j != imax) {
      for (Int k = 1; k <= n; ++k) std::swap(a(imax, k), a(j, k));
      parity = -parity;
      row_scale(imax) = row_scale(j);
    }
    pivot_order(j) = imax;
    if (a(j, j) == 0.0) a(j, j) = kTiny;
    if (j != n) {
      const Real inverse = 1.0 / a(j, j);
      for (Int i = j + 1; i <= n; ++i) a(i, j) *= inverse;
    }
  }
}

void LuBackSubstitute(const Indexed<Real, 2>& a, Int n, const Indexed<Int, 1>& pivot_order,
                      Indexed<Real, 1>& b) {
  Int first_nonzero = 0;
  for (Int i = 1; i <= n; ++i) {
    const Int ip = pivot_order(i);
    Real sum = b(ip);
    b(ip) = b(i);
    if (first_nonzero != 0) {
      for (Int j = first_nonzero; j < i; ++j) sum -= a(i, j) * b(j);
    } else if (sum != 0.0) {
      first_nonzero = i;
    }
    b(i) = sum;
  }
  for (Int i = n; i >= 1; --i) {
    Real sum = b(i);
    for (Int j = i + 1; j <= n; ++j) sum -= a(i, j) * b(j);
    b(i) = sum / a(i, i);
  }
}

void DynamicCulvertStep(Model& m, Real upstream_level, Real downstream_level, Real& flow, Int pipe,
                        Real dt, Real julian_day) {
  CulvertWork& w = m.culvert;
  PipeWork& pw = m.pipes;
  const Int n = m.CULVERT_GRID_POINTS;
  const Real g = m.GRAVITY;
  const Real length = w.CULVERT_LENGTH;
  const Real diameter = w.CULVERT_DIAMETER;
  const Real manning = w.CULVERT_MANNING_N;
  const Real loss = w.CULVERT_LOSS_COEFFICIENT;
  const Real up_invert = w.CULVERT_UPSTREAM_INVERT;
  const Real down_invert = w.CULVERT_DOWNSTREAM_INVERT;

  auto& a = w.MATRIX;
  auto& rhs = w.RIGHT_HAND_SIDE;
  auto& h = w.POINT_DEPTH;
  auto& v = w.POINT_VELOCITY;
  auto& v_previous = w.POINT_VELOCITY_PREVIOUS;
  auto& v_predicted = w.POINT_VELOCITY_PREDICTED;
  auto& radius = w.POINT_HYDRAULIC_RADIUS;
  auto& area = w.POINT_AREA;
  auto& top_width = w.POINT_TOP_WIDTH;

  // 1. Cleared work storage; inclination and spacing.
  a.Fill(0.0);
  for (Array<Real, 1>* vector : {&rhs, &h, &v, &v_previous, &v_predicted, &radius, &area, &top_width}) {
    vector->Fill(0.0);
  }
  const Real slope = (up_invert - down_invert) / length;
  const Real theta = std::asin(slope);
  const Real cos_theta = std::cos(theta);
  const Real dx = length / ((n - 1) * 0.5);  // between neighbouring points of one kind
  const Real spacing = dx / 2.0;             // between neighbouring grid points
  const Real drop = slope * dx / 2.0;        // invert drop over one spacing

  // 2. Depths at the outer points 0 and 8 in the two pools, perpendicular to
  // the axis from the invert line extended beyond the pipe's ends.
  Real hup = cos_theta * (upstream_level - (up_invert + drop));
  if (hup <= 0.0) hup = upstream_level - up_invert;
  Real hdn = cos_theta * (downstream_level - (down_invert - drop));
  if (hdn <= 0.0) hdn = downstream_level - down_invert;
  // The straight line between the outer depths, by distance along the axis
  // from point 0; for equal levels it is the depth of water at rest.
  auto straight_line = [&](int i) {
    return hup - (hup - hdn) * (i * spacing) / (length + 2.0 * spacing);
  };

  // 3. Starting values.  The first sub-step of a pipe starts from rest; it and
  // a sub-step after a step without flow start from the straight line between
  // the outer depths.  A pipe that has no previous sub-step to extrapolate
  // from (PIPE_DLT_OLD not positive: its state was never advanced) starts like
  // one after a step without flow.
  const bool first = pw.PIPE_FIRST_SUBSTEP(pipe);
  const bool restart = first || pw.PIPE_NO_FLOW(pipe) || !(m.PIPE_DLT_OLD(pipe) > 0.0);
  for (int i = 2; i <= 6; i += 2) h(At(i)) = restart ? straight_line(i) : m.PIPE_DEPTH(i, pipe);
  const Real dt_old = restart ? dt : m.PIPE_DLT_OLD(pipe);
  if (!first) {
    for (int i = 1; i <= 7; i += 2) {
      v(At(i)) = m.PIPE_VELOCITY(i, pipe);
      v_previous(At(i)) = m.PIPE_VELOCITY_OLD(i, pipe);
    }
  }
  pw.PIPE_FIRST_SUBSTEP(pipe) = false;
  h(At(0)) = hup;
  h(At(8)) = hdn;

  // 4. Section properties at the starting depths; friction and loss factors.
  for (int i = 2; i <= 6; i += 2) {
    const Real hs = SectionDepth(h(At(i)), diameter);
    area(At(i)) = CircularFlowArea(hs, diameter);
    top_width(At(i)) = CircularTopWidth(hs, diameter);
  }
  auto area_to_perimeter = [&](int p) {
    const Real hs = SectionDepth(h(At(p)), diameter);
    return CircularFlowArea(hs, diameter) / CircularWettedPerimeter(hs, diameter);
  };
  for (int i = 1; i <= 7; i += 2) {
    radius(At(i)) = (area_to_perimeter(i - 1) + area_to_perimeter(i + 1)) / 2.0;
  }
  auto friction = [&](int i) {
    return g * (manning * manning) * dt / std::pow(radius(At(i)), 4.0 / 3.0);
  };
  const Real loss_factor = loss * dt / length;

  // 5. Velocities extrapolated over the new sub-step.
  for (int i = 1; i <= 7; i += 2) {
    v_predicted(At(i)) = v(At(i)) + dt * (v(At(i)) - v_previous(At(i))) / dt_old;
  }

  // 6. Continuity rows at the depth points (implicit weight 0.55).
  const Real c = dt / dx;
  for (int i = 2; i <= 6; i += 2) {
    const Real ratio = area(At(i)) / top_width(At(i));
    const Real u_predicted = (v_predicted(At(i - 1)) + v_predicted(At(i + 1))) / 2.0;
    const Real u_now = (v(At(i - 1)) + v(At(i + 1))) / 2.0;
    a(i, i) = 1.0;
    a(i, i - 1) = -0.55 * c * ratio;
    a(i, i + 1) = 0.55 * c * ratio;
    if (i != 2) a(i, i - 2) = -0.275 * c * u_predicted;
    if (i != 6) a(i, i + 2) = 0.275 * c * u_predicted;
    rhs(i) = h(At(i)) - 0.45 * c * ratio * (v(At(i + 1)) - v(At(i - 1))) -
             0.225 * c * u_now * (h(At(i + 2)) - h(At(i - 2)));
    if (i == 2) rhs(i) += 0.275 * c * u_predicted * hup;
    if (i == 6) rhs(i) -= 0.275 * c * u_predicted * hdn;
  }

  // 7. Direction of the momentum advection.
  const Real velocity_sum = v(At(1)) + v(At(3)) + v(At(5)) + v(At(7));
  const bool positive = velocity_sum > 0.0 || (velocity_sum == 0.0 && upstream_level > downstream_level);

  // 8. Momentum rows at the velocity points: upwind advection, zero velocity
  // just outside the pipe on the inflow side.
  // The depths are taken perpendicular to the axis, so the water surface
  // rises along the axis by dh / cos(theta) - sin(theta) x ds: the pressure
  // term g / cos(theta) dh/ds balances gravity g sin(theta) exactly when the
  // water is at rest between equal levels.
  const Real gp = g * dt / (cos_theta * dx);
  const Real gravity_term = g * dt * std::sin(theta);
  auto outside_or = [&](int p) { return (p < 1 || p > 7) ? 0.0 : v(At(p)); };
  for (int i = 1; i <= 7; i += 2) {
    const Real vs = v_predicted(At(i));
    const Real vi = v(At(i));
    const Real fi = friction(i);
    const Real advection = positive ? 0.55 * c * vs : -0.55 * c * vs;
    a(i, i) = 1.0 + advection + 0.55 * fi * std::fabs(vs) + 0.275 * loss_factor * std::fabs(vs);
    if (positive && i != 1) a(i, i - 2) = -0.55 * c * vs;
    if (!positive && i != 7) a(i, i + 2) = 0.55 * c * vs;
    if (i != 1) a(i, i - 1) = -0.55 * gp;
    if (i != 7) a(i, i + 1) = 0.55 * gp;
    const Real dv = positive ? vi - outside_or(i - 2) : outside_or(i + 2) - vi;
    rhs(i) = vi - 0.45 * (gp * (h(At(i + 1)) - h(At(i - 1))) + c * vi * dv) -
             0.45 * fi * std::fabs(vi) * vi + gravity_term - 0.225 * loss_factor * vi * std::fabs(vi);
    if (i == 1) rhs(i) += 0.55 * gp * hup;
    if (i == 7) rhs(i) -= 0.55 * gp * hdn;
  }

  // 9. Solve.
  Real parity = 1.0;
  LuDecompose(a, n, w.PIVOT_ORDER, parity, w.ROW_SCALE);
  LuBackSubstitute(a, n, w.PIVOT_ORDER, rhs);

  // 10. New depths; a depth at or below zero replaces the profile by the line.
  bool dry = false;
  for (int i = 2; i <= 6; i += 2) {
    m.PIPE_DEPTH_OLD(i, pipe) = h(At(i));
    h(At(i)) = rhs(i);
    if (h(At(i)) <= 0.0) dry = true;
  }
  if (dry) {
    for (int i = 2; i <= 6; i += 2) h(At(i)) = straight_line(i);
    WriteSmoothingWarning(m, pipe, julian_day);
  }

  // 11. New velocities.
  for (int i = 1; i <= 7; i += 2) {
    m.PIPE_VELOCITY_OLD(i, pipe) = v(At(i));
    v(At(i)) = rhs(i);
  }

  // 12. Mean flow of the four velocity points with the new depths.
  Real q_sum = 0.0;
  for (int i = 1; i <= 7; i += 2) {
    const Real a_left = CircularFlowArea(SectionDepth(h(At(i - 1)), diameter), diameter);
    const Real a_right = CircularFlowArea(SectionDepth(h(At(i + 1)), diameter), diameter);
    q_sum += v(At(i)) * (a_left + a_right) / 2.0;
  }
  const Real q = q_sum / 4.0;

  // 13. State for the next sub-step.
  Real v_max = 0.0;
  for (int i = 2; i <= 6; i += 2) m.PIPE_DEPTH(i, pipe) = h(At(i));
  for (int i = 1; i <= 7; i += 2) {
    m.PIPE_VELOCITY(i, pipe) = v(At(i));
    v_max = std::max(v_max, std::fabs(v(At(i))));
  }
  pw.PIPE_MAX_VELOCITY(pipe) = v_max;
  m.PIPE_DLT_OLD(pipe) = dt;
  flow = q;
  m.Q_PIPE_OLD(pipe) = q;
  pw.PIPE_NO_FLOW(pipe) = false;
}

}  // namespace rv
