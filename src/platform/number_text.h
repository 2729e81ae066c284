// Decimal numbers in text, shared by the card reader and the free-format
// reader.  The text holds no blanks.
#pragma once

#include <string>
#include <string_view>

#include "model/array.h"

namespace rv {

// kSplitDigits: a field whose mantissa is broken by blanks (see fixed_fields.h).
enum class NumberText { kOk, kMalformed, kOutOfRange, kSplitDigits };

// [sign] digits.  kOutOfRange when the value does not fit a 4-byte integer.
NumberText ParseDecimalInteger(std::string_view text, Int& value);

// [sign] digits [. digits] [E|D [sign] digits] (E, e, D or d), at least one
// mantissa digit.  Without a decimal point the digits count units of the
// `implied_decimals`-th decimal.  kOutOfRange when the value overflows (a
// value too small for a double reads as zero of its sign).
NumberText ParseDecimalReal(std::string_view text, int implied_decimals, double& value);

// The text quoted for a message, with control characters shown as '?'.
std::string QuotedForMessage(std::string_view text);

// A value read from input, shown in a message with up to 10 significant digits.
std::string NumberForMessage(double value);

// The problem part of a message about `text` that did not read as an integer
// (`integer`) or a real: "\"12x\" is not an integer" and the like.
std::string NumberProblem(std::string_view text, NumberText status, bool integer);

}  // namespace rv
