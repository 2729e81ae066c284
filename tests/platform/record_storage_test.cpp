// Records take their line storage from a pool and give it back: a record
// never sees the lines of one that ended before it, a copy is independent of
// its source, and right-adjusted text put in place matches FormatText.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/format.h"

namespace rv {
namespace {

TEST(RecordStorage, ReusedStorageStartsEmptyAndCopiesAreIndependent) {
  ReserveRecords(2, 4, 32);
  {
    Record longer;
    longer.Lit("a line longer than the next record").NewLine().Lit("second").NewLine().Lit("third");
  }
  Record next;
  EXPECT_EQ(next.Lines(), std::vector<std::string>{""});
  next.Col(3).Lit("x");
  EXPECT_EQ(next.Line(), "  x");

  Record copy(next);
  copy.NewLine().Lit("only in the copy");
  next.Lit("y");
  EXPECT_EQ(next.Lines(), std::vector<std::string>{"  xy"});
  EXPECT_EQ(copy.Lines(), (std::vector<std::string>{"  x", "only in the copy"}));
  copy = next;
  EXPECT_EQ(copy.Lines(), std::vector<std::string>{"  xy"});
  copy.Lit("z");  // continues where the source stood
  EXPECT_EQ(copy.Line(), "  xyz");
}

TEST(RecordStorage, RightAdjustedTextMatchesFormatText) {
  const struct {
    const char* text;
    int width;
    int start_column;  // Col before the text; 0 for none
  } cases[] = {
      {"abc", 6, 0}, {"abcdef", 3, 0}, {"abc", 3, 0}, {"abc", 0, 0},
      {"abc", -2, 0}, {"", 4, 0}, {"a title longer than fifteen", 40, 0}, {"ab", 5, 3},
  };
  for (const auto& c : cases) {
    Record r;
    r.Lit("0123456789");
    if (c.start_column > 0) r.Col(c.start_column);
    r.Text(c.text, c.width).Lit("|");
    std::string want = "0123456789";
    const std::string field = FormatText(c.text, c.width) + "|";
    const std::size_t at = c.start_column > 0 ? static_cast<std::size_t>(c.start_column - 1) : want.size();
    if (want.size() < at + field.size()) want.resize(at + field.size(), ' ');
    want.replace(at, field.size(), field);
    EXPECT_EQ(r.Line(), want) << '"' << c.text << "\" in " << c.width;
  }
}

}  // namespace
}  // namespace rv
