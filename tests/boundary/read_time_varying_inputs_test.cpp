#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../platform/test_support.h"
#include "boundary/time_varying_inputs.h"
#include "boundary_fixture.h"

namespace rv {
namespace {

using testing::ExpectValues;
using testing::FixtureFolder;
using testing::InputStopMessage;
using testing::kAge;
using testing::kPo4;
using testing::kTds;
using testing::MakeBareModel;
using testing::MakeFixtureModel;
using testing::WorkingDirectory;

// The full fixture started at day 1 and then read at `jday`; returns the
// next input day.
Real StartAndReadAt(Model& m, Real jday) {
  InitTimeVaryingInputs(m);
  m.JDAY = jday;
  Real next_input_day = m.NEXT_INPUT_DAY;
  ReadTimeVaryingInputs(m, next_input_day);
  return next_input_day;
}

TEST(ReadTimeVaryingInputs, ConsumesEveryRecordDueAndReturnsTheEarliestNextDay) {
  WorkingDirectory here(FixtureFolder());
  struct Case {
    Real jday;
    Real tair;            // current air temperature: 10 + day of the last record due
    Real met_next_day;    // day of the first record still ahead
    Real next_input_day;  // earliest next day of all series
  };
  // At day 1 nothing new is due; a record of exactly JDAY is consumed; at
  // 4.5 three records are passed in one call.  The light extinction (days
  // 1, 2.5, 7) and the wind sheltering (1, 3, 10) take part in the minimum.
  const Case cases[] = {
      {1.0, 11.0, 2.0, 2.0},
      {2.0, 12.0, 3.0, 2.5},
      {4.5, 14.0, 5.0, 5.0},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Model> p = MakeFixtureModel();
    Model& m = *p;
    EXPECT_EQ(StartAndReadAt(m, c.jday), c.next_input_day) << c.jday;
    EXPECT_EQ(m.TAIR(1), c.tair) << c.jday;
    EXPECT_EQ(m.boundary.TAIR_PREVIOUS(1), c.tair) << c.jday;
    EXPECT_EQ(m.boundary.METEOROLOGY_PREVIOUS_DAY(1), c.met_next_day - 1.0) << c.jday;
    EXPECT_EQ(m.boundary.METEOROLOGY_NEXT_DAY(1), c.met_next_day) << c.jday;
    EXPECT_EQ(m.boundary.TAIR_NEXT(1), c.tair + 1.0) << c.jday;
  }
}

TEST(ReadTimeVaryingInputs, EverySeriesMovesToTheLastRecordDue) {
  WorkingDirectory here(FixtureFolder());
  std::unique_ptr<Model> p = MakeFixtureModel();
  Model& m = *p;
  StartAndReadAt(m, 4.5);  // the records of day 4 are current
  const BoundaryInputWork& b = m.boundary;
  ExpectValues({
      {"WIND_SHELTERING(1), day 3", m.WIND_SHELTERING(1), 0.81},
      {"WIND_SHELTER_NEXT_DAY", b.WIND_SHELTER_NEXT_DAY, 10.0},
      {"SRON", m.SRON(1), 1880.0},
      {"WATER_LIGHT_EXTINCTION, day 2.5", m.WATER_LIGHT_EXTINCTION(1), 0.55},
      {"EXTINCTION_PREVIOUS_DAY", b.EXTINCTION_PREVIOUS_DAY(1), 2.5},
      {"Q_GROUP(1)", m.Q_GROUP(1), 32.0},
      {"Q_GROUP_PREVIOUS(1)", b.Q_GROUP_PREVIOUS(1), 32.0},
      {"QWD(1), ratio 0.25", m.QWD(1), 8.0},
      {"QWD(3)", m.QWD(3), 4.0},
      {"GROUP_BLEND_TARGET(1)", m.GROUP_BLEND_TARGET(1), 24.0},
      {"QTR", m.QTR(1), 4.0},
      {"CTR(TDS)", m.CTR(kTds, 1), 204.0},
      {"CTR_NEXT(PO4)", b.CTR_NEXT(kPo4, 1), 105.0},
      {"QIN_INPUT", m.QIN_INPUT(1), 40.0},
      {"QIN, not the series' own", m.QIN(1), 10.0},
      {"TIN_INPUT", m.TIN_INPUT(1), 16.0},
      {"CIN_INPUT(PO4)", m.CIN_INPUT(kPo4, 1), 404.0},
      {"QSTR(2, 1)", m.QSTR(2, 1), 28.0},
      {"QSTR_PREVIOUS(1, 1)", b.QSTR_PREVIOUS(1, 1), 20.0},
      {"QDTR", m.QDTR(1), 2.0},
      {"CDT(PO4)", m.CDT(kPo4, 1), 64.0},
      {"PRECIPITATION_RATE(2)", m.PRECIPITATION_RATE(2), 0.004},
      {"C_PRECIPITATION(TDS, 1)", m.C_PRECIPITATION(kTds, 1), 54.0},
      {"ELUH", m.ELUH(2), 100.4},
      {"T_UPSTREAM_HEAD(3)", m.T_UPSTREAM_HEAD(3, 2), 23.0},
      {"C_UPSTREAM_HEAD(2, TDS)", m.C_UPSTREAM_HEAD(2, kTds, 2), 5.0},
      {"C_UPSTREAM_HEAD(4, PO4)", m.C_UPSTREAM_HEAD(4, kPo4, 2), 17.0},
      {"C_UPSTREAM_HEAD(3, AGE)", m.C_UPSTREAM_HEAD(3, kAge, 2), 0.0},
      {"C_UPSTREAM_HEAD_NEXT_DAY", b.C_UPSTREAM_HEAD_NEXT_DAY(2), 5.0},
      {"T_DOWNSTREAM_HEAD(5)", m.T_DOWNSTREAM_HEAD(5, 2), 22.0},
      {"C_DOWNSTREAM_HEAD(5, PO4)", m.C_DOWNSTREAM_HEAD(5, kPo4, 2), 48.0},
      {"GATE_OPENING(1)", m.GATE_OPENING(1), 2.0},
      {"EL_GATE_SILL(2)", m.EL_GATE_SILL(2), 105.5},
      {"GATE_OPENING(2)", m.GATE_OPENING(2), 1.0},
  });
}

TEST(ReadTimeVaryingInputs, ProcessSwitchesClearWhatTheySuppress) {
  WorkingDirectory here(FixtureFolder());
  struct Case {
    std::string what;
    std::function<void(Model&)> set;
    std::function<std::vector<Real>(const Model&)> cleared;  // all 0 after the call
    std::function<std::vector<Real>(const Model&)> kept;     // still read and set
  };
  const std::vector<Case> cases = {
      {"inflows off", [](Model& m) { m.INFLOWS_OFF(1) = true; },
       [](const Model& m) {
         const BoundaryInputWork& b = m.boundary;
         return std::vector<Real>{m.QIN(1),
                                  m.QIN_INPUT(1),
                                  b.QIN_PREVIOUS(1),
                                  b.QIN_NEXT(1),
                                  m.QDTR(1),
                                  b.QDTR_PREVIOUS(1),
                                  b.QDTR_NEXT(1),
                                  m.PRECIPITATION_RATE(2),
                                  b.PRECIPITATION_RATE_NEXT(2),
                                  m.QTR(1),
                                  b.QTR_PREVIOUS(1),
                                  b.QTR_NEXT(1),
                                  m.QWD(1),
                                  m.QWD(3),
                                  m.Q_GROUP(2),
                                  b.Q_GROUP_PREVIOUS(2),
                                  m.Q_GROUP_NEXT(2)};
       },
       [](const Model& m) {
         return std::vector<Real>{m.TIN_INPUT(1), m.CIN_INPUT(kTds, 1), m.TTR(1)};
       }},
      {"outflows off", [](Model& m) { m.OUTFLOWS_OFF(1) = true; },
       [](const Model& m) {
         const BoundaryInputWork& b = m.boundary;
         return std::vector<Real>{m.QSTR(1, 1), m.QSTR(2, 1), b.QSTR_PREVIOUS(2, 1),
                                  b.QSTR_NEXT(1, 1)};
       },
       [](const Model& m) {
         return std::vector<Real>{m.QIN_INPUT(1), m.QWD(1)};
       }},
      {"wind off", [](Model& m) { m.WIND_OFF(1) = true; },
       [](const Model& m) {
         const BoundaryInputWork& b = m.boundary;
         return std::vector<Real>{m.WIND_SPEED(1), b.WIND_SPEED_PREVIOUS(1), b.WIND_SPEED_NEXT(1)};
       },
       [](const Model& m) {
         return std::vector<Real>{m.PHI(1), m.TAIR(1)};
       }},
      {"heat exchange off with short-wave input", [](Model& m) { m.HEAT_EXCHANGE_OFF(1) = true; },
       [](const Model& m) {
         const BoundaryInputWork& b = m.boundary;
         return std::vector<Real>{m.SRON(1), b.SRON_PREVIOUS(1), b.SRON_NEXT(1)};
       },
       [](const Model& m) { return std::vector<Real>{m.WIND_SPEED(1)}; }},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Model> p = MakeFixtureModel();
    Model& m = *p;
    c.set(m);
    StartAndReadAt(m, 2.0);
    // Interpolation keeps the suppressed values at 0 on the following steps.
    m.METEOROLOGY_INTERPOLATE(1) = m.INFLOW_INTERPOLATE(1) = true;
    m.DISTRIBUTED_TRIBUTARY_INTERPOLATE(1) = m.TRIBUTARY_INTERPOLATE(1) = true;
    m.GROUP_INTERPOLATE(1) = m.GROUP_INTERPOLATE(2) = true;
    m.STRUCTURE_INTERPOLATE(1, 1) = m.STRUCTURE_INTERPOLATE(2, 1) = true;
    m.JDAY = 2.5;
    InterpolateTimeVaryingInputs(m);
    for (Real v : c.cleared(m)) EXPECT_EQ(v, 0.0) << c.what;
    for (Real v : c.kept(m)) EXPECT_NE(v, 0.0) << c.what;
  }
}

TEST(ReadTimeVaryingInputs, HeadConcentrationsOfOnlyAgeHaveNoRecordsAndNeverComeDue) {
  // With "AGE" the only active constituent (or none at all) the
  // concentration-profile files hold nothing after their header: the series
  // has no next day, is never advanced and leaves the earliest next day to
  // the other series, so the step cap stays positive.
  WorkingDirectory here(FixtureFolder());
  for (const Int active : {1, 0}) {
    std::unique_ptr<Model> p = MakeBareModel();
    Model& m = *p;
    m.CONSTITUENTS_ACTIVE = true;
    m.ACTIVE_CONSTITUENT_COUNT = active;
    m.ACTIVE_CONSTITUENT_INDEX(1) = kAge;
    m.CONSTITUENT_LABEL(kAge) = "     AGE";
    m.UPSTREAM_EXTERNAL_HEAD(2) = m.DOWNSTREAM_EXTERNAL_HEAD(2) = true;
    m.ELUH_FILE(2) = "euh.npt";
    m.T_UPSTREAM_HEAD_FILE(2) = "tuh.npt";
    m.C_UPSTREAM_HEAD_FILE(2) = "cuh_age.npt";
    m.ELDH_FILE(2) = "edh.npt";
    m.T_DOWNSTREAM_HEAD_FILE(2) = "tdh.npt";
    m.C_DOWNSTREAM_HEAD_FILE(2) = "cuh_age.npt";
    m.K_BOTTOM(8) = 4;
    m.HEAD_INTERPOLATE(2) = true;
    InitTimeVaryingInputs(m);
    EXPECT_TRUE(m.io.IsOpen(m.boundary.C_UPSTREAM_HEAD_UNIT(2)));
    EXPECT_EQ(m.boundary.C_UPSTREAM_HEAD_NEXT_DAY(2), 0.0);
    for (const Real jday : {1.0, 3.5}) {
      m.JDAY = jday;
      Real next_input_day = jday;
      ReadTimeVaryingInputs(m, next_input_day);
      EXPECT_EQ(next_input_day, jday == 1.0 ? 2.0 : 4.0) << active;
      EXPECT_GT((next_input_day - m.JDAY) * 86400.0 + 1.0, 0.0);
      InterpolateTimeVaryingInputs(m);
      EXPECT_EQ(m.C_UPSTREAM_HEAD(3, kAge, 2), 0.0);
      EXPECT_EQ(m.C_DOWNSTREAM_HEAD(3, kAge, 2), 0.0);
    }
  }
}

// A model whose only series besides the meteorology is branch 1's inflow
// from `inflow_file`.
std::unique_ptr<Model> InflowModel(const char* inflow_file) {
  std::unique_ptr<Model> p = MakeBareModel();
  Model& m = *p;
  m.UPSTREAM_FLOW_BOUNDARY(1) = true;
  m.QIN_FILE(1) = inflow_file;
  m.TIN_FILE(1) = "tin.npt";
  m.INFLOW_INTERPOLATE(1) = true;
  return p;
}

TEST(ReadTimeVaryingInputs, RecordsOfOneDayAreAllConsumedAndTheLaterHolds) {
  // Records at days 1, 1, 2, 3, a run starting at 0.5: before the first
  // record the interpolation between the two day-1 records has no interval
  // and takes the later one; at day 1 both are consumed in one call.
  WorkingDirectory here(FixtureFolder());
  std::unique_ptr<Model> p = InflowModel("qin_same_day.npt");
  Model& m = *p;
  m.JDAY = 0.5;
  InitTimeVaryingInputs(m);
  Real next_input_day = m.JDAY;
  ReadTimeVaryingInputs(m, next_input_day);
  EXPECT_EQ(next_input_day, 1.0);
  InterpolateTimeVaryingInputs(m);
  EXPECT_EQ(m.QIN_INPUT(1), 6.0);

  m.JDAY = 1.0;
  ReadTimeVaryingInputs(m, next_input_day);
  EXPECT_EQ(next_input_day, 2.0);
  InterpolateTimeVaryingInputs(m);
  EXPECT_EQ(m.QIN_INPUT(1), 6.0);
  EXPECT_EQ(m.boundary.QIN_NEXT(1), 8.0);
}

TEST(ReadTimeVaryingInputs, ARecordWhoseDayGoesBackIsConsumedAtOnce) {
  WorkingDirectory here(FixtureFolder());
  // Days 1, 3, 2, 4: when day 3 comes due the day-2 record after it is due
  // too, so both are consumed in one call and day 4 is next.
  std::unique_ptr<Model> back = InflowModel("qin_back.npt");
  InitTimeVaryingInputs(*back);
  back->JDAY = 3.0;
  Real next_input_day = 1.0;
  ReadTimeVaryingInputs(*back, next_input_day);
  EXPECT_EQ(next_input_day, 4.0);
  EXPECT_EQ(back->boundary.QIN_NEXT(1), 4.0);
}

TEST(ReadTimeVaryingInputs, StopsWhenAFileRunsOut) {
  WorkingDirectory here(FixtureFolder());
  Real next_input_day = 1.0;
  // The last meteorology record (day 6) comes due: there is none after it.
  std::unique_ptr<Model> end = MakeBareModel();
  InitTimeVaryingInputs(*end);
  end->JDAY = 6.0;
  EXPECT_EQ(InputStopMessage([&] { ReadTimeVaryingInputs(*end, next_input_day); }),
            "met.npt, line 10, field 1 (columns 1-8): the file has no further record; the last "
            "record read is of day 6");
}

}  // namespace
}  // namespace rv
