// Pieces of text shared by the output-file headers written at set-up and the
// records the output phase appends: the title block, lists of values written
// a fixed number to a line, left-adjusted labels, the value block of one
// profile, and the waterbody an output segment belongs to.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "model/model.h"
#include "platform/format.h"

namespace rv {

constexpr Int kTitleLines = 11;

// The 11 title lines, each as its full 72 characters.
void WriteTitle(Model& m, int unit);

// Lines that a list of n items written `per_line` to a line takes: one line
// even for an empty list.
Int LinesOf(Int n, Int per_line);

// Writes items 1 .. n, `per_line` to a line, each put into the line by
// `put_value`(record, j); an empty list writes one empty line.
template <class PutValue>
void WriteList(Model& m, int unit, Int n, Int per_line, PutValue&& put_value) {
  Record r;
  for (Int j = 1; j <= n; ++j) {
    if (j > 1 && (j - 1) % per_line == 0) r.NewLine();
    put_value(r, j);
  }
  WriteRecord(m.io, unit, r);
}

// A text with its leading blanks removed, blank-filled to `width` characters.
std::string LeftAdjusted(std::string_view s, std::size_t width);

// One profile block of segment i: a line with the label (left-adjusted in 8
// columns) and the number of values, then the values of layers kt ..
// K_BOTTOM(i), 8 to a line, each put into the line by `put_value`(record, k, i).
template <class PutValue>
void WriteProfileBlock(Model& m, int unit, std::string_view label, Int kt, Int i,
                       PutValue&& put_value) {
  const Int n = m.K_BOTTOM(i) - kt + 1;
  Record r;
  r.Text(LeftAdjusted(label, 8)).Int(n, 4);
  for (Int v = 1; v <= n; ++v) {
    if ((v - 1) % 8 == 0) r.NewLine();
    put_value(r, kt + v - 1, i);
  }
  WriteRecord(m.io, unit, r);
}

// The file of time-series location j: the time-series file name up to its
// first "." (nothing when it has none), "_", j and ".opt".
std::string TimeSeriesFileName(const Model& m, Int j);

// The waterbody whose segment range holds a segment that an output names;
// a segment on a boundary column of a waterbody (which the time-series
// locations may use) belongs to that waterbody when no range holds it.  A
// segment outside every waterbody stops the run naming the item ("`item`
// `number`", formed only then: the outputs of a step call this).
Int WaterbodyOfOutputSegment(const Model& m, Int segment, std::string_view item, Int number);

}  // namespace rv
