// Two closed basins joined by a pipe and a pump, with no exchange with the
// outside: the water, heat and tracer they hold together stay what they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../input/input_test_support.h"
#include "model/model.h"
#include "model/run_model.h"
#include "step/time_loop.h"

namespace rv {
namespace {

struct Contents {
  Real first_basin = 0.0;  // m3 of waterbody 1
  Real volume = 0.0;  // m3
  Real heat = 0.0;    // m3 x deg C
  Real tracer = 0.0;  // g (constituent 1, dissolved solids)
};

Contents Held(const Model& m) {
  Contents c;
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    const Int kt = m.KT(jw);
    for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
      for (Int i = m.CUS(jb); i <= m.BRANCH_DOWNSTREAM_SEGMENT(jb); ++i) {
        for (Int k = kt; k <= m.K_BOTTOM(i); ++k) {
          const Real v = k == kt ? m.SURFACE_LAYER_VOLUME(i) : m.CELL_VOLUME(k, i);
          c.volume += v;
          if (jw == 1) c.first_basin += v;
          c.heat += v * m.T_CURRENT(k, i);
          c.tracer += v * m.C_CURRENT(k, i, 1);
        }
      }
    }
  }
  return c;
}

std::vector<Contents> held;  // before the first step, then after every step
Real largest_pipe_flow = 0.0;  // m3/s
int pumping_steps = 0;

void RecordContents(Model& m) {
  held.push_back(Held(m));
  if (m.Q_PIPE.Size() > 0) largest_pipe_flow = std::max(largest_pipe_flow, std::abs(m.Q_PIPE(1)));
  if (m.PUMP_RUNNING.Size() > 0 && m.PUMP_RUNNING(1)) ++pumping_steps;
}
void Nothing(Model&) {}

TimeLoopPhases ProgramRecordingContents() {
  TimeLoopPhases p = kTimeLoopPhases;
  p.write_outputs = RecordContents;
  p.write_restart = Nothing;
  return p;
}

void StartAndRunRecording(Model& m) {
  ReadModelInput(m);
  SetUpModel(m);
  RecordContents(m);
  RunTimeLoop(m, ProgramRecordingContents());
}

TEST(ClosedBasins, PipeAndPumpKeepVolumeHeatAndTracer) {
  testing::DeckCopy deck("examples/two_basins");
  held.clear();
  largest_pipe_flow = 0.0;
  pumping_steps = 0;
  auto owner = std::make_unique<Model>();
  Model& m = *owner;
  std::string console;
  m.io.SetConsoleSink([&console](std::string_view line) { console += std::string(line) + "\n"; });
  m.io.SetErrorSink([&console](std::string_view line) { console += std::string(line) + "\n"; });
  int status = 0;
  {
    testing::WorkingDirectory here(deck.Dir());
    status = RunGuarded(m, StartAndRunRecording);
  }
  ASSERT_EQ(status, 0) << console;
  ASSERT_GE(held.size(), 1001u);
  // The devices do move water between the basins.
  EXPECT_GT(largest_pipe_flow, 0.01);
  EXPECT_GT(pumping_steps, 0);
  const Contents& start = held.front();
  EXPECT_GT(std::abs(held.back().first_basin - start.first_basin), 1.0);
  for (std::size_t n = 1; n < held.size(); ++n) {
    SCOPED_TRACE(n);
    ASSERT_NEAR(held[n].volume, start.volume, 1e-11 * start.volume);
    ASSERT_NEAR(held[n].heat, start.heat, 1e-11 * std::abs(start.heat));
    ASSERT_NEAR(held[n].tracer, start.tracer, 1e-11 * std::abs(start.tracer));
  }
}

}  // namespace
}  // namespace rv
