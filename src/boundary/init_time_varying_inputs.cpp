// Start of the time-varying boundary inputs: storage, files, shading table
// and the first two records of every series.
#include <algorithm>

#include "boundary/record_reader.h"
#include "boundary/series_records.h"
#include "boundary/time_varying_inputs.h"
#include "model/model.h"

namespace rv {

namespace {

// Sizes every array from the model's counts, so those counts must be final before
// InitTimeVaryingInputs runs. The zero fill is relied on later: a series whose file is never
// opened keeps unit 0, days 0 and values 0, and CopyFirst hands those zeros on to the model.
void CreateStorage(Model& m) {
  BoundaryInputWork& b = m.boundary;
  const Int nw = m.WATERBODY_COUNT;
  const Int nb = m.BRANCH_COUNT;
  const Int nt = m.TRIBUTARY_COUNT;
  const Int nc = m.CONSTITUENT_COUNT;
  const Int nl = m.LAYER_COUNT;
  // Loops over groups elsewhere run to WITHDRAWAL_GROUP_COUNT, so that count must not exceed
  // WITHDRAWAL_COUNT or they would index past these arrays.
  const Int groups = m.WITHDRAWAL_COUNT;

  b.WIND_SHELTER_UNIT = 0;
  b.WIND_SHELTER_NEXT_DAY = 0.0;
  b.WIND_SHELTERING_NEXT.Create(m.SEGMENT_COUNT);

  CreateEach(nw, b.METEOROLOGY_UNIT, b.METEOROLOGY_PREVIOUS_DAY, b.METEOROLOGY_NEXT_DAY,
             b.TAIR_PREVIOUS, b.TDEW_PREVIOUS, b.WIND_SPEED_PREVIOUS, b.PHI_PREVIOUS,
             b.CLOUD_PREVIOUS, b.SRON_PREVIOUS, b.TAIR_NEXT, b.TDEW_NEXT, b.WIND_SPEED_NEXT,
             b.PHI_NEXT, b.CLOUD_NEXT, b.SRON_NEXT, b.EXTINCTION_UNIT, b.EXTINCTION_PREVIOUS_DAY,
             b.EXTINCTION_NEXT_DAY, b.EXTINCTION_PREVIOUS, b.EXTINCTION_NEXT);

  b.WITHDRAWAL_GROUP_FLOW_UNIT = 0;
  b.WITHDRAWAL_GROUP_FLOW_PREVIOUS_DAY = 0.0;
  b.WITHDRAWAL_GROUP_FLOW_NEXT_DAY = 0.0;
  b.BLEND_TARGET_UNIT = 0;
  b.BLEND_TARGET_PREVIOUS_DAY = 0.0;
  b.BLEND_TARGET_NEXT_DAY = 0.0;
  CreateEach(groups, b.Q_GROUP_PREVIOUS, b.GROUP_BLEND_TARGET_PREVIOUS, b.GROUP_BLEND_TARGET_NEXT);

  CreateEach(nt, b.QTR_UNIT, b.QTR_PREVIOUS_DAY, b.QTR_NEXT_DAY, b.QTR_PREVIOUS, b.QTR_NEXT,
             b.TTR_UNIT, b.TTR_PREVIOUS_DAY, b.TTR_NEXT_DAY, b.TTR_PREVIOUS, b.TTR_NEXT, b.CTR_UNIT,
             b.CTR_PREVIOUS_DAY, b.CTR_NEXT_DAY, b.CTR_FILE_ON);
  CreateEach(Extents(nc, nt), b.CTR_PREVIOUS, b.CTR_NEXT);

  CreateEach(nb, b.QIN_UNIT, b.QIN_PREVIOUS_DAY, b.QIN_NEXT_DAY, b.QIN_PREVIOUS, b.QIN_NEXT,
             b.TIN_UNIT, b.TIN_PREVIOUS_DAY, b.TIN_NEXT_DAY, b.TIN_PREVIOUS, b.TIN_NEXT, b.CIN_UNIT,
             b.CIN_PREVIOUS_DAY, b.CIN_NEXT_DAY, b.STRUCTURE_OUTFLOW_UNIT,
             b.STRUCTURE_OUTFLOW_PREVIOUS_DAY, b.STRUCTURE_OUTFLOW_NEXT_DAY, b.PRECIPITATION_UNIT,
             b.PRECIPITATION_PREVIOUS_DAY, b.PRECIPITATION_NEXT_DAY, b.PRECIPITATION_RATE_NEXT,
             b.T_PRECIPITATION_UNIT, b.T_PRECIPITATION_PREVIOUS_DAY, b.T_PRECIPITATION_NEXT_DAY,
             b.T_PRECIPITATION_NEXT, b.C_PRECIPITATION_UNIT, b.C_PRECIPITATION_PREVIOUS_DAY,
             b.C_PRECIPITATION_NEXT_DAY, b.QDTR_UNIT, b.QDTR_PREVIOUS_DAY, b.QDTR_NEXT_DAY,
             b.QDTR_PREVIOUS, b.QDTR_NEXT, b.TDTR_UNIT, b.TDTR_PREVIOUS_DAY, b.TDTR_NEXT_DAY,
             b.TDTR_PREVIOUS, b.TDTR_NEXT, b.CDT_UNIT, b.CDT_PREVIOUS_DAY, b.CDT_NEXT_DAY,
             b.ELUH_UNIT, b.ELUH_PREVIOUS_DAY, b.ELUH_NEXT_DAY, b.ELUH_PREVIOUS, b.ELUH_NEXT,
             b.T_UPSTREAM_HEAD_UNIT, b.T_UPSTREAM_HEAD_PREVIOUS_DAY, b.T_UPSTREAM_HEAD_NEXT_DAY,
             b.C_UPSTREAM_HEAD_UNIT, b.C_UPSTREAM_HEAD_PREVIOUS_DAY, b.C_UPSTREAM_HEAD_NEXT_DAY,
             b.ELDH_UNIT, b.ELDH_PREVIOUS_DAY, b.ELDH_NEXT_DAY, b.ELDH_PREVIOUS, b.ELDH_NEXT,
             b.T_DOWNSTREAM_HEAD_UNIT, b.T_DOWNSTREAM_HEAD_PREVIOUS_DAY,
             b.T_DOWNSTREAM_HEAD_NEXT_DAY, b.C_DOWNSTREAM_HEAD_UNIT,
             b.C_DOWNSTREAM_HEAD_PREVIOUS_DAY, b.C_DOWNSTREAM_HEAD_NEXT_DAY, b.CIN_FILE_ON,
             b.CDT_FILE_ON, b.C_PRECIPITATION_FILE_ON);
  CreateEach(Extents(nc, nb), b.CIN_PREVIOUS, b.CIN_NEXT, b.C_PRECIPITATION_NEXT, b.CDT_PREVIOUS,
             b.CDT_NEXT);
  CreateEach(Extents(m.MAX_BRANCH_STRUCTURES, nb), b.QSTR_PREVIOUS, b.QSTR_NEXT);
  // Layer has to stay the first index: InterpolateHead takes the address of layer 2 and steps
  // through the profile with a plain pointer.
  CreateEach(Extents(nl, nb), b.T_UPSTREAM_HEAD_PREVIOUS, b.T_UPSTREAM_HEAD_NEXT,
             b.T_DOWNSTREAM_HEAD_PREVIOUS, b.T_DOWNSTREAM_HEAD_NEXT);
  CreateEach(Extents(nl, nc, nb), b.C_UPSTREAM_HEAD_PREVIOUS, b.C_UPSTREAM_HEAD_NEXT,
             b.C_DOWNSTREAM_HEAD_PREVIOUS, b.C_DOWNSTREAM_HEAD_NEXT);

  b.GATE_OPENING_UNIT = 0;
  b.GATE_OPENING_NEXT_DAY = 0.0;
  b.GATE_OPENING_NEXT.Create(m.GATE_COUNT);

  // SetHeadGroup counts up from this value, so it must be 0 before that call.
  b.HEAD_GROUP_SIZE = 0;
  b.HEAD_GROUP_CONSTITUENTS.Create(nc);
}

// The constituents of one time of a head concentration-profile file: the
// active ones in active-list order, without the one labelled "AGE".
void SetHeadGroup(Model& m) {
  BoundaryInputWork& b = m.boundary;
  // With active constituents 3, 7 and 9, of which 7 is labelled "AGE", the list becomes 3, 9 and
  // the size 2. An empty active list leaves the size at 0, and StartHead then reads no
  // concentration records.
  for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
    const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
    std::string_view label = m.CONSTITUENT_LABEL(jc).View();
    // Leading blanks are dropped so that a right-aligned label still matches. For an all-blank
    // label find_first_not_of returns npos, and the minimum with the size removes the whole label
    // instead of running past its end.
    label.remove_prefix(std::min(label.find_first_not_of(' '), label.size()));
    if (Text<8>(label) == "AGE") continue;
    // The size is raised before it is used as index, so the first entry lands at 1. A second call
    // without a reset would append the same constituents again.
    b.HEAD_GROUP_CONSTITUENTS(++b.HEAD_GROUP_SIZE) = jc;
  }
}

// The common pattern of a series with one file per entity: the file is
// opened on the next unit of the counter, its first record goes to the
// previous day and the next values, the next values are copied to the
// current and previous values, and the second record goes to the next day
// and the next values.  A step series has no previous values.
void OpenFirst(Model& m, Int& counter, const Text<72>& name, const ValueSeries& s, Int e) {
  // The unit is the counter's value before the increment: a counter of 40 gives this file unit 40
  // and leaves 41 for the next one. The order of the OpenFirst calls therefore fixes the unit
  // numbers.
  s.unit(e) = counter++;
  OpenSeriesFile(m, s.unit(e), name);
  // kFirstRecord takes the place of the preceding record's day, which does not exist yet.
  // ReadSecond passes the day stored here instead.
  s.previous_day(e) = ReadValueRecord(m, s, e, kFirstRecord);
}

// Has to run between OpenFirst and ReadSecond: the second read overwrites the next values, and the
// first record would be lost.
void CopyFirst(const ValueSeries& s, Int e, Real& current) {
  current = s.next(e);
  // A null pointer marks a step series; only the current value is set then.
  if (s.previous != nullptr) (*s.previous)(e) = s.next(e);
}

// Afterwards the current and previous values still hold the first record and the next value holds
// the second, so the first interpolation interval is complete.
void ReadSecond(Model& m, const ValueSeries& s, Int e) {
  s.next_day(e) = ReadValueRecord(m, s, e, s.previous_day(e));
}

// Without a file the function returns before touching the counter, so no unit is skipped and the
// entity's unit and days stay 0.
void OpenFirst(Model& m, Int& counter, const Text<72>& name, const ConcentrationSeries& s, Int e) {
  if (!s.file_on(e)) return;
  s.unit(e) = counter++;
  OpenSeriesFile(m, s.unit(e), name);
  s.previous_day(e) = ReadConcentrationRecord(m, s, e, kFirstRecord);
}

// Every constituent of the entity, listed or not.
void CopyFirst(const ConcentrationSeries& s, Int e, Array<Real, 2>& current) {
  // Runs even when the entity has no concentration file. Entries that no record has filled are
  // still zero from CreateStorage, so the model's current concentrations start at zero there
  // rather than at leftover values.
  for (Int jc = 1; jc <= s.next.Count(1); ++jc) {
    current(jc, e) = s.next(jc, e);
    if (s.previous != nullptr) (*s.previous)(jc, e) = s.next(jc, e);
  }
}

void ReadSecond(Model& m, const ConcentrationSeries& s, Int e) {
  // Same test as in OpenFirst; without it the read would go to unit 0, which was never opened for
  // this series.
  if (s.file_on(e)) s.next_day(e) = ReadConcentrationRecord(m, s, e, s.previous_day(e));
}

// The flow (or rate), temperature and concentration series of one entity,
// opened in that order; the concentration file only where it is read.
struct FlowSeries {
  // These are references, so the BoundarySeries they are taken from must outlive this struct.
  const ValueSeries& flow;
  const ValueSeries& temperature;
  const ConcentrationSeries& concentrations;
};

// References to file names, built in braces at the call and used only while that call runs.
struct FlowFiles {
  const Text<72>& flow;
  const Text<72>& temperature;
  const Text<72>& concentrations;
};

// Takes two or three units. From a counter of 50, flow gets 50 and temperature 51; the counter
// ends at 52 without a concentration file and at 53 with one.
void OpenFirst(Model& m, Int& counter, Int e, const FlowSeries& s, const FlowFiles& files) {
  OpenFirst(m, counter, files.flow, s.flow, e);
  OpenFirst(m, counter, files.temperature, s.temperature, e);
  OpenFirst(m, counter, files.concentrations, s.concentrations, e);
}

// Flow and temperature arrive as the entity's own elements, but the concentrations as the whole
// array, because the column for e is picked inside.
void CopyFirst(Int e, const FlowSeries& s, Real& flow, Real& temperature,
               Array<Real, 2>& concentrations) {
  CopyFirst(s.flow, e, flow);
  CopyFirst(s.temperature, e, temperature);
  CopyFirst(s.concentrations, e, concentrations);
}

void ReadSecond(Model& m, Int e, const FlowSeries& s) {
  ReadSecond(m, s.flow, e);
  ReadSecond(m, s.temperature, e);
  ReadSecond(m, s.concentrations, e);
}

// The whole pattern for one entity at once.
void Start(Model& m, Int& counter, Int e, const FlowSeries& s, const FlowFiles& files, Real& flow,
           Real& temperature, Array<Real, 2>& concentrations) {
  // The three phases must keep this order, since each read reuses the next values as its target.
  // The tributaries run the same phases, but each phase over all tributaries before the next
  // begins.
  OpenFirst(m, counter, e, s, files);
  CopyFirst(e, s, flow, temperature, concentrations);
  ReadSecond(m, e, s);
}

// One external head of branch jb.  A concentration-profile file whose group
// has no record (no active constituent but "AGE") is opened and its header
// passed over, and its days stay 0.
void StartHead(Model& m, Int& counter, Int jb, const HeadSeries& h) {
  const BoundaryInputWork& b = m.boundary;
  OpenFirst(m, counter, h.elevation_file(jb), h.elevation, jb);
  // The temperature profile is always read for an external head; only the concentration file
  // depends on the constituents.
  h.t_unit(jb) = counter++;
  OpenSeriesFile(m, h.t_unit(jb), h.temperature_file(jb));
  h.t_previous_day(jb) = ReadHeadTemperatureRecord(m, h, jb, kFirstRecord);
  // Kept apart from CONSTITUENTS_ACTIVE because a file can be opened, and so use up a unit,
  // although there is no record to read from it.
  const bool groups = m.CONSTITUENTS_ACTIVE && b.HEAD_GROUP_SIZE > 0;
  if (m.CONSTITUENTS_ACTIVE) {
    h.c_unit(jb) = counter++;
    OpenSeriesFile(m, h.c_unit(jb), h.concentration_file(jb));
    if (groups) h.c_previous_day(jb) = ReadHeadConcentrationGroup(m, h, jb, kFirstRecord);
  }

  // Every layer and constituent, with or without concentration files.
  CopyFirst(h.elevation, jb, h.elevation_current(jb));
  for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
    h.t_current(k, jb) = h.t_previous(k, jb) = h.t_next(k, jb);
  }
  // Runs over all constituents, not just the active ones, so every profile of this branch gets a
  // defined start: the first record where one was read, zero elsewhere.
  for (Int jc = 1; jc <= m.CONSTITUENT_COUNT; ++jc) {
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
      h.c_current(k, jc, jb) = h.c_previous(k, jc, jb) = h.c_next(k, jc, jb);
    }
  }

  // All second reads come after all copies, because they replace the next values that the loops
  // above hand on.
  ReadSecond(m, h.elevation, jb);
  h.t_next_day(jb) = ReadHeadTemperatureRecord(m, h, jb, h.t_previous_day(jb));
  if (groups) h.c_next_day(jb) = ReadHeadConcentrationGroup(m, h, jb, h.c_previous_day(jb));
}

}  // namespace

