// Control input: the rest of the control file, the file channels, the
// bathymetry and "graph.npt", the option switches, the restart input and the
// message files, with the two clearings of the model storage around them.
//
// Start-up order (steps 10 to 20 of the start-up sequence):
//   ClearTributaryAndDateTables, AssignInputChannels, ReadControlFile,
//   ReadBathymetry, AssignOutputChannels, ReadGraphFile, DeriveInitialSwitches,
//   ReadRestart (restart only), OpenMessageFiles,
//   ClearStateAndSetStartingValues, DeriveOptionSwitches, CheckSwitchedInput.
#pragma once

namespace rv {

struct Model;

// File channel numbers fixed by the system.
inline constexpr int kControlFileUnit = 10;     // "rv_con.npt"
inline constexpr int kRestartInputUnit = 11;    // restart file being read
inline constexpr int kRestartOutputUnit = 31;   // restart file being written
inline constexpr int kWarningFileUnit = 32;     // "rv.wrn"
inline constexpr int kErrorFileUnit = 33;       // "rv.err"
inline constexpr int kFirstWaterbodyUnit = 40;  // bathymetry file of waterbody 1

// First clearing: the tributary tables and the output date lists.
void ClearTributaryAndDateTables(Model& m);

// Channels of the per-waterbody input files and of "graph.npt"; sets
// NEXT_FREE_UNIT to the first channel after them.
void AssignInputChannels(Model& m);

// Cards 1 to 220 of the control file (open on channel 10, positioned after
// the dimension cards), then the control values are checked and the file is
// closed.  Every index and count is checked as it is read; a bad field stops
// the run (status 2) naming the file, card, line and field.
void ReadControlFile(Model& m);

// The bathymetry file of every waterbody: segment lengths, initial water
// surface, orientations, friction, layer heights and cell widths.
void ReadBathymetry(Model& m);

// Channels of the per-waterbody output files, the time-series locations and
// the withdrawal-output items.
void AssignOutputChannels(Model& m);

// "graph.npt": names, units and output multipliers of the constituents and
// derived quantities, names and print layouts of the hydrodynamic fields.
void ReadGraphFile(Model& m);

// First option switches: restart and constituent switches, sources of the
// initial values.
void DeriveInitialSwitches(Model& m);

// The restart file, when RESTART_IN.
void ReadRestart(Model& m);

// Opens "rv.err" and "rv.wrn", both emptied.
void OpenMessageFiles(Model& m);

// Writes into "rv.wrn" the warnings found while the control file was read
// (a keyword that its field does not list); run after the second clearing.
void WriteInputWarnings(Model& m);

// Second clearing: the model state (kept where the restart file supplied it)
// and the starting values.
void ClearStateAndSetStartingValues(Model& m);

// Remaining option switches, barrier cells, winter flag, branch boundary types.
void DeriveOptionSwitches(Model& m);

// Input checks of the control values that depend on the option switches
// (the kinetic coefficients of the processes that are on); run right after
// DeriveOptionSwitches.  The checks that need only the values read are made
// by ReadControlFile.
void CheckSwitchedInput(Model& m);

}  // namespace rv
