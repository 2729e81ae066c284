// Advance of the time-varying boundary inputs to the model's day.
#include <algorithm>

#include "boundary/series_records.h"
#include "boundary/time_varying_inputs.h"
#include "model/model.h"

namespace rv {

namespace {

constexpr Real kNoNextRecord = 1.0e10;  // day returned when no series waits for a record

// Moves one series on: while its next record has come due (a record of the
// model's day included), `consume` makes the next record the current (and
// previous) one and `read` reads the record after it, given the day of the
// one it follows, and returns that record's day.  Every pass reads a line of
// a finite file, so the loop ends with the next day after JDAY or with the
// end of the file (which stops the run).
template <class Consume, class ReadNext>
void Advance(const Model& m, Real& next_day, Real& next_input_day, Consume&& consume,
             ReadNext&& read) {
  while (m.JDAY >= next_day) {
    consume();
    next_day = read(next_day);
  }
  next_input_day = std::min(next_input_day, next_day);
}

void AdvanceValue(Model& m, const ValueSeries& s, Int e, Real& current, Real& next_input_day) {
  Advance(
      m, s.next_day(e), next_input_day,
      [&] {
        current = s.next(e);
        if (s.previous != nullptr) {
          s.previous_day(e) = s.next_day(e);
          (*s.previous)(e) = s.next(e);
        }
      },
      [&](Real last) { return ReadValueRecord(m, s, e, last); });
}

// Only the entity's listed constituents are copied.
void AdvanceConcentrations(Model& m, const ConcentrationSeries& s, Int e, Array<Real, 2>& current,
                           Real& next_input_day) {
  if (!s.file_on(e)) return;
  Advance(
      m, s.next_day(e), next_input_day,
      [&] {
        if (s.previous != nullptr) s.previous_day(e) = s.next_day(e);
        for (Int j = 1; j <= s.count(e); ++j) {
          const Int jc = s.list(j, e);
          current(jc, e) = s.next(jc, e);
          if (s.previous != nullptr) (*s.previous)(jc, e) = s.next(jc, e);
        }
      },
      [&](Real last) { return ReadConcentrationRecord(m, s, e, last); });
}

// The three series of one external head.  The copies cover layers 2 to
// LAYER_COUNT - 1 and every active constituent ("AGE" included, whose next
// values stay 0).  A concentration series whose group holds no record has
// no next day to wait for: it is not advanced and takes no part in the
// earliest next-record day.
void AdvanceHead(Model& m, const HeadSeries& h, Int jb, Real& next_input_day) {
  const BoundaryInputWork& b = m.boundary;
  const Int last_layer = m.LAYER_COUNT - 1;
  AdvanceValue(m, h.elevation, jb, h.elevation_current(jb), next_input_day);
  Advance(
      m, h.t_next_day(jb), next_input_day,
      [&] {
        h.t_previous_day(jb) = h.t_next_day(jb);
        for (Int k = 2; k <= last_layer; ++k) {
          h.t_current(k, jb) = h.t_previous(k, jb) = h.t_next(k, jb);
        }
      },
      [&](Real last) { return ReadHeadTemperatureRecord(m, h, jb, last); });
  if (!m.CONSTITUENTS_ACTIVE || b.HEAD_GROUP_SIZE == 0) return;
  Advance(
      m, h.c_next_day(jb), next_input_day,
      [&] {
        h.c_previous_day(jb) = h.c_next_day(jb);
        for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
          const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
          for (Int k = 2; k <= last_layer; ++k) {
            h.c_current(k, jc, jb) = h.c_previous(k, jc, jb) = h.c_next(k, jc, jb);
          }
        }
      },
      [&](Real last) { return ReadHeadConcentrationGroup(m, h, jb, last); });
}

// The per-waterbody process switches, after every series has moved: they
// clear the previous and next values too, so the interpolation keeps the
// suppressed values at 0.
void ApplyProcessSwitches(Model& m) {
  BoundaryInputWork& b = m.boundary;
  bool any_inflows_off = false;
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
      if (m.INFLOWS_OFF(jw)) {
        m.QIN(jb) = m.QIN_INPUT(jb) = b.QIN_PREVIOUS(jb) = b.QIN_NEXT(jb) = 0.0;
        m.QDTR(jb) = b.QDTR_PREVIOUS(jb) = b.QDTR_NEXT(jb) = 0.0;
        m.PRECIPITATION_RATE(jb) = b.PRECIPITATION_RATE_NEXT(jb) = 0.0;
      }
      if (m.OUTFLOWS_OFF(jw)) {
        for (Int js = 1; js <= m.MAX_BRANCH_STRUCTURES; ++js) {
          m.QSTR(js, jb) = b.QSTR_PREVIOUS(js, jb) = b.QSTR_NEXT(js, jb) = 0.0;
        }
      }
    }
    if (m.WIND_OFF(jw)) m.WIND_SPEED(jw) = b.WIND_SPEED_PREVIOUS(jw) = b.WIND_SPEED_NEXT(jw) = 0.0;
    if (m.SHORT_WAVE_INPUT(jw) && m.HEAT_EXCHANGE_OFF(jw)) {
      m.SRON(jw) = b.SRON_PREVIOUS(jw) = b.SRON_NEXT(jw) = 0.0;
    }
    any_inflows_off = any_inflows_off || m.INFLOWS_OFF(jw);
  }
  if (!any_inflows_off) return;
  for (Int jt = 1; jt <= m.TRIBUTARY_COUNT; ++jt) {
    m.QTR(jt) = b.QTR_PREVIOUS(jt) = b.QTR_NEXT(jt) = 0.0;
  }
  for (Int w = 1; w <= m.WITHDRAWAL_COUNT; ++w) m.QWD(w) = 0.0;
  m.Q_GROUP.Fill(0.0);
  b.Q_GROUP_PREVIOUS.Fill(0.0);
  m.Q_GROUP_NEXT.Fill(0.0);
}

}  // namespace

