// Every keyword field of the shipped example decks holds a keyword that the
// system lists for that field, right-justified, or is blank where blank
// selects the default: a word the system does not know would silently select
// the default instead of what the deck's author meant.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../input/input_test_support.h"

namespace rv {
namespace {

using Words = std::set<std::string>;

std::string Right(const std::string& word) { return std::string(8 - word.size(), ' ') + word; }
Words Listed(std::initializer_list<const char*> words) {
  Words w;
  for (const char* x : words) w.insert(*x == '\0' ? std::string(8, ' ') : Right(x));
  return w;
}

// Field n (from 1) of a data line; the gate card's position stands in field 10.
std::string Field(const std::string& line, int n) {
  const std::size_t first = static_cast<std::size_t>(8 * n);
  std::string f = first < line.size() ? line.substr(first, 8) : "";
  return f + std::string(8 - f.size(), ' ');
}

// The keywords listed for the fields whose other values select a default;
// every other keyword field is an on/off switch.
const std::map<std::pair<std::string, int>, Words>& ChoiceFields() {
  static const Words placement = Listed({"DENSITY", "SPECIFY", ""});
  static const Words position = Listed({"DOWN", ""});
  static const std::map<std::pair<std::string, int>, Words> fields = {
      {{"initial", 3}, Listed({"FRESH", "SALT"})},
      {{"heat", 1}, Listed({"TERM", ""})},
      {{"ice", 2}, Listed({"DETAIL", ""})},
      {{"advect", 1}, Listed({"UPWIND", "ULTIMATE", ""})},
      {{"hydcoef", 7}, Listed({"MANN", ""})},
      // A blank formula selects the default closure (every value the
      // closure table does not name selects it; blank is the one to write).
      {{"eddy", 1}, Listed({"RVN", "NICK", "PARAB", "RNG", ""})},
      {{"eddy", 2}, Listed({"IMP", ""})},
      {{"pipe", 9}, position}, {{"spill", 8}, position}, {{"gate", 10}, position}, {{"pump", 9}, position},
      {{"pipe-up", 1}, placement}, {{"pipe-dn", 1}, placement}, {{"spill-up", 1}, placement},
      {{"spill-dn", 1}, placement}, {{"gate-up", 1}, placement}, {{"gate-dn", 1}, placement},
      {{"pump-dn", 1}, placement},
      {{"gate-wr", 5}, Listed({"ZGT", ""})},
      {{"rule", 2}, Listed({"MIN", "MAX"})},
      {{"printer", 1}, Listed({"II", "III", "IV", ""})},
      {{"flux", 1}, Listed({"ASCII", "BINARY", "OFF"})},
      {{"reaerate", 1}, Listed({"RIVER", "LAKE", "ESTUARY"})},
  };
  return fields;
}

// Cards of whole-line lists of one keyword kind.
const std::map<std::string, Words>& ListCards() {
  static const std::map<std::string, Words> cards = {
      {"o-sink", Listed({"POINT", ""})},
      {"t-place", Listed({"DENSITY", "SPECIFY", ""})},
      {"w-type", Listed({"FIXED", "FLOAT", "SLIDE"})},
  };
  return cards;
}

// Every control file shipped under examples/ and tests/.
std::vector<std::filesystem::path> ShippedControlFiles() {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  for (const char* tree : {"examples", "tests"}) {
    for (const auto& entry : fs::recursive_directory_iterator(testing::SourcePath(tree))) {
      const std::string name = entry.path().filename().string();
      if (entry.is_regular_file() && name.rfind("rv_con", 0) == 0 && entry.path().extension() == ".npt")
        files.push_back(entry.path());
    }
  }
  return files;
}

TEST(ExampleDecks, KeywordFieldsHoldListedKeywords) {
  namespace fs = std::filesystem;
  const Words on_off = Listed({"ON", "OFF"});
  int decks = 0;
  for (const fs::path& control : ShippedControlFiles()) {
    // The reader's own test deck holds unlisted and misplaced words on
    // purpose: they must select the default.
    if (control.parent_path().filename() == "dense") continue;
    ++decks;
    const std::vector<std::string> lines = testing::ReadLines(control);
    bool in_cards = false;
    for (std::size_t n = 1; n < lines.size(); ++n) {
      const std::string& line = lines[n];
      const std::string label = line.substr(0, std::min<std::size_t>(8, line.size()));
      const std::string name = label.substr(0, label.find(' '));
      if (name == "period") in_cards = true;
      // Captions, blank lines, file names and the cards whose first columns
      // hold constituent or quantity labels are not keyword fields.
      if (!in_cards || lines[n - 1].find_first_not_of(' ') == std::string::npos ||
          line.find_first_not_of(' ') == std::string::npos || name.rfind("f-", 0) == 0 ||
          name != label.substr(0, name.size()) || name.empty())
        continue;
      for (int f = 1; f <= 10; ++f) {
        const std::string value = Field(line, f);
        const auto choice = ChoiceFields().find({name, f});
        const auto list = ListCards().find(name);
        const Words* allowed = choice != ChoiceFields().end() ? &choice->second
                               : list != ListCards().end()    ? &list->second
                                                              : nullptr;
        const bool word = value.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") !=
                          std::string::npos;
        // A blank field holds no keyword; it is read as a choice only on
        // the cards that every waterbody has.
        const bool read_always = name == "initial" || name == "eddy" || name == "reaerate" || name == "flux";
        if (!word && !(choice != ChoiceFields().end() && read_always)) continue;
        if (allowed == nullptr) allowed = &on_off;
        if (name == "rule" && f == 1) continue;  // the label a rule watches
        EXPECT_TRUE(allowed->count(value) > 0)
            << control << ", line " << n + 1 << ", field " << f << ": \"" << value << "\"";
      }
    }
  }
  EXPECT_GT(decks, 0);
}

// The label of each card after the title block, in file order: the first 8
// columns of the line after each blank line (the caption line of the card).
std::vector<std::string> CardLabels(const std::filesystem::path& control) {
  const std::vector<std::string> lines = testing::ReadLines(control);
  std::vector<std::string> labels;
  for (std::size_t n = 1; n < lines.size(); ++n) {
    if (labels.empty() && lines[n].rfind("grid ", 0) != 0) continue;
    if (lines[n - 1].find_first_not_of(' ') == std::string::npos &&
        lines[n].find_first_not_of(' ') != std::string::npos)
      labels.push_back(lines[n].substr(0, std::min<std::size_t>(8, lines[n].size())));
  }
  return labels;
}

// Every shipped control file labels each card as the others do, so that a
// user (and a test that finds a card by its label) meets one name per card.
TEST(ExampleDecks, EveryControlFileLabelsItsCardsAlike) {
  namespace fs = std::filesystem;
  const std::vector<std::string> reference = CardLabels(testing::SourcePath("examples/reservoir/rv_con.npt"));
  ASSERT_GT(reference.size(), 100u);  // the reference deck was read
  for (const fs::path& file : ShippedControlFiles()) {
    SCOPED_TRACE(file.string());
    const std::vector<std::string> labels = CardLabels(file);
    // The head-only file of the start-up tests holds the first cards alone.
    const bool head_only = file.filename() == "rv_con_head.npt";
    if (!head_only) {
      ASSERT_EQ(labels.size(), reference.size());
    }
    ASSERT_LE(labels.size(), reference.size());
    for (std::size_t n = 0; n < labels.size(); ++n) EXPECT_EQ(labels[n], reference[n]) << "card " << n + 1;
  }
}

}  // namespace
}  // namespace rv
