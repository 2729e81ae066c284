// The snapshot report of a waterbody: time and step statistics, meteorology,
// inflows, outflows, inflow concentrations, surface terms, external heads,
// balances and geometry, then the layer-by-segment tables.
#include <algorithm>
#include <cstdint>
#include <string>

#include "model/grid_lookup.h"
#include "model/model.h"
#include "output/output_schedule.h"
#include "output/output_writers.h"
#include "platform/format.h"
#include "report/snapshot_tables.h"
#include "setup/output_text.h"

namespace rv {

namespace {

// Factor from the energy sums of the model to kJ: a sum of 2.5 is printed as 10460 kJ.
constexpr Real kJoulesPerDegreeCubicMetre = 4184.0;  // heat contents printed in kJ

// Whole days of a day count (truncated toward zero) and the hours past them.
std::int64_t WholeDays(Real day) {
  return static_cast<std::int64_t>(day);
}
Real HoursPast(Real day) {
  // Day 123.75 is shown as 123 days and 18.00 hours. Both parts keep the sign, so -1.25 gives -1
  // day and -6 hours.
  return (day - static_cast<Real>(WholeDays(day))) * 24.0;
}

// Puts values 1 .. n into the record, `per_line` to a line; every further
// line is begun by `continuation`(record).
template <class Continuation, class PutValue>
void PutList(Record& r, Int n, Int per_line, Continuation&& continuation, PutValue&& put_value) {
  for (Int j = 1; j <= n; ++j) {
    // The line is broken before a value, not after one, so a list that exactly fills its last line
    // leaves no empty line behind. With 12 to a line the breaks come before values 13 and 25; a
    // count of zero or less adds nothing.
    if (j > 1 && (j - 1) % per_line == 0) {
      r.NewLine();
      continuation(r);
    }
    put_value(r, j);
  }
}

// The layer and flow lists of the outlets and withdrawals: 12 to a line, the
// further lines indented by 33 blanks.  A list of exactly 12 values of the
// withdrawal layers and flows is followed by an empty line (`gap_at_twelve`).
template <class PutValue>
void WriteTwelveList(Model& m, int unit, std::string_view heading, Int n, bool gap_at_twelve,
                     PutValue&& put_value) {
  Record r;
  r.Lit(heading);
  // The headings passed in are 33 characters long, so the 33 blanks put the values of further
  // lines under those of the first.
  PutList(
      r, n, 12, [](Record& line) { line.Blanks(33); }, put_value);
  // The list itself makes no break at exactly 12 values, so this break is what produces the empty
  // line.
  if (gap_at_twelve && n == 12) r.NewLine();
  WriteRecord(m.io, unit, r);
}

// Writes one report for one waterbody. The waterbody and its file unit are fixed at construction,
// and Write then calls the section methods, each of which sends its own records to that unit. The
// sections read the model and change only its current-item markers and the snapshot error fields,
// as far as their own assignments go. An object is meant for a single report, so it keeps no state
// between output dates.
class SnapshotReport {
 public:
  // CURRENT_WATERBODY must already be set, since it is read here once and not again by the
  // sections.
  explicit SnapshotReport(Model& m)
      : m_(m), jw_(m.CURRENT_WATERBODY), unit_(m.SNAPSHOT_UNIT(jw_)) {}
  void Write();

 private:
  // Both forms write to the report's unit. A Record may span several lines through NewLine, while
  // the text form is for a single ready line.
  void Line(const Record& r) { WriteRecord(m_.io, unit_, r); }
  void Line(std::string_view text) { m_.io.WriteLine(unit_, text); }
  Int FirstBranch() const { return m_.WATERBODY_FIRST_BRANCH(jw_); }
  Int LastBranch() const { return m_.WATERBODY_LAST_BRANCH(jw_); }
  std::string_view Degrees() const { return m_.DEGREE_TEXT.View(); }

  void TimeParameters();
  void Meteorology();
  void Inflows();
  void Tributaries();
  void Outflows();
  void Withdrawals();
  void InflowConcentrations();
  void SurfaceCalculations();
  void ExternalHeads();
  void WaterBalance();
  void EnergyBalance();
  void MassBalance();
  void Geometry();
  void Tables();

