// The restart file: written through the shared record table it reads back
// bit-identical; a file of other dimensions is rejected.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "input/restart_input.h"
#include "input/restart_records.h"
#include "input_test_support.h"
#include "platform/free_format.h"
#include "../setup/tables_fixture.h"

namespace rv {
namespace {

using testing::DeckCopy;
using testing::RunStartUp;

// Fills every item with random values: reals from random bit patterns
// (finite ones, subnormals included), integers over their whole range.
class Fill final : public RestartItemVisitor {
 public:
  void BeginRecord(int, std::string_view) override {}
  void EndRecord(int, std::string_view) override {}
  void Item(std::string_view, std::span<Int> values) override {
    for (Int& v : values) v = static_cast<Int>(random_());
  }
  void Item(std::string_view, std::span<Real> values) override {
    for (Real& v : values) {
      do {
        const std::uint64_t bits = random_();
        std::memcpy(&v, &bits, sizeof v);
      } while (!std::isfinite(v));
    }
  }
  void Item(std::string_view, std::span<Logical> values) override {
    for (Logical& v : values) v = (random_() & 1) != 0;
  }

 private:
  std::mt19937_64 random_{20240611};
};

// The bit patterns of every item, record by record (of records 1 to
// `last` only).
class Collect final : public RestartItemVisitor {
 public:
  explicit Collect(int last = kCarriedStateRecord) : last_(last) {}
  void BeginRecord(int record, std::string_view) override { record_ = record; }
  void EndRecord(int, std::string_view) override {}
  void Item(std::string_view name, std::span<Int> values) override {
    for (Int v : values) Put(name, static_cast<std::uint64_t>(static_cast<std::uint32_t>(v)));
  }
  void Item(std::string_view name, std::span<Real> values) override {
    for (Real v : values) {
      std::uint64_t bits = 0;
      std::memcpy(&bits, &v, sizeof v);
      Put(name, bits);
    }
  }
  void Item(std::string_view name, std::span<Logical> values) override {
    for (Logical v : values) Put(name, v ? 1 : 0);
  }
  std::vector<std::pair<std::string, std::uint64_t>> items;

 private:
  void Put(std::string_view name, std::uint64_t bits) {
    if (record_ <= last_) items.emplace_back(std::string(name), bits);
  }
  int last_;
  int record_ = 0;
};

// Each record written as one line of its own.
class OneLinePerRecord final : public RestartItemVisitor {
 public:
  void BeginRecord(int, std::string_view) override { line_.clear(); }
  void EndRecord(int, std::string_view) override { lines.push_back(line_); }
  void Item(std::string_view, std::span<Int> values) override {
    for (Int v : values) line_ += std::to_string(v) + ",";
  }
  void Item(std::string_view, std::span<Real> values) override {
    for (Real v : values) line_ += FormatFreeReal(v) + " ";
  }
  void Item(std::string_view, std::span<Logical> values) override {
    for (Logical v : values) line_ += v ? "T " : "F ";
  }
  std::vector<std::string> lines;

