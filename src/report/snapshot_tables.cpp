#include "report/snapshot_tables.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/model.h"
#include "platform/diagnostics.h"
#include "platform/format.h"

namespace rv {

namespace {

constexpr Int kPageLineLimit = 72;  // lines of a printed page
constexpr Int kEntriesPerLine = 9;  // list entries on one control-file line

const Text<10> kBlankCell;

// One call of the snapshot tables for one waterbody.
class SnapshotTables {
 public:
  SnapshotTables(Model& m, Real jday, Int first, Int count, Int deepest,
                 const Array<Int, 2>& segments, const View<Int, 1>& inactive, Int inactive_count)
      : m_(m),
        jw_(m.CURRENT_WATERBODY),
        kt_(m.KT(jw_)),
        unit_(m.SNAPSHOT_UNIT(jw_)),
        jday_(jday),
        first_(first),
        count_(count),
        deepest_(deepest),
        segments_(segments),
        inactive_(inactive),
        inactive_count_(inactive_count),
        depth_segment_(m.BRANCH_DOWNSTREAM_SEGMENT(m.WATERBODY_FIRST_BRANCH(jw_))) {}

  void OneLineTables();
  void PagedTables();

 private:
  Int Segment(Int p) const { return segments_(p, jw_); }

  // Cell texts of row 1 for the printed positions, blanks for the inactive ones.
  template <class CellText>
  void FillRowOne(CellText cell_text);
  // An empty line, the title, an empty line and (when `numbers`) the
  // segment-number line; then `indent` blanks and the cells of row 1, and an
  // empty line when `gap_after`.
  void WriteOneLineTable(std::string_view title, bool numbers, int indent, bool gap_after);

  // Cell texts of rows KT .. K_BOTTOM of the printed positions, blanks for
  // the inactive ones and below each printed segment's bottom layer.
  template <class CellText>
  void FillCells(CellText cell_text);
  // The page header when a new page is pending, and the page-line count.
  void StartTable();
  // A table title in up to three pieces written one after the other, so
  // that no piece is joined to another first.
  struct Title {
    Title(std::string_view l, std::string_view n = {}, std::string_view t = {}) : lead(l), name(n), tail(t) {}
    std::string_view lead, name, tail;
  };
  // Empty line, date line with the label and title, empty line, heading.
  void WriteDateAndHeading(Record& r, std::string_view label, const Title& title);
  // Date line, heading and the rows KT .. deepest: layer number, depth and
  // cell(k, p) of every printed position p.
  template <class Cell>
  void WriteTable(std::string_view label, const Title& title, Cell cell);
  template <class CellText>
  void Table(std::string_view label, const Title& title, CellText cell_text);
  // Limiting factors of one group: the cells of every segment, then the table.
  void LimitTable(const Title& title, const Array<Real, 3>& light, const Array<Real, 3>& silica,
                  const Array<Real, 3>& nitrogen, const Array<Real, 3>& phosphorus, Int group);

