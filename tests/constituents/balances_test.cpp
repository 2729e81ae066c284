// The volume, energy and mass balances: what the grid holds against what
// crossed the boundaries.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../setup/grid_fixture.h"
#include "constituents/constituents.h"
#include "grid_support.h"
#include "model/model.h"

namespace rv {
namespace {

using testing::Basin;
using testing::BasinSpec;
using testing::FileLines;
using testing::MakeBasin;

// A branch at a steady level with water passing through every kind of
// boundary: each of the nine volume terms and twelve heat terms carries part
// of the throughput, and the balances agree with what the grid holds.
TEST(Balances, ThroughFlowTermsAgreeWithTheThroughput) {
  auto basin = MakeBasin(BasinSpec{});
  Basin& b = *basin;
  Model& m = b.m();
  const Int tracer = b.tracer;
  struct Flow {
    Array<Real, 1>* volume;
    Array<Real, 1>* heat;
    Real q;  // m3/s, negative out of the branch
    Real t;  // deg C
  };
  // Volume terms sum to zero, heat terms (with the surface, sediment and ice
  // exchanges below) too.
  const std::vector<Flow> flows = {
      {&m.VOLEV, &m.HEAT_EVAPORATION, -0.25, 14.0},
      {&m.VOL_PRECIPITATION, &m.HEAT_PRECIPITATION, 0.25, 8.0},
      {&m.VOL_TRIBUTARY, &m.HEAT_TRIBUTARY, 2.0, 20.0},
      {&m.VOL_DISTRIBUTED_TRIBUTARY, &m.HEAT_DISTRIBUTED_TRIBUTARY, 0.5, 16.0},
      {&m.VOL_WITHDRAWAL, &m.HEAT_WITHDRAWAL, -1.5, 10.0},
      {&m.VOL_UPSTREAM_HEAD, &m.HEAT_UPSTREAM_HEAD, 1.0, 11.0},
      {&m.VOL_DOWNSTREAM_HEAD, &m.HEAT_DOWNSTREAM_HEAD, -6.0, 15.0},
      {&m.VOL_UPSTREAM_INFLOW, &m.HEAT_UPSTREAM_INFLOW, 5.0, 12.0},
      {&m.VOL_DOWNSTREAM_OUTFLOW, &m.HEAT_DOWNSTREAM_OUTFLOW, -1.0, 13.0},
  };
  Real heat_in = 0.0;
  Real net_heat = 0.0;
  for (const Flow& f : flows) {
    net_heat += f.q * f.t;
    if (f.q > 0.0) heat_in += f.q * f.t;
  }
  const Real tracer_rate = 3.5;  // g/s in, balanced by a kinetic sink below
  const Int steps = 200;
  Real throughput = 0.0;
  for (Int n = 1; n <= steps; ++n) {
    for (const Flow& f : flows) {
      (*f.volume)(1) += f.q * m.DLT;
      (*f.heat)(1) += f.q * f.t * m.DLT;
      if (f.q > 0.0) throughput += f.q * m.DLT;
    }
    // The rest of the heat leaves through the surface, the bed and the ice.
    m.HEAT_SURFACE_EXCHANGE(1) += -0.5 * net_heat * m.DLT;
    m.HEAT_SEDIMENT(1) += -0.3 * net_heat * m.DLT;
    m.HEAT_ICE(1) += -0.2 * net_heat * m.DLT;
    // A tracer source at one surface cell and the same mass taken by
    // kinetics from a cell deeper down.
    m.C_BOUNDARY_SOURCE_SINK(m.KT(1), 3, tracer) = tracer_rate;
    m.C_KINETIC_SOURCE_SINK(9, 4, tracer) = -tracer_rate / (m.SEGMENT_LENGTH(4) * m.CELL_AREA(9, 4));
    m.BRANCH_VOLUME_CHANGE(1) = 0.0;
    ComputeBalances(m);
  }
  EXPECT_NEAR(m.VOLTBR(1), 0.0, 1e-10 * throughput);
  EXPECT_EQ(m.VOLSBR(1), 0.0);
  EXPECT_EQ(m.VOLTR(1), m.VOLTBR(1));
  EXPECT_NEAR(m.ETBR(1), m.ESBR(1), 1e-10 * heat_in * m.DLT * steps);
  EXPECT_NEAR(m.ETR(1), m.ESR(1), 1e-10 * heat_in * m.DLT * steps);
  EXPECT_NEAR(m.CMBRT(tracer, 1), m.CMBRS(tracer, 1), 1e-10 * tracer_rate * m.DLT * steps);
  // The temporal sums carry every term: without the ice term the heat would
  // be off by its share.
  EXPECT_GT(std::abs(m.HEAT_ICE(1)), 1e3 * 1e-10 * heat_in * m.DLT * steps);
  EXPECT_FALSE(m.WARNING_WRITTEN);
}

// The volume warning: a difference of exactly 1000 m3 is none; the first
// larger one writes four lines, and no later branch or step writes again.
TEST(Balances, VolumeWarningOncePerRun) {
  auto basin = MakeBasin(BasinSpec{});
  Basin& b = *basin;
  Model& m = b.m();
  m.VOL_UPSTREAM_INFLOW(1) = -1000.0;
  ComputeBalances(m);
  EXPECT_FALSE(m.WARNING_WRITTEN);
  m.VOL_UPSTREAM_INFLOW(1) = -1000.5;
  ComputeBalances(m);
  m.VOL_UPSTREAM_INFLOW(1) = -5000.0;
  ComputeBalances(m);
  EXPECT_TRUE(m.WARNING_WRITTEN);
  EXPECT_FALSE(m.VOLUME_WARNING_ARMED);
  const std::vector<std::string> expected = {
      "Computational warning at Julian day = 100.000",
      "spatial change  = 0.00000000E+00 m^3",
      "temporal change =-0.10005000E+04 m^3",
      "volume error    = 0.10005000E+04 m^3",
  };
  EXPECT_EQ(FileLines(b, "rv.wrn"), expected);
  // The error in percent stays where it was while the spatial sum is 0.
  EXPECT_EQ(m.VOLUME_ERROR_PERCENT(1), 0.0);
  m.BRANCH_VOLUME_CHANGE(1) = 2000.0;
  ComputeBalances(m);
  EXPECT_DOUBLE_EQ(m.VOLUME_ERROR_PERCENT(1), (-5000.0 - 2000.0) / 2000.0 * 100.0);
}

// With a balance off its sums stay as they were; the waterbody sums of the
// volume balance are cleared every step.
TEST(Balances, SwitchedOffBalancesKeepTheirSums) {
  auto basin = MakeBasin(BasinSpec{});
  Model& m = basin->m();
  m.VOLUME_BALANCE(1) = false;
  m.ENERGY_BALANCE(1) = false;
  m.MASS_BALANCE(1) = false;
  m.BRANCH_VOLUME_CHANGE(1) = 50.0;
  m.VOLSR(1) = 7.0;
  m.ESBR(1) = 3.0;
  const Real cmbrt = m.CMBRT(basin->tracer, 1);
  m.C_BOUNDARY_SOURCE_SINK(m.KT(1), 3, basin->tracer) = 1.0;
  ComputeBalances(m);
  EXPECT_EQ(m.VOLSBR(1), 0.0);
  EXPECT_EQ(m.VOLSR(1), 0.0);
  EXPECT_EQ(m.ESBR(1), 3.0);
  EXPECT_EQ(m.CMBRT(basin->tracer, 1), cmbrt);
}

// A downstream head tied to a segment that has left its branch follows the
// branch's current upstream segment, and stays there when the segment
// returns.
TEST(Balances, DownstreamHeadFollowsTheCurrentUpstreamSegment) {
  testing::GridSpec spec;
  spec.segments = 10;
  spec.branches = {{2, 5}, {8, 8, 0.0, 0, 3}};  // branch 2 ends on segment 3
  spec.waterbodies = {{1, 2, 0.0, 0}};
  auto model = testing::MakeGridModel(spec);
  Model& m = *model;
  testing::BuildGeometry(m);
  ASSERT_EQ(m.BRANCH_CURRENT_DOWNSTREAM_HEAD_SEGMENT(2), 3);
  m.CUS(1) = 4;
  ComputeBalances(m);
  EXPECT_EQ(m.BRANCH_CURRENT_DOWNSTREAM_HEAD_SEGMENT(2), 4);
  m.CUS(1) = 2;
  ComputeBalances(m);
  EXPECT_EQ(m.BRANCH_CURRENT_DOWNSTREAM_HEAD_SEGMENT(2), 4);
}

}  // namespace
}  // namespace rv