 private:
  std::string line_;
};

void WriteRestartFile(Model& m, const std::filesystem::path& file) {
  m.io.OpenNew(31, file.string());
  FreeFormatWriter writer(m.io, 31);
  WriteRestartRecords(m, writer);
  m.io.Close(31);
}

std::vector<std::pair<std::string, std::uint64_t>> Items(Model& m,
                                                         int last = kCarriedStateRecord) {
  Collect collect(last);
  VisitRestartRecords(m, collect);
  return collect.items;
}

// The deck asks for a restart.
void AskForRestart(DeckCopy& deck) { testing::EditField(deck, "restart", 1, 3, "ON"); }

TEST(Restart, ReadsBackBitIdentical) {
  DeckCopy deck("tests/input/data/dense");
  auto written = RunStartUp(deck.Dir());
  ASSERT_EQ(written.status, 0) << written.message;
  Fill fill;
  VisitRestartRecords(*written.model, fill);
  WriteRestartFile(*written.model, deck.File("rso110.opt"));
  AskForRestart(deck);

  const auto read = RunStartUp(deck.Dir());
  ASSERT_EQ(read.status, 0) << read.message;
  EXPECT_TRUE(read.model->RESTART_IN);
  // The carried state is kept over the clearing and put back by the set-up.
  EXPECT_TRUE(read.model->restart.CARRIED_STATE_READ);
  EXPECT_NE(Items(*read.model), Items(*written.model));
  PutBackCarriedState(*read.model);
  EXPECT_EQ(Items(*read.model), Items(*written.model));
  // No initial-profile file on a restart, whatever the initial values ask.
  EXPECT_FALSE(read.model->VERTICAL_PROFILE_FILE(2));
  EXPECT_FALSE(read.model->LONGITUDINAL_PROFILE_FILE(2));
  // The remaining switches follow the restored year.
  EXPECT_EQ(read.model->LEAP_YEAR, written.model->CALENDAR_YEAR % 4 == 0);

  // Records spread over other lines than the writer's read the same.
  OneLinePerRecord one_line;
  VisitRestartRecords(*written.model, one_line);
  testing::WriteLines(deck.File("rso110.opt"), one_line.lines);
  const auto again = RunStartUp(deck.Dir());
  ASSERT_EQ(again.status, 0) << again.message;
  PutBackCarriedState(*again.model);
  EXPECT_EQ(Items(*again.model), Items(*written.model));

  // A file of the twelve saved records alone (written before the carried
  // state was saved) reads too; the carried items keep their set-up values.
  ASSERT_EQ(one_line.lines.size(), static_cast<std::size_t>(kCarriedStateRecord));
  one_line.lines.pop_back();
  testing::WriteLines(deck.File("rso110.opt"), one_line.lines);
  const auto twelve = RunStartUp(deck.Dir());
  ASSERT_EQ(twelve.status, 0) << twelve.message;
  EXPECT_FALSE(twelve.model->restart.CARRIED_STATE_READ);
  const auto set_up = Items(*twelve.model);
  PutBackCarriedState(*twelve.model);
  EXPECT_EQ(Items(*twelve.model), set_up);
  EXPECT_EQ(Items(*twelve.model, kRestartRecordCount), Items(*written.model, kRestartRecordCount));
}

TEST(Restart, FileOfOtherDimensionsIsRejected) {
  DeckCopy dense("tests/input/data/dense");
  auto dense_run = RunStartUp(dense.Dir());
  ASSERT_EQ(dense_run.status, 0) << dense_run.message;
  DeckCopy example("examples/reservoir");
  auto example_run = RunStartUp(example.Dir());
  ASSERT_EQ(example_run.status, 0) << example_run.message;

  struct Case {
    const char* what;
    Model* writer;
    DeckCopy* reader;
    void (*change)(std::vector<std::string>& lines);
    const char* message;
  };
  const Case cases[] = {
      {"a dense file read by the example deck", dense_run.model.get(), &example, nullptr,
       "rsi.npt, line 1, field record 1 (counters): does not hold the 7 values that the "
       "dimension cards of this run give it: the restart file was written by a run with other "
       "dimensions"},
      {"an example file read by the dense deck", example_run.model.get(), &dense, nullptr,
       "field record 1 (counters): does not hold the 8 values"},
      {"one value more in a record", dense_run.model.get(), &dense,
       [](std::vector<std::string>& lines) { lines[1] += " 7"; },
       "rso110.opt, line 2, field record 2 (list positions): does not hold the 17 values"},
      {"values after the last record", dense_run.model.get(), &dense,
       [](std::vector<std::string>& lines) { lines.push_back("0.0"); },
       "field record 13 (carried state): more values follow the last record"},
      {"a short file", dense_run.model.get(), &dense,
       [](std::vector<std::string>& lines) { lines.resize(lines.size() - 1); },
       "the file ends before this value (a restart file can only be read by a run with the "
       "dimension cards of the run that wrote it)"},
  };
  for (const Case& c : cases) {
    DeckCopy& deck = *c.reader;
    const auto file = deck.File(&deck == &dense ? "rso110.opt" : "rsi.npt");
    WriteRestartFile(*c.writer, file);
    if (c.change != nullptr) {
      auto lines = testing::ReadLines(file);
      c.change(lines);
      testing::WriteLines(file, lines);
    }
    AskForRestart(deck);
    std::filesystem::remove(deck.File("rv.err"));
    const auto run = RunStartUp(deck.Dir());
    EXPECT_EQ(run.status, 2) << c.what;
    EXPECT_NE(run.message.find(c.message), std::string::npos) << c.what << ": " << run.message;
    // The stop comes before the message files are opened.
    EXPECT_FALSE(std::filesystem::exists(deck.File("rv.err"))) << c.what;
  }
}

// A file without the carried state gives epiphyton per volume from the
// restored epiphyton per area: the wetted perimeter of each cell (the width
// it loses to the cell below plus both walls; the bottom cell's whole width)
// times the areal amount, over the cell's cross-section.  With the record,
// the saved values themselves come back.
TEST(Restart, EpiphytonPerVolumeFollowsTheRestoredEpiphyton) {
  testing::DeckSpec spec;
  spec.epiphyton = 1;
  auto owner = testing::MakeDeck(spec);
  Model& m = *owner;
  m.RESTART_IN = true;
  const Int i = 3;
  const Real widths[] = {10.0, 8.0, 6.0, 4.0};  // layers 2 to 5, 1 m thick
  for (Int k = 2; k <= 5; ++k) {
    m.WIDTH(k, i) = widths[k - 2];
    m.CELL_AREA(k, i) = widths[k - 2];
    m.EPI(k, i, 1) = 3.0 * k;
  }
  m.SURFACE_LAYER_AREA(i) = 10.0;
  RestoreCarriedState(m);
  EXPECT_DOUBLE_EQ(m.EPIPHYTON_PER_VOLUME(2, i, 1), (10.0 - 8.0 + 2.0) * 6.0 / 10.0);
  EXPECT_DOUBLE_EQ(m.EPIPHYTON_PER_VOLUME(3, i, 1), (8.0 - 6.0 + 2.0) * 9.0 / 8.0);
  EXPECT_DOUBLE_EQ(m.EPIPHYTON_PER_VOLUME(4, i, 1), (6.0 - 4.0 + 2.0) * 12.0 / 6.0);
  EXPECT_DOUBLE_EQ(m.EPIPHYTON_PER_VOLUME(5, i, 1), (4.0 + 2.0) * 15.0 / 4.0);
  EXPECT_EQ(m.EPIPHYTON_PER_VOLUME(6, i, 1), 0.0);  // below the bottom

  m.restart.CARRIED_STATE_READ = true;
  m.restart.CARRIED_INTS.clear();
  m.restart.CARRIED_REALS.clear();
  m.restart.CARRIED_LOGICALS.clear();
  m.EPIPHYTON_PER_VOLUME(3, i, 1) = 0.125;
  class Keep final : public RestartItemVisitor {
   public:
    explicit Keep(RestartWork& w) : w_(w) {}
    void BeginRecord(int, std::string_view) override {}
    void EndRecord(int, std::string_view) override {}
    void Item(std::string_view, std::span<Int> v) override {
      w_.CARRIED_INTS.insert(w_.CARRIED_INTS.end(), v.begin(), v.end());
    }
    void Item(std::string_view, std::span<Real> v) override {
      w_.CARRIED_REALS.insert(w_.CARRIED_REALS.end(), v.begin(), v.end());
    }
    void Item(std::string_view, std::span<Logical> v) override {
      w_.CARRIED_LOGICALS.insert(w_.CARRIED_LOGICALS.end(), v.begin(), v.end());
    }

   private:
    RestartWork& w_;
  } keep(m.restart);
  VisitCarriedStateRecord(m, keep);
  m.EPIPHYTON_PER_VOLUME(3, i, 1) = 99.0;
  RestoreCarriedState(m);
  EXPECT_EQ(m.EPIPHYTON_PER_VOLUME(3, i, 1), 0.125);
}

// The ice-free wind factor follows the restored ice cover, with or without
// the carried state: 0 under a detailed ice balance, 1 under the simple ice
// growth (which keeps the wind stress on) and on open water.
TEST(Restart, IceFreeFactorsFollowTheRestoredIceCover) {
  testing::DeckSpec spec;
  spec.waterbodies = 2;
  spec.branches = 2;
  auto owner = testing::MakeDeck(spec);
  Model& m = *owner;
  m.RESTART_IN = true;
  m.ICE_CALCULATION.Fill(true);
  m.ICE_DETAILED(1) = true;   // segments 2-4
  m.ICE_DETAILED(2) = false;  // segments 7-9
  m.ICE_COVER(3) = true;
  m.ICE_COVER(8) = true;
  m.ICE_FREE_FACTOR.Fill(0.5);
  RestoreCarriedState(m);
  for (Int i : {2, 4, 7, 8, 9}) EXPECT_EQ(m.ICE_FREE_FACTOR(i), 1.0) << "segment " << i;
  EXPECT_EQ(m.ICE_FREE_FACTOR(3), 0.0);
}

}  // namespace
}  // namespace rv
