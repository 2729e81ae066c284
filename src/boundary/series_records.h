// The boundary series of the unit, described once for the start of the
// inputs, their advance and their interpolation, and the reading of each
// kind of record.  Each Read... function reads the next record of its
// series' file into the series' next values and returns the record's day;
// `earlier_day` is the day of the record read before it from the same file
// (kFirstRecord for a file's first record).
#pragma once

#include <string_view>

#include "model/array.h"

namespace rv {

struct Model;
struct BoundaryInputWork;

// A series of one value per record and one file per entity (waterbody,
// tributary or branch).
struct ValueSeries {
  Array<Int, 1>& unit;
  Array<Real, 1>& previous_day;
  Array<Real, 1>& next_day;
  Array<Real, 1>* previous;  // none for a step series
  Array<Real, 1>& next;
  // The largest size a value may have, and what the value is (empty: only
  // the reader's own limit applies).
  Real largest = 0.0;
  std::string_view what = {};
};

// A concentration series of one file per entity whose records hold the
// entity's listed constituents, list(1 .. count(entity), entity), in list
// order; read only where file_on(entity).
struct ConcentrationSeries {
  Array<Int, 1>& unit;
  Array<Real, 1>& previous_day;
  Array<Real, 1>& next_day;
  Array<Real, 2>* previous;  // (constituent, entity); none for a step series
  Array<Real, 2>& next;
  const Array<Int, 1>& count;
  const Array<Int, 2>& list;
  const Array<Logical, 1>& file_on;
};

// The three series of one external head of a branch: the elevation, the
// temperature profile of layers 2 .. K_BOTTOM of the branch's end segment,
// and the concentration profiles, one record per constituent of the head
// group for each time.
struct HeadSeries {
  const Array<Text<72>, 1>& elevation_file;
  const Array<Text<72>, 1>& temperature_file;
  const Array<Text<72>, 1>& concentration_file;
  const Array<Int, 1>& end_segment;  // (branch)
  ValueSeries elevation;
  Array<Real, 1>& elevation_current;
  Array<Int, 1>& t_unit;
  Array<Real, 1>& t_previous_day;
  Array<Real, 1>& t_next_day;
  Array<Real, 2>& t_previous;  // (layer, branch)
  Array<Real, 2>& t_next;
  Array<Real, 2>& t_current;
  Array<Int, 1>& c_unit;
  Array<Real, 1>& c_previous_day;
  Array<Real, 1>& c_next_day;
  Array<Real, 3>& c_previous;  // (layer, constituent, branch)
  Array<Real, 3>& c_next;
  Array<Real, 3>& c_current;
};

// Every series of one value, of concentrations or of an external head, as
// the start, the advance and the interpolation of the inputs see them.
struct BoundarySeries {
  ValueSeries extinction;
  ValueSeries tributary_flow;
  ValueSeries tributary_temperature;
  ConcentrationSeries tributary_concentrations;
  ValueSeries inflow;
  ValueSeries inflow_temperature;
  ConcentrationSeries inflow_concentrations;
  ValueSeries precipitation;
  ValueSeries precipitation_temperature;
  ConcentrationSeries precipitation_concentrations;
  ValueSeries distributed;
  ValueSeries distributed_temperature;
  ConcentrationSeries distributed_concentrations;
  HeadSeries upstream_head;
  HeadSeries downstream_head;
};

BoundarySeries DescribeSeries(Model& m);

// Opens the file `name` (trailing blanks not part of it) on `unit` and
// passes over its header.
void OpenSeriesFile(Model& m, Int unit, const Text<72>& name);

// The shading table, once: one line per segment into the shading arrays.
void ReadShadingTable(Model& m, Int unit);

// Wrapped: the coefficient of every segment, into WIND_SHELTERING_NEXT.
Real ReadWindShelterRecord(Model& m, Real earlier_day);
// Single-line: air temperature, dew point, wind speed, wind direction, cloud
// cover and, with SHORT_WAVE_INPUT(jw), short-wave radiation times 0.94.
Real ReadMeteorologyRecord(Model& m, Int jw, Real earlier_day);
// Wrapped: one value per withdrawal group (a group flow or a blending
// target), into next(group).
Real ReadGroupRecord(Model& m, Int unit, Array<Real, 1>& next, Real earlier_day);
// Wrapped: the flows of structures 1 .. N_STRUCTURES(jb), into QSTR_NEXT.
Real ReadStructureFlowRecord(Model& m, Int jb, Real earlier_day);
// Single-line: one value per gate, into GATE_OPENING_NEXT.
Real ReadGateRecord(Model& m, Real earlier_day);
// Single-line: the value of entity e.
Real ReadValueRecord(Model& m, const ValueSeries& s, Int e, Real earlier_day);
// Single-line: the listed concentrations of entity e.
Real ReadConcentrationRecord(Model& m, const ConcentrationSeries& s, Int e, Real earlier_day);
// Wrapped: the temperature profile of branch jb.
Real ReadHeadTemperatureRecord(Model& m, const HeadSeries& h, Int jb, Real earlier_day);
// One time of the concentration-profile file of branch jb: a wrapped record
// for each constituent of the head group.  Returns the day of the group's
// last record.
Real ReadHeadConcentrationGroup(Model& m, const HeadSeries& h, Int jb, Real earlier_day);

// A record that has come due becomes the current and the previous record:
// the previous day := the next day, current and previous values := the next
// values.  The group flows also set the flow of every withdrawal, group flow
// times blend ratio.
void ConsumeMeteorologyRecord(Model& m, Int jw);
void ConsumeGroupFlowRecord(Model& m);
void ConsumeBlendTargetRecord(Model& m);

// Applies the gate record in GATE_OPENING_NEXT: a "     ZGT" gate takes the
// value as its sill elevation (opening and both opening exponents 1.0), any
// other gate as its opening.
void ApplyGateRecord(Model& m);

}  // namespace rv
