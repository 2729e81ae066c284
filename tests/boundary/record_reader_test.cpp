/*
 * Checks how fixed-column record files are read: fields of eight columns, the day in the first and
 * the values after it. Each test writes a small file into a temporary folder, opens it on one
 * unit, skips the header and then compares either the numbers read or the exact text of the
 * message that stops the run. Reads on a unit continue where the last one ended, so several tests
 * read records in sequence, and a record that took too many or too few lines would spoil the next
 * one. Shading lines go through a separate pair of calls, one to begin a segment's line and one to
 * fetch its values in turn.
 */
#include "boundary/record_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../platform/test_support.h"

namespace rv {
namespace {

using testing::InputStopMessage;
using testing::TempDir;

constexpr Int kUnit = 7;
const std::string kHeader = "title\nsecond header line\n    JDAY   VALUE\n";

// A file of the given lines after the header, open on kUnit.
class ReaderFile {
 public:
  // The file must be written before it is opened, and the header skipped before the first record
  // is read. The initializer of path_ uses dir_, which works because dir_ is declared first.
  explicit ReaderFile(const std::string& body) : path_(dir_.File("series.npt")) {
    TempDir::Write(path_, kHeader + body);
    io_.OpenExisting(kUnit, path_);
    reader_.SkipHeader(io_, kUnit);
  }
  // Reads a record of `count` values; returns the day followed by the values.
  std::vector<Real> Read(RecordShape shape, Int count, Real earlier = kFirstRecord) {
    // One slot more than `count`: slot 0 takes the returned day, and the callback is given value
    // numbers from 1, so value k lands in slot k.
    std::vector<Real> values(static_cast<std::size_t>(count) + 1);
    values[0] = ReadRecord(reader_, io_, kUnit, shape, count, earlier,
                           [&](Int k) -> Real& { return values[static_cast<std::size_t>(k)]; });
    return values;
  }
  BoundaryRecordReader& reader() { return reader_; }
  ChannelTable& io() { return io_; }
  const std::string& path() const { return path_; }

