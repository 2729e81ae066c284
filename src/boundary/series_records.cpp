/*
 * Ties the model's boundary arrays to the record reader: which file fills which array, in what
 * shape and within what range. The Read functions put one record into the "next" arrays and return
 * its day, which the caller stores as the next day. The Consume functions move "next" into the
 * current and previous values. A record must therefore be consumed before the following one is
 * read, because reading overwrites "next" in place.
 */
#include "boundary/series_records.h"

#include "boundary/record_reader.h"
#include "model/model.h"

namespace rv {

namespace {

constexpr Real kShortWaveFactor = 0.94;  // share of the read short-wave radiation kept
constexpr Int kMeteorologyValues = 5;    // without the short-wave radiation
constexpr Int kShadeSectors = 18;        // 20-degree azimuth sectors of the horizon angle
// The largest flow a boundary series may give, m3/s: fifty times the flood of
// the largest river.  Beyond it a basin's surface leaves the grid within a
// step and the solution is no longer water.
constexpr Real kLargestFlow = 1.0e7;
// Worded to complete the message of RequireLastValue, "... the range of a flow, m3/s".
constexpr std::string_view kFlowWhat = "a flow, m3/s";

// Shading-file fields 1 to 9, in field order; 10 to 27 are the sectors of
// the horizon angle, 28 and 29 the shade window.
constexpr Array<Real, 1> StructureArrays::*kShadeFields[] = {
    &StructureArrays::SHADE_INPUT,
    &StructureArrays::LEFT_BANK_VEGETATION_TOP,
    &StructureArrays::RIGHT_BANK_VEGETATION_TOP,
    &StructureArrays::LEFT_BANK_VEGETATION_DISTANCE,
    &StructureArrays::RIGHT_BANK_VEGETATION_DISTANCE,
    &StructureArrays::LEFT_BANK_SHADE_DENSITY_WINDOW,
    &StructureArrays::LEFT_BANK_SHADE_DENSITY,
    &StructureArrays::RIGHT_BANK_SHADE_DENSITY_WINDOW,
    &StructureArrays::RIGHT_BANK_SHADE_DENSITY,
};
// 9 + 18 + 2 = 29: a field added to the table without a matching change of the line's layout fails
// to compile.
static_assert(std::size(kShadeFields) + kShadeSectors + 2 == kShadingFieldCount);

// For records without a range of their own; their values meet just the reader's general size
// limit.
template <class Dest>
Real Read(Model& m, Int unit, RecordShape shape, Int count, Real earlier_day, Dest&& dest) {
  return ReadRecord(m.boundary.reader, m.io, unit, shape, count, earlier_day, dest);
}

}  // namespace

// The entries stand for the model's own arrays, so days and values written through them are the
// model's state and last from one advance to the next. The table itself holds no progress and can
// be built again on each call.
BoundarySeries DescribeSeries(Model& m) {
  BoundaryInputWork& b = m.boundary;
  // The initializers are positional and must follow the member order of BoundarySeries and of each
  // series type; two arrays of the same type swapped here would still compile. A null previous
  // array, as for precipitation, means that neither a previous value nor a previous day is kept. A
  // limit takes effect where its wording is given too, here for the tributary, inflow and
  // distributed flows.
  return {
      {b.EXTINCTION_UNIT, b.EXTINCTION_PREVIOUS_DAY, b.EXTINCTION_NEXT_DAY, &b.EXTINCTION_PREVIOUS,
       b.EXTINCTION_NEXT},
      {b.QTR_UNIT, b.QTR_PREVIOUS_DAY, b.QTR_NEXT_DAY, &b.QTR_PREVIOUS, b.QTR_NEXT, kLargestFlow,
       kFlowWhat},
      {b.TTR_UNIT, b.TTR_PREVIOUS_DAY, b.TTR_NEXT_DAY, &b.TTR_PREVIOUS, b.TTR_NEXT},
      {b.CTR_UNIT, b.CTR_PREVIOUS_DAY, b.CTR_NEXT_DAY, &b.CTR_PREVIOUS, b.CTR_NEXT,
       m.TRIBUTARY_CONSTITUENT_COUNT, m.TRIBUTARY_CONSTITUENT_LIST, b.CTR_FILE_ON},
      {b.QIN_UNIT, b.QIN_PREVIOUS_DAY, b.QIN_NEXT_DAY, &b.QIN_PREVIOUS, b.QIN_NEXT, kLargestFlow,
       kFlowWhat},
      {b.TIN_UNIT, b.TIN_PREVIOUS_DAY, b.TIN_NEXT_DAY, &b.TIN_PREVIOUS, b.TIN_NEXT},
      {b.CIN_UNIT, b.CIN_PREVIOUS_DAY, b.CIN_NEXT_DAY, &b.CIN_PREVIOUS, b.CIN_NEXT,
       m.INFLOW_CONSTITUENT_COUNT, m.INFLOW_CONSTITUENT_LIST, b.CIN_FILE_ON},
      {b.PRECIPITATION_UNIT, b.PRECIPITATION_PREVIOUS_DAY, b.PRECIPITATION_NEXT_DAY, nullptr,
       b.PRECIPITATION_RATE_NEXT},
      {b.T_PRECIPITATION_UNIT, b.T_PRECIPITATION_PREVIOUS_DAY, b.T_PRECIPITATION_NEXT_DAY, nullptr,
       b.T_PRECIPITATION_NEXT},
      {b.C_PRECIPITATION_UNIT, b.C_PRECIPITATION_PREVIOUS_DAY, b.C_PRECIPITATION_NEXT_DAY, nullptr,
       b.C_PRECIPITATION_NEXT, m.PRECIPITATION_CONSTITUENT_COUNT, m.PRECIPITATION_CONSTITUENT_LIST,
       b.C_PRECIPITATION_FILE_ON},
      {b.QDTR_UNIT, b.QDTR_PREVIOUS_DAY, b.QDTR_NEXT_DAY, &b.QDTR_PREVIOUS, b.QDTR_NEXT,
       kLargestFlow, kFlowWhat},
      {b.TDTR_UNIT, b.TDTR_PREVIOUS_DAY, b.TDTR_NEXT_DAY, &b.TDTR_PREVIOUS, b.TDTR_NEXT},
      {b.CDT_UNIT, b.CDT_PREVIOUS_DAY, b.CDT_NEXT_DAY, &b.CDT_PREVIOUS, b.CDT_NEXT,
       m.DISTRIBUTED_TRIBUTARY_CONSTITUENT_COUNT, m.DISTRIBUTED_TRIBUTARY_CONSTITUENT_LIST,
       b.CDT_FILE_ON},
      {m.ELUH_FILE,
       m.T_UPSTREAM_HEAD_FILE,
       m.C_UPSTREAM_HEAD_FILE,
       m.BRANCH_UPSTREAM_SEGMENT,
       {b.ELUH_UNIT, b.ELUH_PREVIOUS_DAY, b.ELUH_NEXT_DAY, &b.ELUH_PREVIOUS, b.ELUH_NEXT},
       m.ELUH,
       b.T_UPSTREAM_HEAD_UNIT,
       b.T_UPSTREAM_HEAD_PREVIOUS_DAY,
       b.T_UPSTREAM_HEAD_NEXT_DAY,
       b.T_UPSTREAM_HEAD_PREVIOUS,
       b.T_UPSTREAM_HEAD_NEXT,
       m.T_UPSTREAM_HEAD,
       b.C_UPSTREAM_HEAD_UNIT,
       b.C_UPSTREAM_HEAD_PREVIOUS_DAY,
       b.C_UPSTREAM_HEAD_NEXT_DAY,
       b.C_UPSTREAM_HEAD_PREVIOUS,
       b.C_UPSTREAM_HEAD_NEXT,
       m.C_UPSTREAM_HEAD},
      {m.ELDH_FILE,
       m.T_DOWNSTREAM_HEAD_FILE,
       m.C_DOWNSTREAM_HEAD_FILE,
       m.BRANCH_DOWNSTREAM_SEGMENT,
       {b.ELDH_UNIT, b.ELDH_PREVIOUS_DAY, b.ELDH_NEXT_DAY, &b.ELDH_PREVIOUS, b.ELDH_NEXT},
       m.ELDH,
       b.T_DOWNSTREAM_HEAD_UNIT,
       b.T_DOWNSTREAM_HEAD_PREVIOUS_DAY,
       b.T_DOWNSTREAM_HEAD_NEXT_DAY,
       b.T_DOWNSTREAM_HEAD_PREVIOUS,
       b.T_DOWNSTREAM_HEAD_NEXT,
       m.T_DOWNSTREAM_HEAD,
       b.C_DOWNSTREAM_HEAD_UNIT,
       b.C_DOWNSTREAM_HEAD_PREVIOUS_DAY,
       b.C_DOWNSTREAM_HEAD_NEXT_DAY,
       b.C_DOWNSTREAM_HEAD_PREVIOUS,
       b.C_DOWNSTREAM_HEAD_NEXT,
       m.C_DOWNSTREAM_HEAD},
  };
}

// Leaves the unit at the first line after the header, where the first record or shading line is
// expected.
void OpenSeriesFile(Model& m, Int unit, const Text<72>& name) {
  m.io.OpenExisting(unit, name.View());
  m.boundary.reader.SkipHeader(m.io, unit);
}

// Lines are matched to segments by their order alone, since the segment number in columns 1-8 is
// not read. The loops must keep the order of the file. The reader counts columns 1-8 as its field
// 1, so its messages number the fields one higher than the table above: sector 1 is the tenth
// value, but field 11, columns 81-88.
void ReadShadingTable(Model& m, Int unit) {
  BoundaryRecordReader& reader = m.boundary.reader;
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
    reader.BeginShadingLine(m.io, unit, i);
    for (Array<Real, 1> StructureArrays::*field : kShadeFields) (m.*field)(i) = reader.NextValue();
    for (Int sector = 1; sector <= kShadeSectors; ++sector) {
      m.TOPOGRAPHIC_SHADE_ANGLE(i, sector) = reader.NextValue();
    }
    m.SHADE_WINDOW_FIRST_DAY(i) = reader.NextValue();
    m.SHADE_WINDOW_LAST_DAY(i) = reader.NextValue();
  }
}

