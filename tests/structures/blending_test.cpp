#include "structures/blending.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "withdrawal_fixture.h"

namespace rv {
namespace {

using testing::ColumnSpec;
using testing::MakeColumnModel;
using testing::SetColumn;

// Every withdrawal of these tests sits in segment 3, whose layers 2 .. 7
// span 99 m to 93 m below a water surface at 99 m.
constexpr Int kSegment = 3;

struct Member {
  const char* kind;
  Real elevation;  // m
  Real minimum;    // m
  Int group;
};

std::unique_ptr<Model> BlendModel(const std::vector<Member>& members, Int rules = 0) {
  const Int n = static_cast<Int>(members.size());
  auto m = MakeColumnModel(ColumnSpec{.withdrawals = n, .avoidance_rules = rules});
  for (Int w = 1; w <= n; ++w) {
    const Member& member = members[static_cast<std::size_t>(w - 1)];
    m->WITHDRAWAL_TYPE(w) = member.kind;
    m->EWD(w) = member.elevation;
    m->EL_WITHDRAWAL_MINIMUM(w) = member.minimum;
    m->WITHDRAWAL_GROUP(w) = member.group;
    m->IWD(w) = kSegment;
    m->K_WITHDRAWAL_TOP_LIMIT(w) = 2;
    m->K_WITHDRAWAL_BOTTOM_LIMIT(w) = 7;
    const Int g = member.group;
    m->WITHDRAWAL_GROUP_COUNT = std::max(m->WITHDRAWAL_GROUP_COUNT, g);
    m->GROUP_WITHDRAWALS(++m->GROUP_WITHDRAWAL_COUNT(g), g) = w;
  }
  m->BLEND_TIME_COUNT = 1;
  m->BLEND_UPDATE_TIMES(1) = 0.5;
  m->JDAY = 100.0;
  SetColumn(m->T_CURRENT, kSegment, {20.0, 18.0, 16.0, 12.0, 10.0, 8.0});
  return m;
}

Real Blend(Model& m) {
  Real next = 0.0;
  BlendWithdrawals(m, next);
  return next;
}

// Two fixed outlets, in layer 3 (97.5 m) and layer 6 (94.5 m), share the
// group flow of 8 m3/s by their sample temperatures.
TEST(BlendWithdrawals, TwoOutletsShareTheFlowToMeetTheTarget) {
  struct Case {
    const char* what;
    Real upper, lower;  // sample temperatures of the first and second outlet
    Real target;
    Real share;  // of the first outlet
  };
  const std::vector<Case> cases = {
      {"target between the samples", 10.0, 20.0, 12.5, 0.75},
      {"target at the second sample", 10.0, 20.0, 20.0, 0.0},
      {"both warmer: the cooler carries all", 22.0, 24.0, 20.0, 1.0},
      {"both equally warm: the lower outlet carries all", 22.0, 22.0, 20.0, 0.0},
      {"both colder: the warmer carries all", 8.0, 9.0, 12.0, 0.0},
      {"both equally cold: the higher outlet carries all", 8.0, 8.0, 12.0, 1.0},
      {"equal samples at the target: even shares", 15.0, 15.0, 15.0, 0.5},
  };
  for (const Case& c : cases) {
    auto m = BlendModel({{"   FIXED", 97.5, 90.0, 1}, {"   FIXED", 94.5, 90.0, 1}});
    m->T_CURRENT(3, kSegment) = c.upper;
    m->T_CURRENT(6, kSegment) = c.lower;
    m->GROUP_BLEND_TARGET(1) = c.target;
    m->Q_GROUP(1) = 8.0;
    Blend(*m);
    EXPECT_NEAR(m->WITHDRAWAL_BLEND_RATIO(1), c.share, 1e-12) << c.what;
    EXPECT_NEAR(m->WITHDRAWAL_BLEND_RATIO(2), 1.0 - c.share, 1e-12) << c.what;
    EXPECT_NEAR(m->QWD(1), 8.0 * c.share, 1e-12) << c.what;
    EXPECT_NEAR(m->QWD(2), 8.0 * (1.0 - c.share), 1e-12) << c.what;
    EXPECT_EQ(m->EWD(1), 97.5) << c.what;  // fixed outlets stay where they are
    EXPECT_EQ(m->EWD(2), 94.5) << c.what;
  }
}

// A slider paired with a fixed outlet goes to the bottom (1 m above its
// minimum of 93 m) when the fixed outlet's water is at or above the
// target, else to the top (1.5 m below the surface), in either member order.
TEST(BlendWithdrawals, SliderPositionAgainstAFixedOutlet) {
  struct Case {
    bool slider_first;
    Real fixed_elevation;  // m: layer 3 holds 18 C, layer 4 16 C, layer 6 10 C
    Real slider_elevation;
  };
  const std::vector<Case> cases = {
      {false, 97.5, 94.0}, {true, 97.5, 94.0},  // 18 C, warmer than 16 C
      {false, 96.5, 94.0}, {true, 96.5, 94.0},  // 16 C, at the target
      {false, 94.5, 97.5}, {true, 94.5, 97.5},  // 10 C, colder
  };
  for (const Case& c : cases) {
    const Member fixed{"   FIXED", c.fixed_elevation, 90.0, 1};
    const Member slider{"   SLIDE", 95.0, 93.0, 1};
    auto m = c.slider_first ? BlendModel({slider, fixed}) : BlendModel({fixed, slider});
    m->GROUP_BLEND_TARGET(1) = 16.0;
    m->Q_GROUP(1) = 1.0;
    Blend(*m);
    const Int w_slider = c.slider_first ? 1 : 2;
    EXPECT_EQ(m->EWD(w_slider), c.slider_elevation)
        << "fixed at " << c.fixed_elevation << ", slider first " << c.slider_first;
    EXPECT_NEAR(m->QWD(1) + m->QWD(2), 1.0, 1e-12);
  }
}

TEST(BlendWithdrawals, LoneOutletPositions) {
  struct Case {
    const char* what;
    Member member;
    std::vector<Real> temperatures;  // layers 2 .. 7
    Real elevation;                  // m, after the blending
    Real share;
  };
  const std::vector<Real> stratified = {20.0, 18.0, 16.0, 12.0, 10.0, 8.0};
  const std::vector<Real> uniform(6, 10.0);
  const std::vector<Case> cases = {
      // The slider goes to the middle of layer 5, whose 12 C is the target.
      {"slider at the target layer", {"   SLIDE", 95.0, 90.0, 1}, stratified, 95.5, 1.0},
      // No contrast: the middle of the bottom layer.
      {"slider without contrast", {"   SLIDE", 95.0, 90.0, 1}, uniform, 93.5, 1.0},
      {"floating outlet 1.5 m below the surface", {"   FLOAT", 95.0, 90.0, 1}, uniform, 97.5, 1.0},
      {"floating outlet at its minimum", {"   FLOAT", 95.0, 98.0, 1}, uniform, 98.0, 1.0},
      {"surface below a floating minimum", {"   FLOAT", 95.0, 100.0, 1}, uniform, 100.0, 0.0},
      {"surface below a fixed minimum", {"   FIXED", 95.0, 100.0, 1}, uniform, 95.0, 0.0},
  };
  for (const Case& c : cases) {
    auto m = BlendModel({c.member});
    SetColumn(m->T_CURRENT, kSegment, c.temperatures);
    m->GROUP_BLEND_TARGET(1) = 12.0;
    m->Q_GROUP(1) = 3.0;
    Blend(*m);
    EXPECT_EQ(m->EWD(1), c.elevation) << c.what;
    EXPECT_EQ(m->WITHDRAWAL_BLEND_RATIO(1), c.share) << c.what;
    EXPECT_EQ(m->QWD(1), 3.0 * c.share) << c.what;
  }
}

TEST(BlendWithdrawals, NextBlendingTime) {
  struct Case {
    const char* what;
    Real jday;
    Int day_of_month;  // of January 2001, which starts on a Monday
    bool weekend_off;
    Real next;
  };
  const std::vector<Case> cases = {
      {"first time still ahead", 10.1, 10, false, 10.25},
      {"a time reached is behind", 10.25, 10, false, 10.75},
      {"second time still ahead", 10.5, 10, false, 10.75},
      {"no time left today", 10.8, 10, false, 11.25},
      {"Friday evening, weekends skipped: Monday", 5.8, 5, true, 8.25},
      {"Friday evening, weekends blended", 5.8, 5, false, 6.25},
      {"Thursday evening, weekends skipped", 4.8, 4, true, 5.25},
  };
  for (const Case& c : cases) {
    auto m = BlendModel({});
    m->BLEND_TIME_COUNT = 2;
    m->BLEND_UPDATE_TIMES(1) = 0.25;
    m->BLEND_UPDATE_TIMES(2) = 0.75;
    m->JDAY = c.jday;
    m->DAY_OF_MONTH = c.day_of_month;
    m->MONTH_NUMBER = 1;
    m->CALENDAR_YEAR = 2001;
    m->BLEND_WEEKEND_OFF = c.weekend_off;
    EXPECT_DOUBLE_EQ(Blend(*m), c.next) << c.what;
  }
}

TEST(DayOfWeek, CalendarWeekdays) {
  struct Case {
    Int day, month, year;
    Int weekday;  // 0 Sunday .. 6 Saturday
  };
  const std::vector<Case> cases = {
      {1, 1, 2001, 1}, {5, 1, 2001, 5}, {29, 2, 2000, 2},  {1, 3, 2000, 3},  {31, 12, 1999, 5},
      {4, 7, 2024, 4}, {1, 1, 1901, 2}, {31, 12, 2099, 4}, {28, 2, 2096, 2}, {1, 3, 2096, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DayOfWeek(c.day, c.month, c.year), c.weekday)
        << c.day << "." << c.month << "." << c.year;
  }
}

// Three withdrawals of one group under a dissolved-oxygen minimum of 5 g/m3:
// a fixed outlet at 93.5 m, a floating outlet and a slider; three
// evaluations as the oxygen and the water level change.  The records of
// both files are compared byte for byte.
TEST(BlendWithdrawals, GoldenRecordsOfThreeWithdrawals) {
  auto m = BlendModel(
      {{"   FIXED", 93.5, 98.3, 1}, {"   FLOAT", 95.0, 98.2, 1}, {"   SLIDE", 95.0, 93.0, 1}}, 1);
  m->AVOIDANCE_RULES_ON = true;
  m->AVOIDANCE_RULE_GROUP(1) = 0;
  m->AVOIDANCE_RULE_KIND(1) = " REGULAR";
  m->AVOIDANCE_RULE_INDEX(1) = m->DO_INDEX;
  m->AVOIDANCE_RULE_LIMIT(1) = "     MIN";
  m->AVOIDANCE_RULE_THRESHOLD(1) = 5.0;
  m->GROUP_BLEND_TARGET(1) = 14.0;
  m->Q_GROUP(1) = 30.0;
  m->BLEND_OUTPUT_ON = true;
  m->BLEND_RATIO_UNIT = 30;
  m->AVOIDANCE_LOG_UNIT = 31;
  testing::TempDir dir;
  m->io.OpenNew(30, dir.File("blend_ratios.opt"));
  m->io.OpenNew(31, dir.File("avoidance_log.opt"));
  auto oxygen = [&](const std::vector<Real>& column) {
    for (Int k = 2; k <= 7; ++k) {
      m->C_CURRENT(k, kSegment, m->DO_INDEX) = column[static_cast<std::size_t>(k - 2)];
    }
  };

  // Low oxygen in the two bottom layers.
  oxygen({8.0, 8.0, 8.0, 8.0, 2.0, 2.0});
  Blend(*m);
  // Low oxygen everywhere: every outlet breaks the rule.
  m->JDAY = 100.25;
  oxygen({2.0, 2.0, 2.0, 2.0, 2.0, 2.0});
  Blend(*m);
  // The surface falls to 98.1 m, below the minimum of the fixed and the
  // floating outlet; low oxygen in the top three layers.
  m->JDAY = 100.5;
  m->Z(kSegment) = 0.9;
  oxygen({2.0, 2.0, 2.0, 8.0, 8.0, 8.0});
  Blend(*m);
  m->io.CloseAll();

  const std::string data = std::string(RV_SOURCE_DIR) + "/tests/structures/data/";
  EXPECT_EQ(testing::TempDir::Read(dir.File("blend_ratios.opt")),
            testing::TempDir::Read(data + "blend_ratios_records.opt"));
  EXPECT_EQ(testing::TempDir::Read(dir.File("avoidance_log.opt")),
            testing::TempDir::Read(data + "avoidance_log_records.opt"));
}

TEST(CheckBlendingInput, RejectsUnknownKindsAndAnEmptyTimeList) {
  struct Case {
    const char* what;
    const char* kind;
    Int withdrawals;
    Int blend_times;
    const char* field;  // named in the message; empty: accepted
  };
  const std::vector<Case> cases = {
      {"usable input", "   SLIDE", 2, 1, ""},
      {"floating outlet", "   FLOAT", 2, 1, ""},
      {"no withdrawals, no times", "   FIXED", 0, 0, ""},
      {"keyword not right-justified", "SLIDE   ", 2, 1, "WITHDRAWAL_TYPE(2)"},
      {"unknown keyword", "   PUMPS", 2, 1, "WITHDRAWAL_TYPE(2)"},
      {"withdrawals without blending times", "   FIXED", 2, 0, "BLEND_TIME_COUNT"},
  };
  for (const Case& c : cases) {
    std::vector<Member> members;
    for (Int w = 1; w <= c.withdrawals; ++w) {
      members.push_back({w == 2 ? c.kind : "   FIXED", 95.0, 90.0, 1});
    }
    auto m = BlendModel(members);
    m->BLEND_TIME_COUNT = c.blend_times;
    testing::ExpectInputCheck([&] { CheckBlendingInput(*m); }, c.field, c.what);
  }
}

}  // namespace
}  // namespace rv
