// The restart file of a restart date: its name, the later state of a day,
// and a failed write that leaves an earlier file as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../setup/tables_fixture.h"
#include "input/control_input.h"
#include "input/restart_records.h"
#include "output/outputs.h"
#include "platform/free_format.h"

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

// The items of the twelve records of a restart file as the file layout
// defines them, in file order, each item a whole array in storage order
// (or one scalar), with its kind.
class RecordLayout {
 public:
  struct Item {
    int record;
    std::string name;
    char kind;  // 'I' integer, 'R' real, 'L' logical
    Int* ints = nullptr;
    Real* reals = nullptr;
    Logical* logicals = nullptr;
    std::size_t size = 1;
  };
  void Record(int record) { record_ = record; }
  void Add(const char* name, Int& v) { items_.push_back({record_, name, 'I', &v}); }
  void Add(const char* name, Real& v) { items_.push_back({record_, name, 'R', nullptr, &v}); }
  template <int N>
  void Add(const char* name, Indexed<Int, N>& a) {
    items_.push_back(
        {record_, name, 'I', a.Data(), nullptr, nullptr, static_cast<std::size_t>(a.Size())});
  }
  template <int N>
  void Add(const char* name, Indexed<Real, N>& a) {
    items_.push_back(
        {record_, name, 'R', nullptr, a.Data(), nullptr, static_cast<std::size_t>(a.Size())});
  }
  template <int N>
  void Add(const char* name, Indexed<Logical, N>& a) {
    items_.push_back(
        {record_, name, 'L', nullptr, nullptr, a.Data(), static_cast<std::size_t>(a.Size())});
  }
  const std::vector<Item>& Items() const { return items_; }

 private:
  int record_ = 0;
  std::vector<Item> items_;
};