// One coefficient for each segment, 9 to a line: 30 segments take four lines, the last with 3
// values. They wait in the "next" array until the record comes due.
Real ReadWindShelterRecord(Model& m, Real earlier_day) {
  BoundaryInputWork& b = m.boundary;
  // A coefficient scales the wind of its segment: 0 shelters it whole; no
  // segment's wind is made ten times as strong, and none blows backwards.
  return ReadRecord(
      b.reader, m.io, b.WIND_SHELTER_UNIT, RecordShape::kWrapped, m.SEGMENT_COUNT, earlier_day,
      [&](Int i) -> Real& { return b.WIND_SHELTERING_NEXT(i); },
      [&](Int) { b.reader.RequireLastValue(0.0, 10.0, "a wind sheltering coefficient"); });
}

Real ReadMeteorologyRecord(Model& m, Int jw, Real earlier_day) {
  BoundaryInputWork& b = m.boundary;
  const bool short_wave = m.SHORT_WAVE_INPUT(jw);
  // In the order of the file's columns. The short-wave radiation must stay last, because leaving
  // it out is done by reading 5 values instead of 6.
  Array<Real, 1>* const fields[] = {&b.TAIR_NEXT, &b.TDEW_NEXT,  &b.WIND_SPEED_NEXT,
                                    &b.PHI_NEXT,  &b.CLOUD_NEXT, &b.SRON_NEXT};
  // What the air can be near a water surface: temperatures (deg C), a wind
  // speed (m/s) that is not negative, the cloud cover (0 .. 10) and a
  // short-wave radiation (W/m2) that is not negative; beyond them the heat
  // exchange and the wind stress overflow.
  const auto check = [&](Int k) {
    // k counts the values from 1 in the order of `fields`; the fourth, PHI, has no range here.
    if (k <= 2) b.reader.RequireLastValue(-100.0, 100.0, "an air or dew-point temperature, deg C");
    if (k == 3) b.reader.RequireLastValue(0.0, 200.0, "a wind speed, m/s");
    if (k == 5) b.reader.RequireLastValue(0.0, 10.0, "a cloud cover");
    if (k == 6) b.reader.RequireLastValue(0.0, 1.0e4, "a short-wave radiation, W/m2");
  };
  const Real day = ReadRecord(b.reader, m.io, b.METEOROLOGY_UNIT(jw), RecordShape::kSingleLine,
                              kMeteorologyValues + (short_wave ? 1 : 0), earlier_day,
                              [&](Int k) -> Real& { return (*fields[k - 1])(jw); }, check);
  // Applied once, as the record is read and after the range check on the raw value: 1000 W/m2 in
  // the file becomes 940. The previous and current values are copied from this one and must not be
  // scaled again.
  if (short_wave) b.SRON_NEXT(jw) = b.SRON_NEXT(jw) * kShortWaveFactor;
  return day;
}

