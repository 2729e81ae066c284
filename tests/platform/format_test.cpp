/*
 * Pins down, character by character, how values become text in fixed-width fields and how such
 * pieces join into output lines. The first three tests are tables that set an input or a result
 * beside what is expected, so a new case is one more row. Field layouts go the other way, from
 * input text to kind, width and decimals. One test sends a record through a ChannelTable to a
 * file, and the last compares rounding with snprintf over some two thousand values.
 */
#include "platform/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "platform/channels.h"
#include "test_support.h"

namespace rv {
namespace {

// The formatting calls run while the table is built, so got already holds the finished text when
// the loop compares it.
struct FieldCase {
  const char* what;
  std::string got;
  const char* want;
};

// A number that does not fit fills its field with asterisks, but a real first gives up the 0
// before its point: -0.5 with three decimals needs six columns, becomes -.500 in five and **** in
// four. For integers and reals a width of 0 means as wide as needed. The minus goes when the
// digits left are all zero, so -0.0004 prints as 0.000.
TEST(Format, EveryFieldKind) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The general form picks its shape after rounding to three digits: 999.4 stays 999. while 999.6
  // rounds to 1000 and becomes .100E+04, and 0.09996 rounds up to .100 and stays fixed. A kInt
  // layout rounds halves away from zero, 2.5 to 3 and -2.5 to -3.
  const FieldCase cases[] = {
      // int w / int
      {"int w right-justified", FormatInt(42, 5), "   42"},
      {"int 3 holds -99", FormatInt(-99, 3), "-99"},
      {"int 3 holds 999", FormatInt(999, 3), "999"},
      {"int 3 too narrow for 1000", FormatInt(1000, 3), "***"},
      {"int 3 too narrow for -100", FormatInt(-100, 3), "***"},
      {"int shortest zero", FormatInt(0), "0"},
      {"int shortest negative", FormatInt(-1234), "-1234"},
      {"int width 0 is shortest", FormatInt(-7, 0), "-7"},
      // real w/d
      {"real: 0 before the point when room", FormatReal(0.5, 8, 3), "   0.500"},
      {"real: exactly room for 0.500", FormatReal(0.5, 5, 3), "0.500"},
      {"real: no room for the 0", FormatReal(0.5, 4, 3), ".500"},
      {"real: negative with the 0", FormatReal(-0.5, 6, 3), "-0.500"},
      {"real: spare column takes the minus", FormatReal(-0.5, 5, 3), "-.500"},
      {"real: negative too narrow", FormatReal(-0.5, 4, 3), "****"},
      {"real 8/3 holds four digits", FormatReal(9999.0, 8, 3), "9999.000"},
      {"real 8/3 overflows at five digits", FormatReal(10000.0, 8, 3), "********"},
      {"real 8/3 holds three digits after a minus", FormatReal(-999.0, 8, 3), "-999.000"},
      {"real 8/3 negative overflow", FormatReal(-1000.0, 8, 3), "********"},
      {"real: all-zero digits lose the minus", FormatReal(-0.0004, 8, 3), "   0.000"},
      {"real: negative zero", FormatReal(-0.0, 8, 2), "    0.00"},
      {"real: rounding of the stored binary value", FormatReal(1.005, 8, 2), "    1.00"},
      {"real: rounding carries into a new digit", FormatReal(9.9996, 6, 3), "10.000"},
      {"real: no decimals keeps the point", FormatReal(2.6, 5, 0), "   3."},
      {"real: NaN fills the field", FormatReal(nan, 6, 2), "******"},
      {"real: width 0 is shortest", FormatReal(12.25, 0, 1), "12.2"},
      // real /d
      {"real /d one half", FormatReal(0.5, 3), "0.500"},
      {"real /d negative below one", FormatReal(-0.5, 3), "-0.500"},
      {"real /d all-zero digits", FormatReal(-0.0001, 2), "0.00"},
      {"real /d hours", FormatReal(18.0, 2), "18.00"},
      {"real /d never overflows", FormatReal(123456.789, 1), "123456.8"},
      {"real /d NaN", FormatReal(nan, 2), "NaN"},
      // exp w/d
      {"exp 15/8 example", FormatExp(123.45678, 15, 8), " 0.12345678E+03"},
      {"exp negative fills 15", FormatExp(-123.45678, 15, 8), "-0.12345678E+03"},
      {"exp negative drops the 0", FormatExp(-123.45678, 14, 8), "-.12345678E+03"},
      {"exp too narrow", FormatExp(-123.45678, 13, 8), "*************"},
      {"exp zero", FormatExp(0.0, 10, 3), " 0.000E+00"},
      {"exp negative zero", FormatExp(-0.0, 10, 3), " 0.000E+00"},
      {"exp small", FormatExp(1e-5, 10, 3), " 0.100E-04"},
      {"exp rounding carries into the exponent", FormatExp(9.9995, 10, 3), " 0.100E+02"},
      {"exp lowest two-digit exponent", FormatExp(1e-100, 10, 3), " 0.100E-99"},
      {"exp three-digit exponent", FormatExp(1e100, 10, 3), "**********"},
      {"exp 9/2 negative", FormatExp(-2.5e-3, 9, 2), "-0.25E-02"},
      // gen 8/3, right-adjusted
      {"gen two digits before the point", FormatGen(12.34), "    12.3"},
      {"gen below one", FormatGen(0.5), "    .500"},
      {"gen three digits", FormatGen(123.4), "    123."},
      {"gen just below 1000", FormatGen(999.4), "    999."},
      {"gen rounding to 1000 takes exponent form", FormatGen(999.6), ".100E+04"},
      {"gen above 1000", FormatGen(1234.5), ".123E+04"},
      {"gen below 0.1", FormatGen(0.099), ".990E-01"},
      {"gen rounding up to 0.1 stays fixed", FormatGen(0.09996), "    .100"},
      {"gen one", FormatGen(1.0), "    1.00"},
      {"gen zero", FormatGen(0.0), ".000E+00"},
      {"gen negative fixed is too wide", FormatGen(-12.34), "    ****"},
      {"gen negative exponent is too wide", FormatGen(-1234.5), "********"},
      // text w
      {"text w shorter is right-justified", FormatText("AB", 5), "   AB"},
      {"text w longer is cut", FormatText("ABCDEFG", 3), "ABC"},
      {"text w exact", FormatText("ABC", 3), "ABC"},
      // layout chosen from input text
      {"field layout F", FormatField({FieldLayout::kReal, 10, 3}, 3.14159), "     3.142"},
      {"field layout E", FormatField({FieldLayout::kExp, 10, 3}, 314.159), " 0.314E+03"},
      {"field layout I rounds", FormatField({FieldLayout::kInt, 5, 0}, 2.5), "    3"},
      {"field layout I negative", FormatField({FieldLayout::kInt, 5, 0}, -2.5), "   -3"},
      {"field layout I too narrow", FormatField({FieldLayout::kInt, 3, 0}, 12345.0), "***"},
      {"field layout I NaN", FormatField({FieldLayout::kInt, 3, 0}, nan), "***"},
  };
  for (const FieldCase& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// Moving the column writes nothing by itself. After Col(3) and XY, Col(1) and Z give "Z XY", where
// column 2 is filled with a blank and columns 3 and 4 keep their text. Blanks at the end of a line
// therefore vanish, while blanks that belong to a text stay.
TEST(Format, RecordLines) {
  struct RecordCase {
    const char* what;
    Record record;
    std::vector<std::string> want;
  };
  // The byte strings are split after their hex escapes because E and C are hex digits themselves
  // and would otherwise be read as part of the escape.
  RecordCase cases[] = {
      {"pieces follow without separator", Record().Int(5, 3).Real(1.5, 6, 2).Lit("x"),
       {"  5  1.50x"}},
      {"col skips blanks", Record().Lit("A").Col(5).Lit("B"), {"A   B"}},
      {"col moving left overwrites", Record().Col(3).Lit("XY").Col(1).Lit("Z"), {"Z XY"}},
      {"trailing blanks are not written", Record().Lit("AB").Blanks(3), {"AB"}},
      {"blanks between pieces", Record().Lit("AB").Blanks(2).Lit("C"), {"AB  C"}},
      {"trailing blanks of a text are kept", Record().Text("  A  "), {"  A  "}},
      {"text w in a record", Record().Text("ABCDEFGHIJ", 4).Text("Z", 2), {"ABCD Z"}},
      {"leading break gives an empty line", Record().NewLine().Lit("X"), {"", "X"}},
      {"breaks inside", Record().Lit("X").NewLine().NewLine().Lit("Y"), {"X", "", "Y"}},
      {"bytes pass as they are", Record().Lit("\x1b" "E").Lit("\xf8" "C"), {"\x1b" "E\xf8" "C"}},
      {"gen and exp", Record().Gen(12.34).Exp(1.0, 10, 3), {"    12.3 0.100E+01"}},
  };
  for (RecordCase& c : cases) EXPECT_EQ(c.record.Lines(), c.want) << c.what;
}

TEST(Format, FieldLayoutFromInputText) {
  struct LayoutCase {
    const char* text;
    // Rows with ok false leave the remaining fields at their defaults, which the loop does not
    // compare.
    bool ok;
    FieldLayout::Kind kind = FieldLayout::kReal;
    int width = 0;
    int decimals = 0;
  };
  const LayoutCase cases[] = {
      {"(F10.3)", true, FieldLayout::kReal, 10, 3},
      {"(E10.3)  ", true, FieldLayout::kExp, 10, 3},
      {"(I5)", true, FieldLayout::kInt, 5, 0},
      {"(f8.2)", true, FieldLayout::kReal, 8, 2},
      {"(F10.0)", true, FieldLayout::kReal, 10, 0},
      {"(F11.3)", false},
      {"(I0)", false},
      {"(F10.3", false},
      {"F10.3", false},
      {" (F10.3)", false},
      {"(A10)", false},
      {"(F10)", false},
      {"(I5.2)", false},
      {"(F10.3)x", false},
      {"(E10.0)", false},
      {"(F8.9)", false},
      {"(F010.3)", false},
      {"(%s)", false},
      {"", false},
  };
  for (const LayoutCase& c : cases) {
    // A new layout for each text keeps the result of one row from satisfying the next.
    FieldLayout layout;
    EXPECT_EQ(ParseFieldLayout(c.text, layout), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(layout.kind, c.kind) << c.text;
      EXPECT_EQ(layout.width, c.width) << c.text;
      EXPECT_EQ(layout.decimals, c.decimals) << c.text;
    }
  }
}

// A record goes to its file as whole CR LF lines; a step back after the
// write lets the next write replace the record's last line.
TEST(Format, WriteRecordToFile) {
  rv::testing::TempDir dir;
  const std::string path = dir.File("snp.opt");
  ChannelTable files;
  files.OpenNew(21, path);
  // The leading NewLine makes an empty first line, Int(3) without a width adds just the digit, and
  // Real(1.5, 2) stands alone on the third line as 1.50.
  WriteRecord(files, 21, Record().NewLine().Lit(" Add layer ").Int(3).NewLine().Real(1.5, 2));
  // The channel is still open here, so the bytes must have reached the file by the time
  // WriteRecord returns.
  EXPECT_EQ(rv::testing::TempDir::Read(path), "\r\n Add layer 3\r\n1.50\r\n");
  files.Backspace(21);
  files.WriteLine(21, "Z");
  EXPECT_EQ(rv::testing::TempDir::Read(path), "\r\n Add layer 3\r\nZ\r\n");
}

}  // namespace
}  // namespace rv

namespace rv {
namespace {

// Fixed and exponent forms round exactly as the C library's printf does:
// ties of the decimal expansion, powers of ten, the smallest and largest
// magnitudes, and a spread of values over sixty decades at every precision.
TEST(Format, RealsRoundAsPrintfDoes) {
  // 0.5, 1.5 and 2.5 are exact ties with no decimals, while 0.045 has no exact binary form and
  // rounds by its stored value. 5e-324 is the smallest subnormal and 2.2250738585072014e-308 the
  // smallest normal double.
  std::vector<double> values = {0.5,    1.5,     2.5,    0.125,      0.0625,   0.045,
                                1e-7,   9.9995,  9.99949999, 123456.789, 1e15,  1e22,
                                5e-324, 2.2250738585072014e-308, 0.1, 0.3, 1.0 / 3.0, 100.0};
  std::uint64_t state = 0x2545F4914F6CDD1DULL;  // a fixed sequence, the same every run
  for (int n = 0; n < 2000; ++n) {
    // Unsigned arithmetic wraps at 64 bits by definition, so the sequence is the same on every
    // platform.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // The shift leaves 53 bits, as many as a double holds exactly, and the divisor is 2 to the
    // power 53.
    const double mantissa = static_cast<double>(state >> 11) / 9007199254740992.0;  // [0, 1)
    // The remainder 0 to 60 becomes a decade from -30 to 30.
    const int decade = static_cast<int>((state >> 3) % 61) - 30;
    values.push_back((n % 2 == 0 ? 1.0 : -1.0) * (0.5 + mantissa) * std::pow(10.0, decade));
  }
  char text[512];
  for (const double v : values) {
    for (int d = 0; d <= 17; ++d) {
      // The # flag keeps the point when there are no decimals, so 1.5 gives "2." and not "2". The
      // sign is left out here and decided on the next lines.
      std::snprintf(text, sizeof text, "%#.*f", d, std::fabs(v));
      std::string want = text;
      // A minus is expected only if a nonzero digit survives the rounding.
      if (std::signbit(v) && want.find_first_of("123456789") != std::string::npos) want = "-" + want;
      ASSERT_EQ(FormatReal(v, d), want) << v << " with " << d << " decimals";
      // The exponent form needs at least one digit; with d at 0 the precision below would be -1,
      // which printf treats as not given.
      if (d == 0) continue;
      // One digit before the point and d - 1 after it make d significant digits, as many as the
      // 0.ddd form shows.
      std::snprintf(text, sizeof text, "%.*E", d - 1, std::fabs(v));
      const std::string printed = text;
      const std::size_t e = printed.find('E');
      std::string digits;
      for (std::size_t i = 0; i < e; ++i) {
        if (printed[i] != '.') digits.push_back(printed[i]);
      }
      // Moving the point one place left raises the exponent by one: 1.23E+02 becomes 0.123E+03.
      const int exponent = std::atoi(printed.c_str() + e + 1) + 1;
      // Exponents of three digits do not fit the two-digit form and would give asterisks, so
      // 5e-324 is compared in fixed form only.
      if (exponent > 99 || exponent < -99) continue;
      std::snprintf(text, sizeof text, "0.%sE%c%02d", digits.c_str(), exponent < 0 ? '-' : '+',
                    std::abs(exponent));
      std::string exp_want = text;
      if (std::signbit(v) && digits.find_first_of("123456789") != std::string::npos) exp_want = "-" + exp_want;
      // The longest text has 24 characters, a sign, "0.", 17 digits and a four-character exponent,
      // so the subtraction cannot wrap below zero.
      exp_want.insert(0, 40 - exp_want.size(), ' ');
      ASSERT_EQ(FormatExp(v, 40, d), exp_want) << v << " with " << d << " digits";
    }
  }
}

}  // namespace
}  // namespace rv
