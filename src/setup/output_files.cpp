/*
 * Decides which blending and withdrawal files exist, then opens the run's output files and brings
 * each to the place where the time steps start writing. A cold start creates the time-series and
 * per-waterbody files and writes their headers; a restart reopens them and, where rows carry a day
 * in known columns, passes the header and goes back to the restart day. The header writers fix the
 * line counts and column positions that the repositioning functions rely on, so a change in one
 * needs the matching change in the other. DecideBlendingOutputs sets the flags and channels that
 * OpenOutputFiles uses later.
 */
#include "setup/output_files.h"

#include <string>
#include <vector>

#include "model/model.h"
#include "platform/card_reader.h"
#include "platform/diagnostics.h"
#include "platform/format.h"
#include "platform/free_format.h"
#include "platform/number_text.h"
#include "setup/output_text.h"
#include "setup/structure_tables.h"

namespace rv {

namespace {

// A full line is 800 characters; the outflow and blend-ratio files wrap their label lists here.
constexpr Int kLabelsPerLine = 100;            // 8-character column labels of one line
constexpr Int kTimeSeriesLabelsPerLine = 1000;

// The per-waterbody text files other than the kinetic-flux file.
struct WaterbodyFile {
  // Pointers to Model members, each indexed by waterbody, so that one loop can open files of
  // different kinds.
  Array<Logical, 1> Model::* on;
  Array<Text<72>, 1> Model::* name;
  View<Int, 1> Model::* unit;
};

constexpr WaterbodyFile kSnapshotFile{&Model::SNAPSHOT_ON, &Model::SNAPSHOT_FILE,
                                      &Model::SNAPSHOT_UNIT};
constexpr WaterbodyFile kVectorFile{&Model::VECTOR_ON, &Model::VECTOR_FILE, &Model::VECTOR_UNIT};
constexpr WaterbodyFile kProfileFile{&Model::PROFILE_ON, &Model::PROFILE_FILE,
                                     &Model::PROFILE_UNIT};
constexpr WaterbodyFile kSpreadsheetFile{&Model::SPREADSHEET_ON, &Model::SPREADSHEET_FILE,
                                         &Model::SPREADSHEET_UNIT};
constexpr WaterbodyFile kContourFile{&Model::CONTOUR_ON, &Model::CONTOUR_FILE,
                                     &Model::CONTOUR_UNIT};

bool IsOn(const Model& m, const WaterbodyFile& f, Int jw) { return (m.*f.on)(jw); }
int UnitOf(const Model& m, const WaterbodyFile& f, Int jw) { return (m.*f.unit)(jw); }
std::string_view NameOf(const Model& m, const WaterbodyFile& f, Int jw) {
  return (m.*f.name)(jw).View();
}

bool FluxFileOn(const Model& m, Int jw) {
  return m.FLUX_OUTPUT_ASCII(jw) || m.FLUX_OUTPUT_BINARY(jw);
}

// Writes 8-character texts without separators, `per_line` to a line.
void WriteTexts(Model& m, int unit, const std::vector<std::string>& texts, Int per_line) {
  // WriteList counts items from 1 and the vector from 0, hence j - 1.
  WriteList(m, unit, static_cast<Int>(texts.size()), per_line,
            [&](Record& r, Int j) { r.Text(texts[static_cast<std::size_t>(j - 1)]); });
}

// Appends after the labels already in `texts`, in the order of the waterbody's own list, so two
// waterbodies can give different label rows.
void AddDerivedLabels(const Model& m, Int jw, std::vector<std::string>& texts) {
  for (Int k = 1; k <= m.DERIVED_OUTPUT_COUNT(jw); ++k) {
    texts.push_back(m.DERIVED_QUANTITY_LABEL(m.DERIVED_OUTPUT_LIST(k, jw)).Str());
  }
}

void AddActiveConstituentLabels(const Model& m, std::vector<std::string>& texts) {
  for (Int k = 1; k <= m.ACTIVE_CONSTITUENT_COUNT; ++k) {
    texts.push_back(m.CONSTITUENT_LABEL(m.ACTIVE_CONSTITUENT_INDEX(k)).Str());
  }
}

// ------------------------------------------------------------------ restart positioning

// Passes over n header lines; a file that ends inside them was not written
// by this program.
void PassHeader(Model& m, int unit, Int n) {
  std::string line;
  for (Int l = 1; l <= n; ++l) {
    if (!m.io.ReadLine(unit, line)) {
      StopInputError(m.io.FileName(unit), m.io.LineNumber(unit) + 1, "",
                     "the file ends inside its header, so the restart cannot continue it");
    }
  }
}

// Columns first .. last of a line read as a real (blank reads 0).
Real ColumnsAsReal(Model& m, int unit, const std::string& line, std::size_t first,
                   std::size_t last) {
  // Columns count from 1, so columns 39-48 become substr(38, 10). The length test comes first
  // because substr throws when it starts beyond the end of the line; a line that ends inside the
  // columns just gives a shorter field.
  const std::string field = line.size() < first ? std::string()
                                                : line.substr(first - 1, last - first + 1);
  double value = 0.0;
  if (!ParseCardReal(field, 0, value)) {
    StopInputError(m.io.FileName(unit), m.io.LineNumber(unit),
                   "columns " + std::to_string(first) + "-" + std::to_string(last) +
                       " (Julian day)",
                   QuotedForMessage(field) + " is not a number");
  }
  return value;
}

// JDAY as the rows of the spreadsheet, time-series and profile files print
// it (3 decimals), read back: the rows of the restart instant print this day
// whether JDAY lies just below or just above it.
Real RestartDayAsPrinted(const Model& m) {
  // With JDAY = 99.9996 the rows print 100.000. Compared with JDAY itself, such a row would look
  // later than the restart and be dropped; compared with the 100.000 read back here, it stays.
  double day = m.JDAY;
  ParseCardReal(FormatReal(m.JDAY, 3), 0, day);
  return day;
}

// Moves a file of rows that carry their Julian day in columns first .. last
// back to the first row dated after the restart day as the rows print it:
// the rows of the restart instant and before stay (the run that wrote the
// restart file wrote them, and the continued run starts after them); the
// next write replaces that row and everything after it.  At the end of the
// file writing continues there.
void BackToRestartDay(Model& m, int unit, std::size_t first, std::size_t last) {
  const Real restart_day = RestartDayAsPrinted(m);
  std::string line;
  while (m.io.ReadLine(unit, line)) {
    // Strictly later: a row dated exactly the restart day is kept. A line with blank day columns
    // reads as day 0, so it is passed over unless the restart day is negative.
    if (ColumnsAsReal(m, unit, line, first, last) > restart_day) {
      m.io.Backspace(unit);
      return;
    }
  }
}

void RepositionSpreadsheet(Model& m, Int jw) {
  const int unit = UnitOf(m, kSpreadsheetFile, jw);
  m.io.OpenReadBack(unit, NameOf(m, kSpreadsheetFile, jw));
  // WriteSpreadsheetHeader writes one line, in which "Constituent" and 27 blanks fill columns 1-38
  // and "Julian_day" takes columns 39-48, the columns searched below.
  PassHeader(m, unit, 1);
  BackToRestartDay(m, unit, 39, 48);
}

// The profile file keeps every profile dated up to the restart day as the
// date lines print it: writing resumes before the first date line of a
// later day.
void RepositionProfile(Model& m, Int jw) {
  const int unit = UnitOf(m, kProfileFile, jw);
  m.io.OpenReadBack(unit, NameOf(m, kProfileFile, jw));
  // Temperature, every constituent and every derived quantity, the same total as in
  // WriteProfileHeader, whether or not they are put out.
  const Int quantities = 1 + m.CONSTITUENT_COUNT + Model::DERIVED_CONSTITUENT_COUNT;
  // Title, counts line, segment list, switches and names. The names must be passed by count: their
  // first line holds "Temperature, ", whose comma would make it look like a date line with no
  // number in columns 1-8. The rest of the header and the initial profiles are walked by the loop
  // below. With 3 segments and 25 quantities this is 11 + 1 + 1 + 2 + 13 = 28 lines.
  PassHeader(m, unit,
             kTitleLines + 1 + LinesOf(m.N_PROFILE_SEGMENTS(jw), 10) + LinesOf(quantities, 20) +
                 LinesOf(quantities, 2));
  const Real restart_day = RestartDayAsPrinted(m);
  std::string line;
  while (m.io.ReadLine(unit, line)) {
    // Only the first 72 characters of a line are looked at; a comma marks
    // the date line of a profile.
    if (line.substr(0, 72).find(',') == std::string::npos) continue;
    if (ColumnsAsReal(m, unit, line, 1, 8) > restart_day) {
      m.io.Backspace(unit);
      return;
    }
  }
}

// ------------------------------------------------------------------ time-series files

// The column labels of time-series location j, each over the 10 columns of
// its value in the rows.
std::vector<std::string> TimeSeriesLabels(const Model& m, Int j) {
  std::vector<std::string> labels = {"    JDAY", "     DLT", "    ELWS", "      T2", "       Q",
                                     "    SRON", "      ET", "   DEPTH", "   WIDTH", "   SHADE"};
  // One waterbody with ice is enough to give every location the ice column, so the leading columns
  // agree between the files.
  bool ice = false;
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) ice = ice || m.ICE_CALCULATION(jw);
  if (ice) labels.push_back("   ICETH");
  AddActiveConstituentLabels(m, labels);
  for (Int je = 1; je <= m.EPIPHYTON_GROUP_COUNT; ++je) labels.push_back("     EPI");
  const Int segment = m.TIME_SERIES_SEGMENTS(j);
  // The derived columns depend on the waterbody that holds the location's segment; a segment in no
  // waterbody stops the run here, on a restart too.
  AddDerivedLabels(
      m, WaterbodyOfOutputSegment(m, segment, "Time-series location", j),
      labels);
  return labels;
}

void WriteTimeSeriesHeader(Model& m, Int j) {
  const int unit = m.TIME_SERIES_UNITS(j);
  WriteTitle(m, unit);
  const std::vector<std::string> labels = TimeSeriesLabels(m, j);
  // Two blanks and an 8-character label make the 10 columns of one value, so "JDAY" stands over
  // columns 1-10, where RepositionTimeSeries reads the day.
  WriteList(m, unit, static_cast<Int>(labels.size()), kTimeSeriesLabelsPerLine,
            [&](Record& r, Int k) { r.Blanks(2).Text(labels[static_cast<std::size_t>(k - 1)]); });
}

void RepositionTimeSeries(Model& m, Int j) {
  const int unit = m.TIME_SERIES_UNITS(j);
  m.io.OpenReadBack(unit, TimeSeriesFileName(m, j));
  // The labels are rebuilt only to be counted: the number of header lines follows from the same
  // list and the same wrap that WriteTimeSeriesHeader used.
  const Int labels = static_cast<Int>(TimeSeriesLabels(m, j).size());
  PassHeader(m, unit, kTitleLines + LinesOf(labels, kTimeSeriesLabelsPerLine));
  BackToRestartDay(m, unit, 1, 10);
}

// ------------------------------------------------------------------ per-waterbody headers

void WritePrinterLine(Model& m, Int jw) {
  const std::string e = m.ESC_CHAR.Str();
  std::string line;
  // The first type that is set wins, in the order II, III, IV; with none set the snapshot file
  // gets no printer line. ESC_CHAR must already be filled, since every code starts with it.
  if (m.PRINTER_TYPE_II) {
    line = "+" + e + "E" + e + "(s16.66H" + e + "(10U" + e + "&a8L" + e + "&l7E";
  } else if (m.PRINTER_TYPE_III) {
    line = "+" + e + "E" + e + "&l6.0C" + e + "(s0p16.67h8.5v0s0b0T" + e + "(10U" + e + "&a8L" +
           e + "&l7E";
  } else if (m.PRINTER_TYPE_IV) {
    line = e + "E" + e + "&l6.0c7E" + e + "(s0p16.67h8.5v0s0b0T" + e + "(10U" + e + "&a8L";
  } else {
    return;
  }
  m.io.WriteLine(UnitOf(m, kSnapshotFile, jw), line);
}

// Number of profile dates from the start to the end of the run by the
// waterbody's profile schedule.
Int CountProfileDates(Model& m, Int jw) {
  // Steps a day through the schedule as the run would and counts the days up to and including the
  // end. With start 1, end 10 and a frequency of 3 throughout, the days are 1, 4, 7 and 10, so the
  // total is 4.
  Int total = 0;
  Real d = m.RUN_START_DAY;
  Int i = m.PROFILE_DATE_INDEX(jw);
  while (d <= m.RUN_END_DAY) {
    total += 1;
    const Real frequency = m.PROFILE_FREQUENCIES(i, jw);
    // Written as a negated test so that a frequency that is not a number is refused too; either
    // kind would keep the loop from counting properly to the end.
    if (!(frequency > 0.0)) {
      m.input.Reject({"PROFILE_FREQUENCIES", i, jw},
                     FormatReal(frequency, 3) +
                         ": a profile frequency of 0 or less never reaches the end of the run");
    }
    d += frequency;
    // Reads the entry after the current one, so the list needs its fill beyond the last listed
    // date: the schedule set-up puts the day after the run's end there, which keeps the position
    // on the last listed entry for days inside the run.
    if (d >= m.PROFILE_DATES(i + 1, jw)) i += 1;
  }
  return total;
}

void WriteProfileHeader(Model& m, Int jw) {
  const int unit = UnitOf(m, kProfileFile, jw);
  const Int kt = m.KT(jw);
  // The count starts from PROFILE_DATE_INDEX, so it comes before that index is set to 1. The total
  // is a single value shared by all waterbodies and is overwritten for the next one, so it has to
  // be printed in this header before that happens.
  m.PROFILE_OUTPUT_TOTAL = CountProfileDates(m, jw);
  m.PROFILE_DATE_INDEX(jw) = 1;

  WriteTitle(m, unit);
  Record counts;
  // One line, which RepositionProfile passes as the 1 after the title. The sixth number is the
  // count of quantities put out, with 1 added for temperature; it equals the length of the
  // position list further down.
  counts.Int(m.LAYER_COUNT, 8)
      .Int(m.N_PROFILE_SEGMENTS(jw), 8)
      .Int(m.PROFILE_OUTPUT_TOTAL, 8)
      .Int(m.CONSTITUENT_COUNT, 8)
      .Int(Model::DERIVED_CONSTITUENT_COUNT, 8)
      .Int(m.DERIVED_OUTPUT_COUNT(jw) + m.ACTIVE_CONSTITUENT_COUNT + 1, 8)
      .Int(m.PROFILE_DATE_INDEX(jw), 8)
      .Int(kt, 8)
      .Lit(m.CONSTITUENTS_ACTIVE ? " T" : " F");
  WriteRecord(m.io, unit, counts);
  const Int segments = m.N_PROFILE_SEGMENTS(jw);
  // The 10, 20 and 2 to a line of this list and the next two are repeated in RepositionProfile and
  // must change together with it.
  WriteList(m, unit, segments, 10,
            [&](Record& r, Int j) { r.Int(m.PROFILE_SEGMENTS(j, jw), 8); });

  // Switch and name texts of temperature, every constituent and every
  // derived quantity.
  const Int nc = m.CONSTITUENT_COUNT;
  const Int quantities = 1 + nc + Model::DERIVED_CONSTITUENT_COUNT;
  WriteList(m, unit, quantities, 20, [&](Record& r, Int q) {
    std::string_view text = " ON";
    // Item 1 is temperature, items 2 .. nc + 1 the constituents and the rest the derived
    // quantities: with nc = 20, item 21 is constituent 20 and item 22 is derived quantity 1.
    // Characters 6-8 of the 8-character switch are printed.
    if (q >= 2 && q <= nc + 1) text = m.C_PRINT_SWITCH(q - 1, jw).View().substr(5, 3);
    if (q > nc + 1) text = m.DERIVED_OUTPUT_SWITCH(q - nc - 1, jw).View().substr(5, 3);
    r.Blanks(1).Text(text);
  });
  WriteList(m, unit, quantities, 2, [&](Record& r, Int q) {
    if (q == 1) {
      // 13 characters, the degree sign, "C" and 11 blanks make 26, the width given to the
      // constituent names. Only the first byte of DEGREE_TEXT is taken, because its own "C"
      // follows it.
      r.Text("Temperature, " + m.DEGREE_TEXT.Str().substr(0, 1) + "C" + std::string(11, ' '));
    } else if (q <= nc + 1) {
      r.Text(LeftAdjusted(m.CONSTITUENT_NAME(q - 1).View().substr(0, 26), 26));
    } else {
      r.Text(m.DERIVED_QUANTITY_NAME(q - nc - 1).View());
    }
  });

  // Positions of the quantities put out, bottom layers, layer heights.
  const Int active = m.ACTIVE_CONSTITUENT_COUNT;
  // Positions use the numbering of the switch and name lists above, so a reader can look up each
  // quantity's name: with nc = 20, constituent 5 has position 6 and derived quantity 3 has
  // position 24.
  WriteList(m, unit, 1 + active + m.DERIVED_OUTPUT_COUNT(jw), 20, [&](Record& r, Int q) {
    Int position = 1;
    if (q >= 2 && q <= active + 1) position = m.ACTIVE_CONSTITUENT_INDEX(q - 1) + 1;
    if (q > active + 1) position = m.DERIVED_OUTPUT_LIST(q - active - 1, jw) + nc + 1;
    r.Int(position, 4);
  });
  WriteList(m, unit, segments, 20,
            [&](Record& r, Int j) { r.Int(m.K_BOTTOM(m.PROFILE_SEGMENTS(j, jw)), 4); });
  // Goes through the array's storage from its first element, so the whole table is written
  // whatever index it starts at.
  const Real* heights = m.LAYER_HEIGHT.Data();
  WriteList(m, unit, static_cast<Int>(m.LAYER_HEIGHT.Size()), 10,
            [&](Record& r, Int j) { r.Real(heights[j - 1], 8, 2); });

  // Initial profiles of every listed segment, without date lines.
  const auto profile = [&](std::string_view label, auto&& value) {
    // One block for each segment, from the surface layer down to that segment's own bottom layer.
    // These lines must stay free of commas within their first 72 characters, or a restart would
    // take them for dates.
    for (Int j = 1; j <= segments; ++j) {
      WriteProfileBlock(m, unit, label, kt, m.PROFILE_SEGMENTS(j, jw),
                        [&](Record& r, Int k, Int i) { r.Real(value(k, i), 10, 2); });
    }
  };
  profile("TEMP    ", [&](Int k, Int i) { return m.T_CURRENT(k, i); });
  for (Int a = 1; a <= active; ++a) {
    const Int jc = m.ACTIVE_CONSTITUENT_INDEX(a);
    // An active constituent whose print switch is off gets no block, although its position is
    // still in the list above.
    if (!m.C_PRINT(jc, jw)) continue;
    profile(m.CONSTITUENT_LABEL(jc).View(), [&](Int k, Int i) {
      return m.C_CURRENT(k, i, jc) * m.CONSTITUENT_OUTPUT_MULTIPLIER(jc);
    });
  }
  for (Int d = 1; d <= m.DERIVED_OUTPUT_COUNT(jw); ++d) {
    const Int jd = m.DERIVED_OUTPUT_LIST(d, jw);
    profile(m.DERIVED_QUANTITY_LABEL(jd).View(), [&](Int k, Int i) {
      return m.DERIVED_QUANTITY(k, i, jd) * m.DERIVED_QUANTITY_MULTIPLIER(jd);
    });
  }
}

void WriteSpreadsheetHeader(Model& m, Int jw) {
  Record r;
  // These texts fill 58 columns; each segment then adds 1 + 9 + 2 + 7 = 19 more. Moving
  // "Julian_day" means changing the columns in RepositionSpreadsheet.
  r.Lit("Constituent").Blanks(27).Lit("Julian_day").Blanks(5).Lit("Depth");
  for (Int j = 1; j <= m.N_SPREADSHEET_SEGMENTS(jw); ++j) {
    // The labels are indexed by position only, so each waterbody's header overwrites those of the
    // one before.
    m.SPREADSHEET_SEGMENT_LABEL(j) = "Seg_" + std::to_string(m.SPREADSHEET_SEGMENTS(j, jw));
    r.Blanks(1).Lit("Elevation").Blanks(2).Text(m.SPREADSHEET_SEGMENT_LABEL(j).View().substr(0, 7));
  }
  WriteRecord(m.io, UnitOf(m, kSpreadsheetFile, jw), r);
}

void WriteContourHeader(Model& m, Int jw) {
  const int unit = UnitOf(m, kContourFile, jw);
  WriteTitle(m, unit);
  Record r;
  // The branch count is that of the whole model, while the loop below writes only the branches of
  // this waterbody.
  r.Int(m.BRANCH_COUNT, 8).Blanks(2).NewLine();
  r.Int(m.SEGMENT_COUNT, 8).Blanks(2).Int(m.LAYER_COUNT, 8).Blanks(2);
  WriteRecord(m.io, unit, r);
  for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
    const Int us = m.BRANCH_UPSTREAM_SEGMENT(jb);
    Record ends;
    ends.Int(us, 8).Blanks(2).Int(m.BRANCH_DOWNSTREAM_SEGMENT(jb), 8).Blanks(2);
    WriteRecord(m.io, unit, ends);
    // Item 1 is the upstream segment. A branch from segment 2 to 13 has 12 bottom layers, written
    // as a line of 9 and a line of 3.
    WriteList(m, unit, m.BRANCH_DOWNSTREAM_SEGMENT(jb) - us + 1, 9,
              [&](Record& line, Int j) { line.Int(m.K_BOTTOM(us + j - 1), 8).Blanks(2); });
  }
  WriteList(m, unit, m.SEGMENT_COUNT, 8,
            [&](Record& line, Int i) { line.Exp(m.SEGMENT_LENGTH(i), 13, 6).Blanks(2); });
  const Real* heights = m.LAYER_HEIGHT.Data();
  WriteList(m, unit, static_cast<Int>(m.LAYER_HEIGHT.Size()), 8,
            [&](Record& line, Int j) { line.Exp(heights[j - 1], 13, 6).Blanks(2); });
  Record count;
  count.Int(m.ACTIVE_CONSTITUENT_COUNT, 8).Blanks(2);
  WriteRecord(m.io, unit, count);
  // One name to a line; the count written just before tells a reader how many lines follow.
  for (Int k = 1; k <= m.ACTIVE_CONSTITUENT_COUNT; ++k) {
    m.io.WriteLine(unit, m.CONSTITUENT_SHORT_NAME(m.ACTIVE_CONSTITUENT_INDEX(k)).View());
  }
}

