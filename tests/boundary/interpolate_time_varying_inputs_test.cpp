#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boundary/time_varying_inputs.h"
#include "boundary_fixture.h"

namespace rv {
namespace {

using testing::ExpectValues;
using testing::FixtureFolder;
using testing::kAge;
using testing::kPo4;
using testing::kTds;
using testing::MakeFixtureModel;
using testing::WorkingDirectory;

// The full fixture started at day 1 with every interpolation switch on.
std::unique_ptr<Model> StartedFixture() {
  WorkingDirectory here(FixtureFolder());
  std::unique_ptr<Model> p = MakeFixtureModel();
  Model& m = *p;
  InitTimeVaryingInputs(m);
  m.METEOROLOGY_INTERPOLATE(1) = m.EXTINCTION_INTERPOLATE(1) = true;
  m.GROUP_INTERPOLATE(1) = m.GROUP_INTERPOLATE(2) = true;
  m.TRIBUTARY_INTERPOLATE(1) = true;
  m.INFLOW_INTERPOLATE(1) = m.DISTRIBUTED_TRIBUTARY_INTERPOLATE(1) = true;
  m.STRUCTURE_INTERPOLATE(1, 1) = m.STRUCTURE_INTERPOLATE(2, 1) = true;
  m.HEAD_INTERPOLATE(2) = true;
  return p;
}

TEST(InterpolateTimeVaryingInputs, LinearInTimeBetweenPreviousAndNextRecord) {
  std::unique_ptr<Model> p = StartedFixture();
  Model& m = *p;
  m.JDAY = 1.25;  // a quarter of the way from the day-1 to the day-2 records
  InterpolateTimeVaryingInputs(m);
  ExpectValues(
      {
          {"TAIR", m.TAIR(1), 11.25},
          {"TDEW", m.TDEW(1), 6.25},
          {"WIND_SPEED", m.WIND_SPEED(1), 2.125},
          {"CLOUD", m.CLOUD(1), 1.25},
          {"SRON", m.SRON(1), 587.5},
          {"WATER_LIGHT_EXTINCTION, days 1 and 2.5", m.WATER_LIGHT_EXTINCTION(1), 0.45 + 0.1 / 6},
          {"Q_GROUP(1)", m.Q_GROUP(1), 10.0},
          {"QWD(2), ratio 0.75", m.QWD(2), 7.5},
          {"QWD(3)", m.QWD(3), 1.25},
          {"GROUP_BLEND_TARGET(1)", m.GROUP_BLEND_TARGET(1), 21.25},
          {"QTR", m.QTR(1), 1.25},
          {"TTR", m.TTR(1), 11.25},
          {"CTR(PO4)", m.CTR(kPo4, 1), 101.25},
          {"QIN_INPUT", m.QIN_INPUT(1), 12.5},
          {"TIN_INPUT", m.TIN_INPUT(1), 13.25},
          {"CIN_INPUT(TDS)", m.CIN_INPUT(kTds, 1), 301.25},
          {"QSTR(1, 1)", m.QSTR(1, 1), 6.25},
          {"QDTR", m.QDTR(1), 0.625},
          {"CDT(PO4)", m.CDT(kPo4, 1), 61.25},
          {"ELUH", m.ELUH(2), 100.125},
          {"T_UPSTREAM_HEAD(4)", m.T_UPSTREAM_HEAD(4, 2), 19.25},
          {"C_UPSTREAM_HEAD(3, PO4)", m.C_UPSTREAM_HEAD(3, kPo4, 2), 13.25},
          {"C_UPSTREAM_HEAD(3, AGE)", m.C_UPSTREAM_HEAD(3, kAge, 2), 0.0},
          {"ELDH", m.ELDH(2), 99.125},
          {"C_DOWNSTREAM_HEAD(5, TDS)", m.C_DOWNSTREAM_HEAD(5, kTds, 2), 35.25},
          // Step series keep the values of their last record.
          {"WIND_SHELTERING(5)", m.WIND_SHELTERING(5), 0.65},
          {"PRECIPITATION_RATE(1)", m.PRECIPITATION_RATE(1), 0.001},
          {"T_PRECIPITATION(1)", m.T_PRECIPITATION(1), 16.0},
          {"GATE_OPENING(1)", m.GATE_OPENING(1), 0.5},
          {"EL_GATE_SILL(2)", m.EL_GATE_SILL(2), 102.5},
      },
      1e-12);
}

TEST(InterpolateTimeVaryingInputs, WeightOfThePreviousRecord) {
  // Previous record 1.0 at day 10, next 3.0 at day 11.  Before the previous
  // day the line through both records is extrapolated; two records of one
  // day give the later one.
  struct Case {
    Real previous_day, next_day, jday, expected;
  };
  const Case cases[] = {
      {10.0, 11.0, 10.75, 2.5}, {10.0, 11.0, 10.0, 1.0}, {10.0, 11.0, 9.0, -1.0},
      {10.0, 10.0, 9.0, 3.0},   {10.0, 10.0, 10.0, 3.0},
  };
  std::unique_ptr<Model> p = StartedFixture();
  Model& m = *p;
  BoundaryInputWork& b = m.boundary;
  for (const Case& c : cases) {
    b.QIN_PREVIOUS_DAY(1) = c.previous_day;
    b.QIN_NEXT_DAY(1) = c.next_day;
    b.QIN_PREVIOUS(1) = 1.0;
    b.QIN_NEXT(1) = 3.0;
    m.JDAY = c.jday;
    InterpolateTimeVaryingInputs(m);
    EXPECT_EQ(m.QIN_INPUT(1), c.expected) << c.previous_day << " " << c.next_day << " " << c.jday;
  }
}

TEST(InterpolateTimeVaryingInputs, WindDirectionTakesTheShortWayAcrossTheWrap) {
  constexpr Real kPi = 3.14159265359;
  struct Case {
    Real previous, next, expected;  // halfway between the two days
  };
  const Case cases[] = {
      {6.2, 0.1, 6.29159265359},        // (6.2 + 0.1 + 2 pi) / 2
      {0.1, 6.2, 0.00840734641},        // (0.1 + 6.2 - 2 pi) / 2
      {1.0, 4.0, 2.5},                  // less than pi apart
      {0.5, 0.5 + kPi, 0.5 + kPi / 2},  // exactly pi apart: not moved
  };
  std::unique_ptr<Model> p = StartedFixture();
  Model& m = *p;
  BoundaryInputWork& b = m.boundary;
  for (const Case& c : cases) {
    b.PHI_PREVIOUS(1) = c.previous;
    b.PHI_NEXT(1) = c.next;
    m.JDAY = 1.5;
    InterpolateTimeVaryingInputs(m);
    EXPECT_NEAR(m.PHI(1), c.expected, 1e-11) << c.previous << " to " << c.next;
  }
  // Two records of one day: the later direction as read.
  b.METEOROLOGY_NEXT_DAY(1) = b.METEOROLOGY_PREVIOUS_DAY(1);
  b.PHI_PREVIOUS(1) = 6.2;
  b.PHI_NEXT(1) = 0.1;
  InterpolateTimeVaryingInputs(m);
  EXPECT_EQ(m.PHI(1), 0.1);
}

TEST(InterpolateTimeVaryingInputs, OnlySeriesWithTheirSwitchOnAreInterpolated) {
  std::unique_ptr<Model> p = StartedFixture();
  Model& m = *p;
  m.GROUP_INTERPOLATE(1) = false;         // group 1 and its withdrawals keep their flows
  m.STRUCTURE_INTERPOLATE(1, 1) = false;  // structure 1 jumps at record days
  m.EXTINCTION_INPUT(1) = false;          // the control-file coefficient stays
  m.WATER_LIGHT_EXTINCTION(1) = 0.3;
  m.HEAD_INTERPOLATE(2) = false;
  m.JDAY = 1.5;
  InterpolateTimeVaryingInputs(m);
  EXPECT_EQ(m.Q_GROUP(1), 8.0);
  EXPECT_EQ(m.QWD(1), 2.0);
  EXPECT_EQ(m.GROUP_BLEND_TARGET(1), 21.0);
  EXPECT_EQ(m.Q_GROUP(2), 1.5);
  EXPECT_EQ(m.QWD(3), 1.5);
  EXPECT_EQ(m.QSTR(1, 1), 5.0);
  EXPECT_EQ(m.QSTR(2, 1), 10.5);
  EXPECT_EQ(m.WATER_LIGHT_EXTINCTION(1), 0.3);
  EXPECT_EQ(m.ELUH(2), 100.1);
  EXPECT_EQ(m.T_DOWNSTREAM_HEAD(2, 2), 22.0);
}

}  // namespace
}  // namespace rv
