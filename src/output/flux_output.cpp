// The kinetic-flux file of a waterbody and the console progress line.
#include <cstdint>
#include <string>

#include "model/model.h"
#include "output/output_schedule.h"
#include "output/output_writers.h"
#include "platform/format.h"
#include "report/screen_progress.h"
#include "setup/output_text.h"

namespace rv {

namespace {

constexpr Int kFluxPageLines = 72;       // lines after which the title block is repeated
constexpr Int kFluxColumnsPerRow = 200;  // listed segments a text row holds

const Text<10> kBlankCell;

// The text block of one flux term: the title block when it is due, the date
// heading with the term's title, the listed snapshot segments and one row of
// cells per layer from the surface layer down to the deepest listed bottom.
void WriteFluxBlock(Model& m, Int jw, Int term) {
  const int unit = m.FLUX_UNIT(jw);
  const Int kt = m.KT(jw);
  const Int listed = m.N_SNAPSHOT_SEGMENTS(jw);
  // Segments beyond the 200th of the list are left out of the rows.
  const Int columns = listed < kFluxColumnsPerRow ? listed : kFluxColumnsPerRow;
  for (Int p = 1; p <= listed; ++p) {
    const Int i = m.SNAPSHOT_SEGMENTS(p, jw);
    m.CURRENT_SEGMENT = i;
    for (Int k = kt; k <= m.K_BOTTOM(i); ++k) {
      m.CELL_TEXT(k, p) = FormatExp(m.KINETIC_FLUX_SUM(k, i, term) * 0.001, 10, 3);
    }
  }
  if (m.FLUX_TITLE_PENDING) {
    m.io.WriteLine(unit, "");
    WriteTitle(m, unit);
    m.FLUX_PAGE_LINES = m.LAYER_COUNT - kt + 14;
    m.FLUX_TITLE_PENDING = false;
  }
  m.FLUX_PAGE_LINES += m.LAYER_COUNT - kt + 6;
  m.FLUX_TITLE_PENDING = m.FLUX_PAGE_LINES > kFluxPageLines;

  const std::int64_t day = static_cast<std::int64_t>(m.JDAY);  // truncated toward zero
  Record heading;
  heading.NewLine().Text(m.MONTH_NAME.View()).Blanks(1).Int(m.DAY_OF_MONTH).Lit(", ");
  heading.Int(m.CALENDAR_YEAR).Lit("   Julian Date = ").Int(day).Lit(" days ");
  heading.Real((m.JDAY - static_cast<Real>(day)) * 24.0, 2).Lit(" hours           ");
  heading.Text(m.KINETIC_FLUX_TITLE(term).View()).NewLine();
  WriteRecord(m.io, unit, heading);

  Record segments;
  segments.Blanks(3);
  for (Int p = 1; p <= columns; ++p) segments.Int(m.SNAPSHOT_SEGMENTS(p, jw), 10);
  WriteRecord(m.io, unit, segments);
  for (Int k = kt; k <= m.SNAPSHOT_DEEPEST_LAYER(jw); ++k) {
    Record row;
    row.Blanks(1).Int(k, 2);
    for (Int p = 1; p <= columns; ++p) row.Text(m.CELL_TEXT(k, p).View());
    WriteRecord(m.io, unit, row);
  }
}

}  // namespace

void WriteKineticFlux(Model& m) {
  const Int jw = m.CURRENT_WATERBODY;
  if (!m.FLUX_OUTPUT(jw)) return;
  if (!OutputDue(m.JDAY, m.NEXT_FLUX_DATE(jw), m.FLUX_DATE_INDEX(jw), m.FLUX_DATE_COUNT(jw),
                 m.FLUX_DATES.Slice(jw), m.FLUX_FREQUENCIES.Slice(jw))) {
    return;
  }
  const Int kt = m.KT(jw);
  const Int first_branch = m.WATERBODY_FIRST_BRANCH(jw);
  const Int last_branch = m.WATERBODY_LAST_BRANCH(jw);
  m.CELL_TEXT.Fill(kBlankCell);
  for (Int j = 1; j <= m.FLUX_OUTPUT_COUNT(jw); ++j) {
    const Int term = m.KINETIC_FLUX_LIST(j, jw);
    // Sums of the active cells (flux x volume x seconds) become daily rates.
    for (Int jb = first_branch; jb <= last_branch; ++jb) {
      m.CURRENT_BRANCH = jb;
      for (Int i = m.CUS(jb); i <= m.BRANCH_DOWNSTREAM_SEGMENT(jb); ++i) {
        m.CURRENT_SEGMENT = i;
        for (Int k = kt; k <= m.K_BOTTOM(i); ++k) {
          m.KINETIC_FLUX_SUM(k, i, term) =
              m.KINETIC_FLUX_SUM(k, i, term) * (1.0 / m.FLUX_SUM_TIME(jw)) * 86400.0;
        }
      }
    }
    if (m.FLUX_OUTPUT_ASCII(jw)) {
      WriteFluxBlock(m, jw, term);
    } else {
      // One raw record: every element of the flux sums, of every waterbody,
      // as 8-byte reals in storage order.
      m.io.WriteBytes(m.FLUX_UNIT(jw), m.KINETIC_FLUX_SUM.Data(),
                      static_cast<std::size_t>(m.KINETIC_FLUX_SUM.Size()) * sizeof(Real));
    }
  }
  m.FLUX_SUM_TIME(jw) = 0.0;
  for (Int jb = first_branch; jb <= last_branch; ++jb) {
    m.CURRENT_BRANCH = jb;
    for (Int i = m.BRANCH_UPSTREAM_SEGMENT(jb); i <= m.BRANCH_DOWNSTREAM_SEGMENT(jb); ++i) {
      m.CURRENT_SEGMENT = i;
      for (Int term = 1; term <= Dimensions::KINETIC_FLUX_COUNT; ++term) {
        for (Int k = 1; k <= m.LAYER_COUNT; ++k) m.KINETIC_FLUX_SUM(k, i, term) = 0.0;
      }
    }
  }
}

void WriteScreen(Model& m) {
  const Int jw = m.CURRENT_WATERBODY;
  if (!m.SCREEN_ON(jw)) return;
  if (!OutputDue(m.JDAY, m.NEXT_SCREEN_DATE(jw), m.SCREEN_DATE_INDEX(jw), m.SCREEN_DATE_COUNT(jw),
                 m.SCREEN_DATES.Slice(jw), m.SCREEN_FREQUENCIES.Slice(jw))) {
    return;
  }
  m.CURRENT_SURFACE_LAYER = m.KT(jw);
  PrintScreenProgress(m);
}

}  // namespace rv
