// A small in-memory model for the schedule, table, initial-condition and
// output-file tests: branches of a few segments with a boundary column on
// either side, one waterbody per branch up to `waterbodies` (the last
// waterbody takes the remaining branches), flat 1 m layers over a bottom at
// 0 m, the water at the top of layer 2.
//
//   segment   1 | 2 3 4 | 5   6 | 7 8 9 | 10 ...     (3 segments per branch)
//   branch        1               2
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../platform/test_support.h"
#include "model/model.h"

namespace rv::testing {

struct DeckSpec {
  Int waterbodies = 1;
  Int branches = 1;
  Int segments_per_branch = 3;
  Int layers = 6;
  Int date_capacity = 3;
  Int withdrawals = 0;
  Int tributaries = 0;
  Int spillways = 0;
  Int pipes = 0;
  Int gates = 0;
  Int pumps = 0;
  Int structures = 1;  // outlet slots per branch as read
  Int generic = 0;
  Int suspended_solids = 0;
  Int algae = 0;
  Int epiphyton = 0;
  Int cbod = 0;
  Int avoidance_rules = 0;
  Int time_series_locations = 0;
  Int outflow_segments = 0;  // withdrawal-output items
};

// Creates the storage of the spec (with the tables the control input would
// create: TITLE, the avoidance rules and the output channel tables) and sets
// the grid described above.  Per-waterbody output channels are
// 50 + 10 kind + waterbody; NEXT_FREE_UNIT is 200.
std::unique_ptr<Model> MakeDeck(const DeckSpec& spec);

// First and last segment of branch jb in the layout above.
Int FirstSegment(const DeckSpec& spec, Int jb);
Int LastSegment(const DeckSpec& spec, Int jb);

// Runs `act`, which must stop the run; returns the status and the message
// and collects the console lines written meanwhile.
struct Stop {
  int status = -1;  // -1: no stop
  std::string message;
  std::vector<std::string> console;
};
Stop StopOf(Model& m, const std::function<void()>& act);

// The working directory of a test whose code writes files under fixed names.
using WorkIn = ScratchDirectory;


// Lines joined with CR LF, each line ended.
std::string CrLf(const std::vector<std::string>& lines);

}  // namespace rv::testing
