// Unsteady flow in a circular culvert: one pipe advanced by one sub-step on a
// staggered grid of 7 points (velocities at the odd points 1, 3, 5, 7, depths
// at the even points 2, 4, 6), with the water levels of the two connected
// segments as boundary conditions, Manning friction, a minor-loss term,
// gravity along the slope and the pressure slot of a full section.
#pragma once

#include "model/array.h"

namespace rv {

struct Model;

// Creates the solver's work storage; called once at start-up, before the
// pipe unit's set-up entry.
void AllocateCulvertArrays(Model& m);

// Advances pipe `pipe` (1 to PIPE_COUNT) by one sub-step of `dt` seconds
// between the upstream and downstream water levels `upstream_level` and
// `downstream_level` (m; a freely discharging end is passed as its invert
// plus the critical depth), and returns in `flow` the mean flow of the
// sub-step (m3/s, positive downstream).  The current-pipe values of the
// culvert work storage must hold this pipe's properties.  A depth that comes
// out at zero or below replaces the depth profile by a straight line and
// writes one line to "culvert.wrn" naming the pipe and `julian_day`.
void DynamicCulvertStep(Model& m, Real upstream_level, Real downstream_level, Real& flow, Int pipe,
                        Real dt, Real julian_day);

// Crout LU decomposition with implicit (row-scaled) partial pivoting of the
// leading n x n block of `a`, in place; `pivot_order` receives the row
// interchanges, `parity` +1 or -1 for an even or odd number of them, and
// `row_scale` is the storage of the scale factors.  A zero pivot is replaced
// by 1e-20.
void LuDecompose(Indexed<Real, 2>& a, Int n, Indexed<Int, 1>& pivot_order, Real& parity,
                 Indexed<Real, 1>& row_scale);
// Forward and back substitution with the factors of LuDecompose; `b` holds
// the right-hand side on entry and the solution on return.
void LuBackSubstitute(const Indexed<Real, 2>& a, Int n, const Indexed<Int, 1>& pivot_order,
                      Indexed<Real, 1>& b);

}  // namespace rv
