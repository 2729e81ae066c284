// File channel numbers.  Every file the run opens has a channel of its own;
// the order in which they are given out fixes which numbers stay free for the
// files opened later, from NEXT_FREE_UNIT on.
#include "input/control_input.h"
#include "model/model.h"

namespace rv {

namespace {

constexpr Int kWaterbodyOutputKinds = 7;  // snapshot, profile, vector, contour, spreadsheet, flux, spare
constexpr Int kWithdrawalOutputFiles = 4;  // flow, temperature, concentrations, derived quantities

}  // namespace

void AssignInputChannels(Model& m) {
  // Three channels per waterbody: bathymetry, vertical and longitudinal
  // initial profiles; then "graph.npt".
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    const Int first = kFirstWaterbodyUnit + 3 * (jw - 1);
    m.BATHYMETRY_UNIT(jw) = first;
    m.INITIAL_VERTICAL_PROFILE_UNIT(jw) = first + 1;
    m.INITIAL_LONGITUDINAL_PROFILE_UNIT(jw) = first + 2;
  }
  m.GRAPH_UNIT = kFirstWaterbodyUnit + 3 * m.WATERBODY_COUNT;
  m.NEXT_FREE_UNIT = m.GRAPH_UNIT + 1;
}

void AssignOutputChannels(Model& m) {
  m.TIME_SERIES_UNITS.Create(m.TIME_SERIES_LOCATION_COUNT);
  m.WITHDRAWAL_OUTPUT_UNITS.Create(m.WITHDRAWAL_OUTPUT_SEGMENT_COUNT, kWithdrawalOutputFiles);
  Int unit = m.NEXT_FREE_UNIT;
  // The per-waterbody table kind by kind: all waterbodies of kind 1 first.
  for (Int kind = 1; kind <= kWaterbodyOutputKinds; ++kind) {
    for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) m.OUTPUT_UNIT_TABLE(jw, kind) = unit++;
  }
  for (Int j = 1; j <= m.TIME_SERIES_LOCATION_COUNT; ++j) m.TIME_SERIES_UNITS(j) = unit++;
  for (Int j = 1; j <= m.WITHDRAWAL_OUTPUT_SEGMENT_COUNT; ++j) {
    for (Int file = 1; file <= kWithdrawalOutputFiles; ++file) {
      m.WITHDRAWAL_OUTPUT_UNITS(j, file) = unit++;
    }
  }
  m.NEXT_FREE_UNIT = unit;
}

}  // namespace rv
