// Private storage of the time-varying boundary-input unit: the file units and
// the previous and next records of every series.
//
// Names follow one scheme: _NEXT the values of the record read last (the
// first record still ahead of the model's day), _PREVIOUS those of the record
// that came due last (the start of the interpolation interval), _NEXT_DAY and
// _PREVIOUS_DAY their Julian days, _UNIT the file unit.  The current values
// are the model's own arrays (QIN, TAIR and so on).  The next values of the
// withdrawal-group flows are the model's Q_GROUP_NEXT.
//
// Wind sheltering, precipitation and gate openings are step series: they keep
// no previous values (wind sheltering and gate openings no previous day
// either).
//
// Created once by InitTimeVaryingInputs with the extents in the comments,
// zero-filled, and kept until the end of the run.  Extents: waterbody, branch,
// tributary, segment, gate, constituent and layer are the model's counts;
// group is WITHDRAWAL_COUNT (indexed by withdrawal group); structure is
// MAX_BRANCH_STRUCTURES.
#pragma once

#include "boundary/record_reader.h"
#include "model/array.h"

namespace rv {

struct BoundaryInputWork {
  BoundaryRecordReader reader;

  // ---- wind sheltering (one file for the model, one value per segment) ----
  Int WIND_SHELTER_UNIT = 0;
  Real WIND_SHELTER_NEXT_DAY = 0.0;
  Array<Real, 1> WIND_SHELTERING_NEXT;  // (segment)

  // ---- meteorology (waterbody) ----
  Array<Int, 1> METEOROLOGY_UNIT;
  Array<Real, 1> METEOROLOGY_PREVIOUS_DAY;
  Array<Real, 1> METEOROLOGY_NEXT_DAY;
  Array<Real, 1> TAIR_PREVIOUS;        // C
  Array<Real, 1> TDEW_PREVIOUS;        // C
  Array<Real, 1> WIND_SPEED_PREVIOUS;  // m/s
  Array<Real, 1> PHI_PREVIOUS;         // rad
  Array<Real, 1> CLOUD_PREVIOUS;
  Array<Real, 1> SRON_PREVIOUS;  // W/m2, already times 0.94
  Array<Real, 1> TAIR_NEXT;
  Array<Real, 1> TDEW_NEXT;
  Array<Real, 1> WIND_SPEED_NEXT;
  Array<Real, 1> PHI_NEXT;
  Array<Real, 1> CLOUD_NEXT;
  Array<Real, 1> SRON_NEXT;

  // ---- light extinction (waterbody), 1/m ----
  Array<Int, 1> EXTINCTION_UNIT;
  Array<Real, 1> EXTINCTION_PREVIOUS_DAY;
  Array<Real, 1> EXTINCTION_NEXT_DAY;
  Array<Real, 1> EXTINCTION_PREVIOUS;
  Array<Real, 1> EXTINCTION_NEXT;

  // ---- withdrawal-group flows (one file, one value per group), m3/s ----
  Int WITHDRAWAL_GROUP_FLOW_UNIT = 0;
  Real WITHDRAWAL_GROUP_FLOW_PREVIOUS_DAY = 0.0;
  Real WITHDRAWAL_GROUP_FLOW_NEXT_DAY = 0.0;
  Array<Real, 1> Q_GROUP_PREVIOUS;  // (group)

  // ---- blending targets (one file, one value per group) ----
  Int BLEND_TARGET_UNIT = 0;
  Real BLEND_TARGET_PREVIOUS_DAY = 0.0;
  Real BLEND_TARGET_NEXT_DAY = 0.0;
  Array<Real, 1> GROUP_BLEND_TARGET_PREVIOUS;  // (group)
  Array<Real, 1> GROUP_BLEND_TARGET_NEXT;      // (group)

