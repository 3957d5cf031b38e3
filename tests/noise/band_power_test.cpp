// BandPower and BandPowerIntegrator against synthetic signals: white noise
// of known variance, tones inside and outside the band, clipped and silent
// input, and the length of an integration.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "noise/band_power.h"
#include "noise/band_power_integrator.h"

namespace skyfollow::noise {
namespace {

std::vector<float> whiteNoise(std::size_t count, double rms, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<float> gauss(0.0f, static_cast<float>(rms));
  std::vector<float> x(count);
  for (float& v : x) v = gauss(rng);
  return x;
}

std::vector<float> tone(std::size_t count, double hz, double amplitude, double rateHz) {
  std::vector<float> x(count);
  for (std::size_t n = 0; n < count; ++n)
    x[n] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(n) / rateHz));
  return x;
}

double dB(double linear) { return 10 * std::log10(linear); }

// The mean band power of a whole signal, in dB.
double bandPowerDb(BandPower& meter, const std::vector<float>& x) {
  meter.push(x.data(), x.size());
  return dB(meter.take().meanPower());
}

std::vector<NoiseReading> integrate(BandPowerIntegrator& integrator, const std::vector<float>& x) {
  std::vector<NoiseReading> out;
  integrator.push(x.data(), x.size(), out);
  return out;
}

// White noise's band power is its variance times the share of the spectrum
// the band covers, whatever the rate and thus the frame size.
struct RateCase {
  double rateHz;
  int frameSize;
};
void PrintTo(const RateCase& c, std::ostream* os) { *os << c.rateHz << " Hz"; }
class BandPowerWhiteNoise : public testing::TestWithParam<RateCase> {};

TEST_P(BandPowerWhiteNoise, IsTheVarianceTimesTheBandShare) {
  const RateCase c = GetParam();
  BandPower meter(c.rateHz);
  ASSERT_EQ(meter.frameSize(), c.frameSize);
  const double rms = 0.05;
  const double binHz = c.rateHz / meter.frameSize();
  const double expected = rms * rms * meter.bandBins() * binHz / (c.rateHz / 2);
  const double got = bandPowerDb(meter, whiteNoise(static_cast<std::size_t>(20 * c.rateHz), rms, 7));
  EXPECT_NEAR(got, dB(expected), 0.1) << "rate " << c.rateHz;
}

INSTANTIATE_TEST_SUITE_P(Rates, BandPowerWhiteNoise,
                         testing::Values(RateCase{48000, 4096}, RateCase{44100, 4096}, RateCase{22050, 2048},
                                         RateCase{8000, 512}),
                         [](const testing::TestParamInfo<RateCase>& info) {
                           return std::to_string(static_cast<int>(info.param.rateHz)) + "Hz";
                         });

TEST(BandPower, TwoNoiseLevelsDifferByTheirRatio) {
  for (const double stepDb : {0.5, 3.0, 10.0, 20.0}) {
    BandPower meter;
    const double low = bandPowerDb(meter, whiteNoise(20 * 48000, 0.01, 1));
    const double high = bandPowerDb(meter, whiteNoise(20 * 48000, 0.01 * std::pow(10, stepDb / 20), 2));
    EXPECT_NEAR(high - low, stepDb, 0.1) << "step " << stepDb << " dB";
  }
}

// A sine of amplitude A counts A^2/2 inside the band and next to nothing
// outside it; the band's edges move with setBand.
TEST(BandPower, TonesInsideAndOutsideTheBand) {
  struct Case {
    double hz;
    double lowHz, highHz;
    bool inside;
  };
  for (const Case c : {Case{1000, 300, 2700, true}, Case{2500, 300, 2700, true}, Case{350, 300, 2700, true},
                       Case{150, 300, 2700, false}, Case{3500, 300, 2700, false}, Case{8000, 300, 2700, false},
                       Case{3500, 3000, 4000, true}, Case{1000, 3000, 4000, false},
                       Case{1000, 2700, 300, true}}) {
    BandPower meter;
    meter.setBand(c.lowHz, c.highHz);
    const double amplitude = 0.1;
    const double got = bandPowerDb(meter, tone(48000, c.hz, amplitude, 48000));
    if (c.inside)
      EXPECT_NEAR(got, dB(amplitude * amplitude / 2), 0.1) << c.hz << " Hz in " << c.lowHz << ".." << c.highHz;
    else
      EXPECT_LT(got, dB(amplitude * amplitude / 2) - 60) << c.hz << " Hz out of " << c.lowHz << ".." << c.highHz;
  }
}

TEST(BandPower, CountsSamplesPeakAndClippedSamples) {
  BandPower meter;
  std::vector<float> x = whiteNoise(10000, 0.01, 3);
  x[10] = 0.5f;
  x[20] = -1.0f;          // an Int16 converter's -32768
  x[30] = 32767 / 32768.0f;  // and its +32767
  x[40] = 0.998f;         // below full scale
  meter.push(x.data(), x.size());
  const BandPower::Totals t = meter.take();
  EXPECT_EQ(t.samples, 10000);
  EXPECT_EQ(t.clipped, 2);
  EXPECT_DOUBLE_EQ(t.peak, 1.0);
  EXPECT_EQ(t.frames, (10000 - 4096) / 2048 + 1);
  EXPECT_EQ(meter.take().samples, 0) << "take() starts the totals afresh";
}

