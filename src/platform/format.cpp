#include "platform/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/channels.h"

namespace rv {

namespace {

std::string Stars(int w) { return std::string(static_cast<std::size_t>(std::max(w, 0)), '*'); }

std::string RightJustify(std::string s, int w) {
  if (static_cast<int>(s.size()) > w) return Stars(w);
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// |v| printed as printf's "%#.*f" (conversion 'f': the point always written)
// or "%.*E" (conversion 'E') would print it with the given precision.  The
// digits come from std::to_chars, which rounds as printf does in the C
// locale, into a buffer on the stack; a value too long for the buffer, or
// not finite, goes through printf itself.
std::string PrintedMagnitude(char conversion, int precision, double v) {
  const double a = std::fabs(v);
  if (std::isfinite(a)) {
    char buffer[400];
    const auto format = conversion == 'f' ? std::chars_format::fixed : std::chars_format::scientific;
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, a, format, precision);
    if (error == std::errc()) {
      std::string s(buffer, end);
      if (conversion == 'f') {
        if (s.find('.') == std::string::npos) s.push_back('.');
      } else {
        for (char& c : s) {
          if (c == 'e') c = 'E';
        }
      }
      return s;
    }
  }
  const char* printf_conversion = conversion == 'f' ? "%#.*f" : "%.*E";
  const int n = std::snprintf(nullptr, 0, printf_conversion, precision, a);
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(s.data(), s.size(), printf_conversion, precision, a);
  s.resize(static_cast<std::size_t>(n));
  return s;
}

// |v| in fixed-point form with d decimals, the point always written
// ("12.", "0.500").
std::string FixedMagnitude(double v, int d) { return PrintedMagnitude('f', d, v); }

// |v| correctly rounded to d significant digits: the digits and the decimal
// exponent of the first one (v = 0.dddd x 10^(exponent + 1)).
void SignificantDigits(double v, int d, std::string& digits, int& exponent) {
  const std::string s = PrintedMagnitude('E', d - 1, v);
  const std::size_t e = s.find('E');
  digits.clear();
  for (std::size_t i = 0; i < e; ++i) {
    if (s[i] != '.') digits.push_back(s[i]);
  }
  exponent = std::atoi(s.c_str() + e + 1);
}

bool AllZeroDigits(std::string_view s) {
  for (char c : s) {
    if (c >= '1' && c <= '9') return false;
  }
  return true;
}

// Minus sign of a value whose printed digits are not all zero.
bool PrintsMinus(double v, std::string_view digits) {
  return std::signbit(v) && !AllZeroDigits(digits);
}

std::string NonFiniteText(double v) {
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-Inf" : "Inf";
}

// Exponent form "0.ddddE+ee" of |v| with d significant digits; false when the
// exponent needs more than two digits.
bool ExpMagnitude(double v, int d, std::string& out) {
  std::string digits;
  int exponent = 0;
  if (v == 0.0) {
    digits.assign(static_cast<std::size_t>(d), '0');
  } else {
    SignificantDigits(v, d, digits, exponent);
    exponent += 1;  // 0.dddd form
  }
  if (exponent > 99 || exponent < -99) return false;
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  out = "0." + digits + tail;
  return true;
}

// Right-justifies sign + magnitude in w columns; a leading "0" before the
// point is dropped when the columns leave no room for it.
std::string FitNumber(bool minus, std::string magnitude, int w) {
  std::size_t need = magnitude.size() + (minus ? 1 : 0);
  if (need > static_cast<std::size_t>(w) && magnitude.size() > 2 && magnitude[0] == '0' &&
      magnitude[1] == '.') {
    magnitude.erase(0, 1);
    --need;
  }
  if (need > static_cast<std::size_t>(w)) return Stars(w);
  return RightJustify((minus ? "-" : "") + magnitude, w);
}

}  // namespace

// A width of 0 or less is the shortest form.
std::string FormatInt(std::int64_t v, int w) {
  return w <= 0 ? FormatInt(v) : RightJustify(FormatInt(v), w);
}

std::string FormatInt(std::int64_t v) { return std::to_string(v); }

std::string FormatReal(double v, int w, int d) {
  if (w <= 0) return FormatReal(v, d);
  if (!std::isfinite(v) || d < 0) return Stars(w);
  const std::string magnitude = FixedMagnitude(v, d);
  return FitNumber(PrintsMinus(v, magnitude), magnitude, w);
}

std::string FormatReal(double v, int d) {
  if (!std::isfinite(v)) return NonFiniteText(v);
  const std::string magnitude = FixedMagnitude(v, std::max(d, 0));
  return (PrintsMinus(v, magnitude) ? "-" : "") + magnitude;
}

std::string FormatExp(double v, int w, int d) {
  std::string magnitude;
  if (!std::isfinite(v) || d < 1 || !ExpMagnitude(v, d, magnitude)) return Stars(w);
  return FitNumber(PrintsMinus(v, magnitude), magnitude, w);
}

// General form: fixed-point with d significant digits in w - 4 columns and 4
// trailing blanks when the value rounded to d digits lies in [0.1, 10^d);
// otherwise the exponent form.  The text is then right-adjusted.
std::string FormatGen(double v, int w, int d) {
  if (w <= 4) return Stars(w);  // no room for the fixed part and its blanks
  std::string text;
  int decade = 0;  // v rounded to d digits lies in [10^decade, 10^(decade+1))
  bool fixed = false;
  if (std::isfinite(v) && d >= 1 && v != 0.0) {
    std::string digits;
    SignificantDigits(v, d, digits, decade);
    fixed = decade >= -1 && decade < d;
  }
  if (fixed) {
    text = FormatReal(v, w - 4, d - 1 - decade) + "    ";
  } else {
    text = FormatExp(v, w, d);
  }
  const std::size_t end = text.find_last_not_of(' ');
  const std::size_t trailing = end == std::string::npos ? 0 : text.size() - 1 - end;
  return std::string(trailing, ' ') + text.substr(0, text.size() - trailing);
}

std::string FormatText(std::string_view s, int w) {
  if (w <= 0) return std::string();
  const std::size_t width = static_cast<std::size_t>(w);
  if (s.size() >= width) return std::string(s.substr(0, width));
  return std::string(width - s.size(), ' ') + std::string(s);
}

namespace {

// Reads an unsigned decimal number of one or two digits at `pos`.
bool ReadSmallNumber(std::string_view s, std::size_t& pos, int& value) {
  std::size_t start = pos;
  value = 0;
  while (pos < s.size() && pos - start < 2 && s[pos] >= '0' && s[pos] <= '9') {
    value = value * 10 + (s[pos] - '0');
    ++pos;
  }
  return pos > start && (pos == s.size() || s[pos] < '0' || s[pos] > '9');
}

}  // namespace

bool ParseFieldLayout(std::string_view text, FieldLayout& layout) {
  const std::size_t end = text.find_last_not_of(' ');
  if (end == std::string_view::npos) return false;
  const std::string_view s = text.substr(0, end + 1);
  if (s.size() < 4 || s.front() != '(' || s.back() != ')') return false;
  FieldLayout parsed;
  switch (s[1]) {
    case 'F':
    case 'f':
      parsed.kind = FieldLayout::kReal;
      break;
    case 'E':
    case 'e':
      parsed.kind = FieldLayout::kExp;
      break;
    case 'I':
    case 'i':
      parsed.kind = FieldLayout::kInt;
      break;
    default:
      return false;
  }
  std::size_t pos = 2;
  if (!ReadSmallNumber(s, pos, parsed.width)) return false;
  if (parsed.width < 1 || parsed.width > 10) return false;
  parsed.decimals = 0;
  if (parsed.kind != FieldLayout::kInt) {
    if (pos >= s.size() || s[pos] != '.') return false;
    ++pos;
    if (!ReadSmallNumber(s, pos, parsed.decimals)) return false;
    if (parsed.decimals > parsed.width) return false;
    if (parsed.kind == FieldLayout::kExp && parsed.decimals < 1) return false;
  }
  if (pos != s.size() - 1) return false;
  layout = parsed;
  return true;
}

std::string FormatField(const FieldLayout& layout, double v) {
  switch (layout.kind) {
    case FieldLayout::kReal:
      return FormatReal(v, layout.width, layout.decimals);
    case FieldLayout::kExp:
      return FormatExp(v, layout.width, layout.decimals);
    case FieldLayout::kInt:
      // A real shown in an integer layout is rounded to the nearest integer.
      if (!std::isfinite(v) || std::fabs(v) >= 9.0e18) return Stars(layout.width);
      return FormatInt(static_cast<std::int64_t>(std::llround(v)), layout.width);
  }
  return Stars(layout.width);
}

// ---- Record -----------------------------------------------------------------

struct Record::Store {
  std::vector<std::string> lines;  // the record's lines, in order
  std::vector<std::string> spare;  // cleared lines whose capacity is kept

