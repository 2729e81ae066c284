/*
 * Turns values into blank-separated lines of a file unit and back. The writer gathers tokens in
 * line_ and writes them out when the next one does not fit, so the last tokens of a record reach
 * the file only through EndRecord. The reader fetches a line when a value is asked for, cuts one
 * token at pos_ and gives it to the number parsers.
 */
#include "platform/free_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/diagnostics.h"
#include "platform/number_text.h"

namespace rv {

namespace {

bool IsSeparator(char c) { return c == ' ' || c == ',' || c == '\t'; }

// The longest real, such as -1.2345678901234567E-300, takes 24 characters and the closing null, so
// snprintf never cuts one short.
constexpr std::size_t kTokenRoom = 40;

// v with 17 significant digits in exponent form, enough for every double to
// read back as the same bits, into `out`; returns the text.
std::string_view FreeReal(double v, char (&out)[kTokenRoom]) {
  const int n = std::snprintf(out, sizeof out, "%.16E", v);
  return {out, static_cast<std::size_t>(n)};
}

}  // namespace

std::string FormatFreeReal(double v) {
  char buf[kTokenRoom];
  return std::string(FreeReal(v, buf));
}

FreeFormatWriter::FreeFormatWriter(ChannelTable& files, int unit) : files_(files), unit_(unit) {}

void FreeFormatWriter::Add(double v) {
  char buf[kTokenRoom];
  Put(FreeReal(v, buf));
}

void FreeFormatWriter::Add(Int v) {
  char buf[kTokenRoom];
  const auto [end, error] = std::to_chars(buf, buf + sizeof buf, v);
  Put(std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

void FreeFormatWriter::Add(bool v) { Put(v ? "T" : "F"); }

void FreeFormatWriter::AddText(std::string_view text) { Put(text); }

// A blank between values; a new line before a value that would take the line
// past 80 columns.  A value longer than a line stands on a line of its own.
void FreeFormatWriter::Put(std::string_view token) {
  wrote_long_ = false;
  // The 1 is the blank before the token. Reals of 22 characters stand three to a line: 68 columns
  // are taken, and a fourth would make 91.
  if (length_ > 0 && length_ + 1 + token.size() > kLineLimit) {
    files_.WriteLine(unit_, std::string_view(line_, length_));
    length_ = 0;
  }
  if (token.size() > kLineLimit) {
    files_.WriteLine(unit_, token);
    // line_ is empty here, because a token this long has just forced out what was pending. The
    // flag keeps EndRecord from adding an empty line after it.
    wrote_long_ = true;
    return;
  }
  if (length_ > 0) line_[length_++] = ' ';
  token.copy(line_ + length_, token.size());
  length_ += token.size();
}

void FreeFormatWriter::EndRecord() {
  // A record without values still writes one empty line.
  if (!wrote_long_) files_.WriteLine(unit_, std::string_view(line_, length_));
  length_ = 0;
  wrote_long_ = false;
}

FreeFormatReader::FreeFormatReader(ChannelTable& files, int unit) : files_(files), unit_(unit) {}

std::string FreeFormatReader::NextToken(std::string_view what) {
  for (;;) {
    if (!have_line_) {
      if (!files_.ReadLine(unit_, line_)) Fail(what, "the file ends before this value");
      have_line_ = true;
      pos_ = 0;
    }
    if (SkipToValue()) break;
    have_line_ = false;  // the value is on a later line of the record
  }
  const std::size_t start = pos_;
  while (pos_ < line_.size() && !IsSeparator(line_[pos_])) ++pos_;
  return line_.substr(start, pos_ - start);
}

void FreeFormatReader::Fail(std::string_view what, const std::string& problem) const {
  StopInputError(files_.FileName(unit_), files_.LineNumber(unit_), what, problem);
}

double FreeFormatReader::ReadReal(std::string_view what) {
  const std::string token = NextToken(what);
  double value = 0.0;
  const NumberText status = ParseDecimalReal(token, 0, value);
  if (status != NumberText::kOk) Fail(what, NumberProblem(token, status, false));
  return value;
}

Int FreeFormatReader::ReadInt(std::string_view what) {
  const std::string token = NextToken(what);
  Int value = 0;
  const NumberText status = ParseDecimalInteger(token, value);
  if (status != NumberText::kOk) Fail(what, NumberProblem(token, status, true));
  return value;
}

bool FreeFormatReader::ReadLogical(std::string_view what) {
  const std::string token = NextToken(what);
  if (token == "T" || token == "t") return true;
  if (token == "F" || token == "f") return false;
  Fail(what, QuotedForMessage(token) + " is not a logical value (T or F)");
}

// Reads nothing itself: the next value asked for fetches the next line, so a second call in a row
// skips no further line.
void FreeFormatReader::EndRecord() { have_line_ = false; }

// Also true before the first value of a record, when no line is held yet.
bool FreeFormatReader::AtEndOfLine() { return !have_line_ || !SkipToValue(); }

// A run of separators counts as one, so "1,,2" holds two values and no empty one between them.
bool FreeFormatReader::SkipToValue() {
  while (pos_ < line_.size() && IsSeparator(line_[pos_])) ++pos_;
  return pos_ < line_.size();
}

}  // namespace rv
