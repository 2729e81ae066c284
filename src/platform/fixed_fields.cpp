/*
 * Finds tabs in fixed-column lines and packs number fields in one left-to-right pass, leaving the
 * parsing of the packed text to the caller.
 */
#include "platform/fixed_fields.h"

#include "platform/diagnostics.h"

namespace rv {

std::size_t TabColumn(std::string_view line) {
  const std::size_t at = line.find('\t');
  return at == std::string_view::npos ? 0 : at + 1;
}

void RefuseTabs(std::string_view file, long line_number, std::string_view line) {
  const std::size_t column = TabColumn(line);
  if (column == 0) return;
  StopInputError(std::string(file) + ", line " + std::to_string(line_number) + ", column " +
                 std::to_string(column) +
                 ": the line holds a tab; its fields are counted in columns, so write blanks "
                 "instead");
}

NumberText PackNumberField(std::string_view field, std::string& packed) {
  packed.clear();
  bool in_mantissa = false;  // a digit or point of the mantissa has been seen
  bool gap = false;          // blanks after a mantissa character
  bool exponent = false;     // the exponent letter has been seen
  for (const char c : field) {
    if (c == ' ') {
      // Blanks before the first digit or point open no gap, so "- 12.5" packs to "-12.5", while
      // "12 5.0" is refused at the 5.
      gap = in_mantissa;
      continue;
    }
    if (!exponent) {
      if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
        // Digits are no longer checked for gaps from here on, so "1.5 E 3" packs to "1.5E3".
        exponent = true;
      } else if ((c >= '0' && c <= '9') || c == '.') {
        if (gap) return NumberText::kSplitDigits;
        in_mantissa = true;
      }
    }
    gap = false;
    packed.push_back(c);
  }
  return NumberText::kOk;
}

}  // namespace rv
