// Internal to the transport unit: the column range of the branch a step
// entry works on, and the nine QUICKEST tables of each direction family.
#pragma once

#include <array>
#include <cstdint>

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

// Stops the program when the step work of the current branch was not formed
// for the model's current step, DLT, surface layer and first segment (nor,
// with bounds checks, from the current inputs).
void CheckStepWork(const Model& m);

// The column shift (-1 to 2) of stencil cell n (1 to 3) in a code of
// HORIZONTAL_STENCIL, plus 1: the index of the cell's column among I-1 .. I+2.
inline Int StencilColumn(Int code, int n) { return (code >> (2 * (n - 1))) & 3; }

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

inline void StoreStencil(const StencilTables& tables, Int a, Int b, Int c, QuickestStencil w) {
  const std::array<Real*, 9> members = StencilMembers(w);
  for (std::size_t n = 0; n < members.size(); ++n) (*tables[n])(a, b, c) = *members[n];
}

// The face loops read their operands through columns and table families
// formed once per column, so that no index arithmetic beyond the layer is
// left inside the loop over the faces of a column.

// Column i of a (layer, segment) or (layer, waterbody) array: element k at
// [k].  The column is checked when it is formed and, with RV_BOUNDS_CHECK,
// every layer as it is read.
template <class T>
class LayerColumn {
 public:
  LayerColumn(T* first, Int extent) : first_(first), extent_(extent) {}
  T& operator[](Int k) const {
#ifdef RV_BOUNDS_CHECK
    if (k < 1 || k > extent_) detail::IndexOutOfRange(1, k, extent_);
#endif
    return first_[k - 1];
  }

 private:
  T* first_;
  [[maybe_unused]] Int extent_;
};

template <class T>
LayerColumn<T> ColumnOf(Indexed<T, 2>& a, Int i) {
  return {&a(1, i), a.Count(1)};
}
template <class T>
LayerColumn<const T> ColumnOf(const Indexed<T, 2>& a, Int i) {
  return {&a(1, i), a.Count(1)};
}

// A one-dimensional (layer) array as a column.
template <class T>
LayerColumn<T> ColumnOf(Indexed<T, 1>& a) {
  return {a.Data(), a.Count(1)};
}

// The step work of the face between segments I and I+1 (layer by layer).
struct HorizontalWorkColumns {
  LayerColumn<Int> stencil;
  LayerColumn<Real> a1, a2, a3;  // flux coefficients (QUICKEST)
  LayerColumn<Real> e1, e2, e3;  // face weights (ULTIMATE)
  LayerColumn<Real> d1, d2, d3;  // dispersion coefficients (ULTIMATE)
  LayerColumn<Real> courant;     // (ULTIMATE)
  LayerColumn<Real> conductance;  // (upwind)
  HorizontalWorkColumns(TransportWork& t, Int i)
      : stencil(ColumnOf(t.HORIZONTAL_STENCIL, i)),
        a1(ColumnOf(t.HORIZONTAL_FLUX_COEFFICIENT_1, i)),
        a2(ColumnOf(t.HORIZONTAL_FLUX_COEFFICIENT_2, i)),
        a3(ColumnOf(t.HORIZONTAL_FLUX_COEFFICIENT_3, i)),
        e1(ColumnOf(t.HORIZONTAL_FACE_WEIGHT_1, i)),
        e2(ColumnOf(t.HORIZONTAL_FACE_WEIGHT_2, i)),
        e3(ColumnOf(t.HORIZONTAL_FACE_WEIGHT_3, i)),
        d1(ColumnOf(t.HORIZONTAL_DISPERSION_COEFFICIENT_1, i)),
        d2(ColumnOf(t.HORIZONTAL_DISPERSION_COEFFICIENT_2, i)),
        d3(ColumnOf(t.HORIZONTAL_DISPERSION_COEFFICIENT_3, i)),
        courant(ColumnOf(t.HORIZONTAL_COURANT, i)),
        conductance(ColumnOf(t.HORIZONTAL_CONDUCTANCE, i)) {}
};

