// Internal to the transport unit: the column range of the branch a step
// entry works on, and the nine QUICKEST tables of each direction family.
#pragma once

#include <array>

#include "model/model.h"
#include "transport/quickest.h"

namespace rv {

// The current indices a step entry reads.
struct BranchColumns {
  Int jw, kt, cus, ds;
  explicit BranchColumns(const Model& m)
      : jw(m.CURRENT_WATERBODY),
        kt(m.CURRENT_SURFACE_LAYER),
        cus(m.CURRENT_UPSTREAM_SEGMENT),
        ds(m.CURRENT_DOWNSTREAM_SEGMENT) {}
};

// CURRENT_SEGMENT as a column loop over first .. last leaves it.
inline Int ColumnLoopEnd(Int first, Int last) { return first <= last ? last + 1 : first; }

// The tables of one family in the order of the members of QuickestStencil:
// horizontal tables are indexed (layer, segment, direction), vertical ones
// (layer, direction, waterbody).
using StencilTables = std::array<Array<Real, 3>*, 9>;

inline StencilTables HorizontalStencilTables(TransportWork& t) {
  return {&t.HORIZONTAL_LINEAR_WEIGHT_DOWNSTREAM, &t.HORIZONTAL_DONOR_LENGTH_SQUARED,
          &t.HORIZONTAL_LINEAR_WEIGHT_DONOR,      &t.HORIZONTAL_QUICKEST_DENOMINATOR_1,
          &t.HORIZONTAL_QUICKEST_DENOMINATOR_2,   &t.HORIZONTAL_QUICKEST_DENOMINATOR_3,
          &t.HORIZONTAL_QUICKEST_GRADIENT_1,      &t.HORIZONTAL_QUICKEST_GRADIENT_2,
          &t.HORIZONTAL_QUICKEST_GRADIENT_3};
}

inline StencilTables VerticalStencilTables(TransportWork& t) {
  return {&t.VERTICAL_LINEAR_WEIGHT_DOWNSTREAM, &t.VERTICAL_DONOR_HEIGHT_SQUARED,
          &t.VERTICAL_LINEAR_WEIGHT_DONOR,      &t.VERTICAL_QUICKEST_DENOMINATOR_1,
          &t.VERTICAL_QUICKEST_DENOMINATOR_2,   &t.VERTICAL_QUICKEST_DENOMINATOR_3,
          &t.VERTICAL_QUICKEST_GRADIENT_1,      &t.VERTICAL_QUICKEST_GRADIENT_2,
          &t.VERTICAL_QUICKEST_GRADIENT_3};
}

inline std::array<Real*, 9> StencilMembers(QuickestStencil& w) {
  return {&w.linear_downstream, &w.donor_squared, &w.linear_donor,
          &w.denominator_1,     &w.denominator_2, &w.denominator_3,
          &w.gradient_1,        &w.gradient_2,    &w.gradient_3};
}

inline QuickestStencil LoadStencil(const StencilTables& tables, Int a, Int b, Int c) {
  QuickestStencil w;
  const std::array<Real*, 9> members = StencilMembers(w);
  for (std::size_t n = 0; n < members.size(); ++n) *members[n] = (*tables[n])(a, b, c);
  return w;
}

inline void StoreStencil(const StencilTables& tables, Int a, Int b, Int c, QuickestStencil w) {
  const std::array<Real*, 9> members = StencilMembers(w);
  for (std::size_t n = 0; n < members.size(); ++n) (*tables[n])(a, b, c) = *members[n];
}

}  // namespace rv
