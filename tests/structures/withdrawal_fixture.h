// A small in-memory model for the withdrawal, blending and structure tests:
// one waterbody, one branch over the inner segments, a flat level-bottomed
// column of 1 m layers (or of the heights a test gives) whose width narrows
// with depth.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../platform/test_support.h"
#include "model/array.h"
#include "model/model.h"

namespace rv::testing {

struct ColumnSpec {
  Int segments = 4;  // segments 2 .. segments - 1 form branch 1
  Int layers = 8;    // layers 2 .. layers - 1 are active
  Real top = 100.0;  // elevation of the top of layer 1, m
  Int withdrawals = 0;
  Int spillways = 0;
  Int gates = 0;
  Int structures = 1;  // outlet slots of the branch
  Int avoidance_rules = 0;
  std::vector<Real> heights = {};  // heights of layers 1, 2, ..., m; empty: 1 m each
};

// Width of layer k, m: 2 m narrower for each layer further down.
inline Real LayerWidth(Int k) {
  return 30.0 - 2.0 * k;
}

// Creates all storage for the spec and sets the geometry: surface layer 2,
// bottom layer layers - 1, EL_LAYER_TOP(k, i) = top - (k - 1) for 1 m
// layers, no surface deviation, no slope, density 1000 kg/m3 and 10 deg C
// everywhere.  The surface layer's areas (BHRKT1_PREVIOUS,
// SURFACE_LAYER_AREA) are set apart from its full cell area, and with given
// heights the downstream face (BHR) is 0.9 of the cell's area, so that tests
// see which one is used.
std::unique_ptr<Model> MakeColumnModel(const ColumnSpec& spec);

// Surface and bottom active layer of the fixture.
constexpr Int kSurfaceLayer = 2;
inline Int BottomLayer(const Model& m) {
  return m.LAYER_COUNT - 1;
}

// Sets one column of a (layer, segment) field from the surface layer down.
void SetColumn(View<Real, 2>& field, Int segment, const std::vector<Real>& values);
void SetColumn(Array<Real, 2>& field, Int segment, const std::vector<Real>& values);

// Runs the input check `act` and expects it to pass when `field` is empty,
// else to stop with a message naming rv_con.npt and `field`.
template <class F>
void ExpectInputCheck(F&& act, const std::string& field, const std::string& what) {
  const std::string message = InputStopMessage(act);
  if (field.empty()) {
    EXPECT_EQ(message, "(no stop)") << what;
  } else {
    EXPECT_NE(message.find("rv_con.npt"), std::string::npos) << what << ": " << message;
    EXPECT_NE(message.find(field), std::string::npos) << what << ": " << message;
  }
}

}  // namespace rv::testing
