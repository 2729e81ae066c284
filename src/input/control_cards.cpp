/*
 * Turns fields of the control file's current line into values and remembers where each came from.
 * Each typed read goes through Note, which records card, line and field in the shared
 * ControlSources before the reader parses the field. Card and then Line must therefore have been
 * called first, since the record takes whatever card number and line the reader is at.
 */
#include "input/control_cards.h"

#include "platform/diagnostics.h"
#include "platform/number_text.h"

namespace rv {

// The result is also the lookup key of where_, so an item must be spelled the same when recorded
// and when sought. With i = 0 a nonzero j is dropped.
std::string ControlItem::Str() const {
  std::string s(name);
  if (i != 0) {
    s += "(" + std::to_string(i);
    if (j != 0) s += "," + std::to_string(j);
    s += ")";
  }
  return s;
}

// Reading an item again replaces its earlier place.
void ControlSources::Record(const ControlItem& item, const CardSource& where) {
  where_[item.Str()] = where;
}

const CardSource* ControlSources::Find(const ControlItem& item) const {
  const auto found = where_.find(item.Str());
  return found == where_.end() ? nullptr : &found->second;
}

std::string ControlSources::Location(const ControlItem& item) const {
  const CardSource* where = Find(item);
  if (where == nullptr) return InputLocation(file_, 0, item.Str());
  const std::string field = std::to_string(where->field) + " (card " + std::to_string(where->card) +
                            ", " + item.Str() + ")";
  return InputLocation(file_, where->line, field);
}

void ControlSources::Reject(const ControlItem& item, std::string_view problem) const {
  StopInputError(Location(item) + ": " + std::string(problem));
}

ControlCards::ControlCards(ChannelTable& files, int unit, ControlSources& sources)
    : reader_(files, unit), sources_(sources) {}

void ControlCards::Card(int number) {
  card_ = number;
  reader_.SkipHeader();
}

void ControlCards::Line() { reader_.NextLine(); }

std::string ControlCards::What(const ControlItem& item) const {
  return "card " + std::to_string(card_) + ", " + item.Str();
}

void ControlCards::Note(int field, const ControlItem& item) {
  sources_.Record(item, CardSource{card_, reader_.LineNumber(), field});
}

// An unlisted word is returned unchanged after the warning is queued; the default comes from
// callers comparing it with the words they know. Label has already noted the item, so Location can
// name its line.
Text<8> ControlCards::Keyword(int field, const ControlItem& item, KeywordWords words) {
  const Text<8> word = Label(field, item);
  if (word.IsBlank()) return word;
  for (const char* listed : words) {
    if (word == listed) return word;
  }
  std::string list;
  for (const char* listed : words)
    list += (list.empty() ? "\"" : ", \"") + std::string(listed) + "\"";
  sources_.Warn(sources_.Location(item) + ": " + QuotedForMessage(word.View()) +
                " is not a word listed for the field (" + list +
                ", matched exactly, case and justification included); the default is taken");
  return word;
}

Text<8> ControlCards::Label(int field, const ControlItem& item) {
  Note(field, item);
  return reader_.Keyword(field);
}

Int ControlCards::Integer(int field, const ControlItem& item) {
  Note(field, item);
  return reader_.Integer(field, What(item));
}

Int ControlCards::Integer(int field, const ControlItem& item, Int low, Int high,
                          std::string_view what) {
  const Int value = Integer(field, item);
  // Both bounds are accepted: with 1 to 5, 5 passes and 6 stops the run.
  if (value < low || value > high) {
    Fail(field, item,
         std::to_string(value) + " is not " + std::string(what) + " (" + std::to_string(low) +
             " to " + std::to_string(high) + ")");
  }
  return value;
}

Real ControlCards::RealValue(int field, const ControlItem& item, int implied_decimals) {
  Note(field, item);
  return reader_.Real(field, What(item), implied_decimals);
}

Text<72> ControlCards::FileName(const ControlItem& item) {
  // Columns 9-80 span fields 1-9, so the name is recorded under the first.
  Note(1, item);
  return Text<72>(reader_.Columns(9, 80));
}

void ControlCards::Fail(int field, const ControlItem& item, std::string_view problem) const {
  reader_.Fail(field, What(item), problem);
}

}  // namespace rv
