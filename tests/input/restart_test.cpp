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

#include "input/restart_records.h"
#include "input_test_support.h"
#include "platform/free_format.h"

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

// The bit patterns of every item, record by record.
class Collect final : public RestartItemVisitor {
 public:
  void BeginRecord(int, std::string_view) override {}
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
  void Put(std::string_view name, std::uint64_t bits) { items.emplace_back(std::string(name), bits); }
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

std::vector<std::pair<std::string, std::uint64_t>> Items(Model& m) {
  Collect collect;
  VisitRestartRecords(m, collect);
  return collect.items;
}

// The deck asks for a restart.
void AskForRestart(DeckCopy& deck) { testing::EditField(deck, "RESTART", 1, 3, "ON"); }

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
  EXPECT_EQ(Items(*again.model), Items(*written.model));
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
       "field record 12 (temperature and constituents): more values follow the last record"},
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

}  // namespace
}  // namespace rv
