// The time-step control: rejection and restoration of a step, the stable
// step at the limiting cell, acceptance at the minimum step, its warnings,
// and the fatal exit on an unstable water surface.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "../platform/test_support.h"
#include "hydro/hydro.h"
#include "hydro/hydro_internal.h"
#include "hydro_fixture.h"
#include "input/control_input.h"
#include "model/model.h"
#include "platform/diagnostics.h"

namespace rv {
namespace {

using testing::BasinSpec;
using testing::MakeBasin;

// A basin at rest after one accepted step, with a wide step list so that
// only the cells limit the step.
std::unique_ptr<Model> RestingBasin(Int branches = 1) {
  BasinSpec spec;
  spec.branches = branches;
  spec.friction = 0.03;
  auto owner = MakeBasin(spec);
  Model& m = *owner;
  m.io.OpenMessage(kWarningFileUnit, "rv.wrn");
  m.io.OpenMessage(kErrorFileUnit, "rv.err");
  testing::Step(m);
  m.DLT_INTERVAL_MAX(1) = 1000.0;
  m.DLT_INTERVAL_FRACTION(1) = 0.9;
  m.DLT_STABLE = 1000.0 / 0.9;
  m.io.Close(kWarningFileUnit);
  m.io.OpenMessage(kWarningFileUnit, "rv.wrn");
  m.WARNING_WRITTEN = false;
  return owner;
}

std::string Warnings(Model& m, const testing::ScratchDirectory& dir) {
  m.io.Close(kWarningFileUnit);
  return testing::TempDir::Read(dir.File("rv.wrn"));
}

template <class A, class B>
bool SameBits(const A& a, const B& b) {
  if (a.Size() != b.Size()) return false;
  for (std::int64_t n = 0; n < a.Size(); ++n) {
    if (std::memcmp(&a.Data()[n], &b.Data()[n], sizeof(a.Data()[n])) != 0) return false;
  }
  return true;
}

TEST(TimeStepControl, CourantLimitedStepRejectsAndRestores) {
  testing::ScratchDirectory dir;
  auto owner = RestingBasin();
  Model& m = *owner;
  const Int kt = m.KT(1);
  m.LIMITING_STEP_REPORT(1) = true;
  // One face flow: the cells on both sides of face 4 in layer kt + 1 see
  // |U| x BHR; the cell step is 1 / (0.5 |U| / DX) = 400 s.  Ties keep the
  // upstream cell.
  m.U(kt + 1, 4) = 0.5;
  m.DLT = 500.0;
  // Garbage in everything the repetition restores.
  m.Z(5) = 3.0;
  m.AZ(kt, 6) = 7.0;
  m.K_TOP_SEGMENT(7) = 5;
  m.SURFACE_LAYER_WIDTH(3) = 99.0;
  m.SURFACE_LAYER_CENTRE_SPACING(3) = 99.0;
  m.SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE(3) = 99.0;
  m.BOUNDARY_FRICTION(kt, 3) = 5.0;
  m.SURFACE_LAYER_VOLUME(4) = 1.0;
  m.W(kt, 8) = 1.0E-9;

  EXPECT_FALSE(TimeStepControl(m));
  EXPECT_EQ(m.KLOC, kt + 1);
  EXPECT_EQ(m.ILOC, 4);
  EXPECT_EQ(m.VIOLATION_COUNT(kt + 1, 4), 1.0);
  EXPECT_EQ(m.KLIM, kt + 1);
  EXPECT_EQ(m.ILIM, 4);
  EXPECT_DOUBLE_EQ(m.DLT, 400.0 * 0.9);
  EXPECT_EQ(m.DLT_UNCAPPED, m.DLT);
  EXPECT_DOUBLE_EQ(m.DLT_STABLE, 1000.0 / 0.9);
  EXPECT_EQ(m.NV, 1);
  EXPECT_TRUE(SameBits(m.Z, m.Z_SAVED));
  EXPECT_TRUE(SameBits(m.U, m.U_SAVED));
  EXPECT_TRUE(SameBits(m.W, m.W_SAVED));
  EXPECT_TRUE(SameBits(m.AZ, m.AZ_SAVED));
  EXPECT_TRUE(SameBits(m.SURFACE_LAYER_WIDTH, m.SURFACE_LAYER_WIDTH_SAVED));
  EXPECT_TRUE(SameBits(m.SURFACE_LAYER_CENTRE_SPACING, m.SURFACE_LAYER_CENTRE_SPACING_SAVED));
  EXPECT_TRUE(SameBits(m.SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE, m.SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE_SAVED));
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
    EXPECT_EQ(m.K_TOP_SEGMENT(i), m.K_TOP_SEGMENT_SAVED(i));
    EXPECT_EQ(m.SURFACE_LAYER_VOLUME(i), m.SURFACE_LAYER_AREA(i) * m.SEGMENT_LENGTH(i));
  }
  EXPECT_EQ(m.BOUNDARY_FRICTION(kt, 3), 0.0);
  EXPECT_EQ(Warnings(m, dir), "");  // a silent repetition
}

TEST(TimeStepControl, AcceptanceAndTheMinimumStep) {
  struct Case {
    const char* name;
    Real dlt, lower;
    bool accepted;
    Real dlt_after;
    const char* warnings;
  };
  const std::vector<Case> cases = {
      {"stable", 300.0, 0.01, true, 300.0, ""},
      {"at the minimum", 500.0, 500.0, true, 500.0, ""},
      {"reduced", 500.0, 0.01, false, 360.0, ""},
      {"reduced below the minimum", 500.0, 370.0, false, 370.0,
       "Computational warning at Julian day = 12.500\r\n timestep = 360.000 sec\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScratchDirectory dir;
    auto owner = RestingBasin();
    Model& m = *owner;
    m.JDAY = 12.5;
    m.U(m.KT(1) + 1, 4) = 0.5;  // stable step 400 s
    m.DLT = c.dlt;
    m.DLT_LOWER_LIMIT = c.lower;
    EXPECT_EQ(TimeStepControl(m), c.accepted);
    EXPECT_DOUBLE_EQ(m.DLT, c.dlt_after);
    if (c.accepted) {
      EXPECT_DOUBLE_EQ(m.DLT_STABLE, 400.0);
    }
    EXPECT_EQ(Warnings(m, dir), c.warnings);
    EXPECT_EQ(m.WARNING_WRITTEN, std::string(c.warnings) != "");
  }
}

// A thickness that is negative, zero or not a number rejects the step with
// the step cut to a tenth.
TEST(TimeStepControl, SurfaceLayerWithoutThickness) {
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  struct Case {
    Real thickness;
    const char* text;
  };
  for (const Case& c : {Case{-0.2, "-0.200"}, Case{0.0, "0.000"}, Case{nan, "NaN"}}) {
    SCOPED_TRACE(c.text);
    testing::ScratchDirectory dir;
    auto owner = RestingBasin();
    Model& m = *owner;
    m.JDAY = 12.5;
    m.NIT = 7;
    m.DLT = 10.0;
    m.Z(6) = 1.7;
    m.SURFACE_LAYER_THICKNESS_NEW(6) = c.thickness;
    EXPECT_FALSE(TimeStepControl(m));
    EXPECT_DOUBLE_EQ(m.DLT, 0.9);
    EXPECT_EQ(m.CURRENT_SEGMENT, 6);
    EXPECT_EQ(m.VIOLATION_COUNT(m.KT(1), 6), 1.0);
    EXPECT_EQ(m.NV, 1);
    EXPECT_EQ(Warnings(m, dir), std::string("Computational warning at Julian day = 12.500 at segment 6\r\n") +
                                    "timestep = 10.000 water surface deviation [Z] = 1.700 m  layer thickness = " +
                                    c.text + " m\r\n" + "Negative surface layer thickness in segment 6\r\n" +
                                    "  time step reduced 90% to 1.000 s on day 12.500 at iteration 7\r\n");
  }
}

// The first branch limits the step to 400 s, the second has a negative
// surface layer: its tenth of the step wins.
TEST(TimeStepControl, NegativeLayerInALaterBranch) {
  testing::ScratchDirectory dir;
  auto owner = RestingBasin(2);
  Model& m = *owner;
  const Int kt = m.KT(1);
  m.U(kt + 1, 4) = 0.5;
  const Int i = m.CUS(2) + 3;
  m.SURFACE_LAYER_THICKNESS_NEW(i) = -0.1;
  m.DLT = 300.0;
  EXPECT_FALSE(TimeStepControl(m));
  EXPECT_EQ(m.CURRENT_BRANCH, 2);
  EXPECT_EQ(m.CURRENT_SEGMENT, i);
  EXPECT_DOUBLE_EQ(m.DLT, 0.1 * 300.0 * 0.9);
  EXPECT_EQ(m.VIOLATION_COUNT(kt, i), 1.0);
}

// A rejected step redone from the restored state gives bit for bit what a
// step taken with the reduced length from the start gives.
TEST(TimeStepControl, RepeatedStepEqualsAFreshStep) {
  auto run = [](Real dlt, Int& passes) {
    BasinSpec spec;
    spec.friction = 0.03;
    spec.dlt = dlt;
    auto owner = MakeBasin(spec);
    Model& m = *owner;
    m.DLT_INTERVAL_MAX(1) = 1000.0;
    m.QIN_INPUT(1) = 40.0;
    m.TIN_INPUT(1) = 4.0;
    passes = testing::Step(m);
    return owner;
  };
  testing::ScratchDirectory dir;
  Int passes_long = 0, passes_short = 0;
  auto repeated = run(200.0, passes_long);
  ASSERT_GT(passes_long, 1);
  auto fresh = run(repeated->DLT, passes_short);
  // The fresh run takes its first step at the reduced length directly.
  EXPECT_EQ(passes_short, 1);
  EXPECT_TRUE(SameBits(repeated->Z, fresh->Z));
  EXPECT_TRUE(SameBits(repeated->U, fresh->U));
  EXPECT_TRUE(SameBits(repeated->W, fresh->W));
  EXPECT_TRUE(SameBits(repeated->AZ, fresh->AZ));
  EXPECT_TRUE(SameBits(repeated->SURFACE_LAYER_AREA, fresh->SURFACE_LAYER_AREA));
  EXPECT_TRUE(SameBits(repeated->VERTICAL_DIFFUSIVITY, fresh->VERTICAL_DIFFUSIVITY));
}

TEST(UnstableSurface, ReportAndAbnormalTermination) {
  testing::ScratchDirectory dir;
  auto owner = RestingBasin();
  Model& m = *owner;
  std::vector<std::string> console;
  m.io.SetConsoleSink([&](std::string_view line) { console.emplace_back(line); });
  m.JDAY = 12.5;
  m.NIT = 87;
  m.DLT = 0.01;  // at the minimum step
  m.DLT_LOWER_LIMIT = 0.01;
  m.Z(6) = 1.7;
  m.Z(7) = 4.2;
  m.SURFACE_LAYER_THICKNESS_NEW(6) = -0.7;
  int status = -1;
  try {
    TimeStepControl(m);
  } catch (const RunStop& stop) {
    status = stop.Status();
  }
  EXPECT_EQ(status, kFatalModelExit);
  EXPECT_EQ(console, std::vector<std::string>{" Abnormal termination - see the file rv.err for more information"});
  m.io.Close(kErrorFileUnit);
  EXPECT_EQ(testing::TempDir::Read(dir.File("rv.err")),
            testing::TempDir::Read(std::string(RV_SOURCE_DIR) + "/tests/hydro/data/unstable_surface.err"));
  EXPECT_EQ(Warnings(m, dir),
            "Computational warning at Julian day = 12.500 at segment 6\r\n"
            "timestep = 0.010 water surface deviation [Z] = 1.700 m  layer thickness = -0.700 m\r\n");
}

}  // namespace
}  // namespace rv
