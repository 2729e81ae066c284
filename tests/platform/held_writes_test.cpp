// Writes held for a step's outputs reach the file together, byte for byte
// what writing each at once gives, and writing at once resumes afterwards.
#include <gtest/gtest.h>

#include <string>

#include "platform/channels.h"
#include "test_support.h"

namespace rv::testing {
namespace {

TEST(HeldWrites, ReachTheFileAtTheFlushWithTheSameBytes) {
  TempDir dir;
  const std::string held = dir.File("held.opt");
  const std::string through = dir.File("through.opt");
  ChannelTable files;
  files.OpenNew(20, held);
  files.OpenNew(21, through);
  const unsigned char raw[] = {0x00, 0x0a, 0xff};
  files.HoldWrites();
  files.WriteLine(20, " first");
  files.WriteBytes(20, raw, sizeof raw);
  files.WriteLine(20, "");
  EXPECT_EQ(TempDir::Read(held), "");
  files.FlushAll();
  files.WriteLine(21, " first");
  files.WriteBytes(21, raw, sizeof raw);
  files.WriteLine(21, "");
  const std::string want = std::string(" first\r\n") + std::string("\x00\x0a\xff", 3) + "\r\n";
  EXPECT_EQ(TempDir::Read(held), want);
  EXPECT_EQ(TempDir::Read(through), want);
  files.WriteLine(20, "after");
  EXPECT_EQ(TempDir::Read(held), want + "after\r\n");
}

TEST(HeldWrites, ReadingBackSeesWhatWasHeld) {
  TempDir dir;
  const std::string path = dir.File("back.opt");
  ChannelTable files;
  files.OpenReadBack(20, path);
  files.HoldWrites();
  files.WriteLine(20, "one");
  files.WriteLine(20, "two");
  files.Rewind(20);
  std::string line;
  ASSERT_TRUE(files.ReadLine(20, line));
  EXPECT_EQ(line, "one");
  files.FlushAll();
}

}  // namespace
}  // namespace rv::testing
