// How a run stops.
//
// Every stop is an exception of type RunStop that unwinds to RunModel, which
// closes the open files (keeping their contents), prints the message (if
// any) on the console and returns the exit status:
//   0  normal end
//   1  a fatal model exit (unstable water surface, too few segments, ...)
//   2  an input or set-up error (a missing file, a malformed field, an index
//      outside its range, storage that cannot be had).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace rv {

enum ExitStatus : int { kNormalEnd = 0, kFatalModelExit = 1, kInputError = 2 };

class RunStop : public std::runtime_error {
 public:
  RunStop(int status, const std::string& message) : std::runtime_error(message), status_(status) {}
  int Status() const { return status_; }

 private:
  int status_;
};

// Stops the run with status 2 and a one-line message.
[[noreturn]] void StopInputError(const std::string& message);

// Stops the run with status 2; the message names the file, its line number
// and the field, e.g.  rv_con.npt, line 16, field 3 (SEGMENT_COUNT): "  12x" is not an integer
// `line` 0 omits the line, an empty `field` omits the field.
[[noreturn]] void StopInputError(std::string_view file, long line, std::string_view field,
                                 std::string_view problem);

// Formats the location part used by the message above: "file, line L, field F".
std::string InputLocation(std::string_view file, long line, std::string_view field);

// Stops the run with the given status; an empty message prints nothing more.
[[noreturn]] void StopRun(int status, const std::string& message = std::string());

}  // namespace rv
