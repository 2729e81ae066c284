// Field formatter and line builder.
//
// A Record is built left to right from pieces; NewLine() ends the current
// line and starts the next ("/").  Fixed-width numbers that do not fit fill
// their field with '*'.  A negative real whose printed digits are all zero is
// written without its minus sign.  The "0" before the point of a value below
// 1 in magnitude is written only when the field has room for it.  Positions
// count from 1; Col(c) moves to column c (skipped columns are blanks; moving
// left overwrites).  A line is as long as its furthest written column, so
// Blanks(n) at the end of a line writes nothing.  A group repeated n times is
// a loop of the caller.
//
// Details beyond the layouts: a width of 0 or less in int w and real w/d
// gives the shortest form; an exponent that needs three digits and a NaN or
// infinity in a fixed field fill the field with '*'; the shortest real form
// writes "NaN", "Inf" or "-Inf" for them.
//
//   piece            method                  edit descriptor
//   n blanks         Blanks(n)               nX
//   "literal"        Lit("...")              '...'
//   int w            Int(v, w)               Iw
//   int              Int(v)                  I0
//   real w/d         Real(v, w, d)           Fw.d
//   real /d          Real(v, d)              F0.d (at least one digit before the point)
//   exp w/d          Exp(v, w, d)            Ew.d  (0.12345678E+03)
//   gen 8/3          Gen(v)                  general form, right-adjusted:
//                                            fixed in w-4 columns + 4 blanks when
//                                            v rounded to d digits is in [0.1, 10^d),
//                                            else exp w/d
//   text             Text(s)                 A
//   text w           Text(s, w)              Aw
//   col c            Col(c)                  Tc
//   line break       NewLine()               /
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rv {

class ChannelTable;

// Single fields as strings.
std::string FormatInt(std::int64_t v, int w);         // int w
std::string FormatInt(std::int64_t v);                // int
std::string FormatReal(double v, int w, int d);       // real w/d
std::string FormatReal(double v, int d);              // real /d
std::string FormatExp(double v, int w, int d);        // exp w/d
std::string FormatGen(double v, int w = 8, int d = 3);  // gen w/d, right-adjusted
std::string FormatText(std::string_view s, int w);    // text w

// One field layout chosen from input text, e.g. the print layout of a
// hydrodynamic field in "graph.npt": only "(Fw.d)", "(Ew.d)" and "(Iw)" with
// w <= 10 are accepted.  Input text is never used as a format string.
struct FieldLayout {
  enum Kind { kReal, kExp, kInt } kind = kReal;
  int width = 10;
  int decimals = 2;
};
// Parses the text (trailing blanks ignored); false when it is not an allowed form.
bool ParseFieldLayout(std::string_view text, FieldLayout& layout);
std::string FormatField(const FieldLayout& layout, double v);

// The lines of a record live in storage that the record takes from a pool
// when it is made and gives back, capacity kept, when it ends, so that the
// records written in a time step reuse what earlier records (or
// ReserveRecords at set-up) allocated.
class Record {
 public:
  Record();
  ~Record();
  Record(const Record& other);
  Record& operator=(const Record& other);

  Record& Blanks(int n);
  Record& Lit(std::string_view s);
  Record& Int(std::int64_t v, int w);
  Record& Int(std::int64_t v);
  Record& Real(double v, int w, int d);
  Record& Real(double v, int d);
  Record& Exp(double v, int w, int d);
  Record& Gen(double v, int w = 8, int d = 3);
  Record& Text(std::string_view s);
  Record& Text(std::string_view s, int w);
  Record& Col(int c);
  Record& NewLine();

  // The finished lines (the current line included).
  const std::vector<std::string>& Lines() const;
  // The current (last) line.
  const std::string& Line() const;

  struct Store;  // the pooled line storage

 private:
  void Put(std::string_view s);
  Store* store_;
  std::size_t pos_ = 0;  // 0-based column of the next character
};

// Makes room in the pool, once at set-up, for `records` records alive at
// once, each of up to `lines` lines of up to `width` characters.
void ReserveRecords(int records, int lines, int width);

// Writes every line of the record to an open file unit.
void WriteRecord(ChannelTable& files, int unit, const Record& record);

}  // namespace rv