// Two free-format records: the title (one line per title line), then the
// grid tables.
void WriteVectorHeader(Model& m, Int jw) {
  const int unit = UnitOf(m, kVectorFile, jw);
  WriteTitle(m, unit);
  // The five tables cover the whole model, not just waterbody jw, and form one record that
  // EndRecord closes.
  FreeFormatWriter grid(m.io, unit);
  grid.AddAll(m.LAYER_HEIGHT);
  grid.AddAll(m.K_BOTTOM);
  grid.AddAll(m.BRANCH_UPSTREAM_SEGMENT);
  grid.AddAll(m.BRANCH_DOWNSTREAM_SEGMENT);
  grid.AddAll(m.SEGMENT_LENGTH);
  grid.EndRecord();
}

void CreateColdStartFiles(Model& m) {
  if (m.TIME_SERIES_ON) {
    for (Int j = 1; j <= m.TIME_SERIES_LOCATION_COUNT; ++j) {
      m.io.OpenNew(m.TIME_SERIES_UNITS(j), TimeSeriesFileName(m, j));
      WriteTimeSeriesHeader(m, j);
    }
  }
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    for (const WaterbodyFile& f :
         {kSnapshotFile, kVectorFile, kProfileFile, kSpreadsheetFile, kContourFile}) {
      // Opening comes before the header calls below, which write to these channels and expect them
      // to be open.
      if (IsOn(m, f, jw)) m.io.OpenNew(UnitOf(m, f, jw), NameOf(m, f, jw));
    }
    // The kinetic-flux file, text or raw records, has no header.
    if (FluxFileOn(m, jw)) m.io.OpenNew(m.FLUX_UNIT(jw), m.FLUX_FILE(jw).View());
    if (IsOn(m, kSnapshotFile, jw)) WritePrinterLine(m, jw);
    if (IsOn(m, kProfileFile, jw)) WriteProfileHeader(m, jw);
    if (IsOn(m, kSpreadsheetFile, jw)) WriteSpreadsheetHeader(m, jw);
    if (IsOn(m, kContourFile, jw)) WriteContourHeader(m, jw);
    if (IsOn(m, kVectorFile, jw)) WriteVectorHeader(m, jw);
  }
}

