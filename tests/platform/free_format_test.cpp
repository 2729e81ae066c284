/*
 * Checks that values written in free format come back unchanged, and how the reader treats input
 * laid out differently or wrongly. The round trips write through a FreeFormatWriter on one
 * channel, close it, then open the same path on another channel for a FreeFormatReader. Reads must
 * follow the order of the writes, and EndRecord marks the same record ends on both sides. The
 * remaining tests compare exact file bytes, or feed hand-written text to the reader and check its
 * values or the message it stops with.
 */
#include "platform/free_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/diagnostics.h"
#include "test_support.h"

namespace rv {
namespace {

using rv::testing::InputStopMessage;
using rv::testing::TempDir;

TEST(FreeFormat, RealsReadBackBitIdentical) {
  using limits = std::numeric_limits<double>;
  // 9007199254740993 is 2 to the power 53 plus 1 and has no double of its own, so the literal is
  // already rounded before it is written. 2451545.0000000005 is the next double above 2451545,
  // where a single lost digit would show.
  const double values[] = {0.1,
                           -0.0,
                           0.0,
                           1e300,
                           -1e-300,
                           limits::denorm_min(),
                           -2.5e-310,  // subnormal
                           limits::min(),
                           limits::max(),
                           -limits::max(),
                           1.0 / 3.0,
                           9007199254740993.0,
                           3.141592653589793,
                           123456789.12345679,
                           std::nextafter(1.0, 2.0),
                           2451545.0000000005};
  TempDir dir;
  const std::string path = dir.File("rso1.opt");
  ChannelTable files;
  files.OpenNew(31, path);
  FreeFormatWriter writer(files, 31);
  for (double v : values) writer.Add(v);
  writer.EndRecord();
  files.Close(31);

  files.OpenExisting(11, path);
  FreeFormatReader reader(files, 11);
  for (double v : values) {
    const double back = reader.ReadReal("JDAY");
    // Comparing bits tells -0.0 from 0.0, which == would treat as equal.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(v))
        << FormatFreeReal(v);
  }
  EXPECT_TRUE(reader.AtEndOfLine());
  // Seventeen significant digits are enough to identify any double, which is why 0.1 shows its
  // trailing 1.
  EXPECT_EQ(FormatFreeReal(0.1), "1.0000000000000001E-01");
}

// Twelve records of mixed items, arrays spanning lines, each record on a new line.
TEST(FreeFormat, RecordsOfArraysAndScalars) {
  Array<double, 2> u;
  u.Create(3, 7);
  for (std::int64_t i = 0; i < u.Size(); ++i) u.Data()[i] = 0.37 * static_cast<double>(i) - 2.0;
  Array<Int, 1> kt;
  kt.Create(4);
  // Written as a subtraction because 2147483648 does not fit a 32-bit int, even with a minus in
  // front.
  kt(1) = -2147483647 - 1;
  kt(2) = 2147483647;
  kt(3) = 0;
  kt(4) = 17;
  Array<bool, 1> ice;
  ice.Create(3);
  ice(2) = true;

  TempDir dir;
  const std::string path = dir.File("rso2.opt");
  ChannelTable files;
  files.OpenNew(31, path);
  FreeFormatWriter writer(files, 31);
  // Three records follow: an integer with kt, the 21 reals of u with a logical, and ice alone. The
  // reads below repeat this order and these ends.
  writer.Add(Int{12});
  writer.AddAll(kt);
  writer.EndRecord();
  writer.AddAll(u);
  writer.Add(true);
  writer.EndRecord();
  writer.AddAll(ice);
  writer.EndRecord();
  files.Close(31);

  // Lines stay within 80 columns, so the real array spans several.
  const std::string text = TempDir::Read(path);
  std::size_t lines = 0, start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    EXPECT_LE(end - start, 80u);
    ++lines;
  }
  // One line for each record would make three, so more than four shows that a record was split.
  EXPECT_GT(lines, 4u);

