// The plain tridiagonal solver of the hydrodynamic solver (Thomas algorithm),
// shared by the free surface of a branch and the implicit vertical viscosity
// of a face column.
#pragma once

#include "model/array.h"

namespace rv {

// Solves rows first .. last of  lower(i) x(i-1) + diagonal(i) x(i) +
// upper(i) x(i+1) = rhs(i)  (lower(first) and upper(last) are not read).
// pivot(i) and eliminated(i) receive the forward elimination; x(i) the
// solution.  Each argument is a callable giving a reference to element i, so
// that one routine serves rows stored per segment and per layer.
template <class Lower, class Diagonal, class Upper, class Rhs, class Pivot, class Eliminated,
          class Solution>
void SolveTridiagonal(Int first, Int last, Lower&& lower, Diagonal&& diagonal, Upper&& upper,
                      Rhs&& rhs, Pivot&& pivot, Eliminated&& eliminated, Solution&& x) {
  pivot(first) = diagonal(first);
  eliminated(first) = rhs(first) / diagonal(first);
  for (Int i = first + 1; i <= last; ++i) {
    pivot(i) = diagonal(i) - lower(i) * upper(i - 1) / pivot(i - 1);
    eliminated(i) = (rhs(i) - lower(i) * eliminated(i - 1)) / pivot(i);
  }
  x(last) = eliminated(last);
  for (Int i = last - 1; i >= first; --i) x(i) = eliminated(i) - upper(i) * x(i + 1) / pivot(i);
}

}  // namespace rv