// The step work of the interfaces of column I.
struct VerticalWorkColumns {
  LayerColumn<Real> e1, e2, e3;  // face weights
  LayerColumn<Real> courant, ratio, reciprocal, next, self, previous;  // (ULTIMATE)
  VerticalWorkColumns(TransportWork& t, Int i)
      : e1(ColumnOf(t.VERTICAL_FACE_WEIGHT_1, i)),
        e2(ColumnOf(t.VERTICAL_FACE_WEIGHT_2, i)),
        e3(ColumnOf(t.VERTICAL_FACE_WEIGHT_3, i)),
        courant(ColumnOf(t.VERTICAL_COURANT, i)),
        ratio(ColumnOf(t.VERTICAL_LIMITER_RATIO, i)),
        reciprocal(ColumnOf(t.VERTICAL_LIMITER_RATIO_RECIPROCAL, i)),
        next(ColumnOf(t.VERTICAL_LIMITER_CURVATURE_NEXT, i)),
        self(ColumnOf(t.VERTICAL_LIMITER_CURVATURE_SELF, i)),
        previous(ColumnOf(t.VERTICAL_LIMITER_CURVATURE_PREVIOUS, i)) {}
  LimiterFactors Limiter(Int k) const { return {ratio[k], next[k], self[k], previous[k], reciprocal[k]}; }
  void SetLimiter(Int k, const LimiterFactors& f) const {
    ratio[k] = f.r;
    reciprocal[k] = f.rinv;
    next[k] = f.fn;
    self[k] = f.fs;
    previous[k] = f.fp;
  }
};

// The three stencil cells of a face in index order.
struct StencilCells {
  Real c1, c2, c3;
};

// Columns I-1 .. `last` (at most I+2) of a field, read by stencil code: one
// pointer and the field's column stride, so that a cell costs one load.
// With RV_BOUNDS_CHECK every cell read is checked.
class StencilColumns {
 public:
  StencilColumns(const Indexed<Real, 2>& field, Int i, [[maybe_unused]] Int last)
      : first_(&field(1, i - 1)), stride_(field.Extent(1)) {
#ifdef RV_BOUNDS_CHECK
    if (last > field.Count(2)) detail::IndexOutOfRange(2, last, field.Count(2));
    columns_ = last - i + 2;
    layers_ = field.Count(1);
#endif
  }
  StencilCells Cells(Int code, Int k) const {
    return {At(StencilColumn(code, 1), k), At(StencilColumn(code, 2), k), At(StencilColumn(code, 3), k)};
  }

 private:
  Real At(Int column, Int k) const {
#ifdef RV_BOUNDS_CHECK
    if (column >= columns_) detail::IndexOutOfRange(2, column, columns_);
    if (k < 1 || k > layers_) detail::IndexOutOfRange(1, k, layers_);
#endif
    return first_[(k - 1) + column * stride_];
  }
  const Real* first_;
  std::int64_t stride_;
#ifdef RV_BOUNDS_CHECK
  Int columns_ = 0, layers_ = 0;
#endif
};

// The tables of one family (the nine of QuickestStencil, then for the
// horizontal family the three dispersion weights), all of one shape, read
// at one offset per face.
class StencilFamily {
 public:
  // `dispersion` may be null (the vertical family has none).
  StencilFamily(const StencilTables& tables, const std::array<Array<Real, 3>*, 3>* dispersion)
      : first_(tables[0]->Count(1)), second_(tables[0]->Count(2)) {
    for (std::size_t n = 0; n < tables.size(); ++n) data_[n] = tables[n]->Data();
    if (dispersion != nullptr) {
      for (std::size_t n = 0; n < 3; ++n) data_[9 + n] = (*dispersion)[n]->Data();
    }
#ifdef RV_BOUNDS_CHECK
    size_ = tables[0]->Size();
#endif
  }
  // Offset of element (1, b, c), the first of a column.
  std::int64_t ColumnStart(Int b, Int c) const {
#ifdef RV_BOUNDS_CHECK
    if (b < 1 || b > second_) detail::IndexOutOfRange(2, b, second_);
    if (c < 1 || std::int64_t{c} * first_ * second_ > size_) detail::IndexOutOfRange(3, c, 0);
#endif
    return first_ * ((b - 1) + std::int64_t{second_} * (c - 1));
  }
  // Offset of element (k, b, c) of the column that starts at `start`.
  std::int64_t At(std::int64_t start, Int k) const {
#ifdef RV_BOUNDS_CHECK
    if (k < 1 || k > first_) detail::IndexOutOfRange(1, k, first_);
#endif
    return start + (k - 1);
  }
  QuickestStencil Load(std::int64_t o) const {
    return {data_[0][o], data_[1][o], data_[2][o], data_[3][o], data_[4][o],
            data_[5][o], data_[6][o], data_[7][o], data_[8][o]};
  }
  // Dispersion weight n (1 to 3) at offset o.
  Real Dispersion(int n, std::int64_t o) const { return data_[8 + n][o]; }

 private:
  std::array<const Real*, 12> data_{};
  std::int64_t first_;
  Int second_;
#ifdef RV_BOUNDS_CHECK
  std::int64_t size_ = 0;
#endif
};

}  // namespace rv
