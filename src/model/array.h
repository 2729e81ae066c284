// Model array types.
//
// Array<T, N> owns its storage; View<T, N> aliases a contiguous slice of an
// Array (or of another View) without copying and can be re-aimed.  Both are
// indexed from 1 in every dimension and laid out column-major: the first
// index varies fastest, so (layer, segment) fields run down a column first.
// Extents are max(0, n).  Storage is zero-filled (texts blank-filled) when it
// is created.  With RV_BOUNDS_CHECK defined every index is checked.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace rv {

using Real = double;       // 8-byte real
using Int = std::int32_t;  // 4-byte integer
using Logical = bool;

namespace detail {
// Reports an index outside its extent and aborts (a programming error, never
// an input error: every index read from input is checked as it is read).
[[noreturn]] void IndexOutOfRange(int dimension, std::int64_t index, std::int64_t extent);
// Reports storage whose size overflows or cannot be had; stops the run.
[[noreturn]] void StorageUnavailable(std::int64_t elements, std::size_t element_bytes);
// Bytes of all array storage created so far in the process (never reduced
// when storage is freed): what a creation sequence cost is the difference of
// two readings.
inline std::int64_t storage_bytes_created = 0;
}  // namespace detail

// Fixed-length text of N characters, blank-padded.  Comparison is over the
// whole N characters, so "ON" never equals "      ON".
template <int N>
struct Text {
  std::array<char, N> chars;

  Text() { chars.fill(' '); }
  Text(std::string_view s) { Assign(s); }  // NOLINT: implicit from literals is intended

  void Assign(std::string_view s) {
    chars.fill(' ');
    std::copy_n(s.data(), std::min<std::size_t>(s.size(), N), chars.data());
  }
  Text& operator=(std::string_view s) {
    Assign(s);
    return *this;
  }
  static constexpr int Length() { return N; }
  std::string_view View() const { return std::string_view(chars.data(), N); }
  std::string Str() const { return std::string(chars.data(), N); }
  // The text up to its last non-blank character.
  std::string_view Trimmed() const {
    std::string_view v = View();
    std::size_t end = v.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : v.substr(0, end + 1);
  }
  bool IsBlank() const { return Trimmed().empty(); }
  bool operator==(const Text& o) const { return chars == o.chars; }
  bool operator==(std::string_view s) const { return *this == Text(s); }
};

// Index arithmetic shared by arrays and views.
template <int N>
struct Shape {
  std::array<std::int64_t, N> extent{};
  std::int64_t size = 0;

  template <class... I>
  std::int64_t Offset(I... index) const {
    static_assert(sizeof...(I) == N, "wrong number of indices");
    const std::int64_t idx[N] = {static_cast<std::int64_t>(index)...};
#ifdef RV_BOUNDS_CHECK
    for (int d = 0; d < N; ++d) {
      if (idx[d] < 1 || idx[d] > extent[d]) detail::IndexOutOfRange(d + 1, idx[d], extent[d]);
    }
#endif
    std::int64_t off = idx[N - 1] - 1;
    for (int d = N - 2; d >= 0; --d) off = off * extent[d] + (idx[d] - 1);
    return off;
  }
};

template <class T, int N>
class View;

// Common element access of arrays and views.
template <class T, int N>
class Indexed {
 public:
  template <class... I>
  T& operator()(I... index) {
    return data_[shape_.Offset(index...)];
  }
  template <class... I>
  const T& operator()(I... index) const {
    return data_[shape_.Offset(index...)];
  }
  // Extent of dimension d, counted from 1.
  std::int64_t Extent(int d) const { return shape_.extent[d - 1]; }
  // Extent as a 4-byte integer (for loop bounds).
  Int Count(int d) const { return static_cast<Int>(shape_.extent[d - 1]); }
  std::int64_t Size() const { return shape_.size; }
  bool Empty() const { return shape_.size == 0; }
  T* Data() { return data_; }
  const T* Data() const { return data_; }
  T* begin() { return data_; }
  T* end() { return data_ + shape_.size; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + shape_.size; }
  void Fill(const T& v) { std::fill(data_, data_ + shape_.size, v); }

  // View of the elements whose last index is `last` (N - 1 dimensions).
  View<T, N - 1> Slice(std::int64_t last) requires(N > 1);
  // View of the elements whose last index runs first .. first + count - 1
  // (count taken as max(0, count)).
  View<T, N> Range(std::int64_t first, std::int64_t count);

 protected:
  T* data_ = nullptr;
  Shape<N> shape_{};
  template <class, int>
  friend class Indexed;
};

// Owning array.
template <class T, int N>
class Array : public Indexed<T, N> {
 public:
  Array() = default;
  Array(const Array&) = delete;
  Array& operator=(const Array&) = delete;