  // ---- tributaries (tributary) ----
  Array<Int, 1> QTR_UNIT;
  Array<Real, 1> QTR_PREVIOUS_DAY;
  Array<Real, 1> QTR_NEXT_DAY;
  Array<Real, 1> QTR_PREVIOUS;  // m3/s
  Array<Real, 1> QTR_NEXT;
  Array<Int, 1> TTR_UNIT;
  Array<Real, 1> TTR_PREVIOUS_DAY;
  Array<Real, 1> TTR_NEXT_DAY;
  Array<Real, 1> TTR_PREVIOUS;  // C
  Array<Real, 1> TTR_NEXT;
  Array<Int, 1> CTR_UNIT;
  Array<Real, 1> CTR_PREVIOUS_DAY;
  Array<Real, 1> CTR_NEXT_DAY;
  Array<Real, 2> CTR_PREVIOUS;  // (constituent, tributary), g/m3
  Array<Real, 2> CTR_NEXT;

  // ---- branch inflow (branch) ----
  Array<Int, 1> QIN_UNIT;
  Array<Real, 1> QIN_PREVIOUS_DAY;
  Array<Real, 1> QIN_NEXT_DAY;
  Array<Real, 1> QIN_PREVIOUS;  // m3/s
  Array<Real, 1> QIN_NEXT;
  Array<Int, 1> TIN_UNIT;
  Array<Real, 1> TIN_PREVIOUS_DAY;
  Array<Real, 1> TIN_NEXT_DAY;
  Array<Real, 1> TIN_PREVIOUS;  // C
  Array<Real, 1> TIN_NEXT;
  Array<Int, 1> CIN_UNIT;
  Array<Real, 1> CIN_PREVIOUS_DAY;
  Array<Real, 1> CIN_NEXT_DAY;
  Array<Real, 2> CIN_PREVIOUS;  // (constituent, branch)
  Array<Real, 2> CIN_NEXT;

  // ---- outlet-structure flows (branch), m3/s ----
  Array<Int, 1> STRUCTURE_OUTFLOW_UNIT;
  Array<Real, 1> STRUCTURE_OUTFLOW_PREVIOUS_DAY;
  Array<Real, 1> STRUCTURE_OUTFLOW_NEXT_DAY;
  Array<Real, 2> QSTR_PREVIOUS;  // (structure, branch)
  Array<Real, 2> QSTR_NEXT;

  // ---- precipitation (branch): step series ----
  Array<Int, 1> PRECIPITATION_UNIT;
  Array<Real, 1> PRECIPITATION_PREVIOUS_DAY;
  Array<Real, 1> PRECIPITATION_NEXT_DAY;
  Array<Real, 1> PRECIPITATION_RATE_NEXT;  // m/s
  Array<Int, 1> T_PRECIPITATION_UNIT;
  Array<Real, 1> T_PRECIPITATION_PREVIOUS_DAY;
  Array<Real, 1> T_PRECIPITATION_NEXT_DAY;
  Array<Real, 1> T_PRECIPITATION_NEXT;  // C
  Array<Int, 1> C_PRECIPITATION_UNIT;
  Array<Real, 1> C_PRECIPITATION_PREVIOUS_DAY;
  Array<Real, 1> C_PRECIPITATION_NEXT_DAY;
  Array<Real, 2> C_PRECIPITATION_NEXT;  // (constituent, branch)

  // ---- distributed tributary (branch) ----
  Array<Int, 1> QDTR_UNIT;
  Array<Real, 1> QDTR_PREVIOUS_DAY;
  Array<Real, 1> QDTR_NEXT_DAY;
  Array<Real, 1> QDTR_PREVIOUS;  // m3/s
  Array<Real, 1> QDTR_NEXT;
  Array<Int, 1> TDTR_UNIT;
  Array<Real, 1> TDTR_PREVIOUS_DAY;
  Array<Real, 1> TDTR_NEXT_DAY;
  Array<Real, 1> TDTR_PREVIOUS;  // C
  Array<Real, 1> TDTR_NEXT;
  Array<Int, 1> CDT_UNIT;
  Array<Real, 1> CDT_PREVIOUS_DAY;
  Array<Real, 1> CDT_NEXT_DAY;
  Array<Real, 2> CDT_PREVIOUS;  // (constituent, branch)
  Array<Real, 2> CDT_NEXT;

