/*
 * Turns fixed-column text lines into typed values. NextLine loads one line into line_, and the
 * field accessors then cut and decode columns of that same line, so a line must be read before its
 * fields. The two Parse functions share the number decoding but return false where the reader
 * stops the run.
 */
#include "platform/card_reader.h"

#include "platform/diagnostics.h"
#include "platform/fixed_fields.h"
#include "platform/number_text.h"

namespace rv {

namespace {

constexpr std::size_t kFieldWidth = 8;  // columns of the label and of every field

// A field read without the blanks a number may carry; a blank field reads 0.
NumberText FieldInteger(std::string_view field, Int& value) {
  std::string s;
  const NumberText packed = PackNumberField(field, s);
  if (packed != NumberText::kOk) return packed;
  if (s.empty()) {
    value = 0;
    return NumberText::kOk;
  }
  return ParseDecimalInteger(s, value);
}

NumberText FieldReal(std::string_view field, int implied_decimals, double& value) {
  std::string s;
  const NumberText packed = PackNumberField(field, s);
  if (packed != NumberText::kOk) return packed;
  if (s.empty()) {
    value = 0.0;
    return NumberText::kOk;
  }
  return ParseDecimalReal(s, implied_decimals, value);
}

}  // namespace

bool ParseCardInteger(std::string_view field, Int& value) {
  return FieldInteger(field, value) == NumberText::kOk;
}

bool ParseCardReal(std::string_view field, int implied_decimals, double& value) {
  return FieldReal(field, implied_decimals, value) == NumberText::kOk;
}

CardReader::CardReader(ChannelTable& files, int unit, Layout layout)
    : files_(files), unit_(unit), labelled_(layout == Layout::kLabelled) {}

void CardReader::SkipHeader() { SkipLines(2); }

// Skipped lines are free text: a tab there moves no field.
void CardReader::SkipLines(int n) {
  for (int i = 0; i < n; ++i) ReadAnyLine();
}

void CardReader::NextLine() {
  ReadAnyLine();
  RefuseTabs(FileName(), LineNumber(), line_);
}

void CardReader::ReadAnyLine() {
  if (!files_.ReadLine(unit_, line_)) {
    StopInputError(FileName(), LineNumber() + 1, "", "the file ends early");
  }
}

// Cuts the columns and pads them with blanks to the full width: columns 9 to 16 of a 10-character
// line give 2 characters and 6 blanks. The size test before substr matters, since substr throws
// when the start lies past the end.
std::string CardReader::Columns(int first, int last) const {
  if (first < 1) first = 1;
  if (last < first) return std::string();
  const std::size_t from = static_cast<std::size_t>(first - 1);
  const std::size_t count = static_cast<std::size_t>(last - first + 1);
  std::string s = from < line_.size() ? line_.substr(from, count) : std::string();
  s.resize(count, ' ');
  return s;
}

std::string CardReader::FieldText(int field) const {
  // With a label, field 2 starts at 8 * 2 + 1 = 17; without one, at 8 * 1 + 1 = 9.
  const int first = static_cast<int>(kFieldWidth) * (labelled_ ? field : field - 1) + 1;
  return Columns(first, first + static_cast<int>(kFieldWidth) - 1);
}

Text<8> CardReader::Keyword(int field) const { return Text<8>(FieldText(field)); }

Int CardReader::Integer(int field, std::string_view what) const {
  const std::string text = FieldText(field);
  Int value = 0;
  const NumberText status = FieldInteger(text, value);
  // Fail does not return, so value is handed back only after a successful decode.
  if (status != NumberText::kOk) Fail(field, what, NumberProblem(text, status, true));
  return value;
}

double CardReader::Real(int field, std::string_view what, int implied_decimals) const {
  const std::string text = FieldText(field);
  double value = 0.0;
  const NumberText status = FieldReal(text, implied_decimals, value);
  if (status != NumberText::kOk) Fail(field, what, NumberProblem(text, status, false));
  return value;
}

const std::string& CardReader::FileName() const { return files_.FileName(unit_); }

long CardReader::LineNumber() const { return files_.LineNumber(unit_); }

// Builds the field's name from what is known: 3 and SEGMENT_COUNT give "3 (SEGMENT_COUNT)", while
// a field of 0 gives the item name alone.
void CardReader::Fail(int field, std::string_view what, std::string_view problem) const {
  std::string name;
  if (field > 0) name = std::to_string(field);
  if (!what.empty()) {
    if (!name.empty()) name += " (";
    name += what;
    if (field > 0) name += ")";
  }
  StopInputError(FileName(), LineNumber(), name, problem);
}

}  // namespace rv
