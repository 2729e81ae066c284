// Reading layer of the time-varying boundary inputs.
//
// Every boundary input file has three header lines that are skipped whole,
// followed by records.  A record starts on a new line with its Julian day in
// columns 1-8, followed by its values in 8-column fields: field k of a line
// occupies columns 8(k-1)+1 .. 8k.  Records come in two shapes:
//   single-line  every value on the record's one line, however long it is;
//   wrapped      the first line holds the day and up to 9 values (columns
//                1-80); further values go on continuation lines, 9 to a line
//                in columns 9-80, columns 1-8 ignored.
// A field is a decimal number (optional sign, digits, optional decimal point,
// optional E or D exponent; no implied decimals) with blanks before and after
// it and inside its exponent, but none between the digits of its mantissa
// (fixed_fields.h); a tab in a record line stops the run.  A blank field or
// a field beyond the end of a short line reads as zero.  What follows the last field a record needs
// is ignored.
//
// The shading file has the same header, then one line per segment whose
// columns 1-8 are ignored and whose 29 fields fill columns 9-240.
//
// A missing file, a file that ends early and a field that is not a finite
// number stop the run (status 2) with a message that names the file, the line
// and the field.  Days are not required to increase: a record whose day is not
// later than the model's day is simply consumed when the series is advanced.
#pragma once

#include <limits>
#include <string>
#include <string_view>

#include "model/array.h"
#include "platform/channels.h"

namespace rv {

enum class RecordShape { kSingleLine, kWrapped };

// Passed as the earlier day when a file's first record is read: there is no
// record before it.
inline constexpr Real kFirstRecord = std::numeric_limits<Real>::lowest();

// Number of values of a shading-file line.
inline constexpr Int kShadingFieldCount = 29;

// Reads records field by field.  One reader serves every file in turn; its
// line buffer keeps its capacity, so reading a record allocates nothing once
// the longest line has been seen.
class BoundaryRecordReader {
 public:
  // Passes over the three header lines of the file open on `unit`.
  void SkipHeader(ChannelTable& io, Int unit);

  // Reads the first line of the next record and returns its day.
  // `earlier_day` is the day of the record read last from the same file
  // (kFirstRecord for the first record), named when the file ends early.
  Real BeginRecord(ChannelTable& io, Int unit, RecordShape shape, Real earlier_day);

  // Reads the next line of the shading table, the line of `segment`; its
  // values follow through NextValue().
  void BeginShadingLine(ChannelTable& io, Int unit, Int segment);

  // The next value of the record begun last; a wrapped record reads its
  // continuation lines as the values are taken.  A value beyond 1e30 in size
  // stops the run.
  Real NextValue();

  // Stops the run, naming the line and field of the value NextValue() gave
  // last, when that value lies outside low .. high, the range of `what`.
  void RequireLastValue(Real low, Real high, std::string_view what) const;

  // A look along a file, open on `unit`, without reading its values: the day
  // of the next line as the first line of a record (false at the end of the
  // file), and a line passed over (false at the end of the file).
  bool PeekDay(ChannelTable& io, Int unit, Real& day);
  bool PassLine(ChannelTable& io, Int unit);

 private:
  bool ReadLine();
  // A line of a record or of the shading table: a tab in it stops the run.
  bool ReadRecordLine();
  [[noreturn]] void Fail(long line, int field, std::string_view problem) const;
  Real ParseField(int field) const;

  ChannelTable* io_ = nullptr;
  Int unit_ = 0;
  RecordShape shape_ = RecordShape::kSingleLine;
  int field_ = 0;  // field of the current line that the next value comes from
  Real last_value_ = 0.0;  // the value NextValue() gave last
  std::string line_;
  mutable std::string packed_;  // a field without its blanks
};

// Reads the next record of `unit`: its day, which is returned, and `count`
// values, value k into dest(k) (a Real&), k = 1 .. count.
// After each value, check(k) may require its range (RequireLastValue).
template <class Dest, class Check>
Real ReadRecord(BoundaryRecordReader& reader, ChannelTable& io, Int unit, RecordShape shape,
                Int count, Real earlier_day, Dest&& dest, Check&& check) {
  const Real day = reader.BeginRecord(io, unit, shape, earlier_day);
  for (Int k = 1; k <= count; ++k) {
    dest(k) = reader.NextValue();
    check(k);
  }
  return day;
}

template <class Dest>
Real ReadRecord(BoundaryRecordReader& reader, ChannelTable& io, Int unit, RecordShape shape,
                Int count, Real earlier_day, Dest&& dest) {
  return ReadRecord(reader, io, unit, shape, count, earlier_day, dest, [](Int) {});
}

}  // namespace rv
