// The program entry and its start-up sequence.
#pragma once

namespace rv {

struct Model;

// Runs the whole simulation in the current working directory and returns the
// exit status (0 normal end, 1 fatal model exit, 2 input or set-up error).
int RunModel(Model& m);

// Runs `phases` on the model as RunModel runs the whole simulation: a stop
// closes every open file (keeping its contents), writes its message to the
// error console and gives its exit status; otherwise the files are closed and
// the status is 0.
int RunGuarded(Model& m, void (*phases)(Model&));

// Start-up steps 1 to 20: the control file, bathymetry, graph file, option
// switches, restart input, message files and the clearings.
void ReadModelInput(Model& m);

// Start-up steps 21 to 35: flux names and rates, geometry, schedule, tables,
// initial conditions, boundary inputs and output files.
void SetUpModel(Model& m);

// Start-up steps 1 and 2: records the processor time, opens "rv_con.npt" on
// channel 10, creates TITLE, reads the title block and the four dimension
// cards and derives the constituent indices and capacities.  The control file
// is left open, positioned after dimension card 4.
void ReadControlHead(Model& m);

// Start-up steps 3 to 9: creates all storage and the views and calls the
// set-up entries of the computational units.
void CreateModelStorage(Model& m);

}  // namespace rv
