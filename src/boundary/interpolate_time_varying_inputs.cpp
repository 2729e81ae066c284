// Boundary values of the model's day, interpolated between the previous and
// the next record of every series whose interpolation switch is on.
#include "boundary/series_records.h"
#include "boundary/time_varying_inputs.h"
#include "model/model.h"

namespace rv {

namespace {

// Weight of the previous record at `day`: 1 at the previous day, 0 at the
// next day, above 1 before the previous day (extrapolation along the line
// through both records).  Two records of the same day give the later one.
inline Real PreviousWeight(Real previous_day, Real next_day, Real day) {
  // Avoids a division by zero; a weight of 0 selects the next record alone.
  if (next_day == previous_day) return 0.0;
  // With records at days 10 and 14, day 11 gives 3/4 = 0.75, day 9 gives 1.25 and day 15 gives
  // -0.25.
  return (next_day - day) / (next_day - previous_day);
}

inline Real Interpolate(Real r, Real previous, Real next) {
  // The weight is not limited to 0 .. 1. Values 20 and 24 give 21 at r = 0.75, but 19 at r = 1.25,
  // outside both records.
  return r * previous + (1.0 - r) * next;
}

// Wind direction (rad) across the 2 pi wrap: when the two directions lie more
// than pi apart, the next one is first moved by 2 pi towards the previous
// one.  The result is not brought back into 0 .. 2 pi.
inline Real InterpolateDirection(Real r, Real previous, Real next) {
  constexpr Real kTwoPi = 2.0 * ModelScalars::PI;
  // Previous 6.0 and next 0.2 differ by 5.8, so next becomes about 6.48 and the midpoint about
  // 6.24. Without the shift it would be 3.1, nearly the opposite direction.
  if (previous - next > ModelScalars::PI) {
    next = next + kTwoPi;
  } else if (next - previous > ModelScalars::PI) {
    // The mirrored case can go below zero: previous 0.2 and next 6.0 give a midpoint of about
    // -0.04.
    next = next - kTwoPi;
  }
  return Interpolate(r, previous, next);
}

// value(i) := interpolation of previous(i) and next(i), i = 0 .. count-1.
inline void InterpolateRange(Real r, const Real* previous, const Real* next, Real* value,
                             Int count) {
  for (Int i = 0; i < count; ++i) value[i] = Interpolate(r, previous[i], next[i]);
}

void InterpolateValue(const ValueSeries& s, Int e, Real day, Real& current) {
  // The previous pointer is followed without a test, so a step series must not be passed here.
  current = Interpolate(PreviousWeight(s.previous_day(e), s.next_day(e), day), (*s.previous)(e),
                        s.next(e));
}

void InterpolateConcentrations(const ConcentrationSeries& s, Int e, Real day,
                               Array<Real, 2>& current) {
  // Without a file the current concentrations keep what they had.
  if (!s.file_on(e)) return;
  const Real r = PreviousWeight(s.previous_day(e), s.next_day(e), day);
  // Only listed constituents are written; the others in the column stay unchanged.
  for (Int j = 1; j <= s.count(e); ++j) {
    const Int jc = s.list(j, e);
    current(jc, e) = Interpolate(r, (*s.previous)(jc, e), s.next(jc, e));
  }
}

// Elevation, layers 2 .. LAYER_COUNT - 1 of the temperature profile and, with
// constituents, of every active constituent's profile.
void InterpolateHead(const Model& m, const HeadSeries& h, Int jb, Real day) {
  InterpolateValue(h.elevation, jb, day, h.elevation_current(jb));
  // The first and last layer are left out: 30 layers give 28 values, layers 2 to 29. With two
  // layers or fewer only the elevation is updated.
  const Int layers = m.LAYER_COUNT - 2;
  if (layers <= 0) return;
  const Real rt = PreviousWeight(h.t_previous_day(jb), h.t_next_day(jb), day);
  InterpolateRange(rt, &h.t_previous(2, jb), &h.t_next(2, jb), &h.t_current(2, jb), layers);
  // With an empty group no concentration record was read, so there is nothing to interpolate
  // between.
  if (!m.CONSTITUENTS_ACTIVE || m.boundary.HEAD_GROUP_SIZE == 0) return;
  const Real rc = PreviousWeight(h.c_previous_day(jb), h.c_next_day(jb), day);
  for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
    const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
    InterpolateRange(rc, &h.c_previous(2, jc, jb), &h.c_next(2, jc, jb), &h.c_current(2, jc, jb),
                     layers);
  }
}

}  // namespace

