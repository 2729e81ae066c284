#include "platform/free_format.h"

#include <cmath>
#include <cstdio>

#include "platform/diagnostics.h"
#include "platform/number_text.h"

namespace rv {

namespace {

constexpr std::size_t kLineLimit = 80;  // columns a written line may take

bool IsSeparator(char c) { return c == ' ' || c == ',' || c == '\t'; }

}  // namespace

// 17 significant digits in exponent form: enough for every double to read
// back as the same bits.
std::string FormatFreeReal(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.16E", v);
  return buf;
}

FreeFormatWriter::FreeFormatWriter(ChannelTable& files, int unit) : files_(files), unit_(unit) {}

void FreeFormatWriter::Add(double v) { Put(FormatFreeReal(v)); }

void FreeFormatWriter::Add(Int v) { Put(std::to_string(v)); }

void FreeFormatWriter::Add(bool v) { Put(v ? "T" : "F"); }

void FreeFormatWriter::AddText(std::string_view text) { Put(std::string(text)); }

void FreeFormatWriter::Put(const std::string& token) {
  if (!line_.empty() && line_.size() + 1 + token.size() > kLineLimit) {
    files_.WriteLine(unit_, line_);
    line_.clear();
  }
  if (!line_.empty()) line_ += ' ';
  line_ += token;
}

void FreeFormatWriter::EndRecord() {
  files_.WriteLine(unit_, line_);
  line_.clear();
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

void FreeFormatReader::EndRecord() { have_line_ = false; }

bool FreeFormatReader::AtEndOfLine() { return !have_line_ || !SkipToValue(); }

bool FreeFormatReader::SkipToValue() {
  while (pos_ < line_.size() && IsSeparator(line_[pos_])) ++pos_;
  return pos_ < line_.size();
}

}  // namespace rv