  void NewLine() {
    if (spare.empty()) {
      lines.emplace_back();
    } else {
      lines.push_back(std::move(spare.back()));
      spare.pop_back();
    }
  }
  void Clear() {
    for (std::string& line : lines) {
      line.clear();
      spare.push_back(std::move(line));
    }
    lines.clear();
  }
};

namespace {

// Stores not in use by a record.
thread_local std::vector<std::unique_ptr<Record::Store>> free_stores;

Record::Store* TakeStore() {
  if (free_stores.empty()) return new Record::Store;
  Record::Store* store = free_stores.back().release();
  free_stores.pop_back();
  return store;
}

void GiveBack(Record::Store* store) {
  store->Clear();
  free_stores.emplace_back(store);
}

}  // namespace

Record::Record() : store_(TakeStore()) { store_->NewLine(); }

Record::~Record() { GiveBack(store_); }

Record::Record(const Record& other) : store_(TakeStore()), pos_(other.pos_) {
  for (const std::string& line : other.Lines()) {
    store_->NewLine();
    store_->lines.back() = line;
  }
}

Record& Record::operator=(const Record& other) {
  if (this == &other) return *this;
  store_->Clear();
  for (const std::string& line : other.Lines()) {
    store_->NewLine();
    store_->lines.back() = line;
  }
  pos_ = other.pos_;
  return *this;
}

const std::vector<std::string>& Record::Lines() const { return store_->lines; }

const std::string& Record::Line() const { return store_->lines.back(); }

void ReserveRecords(int records, int lines, int width) {
  std::vector<Record::Store*> held;
  for (int r = 0; r < records; ++r) held.push_back(TakeStore());
  for (Record::Store* store : held) {
    const auto n = static_cast<std::size_t>(std::max(lines, 1));
    store->lines.reserve(n);
    store->spare.reserve(n);
    while (store->spare.size() < n) store->spare.emplace_back();
    for (std::string& line : store->spare) line.reserve(static_cast<std::size_t>(std::max(width, 0)));
  }
  free_stores.reserve(free_stores.size() + held.size() + 8);
  for (Record::Store* store : held) GiveBack(store);
}

void Record::Put(std::string_view s) {
  std::string& line = store_->lines.back();
  if (line.size() < pos_ + s.size()) line.resize(pos_ + s.size(), ' ');
  line.replace(pos_, s.size(), s);
  pos_ += s.size();
}

Record& Record::Blanks(int n) {
  if (n > 0) pos_ += static_cast<std::size_t>(n);
  return *this;
}

Record& Record::Lit(std::string_view s) {
  Put(s);
  return *this;
}

Record& Record::Int(std::int64_t v, int w) {
  Put(FormatInt(v, w));
  return *this;
}

Record& Record::Int(std::int64_t v) {
  Put(FormatInt(v));
  return *this;
}

Record& Record::Real(double v, int w, int d) {
  Put(FormatReal(v, w, d));
  return *this;
}

Record& Record::Real(double v, int d) {
  Put(FormatReal(v, d));
  return *this;
}

Record& Record::Exp(double v, int w, int d) {
  Put(FormatExp(v, w, d));
  return *this;
}

Record& Record::Gen(double v, int w, int d) {
  Put(FormatGen(v, w, d));
  return *this;
}

Record& Record::Text(std::string_view s) {
  Put(s);
  return *this;
}

Record& Record::Text(std::string_view s, int w) {
  // The text right-adjusted in w columns, as FormatText gives it, put
  // without forming it apart.
  const std::size_t width = static_cast<std::size_t>(std::max(w, 0));
  if (s.size() >= width) {
    Put(s.substr(0, width));
    return *this;
  }
  const std::size_t blanks = width - s.size();
  std::string& line = store_->lines.back();
  if (line.size() < pos_ + blanks) line.resize(pos_ + blanks, ' ');
  line.replace(pos_, blanks, blanks, ' ');
  pos_ += blanks;
  Put(s);
  return *this;
}

Record& Record::Col(int c) {
  pos_ = static_cast<std::size_t>(std::max(c, 1) - 1);
  return *this;
}

Record& Record::NewLine() {
  store_->NewLine();
  pos_ = 0;
  return *this;
}

void WriteRecord(ChannelTable& files, int unit, const Record& record) {
  for (const std::string& line : record.Lines()) files.WriteLine(unit, line);
}

}  // namespace rv
