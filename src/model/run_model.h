// The program entry and its start-up sequence.
#pragma once

namespace rv {

struct Model;

// Runs the whole simulation in the current working directory and returns the
// exit status (0 normal end, 1 fatal model exit, 2 input or set-up error).
int RunModel(Model& m);

// Start-up steps 1 and 2: records the processor time, opens "rv_con.npt" on
// channel 10, creates TITLE, reads the title block and the four dimension
// cards and derives the constituent indices and capacities.  The control file
// is left open, positioned after dimension card 4.
void ReadControlHead(Model& m);

// Start-up steps 3 to 9: creates all storage and the views and calls the
// set-up entries of the computational units.
void CreateModelStorage(Model& m);

}  // namespace rv