// One integration: which quality it gets.
TEST(BandPowerIntegrator, QualityOfAnIntegration) {
  struct Case {
    const char* what;
    std::vector<float> samples;
    double clipFraction;
    ReadingQuality expected;
  };
  std::vector<float> oneClip = whiteNoise(48000, 0.01, 4);
  oneClip[1234] = 1.0f;
  std::vector<float> someClips = whiteNoise(48000, 0.01, 5);
  for (int i = 0; i < 10; ++i) someClips[static_cast<std::size_t>(i) * 1000] = -1.0f;
  const std::vector<Case> cases{
      {"noise", whiteNoise(48000, 0.01, 6), 0, ReadingQuality::Good},
      {"faint noise, rms 1e-5", whiteNoise(48000, 1e-5, 6), 0, ReadingQuality::Good},
      {"one clipped sample", oneClip, 0, ReadingQuality::Clipped},
      {"one clipped sample, 1e-4 tolerated", oneClip, 1e-4, ReadingQuality::Good},
      {"ten clipped samples, 1e-4 tolerated", someClips, 1e-4, ReadingQuality::Clipped},
      {"all zero", std::vector<float>(48000, 0.0f), 0, ReadingQuality::Silent},
      {"rms 1e-7", whiteNoise(48000, 1e-7, 6), 0, ReadingQuality::Silent},
      {"out-of-band hum only", tone(48000, 50, 1e-3, 48000), 0, ReadingQuality::Silent},
  };
  for (const Case& c : cases) {
    BandPowerIntegrator integrator;
    integrator.setIntegrationS(1.0);
    integrator.setClipFraction(c.clipFraction);
    const auto readings = integrate(integrator, c.samples);
    ASSERT_EQ(readings.size(), 1u) << c.what;
    EXPECT_EQ(readings[0].quality, c.expected) << c.what << ": " << qualityText(readings[0].quality).toStdString();
    if (readings[0].linear > 0) {
      EXPECT_DOUBLE_EQ(readings[0].dB, dB(readings[0].linear)) << c.what;
    }
  }
}

TEST(BandPowerIntegrator, OneReadingPerIntegrationTime) {
  BandPowerIntegrator integrator;
  integrator.setClock([] { return std::int64_t{1'700'000'000'000}; });
  integrator.setIntegrationS(0.5);
  // Fed in uneven pieces: the boundaries fall by sample count, not by push.
  const std::vector<float> x = whiteNoise(10 * 48000 + 100, 0.01, 8);
  std::vector<NoiseReading> readings;
  for (std::size_t at = 0; at < x.size(); at += 7001)
    integrator.push(x.data() + at, std::min<std::size_t>(7001, x.size() - at), readings);
  ASSERT_EQ(readings.size(), 20u);
  for (const NoiseReading& r : readings) {
    EXPECT_DOUBLE_EQ(r.integrationS, 0.5);
    EXPECT_EQ(r.utcMs, 1'700'000'000'000);
    EXPECT_TRUE(r.good());
  }

  // A new length takes effect from the next integration: 100 samples of the
  // 0.5 s one are under way, then 2 s ones.
  integrator.setIntegrationS(2.0);
  readings.clear();
  const std::vector<float> more = whiteNoise(24000 - 100 + 2 * 96000, 0.01, 9);
  integrator.push(more.data(), more.size(), readings);
  ASSERT_EQ(readings.size(), 3u);
  EXPECT_DOUBLE_EQ(readings[0].integrationS, 0.5);
  EXPECT_DOUBLE_EQ(readings[1].integrationS, 2.0);
  EXPECT_DOUBLE_EQ(readings[2].integrationS, 2.0);
}

TEST(BandPowerIntegrator, IntegrationTimeIsClamped) {
  BandPowerIntegrator integrator;
  for (const auto& [asked, kept] : {std::pair{0.01, 0.1}, {0.1, 0.1}, {2.5, 2.5}, {5.0, 5.0}, {60.0, 5.0},
                                   {-1.0, 0.1}, {std::nan(""), 1.0}}) {
    integrator.setIntegrationS(asked);
    EXPECT_DOUBLE_EQ(integrator.integrationS(), kept) << "asked " << asked;
  }
  // The shortest integration still holds a whole frame at the lowest rate.
  integrator.setSampleRate(8000);
  integrator.setIntegrationS(0.1);
  const auto readings = integrate(integrator, whiteNoise(800, 0.01, 10));
  ASSERT_EQ(readings.size(), 1u);
  EXPECT_TRUE(readings[0].good());
}

}  // namespace
}  // namespace skyfollow::noise
