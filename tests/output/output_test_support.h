// Helpers of the output tests: the small deck of the set-up tests with the
// text items every report prints, the schedule of one output kind set to be
// due, and the lines of a written file.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../setup/tables_fixture.h"
#include "model/model.h"

namespace rv::testing {

// MakeDeck(spec) with a title, the date of day 100.75 (10 April 2001), the
// degree sign and the escape character.
inline std::unique_ptr<Model> OutputDeck(const DeckSpec& spec) {
  auto owner = MakeDeck(spec);
  Model& m = *owner;
  m.TITLE(1) = "Snapshot deck";
  m.TITLE(11) = "Run stamp";
  m.JDAY = 100.75;
  m.MONTH_NAME = "    April";
  m.DAY_OF_MONTH = 10;
  m.DAY_TEXT = " 10";
  m.CALENDAR_YEAR = 2001;
  m.DEGREE_TEXT =
      "\xF8"
      "C";
  m.ESC_CHAR = "\x1B";
  return owner;
}

// The date list of a per-waterbody output kind of waterbody 1: one date,
// `first`, every `frequency` days, the later entries past any day tested.
inline void OneDate(Array<Real, 2>& dates, Array<Real, 2>& frequencies, Real first,
                    Real frequency) {
  for (Int p = 1; p <= dates.Count(1); ++p) {
    dates(p, 1) = p == 1 ? first : 1000.0;
    frequencies(p, 1) = frequency;
  }
}

// The lines of a file written with CR LF line ends (each end removed).
inline std::vector<std::string> LinesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace rv::testing
