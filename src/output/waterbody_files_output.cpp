// The profile, spreadsheet, vector-plot and contour files of a waterbody.
#include <algorithm>
#include <string>

#include "model/model.h"
#include "output/output_schedule.h"
#include "output/output_writers.h"
#include "platform/format.h"
#include "platform/free_format.h"
#include "setup/output_text.h"

namespace rv {

namespace {

// The downstream segment of the waterbody's first branch: the depth column
// and the surface deviation of the records come from it.
Int FirstBranchDownstreamSegment(const Model& m, Int jw) {
  return m.BRANCH_DOWNSTREAM_SEGMENT(m.WATERBODY_FIRST_BRANCH(jw));
}

// The first three letters of the month name (stored right-justified).
std::string MonthAbbreviation(const Model& m) {
  // Month names sit at the right of the 9-character text, so the leading blanks must go before the
  // cut: "  January" becomes "January  " and then "Jan".
  return LeftAdjusted(m.MONTH_NAME.View(), 9).substr(0, 3);
}

}  // namespace

// Writes one dated record, then a block per listed segment for temperature, for the printed
// constituents and for the listed derived quantities. The lambda handed to WriteProfileBlock
// formats one cell, at layer k of segment i. Until OutputDue agrees, nothing is written and
// PROFILE_COUNT does not move.
void WriteProfile(Model& m) {
  const Int jw = m.CURRENT_WATERBODY;
  if (!m.PROFILE_ON(jw)) return;
  if (!OutputDue(m.JDAY, m.NEXT_PROFILE_DATE(jw), m.PROFILE_DATE_INDEX(jw),
                 m.PROFILE_DATE_COUNT(jw), m.PROFILE_DATES.Slice(jw),
                 m.PROFILE_FREQUENCIES.Slice(jw))) {
    return;
  }
  const int unit = m.PROFILE_UNIT(jw);
  const Int kt = m.KT(jw);
  // Raised before the date record is built, so the number in that record counts this output too: a
  // stored 4 is written as 5.
  m.PROFILE_COUNT(jw) += 1;
  Record date;
  date.Real(m.JDAY, 8, 3).Blanks(1).Text(MonthAbbreviation(m), 3).Int(m.DAY_OF_MONTH, 3);
  date.Lit(", ").Int(m.CALENDAR_YEAR, 4).Int(kt, 4);
  date.Real(m.Z(FirstBranchDownstreamSegment(m, jw)), 8, 4).Int(m.PROFILE_COUNT(jw), 4);
  WriteRecord(m.io, unit, date);

  const Int segments = m.N_PROFILE_SEGMENTS(jw);
  for (Int j = 1; j <= segments; ++j) {
    WriteProfileBlock(m, unit, "TEMP    ", kt, m.PROFILE_SEGMENTS(j, jw),
                      [&](Record& r, Int k, Int i) { r.Real(m.T_CURRENT(k, i), 10, 2); });
  }
  for (Int a = 1; a <= m.ACTIVE_CONSTITUENT_COUNT; ++a) {
    const Int jc = m.ACTIVE_CONSTITUENT_INDEX(a);
    m.CURRENT_CONSTITUENT = jc;
    if (!m.C_PRINT(jc, jw)) continue;
    const Real multiplier = m.CONSTITUENT_OUTPUT_MULTIPLIER(jc);
    for (Int j = 1; j <= segments; ++j) {
      WriteProfileBlock(
          m, unit, m.CONSTITUENT_LABEL(jc).View(), kt, m.PROFILE_SEGMENTS(j, jw),
          [&](Record& r, Int k, Int i) { r.Exp(m.C_CURRENT(k, i, jc) * multiplier, 10, 3); });
    }
  }
  if (!m.CONSTITUENTS_ACTIVE) return;
  for (Int d = 1; d <= m.DERIVED_OUTPUT_COUNT(jw); ++d) {
    const Int jd = m.DERIVED_OUTPUT_LIST(d, jw);
    const Real multiplier = m.DERIVED_QUANTITY_MULTIPLIER(jd);
    for (Int j = 1; j <= segments; ++j) {
      WriteProfileBlock(m, unit, m.DERIVED_QUANTITY_LABEL(jd).View(), kt, m.PROFILE_SEGMENTS(j, jw),
                        [&](Record& r, Int k, Int i) {
                          r.Exp(m.DERIVED_QUANTITY(k, i, jd) * multiplier, 10, 3);
                        });
    }
  }
}

// Rows of one quantity: name (38 columns), Julian day, the layer-centre depth
// at the first branch's downstream segment, then per listed segment the
// layer-centre elevation and the cell text.  Cells below a segment's bottom
// keep the "m" of the fill.
void WriteSpreadsheet(Model& m) {
  const Int jw = m.CURRENT_WATERBODY;
  if (!m.SPREADSHEET_ON(jw)) return;
  if (!OutputDue(m.JDAY, m.NEXT_SPREADSHEET_DATE(jw), m.SPREADSHEET_DATE_INDEX(jw),
                 m.SPREADSHEET_DATE_COUNT(jw), m.SPREADSHEET_DATES.Slice(jw),
                 m.SPREADSHEET_FREQUENCIES.Slice(jw))) {
    return;
  }
  const int unit = m.SPREADSHEET_UNIT(jw);
  const Int kt = m.KT(jw);
  const Int n = m.N_SPREADSHEET_SEGMENTS(jw);
  const Int ds0 = FirstBranchDownstreamSegment(m, jw);
  // One reset serves the whole output. Each quantity overwrites the same cells, from kt to the
  // segment's bottom, so the filler below the bottom survives from one quantity to the next.
  m.SPREADSHEET_CELL_TEXT.Fill(Text<10>("     m    "));

  // Puts one quantity into the shared cell table as text. The table holds one quantity at a time,
  // so each fill must be followed by its rows call before the next fill.
  const auto fill = [&](auto&& text) {
    for (Int j = 1; j <= n; ++j) {
      const Int i = m.SPREADSHEET_SEGMENTS(j, jw);
      for (Int k = kt; k <= m.K_BOTTOM(i); ++k) m.SPREADSHEET_CELL_TEXT(k, j) = text(k, i);
    }
  };
  // Prints what the last fill left in the table, one record per layer. It runs to the waterbody's
  // deepest layer rather than to each segment's bottom, which keeps the columns of shallow and
  // deep segments in step.
  const auto rows = [&](std::string_view name) {
    for (Int k = kt; k <= m.WATERBODY_DEEPEST_LAYER(jw); ++k) {
      Record r;
      r.Text(name, 38).Real(m.JDAY, 10, 3).Real(-m.DEPTH_LAYER_CENTRE(k, ds0), 10, 3);
      for (Int j = 1; j <= n; ++j) {
        const Int i = m.SPREADSHEET_SEGMENTS(j, jw);
        // Elevation is the segment's water surface less the depth: a surface at 100.0 and a layer
        // centre 2.5 deep give 97.5. It is printed even below the segment's bottom, beside the
        // filler.
        r.Real(m.ELWS(i) - m.DEPTH_LAYER_CENTRE(k, i), 10, 3);
        r.Text(m.SPREADSHEET_CELL_TEXT(k, j).View(), 10);
      }
      WriteRecord(m.io, unit, r);
    }
  };

  // Must run before the first rows call, which takes its layer limit from here. This loop can only
  // raise the stored value: 20 with listed bottoms at 18 and 25 becomes 25.
  for (Int j = 1; j <= n; ++j) {
    const Int i = m.SPREADSHEET_SEGMENTS(j, jw);
    m.WATERBODY_DEEPEST_LAYER(jw) = std::max(m.WATERBODY_DEEPEST_LAYER(jw), m.K_BOTTOM(i));
  }
  fill([&](Int k, Int i) { return Text<10>(FormatReal(m.T_CURRENT(k, i), 10, 2)); });
  rows("Temperature       ");
  for (Int a = 1; a <= m.ACTIVE_CONSTITUENT_COUNT; ++a) {
    const Int jc = m.ACTIVE_CONSTITUENT_INDEX(a);
    m.CURRENT_CONSTITUENT = jc;
    if (!m.C_PRINT(jc, jw)) continue;
    const Real multiplier = m.CONSTITUENT_OUTPUT_MULTIPLIER(jc);
    fill([&](Int k, Int i) {
      return Text<10>(FormatExp(m.C_CURRENT(k, i, jc) * multiplier, 10, 3));
    });
    rows(m.CONSTITUENT_NAME(jc).View().substr(0, 38));
  }
  if (!m.CONSTITUENTS_ACTIVE) return;
  for (Int d = 1; d <= m.DERIVED_OUTPUT_COUNT(jw); ++d) {
    const Int jd = m.DERIVED_OUTPUT_LIST(d, jw);
    if (!m.DERIVED_PRINT(jd, jw)) continue;
    const Real multiplier = m.DERIVED_QUANTITY_MULTIPLIER(jd);
    fill([&](Int k, Int i) {
      return Text<10>(FormatExp(m.DERIVED_QUANTITY(k, i, jd) * multiplier, 10, 3));
    });
    rows(m.DERIVED_QUANTITY_NAME(jd).View().substr(0, 38));
  }
}

// Five free-format records: date and branch starts, surface deviations,
// layer-top elevations, longitudinal and vertical velocities of every layer
// from the surface layer down, for every segment of the waterbody.
void WriteVectorPlot(Model& m) {
  const Int jw = m.CURRENT_WATERBODY;
  if (!m.VECTOR_ON(jw)) return;
  if (!OutputDue(m.JDAY, m.NEXT_VECTOR_DATE(jw), m.VECTOR_DATE_INDEX(jw), m.VECTOR_DATE_COUNT(jw),
                 m.VECTOR_DATES.Slice(jw), m.VECTOR_FREQUENCIES.Slice(jw))) {
    return;
  }
  const Int bs = m.WATERBODY_FIRST_BRANCH(jw);
  const Int be = m.WATERBODY_LAST_BRANCH(jw);
  // The segments run without a gap from the first branch's upstream end to the last branch's
  // downstream end, so numbers lying between two branches are written as well.
  const Int iu = m.BRANCH_UPSTREAM_SEGMENT(bs);
  const Int id = m.BRANCH_DOWNSTREAM_SEGMENT(be);
  const Int kt = m.KT(jw);
  FreeFormatWriter w(m.io, m.VECTOR_UNIT(jw));
  w.Add(m.JDAY);
  w.AddText(m.MONTH_NAME.Str() + m.DAY_TEXT.Str() + ",");
  w.Add(m.CALENDAR_YEAR);
  w.Add(kt);
  for (Int jb = bs; jb <= be; ++jb) w.Add(m.BRANCH_UPSTREAM_SEGMENT(jb));
  w.EndRecord();
  for (Int i = iu; i <= id; ++i) w.Add(m.Z(i) * m.COS_BRANCH_SLOPE(bs));
  w.EndRecord();
  // Adds value(k, i) for one whole segment after another, then closes the record. Layers go down
  // to LAYER_COUNT, not to the segment's bottom, so the segments give equally many values:
  // segments 2 to 4 with layers 3 to 10 make 3 * 8 = 24.
  const auto layers_of_segments = [&](auto&& value) {
    for (Int i = iu; i <= id; ++i) {
      for (Int k = kt; k <= m.LAYER_COUNT; ++k) w.Add(value(k, i));
    }
    w.EndRecord();
  };
  layers_of_segments([&](Int k, Int i) { return m.EL_LAYER_TOP(k, i); });
  layers_of_segments([&](Int k, Int i) { return m.U(k, i); });
  layers_of_segments([&](Int k, Int i) { return m.W(k, i); });
}

// Values nine to a line, each followed by two blanks; an empty list is an
// empty line.
template <class PutValue>
void WriteNineWide(Model& m, int unit, Int n, PutValue&& put_value) {
  WriteList(m, unit, n, 9, [&](Record& r, Int j) {
    put_value(r, j);
    r.Blanks(2);
  });
}

// Writes the date and surface layer, then the tributary lists, then a group of labelled blocks per
// branch. The blocks carry no counts and an unprinted quantity leaves no mark, so the order of the
// writes and the print switches are part of the file's format.
void WriteContour(Model& m) {
  const Int jw = m.CURRENT_WATERBODY;
  if (!m.CONTOUR_ON(jw)) return;
  if (!OutputDue(m.JDAY, m.NEXT_CONTOUR_DATE(jw), m.CONTOUR_DATE_INDEX(jw),
                 m.CONTOUR_DATE_COUNT(jw), m.CONTOUR_DATES.Slice(jw),
                 m.CONTOUR_FREQUENCIES.Slice(jw))) {
    return;
  }
  const int unit = m.CONTOUR_UNIT(jw);
  const Int kt = m.KT(jw);
  Record head;
  head.Real(m.JDAY, 12, 4).Blanks(5).Text(m.MONTH_NAME.View(), 9).Blanks(5);
  head.Int(m.DAY_OF_MONTH, 2).Blanks(5).Int(m.CALENDAR_YEAR, 4);
  head.NewLine().Int(kt, 8).Blanks(2);
  WriteRecord(m.io, unit, head);
  // The lists take in all TRIBUTARY_COUNT tributaries without selecting those of this waterbody,
  // so the contour files of several waterbodies repeat them.
  const Int nt = m.TRIBUTARY_COUNT;
  WriteNineWide(m, unit, nt, [&](Record& r, Int jt) { r.Exp(m.QTR(jt), 13, 6); });
  WriteNineWide(m, unit, nt, [&](Record& r, Int jt) { r.Exp(m.TTR(jt), 13, 6); });
  // Concentrations follow one to a line without a label; only the order, tributary by tributary
  // and then by its own constituent list, tells them apart.
  for (Int jt = 1; jt <= nt; ++jt) {
    for (Int j = 1; j <= m.TRIBUTARY_CONSTITUENT_COUNT(jt); ++j) {
      const Int jc = m.TRIBUTARY_CONSTITUENT_LIST(j, jt);
      if (!m.C_PRINT(jc, jw)) continue;
      Record r;
      r.Exp(m.CTR(jc, jt), 13, 6).Blanks(2);
      WriteRecord(m.io, unit, r);
    }
  }

  // A labelled block: the label right-justified in 38 columns, then its values.
  const auto block = [&](std::string_view label, Int n, auto&& put_value) {
    m.io.WriteLine(unit, FormatText(label, 38));
    WriteNineWide(m, unit, n, put_value);
  };
  for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
    // The model's current branch, segment and constituent follow the loops below and are not
    // restored, so on return they stand at the last ones visited.
    m.CURRENT_BRANCH = jb;
    const Int cus = m.CUS(jb);
    const Int ds = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
    const Int segments = ds - cus + 1;
    Record ends;
    ends.Int(cus, 8).Blanks(2).NewLine().Exp(m.QIN(jb), 13, 6).Blanks(2);
    ends.Exp(m.BRANCH_TOTAL_OUTFLOW(jb), 13, 6).Blanks(2);
    WriteRecord(m.io, unit, ends);
    // Writes one block per segment from cus to ds, repeating the label for each. The values cover
    // the layers from top to the segment's bottom, both included, and item j is layer top + j - 1:
    // top 3 and bottom 10 give 8 values, layers 3 to 10.
    const auto each_segment = [&](std::string_view label, Int top, auto&& value, int width,
                                  int digits) {
      for (Int i = cus; i <= ds; ++i) {
        m.CURRENT_SEGMENT = i;
        block(label, m.K_BOTTOM(i) - top + 1,
              [&](Record& r, Int j) { r.Exp(value(top + j - 1, i), width, digits); });
      }
    };
    block("BHRKT1", segments, [&](Record& r, Int j) { r.Exp(m.BHRKT1(cus + j - 1), 13, 6); });
    // Starts one layer below kt, so a segment whose bottom layer is kt has 0 values and shows as
    // the label with an empty line.
    each_segment(
        "BHR", kt + 1, [&](Int k, Int i) { return m.BHR(k, i); }, 13, 6);
    each_segment(
        "U", kt, [&](Int k, Int i) { return m.U(k, i); }, 13, 6);
    block("QC", segments, [&](Record& r, Int j) { r.Exp(m.Q(cus + j - 1), 13, 6); });
    block("Z", segments, [&](Record& r, Int j) { r.Exp(m.Z(cus + j - 1), 13, 6); });
    each_segment(
        "Temperature", kt, [&](Int k, Int i) { return m.T_CURRENT(k, i); }, 13, 6);
    for (Int a = 1; a <= m.ACTIVE_CONSTITUENT_COUNT; ++a) {
      const Int jc = m.ACTIVE_CONSTITUENT_INDEX(a);
      m.CURRENT_CONSTITUENT = jc;
      if (!m.C_PRINT(jc, jw)) continue;
      const Real multiplier = m.CONSTITUENT_OUTPUT_MULTIPLIER(jc);
      each_segment(
          m.CONSTITUENT_NAME(jc).View(), kt,
          [&](Int k, Int i) { return m.C_CURRENT(k, i, jc) * multiplier; }, 10, 3);
    }
    // The label is the same for each group, so groups can be told apart only by their order. The
    // print switch takes the waterbody first, unlike C_PRINT and DERIVED_PRINT.
    for (Int g = 1; g <= m.EPIPHYTON_GROUP_COUNT; ++g) {
      if (!m.EPIPHYTON_PRINT(jw, g)) continue;
      each_segment(
          "Epiphyton", kt, [&](Int k, Int i) { return m.EPI(k, i, g); }, 10, 3);
    }
    for (Int d = 1; d <= m.DERIVED_OUTPUT_COUNT(jw); ++d) {
      const Int jd = m.DERIVED_OUTPUT_LIST(d, jw);
      if (!m.DERIVED_PRINT(jd, jw)) continue;
      const Real multiplier = m.DERIVED_QUANTITY_MULTIPLIER(jd);
      each_segment(
          m.DERIVED_QUANTITY_NAME(jd).View(), kt,
          [&](Int k, Int i) { return m.DERIVED_QUANTITY(k, i, jd) * multiplier; }, 10, 3);
    }
  }
}

}  // namespace rv
