// The time-series rows of the chosen cells and the rows of the withdrawal
// outflow files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "model/grid_lookup.h"
#include "model/model.h"
#include "output/output_schedule.h"
#include "output/output_writers.h"
#include "platform/format.h"
#include "setup/output_text.h"
#include "structures/gas_transfer.h"

namespace rv {

namespace {

// Derived quantity 16: dissolved oxygen as a percentage of saturation.
constexpr Int kDoSaturationDerived = 16;
// Both codes are zero or more, so a start value of -1 can mean that no structure was found. The
// code is passed to GasTransferAtStructure together with the structure's number.
constexpr Int kSpillwayKind = 0;
constexpr Int kGateKind = 1;

// The layer of a time-series location: below the surface layer, the first
// layer whose bottom lies deeper than a depth d >= 0 (the bottom layer at
// most); for d < 0, layer |d|.
Int TimeSeriesLayer(const Model& m, Int j, Int jw, Int i) {
  const Real d = m.TIME_SERIES_VERTICAL_POSITION(j);
  // A segment whose bottom layer number is below 1 is treated as ending at layer 1, so the search
  // cannot end at layer 0.
  const Int bottom = std::max<Int>(m.K_BOTTOM(i), 1);
  Int k = static_cast<Int>(std::fabs(d));  // truncated
  if (d >= 0.0) {
    // A depth exactly on a layer's bottom belongs to the layer below it. With bottoms at 1, 2 and
    // 3 m, d = 2 passes the first two layers and stops at the third. If no layer is deep enough
    // the loop ends at bottom + 1, which the min brings back.
    k = m.KT(jw);
    while (k <= bottom && m.DEPTH(k, i) <= d) ++k;
    k = std::min(k, bottom);
  }
  // This covers the direct layer number too: d = -0.4 truncates to 0 and becomes layer 1, and d =
  // -3 gives layer 3.
  return std::clamp<Int>(k, 1, m.LAYER_COUNT);
}

// One row of location j. Only the layer-dependent values (temperature, constituents, derived
// quantities, epiphyton) come from the chosen layer k; the others belong to the segment, its
// waterbody or the step.
void WriteTimeSeriesRow(Model& m, Int j) {
  const Int i = m.TIME_SERIES_SEGMENTS(j);
  m.CURRENT_SEGMENT = i;
  const Int jw = WaterbodyOfOutputSegment(m, i, "Time-series location", j);
  const Int k = TimeSeriesLayer(m, j, jw, i);
  const Int bottom = std::max<Int>(m.K_BOTTOM(i), 1);
  // The ice column is decided for the whole model: one waterbody with ice calculation gives it to
  // the rows of every location.
  bool ice = false;
  for (Int w = 1; w <= m.WATERBODY_COUNT; ++w) ice = ice || m.ICE_CALCULATION(w);

  Record r;
  r.Real(m.JDAY, 10, 3);
  // DEPTH is read at the bottom layer, which gives the full depth of the segment, and WIDTH at its
  // top layer, which gives the width at the surface.
  for (const Real v : {m.DLT, m.ELWS(i), m.T2(k, i), m.Q(i), m.SRON(jw) * 1.06, m.ET(i),
                       m.DEPTH(bottom, i), m.WIDTH(m.K_TOP_SEGMENT(i), i), m.SHADE(i)}) {
    r.Real(v, 10, 2);
  }
  if (ice) r.Real(m.ICETH(i), 10, 2);
  for (Int p = 1; p <= m.ACTIVE_CONSTITUENT_COUNT; ++p) {
    const Int jc = m.ACTIVE_CONSTITUENT_INDEX(p);
    // These texts are stored by position in the active list, not by constituent number as the
    // withdrawal texts are.
    m.CONSTITUENT_VALUE_TEXT(p) =
        FormatExp(m.C_CURRENT(k, i, jc) * m.CONSTITUENT_OUTPUT_MULTIPLIER(jc), 10, 3);
  }
  for (Int p = 1; p <= m.DERIVED_OUTPUT_COUNT(jw); ++p) {
    const Int jd = m.DERIVED_OUTPUT_LIST(p, jw);
    m.DERIVED_VALUE_TEXT(p) =
        FormatExp(m.DERIVED_QUANTITY(k, i, jd) * m.DERIVED_QUANTITY_MULTIPLIER(jd), 10, 3);
  }
  for (Int g = 1; g <= m.EPIPHYTON_GROUP_COUNT; ++g) {
    m.EPIPHYTON_VALUE_TEXT(g) = FormatExp(m.EPI(k, i, g), 10, 3);
  }
  // The columns run constituents, epiphyton, derived quantities, which is not the order in which
  // the texts were formed above.
  for (Int p = 1; p <= m.ACTIVE_CONSTITUENT_COUNT; ++p) {
    r.Text(m.CONSTITUENT_VALUE_TEXT(p).Trimmed(), 10);
  }
  for (Int g = 1; g <= m.EPIPHYTON_GROUP_COUNT; ++g)
    r.Text(m.EPIPHYTON_VALUE_TEXT(g).Trimmed(), 10);
  for (Int p = 1; p <= m.DERIVED_OUTPUT_COUNT(jw); ++p) {
    r.Text(m.DERIVED_VALUE_TEXT(p).Trimmed(), 10);
  }
  WriteRecord(m.io, m.TIME_SERIES_UNITS(j), r);
}

// The sums of one withdrawal at its output segment: flow, flow x
// temperature, flow x concentration and flow x derived quantity over its
// layers.  The water is taken at max(CUS, IWD) of its branch, so the cells
// read are those of that segment.  Dissolved oxygen that passes a spillway or
// gate with gas transfer takes the oxygen below the structure, computed from
// each layer's own oxygen.
void FormWithdrawalSums(Model& m, Int jwd) {
  // The sums live in the model and are reused by each withdrawal, so they must be cleared here or
  // the previous withdrawal's water would be counted again.
  m.OUTFLOW_Q_SUM = 0.0;
  m.OUTFLOW_QT_SUM = 0.0;
  m.OUTFLOW_QC_SUM.Fill(0.0);
  m.OUTFLOW_DERIVED_SUM.Fill(0.0);
  const Int jb = m.WITHDRAWAL_BRANCH(jwd);
  const Int jw = WaterbodyOfBranch(m, jb);
  const Int s = std::max(m.CUS(jb), m.IWD(jwd));
  // Elevation of the water surface: Z is subtracted from the top of layer KT, so a positive Z
  // means a surface below that top.
  const Real e = m.EL_LAYER_TOP(m.KT(jw), s) - m.Z(s) * m.COS_BRANCH_SLOPE(jb);
  // Lowers the oxygen saturation with altitude: 1 at elevation 0, about 0.887 at 1000 m.
  m.PRESSURE_ALTITUDE_FACTOR = std::pow(1.0 - 2.257336e-05 * e, 5.25);

  Int kind = -1;
  Int structure = 0;
  // The first match ends the search, and gates are looked at only when no spillway matched, so at
  // most one structure is applied to a withdrawal.
  for (Int js = 1; js <= m.SPILLWAY_COUNT && kind < 0; ++js) {
    if (m.SPILLWAY_GAS_WITHDRAWAL(jwd, js)) {
      kind = kSpillwayKind;
      structure = js;
    }
  }
  for (Int jg = 1; jg <= m.GATE_COUNT && kind < 0; ++jg) {
    if (m.GATE_GAS_WITHDRAWAL(jwd, jg)) {
      kind = kGateKind;
      structure = jg;
    }
  }
  const bool gas_transfer = kind >= 0;

  for (Int k = m.KTW(jwd); k <= m.KBW(jwd); ++k) {
    const Real q = m.QSW(k, jwd);
    const Real t = m.T_CURRENT(k, s);
    m.OUTFLOW_Q_SUM += q;
    m.OUTFLOW_QT_SUM += q * t;
    for (Int a = 1; a <= m.ACTIVE_CONSTITUENT_COUNT; ++a) {
      const Int jc = m.ACTIVE_CONSTITUENT_INDEX(a);
      m.CURRENT_CONSTITUENT = jc;
      if (jc != m.DO_INDEX) {
        m.OUTFLOW_QC_SUM(jc) += m.C_CURRENT(k, s, jc) * q;
      } else if (gas_transfer) {
        // OUTFLOW_DO goes in as the layer's own oxygen and is read after the call as the oxygen
        // below the structure. The layer's stored concentration is not assigned here.
        m.OUTFLOW_DO = m.C_CURRENT(k, s, jc);
        GasTransferAtStructure(m, kind, structure, t, m.OUTFLOW_DO);
        // Saturation before the altitude correction, about 9.1 at 20 degrees. The percentage is
        // multiplied by q so that the later division by the total flow gives a flow-weighted mean.
        const Real saturation = std::exp(7.7117 - 1.31403 * std::log(t + 45.93));
        m.OUTFLOW_DERIVED_SUM(kDoSaturationDerived) +=
            100.0 * q * m.OUTFLOW_DO / (saturation * m.PRESSURE_ALTITUDE_FACTOR);
        m.OUTFLOW_QC_SUM(jc) += m.OUTFLOW_DO * q;
      } else {
        m.OUTFLOW_QC_SUM(jc) += m.C_CURRENT(k, s, jc) * q;
      }
    }
    for (Int d = 1; d <= m.DERIVED_OUTPUT_COUNT(jw); ++d) {
      const Int jd = m.DERIVED_OUTPUT_LIST(d, jw);
      // With gas transfer the constituent loop forms this sum from the oxygen below the structure;
      // adding the cell's own percentage would mix in the value above it.
      if (jd == kDoSaturationDerived && gas_transfer) continue;
      m.OUTFLOW_DERIVED_SUM(jd) += m.DERIVED_QUANTITY(k, s, jd) * q;
    }
  }
}

// A row of a flow-weighted value file: the Julian day, then texts of 8
// columns.
template <class TextOf>
void WriteTextRow(Model& m, int unit, Int n, TextOf&& text_of) {
  Record r;
  r.Real(m.JDAY, 8, 3);
  for (Int p = 1; p <= n; ++p) r.Text(text_of(p), 8);
  WriteRecord(m.io, unit, r);
}

// The four files of a withdrawal with files of its own.
void WriteOwnFiles(Model& m, Int jwd, Int derived_waterbody) {
  // File kinds: 1 flow, 2 temperature, 3 constituents, 4 derived quantities.
  const auto unit = [&](int kind) { return m.WITHDRAWAL_FILE_UNITS(jwd, kind); };
  Record flow;
  flow.Real(m.JDAY, 8, 3);
  // Without flow only the flow file gets a row. No sums were formed for this withdrawal in that
  // case, so the OUTFLOW fields may still hold those of another one.
  if (m.QWD(jwd) == 0.0) {
    flow.Real(m.QWD(jwd), 8, 3);
    WriteRecord(m.io, unit(1), flow);
    return;
  }
  flow.Real(m.OUTFLOW_Q_SUM, 8, 3).Int(m.KTW(jwd), 5).Int(m.KBW(jwd), 5);
  for (Int k = m.KTW(jwd); k <= m.KBW(jwd); ++k) flow.Real(m.QSW(k, jwd), 8, 3);
  WriteRecord(m.io, unit(1), flow);
  // A withdrawal whose layer flows sum to nothing has no flow-weighted
  // values: its sums are written as they stand.
  const Real q = m.OUTFLOW_Q_SUM;
  // Layers of 3 m3/s at 10 degrees and 1 m3/s at 14 degrees sum to 4 and 44, which gives 11
  // degrees.
  const auto weighted = [q](Real sum) { return q != 0.0 ? sum / q : sum; };
  Record temperature;
  temperature.Real(m.JDAY, 8, 3).Real(weighted(m.OUTFLOW_QT_SUM), 8, 2);
  WriteRecord(m.io, unit(2), temperature);
  for (Int a = 1; a <= m.ACTIVE_CONSTITUENT_COUNT; ++a) {
    const Int jc = m.ACTIVE_CONSTITUENT_INDEX(a);
    m.WITHDRAWAL_OUTPUT_C_TEXT(jc) = FormatGen(weighted(m.OUTFLOW_QC_SUM(jc)));
  }
  for (Int d = 1; d <= m.DERIVED_OUTPUT_COUNT(derived_waterbody); ++d) {
    const Int jd = m.DERIVED_OUTPUT_LIST(d, derived_waterbody);
    m.WITHDRAWAL_OUTPUT_DERIVED_TEXT(jd) = FormatGen(weighted(m.OUTFLOW_DERIVED_SUM(jd)));
  }
  if (m.CONSTITUENTS_ACTIVE) {
    WriteTextRow(m, unit(3), m.ACTIVE_CONSTITUENT_COUNT, [&](Int p) {
      return m.WITHDRAWAL_OUTPUT_C_TEXT(m.ACTIVE_CONSTITUENT_INDEX(p)).View();
    });
  }
  if (m.DERIVED_CONSTITUENTS_ON) {
    WriteTextRow(m, unit(4), m.DERIVED_OUTPUT_COUNT(derived_waterbody), [&](Int p) {
      return m.WITHDRAWAL_OUTPUT_DERIVED_TEXT(m.DERIVED_OUTPUT_LIST(p, derived_waterbody)).View();
    });
  }
}

// The rows of withdrawal-output item j: every withdrawal of the step at its
// segment and every branch whose downstream end it is, flow-weighted.
void WriteOutflowItem(Model& m, Int j) {
  const Int s = m.WITHDRAWAL_OUTPUT_SEGMENTS(j);
  const Int jw = WaterbodyOfOutputSegment(m, s, "Withdrawal-output item", j);
  // Until the division near the end, the total, temperature, constituent and derived fields of
  // item j hold plain sums, so contributions can be added in any order.
  m.WITHDRAWAL_OUTPUT_TOTAL_Q(j) = 0.0;
  m.WITHDRAWAL_OUTPUT_TOTAL_T(j) = 0.0;
  for (Int jc = 1; jc <= m.CONSTITUENT_COUNT; ++jc) m.WITHDRAWAL_OUTPUT_C(jc, j) = 0.0;
  for (Int jd = 1; jd <= Dimensions::DERIVED_CONSTITUENT_COUNT; ++jd) {
    m.WITHDRAWAL_OUTPUT_DERIVED(jd, j) = 0.0;
  }

  for (Int jwd = 1; jwd <= m.STEP_WITHDRAWAL_COUNT; ++jwd) {
    // The match is on the withdrawal's given segment IWD, even where FormWithdrawalSums reads the
    // cells of a segment further on.
    if (m.IWD(jwd) != s) continue;
    if (m.DEVICE_WITHDRAWAL(jwd) == 0 && m.QWD(jwd) != 0.0) {
      FormWithdrawalSums(m, jwd);
      const Int own_jw = WaterbodyOfBranch(m, m.WITHDRAWAL_BRANCH(jwd));
      m.WITHDRAWAL_OUTPUT_TOTAL_Q(j) += m.OUTFLOW_Q_SUM;
      m.WITHDRAWAL_OUTPUT_TOTAL_T(j) += m.OUTFLOW_QT_SUM;
      for (Int a = 1; a <= m.ACTIVE_CONSTITUENT_COUNT; ++a) {
        const Int jc = m.ACTIVE_CONSTITUENT_INDEX(a);
        m.WITHDRAWAL_OUTPUT_C(jc, j) += m.OUTFLOW_QC_SUM(jc);
      }
      for (Int d = 1; d <= m.DERIVED_OUTPUT_COUNT(own_jw); ++d) {
        const Int jd = m.DERIVED_OUTPUT_LIST(d, own_jw);
        m.WITHDRAWAL_OUTPUT_DERIVED(jd, j) += m.OUTFLOW_DERIVED_SUM(jd);
      }
    }
    // Must follow FormWithdrawalSums directly, before the next withdrawal overwrites the sums. The
    // step can hold more withdrawals than WITHDRAWAL_COUNT, and those beyond it have no files of
    // their own.
    if (jwd <= m.WITHDRAWAL_COUNT && m.WITHDRAWAL_OWN_FILES(jwd)) WriteOwnFiles(m, jwd, jw);
  }

  for (Int w = 1; w <= m.WATERBODY_COUNT; ++w) {
    for (Int jb = m.WATERBODY_FIRST_BRANCH(w); jb <= m.WATERBODY_LAST_BRANCH(w); ++jb) {
      if (m.BRANCH_DOWNSTREAM_SEGMENT(jb) != s) continue;
      m.CURRENT_BRANCH = jb;
      const Real q = m.BRANCH_TOTAL_OUTFLOW(jb);
      m.WITHDRAWAL_OUTPUT_TOTAL_Q(j) += q;
      // The branch's outflow temperature is already a mean, so it is multiplied by its flow to
      // become a sum like the others.
      m.WITHDRAWAL_OUTPUT_TOTAL_T(j) += m.T_BRANCH_OUTFLOW(jb) * q;
      for (Int a = 1; a <= m.ACTIVE_CONSTITUENT_COUNT; ++a) {
        const Int jc = m.ACTIVE_CONSTITUENT_INDEX(a);
        m.WITHDRAWAL_OUTPUT_C(jc, j) += q * m.C_BRANCH_OUTFLOW(jc, jb);
      }
      // Derived quantities are summed layer by layer from QOUT, in work storage cleared for each
      // branch.
      m.WITHDRAWAL_OUTPUT_DERIVED_WORK.Fill(0.0);
      for (Int k = m.KT(w); k <= m.K_BOTTOM(s); ++k) {
        for (Int d = 1; d <= m.DERIVED_OUTPUT_COUNT(w); ++d) {
          const Int jd = m.DERIVED_OUTPUT_LIST(d, w);
          m.WITHDRAWAL_OUTPUT_DERIVED_WORK(jd) += m.QOUT(k, jb) * m.DERIVED_QUANTITY(k, s, jd);
        }
      }
      for (Int d = 1; d <= m.DERIVED_OUTPUT_COUNT(w); ++d) {
        const Int jd = m.DERIVED_OUTPUT_LIST(d, w);
        m.WITHDRAWAL_OUTPUT_DERIVED(jd, j) += m.WITHDRAWAL_OUTPUT_DERIVED_WORK(jd);
      }
    }
  }

  // Flow-weighted values; without flow the sums are written as they stand.
  const Real q = m.WITHDRAWAL_OUTPUT_TOTAL_Q(j);
  // A withdrawal of 2 m3/s at 10 degrees and a branch outflow of 6 m3/s at 14 degrees sum to 104,
  // which over 8 m3/s gives 13 degrees.
  if (q != 0.0) m.WITHDRAWAL_OUTPUT_TOTAL_T(j) /= q;
  for (Int a = 1; a <= m.ACTIVE_CONSTITUENT_COUNT; ++a) {
    const Int jc = m.ACTIVE_CONSTITUENT_INDEX(a);
    if (q != 0.0) m.WITHDRAWAL_OUTPUT_C(jc, j) /= q;
    m.WITHDRAWAL_OUTPUT_C_TEXT(jc) = FormatGen(m.WITHDRAWAL_OUTPUT_C(jc, j));
  }
  for (Int d = 1; d <= m.DERIVED_OUTPUT_COUNT(jw); ++d) {
    const Int jd = m.DERIVED_OUTPUT_LIST(d, jw);
    if (q != 0.0) m.WITHDRAWAL_OUTPUT_DERIVED(jd, j) /= q;
    m.WITHDRAWAL_OUTPUT_DERIVED_TEXT(jd) = FormatGen(m.WITHDRAWAL_OUTPUT_DERIVED(jd, j));
  }

  const auto unit = [&](int kind) { return m.WITHDRAWAL_OUTPUT_UNITS(j, kind); };
  Record flow;
  flow.Real(m.JDAY, 8, 3).Real(q, 8, 2);
  WriteRecord(m.io, unit(1), flow);
  Record temperature;
  temperature.Real(m.JDAY, 8, 3).Real(m.WITHDRAWAL_OUTPUT_TOTAL_T(j), 8, 2);
  WriteRecord(m.io, unit(2), temperature);
  if (m.CONSTITUENTS_ACTIVE) {
    WriteTextRow(m, unit(3), m.ACTIVE_CONSTITUENT_COUNT, [&](Int p) {
      return m.WITHDRAWAL_OUTPUT_C_TEXT(m.ACTIVE_CONSTITUENT_INDEX(p)).View();
    });
  }
  if (m.DERIVED_CONSTITUENTS_ON) {
    WriteTextRow(m, unit(4), m.DERIVED_OUTPUT_COUNT(jw), [&](Int p) {
      return m.WITHDRAWAL_OUTPUT_DERIVED_TEXT(m.DERIVED_OUTPUT_LIST(p, jw)).View();
    });
  }
}

}  // namespace

void WriteTimeSeries(Model& m) {
  if (!m.TIME_SERIES_ON) return;
  // One schedule serves all locations. It is tested after the on switch, because a due test moves
  // the schedule forward.
  if (!OutputDue(m.JDAY, m.NEXT_TIME_SERIES_DAY, m.TIME_SERIES_DATE_INDEX, m.TIME_SERIES_DATE_COUNT,
                 m.TIME_SERIES_DATES, m.TIME_SERIES_FREQUENCIES)) {
    return;
  }
  for (Int j = 1; j <= m.TIME_SERIES_LOCATION_COUNT; ++j) WriteTimeSeriesRow(m, j);
}

void WriteWithdrawalOutflows(Model& m) {
  if (!m.WITHDRAWAL_OUTPUT_ON) return;
  if (!OutputDue(m.JDAY, m.NEXT_WITHDRAWAL_OUTPUT_DAY, m.WITHDRAWAL_OUTPUT_DATE_INDEX,
                 m.WITHDRAWAL_OUTPUT_DATE_COUNT, m.WITHDRAWAL_OUTPUT_DATES,
                 m.WITHDRAWAL_OUTPUT_FREQUENCIES)) {
    return;
  }
  // Withdrawals' own files are written from within these items, so they follow this schedule and
  // need an item at their segment.
  for (Int j = 1; j <= m.WITHDRAWAL_OUTPUT_SEGMENT_COUNT; ++j) WriteOutflowItem(m, j);
}

}  // namespace rv