// Runs once, before InterpolateTimeVaryingInputs, with the model's counts, switches, file names
// and NEXT_FREE_UNIT already set. Storage comes first, then the flags that decide which files
// exist, then the files in a fixed order that sets their unit numbers. After it, each opened
// series holds its first record as current value and its second as next.
void InitTimeVaryingInputs(Model& m) {
  CreateStorage(m);
  BoundaryInputWork& b = m.boundary;
  // The FlowSeries built below refer to members of this object, so it must stay alive until the
  // last of them has been used.
  const BoundarySeries series = DescribeSeries(m);

  // Which concentration files are read.
  for (Int jb = 1; jb <= m.BRANCH_COUNT; ++jb) {
    // Both conditions are needed: a branch that lists constituents still opens no concentration
    // file when constituents are switched off for the run. The flags must be set before any
    // OpenFirst call, which skips the file while its flag is false.
    b.CIN_FILE_ON(jb) = m.INFLOW_CONSTITUENT_COUNT(jb) > 0 && m.CONSTITUENTS_ACTIVE;
    b.CDT_FILE_ON(jb) = m.DISTRIBUTED_TRIBUTARY_CONSTITUENT_COUNT(jb) > 0 && m.CONSTITUENTS_ACTIVE;
    b.C_PRECIPITATION_FILE_ON(jb) =
        m.PRECIPITATION_CONSTITUENT_COUNT(jb) > 0 && m.CONSTITUENTS_ACTIVE;
  }
  for (Int jt = 1; jt <= m.TRIBUTARY_COUNT; ++jt) {
    b.CTR_FILE_ON(jt) = m.TRIBUTARY_CONSTITUENT_COUNT(jt) > 0 && m.CONSTITUENTS_ACTIVE;
  }
  // Must precede StartHead, which uses the group size to decide whether concentration records are
  // read.
  SetHeadGroup(m);

  // Wind sheltering on NEXT_FREE_UNIT, the shading file on the unit after it.
  b.WIND_SHELTER_UNIT = m.NEXT_FREE_UNIT;
  OpenSeriesFile(m, b.WIND_SHELTER_UNIT, m.WIND_SHELTER_FILE);
  b.WIND_SHELTER_NEXT_DAY = ReadWindShelterRecord(m, kFirstRecord);
  CopyWhole(b.WIND_SHELTERING_NEXT, m.WIND_SHELTERING);
  // This series has no previous day, so the first record's day sits in NEXT_DAY for a moment. It
  // is passed as the preceding day and then replaced by the returned one.
  b.WIND_SHELTER_NEXT_DAY = ReadWindShelterRecord(m, b.WIND_SHELTER_NEXT_DAY);

  // NEXT_FREE_UNIT itself is not advanced: with a value of 30, wind sheltering gets 30, shading 31
  // and the counter starts at 32.
  const Int shade_unit = m.NEXT_FREE_UNIT + 1;
  OpenSeriesFile(m, shade_unit, m.SHADING_FILE);
  ReadShadingTable(m, shade_unit);
  // SHADE_INPUT is left as it is, since the dynamic-shade test at the end looks at its sign.
  CopyWhole(m.SHADE_INPUT, m.SHADE);

  // Every further file takes the next unit of the counter as it is opened.
  Int counter = m.NEXT_FREE_UNIT + 2;

  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    b.METEOROLOGY_UNIT(jw) = counter++;
    OpenSeriesFile(m, b.METEOROLOGY_UNIT(jw), m.METEOROLOGY_FILE(jw));
    b.METEOROLOGY_NEXT_DAY(jw) = ReadMeteorologyRecord(m, jw, kFirstRecord);
    // Must sit between the two reads. The second one passes PREVIOUS_DAY, so it relies on this
    // call to move the first record's day there.
    ConsumeMeteorologyRecord(m, jw);
    b.METEOROLOGY_NEXT_DAY(jw) = ReadMeteorologyRecord(m, jw, b.METEOROLOGY_PREVIOUS_DAY(jw));

    // The extinction file follows its own waterbody's meteorology file. With two waterbodies,
    // extinction on for the first only and a counter of 32, the units are 32 and 33 for the first
    // and 34 for the second.
    if (m.EXTINCTION_INPUT(jw)) {
      OpenFirst(m, counter, m.EXTINCTION_FILE(jw), series.extinction, jw);
      CopyFirst(series.extinction, jw, m.WATER_LIGHT_EXTINCTION(jw));
      ReadSecond(m, series.extinction, jw);
    }
  }

  if (m.WITHDRAWAL_COUNT > 0) {
    b.WITHDRAWAL_GROUP_FLOW_UNIT = counter++;
    OpenSeriesFile(m, b.WITHDRAWAL_GROUP_FLOW_UNIT, m.WITHDRAWAL_GROUP_FLOW_FILE);
    // The next values go straight into the model's Q_GROUP_NEXT, so other users of that array see
    // the second record once this block is done.
    b.WITHDRAWAL_GROUP_FLOW_NEXT_DAY =
        ReadGroupRecord(m, b.WITHDRAWAL_GROUP_FLOW_UNIT, m.Q_GROUP_NEXT, kFirstRecord);
    ConsumeGroupFlowRecord(m);
    b.WITHDRAWAL_GROUP_FLOW_NEXT_DAY = ReadGroupRecord(
        m, b.WITHDRAWAL_GROUP_FLOW_UNIT, m.Q_GROUP_NEXT, b.WITHDRAWAL_GROUP_FLOW_PREVIOUS_DAY);

    // Nested on purpose: the targets are stored per withdrawal group, and without withdrawals
    // those arrays have no elements.
    if (m.SLIDE_WITHDRAWALS_PRESENT) {
      b.BLEND_TARGET_UNIT = counter++;
      OpenSeriesFile(m, b.BLEND_TARGET_UNIT, m.BLEND_TARGET_FILE);
      b.BLEND_TARGET_NEXT_DAY =
          ReadGroupRecord(m, b.BLEND_TARGET_UNIT, b.GROUP_BLEND_TARGET_NEXT, kFirstRecord);
      ConsumeBlendTargetRecord(m);
      b.BLEND_TARGET_NEXT_DAY = ReadGroupRecord(m, b.BLEND_TARGET_UNIT, b.GROUP_BLEND_TARGET_NEXT,
                                                b.BLEND_TARGET_PREVIOUS_DAY);
    }
  }

  if (m.TRIBUTARIES_ON) {
    const FlowSeries tributary{series.tributary_flow, series.tributary_temperature,
                               series.tributary_concentrations};
    // Every tributary is opened before any is copied. The result is the same as running Start for
    // each, as the tributaries use separate columns.
    for (Int jt = 1; jt <= m.TRIBUTARY_COUNT; ++jt) {
      OpenFirst(m, counter, jt, tributary, {m.QTR_FILE(jt), m.TTR_FILE(jt), m.CTR_FILE(jt)});
    }
    for (Int jt = 1; jt <= m.TRIBUTARY_COUNT; ++jt) {
      CopyFirst(jt, tributary, m.QTR(jt), m.TTR(jt), m.CTR);
    }
    for (Int jt = 1; jt <= m.TRIBUTARY_COUNT; ++jt) ReadSecond(m, jt, tributary);
  }

  const FlowSeries inflow{series.inflow, series.inflow_temperature, series.inflow_concentrations};
  const FlowSeries precipitation{series.precipitation, series.precipitation_temperature,
                                 series.precipitation_concentrations};
  const FlowSeries distributed{series.distributed, series.distributed_temperature,
                               series.distributed_concentrations};
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
      // Upstream inflow.  A branch fed by another branch opens no file and
      // starts with the zero next values.
      if (m.UPSTREAM_FLOW_BOUNDARY(jb)) {
        const bool files = !m.UPSTREAM_FED_BY_BRANCH(jb);
        if (files)
          OpenFirst(m, counter, jb, inflow, {m.QIN_FILE(jb), m.TIN_FILE(jb), m.CIN_FILE(jb)});
        CopyFirst(jb, inflow, m.QIN(jb), m.TIN(jb), m.CIN);
        // A second copy of the same first record, for the arrays that interpolation writes to;
        // QIN, TIN and CIN get their start value from the line above. Both copies have to come
        // before ReadSecond replaces the next values.
        CopyFirst(jb, inflow, m.QIN_INPUT(jb), m.TIN_INPUT(jb), m.CIN_INPUT);
        if (files) ReadSecond(m, jb, inflow);
      }

      // Outlet structures: every slot of the branch is copied, the slots
      // after N_STRUCTURES(jb) with the zeros they were created with.
      if (m.DOWNSTREAM_FLOW_BOUNDARY(jb) && m.N_STRUCTURES(jb) > 0) {
        b.STRUCTURE_OUTFLOW_UNIT(jb) = counter++;
        OpenSeriesFile(m, b.STRUCTURE_OUTFLOW_UNIT(jb), m.STRUCTURE_OUTFLOW_FILE(jb));
        b.STRUCTURE_OUTFLOW_PREVIOUS_DAY(jb) = ReadStructureFlowRecord(m, jb, kFirstRecord);
        for (Int js = 1; js <= m.MAX_BRANCH_STRUCTURES; ++js) {
          m.QSTR(js, jb) = b.QSTR_PREVIOUS(js, jb) = b.QSTR_NEXT(js, jb);
        }
        b.STRUCTURE_OUTFLOW_NEXT_DAY(jb) =
            ReadStructureFlowRecord(m, jb, b.STRUCTURE_OUTFLOW_PREVIOUS_DAY(jb));
      }

      // The switch belongs to the waterbody, the files to the branch, so all branches of a
      // waterbody read precipitation or none does.
      if (m.PRECIPITATION(jw)) {
        Start(m, counter, jb, precipitation,
              {m.PRECIPITATION_FILE(jb), m.T_PRECIPITATION_FILE(jb), m.C_PRECIPITATION_FILE(jb)},
              m.PRECIPITATION_RATE(jb), m.T_PRECIPITATION(jb), m.C_PRECIPITATION);
      }
      if (m.DISTRIBUTED_TRIBUTARY_ON(jb)) {
        Start(m, counter, jb, distributed, {m.QDTR_FILE(jb), m.TDTR_FILE(jb), m.CDT_FILE(jb)},
              m.QDTR(jb), m.TDTR(jb), m.CDT);
      }
      // A branch may have both heads; the upstream files then take the lower units.
      if (m.UPSTREAM_EXTERNAL_HEAD(jb)) StartHead(m, counter, jb, series.upstream_head);
      if (m.DOWNSTREAM_EXTERNAL_HEAD(jb)) StartHead(m, counter, jb, series.downstream_head);
    }
  }

  if (m.GATES_PRESENT) {
    b.GATE_OPENING_UNIT = counter++;
    OpenSeriesFile(m, b.GATE_OPENING_UNIT, m.GATE_OPENING_FILE);
    b.GATE_OPENING_NEXT_DAY = ReadGateRecord(m, kFirstRecord);
    // Uses the first record while it is still in the next values; the read below overwrites them.
    // As with wind sheltering, NEXT_DAY supplies the preceding day.
    ApplyGateRecord(m);
    b.GATE_OPENING_NEXT_DAY = ReadGateRecord(m, b.GATE_OPENING_NEXT_DAY);
  }

  // A negative input marks a segment as dynamically shaded: -1.0 gives true, while 0.0 and 0.85
  // give false.
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) m.DYNAMIC_SHADE(i) = m.SHADE_INPUT(i) < 0.0;
  // The counter already points one past the last file, so minus 1 gives the last unit in use. If
  // no further file was opened, that is the shading unit. The call has to stay last, or later
  // files would fall outside the range.
  CheckSeriesReachTheEnd(m, counter - 1);
}

}  // namespace rv
