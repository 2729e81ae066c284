// Free-format records (the restart file).
//
// Values are separated by blanks, commas or line ends; logicals are written T
// and F; reals are written with 17 significant digits so that they read back
// bit-identical.  A record may span several lines; each record starts on a
// new line.  The writer puts a blank between values and starts a new line
// before a value that would take the line past 80 columns.  The reader also
// takes tabs as separators and t and f as logicals; a value missing from the
// rest of a line is looked for on the next lines of the same record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/array.h"
#include "platform/channels.h"

namespace rv {

class FreeFormatWriter {
 public:
  FreeFormatWriter(ChannelTable& files, int unit);
  void Add(double v);
  void Add(Int v);
  void Add(bool v);
  // A text value as it stands (blanks included, no quotes).
  void AddText(std::string_view text);
  template <class T, int N>
  void AddAll(const Indexed<T, N>& a) {
    for (const T& v : a) Add(v);
  }
  // Ends the record (writes the pending line).
  void EndRecord();

 private:
  // The line is kept in place, not in a string, so that writing a record
  // allocates nothing (the vector-plot file is written in the time loop).
  static constexpr std::size_t kLineLimit = 80;  // columns a written line may take
  void Put(std::string_view token);
  ChannelTable& files_;
  int unit_;
  char line_[kLineLimit];
  std::size_t length_ = 0;     // characters in line_
  bool wrote_long_ = false;    // the last token, longer than a line, went out on a line of its own
};

class FreeFormatReader {
 public:
  FreeFormatReader(ChannelTable& files, int unit);
  // Each read takes the next value; an early end of file or a malformed value
  // stops the run naming the file, the line and `what`.
  double ReadReal(std::string_view what);
  Int ReadInt(std::string_view what);
  bool ReadLogical(std::string_view what);
  // Reads every element of an array in storage order.
  template <class T, int N>
  void ReadAll(Indexed<T, N>& a, std::string_view what) {
    for (T& v : a) Read(v, what);
  }
  // Starts the next record on a new line: the rest of the current line is skipped.
  void EndRecord();
  // True when the current record's line holds no further value.
  bool AtEndOfLine();

 private:
  void Read(double& v, std::string_view what) { v = ReadReal(what); }
  void Read(Int& v, std::string_view what) { v = ReadInt(what); }
  void Read(bool& v, std::string_view what) { v = ReadLogical(what); }
  std::string NextToken(std::string_view what);
  // Moves past the separators at the position; true when a value follows on
  // the current line.
  bool SkipToValue();
  [[noreturn]] void Fail(std::string_view what, const std::string& problem) const;
  ChannelTable& files_;
  int unit_;
  std::string line_;
  std::size_t pos_ = 0;
  bool have_line_ = false;
};

std::string FormatFreeReal(double v);  // 17 significant digits

}  // namespace rv