void ReopenRestartFiles(Model& m) {
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    // These files go on from their present end; no rows are removed from them. The same holds for
    // the kinetic-flux file.
    for (const WaterbodyFile& f : {kSnapshotFile, kVectorFile, kContourFile}) {
      if (IsOn(m, f, jw)) m.io.OpenAppend(UnitOf(m, f, jw), NameOf(m, f, jw));
    }
    if (FluxFileOn(m, jw)) m.io.OpenAppend(m.FLUX_UNIT(jw), m.FLUX_FILE(jw).View());
    if (IsOn(m, kSpreadsheetFile, jw)) RepositionSpreadsheet(m, jw);
  }
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    if (IsOn(m, kProfileFile, jw)) RepositionProfile(m, jw);
  }
  if (m.TIME_SERIES_ON) {
    for (Int j = 1; j <= m.TIME_SERIES_LOCATION_COUNT; ++j) {
      RepositionTimeSeries(m, j);
    }
  }
}

// ------------------------------------------------------------------ every start

// The four outflow files of one withdrawal-output segment or withdrawal:
// "qwo_", "two_", "cwo_", "dwo_" + `suffix` + ".opt" on `units`(1 .. 4),
// their first header line "... file for " + `what`, the column line of the
// flow file `flow_columns`, and the derived labels those of the waterbody
// that `derived_waterbody`() finds.
template <class Units, class Waterbody>
void CreateOutflowFiles(Model& m, Units&& units, const std::string& suffix,
                        const std::string& what, std::string_view flow_columns,
                        Waterbody&& derived_waterbody) {
  // Opens one file, writes its title line and an empty line, and returns the channel, so that the
  // caller's column line becomes the third.
  const auto create = [&](int kind, const char* prefix, const char* title) {
    const int unit = units(kind);
    m.io.OpenNew(unit, prefix + suffix + ".opt");
    m.io.WriteLine(unit, title + what);
    m.io.WriteLine(unit, "");
    return unit;
  };
  // create runs while the arguments are formed, so the file is open and titled before its column
  // line is written.
  m.io.WriteLine(create(1, "qwo_", "Flow file for "), flow_columns);
  m.io.WriteLine(create(2, "two_", "Temperature file for "), "    JDAY       T");
  if (m.CONSTITUENTS_ACTIVE) {
    std::vector<std::string> labels = {"    JDAY"};
    AddActiveConstituentLabels(m, labels);
    WriteTexts(m, create(3, "cwo_", "Concentration file for "), labels, kLabelsPerLine);
  }
  // derived_waterbody is called only here, so a segment outside every waterbody stops the run only
  // when derived output is on.
  if (m.DERIVED_CONSTITUENTS_ON) {
    std::vector<std::string> labels = {"    JDAY"};
    AddDerivedLabels(m, derived_waterbody(), labels);
    WriteTexts(m, create(4, "dwo_", "Derived constituent file for "), labels, kLabelsPerLine);
  }
}

