// What the control input keeps for the rest of the start-up: where each
// value was read, so that a check made later (the geometry, the structure
// tables, the opening of a file) names the file, line and field of the value
// it rejects, and the warnings found before the warning file is open.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "input/control_cards.h"
#include "platform/diagnostics.h"

namespace rv {

struct InputWork {
  // The values of the control file.
  ControlSources control;
  // The bathymetry values the geometry checks ("ELWS(3)" ->
  // "bth.npt, line 9, field 3 (ELWS(3))").
  std::unordered_map<std::string, std::string> bathymetry;

  // "file, line L, field F (...)" of a value, or its name alone when it was
  // not read from a file.
  std::string Location(const ControlItem& item) const {
    const auto found = bathymetry.find(item.Str());
    if (found != bathymetry.end()) return found->second;
    if (control.Find(item) != nullptr) return control.Location(item);
    // Not read from a file (a model built in memory): the name alone, with
    // the file it belongs to.
    for (const char* name : {"SEGMENT_LENGTH", "ELWS", "LAYER_HEIGHT", "WIDTH"}) {
      if (item.name == name) return item.Str();
    }
    return InputLocation("rv_con.npt", 0, item.Str());
  }

  // Stops the run (status 2) naming where the value was read and the problem.
  [[noreturn]] void Reject(const ControlItem& item, std::string_view problem) const {
    StopInputError(Location(item) + ": " + std::string(problem));
  }
};

}  // namespace rv
