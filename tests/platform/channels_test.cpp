/*
 * Checks a table that ties unit numbers to open files and routes console text. A unit is opened in
 * one of several modes, which decide whether old contents survive and where writing starts, and
 * then read, written, stepped back or closed by its number. Reading and writing share one position
 * in the file, so the order of these calls decides which lines a write replaces. Misuse and file
 * errors stop the run with a message, which InputStopMessage hands back as text for comparison.
 */
#include "platform/channels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/diagnostics.h"
#include "test_support.h"

namespace rv {
namespace {

using rv::testing::InputStopMessage;
using rv::testing::TempDir;

TEST(Channels, LinesEndWithCrLfAndReachTheFileAtOnce) {
  TempDir dir;
  const std::string path = dir.File("out.opt");
  ChannelTable files;
  files.OpenNew(20, path + std::string(60, ' '));  // trailing blanks of a name field
  EXPECT_EQ(files.FileName(20), path);
  files.WriteLine(20, " first");
  // Written through to the file before anything is closed.
  EXPECT_EQ(TempDir::Read(path), " first\r\n");
  // The literal is split because a hex escape takes in as many hex digits as follow, and both E
  // and C are hex digits.
  files.WriteLine(20, "\x1b" "E\xf8" "C");
  files.WriteLine(20, "");
  const unsigned char raw[] = {0x00, 0x0a, 0xff};
  // Raw bytes go out as they are: no line end is added and the 0x0a does not gain a CR.
  files.WriteBytes(20, raw, sizeof raw);
  // The length 3 is given because the text starts with a zero byte, at which a plain C string
  // would end.
  EXPECT_EQ(TempDir::Read(path), std::string(" first\r\n\x1b" "E\xf8" "C\r\n\r\n") +
                                     std::string("\x00\x0a\xff", 3));
  files.CloseAll();
  EXPECT_FALSE(files.IsOpen(20));
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(Channels, OpeningModes) {
  TempDir dir;
  const std::string path = dir.File("f.opt");
  struct ModeCase {
    const char* what;
    void (ChannelTable::*open)(int, std::string_view);
    bool existed;
    const char* want;  // contents after writing "new"
  };
  const ModeCase cases[] = {
      {"new replaces", &ChannelTable::OpenNew, true, "new\r\n"},
      {"new creates", &ChannelTable::OpenNew, false, "new\r\n"},
      {"append continues after the contents", &ChannelTable::OpenAppend, true,
       "old\r\nolder\r\nnew\r\n"},
      {"append creates", &ChannelTable::OpenAppend, false, "new\r\n"},
      {"message file starts empty", &ChannelTable::OpenMessage, true, "new\r\n"},
      {"message file created", &ChannelTable::OpenMessage, false, "new\r\n"},
      {"read back writes from the start", &ChannelTable::OpenReadBack, true, "new\r\n"},
      {"read back creates", &ChannelTable::OpenReadBack, false, "new\r\n"},
  };
  for (const ModeCase& c : cases) {
    // The previous case leaves its file behind, so it is removed before this case decides whether
    // one exists.
    std::filesystem::remove(path);
    if (c.existed) TempDir::Write(path, "old\r\nolder\r\n");
    ChannelTable files;
    (files.*c.open)(5, path);
    files.WriteLine(5, "new");
    files.Close(5);
    EXPECT_EQ(TempDir::Read(path), c.want) << c.what;
  }
}

TEST(Channels, ReadsLinesUntilTheEnd) {
  TempDir dir;
  const std::string path = dir.File("in.npt");
  TempDir::Write(path, "one\r\ntwo\n\r\nlast without end");
  ChannelTable files;
  files.OpenExisting(10, path);
  std::string line;
  // Both CR LF and bare LF end a line and neither is returned. An empty line is still a line, and
  // so is a last one without an end; the false result comes after it.
  const std::vector<std::string> want = {"one", "two", "", "last without end"};
  for (std::size_t i = 0; i < want.size(); ++i) {
    ASSERT_TRUE(files.ReadLine(10, line));
    EXPECT_EQ(line, want[i]);
    EXPECT_EQ(files.LineNumber(10), static_cast<long>(i + 1));
  }
  EXPECT_FALSE(files.ReadLine(10, line));
  // Rewinding also lifts the end-of-file state, so reading works again and the count restarts at
  // 0.
  files.Rewind(10);
  EXPECT_EQ(files.LineNumber(10), 0);
  ASSERT_TRUE(files.ReadLine(10, line));
  EXPECT_EQ(line, "one");
}

// An output file read back on a restart: read some lines, step back, and
// the next write replaces the line stepped back over and everything after.
TEST(Channels, ReadBackStepBackAndReplace) {
  struct BackCase {
    const char* what;
    const char* initial;
    int reads;
    int backspaces;
    const char* reread;  // the line read after stepping back (nullptr: none)
    const char* want;
  };
  // In "two steps back", three reads pass a, b and c and two steps return to the start of b;
  // writing X there removes both b and c. X ends in CR LF even where the file used bare LF.
  const BackCase cases[] = {
      {"replace the last line read", "a\r\nb\r\nc\r\n", 3, 1, "c", "a\r\nb\r\nX\r\n"},
      {"replace from the first line", "a\r\nb\r\nc\r\n", 1, 1, "a", "X\r\n"},
      {"two steps back", "a\r\nb\r\nc\r\n", 3, 2, "b", "a\r\nX\r\n"},
      {"end of file reached: write at the end", "a\r\nb\r\n", 3, 0, nullptr,
       "a\r\nb\r\nX\r\n"},
      {"last line without its end", "a\r\nb", 2, 1, "b", "a\r\nX\r\n"},
      {"LF line ends", "a\nb\n", 2, 1, "b", "a\nX\r\n"},
      {"step back at the start does nothing", "a\r\n", 0, 1, "a", "X\r\n"},
      {"no read: replaces everything", "a\r\nb\r\n", 0, 0, nullptr, "X\r\n"},
  };
  for (const BackCase& c : cases) {
    TempDir dir;
    const std::string path = dir.File("spr.opt");
    TempDir::Write(path, c.initial);
    ChannelTable files;
    files.OpenAppend(7, path);
    // Append mode stands at the end of the file, so the reads need the rewind to start from the
    // first line.
    files.Rewind(7);
    std::string line;
    // The result is ignored because one case reads three times from two lines. The failed third
    // read leaves the position at the end, where X is then added.
    for (int i = 0; i < c.reads; ++i) files.ReadLine(7, line);
    for (int i = 0; i < c.backspaces; ++i) files.Backspace(7);
    if (c.reread != nullptr) {
      ASSERT_TRUE(files.ReadLine(7, line)) << c.what;
      EXPECT_EQ(line, c.reread) << c.what;
      // Checking the line moved past it, so one more step back is needed. Without it the first
      // case would keep c and put X after it.
      files.Backspace(7);
    }
    files.WriteLine(7, "X");
    EXPECT_EQ(TempDir::Read(path), c.want) << c.what;
    // Reading after the write finds the end of the replaced file.
    EXPECT_FALSE(files.ReadLine(7, line)) << c.what;
  }
}

TEST(Channels, CloseAndDelete) {
  TempDir dir;
  const std::string kept = dir.File("rv.err");
  const std::string gone = dir.File("rv.wrn");
  ChannelTable files;
  files.OpenMessage(33, kept);
  files.OpenMessage(32, gone);
  // Deletes the file as it closes the unit, while the plain Close below leaves its file in place.
  files.CloseAndDelete(32);
  files.Close(33);
  files.Close(33);  // closing a closed unit is harmless
  EXPECT_TRUE(std::filesystem::exists(kept));
  EXPECT_FALSE(std::filesystem::exists(gone));
  EXPECT_FALSE(files.IsOpen(32));
}

TEST(Channels, CloseAndRenameReplacesTheTarget) {
  TempDir dir;
  const std::string part = dir.File("rso12.opt.part");
  const std::string target = dir.File("rso12.opt");
  TempDir::Write(target, "earlier\r\n");
  ChannelTable files;
  files.OpenNew(31, part);
  files.WriteLine(31, "later");
  // The target exists already and is replaced, and the trailing blanks do not become part of its
  // name.
  files.CloseAndRename(31, target + "   ");
  EXPECT_FALSE(files.IsOpen(31));
  EXPECT_FALSE(std::filesystem::exists(part));
  EXPECT_EQ(TempDir::Read(target), "later\r\n");

  // A target that cannot take the file's place (a directory holding a file)
  // stops the run; the file stays under its own name.
  std::filesystem::create_directories(dir.File("busy/inner"));
  files.OpenNew(31, part);
  // Searching backwards from position 0 gives 0 exactly when the message begins with this text, so
  // whatever follows it is left open.
  EXPECT_EQ(InputStopMessage([&] { files.CloseAndRename(31, dir.File("busy")); })
                .rfind(part + ": the file cannot be renamed to " + dir.File("busy"), 0),
            0u);
  EXPECT_TRUE(std::filesystem::exists(part));
}

TEST(Channels, FailuresStopTheRun) {
  TempDir dir;
  const std::string missing = dir.File("nothere.npt");
  const std::string input = dir.File("in.npt");
  TempDir::Write(input, "x\r\n");
  struct FailCase {
    const char* what;
    // The actions capture nothing and can therefore be plain function pointers; the table and the
    // two paths reach them as arguments.
    void (*act)(ChannelTable&, const std::string&, const std::string&);
    std::string message;
  };
  const FailCase cases[] = {
      {"missing input file",
       [](ChannelTable& f, const std::string& m, const std::string&) {
         f.OpenExisting(10, m + "   ");
       },
       missing + ": the file does not exist"},
      {"unit not open",
       [](ChannelTable& f, const std::string&, const std::string&) { f.WriteLine(44, "x"); },
       "File unit 44 is not open"},
      {"input file is not written",
       [](ChannelTable& f, const std::string&, const std::string& in) {
         f.OpenExisting(10, in);
         f.WriteLine(10, "x");
       },
       input + ": the file is open for reading only"},
      {"blank name",
       [](ChannelTable& f, const std::string&, const std::string&) {
         f.OpenNew(10, "        ");
       },
       "A file name is blank"},
      {"directory cannot be written",
       [](ChannelTable& f, const std::string& m, const std::string&) {
         // The directory above the file was never created, and opening for writing does not create
         // it.
         f.OpenNew(10, m + "/x/y.opt");
       },
       missing + "/x/y.opt: the file cannot be opened for writing"},
  };
  for (const FailCase& c : cases) {
    // A fresh table for each case: unit 44 is surely not open, and unit 10 is not left in use by
    // an earlier case.
    ChannelTable files;
    EXPECT_EQ(InputStopMessage([&] { c.act(files, missing, input); }), c.message) << c.what;
  }
}

TEST(Channels, ConsoleGoesToItsSinks) {
  ChannelTable files;
  std::vector<std::string> out, err;
  // The sink receives a view, and emplace_back copies its characters into a string of its own.
  // Each sink fills its own list, so text sent to the wrong one would show in both checks.
  files.SetConsoleSink([&](std::string_view s) { out.emplace_back(s); });
  files.SetErrorSink([&](std::string_view s) { err.emplace_back(s); });
  files.WriteConsole("                           Normal termination");
  files.WriteErrorConsole("rv_con.npt: the file does not exist");
  // One call arrives as one piece, with its leading blanks kept and no line end added.
  EXPECT_EQ(out, std::vector<std::string>{"                           Normal termination"});
  EXPECT_EQ(err, std::vector<std::string>{"rv_con.npt: the file does not exist"});
}

}  // namespace
}  // namespace rv
