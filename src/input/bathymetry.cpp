// The bathymetry file of each waterbody.
//
// After a title line, blocks of reals ten to a line in 8-column fields (no
// label column), each block after two skipped lines: segment lengths, water
// surface elevations, orientations and friction values of the segments from
// the one before the waterbody's first segment to the one after its last,
// the layer heights, and then the layer widths of each of those segments.
#include <string>

#include "input/control_cards.h"
#include "input/control_input.h"
#include "model/model.h"
#include "platform/card_reader.h"

namespace rv {

namespace {

constexpr Int kValuesPerLine = 10;

// Reads a block of n values after its two skipped lines: `store(k, value)`
// for k = 1 .. n.
template <class F>
void ReadBlock(CardReader& file, Int n, const char* name, Int index_offset, Int second_index,
               F&& store) {
  file.SkipHeader();
  for (Int k = 1; k <= n; ++k) {
    if ((k - 1) % kValuesPerLine == 0) file.NextLine();
    const ControlItem item{name, k + index_offset, second_index};
    store(k, file.Real(static_cast<int>((k - 1) % kValuesPerLine), item.Str()));
  }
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
    CardReader file(m.io, unit);
    file.SkipLines(1);
    ReadBlock(file, segments, "SEGMENT_LENGTH", offset, 0,
              [&](Int k, Real v) { m.SEGMENT_LENGTH(k + offset) = v; });
    ReadBlock(file, segments, "ELWS", offset, 0, [&](Int k, Real v) { m.ELWS(k + offset) = v; });
    ReadBlock(file, segments, "SEGMENT_ORIENTATION", offset, 0,
              [&](Int k, Real v) { m.SEGMENT_ORIENTATION(k + offset) = v; });
    ReadBlock(file, segments, "SEGMENT_FRICTION", offset, 0,
              [&](Int k, Real v) { m.SEGMENT_FRICTION(k + offset) = v; });
    ReadBlock(file, m.LAYER_COUNT, "LAYER_HEIGHT", 0, jw,
              [&](Int k, Real v) { m.LAYER_HEIGHT(k, jw) = v; });
    for (Int i = first; i <= last; ++i) {
      ReadBlock(file, m.LAYER_COUNT, "WIDTH", 0, i, [&](Int k, Real v) { m.WIDTH(k, i) = v; });
    }
    m.io.Close(unit);
  }
}

}  // namespace rv
