/*
 * Builds the text pieces of the output headers and finds the waterbody of an output segment,
 * trying the exact ranges before the boundary columns.
 */
#include "setup/output_text.h"

#include "platform/diagnostics.h"
#include "setup/structure_tables.h"

namespace rv {

void WriteTitle(Model& m, int unit) {
  for (Int l = 1; l <= kTitleLines; ++l) m.io.WriteLine(unit, m.TITLE(l).View());
}

Int LinesOf(Int n, Int per_line) {
  // Must agree with the line breaks of WriteList: 20 items at 20 to a line give 1 line, 21 give 2,
  // and 0 still gives 1.
  return n <= per_line ? 1 : (n + per_line - 1) / per_line;
}

std::string LeftAdjusted(std::string_view s, std::size_t width) {
  const std::size_t first = s.find_first_not_of(' ');
  std::string t(first == std::string_view::npos ? std::string_view() : s.substr(first));
  // A text longer than `width` is cut here.
  t.resize(width, ' ');
  return t;
}

std::string TimeSeriesFileName(const Model& m, Int j) {
  const std::string_view name = m.TIME_SERIES_FILE_NAME.View();
  const std::size_t dot = name.find('.');
  const std::string stem(dot == std::string_view::npos ? std::string_view() : name.substr(0, dot));
  return stem + "_" + std::to_string(j) + ".opt";
}

Int WaterbodyOfOutputSegment(const Model& m, Int segment, std::string_view item, Int number) {
  Int jw = WaterbodyOfSegment(m, segment);
  // Runs only when no range holds the segment; each range is widened by one column at both ends,
  // and the lowest-numbered waterbody that fits wins.
  for (Int w = 1; w <= m.WATERBODY_COUNT && jw == 0; ++w) {
    if (m.BRANCH_UPSTREAM_SEGMENT(m.WATERBODY_FIRST_BRANCH(w)) - 1 <= segment &&
        segment <= m.BRANCH_DOWNSTREAM_SEGMENT(m.WATERBODY_LAST_BRANCH(w)) + 1) {
      jw = w;
    }
  }
  if (jw == 0) {
    StopInputError(std::string(item) + " " + std::to_string(number) + ": its segment " +
                   std::to_string(segment) + " lies in no waterbody");
  }
  return jw;
}

}  // namespace rv
