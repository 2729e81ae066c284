// The restart file of a restart date: its name, the later state of a day,
// and a failed write that leaves an earlier file as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "input/control_input.h"
#include "input/restart_records.h"
#include "output/outputs.h"
#include "platform/free_format.h"
#include "../setup/tables_fixture.h"

namespace rv {
namespace {

namespace fs = std::filesystem;
using testing::DeckSpec;
using testing::MakeDeck;
using testing::TempDir;

// A model with a restart every quarter day from day 12 on and "rv.err" open.
std::unique_ptr<Model> RestartDeck() {
  DeckSpec spec;
  spec.pipes = 1;
  spec.generic = 1;
  auto m = MakeDeck(spec);
  m->RESTART_OUT = true;
  m->RESTART_DATE_COUNT = 1;
  m->RESTART_DATES.Fill(1000.0);
  m->RESTART_DATES(1) = 12.0;
  m->RESTART_FREQUENCIES(1) = 0.25;
  m->RESTART_DATE_INDEX = 1;
  m->NEXT_RESTART_DAY = 12.0;
  m->io.OpenMessage(kErrorFileUnit, "rv.err");
  return m;
}

// The files of the working directory other than the message files.
std::set<std::string> OutputFiles() {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (name != "rv.err") names.insert(name);
  }
  return names;
}

// Reads a restart file back into a model of the same deck.
std::unique_ptr<Model> ReadBack(const std::string& name) {
  auto m = RestartDeck();
  m->io.OpenExisting(kRestartInputUnit, name);
  FreeFormatReader reader(m->io, kRestartInputUnit);
  ReadRestartRecords(*m, reader, kRestartInputUnit);
  m->io.Close(kRestartInputUnit);
  return m;
}

TEST(RestartOutput, NamedFromTheWholeDayWithNothingElseLeft) {
  struct Case {
    Real jday;
    const char* name;
  };
  for (const Case& c : {Case{123.75, "rso123.opt"}, Case{12.0, "rso12.opt"},
                        Case{0.999, "rso0.opt"}, Case{1000.5, "rso1000.opt"}}) {
    testing::WorkIn dir;
    auto owner = RestartDeck();
    Model& m = *owner;
    m.JDAY = c.jday;
    m.NEXT_RESTART_DAY = c.jday;
    WriteRestart(m);
    EXPECT_EQ(OutputFiles(), std::set<std::string>{c.name}) << c.jday;
    EXPECT_FALSE(m.io.IsOpen(kRestartOutputUnit));
    EXPECT_EQ(ReadBack(c.name)->JDAY, c.jday);
  }
}

TEST(RestartOutput, NothingWhenOffOrNotDue) {
  testing::WorkIn dir;
  auto owner = RestartDeck();
  Model& m = *owner;
  m.JDAY = 11.9;
  WriteRestart(m);
  m.RESTART_OUT = false;
  m.JDAY = 12.5;
  WriteRestart(m);
  EXPECT_TRUE(OutputFiles().empty());
  EXPECT_EQ(m.NEXT_RESTART_DAY, 12.0);
}

// Two restarts of one whole day leave one file with the later state, and
// each file holds the schedule that follows its own output.
TEST(RestartOutput, TheLaterStateOfADayReplacesTheEarlier) {
  testing::WorkIn dir;
  auto owner = RestartDeck();
  Model& m = *owner;
  m.JDAY = 12.25;
  m.NIT = 10;
  m.Q_PIPE_OLD(1) = 0.5;
  WriteRestart(m);
  const auto first = ReadBack("rso12.opt");
  EXPECT_EQ(first->NIT, 10);
  EXPECT_EQ(first->NEXT_RESTART_DAY, 12.25);  // 12.0 + 0.25, due again at once

  m.JDAY = 12.6;
  m.NIT = 11;
  m.Q_PIPE_OLD(1) = -0.75;
  WriteRestart(m);
  EXPECT_EQ(OutputFiles(), std::set<std::string>{"rso12.opt"});
  const auto later = ReadBack("rso12.opt");
  EXPECT_EQ(later->NIT, 11);
  EXPECT_EQ(later->JDAY, 12.6);
  EXPECT_EQ(later->NEXT_RESTART_DAY, 12.5);
  EXPECT_EQ(later->RESTART_DATE_INDEX, 1);
  // The carried state is in the file too.
  ASSERT_TRUE(later->restart.CARRIED_STATE_READ);
  PutBackCarriedState(*later);
  EXPECT_EQ(later->Q_PIPE_OLD(1), -0.75);
}

TEST(RestartOutput, AFailedWriteLeavesTheEarlierFileOfTheDay) {
  testing::WorkIn dir;
  auto owner = RestartDeck();
  Model& m = *owner;
  m.JDAY = 12.25;
  m.NIT = 10;
  WriteRestart(m);
  const std::string earlier = TempDir::Read("rso12.opt");

  // A state that is not finite stops the run (status 1) with the item named
  // in "rv.err"; nothing is written.
  m.JDAY = 12.5;
  m.NIT = 11;
  m.C_NEW(3, 2, 1) = std::nan("");
  const testing::Stop stop = testing::StopOf(m, [&] { WriteRestart(m); });
  EXPECT_EQ(stop.status, 1);
  ASSERT_EQ(stop.console.size(), 1u);
  EXPECT_EQ(stop.console[0], " Abnormal termination - see the file rv.err for more information");
  m.io.CloseAll();
  // C_NEW(3, 2, 1) is value 3 + 6 x (2 - 1) of the layer-by-segment field.
  EXPECT_EQ(TempDir::Read("rv.err"),
            testing::CrLf({"Restart file not written on day 12.500 at iteration 11:",
                           "  value 9 of C_NEW (record 12) is NaN"}));
  EXPECT_EQ(TempDir::Read("rso12.opt"), earlier);
  EXPECT_EQ(OutputFiles(), std::set<std::string>{"rso12.opt"});

  // A file that cannot be written stops the run through the file layer,
  // the earlier file still as it was.
  m.C_NEW(3, 2, 1) = 1.0;
  fs::create_directories("rso12.opt.part/in_the_way");
  const testing::Stop blocked = testing::StopOf(m, [&] { WriteRestart(m); });
  EXPECT_EQ(blocked.status, 2);
  EXPECT_NE(blocked.message.find("rso12.opt.part"), std::string::npos) << blocked.message;
  EXPECT_EQ(TempDir::Read("rso12.opt"), earlier);
}

}  // namespace
}  // namespace rv
