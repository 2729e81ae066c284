/*
 * Checks number text character by character against a fixed grammar before converting it, and
 * words the messages for text that fails. Both parsers must use up the whole text, and they set
 * `value` only when they return kOk, so a caller's variable keeps its old content on failure. The
 * failing status then goes to NumberProblem, which picks the wording.
 */
#include "platform/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace rv {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

NumberText ParseDecimalInteger(std::string_view text, Int& value) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++i;
  if (i == text.size()) return NumberText::kMalformed;
  std::int64_t magnitude = 0;
  bool too_large = false;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return NumberText::kMalformed;
    if (!too_large) magnitude = magnitude * 10 + (text[i] - '0');
    // 2147483648 is let through here because it is valid with a minus sign; the test after the
    // loop refuses it without one. Once too large, the magnitude stops growing and cannot
    // overflow, but the scan goes on, so "99999999999x" is malformed rather than out of range.
    if (magnitude > std::int64_t{INT32_MAX} + 1) too_large = true;
  }
  const std::int64_t signed_value = negative ? -magnitude : magnitude;
  if (too_large || signed_value > INT32_MAX || signed_value < INT32_MIN) {
    return NumberText::kOutOfRange;
  }
  value = static_cast<Int>(signed_value);
  return NumberText::kOk;
}

NumberText ParseDecimalReal(std::string_view text, int implied_decimals, double& value) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++i;
  const std::size_t mantissa_start = i;
  int digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (IsDigit(text[i])) {
      ++digits;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // Catches empty text, a lone sign and a lone point. A second point ends the scan above and is
  // refused below as an exponent mark.
  if (digits == 0) return NumberText::kMalformed;
  const std::string_view mantissa = text.substr(mantissa_start, i - mantissa_start);
  long exponent = 0;
  if (i < text.size()) {
    const char mark = text[i];
    if (mark != 'E' && mark != 'e' && mark != 'D' && mark != 'd') return NumberText::kMalformed;
    ++i;
    bool exponent_negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
      exponent_negative = text[i] == '-';
      ++i;
    }
    if (i == text.size()) return NumberText::kMalformed;
    for (; i < text.size(); ++i) {
      if (!IsDigit(text[i])) return NumberText::kMalformed;
      // Growth stops at six digits, at most 999999, so a long exponent cannot overflow.
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');  // saturates
    }
    if (exponent_negative) exponent = -exponent;
  }
  // With two implied decimals "1234" becomes 1234e-2, or 12.34, and "1234E1" becomes 123.4; a
  // written point overrides them.
  if (!point) exponent -= implied_decimals;

  // The decimal text is converted in one correctly rounded step.
  std::string canonical;
  // from_chars takes neither a leading plus sign nor a D exponent, so the text is rebuilt without
  // them.
  if (negative) canonical.push_back('-');
  canonical.append(mantissa);
  canonical += 'e';
  canonical += std::to_string(exponent);
  double parsed = 0.0;
  const auto result =
      std::from_chars(canonical.data(), canonical.data() + canonical.size(), parsed);
  if (result.ec == std::errc::result_out_of_range) {
    // Either too large or too small: the decimal position of the first
    // non-zero digit decides (the value is 1 or more when that digit stands
    // at or before the units place once the exponent is applied).
    // Position of the first non-zero digit: 1 for units, 2 for tens, 0 for
    // tenths, -1 for hundredths and so on.
    const std::size_t point_at = std::min(mantissa.find('.'), mantissa.size());
    // A non-zero digit exists, since a zero mantissa is never out of range. "12E400" gives
    // position 2 and 402 in sum, too large; "0.001E-400" gives -2 and -402, which reads as zero.
    const std::size_t first = mantissa.find_first_not_of("0.");
    const long position = first < point_at ? static_cast<long>(point_at - first)
                                           : -static_cast<long>(first - point_at - 1);
    if (position + exponent >= 1) return NumberText::kOutOfRange;
    parsed = negative ? -0.0 : 0.0;
  } else if (result.ec != std::errc() || result.ptr != canonical.data() + canonical.size()) {
    return NumberText::kMalformed;
  }
  if (!std::isfinite(parsed)) return NumberText::kOutOfRange;
  value = parsed;
  return NumberText::kOk;
}

std::string QuotedForMessage(std::string_view text) {
  std::string s = "\"";
  for (char c : text) {
    // With a signed char, bytes from 0x80 up would compare as negative and turn into '?'.
    const unsigned char u = static_cast<unsigned char>(c);
    s.push_back(u < 0x20 || u == 0x7f ? '?' : c);
  }
  s.push_back('"');
  return s;
}

std::string NumberForMessage(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

// Call it only with a failed status: whatever is neither kSplitDigits nor kOutOfRange gets the
// malformed wording.
std::string NumberProblem(std::string_view text, NumberText status, bool integer) {
  const char* problem = nullptr;
  if (status == NumberText::kSplitDigits) {
    problem = " has blanks between its digits: a field holds one number, in its own columns";
  } else if (integer) {
    problem =
        status == NumberText::kOutOfRange ? " is outside the integer range" : " is not an integer";
  } else {
    problem = status == NumberText::kOutOfRange ? " is not a finite number" : " is not a number";
  }
  return QuotedForMessage(text) + problem;
}

}  // namespace rv
