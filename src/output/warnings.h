// The warning file "rv.wrn".
#pragma once

#include <string_view>

namespace rv {

struct Model;

// Writes one line to "rv.wrn" and records that a warning was written, so that
// the normal end keeps the file.
void WriteWarning(Model& m, std::string_view line);

}  // namespace rv