void CreateWithdrawalOutflowFiles(Model& m) {
  if (!m.WITHDRAWAL_OUTPUT_ON) return;
  for (Int j = 1; j <= m.WITHDRAWAL_OUTPUT_SEGMENT_COUNT; ++j) {
    const Int s = m.WITHDRAWAL_OUTPUT_SEGMENTS(j);
    // The suffix is the segment number alone, as in "qwo_12.opt". The files of a single withdrawal
    // add its number, as in "qwo_12_3.opt", so the two sets do not collide.
    CreateOutflowFiles(
        m, [&](int kind) { return m.WITHDRAWAL_OUTPUT_UNITS(j, kind); }, std::to_string(s),
        "segment " + std::to_string(s), "    JDAY     QWD", [&] {
          return WaterbodyOfOutputSegment(m, s, "Withdrawal-output item", j);
        });
  }
  for (Int jwd = 1; jwd <= m.WITHDRAWAL_COUNT; ++jwd) {
    // Set by DecideBlendingOutputs, which also assigned the four channels; without the flag those
    // channels were not assigned there.
    if (!m.WITHDRAWAL_OWN_FILES(jwd)) continue;
    const Int s = m.IWD(jwd);
    CreateOutflowFiles(
        m, [&](int kind) { return m.WITHDRAWAL_FILE_UNITS(jwd, kind); },
        std::to_string(s) + "_" + std::to_string(jwd),
        "withdrawal " + std::to_string(jwd) + " in segment " + std::to_string(s),
        "    JDAY     QWD  KTW  KBW     QSW     QSW     QSW     QSW     QSW-->",
        [&] { return WaterbodyOfOutputSegment(m, s, "Withdrawal", jwd); });
  }
}