  Model& m_;
  // Must stay declared before unit_: members are initialised in the order of declaration, and the
  // initialiser of unit_ reads jw_.
  const Int jw_;
  const int unit_;
};

// Written as up to three records, because the limiting-timestep block in the middle depends on a
// switch of the waterbody. Day counts are split by WholeDays and HoursPast.
void SnapshotReport::TimeParameters() {
  Record r;
  r.NewLine().Blanks(1).Text("Time Parameters");
  r.NewLine().Blanks(3).Lit("Gregorian date      [GDAY] =").Text(m_.MONTH_NAME.View(), 19);
  r.Blanks(1).Int(m_.DAY_OF_MONTH).Lit(", ").Int(m_.CALENDAR_YEAR);
  r.NewLine().Blanks(3).Lit("Julian date         [JDAY] =").Int(WholeDays(m_.JDAY), 10);
  r.Lit(" days").Real(HoursPast(m_.JDAY), 6, 2).Lit(" hours");
  r.NewLine().Blanks(3).Lit("Elapsed time      [ELTMJD] =").Int(WholeDays(m_.ELTMJD), 10);
  r.Lit(" days").Real(HoursPast(m_.ELTMJD), 6, 2).Lit(" hours");
  r.NewLine().Blanks(3).Lit("Timestep             [DLT] =");
  // Timesteps are cut to whole seconds, not rounded: 59.9 is printed as 59. The value is the step
  // length kept in DLT_STEP_START, not DLT.
  r.Int(static_cast<std::int64_t>(m_.DLT_STEP_START), 10).Lit(" sec");
  r.NewLine().Blanks(5).Lit("at location  [KLOC,ILOC] = (").Int(m_.KLOC).Lit(",");
  r.Int(m_.ILOC).Lit(")");
  r.NewLine().Blanks(3).Lit("Minimum timestep  [MINDLT] =");
  r.Int(static_cast<std::int64_t>(m_.MINDLT), 10).Lit(" sec ");
  r.NewLine().Blanks(3).Lit("  at Julian day    [JDMIN] =").Int(WholeDays(m_.JDMIN), 10);
  r.Lit(" days").Real(HoursPast(m_.JDMIN), 6, 2).Lit(" hours");
  r.NewLine().Blanks(3).Lit("  at location  [KMIN,IMIN] = (").Int(m_.KMIN).Lit(",");
  r.Int(m_.IMIN).Lit(")");
  Line(r);

  if (m_.LIMITING_STEP_REPORT(jw_)) {
    Record limit;
    limit.Blanks(3).Lit("Limiting timestep");
    limit.NewLine().Blanks(3).Lit("  at location  [KLIM,ILIM] = (").Int(m_.KLIM).Lit(",");
    limit.Int(m_.ILIM).Lit(")");
    Line(limit);
  }

  Record steps;
  steps.Blanks(3).Lit("Average timestep   [DLTAV] =");
  steps.Int(static_cast<std::int64_t>(m_.DLTAV), 10).Lit(" sec");
  steps.NewLine().Blanks(3).Lit("Number of iterations [NIT] =").Int(m_.NIT, 10);
  steps.NewLine().Blanks(3).Lit("Number of violations  [NV] =").Int(m_.NV, 10);
  steps.NewLine();
  Line(steps);
}

// The equilibrium temperature and heat-exchange coefficient shown are those
// of the downstream segment of the waterbody's first branch; the text after
// the radiation value is empty.
void SnapshotReport::Meteorology() {
  // ET and CSHE are held by segment while the other values here are held by waterbody, so one
  // segment has to stand for all.
  const Int i = m_.BRANCH_DOWNSTREAM_SEGMENT(FirstBranch());
  Record r;
  r.Blanks(1).Lit("Meteorological Parameters");
  r.NewLine().Blanks(3).Lit("Input");
  r.NewLine().Blanks(3).Lit("  Air temperature          [TAIR] =").Real(m_.TAIR(jw_), 9, 2);
  r.Blanks(1).Text(Degrees());
  r.NewLine().Blanks(3).Lit("  Dewpoint temperature     [TDEW] =").Real(m_.TDEW(jw_), 9, 2);
  r.Blanks(1).Text(Degrees());
  r.NewLine().Blanks(3).Lit("  Wind direction            [PHI] =").Real(m_.PHI(jw_), 9, 2);
  r.Lit(" rad");
  r.NewLine().Blanks(3).Lit("  Cloud cover             [CLOUD] =").Real(m_.CLOUD(jw_), 9, 2);
  r.NewLine().Blanks(3).Lit("  Calculated");
  r.NewLine().Blanks(5).Lit("  Equilibrium temperature    [ET] =").Real(m_.ET(i), 9, 2);
  r.Blanks(1).Text(Degrees());
  r.NewLine().Blanks(5).Lit("  Surface heat exchange    [CSHE] =").Exp(m_.CSHE(i), 9, 2);
  r.Lit(" m/sec");
  r.NewLine().Blanks(5).Lit("  Net short wave radiation [SRON] =").Exp(m_.SRON(jw_), 9, 2);
  r.Blanks(1).Text("").Lit(" W/m^2");
  r.NewLine();
  Line(r);
}

// The two headings are written even when no branch has an upstream flow boundary. Branch inflows
// come first, then distributed tributaries, then the tributaries of the step.
void SnapshotReport::Inflows() {
  Record head;
  head.Blanks(1).Lit("Inflows").NewLine().Blanks(3).Lit("Upstream inflows");
  Line(head);
  for (Int jb = FirstBranch(); jb <= LastBranch(); ++jb) {
    // The model's current branch is set before the test that may skip the branch, so after the
    // loop it names the last branch of the waterbody whether or not that one was printed.
    m_.CURRENT_BRANCH = jb;
    if (!m_.UPSTREAM_FLOW_BOUNDARY(jb)) continue;
    Record r;
    r.Blanks(5).Lit("Branch ").Int(jb);
    r.NewLine().Blanks(5).Lit("  Layer       [KQIN] = ").Int(m_.K_INFLOW_TOP(jb)).Lit("-");
    r.Int(m_.K_INFLOW_BOTTOM(jb));
    r.NewLine().Blanks(5).Lit("  Inflow       [QIN] =").Real(m_.QIN(jb), 8, 2).Lit(" m^3/sec");
    r.NewLine().Blanks(5).Lit("  Temperature  [TIN] =").Real(m_.TIN(jb), 8, 2).Blanks(1);
    r.Text(Degrees());
    Line(r);
  }
  // A loop of its own keeps all upstream inflows ahead of the distributed tributaries. The heading
  // is part of the branch's record and so is repeated for each branch that has one.
  for (Int jb = FirstBranch(); jb <= LastBranch(); ++jb) {
    m_.CURRENT_BRANCH = jb;
    if (!m_.DISTRIBUTED_TRIBUTARY_ON(jb)) continue;
    Record r;
    r.NewLine().Blanks(3).Lit("Distributed Tributaries");
    r.NewLine().Blanks(5).Lit("Branch ").Int(jb);
    r.NewLine().Blanks(5).Lit("  Inflow      [QDTR] =").Real(m_.QDTR(jb), 8, 2).Lit(" m^3/sec");
    r.NewLine().Blanks(5).Lit("  Temperature [TDTR] =").Real(m_.TDTR(jb), 8, 2).Blanks(1);
    r.Text(Degrees());
    Line(r);
  }
  if (m_.TRIBUTARIES_ON) Tributaries();
}

// Every tributary-type inflow of the step, whatever its waterbody: segment,
// layers, flow and temperature, 11 to a line, further lines from column 25
// (flows and temperatures there with one decimal).
void SnapshotReport::Tributaries() {
  const Int n = m_.STEP_TRIBUTARY_COUNT;
  if (n == 0) {
    // One empty line for each of the four records that a filled list writes: segments, layers,
    // flows and temperatures.
    for (int statement = 1; statement <= 4; ++statement) Line("");
    return;
  }
  // Five blanks and a heading of 19 characters fill columns 1 to 24 in the segment, flow and
  // temperature records, so column 25 is where their first value begins.
  const auto at25 = [](Record& r) { r.Col(25); };
  Record segments;
  segments.NewLine().Blanks(3).Lit("Tributaries").NewLine().Blanks(5).Lit("Segment     [ITR] =");
  PutList(segments, n, 11, at25, [&](Record& r, Int jt) { r.Int(m_.ITR(jt), 8); });
  Line(segments);
  Record layers;
  layers.Blanks(5).Lit("Layer      [KTWB] = ");
  PutList(layers, n, 11, at25, [&](Record& r, Int jt) {
    r.Int(m_.K_TRIBUTARY_TOP(jt), 3).Lit("-").Int(m_.K_TRIBUTARY_BOTTOM(jt), 3).Blanks(2);
  });
  Line(layers);
  // Shared by flows and temperatures, which differ only in heading and array. Value 12 is the
  // first on a further line and so the first with one decimal.
  const auto values = [&](std::string_view heading, const Array<Real, 1>& v) {
    Record r;
    r.Blanks(5).Lit(heading);
    PutList(r, n, 11, at25, [&](Record& line, Int jt) {
      line.Real(v(jt), 8, jt <= 11 ? 2 : 1);  // one decimal on the further lines
    });
    Line(r);
  };
  values("Inflow      [QTR] =", m_.QTR);
  values("Temperature [TTR] =", m_.TTR);
}

// Covers the branches of this waterbody that have a downstream flow boundary: first the flow of
// each structure, then the branch total, then the same outflow by layer at the downstream segment.
void SnapshotReport::Outflows() {
  Record head;
  head.NewLine().Blanks(1).Lit("Outflows");
  Line(head);
  const Int kt = m_.KT(jw_);
  for (Int jb = FirstBranch(); jb <= LastBranch(); ++jb) {
    m_.CURRENT_BRANCH = jb;
    if (!m_.DOWNSTREAM_FLOW_BOUNDARY(jb)) continue;
    Record structures;
    structures.Blanks(3).Lit("Structure outflows [QSTR]");
    structures.NewLine().Blanks(3).Lit("  Branch ").Int(jb).Lit(" = ");
    PutList(
        structures, m_.STEP_STRUCTURE_COUNT(jb), 11, [](Record& r) { r.Col(16); },
        [&](Record& r, Int js) { r.Real(m_.QSTR(js, jb), 8, 2); });
    Line(structures);

    Record total;
    total.NewLine().Blanks(3).Lit("Total outflow [QOUT] =").Real(m_.BRANCH_TOTAL_OUTFLOW(jb), 8, 2);
    total.Lit(" m^3/s").NewLine().Blanks(5).Lit("Outlets");
    Line(total);
    // Number of layers from the surface layer to the bottom, both included: KT = 4 and a bottom of
    // 15 give 12. List position j then stands for layer kt + j - 1, so 1 is layer 4 and 12 is
    // layer 15.
    const Int layers = m_.K_BOTTOM(m_.BRANCH_DOWNSTREAM_SEGMENT(jb)) - kt + 1;
    WriteTwelveList(m_, unit_, "       Layer             [KOUT] =", layers, false,
                    [&](Record& r, Int j) { r.Int(kt + j - 1, 7); });
    WriteTwelveList(m_, unit_, "       Outflow (m^3/sec) [QOUT] =", layers, false,
                    [&](Record& r, Int j) { r.Real(m_.QOUT(kt + j - 1, jb), 7, 2); });
  }
  if (m_.WITHDRAWALS_ON) Withdrawals();
}

// Every withdrawal of the step, whatever its waterbody, at the segment where
// its water is taken.
void SnapshotReport::Withdrawals() {
  for (Int jwd = 1; jwd <= m_.STEP_WITHDRAWAL_COUNT; ++jwd) {
    Record r;
    r.Blanks(5).Lit("Withdrawals");
    r.NewLine().Blanks(5).Lit("  Segment            [IWD] =");
    // The same choice as in FormWithdrawalSums: with IWD = 5 and CUS = 8 the water is taken at
    // segment 8, and 8 is printed.
    r.Int(std::max(m_.CUS(m_.WITHDRAWAL_BRANCH(jwd)), m_.IWD(jwd)), 7);
    r.NewLine().Blanks(5).Lit("  Outflow (m^3/sec)  [QWD] =").Real(m_.QWD(jwd), 7, 2);
    Line(r);
    if (m_.QWD(jwd) != 0.0) {
      const Int top = m_.KTW(jwd);
      const Int layers = m_.KBW(jwd) - top + 1;
      // As in the outlet lists, position j stands for layer top + j - 1. Layers 3 to 14 make
      // exactly 12 values, the case in which an empty line follows.
      WriteTwelveList(m_, unit_, "       Layer              [KWD] =", layers, true,
                      [&](Record& line, Int j) { line.Int(top + j - 1, 7); });
      WriteTwelveList(m_, unit_, "       Outflow (m^3/sec)  [QSW] =", layers, true,
                      [&](Record& line, Int j) { line.Real(m_.QSW(top + j - 1, jwd), 7, 2); });
    } else {
      // A withdrawal without flow keeps its two lines, but no layers are listed and the zero flow
      // stands in place of the layer flows.
      Line("       Layer              [KWD] =");
      Record q;
      q.Lit("       Outflow (m^3/sec)  [QSW] =").Real(m_.QWD(jwd), 7, 2);
      Line(q);
    }
  }
}

// Three groups in turn: upstream inflows by branch, tributaries, and distributed tributaries by
// branch. Each source has its own list of constituents, which turns list positions into
// constituent numbers. Write calls this only while constituents are active.
void SnapshotReport::InflowConcentrations() {
  Record head;
  head.NewLine().Lit("1").Lit("Constituent Inflow Concentrations");
  Line(head);
  // One constituent line: the name's first 18 characters, "=" in column 25,
  // the concentration and its unit.
  const auto constituent = [&](Int jc, Real value) {
    Record r;
    // Five blanks and at most 18 characters end in column 23, so a long name cannot reach the
    // equals sign. A shorter name is taken whole, since substr from position 0 accepts any length.
    r.Blanks(5).Text(m_.CONSTITUENT_SHORT_NAME(jc).View().substr(0, 18)).Col(25).Lit("=");
    r.Real(value, 9, 3).Blanks(1).Text(m_.CONSTITUENT_CONCENTRATION_UNITS(jc).View());
    Line(r);
  };
  const auto heading = [&](std::string_view what, Int n, std::string_view tag) {
    Record r;
    r.Blanks(3).Lit(what).Int(n).Lit(tag);
    Line(r);
  };
  for (Int jb = FirstBranch(); jb <= LastBranch(); ++jb) {
    m_.CURRENT_BRANCH = jb;
    // A source with an empty constituent list is passed over, which avoids a heading with nothing
    // below it.
    if (!m_.UPSTREAM_FLOW_BOUNDARY(jb) || m_.INFLOW_CONSTITUENT_COUNT(jb) < 1) continue;
    heading("Branch ", jb, " [CIN]");
    for (Int j = 1; j <= m_.INFLOW_CONSTITUENT_COUNT(jb); ++j) {
      const Int jc = m_.INFLOW_CONSTITUENT_LIST(j, jb);
      m_.CURRENT_CONSTITUENT = jc;
      constituent(jc, m_.CIN(jc, jb));
    }
  }
  // Unlike the branch loops, this one is not limited to the report's waterbody: every tributary up
  // to TRIBUTARY_COUNT with constituents is listed.
  for (Int jt = 1; jt <= m_.TRIBUTARY_COUNT; ++jt) {
    if (m_.TRIBUTARY_CONSTITUENT_COUNT(jt) < 1) continue;
    heading("Tributary ", jt, " [CTR]");
    for (Int j = 1; j <= m_.TRIBUTARY_CONSTITUENT_COUNT(jt); ++j) {
      const Int jc = m_.TRIBUTARY_CONSTITUENT_LIST(j, jt);
      m_.CURRENT_CONSTITUENT = jc;
      constituent(jc, m_.CTR(jc, jt));
    }
  }
  for (Int jb = FirstBranch(); jb <= LastBranch(); ++jb) {
    m_.CURRENT_BRANCH = jb;
    if (!m_.DISTRIBUTED_TRIBUTARY_ON(jb) || m_.DISTRIBUTED_TRIBUTARY_CONSTITUENT_COUNT(jb) < 1) {
      continue;
    }
    heading("Distributed tributary ", jb, " [CDT]");
    for (Int j = 1; j <= m_.DISTRIBUTED_TRIBUTARY_CONSTITUENT_COUNT(jb); ++j) {
      const Int jc = m_.DISTRIBUTED_TRIBUTARY_CONSTITUENT_LIST(j, jb);
      m_.CURRENT_CONSTITUENT = jc;
      constituent(jc, m_.CDT(jc, jb));
    }
  }
}

// A branch's precipitation is the sum of the flows (m3/s) of its active
// segments, CUS .. its downstream segment; its evaporation rate (m/s) is the
// sum of their evaporation flows over the sum of their surface areas.
void SnapshotReport::SurfaceCalculations() {
  const bool evaporation = m_.EVAPORATION(jw_);
  const bool precipitation = m_.PRECIPITATION(jw_);
  // With both switches off the section leaves no trace, not even its heading.
  if (!evaporation && !precipitation) return;
  // Adds a segment flow over the active part of a branch. It serves evaporation and precipitation
  // alike, and gives 0 when CUS lies beyond the downstream segment.
  const auto branch_sum = [&](const Array<Real, 1>& flow, Int jb) {
    Real sum = 0.0;
    for (Int i = m_.CUS(jb); i <= m_.BRANCH_DOWNSTREAM_SEGMENT(jb); ++i) sum += flow(i);
    return sum;
  };
  Record head;
  head.NewLine().Lit("Surface calculations");
  Line(head);
  if (evaporation) {
    Line("   Evaporation rate [EV]");
    for (Int jb = FirstBranch(); jb <= LastBranch(); ++jb) {
      m_.CURRENT_BRANCH = jb;
      Record r;
      Real area = 0.0;  // m2 of water surface
      for (Int i = m_.CUS(jb); i <= m_.BRANCH_DOWNSTREAM_SEGMENT(jb); ++i) {
        // Surface area of a segment: the width of its top layer times its length.
        area += m_.WIDTH(m_.K_TOP_SEGMENT(i), i) * m_.SEGMENT_LENGTH(i);
      }
      // An evaporation flow of 0.03 m3/s over 60000 m2 gives 5.0E-7 m/s. A branch without active
      // segments has no area, and the test then gives 0 instead of a division by zero.
      const Real rate = area > 0.0 ? branch_sum(m_.EV, jb) / area : 0.0;
      r.Blanks(3).Lit("  Branch ").Int(jb).Lit(" =").Real(rate, 4).Lit(" m/s");
      Line(r);
    }
    Line("   Cumulative evaporation [VOLEV]");
    for (Int jb = FirstBranch(); jb <= LastBranch(); ++jb) {
      m_.CURRENT_BRANCH = jb;
      Record r;
      // The sign is turned for printing: a stored volume of -120 is shown as 120.00 m^3.
      r.Blanks(3).Lit("  Branch ").Int(jb).Lit(" = ").Real(-m_.VOLEV(jb), 2).Lit(" m^3");
      Line(r);
    }
  }
  if (precipitation) {
    Line("   Precipitation [PR]");
    for (Int jb = FirstBranch(); jb <= LastBranch(); ++jb) {
      m_.CURRENT_BRANCH = jb;
      Record r;
      r.Blanks(3).Lit("  Branch ").Int(jb).Lit(" =").Real(branch_sum(m_.PR, jb), 8, 2).NewLine();
      Line(r);
    }
  }
}

void SnapshotReport::ExternalHeads() {
  if (!m_.EXTERNAL_HEADS_PRESENT(jw_)) return;
  Record head;
  head.NewLine().Blanks(1).Lit("External head boundary elevations").NewLine();
  Line(head);
  for (Int jb = FirstBranch(); jb <= LastBranch(); ++jb) {
    m_.CURRENT_BRANCH = jb;
    // The two ends are tested separately, so a branch with external heads at both ends gets two
    // records, each with its own branch line.
    if (m_.UPSTREAM_EXTERNAL_HEAD(jb)) {
      Record r;
      r.Blanks(3).Lit("Branch ").Int(jb).NewLine().Blanks(5).Lit("Upstream elevation   [ELUH] =");
      r.Real(m_.ELUH(jb), 8, 3).Lit(" m");
      Line(r);
    }
    if (m_.DOWNSTREAM_EXTERNAL_HEAD(jb)) {
      Record r;
      r.Blanks(3).Lit("Branch ").Int(jb).NewLine().Blanks(5).Lit("Downstream elevation [ELDH] =");
      r.Real(m_.ELDH(jb), 8, 3).Lit(" m");
      Line(r);
    }
  }
}

// Four balance lines: each a caption, a value in exponent form and a unit.
void BalanceLines(Record& r, int indent, const std::string_view (&captions)[4],
                  const Real (&values)[4], const std::string_view (&units)[4]) {
  // Caption, value and unit are matched by index, so the three lists of a caller must be in the
  // same order. Each line begins with a break, which lets the caller put the waterbody, branch or
  // constituent name into the record first.
  for (int l = 0; l < 4; ++l) {
    r.NewLine().Blanks(indent).Lit(captions[l]).Exp(values[l], 15, 8).Lit(units[l]);
  }
}

// Volume errors are temporal minus spatial. The waterbody's percentage is read from the model,
// while that of each branch is formed here as a fraction and multiplied by 100 when printed.
void SnapshotReport::WaterBalance() {
  if (!m_.VOLUME_BALANCE(jw_)) return;
  Record r;
  r.NewLine().Lit("Water Balance").NewLine().Blanks(3).Lit("Waterbody ").Int(jw_);
  BalanceLines(
      r, 3,
      {"  Spatial change  [VOLSR]  = ", "  Temporal change [VOLTR]  = ",
       "  Volume error             = ", "  Percent error            = "},
      {m_.VOLSR(jw_), m_.VOLTR(jw_), m_.VOLTR(jw_) - m_.VOLSR(jw_), m_.VOLUME_ERROR_PERCENT(jw_)},
      {" m^3", " m^3", " m^3", " %"});
  Line(r);
  for (Int jb = FirstBranch(); jb <= LastBranch(); ++jb) {
    m_.CURRENT_BRANCH = jb;
    if (m_.VOLSBR(jb) != 0.0) {
      // VOLSBR is the divisor, hence the test for zero. A spatial change of 200 and a temporal one
      // of 201 give 0.005, printed as 0.5 percent.
      m_.SNAPSHOT_VOLUME_ERROR_FRACTION = (m_.VOLTBR(jb) - m_.VOLSBR(jb)) / m_.VOLSBR(jb);
    }
    Record b;
    b.Blanks(3).Lit("Branch ").Int(jb);
    BalanceLines(b, 3,
                 {"  Spatial change  [VOLSBR] = ", "  Temporal change [VOLTBR] = ",
                  "  Volume error             = ", "  Percent error            = "},
                 {m_.VOLSBR(jb), m_.VOLTBR(jb), m_.VOLTBR(jb) - m_.VOLSBR(jb),
                  m_.SNAPSHOT_VOLUME_ERROR_FRACTION * 100.0},
                 {" m^3", " m^3", " m^3", " %"});
    Line(b);
  }
}

// Energy errors are spatial minus temporal, printed in kJ.
void SnapshotReport::EnergyBalance() {
  if (!m_.ENERGY_BALANCE(jw_)) return;
  const Real kj = kJoulesPerDegreeCubicMetre;
  Record head;
  head.NewLine().Blanks(1).Lit("Energy Balance").NewLine();
  Line(head);
  if (m_.ESR(jw_) != 0.0) {
    // Formed from the unscaled sums, because the factor to kJ would cancel. Sums of 400 and 398
    // give 0.005, printed as 0.5 percent; the sign is opposite to that of the volume errors.
    m_.SNAPSHOT_ENERGY_ERROR_FRACTION = (m_.ESR(jw_) - m_.ETR(jw_)) / m_.ESR(jw_);
  }
  Record r;
  r.Blanks(3).Lit("Waterbody ").Int(jw_);
  BalanceLines(
      r, 3,
      {"  Spatially integrated energy   [ESR] = ", "  Temporally integrated energy  [ETR] = ",
       "  Energy error                        = ", "  Percent error                       = "},
      {m_.ESR(jw_) * kj, m_.ETR(jw_) * kj, (m_.ESR(jw_) - m_.ETR(jw_)) * kj,
       m_.SNAPSHOT_ENERGY_ERROR_FRACTION * 100.0},
      {" kJ", " kJ", " kJ", " %"});
  Line(r);
  for (Int jb = FirstBranch(); jb <= LastBranch(); ++jb) {
    m_.CURRENT_BRANCH = jb;
    // The branches use the same error field as the waterbody, which is why the waterbody's record
    // is finished before this loop starts.
    if (m_.ESBR(jb) != 0.0) {
      m_.SNAPSHOT_ENERGY_ERROR_FRACTION = (m_.ESBR(jb) - m_.ETBR(jb)) / m_.ESBR(jb);
    }
    Record b;
    b.Blanks(3).Lit("Branch ").Int(jb);
    BalanceLines(
        b, 3,
        {"  Spatially integrated energy  [ESBR] = ", "  Temporally integrated energy [ETBR] = ",
         "  Energy error                        = ", "  Percent error                       = "},
        {m_.ESBR(jb) * kj, m_.ETBR(jb) * kj, (m_.ESBR(jb) - m_.ETBR(jb)) * kj,
         m_.SNAPSHOT_ENERGY_ERROR_FRACTION * 100.0},
        {" kJ", " kJ", " kJ", " %"});
    Line(b);
  }
}

// One record for each active constituent of each branch, after a line naming the branch. There are
// no totals for the waterbody here.
void SnapshotReport::MassBalance() {
  if (!m_.MASS_BALANCE(jw_)) return;
  Record head;
  head.NewLine().Blanks(1).Lit("Mass Balance").NewLine();
  Line(head);
  for (Int jb = FirstBranch(); jb <= LastBranch(); ++jb) {
    m_.CURRENT_BRANCH = jb;
    Record b;
    b.Blanks(3).Lit("Branch ").Int(jb);
    Line(b);
    for (Int j = 1; j <= m_.ACTIVE_CONSTITUENT_COUNT; ++j) {
      const Int jc = m_.ACTIVE_CONSTITUENT_INDEX(j);
      m_.CURRENT_CONSTITUENT = jc;
      const Real spatial = m_.CMBRS(jc, jb);
      const Real temporal = m_.CMBRT(jc, jb);
      if (spatial != 0.0) {
        // Already a percentage, unlike the volume and energy fractions, so it is printed without a
        // further factor. A spatial mass of 50 and a temporal mass of 49 give -2 percent; beside
        // such values the added 1.0E-20 has no effect.
        m_.SNAPSHOT_MASS_ERROR_PERCENT = (temporal - spatial) / (spatial + 1.0E-20) * 100.0;
      }
      // Held in a named string because BalanceLines takes views of the units: the text must live
      // until the call returns.
      const std::string unit = " " + m_.CONSTITUENT_MASS_UNIT(jc).Str();
      Record r;
      r.Blanks(5).Text(m_.CONSTITUENT_SHORT_NAME(jc).View());
      BalanceLines(
          r, 5,
          {"  Spatially integrated mass  [CMBRS] = ", "  Temporally integrated mass [CMBRT] = ",
           "  Mass error                         = ", "  Percent error                      = "},
          {spatial, temporal, temporal - spatial, m_.SNAPSHOT_MASS_ERROR_PERCENT},
          {unit, unit, unit, " %"});
      Line(r);
    }
  }
}

// The surface layer and its elevation belong to the waterbody, but the current upstream segment
// belongs to each branch and so needs a loop.
void SnapshotReport::Geometry() {
  Record r;
  r.NewLine().Blanks(1).Lit("Geometry");
  r.NewLine().Blanks(3).Lit("Surface layer [KT] = ").Int(m_.KT(jw_));
  r.NewLine().Blanks(3).Lit("Elevation   [ELKT] =").Real(m_.ELKT(jw_), 10, 3).Lit(" m");
  r.NewLine().NewLine().Blanks(3).Lit("Current upstream segment [CUS]");
  Line(r);
  for (Int jb = FirstBranch(); jb <= LastBranch(); ++jb) {
    m_.CURRENT_BRANCH = jb;
    Record b;
    b.Blanks(3).Lit("  Branch ").Int(jb).Lit(" = ").Int(m_.CUS(jb));
    Line(b);
  }
}

// The printer set-up codes around the tables, then the tables themselves.
void SnapshotReport::Tables() {
  const std::string e = m_.ESC_CHAR.Str();
  // At most one printer type takes effect, in the order II, III, IV. Types III and IV share the
  // codes before the tables but have different ones after them, so a change to one side may need
  // its counterpart checked. With no type set, only the tables are written.
  if (m_.PRINTER_TYPE_II) {
    Line(e + "&l1o4.8C" + e + "&a8L");
  } else if (m_.PRINTER_TYPE_III || m_.PRINTER_TYPE_IV) {
    Line(e + "&l1o4e4.8C" + e + "&a8L");
  }
  // Set before the tables are printed, so that the model's current surface layer is that of this
  // waterbody and not of one handled earlier.
  m_.CURRENT_SURFACE_LAYER = m_.KT(jw_);
  // The segment list is passed whole; the first position and the count select this waterbody's
  // part of it. The positions to skip are passed as the waterbody's own slice with their count.
  PrintSnapshotTables(m_, m_.JDAY, m_.SNAPSHOT_FIRST_POSITION(jw_), m_.N_SNAPSHOT_SEGMENTS(jw_),
                      m_.SNAPSHOT_DEEPEST_LAYER(jw_), m_.SNAPSHOT_SEGMENTS,
                      m_.SNAPSHOT_SKIP_POSITIONS.Slice(jw_), m_.SNAPSHOT_SKIP_COUNT(jw_));
  if (m_.PRINTER_TYPE_II) {
    Line(e + "E" + e + "(s16.66H" + e + "(10U" + e + "&a8L" + e + "&l7E");
  } else if (m_.PRINTER_TYPE_III) {
    Line(e + "E" + e + "&l6.0C" + e + "(s0p16.67h8.5v0s0b0T" + e + "(10U" + e + "&a8L" + e +
         "&l7E");
  } else if (m_.PRINTER_TYPE_IV) {
    Line(e + "E" + e + "&l6.0c7E" + e + "(s0p16.67h8.5v0s0b0T" + e + "(10U" + e + "&a8L");
  }
}

// Fixes the order of the report. Most optional sections test their own switches and return without
// output, so they are called without a condition; the inflow concentrations have no such test
// inside and are guarded here.
void SnapshotReport::Write() {
  Line("RIVOSTRATA V3.1");
  for (Int l = 1; l <= kTitleLines; ++l) {
    Record r;
    r.Blanks(1).Text(m_.TITLE(l).View(), 72);
    Line(r);
  }
  TimeParameters();
  Meteorology();
  Inflows();
  Outflows();
  if (m_.CONSTITUENTS_ACTIVE) InflowConcentrations();
  SurfaceCalculations();
  ExternalHeads();
  WaterBalance();
  EnergyBalance();
  MassBalance();
  Geometry();
  Tables();
}

}  // namespace

void WriteSnapshot(Model& m) {
  const Int jw = m.CURRENT_WATERBODY;
  // The switch is tested first because OutputDue moves the schedule when it returns true; a
  // waterbody with snapshots off keeps its dates unchanged.
  if (!m.SNAPSHOT_ON(jw)) return;
  // The next date and list position are passed by reference and updated in the model. With a next
  // date of 10, a frequency of 1 and no new listed date reached, day 10.02 is due and the next
  // date becomes 11, not 11.02. A second call in the same step would therefore usually find
  // nothing due.
  if (!OutputDue(m.JDAY, m.NEXT_SNAPSHOT_DATE(jw), m.SNAPSHOT_DATE_INDEX(jw),
                 m.SNAPSHOT_DATE_COUNT(jw), m.SNAPSHOT_DATES.Slice(jw),
                 m.SNAPSHOT_FREQUENCIES.Slice(jw))) {
    return;
  }
  SnapshotReport(m).Write();
}

}  // namespace rv