RecordLayout LayoutOf(Model& m) {
  RecordLayout r;
  r.Record(1);
  r.Add("NIT", m.NIT);
  r.Add("NV", m.NV);
  r.Add("KMIN", m.KMIN);
  r.Add("IMIN", m.IMIN);
  r.Add("KLIM", m.KLIM);
  r.Add("ILIM", m.ILIM);
  r.Add("PROFILE_COUNT", m.PROFILE_COUNT);
  r.Record(2);
  r.Add("DLT_LIST_INDEX", m.DLT_LIST_INDEX);
  r.Add("SNAPSHOT_DATE_INDEX", m.SNAPSHOT_DATE_INDEX);
  r.Add("TIME_SERIES_DATE_INDEX", m.TIME_SERIES_DATE_INDEX);
  r.Add("VECTOR_DATE_INDEX", m.VECTOR_DATE_INDEX);
  r.Add("PROFILE_DATE_INDEX", m.PROFILE_DATE_INDEX);
  r.Add("CONTOUR_DATE_INDEX", m.CONTOUR_DATE_INDEX);
  r.Add("SPREADSHEET_DATE_INDEX", m.SPREADSHEET_DATE_INDEX);
  r.Add("RESTART_DATE_INDEX", m.RESTART_DATE_INDEX);
  r.Add("SCREEN_DATE_INDEX", m.SCREEN_DATE_INDEX);
  r.Add("FLUX_DATE_INDEX", m.FLUX_DATE_INDEX);
  r.Record(3);
  r.Add("JDAY", m.JDAY);
  r.Add("CALENDAR_YEAR", m.CALENDAR_YEAR);
  r.Add("MODEL_TIME_SECONDS", m.MODEL_TIME_SECONDS);
  r.Add("FLUX_SUM_TIME", m.FLUX_SUM_TIME);
  r.Add("DLT", m.DLT);
  r.Add("DLTAV", m.DLTAV);
  r.Add("DLT_UNCAPPED", m.DLT_UNCAPPED);
  r.Add("MINDLT", m.MINDLT);
  r.Add("JDMIN", m.JDMIN);
  r.Add("DLT_STABLE", m.DLT_STABLE);
  r.Record(4);
  r.Add("NEXT_SNAPSHOT_DATE", m.NEXT_SNAPSHOT_DATE);
  r.Add("NEXT_TIME_SERIES_DAY", m.NEXT_TIME_SERIES_DAY);
  r.Add("NEXT_PROFILE_DATE", m.NEXT_PROFILE_DATE);
  r.Add("NEXT_CONTOUR_DATE", m.NEXT_CONTOUR_DATE);
  r.Add("NEXT_VECTOR_DATE", m.NEXT_VECTOR_DATE);
  r.Add("NEXT_RESTART_DAY", m.NEXT_RESTART_DAY);
  r.Add("NEXT_SCREEN_DATE", m.NEXT_SCREEN_DATE);
  r.Add("NEXT_SPREADSHEET_DATE", m.NEXT_SPREADSHEET_DATE);
  r.Add("NEXT_FLUX_DATE", m.NEXT_FLUX_DATE);
  r.Record(5);
  r.Add("VOL_UPSTREAM_INFLOW", m.VOL_UPSTREAM_INFLOW);
  r.Add("VOL_DOWNSTREAM_OUTFLOW", m.VOL_DOWNSTREAM_OUTFLOW);
  r.Add("VOL_UPSTREAM_HEAD", m.VOL_UPSTREAM_HEAD);
  r.Add("VOL_DOWNSTREAM_HEAD", m.VOL_DOWNSTREAM_HEAD);
  r.Add("VOL_PRECIPITATION", m.VOL_PRECIPITATION);
  r.Add("VOL_TRIBUTARY", m.VOL_TRIBUTARY);
  r.Add("VOL_DISTRIBUTED_TRIBUTARY", m.VOL_DISTRIBUTED_TRIBUTARY);
  r.Add("VOL_WITHDRAWAL", m.VOL_WITHDRAWAL);
  r.Add("VOLEV", m.VOLEV);
  r.Add("VOLSBR", m.VOLSBR);
  r.Add("CMBRT", m.CMBRT);
  r.Add("VOLTR", m.VOLTR);
  r.Add("VOLSR", m.VOLSR);
  r.Record(6);
  r.Add("HEAT_EVAPORATION", m.HEAT_EVAPORATION);
  r.Add("HEAT_PRECIPITATION", m.HEAT_PRECIPITATION);
  r.Add("HEAT_TRIBUTARY", m.HEAT_TRIBUTARY);
  r.Add("HEAT_DISTRIBUTED_TRIBUTARY", m.HEAT_DISTRIBUTED_TRIBUTARY);
  r.Add("HEAT_WITHDRAWAL", m.HEAT_WITHDRAWAL);
  r.Add("HEAT_UPSTREAM_HEAD", m.HEAT_UPSTREAM_HEAD);
  r.Add("HEAT_DOWNSTREAM_HEAD", m.HEAT_DOWNSTREAM_HEAD);
  r.Add("HEAT_UPSTREAM_INFLOW", m.HEAT_UPSTREAM_INFLOW);
  r.Add("HEAT_DOWNSTREAM_OUTFLOW", m.HEAT_DOWNSTREAM_OUTFLOW);
  r.Add("HEAT_SURFACE_EXCHANGE", m.HEAT_SURFACE_EXCHANGE);
  r.Add("HEAT_SEDIMENT", m.HEAT_SEDIMENT);
  r.Add("HEAT_ICE", m.HEAT_ICE);
  r.Add("ESBR", m.ESBR);
  r.Add("ETBR", m.ETBR);
  r.Add("BRANCH_INITIAL_HEAT", m.BRANCH_INITIAL_HEAT);
  r.Record(7);
  r.Add("T_VOLUME_UPSTREAM_HEAD", m.T_VOLUME_UPSTREAM_HEAD);
  r.Add("T_VOLUME_DOWNSTREAM_HEAD", m.T_VOLUME_DOWNSTREAM_HEAD);
  r.Add("C_VOLUME_UPSTREAM_HEAD", m.C_VOLUME_UPSTREAM_HEAD);
  r.Add("C_VOLUME_DOWNSTREAM_HEAD", m.C_VOLUME_DOWNSTREAM_HEAD);
  r.Add("VOLUME_UPSTREAM_HEAD", m.VOLUME_UPSTREAM_HEAD);
  r.Add("VOLUME_DOWNSTREAM_HEAD", m.VOLUME_DOWNSTREAM_HEAD);
  r.Record(8);
  r.Add("Z", m.Z);
  r.Add("Z_SAVED", m.Z_SAVED);
  r.Add("ELWS", m.ELWS);
  r.Add("SURFACE_LAYER_CENTRE_SPACING_SAVED", m.SURFACE_LAYER_CENTRE_SPACING_SAVED);
  r.Record(9);
  r.Add("KT", m.KT);
  r.Add("K_TOP_SEGMENT", m.K_TOP_SEGMENT);
  r.Add("K_TOP_SEGMENT_SAVED", m.K_TOP_SEGMENT_SAVED);
  r.Add("SURFACE_LAYER_WIDTH_SAVED", m.SURFACE_LAYER_WIDTH_SAVED);
  r.Record(10);
  r.Add("ICE_COVER", m.ICE_COVER);
  r.Add("ICETH", m.ICETH);
  r.Record(11);
  r.Add("U", m.U);
  r.Add("W", m.W);
  r.Add("U_SAVED", m.U_SAVED);
  r.Add("W_SAVED", m.W_SAVED);
  r.Add("AZ", m.AZ);
  r.Add("AZ_SAVED", m.AZ_SAVED);
  r.Record(12);
  r.Add("T2", m.T2);
  r.Add("T_CURRENT", m.T_CURRENT);
  r.Add("C_NEW", m.C_NEW);
  r.Add("C_CURRENT", m.C_CURRENT);
  r.Add("C_OLD", m.C_OLD);
  r.Add("EPI", m.EPI);
  r.Add("SEDIMENT", m.SEDIMENT);
  r.Add("KINETIC_FLUX_SUM", m.KINETIC_FLUX_SUM);
  r.Add("VIOLATION_COUNT", m.VIOLATION_COUNT);
  r.Add("C_KINETIC_SOURCE_SINK", m.C_KINETIC_SOURCE_SINK);
  return r;
}