void CreateBlendRatioFile(Model& m) {
  if (!m.BLEND_OUTPUT_ON) return;
  std::vector<std::string> labels = {"    JDAY"};
  for (Int jwd = 1; jwd <= m.WITHDRAWAL_COUNT; ++jwd) {
    const std::string n = std::to_string(jwd);
    m.BLEND_HEADER_QWD(jwd) = FormatText("QWD_" + n, 8);
    // "RATIO_" leaves room for two characters of the number in an 8-character label, and "EWD_"
    // for four, hence the cuts.
    m.BLEND_HEADER_RATIO(jwd) = FormatText("RATIO_" + n.substr(0, 2), 8);
    m.BLEND_HEADER_EWD(jwd) = FormatText("EWD_" + n.substr(0, 4), 8);
    labels.push_back(m.BLEND_HEADER_QWD(jwd).Str());
    labels.push_back(m.BLEND_HEADER_RATIO(jwd).Str());
    labels.push_back(m.BLEND_HEADER_EWD(jwd).Str());
  }
  const int unit = m.BLEND_RATIO_UNIT;
  m.io.OpenNew(unit, "blend_ratios.opt");
  m.io.WriteLine(unit, "Blend ratios and withdrawal elevations for all withdrawals");
  m.io.WriteLine(unit, "");
  // The day and three labels for each withdrawal: 40 withdrawals give 121 labels, a line of 100
  // and a line of 21.
  WriteTexts(m, unit, labels, kLabelsPerLine);
}