// Serves both the group flows and the blend targets; the caller picks the unit and the array to
// fill.
Real ReadGroupRecord(Model& m, Int unit, Array<Real, 1>& next, Real earlier_day) {
  return Read(m, unit, RecordShape::kWrapped, m.WITHDRAWAL_GROUP_COUNT, earlier_day,
              [&](Int g) -> Real& { return next(g); });
}

// The range is symmetric, so a negative flow is accepted.
Real ReadStructureFlowRecord(Model& m, Int jb, Real earlier_day) {
  BoundaryInputWork& b = m.boundary;
  return ReadRecord(
      b.reader, m.io, b.STRUCTURE_OUTFLOW_UNIT(jb), RecordShape::kWrapped, m.N_STRUCTURES(jb),
      earlier_day, [&](Int js) -> Real& { return b.QSTR_NEXT(js, jb); },
      [&](Int) { b.reader.RequireLastValue(-kLargestFlow, kLargestFlow, kFlowWhat); });
}

// All gates stand on one line, however long. What a value means depends on the gate's type and is
// settled in ApplyGateRecord.
Real ReadGateRecord(Model& m, Real earlier_day) {
  BoundaryInputWork& b = m.boundary;
  return Read(m, b.GATE_OPENING_UNIT, RecordShape::kSingleLine, m.GATE_COUNT, earlier_day,
              [&](Int jg) -> Real& { return b.GATE_OPENING_NEXT(jg); });
}

