#include "transport/shading.h"

#include <gtest/gtest.h>

#include <cmath>

#include "transport/heat_exchange.h"
#include "transport_fixture.h"

namespace rv {
namespace {

constexpr Int kSegment = 3;

// A channel 10 m wide with the water surface at the top of layer 2 and no
// vegetation or horizon.
std::unique_ptr<Model> MakeChannel() {
  auto m = testing::MakeBranchModel(testing::BranchSpec{});
  m->LATITUDE(1) = 0.0;
  m->CURRENT_WATERBODY = 1;
  m->CURRENT_BRANCH = 1;
  m->CURRENT_SURFACE_LAYER = m->KT(1);
  m->JDAY = 200.5;
  m->JDAY_INTEGER = 200;
  return m;
}

Real WaterSurface(const Model& m, Int i) { return m.EL_LAYER_TOP(m.KT(1), i); }

// Sun at `altitude` degrees and azimuth `az` (radians clockwise from north,
// not due north) over the equator: there the azimuth follows from the
// declination alone.
void SetSun(Model& m, Real altitude, Real az) {
  m.SUN_ALTITUDE(1) = altitude;
  m.SUN_DECLINATION(1) = std::asin(std::cos(az) * std::cos(altitude * 0.0174532925239284));
  m.SUN_HOUR_ANGLE(1) = az < 3.14159265359 ? -0.3 : 0.3;
}

// Sun exactly due north, 70 degrees high.
void SetNorthSun(Model& m) {
  m.SUN_ALTITUDE(1) = 70.0;
  m.SUN_DECLINATION(1) = 0.5;
  m.SUN_HOUR_ANGLE(1) = -0.3;
}

// Shadow that vegetation casts across the water per metre of its height
// above the surface, with the sun 70 degrees high.
const Real kShadowReach = 1.0 / std::tan(70.0 * 0.0174532925239284);

struct Bank {
  Real height = 0.0;    // vegetation top above the water surface, m
  Real distance = 0.0;  // from the centreline, m
  Real density = 0.0;
  Real window_density = 0.0;
};

void SetBanks(Model& m, Int i, Real orientation, const Bank& left, const Bank& right) {
  m.SEGMENT_ORIENTATION(i) = orientation;
  const Real wse = WaterSurface(m, i);
  m.LEFT_BANK_VEGETATION_TOP(i) = wse + left.height;
  m.LEFT_BANK_VEGETATION_DISTANCE(i) = left.distance;
  m.LEFT_BANK_SHADE_DENSITY(i) = left.density;
  m.LEFT_BANK_SHADE_DENSITY_WINDOW(i) = left.window_density;
  m.RIGHT_BANK_VEGETATION_TOP(i) = wse + right.height;
  m.RIGHT_BANK_VEGETATION_DISTANCE(i) = right.distance;
  m.RIGHT_BANK_SHADE_DENSITY(i) = right.density;
  m.RIGHT_BANK_SHADE_DENSITY_WINDOW(i) = right.window_density;
}

Real Shade(Model& m, Int i) {
  m.CURRENT_SEGMENT = i;
  ShadeFactor(m);
  return m.SHADE(i);
}

constexpr Real kPi = 3.14159265359;

TEST(ShadeFactor, HorizonSunBelowAndAlongTheChannel) {
  auto m = MakeChannel();
  const Bank tall{20.0, 0.0, 1.0, 1.0};
  SetBanks(*m, kSegment, 0.5 * kPi, tall, tall);

  SetSun(*m, -2.0, 0.5);
  EXPECT_EQ(Shade(*m, kSegment), 0.0) << "night";

  // Horizon above the sun: 90 per cent blocked, whatever the vegetation.
  for (Int k = 1; k <= 18; ++k) m->TOPOGRAPHIC_SHADE_ANGLE(kSegment, k) = 0.5;
  SetSun(*m, 20.0, 2.0);
  EXPECT_NEAR(Shade(*m, kSegment), 0.1, 1e-12) << "behind the horizon";
  for (Int k = 1; k <= 18; ++k) m->TOPOGRAPHIC_SHADE_ANGLE(kSegment, k) = 0.0;

  // Sun along the channel (due north) or against it: no shadow falls across.
  SetNorthSun(*m);
  SetBanks(*m, kSegment, 2.0 * kPi, tall, tall);
  EXPECT_EQ(Shade(*m, kSegment), 1.0) << "along the channel";
  SetBanks(*m, kSegment, kPi, tall, tall);
  EXPECT_EQ(Shade(*m, kSegment), 1.0) << "against the channel";
}

TEST(ShadeFactor, VegetationShadowAcrossTheChannel) {
  // East-flowing channel, sun due north 70 degrees high: the shadow of
  // vegetation h metres high reaches h / tan 70 across the water.
  struct Case {
    const char* what;
    Bank right;
    Real expected;
  };
  const Case cases[] = {
      {"below the water surface", {-1.0, 0.0, 1.0, 1.0}, 1.0},
      {"gap wider than the shadow", {5.0, 5.0 + 5.0 * kShadowReach + 1.0, 1.0, 1.0}, 1.0},
      {"shadow wider than the channel", {100.0, 0.0, 1.0, 1.0}, 0.0},
      {"shadow of 2 m at half density", {2.0 / kShadowReach, 0.0, 0.5, 0.5}, 1.0 - 0.5 * 2.0 / 10.0},
      {"2 m shadow beyond a 1 m gap", {3.0 / kShadowReach, 6.0, 1.0, 1.0}, 1.0 - 2.0 / 10.0},
  };
  for (const Case& c : cases) {
    auto m = MakeChannel();
    SetNorthSun(*m);
    SetBanks(*m, kSegment, 0.5 * kPi, Bank{}, c.right);
    EXPECT_NEAR(Shade(*m, kSegment), c.expected, 1e-9) << c.what;
  }
}

TEST(ShadeFactor, WindowDensityAppliesAfterItsFirstDay) {
  auto m = MakeChannel();
  SetNorthSun(*m);
  SetBanks(*m, kSegment, 0.5 * kPi, Bank{}, Bank{5.0 / kShadowReach, 0.0, 0.2, 0.8});
  m->SHADE_WINDOW_FIRST_DAY(kSegment) = 150.0;
  m->SHADE_WINDOW_LAST_DAY(kSegment) = 200.0;
  const struct {
    Int day;
    Real density;
  } days[] = {{150, 0.2}, {151, 0.8}, {200, 0.8}, {201, 0.2}};
  for (const auto& d : days) {
    m->JDAY_INTEGER = d.day;
    EXPECT_NEAR(Shade(*m, kSegment), 1.0 - 0.5 * d.density, 1e-9) << "day " << d.day;
  }
}

TEST(ShadeFactor, HorizonAtTheSunIsInterpolatedWithinItsSector) {
  // Every sector has its own horizon angle; the two that bound the sun's
  // sector are set so that the horizon interpolated at the sun lies just
  // above or just below the sun (30 degrees high), with a steep change
  // across the sector.  All other sectors are far above the sun, so a
  // wrong sector, a wrong neighbour or a wrong fraction of the sector width
  // shows.  The last sector closes on the first.
  const Real ar = 30.0 * 0.0174532925239284;  // sun altitude, rad
  const Real width = 2.0 * kPi / 18.0;         // sector, rad
  for (Real az : {0.3 * width, 4.8 * width, 9.35 * width, 13.6 * width, 17.25 * width}) {
    for (Real offset : {0.01, -0.01}) {
      auto m = MakeChannel();
      SetBanks(*m, kSegment, 0.5 * kPi, Bank{}, Bank{});
      SetSun(*m, 30.0, az);
      const Int sector = static_cast<Int>(az / width) + 1;
      const Int next = sector == 18 ? 1 : sector + 1;
      const Real f = az / width - static_cast<Real>(sector - 1);  // of the sector passed
      for (Int k = 1; k <= 18; ++k) m->TOPOGRAPHIC_SHADE_ANGLE(kSegment, k) = 1.2 + 0.01 * k;
      const Real change = 0.6;  // rad across the sector
      m->TOPOGRAPHIC_SHADE_ANGLE(kSegment, sector) = ar + offset - f * change;
      m->TOPOGRAPHIC_SHADE_ANGLE(kSegment, next) = ar + offset + (1.0 - f) * change;
      EXPECT_NEAR(Shade(*m, kSegment), offset > 0.0 ? 0.1 : 1.0, 1e-12)
          << "azimuth " << az << " (sector " << sector << "), horizon offset " << offset;
    }
  }
}

TEST(ShadeFactor, DueNorthUsesTheHorizonOfTheFirstSector) {
  auto m = MakeChannel();
  SetNorthSun(*m);
  SetBanks(*m, kSegment, 0.5 * kPi, Bank{}, Bank{});
  SetBanks(*m, kSegment + 1, 0.5 * kPi, Bank{}, Bank{});
  // Segment 4 has its horizon in the last sector, segment 3 in the first;
  // the north sun is behind the first only.
  m->TOPOGRAPHIC_SHADE_ANGLE(kSegment + 1, 18) = 1.4;
  m->TOPOGRAPHIC_SHADE_ANGLE(kSegment, 1) = 1.4;
  EXPECT_NEAR(Shade(*m, kSegment), 0.1, 1e-12);
  EXPECT_EQ(Shade(*m, kSegment + 1), 1.0);
  EXPECT_NEAR(Shade(*m, kSegment), 0.1, 1e-12);
}

TEST(ShadeFactor, EachCallDependsOnlyOnItsOwnSegment) {
  // Only the right bank has vegetation; a primer call on segment 4 decides
  // the left or the right bank first.
  const Bank right{4.0 / kShadowReach, 0.0, 1.0, 1.0};

  struct Case {
    const char* what;
    Real orientation;     // of segment 3, possibly outside 0 .. 2 pi
    Real equivalent;      // the same direction inside 0 .. 2 pi
    Real azimuth;         // of the sun; 0 = due north
  };
  const Case cases[] = {
      {"north sun, east-flowing", 0.5 * kPi, 0.5 * kPi, 0.0},
      {"north sun, west-flowing", 1.5 * kPi, 1.5 * kPi, 0.0},
      {"negative orientation", -0.5 * kPi, 1.5 * kPi, 0.8 * kPi},
      {"orientation past a full turn", 2.5 * kPi, 0.5 * kPi, 1.3 * kPi},
      {"orientation 0", 0.0, 2.0 * kPi, 0.6 * kPi},
      {"orientation 0, sun in the west", 0.0, 2.0 * kPi, 1.6 * kPi},
  };
  for (const Case& c : cases) {
    auto m = MakeChannel();
    auto sun = [&](Model& mm) {
      if (c.azimuth == 0.0) {
        SetNorthSun(mm);
      } else {
        SetSun(mm, 70.0, c.azimuth);
      }
    };
    // Reference: the equivalent orientation in a fresh model.
    auto ref = MakeChannel();
    sun(*ref);
    SetBanks(*ref, kSegment, c.equivalent, Bank{}, right);
    const Real expected = Shade(*ref, kSegment);

    SetBanks(*m, kSegment, c.orientation, Bank{}, right);
    for (Real primer_az : {0.25 * kPi, 0.75 * kPi, 1.25 * kPi, 1.75 * kPi}) {
      // The primer segment has vegetation on both banks; the sun decides.
      SetSun(*m, 70.0, primer_az);
      SetBanks(*m, kSegment + 1, 0.3, right, right);
      Shade(*m, kSegment + 1);
      sun(*m);
      EXPECT_NEAR(Shade(*m, kSegment), expected, 1e-9) << c.what << ", primer azimuth " << primer_az;
    }
  }
}

TEST(ShadeFactor, ComputesTheSunItselfWhenShortWaveIsRead) {
  auto m = MakeChannel();
  auto ref = MakeChannel();
  m->SHORT_WAVE_INPUT(1) = true;
  m->LATITUDE(1) = ref->LATITUDE(1) = 40.0;
  m->LONGITUDE(1) = ref->LONGITUDE(1) = 10.0;
  SetBanks(*m, kSegment, 1.0, Bank{}, Bank{});
  m->SRON(1) = 321.0;
  Shade(*m, kSegment);
  ref->CURRENT_WATERBODY = 1;
  ShortWaveRadiation(*ref, ref->JDAY);
  EXPECT_EQ(m->SUN_ALTITUDE(1), ref->SUN_ALTITUDE(1));
  EXPECT_EQ(m->SUN_HOUR_ANGLE(1), ref->SUN_HOUR_ANGLE(1));
  EXPECT_EQ(m->EQUATION_OF_TIME, ref->EQUATION_OF_TIME);
  EXPECT_EQ(m->SRON(1), 321.0);
  EXPECT_EQ(m->SHADE(kSegment), 1.0);
}

}  // namespace
}  // namespace rv