void ReadTimeVaryingInputs(Model& m, Real& next_input_day) {
  BoundaryInputWork& b = m.boundary;
  const BoundarySeries series = DescribeSeries(m);
  next_input_day = kNoNextRecord;

  // 1. Wind sheltering, one record for all segments.
  Advance(
      m, b.WIND_SHELTER_NEXT_DAY, next_input_day,
      [&] { CopyWhole(b.WIND_SHELTERING_NEXT, m.WIND_SHELTERING); },
      [&](Real last) { return ReadWindShelterRecord(m, last); });

  // 2-3. Meteorology and light extinction, waterbody by waterbody.
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    Advance(
        m, b.METEOROLOGY_NEXT_DAY(jw), next_input_day, [&] { ConsumeMeteorologyRecord(m, jw); },
        [&](Real last) { return ReadMeteorologyRecord(m, jw, last); });
    if (m.EXTINCTION_INPUT(jw)) {
      AdvanceValue(m, series.extinction, jw, m.WATER_LIGHT_EXTINCTION(jw), next_input_day);
    }
  }

  // 4-5. Withdrawal-group flows, which set the withdrawal flows with the
  // blend ratios in force, and blending targets.
  if (m.WITHDRAWAL_COUNT > 0) {
    Advance(
        m, b.WITHDRAWAL_GROUP_FLOW_NEXT_DAY, next_input_day, [&] { ConsumeGroupFlowRecord(m); },
        [&](Real last) {
          return ReadGroupRecord(m, b.WITHDRAWAL_GROUP_FLOW_UNIT, m.Q_GROUP_NEXT, last);
        });
    if (m.SLIDE_WITHDRAWALS_PRESENT) {
      Advance(
          m, b.BLEND_TARGET_NEXT_DAY, next_input_day, [&] { ConsumeBlendTargetRecord(m); },
          [&](Real last) {
            return ReadGroupRecord(m, b.BLEND_TARGET_UNIT, b.GROUP_BLEND_TARGET_NEXT, last);
          });
    }
  }

  // 6-8. Tributaries, tributary by tributary.
  if (m.TRIBUTARIES_ON) {
    for (Int jt = 1; jt <= m.TRIBUTARY_COUNT; ++jt) {
      AdvanceValue(m, series.tributary_flow, jt, m.QTR(jt), next_input_day);
      AdvanceValue(m, series.tributary_temperature, jt, m.TTR(jt), next_input_day);
      AdvanceConcentrations(m, series.tributary_concentrations, jt, m.CTR, next_input_day);
    }
  }

  // 9-24. Branch by branch, every enabled series in this order.
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
      if (m.UPSTREAM_FLOW_BOUNDARY(jb) && !m.UPSTREAM_FED_BY_BRANCH(jb)) {
        AdvanceValue(m, series.inflow, jb, m.QIN_INPUT(jb), next_input_day);
        AdvanceValue(m, series.inflow_temperature, jb, m.TIN_INPUT(jb), next_input_day);
        AdvanceConcentrations(m, series.inflow_concentrations, jb, m.CIN_INPUT, next_input_day);
      }
      if (m.DOWNSTREAM_FLOW_BOUNDARY(jb) && m.N_STRUCTURES(jb) > 0) {
        Advance(
            m, b.STRUCTURE_OUTFLOW_NEXT_DAY(jb), next_input_day,
            [&] {
              b.STRUCTURE_OUTFLOW_PREVIOUS_DAY(jb) = b.STRUCTURE_OUTFLOW_NEXT_DAY(jb);
              for (Int js = 1; js <= m.N_STRUCTURES(jb); ++js) {
                m.QSTR(js, jb) = b.QSTR_PREVIOUS(js, jb) = b.QSTR_NEXT(js, jb);
              }
            },
            [&](Real last) { return ReadStructureFlowRecord(m, jb, last); });
      }
      if (m.DISTRIBUTED_TRIBUTARY_ON(jb)) {
        AdvanceValue(m, series.distributed, jb, m.QDTR(jb), next_input_day);
        AdvanceValue(m, series.distributed_temperature, jb, m.TDTR(jb), next_input_day);
        AdvanceConcentrations(m, series.distributed_concentrations, jb, m.CDT, next_input_day);
      }
      if (m.PRECIPITATION(jw)) {
        AdvanceValue(m, series.precipitation, jb, m.PRECIPITATION_RATE(jb), next_input_day);
        AdvanceValue(m, series.precipitation_temperature, jb, m.T_PRECIPITATION(jb),
                     next_input_day);
        AdvanceConcentrations(m, series.precipitation_concentrations, jb, m.C_PRECIPITATION,
                              next_input_day);
      }
      if (m.UPSTREAM_EXTERNAL_HEAD(jb)) AdvanceHead(m, series.upstream_head, jb, next_input_day);
      if (m.DOWNSTREAM_EXTERNAL_HEAD(jb))
        AdvanceHead(m, series.downstream_head, jb, next_input_day);
    }
  }

  // 25. Gate openings, one record for all gates.
  if (m.GATES_PRESENT) {
    Advance(
        m, b.GATE_OPENING_NEXT_DAY, next_input_day, [&] { ApplyGateRecord(m); },
        [&](Real last) { return ReadGateRecord(m, last); });
  }

  ApplyProcessSwitches(m);
}

}  // namespace rv
