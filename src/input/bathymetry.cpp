// The bathymetry file of each waterbody.
//
// After a title line, blocks of reals ten to a line in 8-column fields (no
// label column), each block after two skipped lines: segment lengths, water
// surface elevations, orientations and friction values of the segments from
// the one before the waterbody's first segment to the one after its last,
// the layer heights, and then the layer widths of each of those segments.
#include <string>
#include <unordered_map>

#include "input/control_cards.h"
#include "input/control_input.h"
#include "model/model.h"
#include "platform/card_reader.h"
#include "platform/diagnostics.h"

namespace rv {

namespace {

constexpr Int kValuesPerLine = 10;

// What a value of a block must be: anything, or positive where the grid
// divides by it (the length of a segment of a branch, the height of an
// active layer), or not negative (a width; 0 marks a cell below the bottom),
// or 0 (the width of the bottom boundary layer of a segment of a branch: the
// bottom active layer lies above it, and the grid reads the layer below that).
enum class Need { kAny, kPositive, kNotNegative, kZero };

// Lengths, heights and widths of a real waterbody lie between a millimetre
// and a thousand kilometres; beyond them the grid's ratios overflow or divide
// by almost nothing.
constexpr Real kSmallestSize = 1.0e-3;  // m
constexpr Real kLargestSize = 1.0e6;    // m

// Where the values of a block were read, kept for the geometry's checks
// (null: not kept).
using Places = std::unordered_map<std::string, std::string>;

// Reads a block of n values after its two skipped lines: `store(k, value)`
// for k = 1 .. n, after `need(k)` says what value k must be.
template <class F, class N>
void ReadBlock(CardReader& file, Int n, const char* name, Int index_offset, Int second_index,
               Places* places, F&& store, N&& need) {
  file.SkipHeader();
  for (Int k = 1; k <= n; ++k) {
    if ((k - 1) % kValuesPerLine == 0) file.NextLine();
    const int field = static_cast<int>((k - 1) % kValuesPerLine) + 1;
    const std::string what = ControlItem{name, k + index_offset, second_index}.Str();
    const Real v = file.Real(field, what);
    const Need rule = need(k);
    if (rule == Need::kPositive && !(v > 0.0)) {
      file.Fail(field, what, "the value must be positive: the grid divides by it");
    }
    if ((rule == Need::kNotNegative || rule == Need::kZero) && v < 0.0) {
      file.Fail(field, what, "a width cannot be negative");
    }
    const bool sized = rule == Need::kPositive || (rule == Need::kNotNegative && v > 0.0);
    if (sized && !(v >= kSmallestSize && v <= kLargestSize)) {
      file.Fail(field, what,
                "the value lies outside 0.001 .. 1000000 m, the sizes a waterbody can have");
    }
    if (rule == Need::kZero && v > 0.0) {
      file.Fail(field, what,
                "the bottom layer of a segment of a branch is a boundary layer: its width must be 0");
    }
    if (places != nullptr) {
      (*places)[what] = InputLocation(file.FileName(), file.LineNumber(),
                                      std::to_string(field) + " (" + what + ")");
    }
    store(k, v);
  }
}

template <class F>
void ReadBlock(CardReader& file, Int n, const char* name, Int index_offset, Int second_index,
               Places* places, F&& store) {
  ReadBlock(file, n, name, index_offset, second_index, places, store,
            [](Int) { return Need::kAny; });
}

}  // namespace

void ReadBathymetry(Model& m) {
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    const Int unit = m.BATHYMETRY_UNIT(jw);
    const Int first = m.BRANCH_UPSTREAM_SEGMENT(m.WATERBODY_FIRST_BRANCH(jw)) - 1;
    const Int last = m.BRANCH_DOWNSTREAM_SEGMENT(m.WATERBODY_LAST_BRANCH(jw)) + 1;
    const Int segments = last - first + 1;
    const Int offset = first - 1;  // value k of a segment block is segment k + offset
    m.io.OpenExisting(unit, m.BATHYMETRY_FILE(jw).View());
    CardReader file(m.io, unit, CardReader::Layout::kUnlabelled);
    Places* places = &m.input.bathymetry;
    file.SkipLines(1);
    // The boundary segments at both ends of a branch may have any length;
    // a segment of a branch holds water and needs a positive one.
    const auto in_a_branch = [&](Int i) {
      for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
        if (m.BRANCH_UPSTREAM_SEGMENT(jb) <= i && i <= m.BRANCH_DOWNSTREAM_SEGMENT(jb)) return true;
      }
      return false;
    };
    ReadBlock(
        file, segments, "SEGMENT_LENGTH", offset, 0, places,
        [&](Int k, Real v) { m.SEGMENT_LENGTH(k + offset) = v; },
        [&](Int k) { return in_a_branch(k + offset) ? Need::kPositive : Need::kAny; });
    ReadBlock(file, segments, "ELWS", offset, 0, places,
              [&](Int k, Real v) { m.ELWS(k + offset) = v; });
    ReadBlock(file, segments, "SEGMENT_ORIENTATION", offset, 0, nullptr,
              [&](Int k, Real v) { m.SEGMENT_ORIENTATION(k + offset) = v; });
    ReadBlock(file, segments, "SEGMENT_FRICTION", offset, 0, nullptr,
              [&](Int k, Real v) { m.SEGMENT_FRICTION(k + offset) = v; });
    // Layers 2 .. LAYER_COUNT - 1 can hold water; layers 1 and LAYER_COUNT
    // are boundary layers.
    ReadBlock(
        file, m.LAYER_COUNT, "LAYER_HEIGHT", 0, jw, places,
        [&](Int k, Real v) { m.LAYER_HEIGHT(k, jw) = v; },
        [&](Int k) { return (k > 1 && k < m.LAYER_COUNT) ? Need::kPositive : Need::kAny; });
    for (Int i = first; i <= last; ++i) {
      const bool branch_segment = in_a_branch(i);
      ReadBlock(
          file, m.LAYER_COUNT, "WIDTH", 0, i, places, [&](Int k, Real v) { m.WIDTH(k, i) = v; },
          [&](Int k) {
            return branch_segment && k == m.LAYER_COUNT ? Need::kZero : Need::kNotNegative;
          });
    }
    m.io.Close(unit);
  }
}

}  // namespace rv
