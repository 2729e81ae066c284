// A small model whose boundary input files are the fixture folder
// tests/boundary/data: one waterbody, two branches, twelve segments, six
// layers, one tributary, three withdrawals in two groups, two gates and
// three active constituents (TDS, AGE, PO4).
//
//   branch 1, segments 2-5:  inflow files with TDS and PO4, two outlet
//                            structures, a distributed tributary with PO4,
//                            precipitation with TDS;
//   branch 2, segments 8-11: external heads at both ends (bottom layers 4
//                            and 5), precipitation with TDS.
//
// Nearly every file has records at days 1 to 6; the tests pick their
// values from the files' formulas noted in boundary_fixture.cpp.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../platform/test_support.h"
#include "model/model.h"

namespace rv::testing {


inline std::filesystem::path FixtureFolder() {
  return std::filesystem::path(RV_SOURCE_DIR) / "tests" / "boundary" / "data";
}

// Constituent numbers of the fixture.
inline constexpr Int kTds = 1;
inline constexpr Int kAge = 2;
inline constexpr Int kPo4 = 4;

// Counts of a model on the fixture grid (the full fixture adds one
// tributary, three withdrawals and two gates).
struct FixtureCounts {
  Int waterbodies = 1, branches = 2, segments = 12, layers = 6;
  Int tributaries = 0, structures = 2, withdrawals = 0, gates = 0, generic = 1;
};

// A model with all storage created (the outlet tables included) and nothing
// switched on: JDAY and NEXT_INPUT_DAY 1.0, NEXT_FREE_UNIT 50, the
// wind-sheltering, shading and meteorology files named, every branch in
// waterbody 1 (branch 1 on segments 2-5, branch 2 on 8-11), every bottom
// layer LAYER_COUNT - 1.
std::unique_ptr<Model> MakeBareModel(const FixtureCounts& counts = {});

// The full fixture described above, every series switched on.
std::unique_ptr<Model> MakeFixtureModel();

// One stored value to check: what it is, the value found and the one expected.
struct ValueCase {
  std::string what;
  Real found;
  Real expected;
};

// Each found value equals the expected one to within `tolerance`.
inline void ExpectValues(const std::vector<ValueCase>& cases, Real tolerance = 0.0) {
  for (const ValueCase& c : cases) {
    if (tolerance == 0.0) {
      EXPECT_DOUBLE_EQ(c.found, c.expected) << c.what;
    } else {
      EXPECT_NEAR(c.found, c.expected, tolerance) << c.what;
    }
  }
}

}  // namespace rv::testing
