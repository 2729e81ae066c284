/*
 * Builds the one-line message of a stopped run and throws it as a RunStop, so control does not
 * return from a stop function to its caller.
 */
#include "platform/diagnostics.h"

namespace rv {

std::string InputLocation(std::string_view file, long line, std::string_view field) {
  std::string s(file);
  // A negative line number is left out just as 0 is.
  if (line > 0) s += ", line " + std::to_string(line);
  if (!field.empty()) {
    s += ", field ";
    s += field;
  }
  return s;
}

void StopInputError(const std::string& message) { throw RunStop(kInputError, message); }

void StopInputError(std::string_view file, long line, std::string_view field,
                    std::string_view problem) {
  std::string msg = InputLocation(file, line, field);
  msg += ": ";
  msg += problem;
  throw RunStop(kInputError, msg);
}

void StopRun(int status, const std::string& message) { throw RunStop(status, message); }

}  // namespace rv
