// The Y-factor of a source / cold sky / source run, G/T from it, and the Y a
// station should see.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "noise/beam_fit.h"
#include "noise/y_factor.h"

namespace skyfollow::noise {
namespace {

ScanSample reading(SampleRole role, double linear, int readings = 10, double scatterDb = 0) {
  ScanSample s;
  s.role = role;
  s.linear = linear;
  s.dB = 10 * std::log10(linear);
  s.readings = readings;
  s.scatterDb = scatterDb;
  return s;
}

constexpr SampleRole On = SampleRole::OnSource;
constexpr SampleRole Cold = SampleRole::ColdSky;

TEST(YFactorRun, MeanOverMeanWithTheScatterOfThePairs) {
  // Source legs at 4.0 and 4.4 around cold sky at 1.0: Y = 4.2;
  // pair Ys 6.020600 and 6.434527 dB, their standard deviation 0.413927 / sqrt 2 = 0.292690 dB.
  const ScanSamples run{reading(On, 4.0), reading(On, 4.0), reading(Cold, 1.0), reading(Cold, 1.0),
                        reading(On, 4.4), reading(On, 4.4)};
  const YFactor y = yFactorOf(run);
  ASSERT_TRUE(y.valid) << y.problem.toStdString();
  EXPECT_NEAR(y.y, 4.2, 1e-12);
  EXPECT_NEAR(y.yDb, 10 * std::log10(4.2), 1e-12);
  EXPECT_NEAR(y.scatterDb, 0.292690, 1e-6);
  EXPECT_EQ(y.onReadings, 40);
  EXPECT_EQ(y.coldReadings, 20);
}

TEST(YFactorRun, ReadingsWeighAndOtherSamplesAreIgnored) {
  // 30 readings at 3 and 10 at 7: mean 4; cold 2: Y = 2.
  const ScanSamples run{reading(On, 3, 30), reading(SampleRole::AzScan, 50), reading(Cold, 2, 10),
                        reading(Cold, -1, 10), reading(Cold, 5, 0), reading(On, 7, 10)};
  const YFactor y = yFactorOf(run);
  ASSERT_TRUE(y.valid);
  EXPECT_NEAR(y.y, 2.0, 1e-12);
  EXPECT_EQ(y.onReadings, 40);
  EXPECT_EQ(y.coldReadings, 10);
}

// One source leg between two cold-sky legs: the cold reference is their mean
// (a drift cancels), and the only pair's scatter comes from the legs' samples.
TEST(YFactorRun, OnePairTakesTheScatterOfItsLegs) {
  // On samples 5.0 and 5.5 dB apart by 10 log(5.5/5) = 0.413927 dB: sd 0.292690;
  // one cold sample on each side with its readings' scatter 0.1 dB (only one sample a leg).
  const ScanSamples run{reading(Cold, 0.9, 10, 0.1), reading(On, 5.0), reading(On, 5.5),
                        reading(Cold, 1.1, 10, 0.1)};
  const YFactor y = yFactorOf(run);
  ASSERT_TRUE(y.valid);
  EXPECT_NEAR(y.y, 5.25, 1e-12);
  EXPECT_NEAR(y.scatterDb, std::hypot(0.292690, 0.1), 1e-6);
}

TEST(YFactorRun, UnusableRuns) {
  struct Row {
    const char* name;
    ScanSamples run;
    QString problem;
  };
  const Row rows[] = {
      {"empty", {}, QStringLiteral("No reading on the source.")},
      {"no cold sky", {reading(On, 4), reading(On, 4)}, QStringLiteral("No cold-sky reading.")},
      {"no source", {reading(Cold, 1)}, QStringLiteral("No reading on the source.")},
      {"source below cold sky", {reading(On, 0.9), reading(Cold, 1.0), reading(On, 0.95)},
       QStringLiteral("The source reads no higher than cold sky.")},
  };
  for (const Row& r : rows) {
    const YFactor y = yFactorOf(r.run);
    EXPECT_FALSE(y.valid) << r.name;
    EXPECT_EQ(y.problem.toStdString(), r.problem.toStdString()) << r.name;
    EXPECT_FALSE(gOverTdB(y, SourceFlux{CalSource::CasA, 0.2, 0, {}}, Station{})) << r.name;
  }
}

// 1296 MHz, 3 m dish, 55 %, 50 K, the Sun at 100 sfu (0.53 deg disc):
//   lambda = 0.2313213 m, beam = 70 lambda / D = 5.397498 deg,
//   source = 0.5887 * 0.53 = 0.312011 deg, C = 1 + (0.312011 / 5.397498)^2 = 1.0033416,
//   Ae = 0.55 pi 3^2 / 4 = 3.8877209 m^2,
//   Ta = 100e-22 * 3.8877209 / (2 * 1.380649e-23) / C = 1403.2433 K,
//   Y = 1 + 1403.2433 / 50 = 29.064866 = 14.633683 dB;
//   and back: G/T = 4 pi Ae / (lambda^2 Tsys) = 18.260116 = 12.615035 dB/K.
class SmallDishOnTheSun : public ::testing::Test {
 protected:
  Station station{1296, 3.0, 0.55, 50, 0};
  SourceFlux sun{CalSource::Sun, 100, kDiscGaussianFactor * 0.53, {}};
};

TEST_F(SmallDishOnTheSun, ExpectedYAndTheGOverTItStandsFor) {
  const std::optional<double> yDb = expectedYdB(sun, station);
  ASSERT_TRUE(yDb);
  EXPECT_NEAR(*yDb, 14.633683, 1e-5);
  YFactor measured;
  measured.valid = true;
  measured.y = std::pow(10, *yDb / 10);
  const std::optional<double> gt = gOverTdB(measured, sun, station);
  ASSERT_TRUE(gt);
  EXPECT_NEAR(*gt, 12.615035, 1e-5);
}

TEST_F(SmallDishOnTheSun, GOverTFromAMeasuredY) {
  // Y = 10: G/T = 8 pi k (Y - 1) C / (lambda^2 S)
  //   = 8 pi * 1.380649e-23 * 9 * 1.0033416 / (0.2313213^2 * 100e-22) = 5.8557573 = 7.675831 dB/K.
  YFactor y;
  y.valid = true;
  y.y = 10;
  EXPECT_NEAR(*gOverTdB(y, sun, station), 7.675831, 1e-5);
  // A point source of the same flux needs no correction: 10 log(1.0033416) less.
  SourceFlux point = sun;
  point.sizeDeg = 0;
  EXPECT_NEAR(*gOverTdB(y, point, station), 7.675831 - 10 * std::log10(1.0033416), 1e-5);
  // A given beamwidth is used in place of 70 lambda / D: 1 deg makes C = 1.0973509.
  Station narrow = station;
  narrow.beamwidthDeg = 1.0;
  EXPECT_NEAR(*gOverTdB(y, sun, narrow) - *gOverTdB(y, point, narrow), 10 * std::log10(1 + 0.312011 * 0.312011),
              1e-5);
}

TEST_F(SmallDishOnTheSun, WithoutTheFiguresThereIsNoAnswer) {
  YFactor y;
  y.valid = true;
  y.y = 10;
  Station unknown = station;
  unknown.dishDiameterM = 0;
  EXPECT_FALSE(expectedYdB(sun, unknown));
  EXPECT_FALSE(gOverTdB(y, sun, unknown));  // extended source, no beam
  unknown.beamwidthDeg = 6;
  EXPECT_TRUE(gOverTdB(y, sun, unknown));
  Station noTsys = station;
  noTsys.systemNoiseK = 0;
  EXPECT_FALSE(expectedYdB(sun, noTsys));
  SourceFlux none = sun;
  none.sfu = 0;
  EXPECT_FALSE(gOverTdB(y, none, station));
  EXPECT_FALSE(expectedYdB(none, station));
  y.y = 1;
  EXPECT_FALSE(gOverTdB(y, sun, station));
}

// A public how-to's arithmetic (it takes a 7.5 dB rise for a linear 7.5;
// here Y is linear): Y - 1 = 6.5, lambda = 0.25 m, S = 7.5e-21 W/m^2/Hz,
// G/T = 8 pi 1.38e-23 * 6.5 / (0.0625 * 7.5e-21) = 4.809; with k = 1.380649e-23, 4.81166 = 6.8230 dB/K.
TEST(GOverT, PublishedArithmeticForAPointSource) {
  YFactor y;
  y.valid = true;
  y.y = 7.5;
  const Station station{299.792458 / 0.25, 0, 0.55, 0, 0};
  const std::optional<double> gt = gOverTdB(y, SourceFlux{CalSource::CygA, 75, 0, {}}, station);
  ASSERT_TRUE(gt);
  EXPECT_NEAR(std::pow(10, *gt / 10), 4.81166, 1e-4);
}

TEST(ExpectedY, PointSourceOnALargeDish) {
  // Cas A at 0.15 sfu, 10 m, 60 %, 30 K: Ae = 0.6 pi 100 / 4 = 47.12389 m^2,
  // Ta = 0.15e-22 * 47.12389 / (2 * 1.380649e-23) = 25.598771 K, Y = 1.853292 = 2.679439 dB.
  const Station big{1296, 10, 0.6, 30, 0};
  EXPECT_NEAR(*expectedYdB(SourceFlux{CalSource::CasA, 0.15, 0, {}}, big), 2.679439, 1e-5);
}

}  // namespace
}  // namespace skyfollow::noise