// `e` is a waterbody, tributary or branch, whichever the series is indexed by.
Real ReadValueRecord(Model& m, const ValueSeries& s, Int e, Real earlier_day) {
  BoundaryRecordReader& reader = m.boundary.reader;
  return ReadRecord(reader, m.io, s.unit(e), RecordShape::kSingleLine, 1, earlier_day,
                    [&](Int) -> Real& { return s.next(e); },
                    [&](Int) {
                      if (!s.what.empty()) reader.RequireLastValue(-s.largest, s.largest, s.what);
                    });
}

// The file's columns follow the entity's constituent list, not the constituent numbers. With a
// list of 3 and 7, the second value, columns 17-24, goes to next(7, e). Constituents not listed
// keep the values they had.
Real ReadConcentrationRecord(Model& m, const ConcentrationSeries& s, Int e, Real earlier_day) {
  return Read(m, s.unit(e), RecordShape::kSingleLine, s.count(e), earlier_day,
              [&](Int j) -> Real& { return s.next(s.list(j, e), e); });
}

// Value k belongs to layer k + 1, so the record runs from layer 2 down to the bottom layer of the
// branch's end segment. With a bottom layer of 12 it has 11 values, 9 on the first line and 2 on a
// continuation line. Layers below the bottom are not written.
Real ReadHeadTemperatureRecord(Model& m, const HeadSeries& h, Int jb, Real earlier_day) {
  const Int bottom = m.K_BOTTOM(h.end_segment(jb));
  return Read(m, h.t_unit(jb), RecordShape::kWrapped, bottom - 1, earlier_day,
              [&](Int k) -> Real& { return h.t_next(k + 1, jb); });
}

// A group is one complete record after another, each with its own day and bottom - 1 values. The
// day is handed from record to record so that an early end of the file names the record read last,
// and the last record's day stands for the whole group. An empty group reads nothing and returns
// earlier_day, on which Advance would loop without end; AdvanceHead returns before that happens.
Real ReadHeadConcentrationGroup(Model& m, const HeadSeries& h, Int jb, Real earlier_day) {
  const BoundaryInputWork& b = m.boundary;
  const Int bottom = m.K_BOTTOM(h.end_segment(jb));
  Real day = earlier_day;
  for (Int j = 1; j <= b.HEAD_GROUP_SIZE; ++j) {
    const Int jc = b.HEAD_GROUP_CONSTITUENTS(j);
    day = Read(m, h.c_unit(jb), RecordShape::kWrapped, bottom - 1, day,
               [&](Int k) -> Real& { return h.c_next(k + 1, jc, jb); });
  }
  return day;
}