// A restart file checked against the layout, not only read back: every
// item of every record holds values of its own (item n, element e), so that
// two items in the wrong order, an item of the wrong kind or size, or a
// record that does not start on a new line shows.
TEST(RestartOutput, RecordsFollowTheirLayout) {
  testing::WorkIn dir;
  auto owner = RestartDeck();
  Model& m = *owner;
  const RecordLayout layout = LayoutOf(m);
  std::size_t n = 0;
  for (const auto& item : layout.Items()) {
    ++n;
    for (std::size_t e = 0; e < item.size; ++e) {
      const Int whole = static_cast<Int>(1000 * n + e);
      if (item.kind == 'I') item.ints[e] = whole;
      if (item.kind == 'R') item.reals[e] = static_cast<Real>(whole) + 0.375;
      if (item.kind == 'L') item.logicals[e] = (n + e) % 3 == 0;
    }
  }
  // The schedule of the output: due on day 12.5; it moves on by a quarter
  // day before the records are written.
  m.JDAY = 12.5;
  m.NEXT_RESTART_DAY = 12.5;
  m.RESTART_DATE_INDEX = 1;
  WriteRestart(m);

  // The values of the file, each with its line.
  std::istringstream text(TempDir::Read("rso12.opt"));
  struct Token {
    std::string text;
    int line;
    bool first_of_line;
  };
  std::vector<Token> tokens;
  std::string line;
  for (int number = 1; std::getline(text, line); ++number) {
    std::istringstream words(line);
    std::string word;
    bool first = true;
    while (words >> word) {
      tokens.push_back({word, number, first});
      first = false;
    }
  }
  std::size_t t = 0;
  int record = 0;
  for (const auto& item : layout.Items()) {
    for (std::size_t e = 0; e < item.size; ++e, ++t) {
      SCOPED_TRACE(::testing::Message()
                   << "record " << item.record << ", " << item.name << " value " << e + 1);
      ASSERT_LT(t, tokens.size());
      const Token& token = tokens[t];
      if (item.record != record) {
        EXPECT_TRUE(token.first_of_line)
            << "the record starts on line " << token.line << " after other values";
        record = item.record;
      }
      const std::string& v = token.text;
      switch (item.kind) {
        case 'I':
          EXPECT_EQ(v.find_first_not_of("-0123456789"), std::string::npos) << v;
          EXPECT_EQ(v, std::to_string(item.ints[e]));
          break;
        case 'L':
          EXPECT_EQ(v, item.logicals[e] ? "T" : "F");
          break;
        default:
          EXPECT_NE(v.find('.'), std::string::npos) << v;
          EXPECT_EQ(std::strtod(v.c_str(), nullptr), item.reals[e]) << v;
      }
    }
  }
  // Only the run's own carried state may follow, on a line of its own.
  if (t < tokens.size()) {
    EXPECT_TRUE(tokens[t].first_of_line);
  }
  EXPECT_EQ(m.NEXT_RESTART_DAY, 12.75);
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
