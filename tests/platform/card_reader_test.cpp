/*
 * Exercises the reading of fixed-column input cards, from the parsing of one 8-character field up
 * to whole files. ParseCardInteger and ParseCardReal report success and store a value, while
 * CardReader walks a file opened in a ChannelTable and stops the run on bad input. A reader skips
 * the two header lines first, then NextLine makes a line current and the field calls read from it
 * by number. Field n covers columns 8n + 1 to 8n + 8, because the label takes the first eight.
 */
#include "platform/card_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "platform/diagnostics.h"
#include "test_support.h"

namespace rv {
namespace {

using rv::testing::InputStopMessage;
using rv::testing::TempDir;

TEST(CardReader, FieldParsing) {
  struct IntegerCase {
    const char* field;
    bool ok;
    Int value;
  };
  // A blank or empty field is a valid zero, while a lone sign, a decimal point or an exponent is
  // refused. The limits are those of a 32-bit integer, and one step past either end fails instead
  // of wrapping round.
  const IntegerCase integers[] = {
      {"       5", true, 5},       {"  -12   ", true, -12},   {" 1 2 3  ", false, 0},
      {"        ", true, 0},       {"", true, 0},             {"      +7", true, 7},
      {"      1.", false, 0},      {"   12x  ", false, 0},    {"       -", false, 0},
      {"     1E3", false, 0},      {"2147483647", true, 2147483647},
      {"2147483648", false, 0},    {"-2147483648", true, -2147483647 - 1},
      {"-2147483649", false, 0},   {"99999999999999999999", false, 0},
  };
  for (const IntegerCase& c : integers) {
    // Starts at a value none of the cases expects, so a blank field passes only if the parser
    // really stores its 0. After a refusal the value is left unchecked.
    Int v = -1;
    EXPECT_EQ(ParseCardInteger(c.field, v), c.ok) << '"' << c.field << '"';
    if (c.ok) {
      EXPECT_EQ(v, c.value) << '"' << c.field << '"';
    }
  }

  struct RealCase {
    const char* field;
    int implied;
    bool ok;
    double value;
  };
  // Implied decimals shift a mantissa written without a point, and the exponent then acts on the
  // result: "5E2" with 3 decimals is 0.005 * 100 = 0.5.
  const RealCase reals[] = {
      {"       5", 0, true, 5.0},
      {"       5", 3, true, 0.005},   // implied decimals
      {"     125", 2, true, 1.25},
      {"    1.25", 2, true, 1.25},    // a written point overrides them
      {"      5.", 3, true, 5.0},
      {"     -25", 1, true, -2.5},
      {"        ", 0, true, 0.0},
      {"  1.5E3 ", 0, true, 1500.0},
      {"  1.5D-2", 0, true, 0.015},
      {"   1.5e3", 0, true, 1500.0},
      {"  2.5d+1", 0, true, 25.0},
      {"     5E2", 3, true, 0.5},     // implied decimals apply to the mantissa
      {" 1 . 5  ", 0, false, 0.0},    // blanks inside the mantissa: two values
      {"  12 5.0", 0, false, 0.0},
      {"   - 1.5", 0, true, -1.5},    // a blank after the sign is one before the number
      {" 1.5 E 3", 0, true, 1500.0},  // blanks at and inside the exponent are ignored
      {" 1.5E- 3", 0, true, 0.0015},
      {"    -0.5", 0, true, -0.5},
      {"      .5", 0, true, 0.5},
      {"     0.1", 0, true, 0.1},
      {"  1E-400", 0, true, 0.0},     // too small: zero
      {"  1.0E99", 0, true, 1.0e99},
      {" 1.0E999", 0, false, 0.0},    // infinite
      {"     NaN", 0, false, 0.0},
      {"     Inf", 0, false, 0.0},
      {"   1.2.3", 0, false, 0.0},
      {"      1E", 0, false, 0.0},
      {"      E5", 0, false, 0.0},
      {"       .", 0, false, 0.0},
      {"     1+3", 0, false, 0.0},
      {"    12,5", 0, false, 0.0},
  };
  for (const RealCase& c : reals) {
    double v = -1.0;
    EXPECT_EQ(ParseCardReal(c.field, c.implied, v), c.ok) << '"' << c.field << '"';
    if (c.ok) {
      // Compared without a tolerance: the parsed value must be the same double as the compiler's
      // literal, also for 0.1, which has no exact binary form.
      EXPECT_EQ(v, c.value) << '"' << c.field << '"';
    }
  }
  double negative_zero = 1.0;
  ASSERT_TRUE(ParseCardReal(" -1E-400", 0, negative_zero));
  // A negative number too small to hold keeps its sign. Since -0.0 == 0.0 is true, the sign bit
  // has to be looked at; the starting value 1.0 has it clear.
  EXPECT_TRUE(std::signbit(negative_zero));
}

// A card file as the control file holds them: two header lines, a label and
// 8-column fields, CR LF line ends.
TEST(CardReader, ReadsCardsOfAFile) {
  TempDir dir;
  const std::string path = dir.File("card.npt");
  TempDir::Write(path,
                 "Title line\r\n"
                 "LABEL       F1      F2      F3\r\n"
                 "DATA           5     1.5      ON\r\n"
                 "SHORT         12\r\n"
                 "SLOPE          5     OFF\r\n"
                 "TITLE   A title of the run\r\n");
  ChannelTable files;
  // The name is padded with blanks like one taken from a fixed-width field; FileName returns it
  // without them at the end of the test.
  files.OpenExisting(10, path + "                              ");
  CardReader card(files, 10);
  card.SkipHeader();
  card.NextLine();
  EXPECT_EQ(card.LineNumber(), 3);
  EXPECT_EQ(card.Integer(1), 5);
  EXPECT_EQ(card.Real(2), 1.5);
  EXPECT_EQ(card.Keyword(3), Text<8>("      ON"));  // the CR is not part of the field
  EXPECT_EQ(card.Keyword(4), Text<8>("        "));
  card.NextLine();
  EXPECT_EQ(card.Integer(1), 12);
  EXPECT_EQ(card.Integer(2), 0);  // past the end of a short line: blank
  // Field 9 would be columns 73-80, far beyond this line's 16 characters, and still reads as a
  // blank and thus zero.
  EXPECT_EQ(card.Real(9), 0.0);
  EXPECT_EQ(card.Keyword(2), Text<8>("        "));
  card.NextLine();
  // The third argument is the number of implied decimals, so the field's 5 becomes 0.005.
  EXPECT_EQ(card.Real(1, "BRANCH_SLOPE", 3), 0.005);
  EXPECT_EQ(card.Keyword(2), Text<8>("     OFF"));
  // Keywords are compared with their blanks in place, so a right-aligned OFF differs from a
  // left-aligned one.
  EXPECT_FALSE(card.Keyword(2) == Text<8>("OFF     "));
  card.NextLine();
  // Columns count from 1 and include both ends: 9 to 80 is 72 characters, the title's 18 and 54
  // blanks of padding.
  EXPECT_EQ(card.Columns(9, 80), std::string("A title of the run") + std::string(54, ' '));
  EXPECT_EQ(card.FileName(), path);
}

// A data line: the label and the fields, each exactly 8 columns.
std::string DataLine(std::initializer_list<std::string> fields) {
  std::string line;
  for (const std::string& f : fields) {
    // A field of another width would shift those after it into wrong columns. EXPECT is used
    // because the ASSERT macros need a function that returns void.
    EXPECT_EQ(f.size(), 8u) << '"' << f << '"';
    line += f;
  }
  return line + "\n";
}

TEST(CardReader, ErrorsNameFileLineAndField) {
  TempDir dir;
  const std::string path = dir.File("rv_con.npt");
  TempDir::Write(path, "\nGRID        NWB     NBR     IMX     KMX\n" +
                           DataLine({"GRID    ", "       1", "       2", "    12x ", "       4"}) +
                           DataLine({"REAL    ", "   1.5.2", "   1E999", " 1 2 3 .", "       5"}));
  struct ErrorCase {
    int line;  // data line 1 or 2
    int field;
    bool real;
    const char* what;
    std::string message;
  };
  // An empty name leaves out the parentheses after the field number. In the last case the blanks
  // between digits are reported ahead of the stray point, so the message names the blanks and not
  // a bad integer.
  const ErrorCase cases[] = {
      {1, 3, false, "SEGMENT_COUNT",
       path + ", line 3, field 3 (SEGMENT_COUNT): \"    12x \" is not an integer"},
      {2, 1, true, "RUN_START_DAY",
       path + ", line 4, field 1 (RUN_START_DAY): \"   1.5.2\" is not a number"},
      {2, 2, true, "", path + ", line 4, field 2: \"   1E999\" is not a finite number"},
      {2, 3, false, "X",
       path + ", line 4, field 3 (X): \" 1 2 3 .\" has blanks between its digits: a field holds "
              "one number, in its own columns"},
  };
  for (const ErrorCase& c : cases) {
    ChannelTable files;
    files.OpenExisting(10, path);
    CardReader card(files, 10);
    card.SkipHeader();
    for (int i = 0; i < c.line; ++i) card.NextLine();
    EXPECT_EQ(InputStopMessage([&] {
                if (c.real) {
                  card.Real(c.field, c.what);
                } else {
                  card.Integer(c.field, c.what);
                }
              }),
              c.message);
  }
}

// A tab moves every later character to columns that depend on the editor:
// a data line that holds one stops the run naming its column; a skipped
// caption line may hold one.
TEST(CardReader, TabInADataLineStopsNamingItsColumn) {
  TempDir dir;
  const std::string path = dir.File("tabs.npt");
  TempDir::Write(path, "\nDT-MAX\tDLTMAX\r\ndt-max\t3600.0\r\ndt-max    3600.0\r\n");
  ChannelTable files;
  files.OpenExisting(10, path);
  CardReader card(files, 10);
  card.SkipHeader();
  // The tab in the caption passed through SkipHeader without a stop. Here "dt-max" fills columns
  // 1-6, which puts the tab in column 7.
  EXPECT_EQ(InputStopMessage([&] { card.NextLine(); }),
            path + ", line 3, column 7: the line holds a tab; its fields are counted in columns, "
                   "so write blanks instead");
  card.NextLine();
  EXPECT_EQ(card.Real(1), 3600.0);
}

TEST(CardReader, EarlyEndOfFileStops) {
  TempDir dir;
  const std::string path = dir.File("short.npt");
  TempDir::Write(path, "header\r\nheader\r\n");
  ChannelTable files;
  files.OpenExisting(10, path);
  CardReader card(files, 10);
  card.SkipHeader();
  // The header takes both lines of the file; the message gives the number of the line that was
  // wanted, 3, not of the last one present.
  EXPECT_EQ(InputStopMessage([&] { card.NextLine(); }), path + ", line 3: the file ends early");
}

}  // namespace
}  // namespace rv