void ConsumeMeteorologyRecord(Model& m, Int jw) {
  BoundaryInputWork& b = m.boundary;
  // Must run before the next record is read, since its day then replaces this one. The previous
  // day and the previous values have to come from the same record for interpolation between
  // records to hold.
  b.METEOROLOGY_PREVIOUS_DAY(jw) = b.METEOROLOGY_NEXT_DAY(jw);
  m.TAIR(jw) = b.TAIR_PREVIOUS(jw) = b.TAIR_NEXT(jw);
  m.TDEW(jw) = b.TDEW_PREVIOUS(jw) = b.TDEW_NEXT(jw);
  m.WIND_SPEED(jw) = b.WIND_SPEED_PREVIOUS(jw) = b.WIND_SPEED_NEXT(jw);
  m.PHI(jw) = b.PHI_PREVIOUS(jw) = b.PHI_NEXT(jw);
  m.CLOUD(jw) = b.CLOUD_PREVIOUS(jw) = b.CLOUD_NEXT(jw);
  // Without short-wave input the record has no such value, and SRON is left as it is.
  if (m.SHORT_WAVE_INPUT(jw)) m.SRON(jw) = b.SRON_PREVIOUS(jw) = b.SRON_NEXT(jw);
}

void ConsumeGroupFlowRecord(Model& m) {
  BoundaryInputWork& b = m.boundary;
  b.WITHDRAWAL_GROUP_FLOW_PREVIOUS_DAY = b.WITHDRAWAL_GROUP_FLOW_NEXT_DAY;
  // All groups are set before the withdrawals, which look up their group's new flow: a group flow
  // of 10 and a ratio of 0.3 give a withdrawal of 3.
  for (Int g = 1; g <= m.WITHDRAWAL_GROUP_COUNT; ++g) {
    m.Q_GROUP(g) = b.Q_GROUP_PREVIOUS(g) = m.Q_GROUP_NEXT(g);
  }
  for (Int w = 1; w <= m.WITHDRAWAL_COUNT; ++w) {
    m.QWD(w) = m.Q_GROUP(m.WITHDRAWAL_GROUP(w)) * m.WITHDRAWAL_BLEND_RATIO(w);
  }
}

// Only the targets change here; the blend ratios and the withdrawal flows already set from them
// stay as they are.
void ConsumeBlendTargetRecord(Model& m) {
  BoundaryInputWork& b = m.boundary;
  b.BLEND_TARGET_PREVIOUS_DAY = b.BLEND_TARGET_NEXT_DAY;
  for (Int g = 1; g <= m.WITHDRAWAL_GROUP_COUNT; ++g) {
    m.GROUP_BLEND_TARGET(g) = b.GROUP_BLEND_TARGET_PREVIOUS(g) = b.GROUP_BLEND_TARGET_NEXT(g);
  }
}

// Gate records have no previous values, so an opening holds until the next record comes due.
void ApplyGateRecord(Model& m) {
  const BoundaryInputWork& b = m.boundary;
  for (Int jg = 1; jg <= m.GATE_COUNT; ++jg) {
    // The five leading blanks are part of the compared text. For this type the record gives the
    // sill elevation instead of an opening: 250.5 goes to EL_GATE_SILL, while the opening and both
    // exponents are set to 1. For other types the value is the opening itself, and sill and
    // exponents are left alone.
    if (m.GATE_INPUT_TYPE(jg) == "     ZGT") {
      m.EL_GATE_SILL(jg) = b.GATE_OPENING_NEXT(jg);
      m.GATE_OPENING(jg) = 1.0;
      m.GATE_FREE_OPENING_EXPONENT(jg) = 1.0;
      m.GATE_SUBMERGED_OPENING_EXPONENT(jg) = 1.0;
    } else {
      m.GATE_OPENING(jg) = b.GATE_OPENING_NEXT(jg);
    }
  }
}

}  // namespace rv