  // Creates storage with extents max(0, n) each, zero-filled.  Sizes are
  // computed in 64 bits; a size that overflows or cannot be had stops the run.
  template <class... E>
  void Create(E... extents) {
    static_assert(sizeof...(E) == N, "wrong number of extents");
    const std::int64_t ext[N] = {std::max<std::int64_t>(0, static_cast<std::int64_t>(extents))...};
    std::int64_t size = 1;
    for (int d = 0; d < N; ++d) {
      if (ext[d] != 0 && size > INT64_MAX / ext[d]) detail::StorageUnavailable(-1, sizeof(T));
      size *= ext[d];
    }
    constexpr std::int64_t kMaxBytes = std::int64_t{1} << 40;  // 1 TiB: nothing real asks more
    if (size > kMaxBytes / static_cast<std::int64_t>(sizeof(T))) {
      detail::StorageUnavailable(size, sizeof(T));
    }
    std::unique_ptr<T[]> block(new (std::nothrow) T[static_cast<std::size_t>(size)]());
    if (!block && size > 0) detail::StorageUnavailable(size, sizeof(T));
    detail::storage_bytes_created += size * static_cast<std::int64_t>(sizeof(T));
    owned_ = std::move(block);
    this->data_ = owned_.get();
    for (int d = 0; d < N; ++d) this->shape_.extent[d] = ext[d];
    this->shape_.size = size;
  }
  // Releases the storage; the array then has extent 0 in every dimension.
  void Free() {
    owned_.reset();
    this->data_ = nullptr;
    this->shape_ = Shape<N>{};
  }
  bool Allocated() const { return owned_ != nullptr; }

 private:
  std::unique_ptr<T[]> owned_;
};

// Non-owning alias of contiguous storage with its own extents.
template <class T, int N>
class View : public Indexed<T, N> {
 public:
  View() = default;
  View(T* data, const std::array<std::int64_t, N>& extents) { Aim(data, extents); }
  // Aims the view at the whole of an array or another view.
  void Aim(Indexed<T, N>& whole) {
    this->data_ = whole.Data();
    this->shape_ = Shape<N>{};
    for (int d = 0; d < N; ++d) this->shape_.extent[d] = whole.Extent(d + 1);
    this->shape_.size = whole.Size();
  }
  void Aim(const View& other) { *this = other; }
  void Aim(T* data, const std::array<std::int64_t, N>& extents) {
    this->data_ = data;
    this->shape_.size = 1;
    for (int d = 0; d < N; ++d) {
      this->shape_.extent[d] = std::max<std::int64_t>(0, extents[d]);
      this->shape_.size *= this->shape_.extent[d];
    }
  }
};

template <class T, int N>
View<T, N - 1> Indexed<T, N>::Slice(std::int64_t last) requires(N > 1) {
  std::array<std::int64_t, N - 1> ext{};
  std::int64_t inner = 1;
  for (int d = 0; d < N - 1; ++d) {
    ext[d] = shape_.extent[d];
    inner *= ext[d];
  }
#ifdef RV_BOUNDS_CHECK
  if (last < 1 || last > shape_.extent[N - 1])
    detail::IndexOutOfRange(N, last, shape_.extent[N - 1]);
#endif
  return View<T, N - 1>(data_ == nullptr ? nullptr : data_ + inner * (last - 1), ext);
}

template <class T, int N>
View<T, N> Indexed<T, N>::Range(std::int64_t first, std::int64_t count) {
  count = std::max<std::int64_t>(0, count);
  std::array<std::int64_t, N> ext = shape_.extent;
  std::int64_t inner = 1;
  for (int d = 0; d < N - 1; ++d) inner *= ext[d];
  ext[N - 1] = count;
#ifdef RV_BOUNDS_CHECK
  if (count > 0 && (first < 1 || first + count - 1 > shape_.extent[N - 1])) {
    detail::IndexOutOfRange(N, first + count - 1, shape_.extent[N - 1]);
  }
#endif
  T* start = (data_ == nullptr || count == 0) ? data_ : data_ + inner * (first - 1);
  return View<T, N>(start, ext);
}

// Copies every element of `from` into `to`, in storage order; both hold the
// same number of elements (an array and its saved copy, or views of them).
template <class From, class To>
void CopyWhole(const From& from, To& to) {
#ifdef RV_BOUNDS_CHECK
  if (from.Size() != to.Size()) detail::IndexOutOfRange(0, to.Size(), from.Size());
#endif
  std::copy(from.begin(), from.end(), to.begin());
}

// Creates each listed one-dimensional array with extent n.
template <class... Arrays>
void CreateEach(std::int64_t n, Arrays&... arrays) {
  (arrays.Create(n), ...);
}

// Creates each listed array with the same extents, e.g.
//   CreateEach(Extents(nl, ns), m.U_SAVED, m.W_SAVED);
template <std::size_t N, class... Arrays>
void CreateEach(const std::array<std::int64_t, N>& extents, Arrays&... arrays) {
  (std::apply([&arrays](auto... e) { arrays.Create(e...); }, extents), ...);
}

template <class... E>
std::array<std::int64_t, sizeof...(E)> Extents(E... e) {
  return {static_cast<std::int64_t>(e)...};
}

}  // namespace rv