  Model& m_;
  const Int jw_;
  const Int kt_;
  const int unit_;
  const Real jday_;
  const Int first_;
  const Int count_;
  const Int deepest_;
  const Array<Int, 2>& segments_;
  const View<Int, 1>& inactive_;
  const Int inactive_count_;
  const Int depth_segment_;  // the depth column is that of this segment
  bool new_page_ = true;
};

// The first branch, counted over all branches, whose segments with its two
// boundary columns hold segment s; the waterbody's first branch for a segment
// of none (a list that passed CheckSnapshotSegmentList always finds one).
Int BranchHolding(const Model& m, Int s, Int jw) {
  for (Int jb = 1; jb <= m.BRANCH_COUNT; ++jb) {
    if (m.BRANCH_UPSTREAM_SEGMENT(jb) - 1 <= s && s <= m.BRANCH_DOWNSTREAM_SEGMENT(jb) + 1) {
      return jb;
    }
  }
  return m.WATERBODY_FIRST_BRANCH(jw);
}

template <class CellText>
void SnapshotTables::FillRowOne(CellText cell_text) {
  for (Int p = first_; p <= count_; ++p) m_.CELL_TEXT(1, p) = cell_text(Segment(p));
  for (Int i = 1; i <= inactive_count_; ++i) m_.CELL_TEXT(1, inactive_(i)) = kBlankCell;
}

void SnapshotTables::WriteOneLineTable(std::string_view title, bool numbers, int indent,
                                       bool gap_after) {
  Record r;
  r.NewLine().Lit(title).NewLine().NewLine();
  if (numbers) {
    r.Blanks(2);
    for (Int p = first_; p <= count_; ++p) r.Int(Segment(p), 10);
    r.NewLine();
  }
  r.Blanks(indent);
  for (Int p = first_; p <= count_; ++p) r.Text(m_.CELL_TEXT(1, p).View());
  if (gap_after) r.NewLine();
  WriteRecord(m_.io, unit_, r);
}

void SnapshotTables::OneLineTables() {
  FillRowOne([&](Int s) {
    const Int jb = BranchHolding(m_, s, jw_);
    return Text<10>(FormatReal(m_.EL_LAYER_TOP(kt_, s) - m_.Z(s) * m_.COS_BRANCH_SLOPE(jb), 10, 3));
  });
  WriteOneLineTable("          Water Surface, m", true, 2, true);

  FillRowOne([&](Int s) { return Text<10>(FormatReal(m_.Z(s), 10, 4)); });
  WriteOneLineTable("          Water Surface Deviation (positive downwards), m", true, 2, true);

  if (m_.ICE_CALCULATION(jw_)) {
    FillRowOne([&](Int s) { return Text<10>(FormatReal(m_.ICETH(s), 10, 3)); });
    WriteOneLineTable("          Ice Thickness, m", false, 3, false);
  }
  if (m_.CONSTITUENTS_ACTIVE && m_.DO_ACTIVE) {
    FillRowOne(
        [&](Int s) { return Text<10>(FormatReal(m_.SEDIMENT_OXYGEN_DEMAND(s) * 86400.0, 10, 3)); });
    WriteOneLineTable("          Sediment Oxygen Demand, g/m^2/day", false, 3, true);
  }
}

template <class CellText>
void SnapshotTables::FillCells(CellText cell_text) {
  for (Int p = first_; p <= count_; ++p) {
    const Int s = Segment(p);
    for (Int k = kt_; k <= m_.K_BOTTOM(s); ++k) m_.CELL_TEXT(k, p) = cell_text(k, s);
  }
  for (Int i = 1; i <= inactive_count_; ++i) {
    const Int q = inactive_(i);
    for (Int k = kt_; k <= m_.K_BOTTOM(Segment(q)); ++k) m_.CELL_TEXT(k, q) = kBlankCell;
  }
  for (Int p = first_; p <= count_; ++p) {
    const Int below = std::max(m_.K_BOTTOM(Segment(p)) + 1, kt_);
    for (Int k = below; k <= deepest_; ++k) m_.CELL_TEXT(k, p) = kBlankCell;
  }
}

void SnapshotTables::StartTable() {
  if (new_page_) {
    Record header;
    header.Lit("1").Text(m_.TITLE(1).View());
    for (Int line = 2; line <= 11; ++line) header.NewLine().Blanks(1).Text(m_.TITLE(line).View());
    header.NewLine();
    WriteRecord(m_.io, unit_, header);
    m_.SNAPSHOT_PAGE_LINES = (m_.LAYER_COUNT - kt_) + 14;
  }
  m_.SNAPSHOT_PAGE_LINES += (m_.LAYER_COUNT - kt_) + 6;
  new_page_ = m_.SNAPSHOT_PAGE_LINES > kPageLineLimit;
}

void SnapshotTables::WriteDateAndHeading(Record& r, std::string_view label, const Title& title) {
  const std::int64_t day = static_cast<std::int64_t>(jday_);  // truncated toward zero
  const Real hours = (jday_ - static_cast<Real>(day)) * 24.0;
  r.NewLine()
      .Blanks(1)
      .Text(m_.MONTH_NAME.View())
      .Blanks(1)
      .Int(m_.DAY_OF_MONTH)
      .Lit(",")
      .Blanks(1)
      .Int(m_.CALENDAR_YEAR)
      .Lit(label)
      .Blanks(1)
      .Int(day)
      .Lit(" days ")
      .Real(hours, 2)
      .Text(title.lead)
      .Text(title.name)
      .Text(title.tail)
      .NewLine()
      .NewLine()
      .Blanks(1)
      .Lit("Layer  Depth");
  for (Int p = first_; p <= count_; ++p) r.Int(Segment(p), 10);
}

template <class Cell>
void SnapshotTables::WriteTable(std::string_view label, const Title& title, Cell cell) {
  Record r;
  WriteDateAndHeading(r, label, title);
  for (Int k = kt_; k <= deepest_; ++k) {
    r.NewLine().Blanks(1).Int(k, 4).Real(m_.DEPTH_LAYER_CENTRE(k, depth_segment_), 8, 2);
    for (Int p = first_; p <= count_; ++p) r.Text(cell(k, p).View());
  }
  WriteRecord(m_.io, unit_, r);
}

template <class CellText>
void SnapshotTables::Table(std::string_view label, const Title& title, CellText cell_text) {
  FillCells(cell_text);
  StartTable();
  WriteTable(label, title, [&](Int k, Int p) -> const Text<10>& { return m_.CELL_TEXT(k, p); });
}

void SnapshotTables::LimitTable(const Title& title, const Array<Real, 3>& light,
                                const Array<Real, 3>& silica, const Array<Real, 3>& nitrogen,
                                const Array<Real, 3>& phosphorus, Int group) {
  for (Int i = 2; i <= m_.SEGMENT_COUNT - 1; ++i) {
    for (Int k = m_.CURRENT_SURFACE_LAYER; k <= m_.K_BOTTOM(i); ++k) {
      const Real l = light(k, i, group);
      const Real s = silica(k, i, group);
      const Real n = nitrogen(k, i, group);
      const Real p = phosphorus(k, i, group);
      const Real least = std::min(std::min(std::min(l, s), n), p);
      // A tie goes to phosphorus, then nitrogen, then silica.
      const char* letter = least == p ? " P" : least == n ? " N" : least == s ? " S" : " L";
      m_.LIMIT_CELL_TEXT(k, i) = std::string(letter) + FormatReal(least, 8, 4);
    }
    // Rows below the bottom layer print blank, also after a bottom has been
    // raised over cells that once held factors.
    for (Int k = std::max<Int>(m_.K_BOTTOM(i) + 1, 1); k <= deepest_; ++k) {
      m_.LIMIT_CELL_TEXT(k, i) = kBlankCell;
    }
  }
  StartTable();
  // The columns are those of the listed segments, inactive ones included.
  WriteTable("    Julian Date", title,
             [&](Int k, Int p) -> const Text<10>& { return m_.LIMIT_CELL_TEXT(k, Segment(p)); });
}

// The print layout of hydrodynamic field j, from its label in "graph.npt".
FieldLayout HydroFieldLayout(const Model& m, Int j) {
  FieldLayout layout;
  if (!ParseFieldLayout(m.HYDRO_FIELD_LABEL(j).View(), layout)) {
    StopInputError("graph.npt", 0, "HYDRO_FIELD_LABEL(" + std::to_string(j) + ")",
                   "\"" + std::string(m.HYDRO_FIELD_LABEL(j).Trimmed()) +
                       "\" is not a print layout: (Fw.d), (Ew.d) or (Iw) with w up to 10");
  }
  return layout;
}

void SnapshotTables::PagedTables() {
  for (Int j = 1; j <= Dimensions::HYDRO_VARIABLE_COUNT; ++j) {
    if (!m_.HYDRO_FIELD_PRINT(j, jw_)) continue;
    const FieldLayout layout = HydroFieldLayout(m_, j);
    // Fields 7 to 15 are rates per second, printed per time step.
    Table("    Julian day = ", {" hours   ", m_.HYDRO_FIELD_NAME(j).View()}, [&](Int k, Int s) {
      const Real v = m_.HYDRO_FIELD(k, s, j);
      return Text<10>(FormatField(layout, j >= 7 ? v * m_.DLT : v));
    });
  }
  if (!m_.CONSTITUENTS_ACTIVE) return;

  for (Int i = 1; i <= m_.ACTIVE_CONSTITUENT_COUNT; ++i) {
    const Int jc = m_.ACTIVE_CONSTITUENT_INDEX(i);
    if (!m_.C_PRINT(jc, jw_)) continue;
    const Real multiplier = m_.CONSTITUENT_OUTPUT_MULTIPLIER(jc);
    Table("    Julian Date ", {" hours   ", m_.CONSTITUENT_NAME(jc).View()}, [&](Int k, Int s) {
      return Text<10>(FormatReal(m_.C_CURRENT(k, s, jc) * multiplier, 10, 2));
    });
  }
  for (Int j = 1; j <= Dimensions::DERIVED_CONSTITUENT_COUNT; ++j) {
    if (!m_.DERIVED_PRINT(j, jw_)) continue;
    const Real multiplier = m_.DERIVED_QUANTITY_MULTIPLIER(j);
    Table("    Julian Date ", {" hours    ", m_.DERIVED_QUANTITY_NAME(j).View()}, [&](Int k, Int s) {
      return Text<10>(FormatReal(m_.DERIVED_QUANTITY(k, s, j) * multiplier, 10, 2));
    });
  }
  if (m_.SEDIMENT_PRINT(jw_)) {
    Table("    Julian Date ", {" hours     Sediment, g/m^3"},
          [&](Int k, Int s) { return Text<10>(FormatReal(m_.SEDIMENT(k, s), 10, 3)); });
  }
  for (Int g = 1; g <= m_.EPIPHYTON_GROUP_COUNT; ++g) {
    if (!m_.EPIPHYTON_PRINT(jw_, g)) continue;
    Table("    Julian Date ", {" hours     Epiphyton, g/m^2"},
          [&](Int k, Int s) { return Text<10>(FormatReal(m_.EPI(k, s, g), 10, 2)); });
  }
  for (Int ja = 1; ja <= m_.ALGAL_GROUP_COUNT; ++ja) {
    if (!m_.ALGAL_LIMIT_PRINT(ja)) continue;
    const std::string number = std::to_string(ja);
    LimitTable({" hours    Algal group ", number, " limiting factor"},
               m_.ALGAL_LIGHT_LIMIT, m_.ALGAL_SI_LIMIT, m_.ALGAL_N_LIMIT, m_.ALGAL_P_LIMIT, ja);
  }
  for (Int g = 1; g <= m_.EPIPHYTON_GROUP_COUNT; ++g) {
    if (!m_.EPIPHYTON_PRINT(jw_, g)) continue;
    const std::string number = std::to_string(g);
    LimitTable({" hours    Epiphyton group ", number, " limiting factor"},
               m_.EPIPHYTON_LIGHT_LIMIT, m_.EPIPHYTON_SI_LIMIT, m_.EPIPHYTON_N_LIMIT,
               m_.EPIPHYTON_P_LIMIT, g);
  }
}

}  // namespace

void PrintSnapshotTables(Model& m, const Real& jday, Int& first_position, const Int& count,
                         const Int& deepest_layer, const Array<Int, 2>& segments,
                         View<Int, 1> inactive_positions, Int& inactive_count) {
  const Int jw = m.CURRENT_WATERBODY;
  const Int first_branch = m.WATERBODY_FIRST_BRANCH(jw);
  const Int last_branch = m.WATERBODY_LAST_BRANCH(jw);

  // Inactive positions: listed segments upstream of the current upstream
  // segment of the branch the walk is on.  The walk starts on the branch of
  // the first listed segment and moves on to the branch of each next listed
  // segment that lies past the current branch's downstream segment (one
  // branch at a time for a list that names every branch, further for a list
  // that skips one), never past the waterbody's last branch.  Positions left
  // out at the front are the inactive ones of the starting branch.
  Int jb = first_branch;
  auto advance_to = [&](Int next_segment) {
    while (jb < last_branch && next_segment > m.BRANCH_DOWNSTREAM_SEGMENT(jb)) jb += 1;
  };
  if (count >= 1) advance_to(segments(1, jw));
  const Int start_branch = jb;
  Int first = 1;
  Int inactive = 0;
  for (Int p = 1; p <= count - 1; ++p) {
    if (segments(p, jw) < m.CUS(jb)) {
      inactive += 1;
      inactive_positions(inactive) = p;
      if (jb == start_branch) first = p + 1;
    }
    advance_to(segments(p + 1, jw));
  }
  first_position = first;
  inactive_count = inactive;

  SnapshotTables tables(m, jday, first, count, deepest_layer, segments, inactive_positions,
                        inactive);
  tables.OneLineTables();
  tables.PagedTables();
}

void CheckSnapshotSegmentList(Model& m, Int jw, long first_line) {
  const Int count = m.N_SNAPSHOT_SEGMENTS(jw);
  const std::string of_waterbody = " of waterbody " + std::to_string(jw);
  if (count < 0 || count > m.SEGMENT_COUNT) {
    m.input.Reject({"N_SNAPSHOT_SEGMENTS", jw},
                   "the count " + std::to_string(count) + " of snapshot segments" + of_waterbody +
                       " is not in 0 .. SEGMENT_COUNT (" + std::to_string(m.SEGMENT_COUNT) + ")");
  }
  const Int first_branch = m.WATERBODY_FIRST_BRANCH(jw);
  const Int last_branch = m.WATERBODY_LAST_BRANCH(jw);
  Int previous_segment = 0;
  Int previous_branch = 0;
  for (Int p = 1; p <= count; ++p) {
    const Int s = m.SNAPSHOT_SEGMENTS(p, jw);
    // Stops naming the entry's line and field (nine entries to a line).
    auto reject = [&](const std::string& problem) {
      const long line = first_line > 0 ? first_line + (p - 1) / kEntriesPerLine : 0;
      const std::string field =
          first_line > 0 ? std::to_string((p - 1) % kEntriesPerLine + 1) + " (SNAPSHOT_SEGMENTS)"
                         : "SNAPSHOT_SEGMENTS";
      StopInputError("rv_con.npt", line, field,
                     "segment " + std::to_string(s) + " at list position " + std::to_string(p) +
                         of_waterbody + problem);
    };
    Int branch = 0;
    for (Int jb = first_branch; jb <= last_branch && branch == 0; ++jb) {
      if (m.BRANCH_UPSTREAM_SEGMENT(jb) <= s && s <= m.BRANCH_DOWNSTREAM_SEGMENT(jb)) branch = jb;
    }
    if (branch == 0) {
      reject(" is not a segment of the waterbody's branches " + std::to_string(first_branch) +
             " to " + std::to_string(last_branch));
    }
    if (p > 1 && (s <= previous_segment || branch < previous_branch)) {
      reject(" does not lie downstream of segment " + std::to_string(previous_segment) +
             " before it; the list must run downstream through the branches");
    }
    previous_segment = s;
    previous_branch = branch;
  }
}

}  // namespace rv
