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

TEST(InterpolateTimeVaryingInputs, HeadPartsFollowTheirOwnRecordDays) {
  // The elevation, temperature and concentration files of a head keep their
  // own record days: here no two parts share a day, the two ends differ, and
  // every layer of the profiles holds its own values, so a part read with
  // the days of another part, the other end, or a layer range one short
  // shows.
  std::unique_ptr<Model> p = StartedFixture();
  Model& m = *p;
  BoundaryInputWork& b = m.boundary;
  const Int jb = 2, top = 2, bottom = m.LAYER_COUNT - 1;
  m.HEAD_INTERPOLATE(jb) = true;
  struct End {
    const char* what;
    Array<Real, 1>&el_previous_day, &el_next_day, &el_previous, &el_next;
    Array<Real, 1>&t_previous_day, &t_next_day;
    Array<Real, 2>&t_previous, &t_next;
    Array<Real, 1>&c_previous_day, &c_next_day;
    Array<Real, 3>&c_previous, &c_next;
    const Array<Real, 1>& elevation;
    const Array<Real, 2>& temperature;
    const Array<Real, 3>& concentration;
    Real shift;  // separates the two ends' days and values
  };
  End ends[] = {
      {"upstream", b.ELUH_PREVIOUS_DAY, b.ELUH_NEXT_DAY, b.ELUH_PREVIOUS, b.ELUH_NEXT,
       b.T_UPSTREAM_HEAD_PREVIOUS_DAY, b.T_UPSTREAM_HEAD_NEXT_DAY, b.T_UPSTREAM_HEAD_PREVIOUS,
       b.T_UPSTREAM_HEAD_NEXT, b.C_UPSTREAM_HEAD_PREVIOUS_DAY, b.C_UPSTREAM_HEAD_NEXT_DAY,
       b.C_UPSTREAM_HEAD_PREVIOUS, b.C_UPSTREAM_HEAD_NEXT, m.ELUH, m.T_UPSTREAM_HEAD,
       m.C_UPSTREAM_HEAD, 0.0},
      {"downstream", b.ELDH_PREVIOUS_DAY, b.ELDH_NEXT_DAY, b.ELDH_PREVIOUS, b.ELDH_NEXT,
       b.T_DOWNSTREAM_HEAD_PREVIOUS_DAY, b.T_DOWNSTREAM_HEAD_NEXT_DAY, b.T_DOWNSTREAM_HEAD_PREVIOUS,
       b.T_DOWNSTREAM_HEAD_NEXT, b.C_DOWNSTREAM_HEAD_PREVIOUS_DAY, b.C_DOWNSTREAM_HEAD_NEXT_DAY,
       b.C_DOWNSTREAM_HEAD_PREVIOUS, b.C_DOWNSTREAM_HEAD_NEXT, m.ELDH, m.T_DOWNSTREAM_HEAD,
       m.C_DOWNSTREAM_HEAD, 0.5},
  };
  // Records: elevation days 3 and 5, temperature 2 and 6, concentration 3.5
  // and 4 (shifted by `shift` at the downstream end); each next value is
  // the previous one plus 8 (elevation), 4 x layer (temperature) or 2 x
  // layer x constituent (concentration).
  for (End& e : ends) {
    e.el_previous_day(jb) = 3.0 + e.shift;
    e.el_next_day(jb) = 5.0 + e.shift;
    e.el_previous(jb) = 100.0 + e.shift;
    e.el_next(jb) = 108.0 + e.shift;
    e.t_previous_day(jb) = 2.0 + e.shift;
    e.t_next_day(jb) = 6.0 + e.shift;
    e.c_previous_day(jb) = 3.5 + e.shift;
    e.c_next_day(jb) = 4.0 + e.shift;
    for (Int k = top; k <= bottom; ++k) {
      e.t_previous(k, jb) = 10.0 + k + e.shift;
      e.t_next(k, jb) = e.t_previous(k, jb) + 4.0 * k;
      for (Int jc : {kTds, kPo4}) {
        e.c_previous(k, jc, jb) = 50.0 + k * jc + e.shift;
        e.c_next(k, jc, jb) = e.c_previous(k, jc, jb) + 2.0 * k * jc;
      }
    }
  }
  m.JDAY = 3.75;
  InterpolateTimeVaryingInputs(m);
  for (const End& e : ends) {
    // Fractions of the way from the previous to the next record.
    const Real fe = (3.75 - 3.0 - e.shift) / 2.0;
    const Real ft = (3.75 - 2.0 - e.shift) / 4.0;
    const Real fc = (3.75 - 3.5 - e.shift) / 0.5;
    EXPECT_NEAR(e.elevation(jb), 100.0 + e.shift + 8.0 * fe, 1e-12) << e.what;
    for (Int k = top; k <= bottom; ++k) {
      EXPECT_NEAR(e.temperature(k, jb), 10.0 + k + e.shift + 4.0 * k * ft, 1e-12) << e.what << " layer " << k;
      for (Int jc : {kTds, kPo4}) {
        EXPECT_NEAR(e.concentration(k, jc, jb), 50.0 + k * jc + e.shift + 2.0 * k * jc * fc, 1e-12)
            << e.what << " layer " << k << ", constituent " << jc;
      }
    }
  }
}

}  // namespace
}  // namespace rv
