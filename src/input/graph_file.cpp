// "graph.npt": the printed names, units and output multipliers of the
// constituents and derived quantities, and the names and print layouts of
// the hydrodynamic fields.
#include <string>
#include <string_view>

#include "input/control_cards.h"
#include "input/control_input.h"
#include "model/model.h"
#include "platform/card_reader.h"
#include "platform/format.h"
#include "platform/number_text.h"

namespace rv {

namespace {

constexpr const char* kGraphFile = "graph.npt";

// A real in columns first..last of the current record.
Real ColumnsReal(CardReader& file, int first, int last, const std::string& what) {
  const std::string text = file.Columns(first, last);
  Real value = 0.0;
  if (!ParseCardReal(text, 0, value)) {
    file.Fail(0, what + ", columns " + std::to_string(first) + "-" + std::to_string(last),
              QuotedForMessage(text) + " is not a number");
  }
  return value;
}

// A record of groups 1 and 3: name, multiplier, two reals and a switch that
// are read and not used.
void ReadNamedRecord(CardReader& file, Text<43>& name, Real& multiplier, const std::string& what) {
  file.NextLine();
  name = file.Columns(1, 43);
  multiplier = ColumnsReal(file, 46, 53, what);
  ColumnsReal(file, 54, 61, what);
  ColumnsReal(file, 62, 69, what);
}

// Moves leading blanks to the end.
Text<9> LeftAdjusted(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return Text<9>(first == std::string::npos ? std::string() : text.substr(first));
}

}  // namespace

void ReadGraphFile(Model& m) {
  m.io.OpenExisting(m.GRAPH_UNIT, kGraphFile);
  CardReader file(m.io, m.GRAPH_UNIT);

  file.SkipLines(3);
  for (Int jc = 1; jc <= m.CONSTITUENT_COUNT; ++jc) {
    ReadNamedRecord(file, m.CONSTITUENT_NAME(jc), m.CONSTITUENT_OUTPUT_MULTIPLIER(jc),
                    ControlItem{"CONSTITUENT_OUTPUT_MULTIPLIER", jc}.Str());
  }

  file.SkipLines(2);
  for (Int f = 1; f <= Dimensions::HYDRO_VARIABLE_COUNT; ++f) {
    file.NextLine();
    m.HYDRO_FIELD_NAME(f) = file.Columns(1, 43);
    // The label is the print layout of the field's snapshot cells; only the
    // layouts the snapshot can write are taken, and the text is never used as
    // a format.
    m.HYDRO_FIELD_LABEL(f) = LeftAdjusted(file.Columns(45, 53));
    FieldLayout layout;
    if (!ParseFieldLayout(m.HYDRO_FIELD_LABEL(f).View(), layout)) {
      file.Fail(0, ControlItem{"HYDRO_FIELD_LABEL", f}.Str() + ", columns 45-53",
                QuotedForMessage(m.HYDRO_FIELD_LABEL(f).Trimmed()) +
                    " is not a print layout: one of (Fw.d), (Ew.d) or (Iw) with a width of at "
                    "most 10");
    }
    ColumnsReal(file, 54, 61, ControlItem{"HYDRO_FIELD_NAME", f}.Str());
    ColumnsReal(file, 62, 69, ControlItem{"HYDRO_FIELD_NAME", f}.Str());
  }

  file.SkipLines(2);
  for (Int jd = 1; jd <= Dimensions::DERIVED_CONSTITUENT_COUNT; ++jd) {
    ReadNamedRecord(file, m.DERIVED_QUANTITY_NAME(jd), m.DERIVED_QUANTITY_MULTIPLIER(jd),
                    ControlItem{"DERIVED_QUANTITY_MULTIPLIER", jd}.Str());
  }
  m.io.Close(m.GRAPH_UNIT);

  // Texts cut from each constituent name for the outputs.
  for (Int jc = 1; jc <= m.CONSTITUENT_COUNT; ++jc) {
    const std::string_view name = m.CONSTITUENT_NAME(jc).View();
    const std::size_t comma = name.find(',');
    // Short name: up to the first comma (empty without one).
    m.CONSTITUENT_SHORT_NAME(jc) =
        comma == std::string_view::npos ? std::string_view() : name.substr(0, comma);
    // Units: from the second character after the comma (as if the comma
    // stood before the name when there is none) up to and including the
    // first pair of blanks, cut to 6 characters.
    const std::size_t from = comma == std::string_view::npos ? 1 : comma + 2;
    std::string_view units = from < name.size() ? name.substr(from) : std::string_view();
    const std::size_t pair = units.find("  ");
    if (pair != std::string_view::npos) units = units.substr(0, pair + 2);
    m.CONSTITUENT_UNITS(jc) = units;
    const std::string_view u = m.CONSTITUENT_UNITS(jc).View();
    if (u.substr(0, 2) == "mg") {
      m.CONSTITUENT_CONCENTRATION_UNITS(jc) = "g/m^3 ";
      m.CONSTITUENT_MASS_UNIT(jc) = "g   ";
    } else if (u.substr(0, 2) == "g/") {
      m.CONSTITUENT_CONCENTRATION_UNITS(jc) = u.substr(0, 1);
      m.CONSTITUENT_MASS_UNIT(jc) = "g   ";
    } else {
      m.CONSTITUENT_CONCENTRATION_UNITS(jc) = u.substr(0, 1);
      m.CONSTITUENT_MASS_UNIT(jc) = "";
    }
  }
}

}  // namespace rv