void CreateAvoidanceLog(Model& m) {
  if (!m.AVOIDANCE_RULES_ON) return;
  const int unit = m.AVOIDANCE_LOG_UNIT;
  m.io.OpenNew(unit, "avoidance_log.opt");
  for (const char* line :
       {"Log of actions taken to enforce avoidance rules.", "", "The rules are as follows:", "",
        " Rule   Withdrawal",
        "Number    Group     Constituent                                   Min/Max  Threshold"}) {
    m.io.WriteLine(unit, line);
  }
  for (Int r = 1; r <= m.AVOIDANCE_RULE_COUNT; ++r) {
    const Int index = m.AVOIDANCE_RULE_INDEX(r);
    // The kind decides which table the index refers to: the constituents, or otherwise the derived
    // quantities. The name and the multiplier must come from the same one. The compared text
    // includes its leading blank.
    const bool regular = m.AVOIDANCE_RULE_KIND(r) == " REGULAR";
    Record line;
    line.Int(r, 4).Blanks(4);
    // A group of 0 or less is printed as "All". Both forms take 12 columns, so the names that
    // follow stay aligned.
    if (m.AVOIDANCE_RULE_GROUP(r) <= 0) {
      line.Lit("   All      ");
    } else {
      line.Int(m.AVOIDANCE_RULE_GROUP(r), 5).Blanks(7);
    }
    line.Text(LeftAdjusted(
        regular ? m.CONSTITUENT_NAME(index).View() : m.DERIVED_QUANTITY_NAME(index).View(), 43));
    line.Text(m.AVOIDANCE_RULE_LIMIT(r).View()).Blanks(5);
    // The threshold is printed in output units, with the multiplier that the profile file applies
    // to the same quantity.
    const Real multiplier = regular ? m.CONSTITUENT_OUTPUT_MULTIPLIER(index)
                                    : m.DERIVED_QUANTITY_MULTIPLIER(index);
    line.Real(m.AVOIDANCE_RULE_THRESHOLD(r) * multiplier, 4);
    WriteRecord(m.io, unit, line);
  }
  m.io.WriteLine(unit, "");
  m.io.WriteLine(unit, "    JDAY  ACTION");
}

}  // namespace