  Array<double, 2> u_back;
  u_back.Create(3, 7);
  Array<Int, 1> kt_back;
  kt_back.Create(4);
  Array<bool, 1> ice_back;
  ice_back.Create(3);
  files.OpenExisting(11, path);
  FreeFormatReader reader(files, 11);
  EXPECT_EQ(reader.ReadInt("NIT"), 12);
  reader.ReadAll(kt_back, "KT");
  reader.EndRecord();
  reader.ReadAll(u_back, "U");
  EXPECT_TRUE(reader.ReadLogical("FLAG"));
  reader.EndRecord();
  reader.ReadAll(ice_back, "ICE_COVER");
  reader.EndRecord();
  for (std::int64_t i = 0; i < u.Size(); ++i) EXPECT_EQ(u_back.Data()[i], u.Data()[i]);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(kt_back(i), kt(i));
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(ice_back(i), ice(i));
}

// Texts as they stand: one that fills a line with the value before it goes
// on a new line; one longer than a line stands on a line of its own, and the
// record that ends after it adds no empty line.
TEST(FreeFormat, TextsLongerThanTheRestOfALine) {
  TempDir dir;
  const std::string path = dir.File("vpl.opt");
  ChannelTable files;
  files.OpenNew(31, path);
  FreeFormatWriter writer(files, 31);
  // After "7" and the date text the line holds 16 characters; a blank and 78 more would pass 80,
  // so fill starts a new line. At 90 characters, longer cannot fit any line, and the 8 after it
  // starts another.
  const std::string fill(78, 'a'), longer(90, 'b');
  writer.Add(Int{7});
  writer.AddText("     April 10,");
  writer.AddText(fill);
  writer.AddText(longer);
  writer.Add(Int{8});
  writer.EndRecord();
  writer.AddText(longer);
  writer.EndRecord();
  // With nothing added since the last EndRecord, this one writes an empty line, the last line end
  // expected below.
  writer.EndRecord();
  files.Close(31);
  EXPECT_EQ(TempDir::Read(path), "7      April 10,\r\n" + fill + "\r\n" + longer + "\r\n8\r\n" + longer +
                                     "\r\n\r\n");
}

// Input laid out otherwise than the writer does it: commas, spare values at
// the end of a record's last line, values continued on the next line.
TEST(FreeFormat, ReaderSeparatorsAndRecordStarts) {
  TempDir dir;
  const std::string path = dir.File("rso3.opt");
  // A comma with blanks around it is one separator, and so are a tab and a line end. The comma
  // that opens the fourth line therefore only separates 4.5 from T, and the bare line feed after
  // 4.5 ends a line just as CR LF does.
  TempDir::Write(path, "1, 2 ,3 99\r\n\r\n4.5\n,T\tF\r\n  7  \r\n");
  ChannelTable files;
  files.OpenExisting(11, path);
  FreeFormatReader reader(files, 11);
  EXPECT_EQ(reader.ReadInt("NIT"), 1);
  EXPECT_FALSE(reader.AtEndOfLine());
  EXPECT_EQ(reader.ReadInt("NV"), 2);
  EXPECT_EQ(reader.ReadInt("KMIN"), 3);
  reader.EndRecord();  // 99 is not read
  EXPECT_EQ(reader.ReadReal("JDAY"), 4.5);
  // Being at the end of a line does not end the record: the next read goes on to the following
  // line by itself.
  EXPECT_TRUE(reader.AtEndOfLine());
  EXPECT_TRUE(reader.ReadLogical("ICE_COVER"));
  EXPECT_FALSE(reader.ReadLogical("ICE_COVER"));
  reader.EndRecord();
  EXPECT_EQ(reader.ReadInt("KT"), 7);
  EXPECT_TRUE(reader.AtEndOfLine());
}

TEST(FreeFormat, ValuesBelowTheSmallestDoubleReadAsZero) {
  TempDir dir;
  const std::string path = dir.File("rso5.opt");
  // The second number is -1e-800 once its 400 zeros are dropped, and 0.5e-323 lies nearest to the
  // smallest subnormal, so it must not become zero.
  TempDir::Write(path, "1e-400 -" + std::string(400, '0') + "1e-800 0.5e-323\r\n");
  ChannelTable files;
  files.OpenExisting(11, path);
  FreeFormatReader reader(files, 11);
  EXPECT_EQ(reader.ReadReal("A"), 0.0);
  const double negative = reader.ReadReal("B");
  EXPECT_EQ(negative, 0.0);
  // -0.0 equals 0.0, so only the sign bit shows that the minus was kept.
  EXPECT_TRUE(std::signbit(negative));
  EXPECT_EQ(reader.ReadReal("C"), 4.9406564584124654e-324);  // the smallest subnormal
}

TEST(FreeFormat, BadInputStopsNamingFileLineAndItem) {
  TempDir dir;
  const std::string path = dir.File("rso4.opt");
  struct BadCase {
    std::string content;
    char kind;  // 'r' real, 'i' integer, 'l' logical
    std::string message;
  };
  const BadCase cases[] = {
      {"1.5x\r\n", 'r', ", line 1, field JDAY: \"1.5x\" is not a number"},
      {"\r\n\r\nNaN\r\n", 'r', ", line 3, field JDAY: \"NaN\" is not a number"},
      {"1e999\r\n", 'r', ", line 1, field JDAY: \"1e999\" is not a finite number"},
      // Too large even though the digits before the exponent alone overflow.
      {"1" + std::string(400, '0') + "\r\n", 'r',
       ", line 1, field JDAY: \"1" + std::string(400, '0') + "\" is not a finite number"},
      {"0." + std::string(400, '0') + "1e800\r\n", 'r',
       ", line 1, field JDAY: \"0." + std::string(400, '0') + "1e800\" is not a finite number"},
      {"2.0\r\n", 'i', ", line 1, field JDAY: \"2.0\" is not an integer"},
      {"3000000000\r\n", 'i', ", line 1, field JDAY: \"3000000000\" is outside the integer range"},
      {"X\r\n", 'l', ", line 1, field JDAY: \"X\" is not a logical value (T or F)"},
      {"\r\n  \r\n", 'r', ", line 2, field JDAY: the file ends before this value"},
      {"", 'i', ", field JDAY: the file ends before this value"},
  };
  for (const BadCase& c : cases) {
    TempDir::Write(path, c.content);
    ChannelTable files;
    files.OpenExisting(11, path);
    FreeFormatReader reader(files, 11);
    // InputStopMessage returns a different text when nothing stops or the status is not
    // kInputError, so those outcomes fail the comparison too.
    EXPECT_EQ(InputStopMessage([&] {
                if (c.kind == 'r') reader.ReadReal("JDAY");
                if (c.kind == 'i') reader.ReadInt("JDAY");
                if (c.kind == 'l') reader.ReadLogical("JDAY");
              }),
              path + c.message)
        << c.content;
  }
}

}  // namespace
}  // namespace rv
