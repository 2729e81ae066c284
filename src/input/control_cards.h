// Reading the cards of the control file, and where each value came from.
//
// A card is two header lines followed by its data lines; a data line has an
// 8-column label and then 8-column fields (field n in columns 8n+1 .. 8n+8,
// field 0 being the label columns 1-8).  The repeat kinds of the cards are
// built from three shapes:
//   - a line per item (max(1, n) lines: a card with no items keeps one line);
//   - a list of n values nine to a line in fields 1-9, each further line with
//     its own label (max(1, ceil(n / 9)) lines);
//   - a labelled list: the label in columns 1-8, nine values in fields 1-9,
//     each further nine in columns 1-72 of a following line.
// Every value read is recorded under its name and indices ("WIND_HEIGHT(2)")
// with its card, line and field, so that a check made after the whole file
// has been read can still name the place of the value it rejects.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/array.h"
#include "platform/card_reader.h"
#include "platform/channels.h"

namespace rv {

// A stored value: the name of its table and up to two indices (0 = none).
struct ControlItem {
  std::string_view name;
  Int i = 0;
  Int j = 0;
  // "NAME", "NAME(i)" or "NAME(i,j)".
  std::string Str() const;
};

// The words listed for a keyword field, each as its 8 columns hold it
// (right-justified).  A blank field holds no word; any other word that the
// list does not hold selects the default, as the deck format defines, and is
// reported in the warning file.
using KeywordWords = std::span<const char* const>;
inline constexpr const char* kOnOffWords[] = {"      ON", "     OFF"};

// Card, line and field of a value of the control file.
struct CardSource {
  int card = 0;
  long line = 0;
  int field = 0;
};

class ControlSources {
 public:
  ControlSources() = default;
  explicit ControlSources(std::string file_name) : file_(std::move(file_name)) {}
  void Record(const ControlItem& item, const CardSource& where);
  // Null when the value was not read.
  const CardSource* Find(const ControlItem& item) const;
  // Stops the run (status 2) naming the file, card, line and field of the
  // value and the problem.
  [[noreturn]] void Reject(const ControlItem& item, std::string_view problem) const;
  const std::string& FileName() const { return file_; }
  // "rv_con.npt, line L, field F (card C, NAME(i))": where the value was
  // read (the file alone when it was not).
  std::string Location(const ControlItem& item) const;
  // Warnings found while reading, for the warning file once it is open.
  void Warn(std::string line) { warnings_.push_back(std::move(line)); }
  std::vector<std::string> TakeWarnings() { return std::move(warnings_); }

 private:
  std::string file_;
  std::vector<std::string> warnings_;
  std::unordered_map<std::string, CardSource> where_;
};

// The open control file, read card by card.
class ControlCards {
 public:
  ControlCards(ChannelTable& files, int unit, ControlSources& sources);

  // Starts card `number`: skips its two header lines.
  void Card(int number);
  // Reads the next data line of the current card.
  void Line();

  // Fields of the current line.  A switch lists "      ON" and "     OFF";
  // a keyword lists `words`; a label is free text.
  Text<8> Switch(int field, const ControlItem& item) { return Keyword(field, item, kOnOffWords); }
  Text<8> Keyword(int field, const ControlItem& item, KeywordWords words);
  Text<8> Label(int field, const ControlItem& item);
  Int Integer(int field, const ControlItem& item);
  // An integer that must lie in low .. high; `what` says what the range is
  // ("a segment of a branch").
  Int Integer(int field, const ControlItem& item, Int low, Int high, std::string_view what);
  Real RealValue(int field, const ControlItem& item, int implied_decimals = 0);
  // Columns 9-80: a file name.
  Text<72> FileName(const ControlItem& item);

  // Stops the run naming the card, line and field where `item` was read.
  [[noreturn]] void Reject(const ControlItem& item, std::string_view problem) const {
    sources_.Reject(item, problem);
  }
  // Stops the run naming the current card, line and field.
  [[noreturn]] void Fail(int field, const ControlItem& item, std::string_view problem) const;

  // One line per item: `read(k)` for k = 1 .. n after each line; n <= 0
  // still takes one (unread) line.
  template <class F>
  void Lines(Int n, F&& read) {
    if (n <= 0) {
      Line();
      return;
    }
    for (Int k = 1; k <= n; ++k) {
      Line();
      read(k);
    }
  }

  // A list of n values nine to a line: `read(field, k)` for k = 1 .. n; n <= 0
  // still takes one (unread) line.
  template <class F>
  void List(Int n, F&& read) {
    if (n <= 0) {
      Line();
      return;
    }
    for (Int k = 1; k <= n; ++k) {
      if ((k - 1) % kPerLine == 0) Line();
      read((k - 1) % kPerLine + 1, k);
    }
  }

  // Lists of `lists` items, each starting on a new line (per-branch and
  // per-waterbody list cards, per-item keyword cards): `length(item)` values
  // of item `item`, read by `read(field, item, k)`.  No items at all still
  // take one line.
  template <class N, class F>
  void Lists(Int lists, N&& length, F&& read) {
    if (lists <= 0) {
      Line();
      return;
    }
    for (Int item = 1; item <= lists; ++item) {
      List(length(item), [&](int field, Int k) { read(field, item, k); });
    }
  }

  // A labelled list: a line whose columns 1-8 are read by `label()`, then n
  // values (`read(field, k)`) nine to a line, in fields 1-9 of the first
  // line and in columns 1-72 (fields 0-8) of each further line.
  template <class L, class F>
  void LabelledList(Int n, L&& label, F&& read) {
    Line();
    label();
    for (Int k = 1; k <= n; ++k) {
      if (k <= kPerLine) {
        read(static_cast<int>(k), k);
      } else {
        if ((k - kPerLine - 1) % kPerLine == 0) Line();
        read(static_cast<int>((k - kPerLine - 1) % kPerLine), k);
      }
    }
  }

 private:
  static constexpr Int kPerLine = 9;
  void Note(int field, const ControlItem& item);
  std::string What(const ControlItem& item) const;

  CardReader reader_;
  ControlSources& sources_;
  int card_ = 0;
};

}  // namespace rv