 private:
  // Members are destroyed in reverse order, so the channel table goes before the folder that holds
  // its file. Keep dir_ first.
  TempDir dir_;
  std::string path_;
  ChannelTable io_;
  BoundaryRecordReader reader_;
};

// Joins the fields without padding, so each string passed in must be exactly eight characters or
// every later field shifts.
std::string Fields(const std::vector<std::string>& fields) {
  std::string line;
  for (const std::string& f : fields) line += f;
  return line;
}

TEST(BoundaryRecordReader, WrappedRecordsContinueNineValuesToALine) {
  // 9 values fit on the first line; the 10th takes a second line whose
  // columns 1-8 are ignored; 25 values take three lines.
  std::string body = "     1.0" + std::string(72, ' ') + "\n";  // 9 blank values
  body += "     2.0     1.0     2.0     3.0     4.0     5.0     6.0     7.0     8.0     9.0\n";
  body += "IGNORED!    10.0\n";
  // Each piece is padded to eight columns: four blanks before "1.00", three before "10.00". The 25
  // values split as 9 + 9 + 7 over the three lines.
  std::string day3 = "     3.0";
  std::string cont1 = "        ", cont2 = "        ";
  for (int i = 1; i <= 9; ++i) day3 += "    " + std::to_string(i) + ".00";
  for (int i = 10; i <= 18; ++i) cont1 += "   " + std::to_string(i) + ".00";
  for (int i = 19; i <= 25; ++i) cont2 += "   " + std::to_string(i) + ".00";
  body += day3 + "\n" + cont1 + "\n" + cont2 + "\n";
  body += "     4.0    44.0\n";
  ReaderFile file(body);

  EXPECT_EQ(file.Read(RecordShape::kWrapped, 9), (std::vector<Real>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(file.Read(RecordShape::kWrapped, 10),
            (std::vector<Real>{2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  const std::vector<Real> record = file.Read(RecordShape::kWrapped, 25);
  ASSERT_EQ(record.size(), 26u);
  EXPECT_EQ(record[0], 3.0);
  for (int i = 1; i <= 25; ++i) EXPECT_EQ(record[static_cast<std::size_t>(i)], i) << i;
  // Comes out right only if the three reads before it took exactly one, two and three lines.
  EXPECT_EQ(file.Read(RecordShape::kWrapped, 1), (std::vector<Real>{4, 44}));
}

TEST(BoundaryRecordReader, FieldRules) {
  // Blanks around a number and inside its exponent are ignored, a blank field and a field past the
  // end of a short line read 0, digits without a point are whole numbers,
  // D marks an exponent, and fields after the last one needed are ignored.
  ReaderFile file(
      Fields({"   1.500", "      12", "        ", "  12.5  ", " 1.5D +2", "-2.5E-01", "  -.25  "}) +
      "\n" + Fields({"       2", "     7.0"}) + "\n" +
      Fields({"     3.0", "     1.0", "     2.0", "   999.0"}) + "\n");
  EXPECT_EQ(file.Read(RecordShape::kSingleLine, 6),
            (std::vector<Real>{1.5, 12.0, 0.0, 12.5, 150.0, -0.25, -0.25}));
  // The line holds the day and one value; values 2 and 3 lie past its end and come back as 0.
  EXPECT_EQ(file.Read(RecordShape::kSingleLine, 3), (std::vector<Real>{2.0, 7.0, 0.0, 0.0}));
  EXPECT_EQ(file.Read(RecordShape::kSingleLine, 2), (std::vector<Real>{3.0, 1.0, 2.0}));
}

TEST(BoundaryRecordReader, ReadsLongLinesWhole) {
  // 999 values on one line of 8,000 columns; a shading line of 240 columns.
  std::string line = "     1.0";
  // The last value differs from the rest, so a line cut short or a shifted column shows. The width
  // is 8 for the day plus 999 x 8, which is 8,000.
  for (int k = 1; k <= 999; ++k) line += k == 999 ? "   999.5" : "     1.0";
  ASSERT_EQ(line.size(), 8000u);
  std::string shade = "SEGMENT1";
  // 240 columns less the 8 of the label leave 29 fields, holding 11.0 to 39.0. The first value
  // fetched is 11, so the label is not counted as a value.
  for (int k = 1; k <= kShadingFieldCount; ++k) shade += "    " + std::to_string(10 + k) + ".0";
  ASSERT_EQ(shade.size(), 240u);
  ReaderFile file(line + "\n" + shade + "\n");

  const std::vector<Real> record = file.Read(RecordShape::kSingleLine, 999);
  EXPECT_EQ(record[1], 1.0);
  EXPECT_EQ(record[999], 999.5);
  file.reader().BeginShadingLine(file.io(), kUnit, 1);
  for (int k = 1; k <= kShadingFieldCount; ++k) EXPECT_EQ(file.reader().NextValue(), 10 + k);
}

TEST(BoundaryRecordReader, StopsNamingFileLineAndField) {
  struct Case {
    std::string what;
    std::string file;     // the whole file
    Int count;            // values of the records read
    int records;          // records read before the one that fails
    std::string message;  // what follows "<path>, "
  };
  const std::string r1 = "     1.0     1.0\n";
  const std::vector<Case> cases = {
      {"header cut short", "title\nsecond\n", 1, 0,
       "line 3: the file ends within its three header lines"},
      {"no record after the header", kHeader, 1, 0,
       "line 4, field 1 (columns 1-8): the file has no record after its header"},
      {"no further record", kHeader + r1, 1, 1,
       "line 5, field 1 (columns 1-8): the file has no further record; the last record read is "
       "of day 1"},
      {"malformed value", kHeader + "     1.0  1.2x  \n", 1, 0,
       "line 4, field 2 (columns 9-16): \"  1.2x  \" is not a number"},
      {"malformed day", kHeader + "   1.0.0     1.0\n", 1, 0,
       "line 4, field 1 (columns 1-8): \"   1.0.0\" is not a number"},
      {"value too large", kHeader + "     1.0   1E999\n", 1, 0,
       "line 4, field 2 (columns 9-16): \"   1E999\" is not a finite number"},
      {"not a number", kHeader + "     1.0     NaN\n", 1, 0,
       "line 4, field 2 (columns 9-16): \"     NaN\" is not a number"},
      {"digits split by a blank", kHeader + "     1.0  12 5.0\n", 1, 0,
       "line 4, field 2 (columns 9-16): \"  12 5.0\" has blanks between its digits: a field "
       "holds one number, in its own columns"},
      {"a tab in a record", kHeader + "     1.0\t1.0\n", 1, 0,
       "line 4, column 9: the line holds a tab; its fields are counted in columns, so write "
       "blanks instead"},
      {"a tab in a continuation line", kHeader + "     1.0" + std::string(72, ' ') + "\n\t1.0\n",
       10, 0,
       "line 5, column 1: the line holds a tab; its fields are counted in columns, so write "
       "blanks instead"},
      {"wrapped record ends early", kHeader + "     1.0" + std::string(72, ' ') + "\n", 10, 0,
       "line 5, field 2 (columns 9-16): the file ends within a record that continues on further "
       "lines"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.File("series.npt");
    TempDir::Write(path, c.file);
    // A fresh table for each case lets kUnit be opened again on another file.
    ChannelTable io;
    BoundaryRecordReader reader;
    std::vector<Real> values(static_cast<std::size_t>(c.count) + 1);
    auto dest = [&](Int k) -> Real& { return values[static_cast<std::size_t>(k)]; };
    // Opening and header skipping sit inside the callable because the first case already stops in
    // SkipHeader.
    const std::string message = InputStopMessage([&] {
      io.OpenExisting(kUnit, path);
      reader.SkipHeader(io, kUnit);
      Real last = kFirstRecord;
      // Runs records + 1 times: the last pass is the one expected to stop. `last` carries the day
      // of the record before, which picks the message at the end of the file: still kFirstRecord
      // gives "no record after its header", while 1 gives "the last record read is of day 1".
      for (int r = 0; r <= c.records; ++r) {
        last = ReadRecord(reader, io, kUnit, RecordShape::kWrapped, c.count, last, dest);
      }
    });
    EXPECT_EQ(message, path + ", " + c.message) << c.what;
  }
}

TEST(BoundaryRecordReader, ShadingTableShorterThanTheGrid) {
  ReaderFile file(std::string("       1") + std::string(232, ' ') + "\n");
  file.reader().BeginShadingLine(file.io(), kUnit, 1);
  EXPECT_EQ(InputStopMessage([&] { file.reader().BeginShadingLine(file.io(), kUnit, 2); }),
            file.path() + ", line 5: the file ends before the line of segment 2");
}

}  // namespace
}  // namespace rv
