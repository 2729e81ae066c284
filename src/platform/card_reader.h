// Fixed-column card reader for the control file and the profile files.
//
// A card is two header lines (skipped) followed by data lines.  A data line
// has an 8-column label (skipped) and 8-column fields: field n occupies
// columns 8n+1 .. 8n+8.  Short lines read as if padded with blanks; a
// trailing CR is ignored.  A tab in a data line stops the run, and so do
// blanks between the digits of a number (fixed_fields.h); integers and reals
// read 0 when the field is blank; reals take E or D exponents, and a real
// without a decimal point counts units of its last implied decimal.  NaN and
// infinities (a value too large for a double) are rejected, and so are
// integers outside the 4-byte range; a real too small for a double reads 0.  Every error stops the
// run (status 2) with a message naming the file, the line number and the field.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/array.h"
#include "platform/channels.h"

namespace rv {

class CardReader {
 public:
  // kLabelled: an 8-column label, then field n in columns 8n+1 .. 8n+8;
  // kUnlabelled (the bathymetry): field n in columns 8n-7 .. 8n.
  enum class Layout { kLabelled, kUnlabelled };
  // Reads from an open channel of `files`.
  CardReader(ChannelTable& files, int unit, Layout layout = Layout::kLabelled);

  // Skips the two header lines of a card.
  void SkipHeader();
  // Skips n lines (free text, never interpreted).
  void SkipLines(int n);
  // Reads the next data line; an early end of file or a tab in the line
  // stops the run.
  void NextLine();

  // Fields of the current data line, numbered from 1 (columns 9-16, or
  // 1-8 without a label).  `what`
  // names the item in error messages (for example "SEGMENT_COUNT").
  Text<8> Keyword(int field) const;
  Int Integer(int field, std::string_view what = {}) const;
  double Real(int field, std::string_view what = {}, int implied_decimals = 0) const;
  // Columns first .. last (1-based, inclusive) of the current line as text.
  std::string Columns(int first, int last) const;

  const std::string& FileName() const;
  long LineNumber() const;
  // Stops the run naming this file, the current line and the field.
  [[noreturn]] void Fail(int field, std::string_view what, std::string_view problem) const;

 private:
  std::string FieldText(int field) const;
  void ReadAnyLine();
  ChannelTable& files_;
  int unit_;
  bool labelled_;
  std::string line_;
};

// Parsers of one field's text (exposed for tests); false on a malformed field.
bool ParseCardInteger(std::string_view field, Int& value);
bool ParseCardReal(std::string_view field, int implied_decimals, double& value);

}  // namespace rv