// Writes current values only; it reads no file and moves no record, so the stored records must
// already suit JDAY. A series with its switch off keeps its present value.
void InterpolateTimeVaryingInputs(Model& m) {
  BoundaryInputWork& b = m.boundary;
  const BoundarySeries series = DescribeSeries(m);
  const Real day = m.JDAY;

  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    if (m.METEOROLOGY_INTERPOLATE(jw)) {
      const Real previous_day = b.METEOROLOGY_PREVIOUS_DAY(jw);
      const Real next_day = b.METEOROLOGY_NEXT_DAY(jw);
      const Real r = PreviousWeight(previous_day, next_day, day);
      m.TDEW(jw) = Interpolate(r, b.TDEW_PREVIOUS(jw), b.TDEW_NEXT(jw));
      m.WIND_SPEED(jw) = Interpolate(r, b.WIND_SPEED_PREVIOUS(jw), b.WIND_SPEED_NEXT(jw));
      // The weight is 0 for equal days, but InterpolateDirection could still shift the next value
      // by 2 pi: 6.0 and 0.2 would give about 6.48. Taking PHI_NEXT directly keeps the recorded
      // 0.2.
      m.PHI(jw) = next_day == previous_day
                      ? b.PHI_NEXT(jw)
                      : InterpolateDirection(r, b.PHI_PREVIOUS(jw), b.PHI_NEXT(jw));
      m.TAIR(jw) = Interpolate(r, b.TAIR_PREVIOUS(jw), b.TAIR_NEXT(jw));
      m.CLOUD(jw) = Interpolate(r, b.CLOUD_PREVIOUS(jw), b.CLOUD_NEXT(jw));
      // Otherwise SRON is not an input series here and must not be overwritten.
      if (m.SHORT_WAVE_INPUT(jw)) m.SRON(jw) = Interpolate(r, b.SRON_PREVIOUS(jw), b.SRON_NEXT(jw));
    }
    if (m.EXTINCTION_INPUT(jw) && m.EXTINCTION_INTERPOLATE(jw)) {
      InterpolateValue(series.extinction, jw, day, m.WATER_LIGHT_EXTINCTION(jw));
    }
  }

  if (m.WITHDRAWAL_COUNT > 0) {
    // One weight serves all groups because they share one file and its record days.
    const Real r =
        PreviousWeight(b.WITHDRAWAL_GROUP_FLOW_PREVIOUS_DAY, b.WITHDRAWAL_GROUP_FLOW_NEXT_DAY, day);
    for (Int g = 1; g <= m.WITHDRAWAL_GROUP_COUNT; ++g) {
      if (!m.GROUP_INTERPOLATE(g)) continue;
      m.Q_GROUP(g) = Interpolate(r, b.Q_GROUP_PREVIOUS(g), m.Q_GROUP_NEXT(g));
      for (Int member = 1; member <= m.GROUP_WITHDRAWAL_COUNT(g); ++member) {
        const Int w = m.GROUP_WITHDRAWALS(member, g);
        // The group flow is split by ratio: 10 m3/s with a ratio of 0.3 gives this withdrawal 3
        // m3/s. It must follow the update of Q_GROUP, or the members would lag behind their group.
        m.QWD(w) = m.Q_GROUP(g) * m.WITHDRAWAL_BLEND_RATIO(w);
      }
    }
    if (m.SLIDE_WITHDRAWALS_PRESENT) {
      // The targets come from a file of their own, so they need a weight from its days.
      const Real rt = PreviousWeight(b.BLEND_TARGET_PREVIOUS_DAY, b.BLEND_TARGET_NEXT_DAY, day);
      for (Int g = 1; g <= m.WITHDRAWAL_GROUP_COUNT; ++g) {
        if (!m.GROUP_INTERPOLATE(g)) continue;
        m.GROUP_BLEND_TARGET(g) =
            Interpolate(rt, b.GROUP_BLEND_TARGET_PREVIOUS(g), b.GROUP_BLEND_TARGET_NEXT(g));
      }
    }
  }

  for (Int jt = 1; jt <= m.TRIBUTARY_COUNT; ++jt) {
    if (!m.TRIBUTARY_INTERPOLATE(jt)) continue;
    InterpolateValue(series.tributary_flow, jt, day, m.QTR(jt));
    InterpolateValue(series.tributary_temperature, jt, day, m.TTR(jt));
    InterpolateConcentrations(series.tributary_concentrations, jt, day, m.CTR);
  }

  for (Int jb = 1; jb <= m.BRANCH_COUNT; ++jb) {
    // A branch fed by another one has no records, and interpolating would put zeros over its
    // inflow. The results go to the _INPUT arrays, not to QIN, TIN and CIN.
    if (m.UPSTREAM_FLOW_BOUNDARY(jb) && !m.UPSTREAM_FED_BY_BRANCH(jb) && m.INFLOW_INTERPOLATE(jb)) {
      InterpolateValue(series.inflow, jb, day, m.QIN_INPUT(jb));
      InterpolateValue(series.inflow_temperature, jb, day, m.TIN_INPUT(jb));
      InterpolateConcentrations(series.inflow_concentrations, jb, day, m.CIN_INPUT);
    }
    if (m.DOWNSTREAM_FLOW_BOUNDARY(jb) && m.N_STRUCTURES(jb) > 0) {
      const Real r = PreviousWeight(b.STRUCTURE_OUTFLOW_PREVIOUS_DAY(jb),
                                    b.STRUCTURE_OUTFLOW_NEXT_DAY(jb), day);
      for (Int js = 1; js <= m.N_STRUCTURES(jb); ++js) {
        // The switch is per structure, so one branch can mix interpolated and stepped outflows
        // although they share one file.
        if (m.STRUCTURE_INTERPOLATE(js, jb)) {
          m.QSTR(js, jb) = Interpolate(r, b.QSTR_PREVIOUS(js, jb), b.QSTR_NEXT(js, jb));
        }
      }
    }
    if (m.DISTRIBUTED_TRIBUTARY_ON(jb) && m.DISTRIBUTED_TRIBUTARY_INTERPOLATE(jb)) {
      InterpolateValue(series.distributed, jb, day, m.QDTR(jb));
      InterpolateValue(series.distributed_temperature, jb, day, m.TDTR(jb));
      InterpolateConcentrations(series.distributed_concentrations, jb, day, m.CDT);
    }
    // One switch covers both heads of the branch.
    if (m.HEAD_INTERPOLATE(jb)) {
      if (m.UPSTREAM_EXTERNAL_HEAD(jb)) InterpolateHead(m, series.upstream_head, jb, day);
      if (m.DOWNSTREAM_EXTERNAL_HEAD(jb)) InterpolateHead(m, series.downstream_head, jb, day);
    }
  }
}

}  // namespace rv