  // ---- upstream external head (branch) ----
  Array<Int, 1> ELUH_UNIT;
  Array<Real, 1> ELUH_PREVIOUS_DAY;
  Array<Real, 1> ELUH_NEXT_DAY;
  Array<Real, 1> ELUH_PREVIOUS;  // m
  Array<Real, 1> ELUH_NEXT;
  Array<Int, 1> T_UPSTREAM_HEAD_UNIT;
  Array<Real, 1> T_UPSTREAM_HEAD_PREVIOUS_DAY;
  Array<Real, 1> T_UPSTREAM_HEAD_NEXT_DAY;
  Array<Real, 2> T_UPSTREAM_HEAD_PREVIOUS;  // (layer, branch), C
  Array<Real, 2> T_UPSTREAM_HEAD_NEXT;
  Array<Int, 1> C_UPSTREAM_HEAD_UNIT;
  Array<Real, 1> C_UPSTREAM_HEAD_PREVIOUS_DAY;
  Array<Real, 1> C_UPSTREAM_HEAD_NEXT_DAY;
  Array<Real, 3> C_UPSTREAM_HEAD_PREVIOUS;  // (layer, constituent, branch)
  Array<Real, 3> C_UPSTREAM_HEAD_NEXT;

  // ---- downstream external head (branch) ----
  Array<Int, 1> ELDH_UNIT;
  Array<Real, 1> ELDH_PREVIOUS_DAY;
  Array<Real, 1> ELDH_NEXT_DAY;
  Array<Real, 1> ELDH_PREVIOUS;  // m
  Array<Real, 1> ELDH_NEXT;
  Array<Int, 1> T_DOWNSTREAM_HEAD_UNIT;
  Array<Real, 1> T_DOWNSTREAM_HEAD_PREVIOUS_DAY;
  Array<Real, 1> T_DOWNSTREAM_HEAD_NEXT_DAY;
  Array<Real, 2> T_DOWNSTREAM_HEAD_PREVIOUS;  // (layer, branch), C
  Array<Real, 2> T_DOWNSTREAM_HEAD_NEXT;
  Array<Int, 1> C_DOWNSTREAM_HEAD_UNIT;
  Array<Real, 1> C_DOWNSTREAM_HEAD_PREVIOUS_DAY;
  Array<Real, 1> C_DOWNSTREAM_HEAD_NEXT_DAY;
  Array<Real, 3> C_DOWNSTREAM_HEAD_PREVIOUS;  // (layer, constituent, branch)
  Array<Real, 3> C_DOWNSTREAM_HEAD_NEXT;

  // ---- gate openings (one file, one value per gate): step series ----
  Int GATE_OPENING_UNIT = 0;
  Real GATE_OPENING_NEXT_DAY = 0.0;
  Array<Real, 1> GATE_OPENING_NEXT;  // (gate), m: opening, or sill elevation of a "     ZGT" gate

  // ---- concentration files read: constituents on and a listed constituent ----
  Array<Logical, 1> CIN_FILE_ON;              // (branch)
  Array<Logical, 1> CTR_FILE_ON;              // (tributary)
  Array<Logical, 1> CDT_FILE_ON;              // (branch)
  Array<Logical, 1> C_PRECIPITATION_FILE_ON;  // (branch)

  // ---- one time of a head concentration-profile file ----
  // One record per active constituent, in active-list order, leaving out the
  // constituent labelled "AGE": HEAD_GROUP_SIZE records, of the constituents
  // HEAD_GROUP_CONSTITUENTS(1 .. HEAD_GROUP_SIZE).  A group of no records
  // leaves the head concentration series without days: it is never advanced.
  Int HEAD_GROUP_SIZE = 0;
  Array<Int, 1> HEAD_GROUP_CONSTITUENTS;  // (constituent)
};

}  // namespace rv
