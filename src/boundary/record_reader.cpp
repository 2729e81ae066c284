/*
 * Cuts boundary-file lines into 8-column fields and turns them into numbers, stopping the run with
 * file, line and field when one cannot be used. BeginRecord or BeginShadingLine loads a line and
 * sets the field to start from; NextValue then walks along it, and RequireLastValue judges the
 * value just taken. All of them share one line buffer and one position, so a record must be taken
 * to its end before another file's record is begun.
 */
#include "boundary/record_reader.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/diagnostics.h"
#include "platform/fixed_fields.h"
#include "platform/number_text.h"

namespace rv {

namespace {

constexpr int kFieldWidth = 8;
constexpr int kHeaderLines = 3;
constexpr int kWrappedLastField = 10;  // a wrapped line ends at column 80
constexpr int kFirstValueField = 2;    // columns 9-16
// No value of a boundary file of a real waterbody comes near this size (m3/s,
// deg C, g/m3, m, ...); beyond it the products of the solver overflow.
constexpr Real kLargestBoundaryValue = 1.0e30;

// "field 3 (columns 17-24)" without the word "field", as the diagnostics
// want it.
std::string FieldName(int field) {
  // Field 3 starts at 8 * 2 + 1 = 17 and ends at 24.
  const int first = kFieldWidth * (field - 1) + 1;
  return std::to_string(field) + " (columns " + std::to_string(first) + "-" +
         std::to_string(first + kFieldWidth - 1) + ")";
}

std::string DayText(Real day) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", day);
  return text;
}

}  // namespace

bool BoundaryRecordReader::ReadLine() {
  return io_->ReadLine(unit_, line_);
}

// Fields are cut by character position, and a tab counts as one character whatever width it shows.
// Header lines and passed lines go through ReadLine and may hold tabs.
bool BoundaryRecordReader::ReadRecordLine() {
  if (!ReadLine()) return false;
  RefuseTabs(io_->FileName(unit_), io_->LineNumber(unit_), line_);
  return true;
}

// The line is an argument because an early end is reported at the line after the last one read.
// Field 0 names no field.
void BoundaryRecordReader::Fail(long line, int field, std::string_view problem) const {
  StopInputError(io_->FileName(unit_), line, field > 0 ? FieldName(field) : std::string(), problem);
}

void BoundaryRecordReader::SkipHeader(ChannelTable& io, Int unit) {
  io_ = &io;
  unit_ = unit;
  for (int i = 0; i < kHeaderLines; ++i) {
    if (!ReadLine()) {
      Fail(io.LineNumber(unit) + 1, 0, "the file ends within its three header lines");
    }
  }
}

Real BoundaryRecordReader::BeginRecord(ChannelTable& io, Int unit, RecordShape shape,
                                       Real earlier_day) {
  io_ = &io;
  unit_ = unit;
  shape_ = shape;
  if (!ReadRecordLine()) {
    const std::string problem =
        earlier_day == kFirstRecord
            ? std::string("the file has no record after its header")
            : "the file has no further record; the last record read is of day " +
                  DayText(earlier_day);
    Fail(io.LineNumber(unit) + 1, 1, problem);
  }
  // The day does not pass through NextValue, so the 1e30 limit is not applied to it; a blank day
  // is 0.
  const Real day = ParseField(1);
  field_ = kFirstValueField;
  return day;
}

void BoundaryRecordReader::BeginShadingLine(ChannelTable& io, Int unit, Int segment) {
  io_ = &io;
  unit_ = unit;
  shape_ = RecordShape::kSingleLine;
  if (!ReadRecordLine()) {
    Fail(io.LineNumber(unit) + 1, 0,
         "the file ends before the line of segment " + std::to_string(segment));
  }
  field_ = kFirstValueField;
}

Real BoundaryRecordReader::NextValue() {
  // The wrap is tested before a value is taken, so a record of exactly 9 values reads no
  // continuation line. With 20 values the lines give 9, 9 and 2.
  if (shape_ == RecordShape::kWrapped && field_ > kWrappedLastField) {
    if (!ReadRecordLine()) {
      Fail(io_->LineNumber(unit_) + 1, kFirstValueField,
           "the file ends within a record that continues on further lines");
    }
    field_ = kFirstValueField;
  }
  last_value_ = ParseField(field_++);
  // Negated so that a NaN would fail as well. The position has already moved on, hence field_ - 1
  // in the message.
  if (!(std::fabs(last_value_) <= kLargestBoundaryValue)) {
    Fail(io_->LineNumber(unit_), field_ - 1,
         NumberForMessage(last_value_) +
             " is beyond 1e30 in size, which no flow, temperature, concentration or elevation "
             "of a waterbody reaches");
  }
  return last_value_;
}

void BoundaryRecordReader::RequireLastValue(Real low, Real high, std::string_view what) const {
  if (last_value_ >= low && last_value_ <= high) return;
  Fail(io_->LineNumber(unit_), field_ - 1,
       NumberForMessage(last_value_) + " lies outside " + NumberForMessage(low) + " .. " +
           NumberForMessage(high) + ", the range of " + std::string(what));
}

// The line is consumed and replaces the buffer, but shape and position stay as they were, so
// NextValue must not follow without a new Begin call.
bool BoundaryRecordReader::PeekDay(ChannelTable& io, Int unit, Real& day) {
  io_ = &io;
  unit_ = unit;
  if (!ReadRecordLine()) return false;
  day = ParseField(1);
  return true;
}

bool BoundaryRecordReader::PassLine(ChannelTable& io, Int unit) {
  io_ = &io;
  unit_ = unit;
  return ReadLine();
}

// The value of field `field` of the current line: its characters without
// blanks, where a line too short for the field gives no characters.
Real BoundaryRecordReader::ParseField(int field) const {
  // Field 3 of a 12-character line would start at offset 16, where substr would throw, so it
  // becomes empty text and reads as 0. A field cut short by the line's end keeps the characters it
  // has.
  const std::size_t first =
      static_cast<std::size_t>(kFieldWidth) * static_cast<std::size_t>(field - 1);
  const std::string_view text = first < line_.size()
                                    ? std::string_view(line_).substr(first, kFieldWidth)
                                    : std::string_view();
  NumberText status = PackNumberField(text, packed_);
  if (status == NumberText::kOk && packed_.empty()) return 0.0;
  Real value = 0.0;
  if (status == NumberText::kOk) status = ParseDecimalReal(packed_, 0, value);
  if (status != NumberText::kOk) {
    Fail(io_->LineNumber(unit_), field, NumberProblem(text, status, false));
  }
  return value;
}

}  // namespace rv