void DecideBlendingOutputs(Model& m) {
  // Fewer groups than withdrawals means that some group holds at least two: 3 withdrawals in 2
  // groups, for example.
  m.BLEND_OUTPUT_ON = m.BLEND_OUTPUT_ON && (m.WITHDRAWAL_GROUP_COUNT < m.WITHDRAWAL_COUNT ||
                                            m.NON_FIXED_WITHDRAWALS_PRESENT);
  // A channel is used up only when the file will exist, so the channels handed out afterwards
  // depend on this choice.
  if (m.BLEND_OUTPUT_ON) m.BLEND_RATIO_UNIT = m.NEXT_FREE_UNIT++;
  m.BLEND_WEEKEND_OFF = m.BLEND_WEEKEND_OPTION == "     OFF";
  // Cleared before the early return, so that no withdrawal is marked when segment outflows are
  // off.
  m.WITHDRAWAL_OWN_FILES.Fill(false);
  if (!m.SEGMENT_OUTFLOW_OUTPUT_ON) return;
  for (Int j = 1; j <= m.WITHDRAWAL_OUTPUT_SEGMENT_COUNT; ++j) {
    const Int s = m.WITHDRAWAL_OUTPUT_SEGMENTS(j);
    Int n = 0;
    for (Int jwd = 1; jwd <= m.WITHDRAWAL_COUNT; ++jwd) {
      // The list is refilled for each segment; only its first n entries belong to the current one.
      if (m.IWD(jwd) == s) m.WITHDRAWAL_OUTPUT_LIST(++n) = jwd;
    }
    // A withdrawal alone in its segment gets no files of its own.
    if (n < 2) continue;
    for (Int k = 1; k <= n; ++k) {
      const Int jwd = m.WITHDRAWAL_OUTPUT_LIST(k);
      m.WITHDRAWAL_OWN_FILES(jwd) = true;
      // All four channels are taken, even though the concentration and derived files are created
      // only when their quantities are on.
      for (Int kind = 1; kind <= 4; ++kind) m.WITHDRAWAL_FILE_UNITS(jwd, kind) = m.NEXT_FREE_UNIT++;
    }
  }
}

void OpenOutputFiles(Model& m) {
  if (m.RESTART_IN) {
    ReopenRestartFiles(m);
  } else {
    CreateColdStartFiles(m);
  }
  CreateWithdrawalOutflowFiles(m);
  CreateBlendRatioFile(m);
  CreateAvoidanceLog(m);
  // Room for the lines the outputs of the time steps format: a few records
  // at once, each up to a table of every layer, so that no step allocates.
  ReserveRecords(4, m.LAYER_COUNT + 64, 256);
}

}  // namespace rv
