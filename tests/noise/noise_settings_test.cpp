// Noise.ini: the settings come back as stored; a missing, unreadable or
// out-of-range key keeps its default and is reported; the beamwidth follows
// the dish when the file has none.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "noise/noise_settings.h"

namespace skyfollow::noise {
namespace {

TEST(NoiseSettings, RoundTripThroughTheFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  NoiseSettings s = defaultNoiseSettings(1296);
  s.input = InputKind::Pcm;
  s.audioDevice = QStringLiteral("Monitor of Null Output");
  s.pcmPath = QStringLiteral("/tmp/rx pipe=1.pcm");
  s.integrationS = 0.3;
  s.bandLowHz = 500;
  s.bandHighHz = 2500;
  s.frequencyMHz = 10368.1;
  s.solarFluxSfu = 123.4;
  s.solarFluxAtBand = true;
  s.dishDiameterM = 2.4;
  s.efficiency = 0.6;
  s.systemNoiseK = 55;
  s.beamwidthDeg = 0.87;
  s.spanBeamwidths = 2.5;
  s.pointsPerLeg = 15;
  s.settleS = 0.5;
  s.coldSkyBeamwidths = 12;
  s.source = CalSource::CasA;
  const QString path = noiseSettingsPath(dir.path());
  QString error;
  ASSERT_TRUE(storeNoiseSettings(path, s, error)) << error.toStdString();
  QStringList problems;
  EXPECT_EQ(loadNoiseSettings(path, 144, &problems), s);
  EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
}

TEST(NoiseSettings, DefaultsFollowTheBandAndTheDish) {
  QTemporaryDir dir;
  QStringList problems{QStringLiteral("stale")};
  const NoiseSettings missing = loadNoiseSettings(dir.filePath("Noise.ini"), 432, &problems);
  EXPECT_TRUE(problems.isEmpty());
  EXPECT_EQ(missing.frequencyMHz, 432);
  EXPECT_EQ(missing.integrationS, 1);
  EXPECT_EQ(missing.bandLowHz, 300);
  EXPECT_EQ(missing.bandHighHz, 2700);
  EXPECT_EQ(missing.efficiency, 0.55);
  EXPECT_EQ(missing.beamwidthDeg, 1.5);  // no dish: the fallback
  EXPECT_EQ(missing.pointsPerLeg, 13);
  EXPECT_EQ(missing.source, CalSource::Sun);

  // A 3 m dish on 1296 MHz: 70 lambda / D = 70 * 0.2313 / 3 = 5.40 degrees.
  const NoiseSettings dish = parseNoiseSettings("[Noise]\nDishDiameterM=3\nFrequencyMHz=1296\n", 144, &problems);
  EXPECT_NEAR(dish.beamwidthDeg, 5.397, 0.001);
  EXPECT_TRUE(problems.isEmpty());
}

struct BadCase {
  const char* text;
  const char* problemWord;  // a word the report must contain
};

class NoiseSettingsBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(NoiseSettingsBad, KeepsTheDefaultAndReportsIt) {
  const NoiseSettings defaults = defaultNoiseSettings(1296);
  QStringList problems;
  const NoiseSettings s = parseNoiseSettings(QByteArray("[Noise]\n") + GetParam().text + "\n", 1296, &problems);
  EXPECT_EQ(s, defaults) << GetParam().text;
  ASSERT_EQ(problems.size(), 1) << GetParam().text;
  EXPECT_TRUE(problems[0].contains(QLatin1String(GetParam().problemWord))) << problems[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Values, NoiseSettingsBad,
                         ::testing::Values(BadCase{"IntegrationS=0.05", "IntegrationS"},
                                           BadCase{"IntegrationS=9", "outside"},
                                           BadCase{"IntegrationS=fast", "not a number"},
                                           BadCase{"Efficiency=nan", "Efficiency"},
                                           BadCase{"BandLowHz=3000", "low edge"},
                                           BadCase{"PointsPerLeg=2", "PointsPerLeg"},
                                           BadCase{"PointsPerLeg=7.5", "PointsPerLeg"},
                                           BadCase{"Input=Microphone", "Input"},
                                           BadCase{"Source=Jupiter", "Source"},
                                           BadCase{"SolarFluxAtBand=yes", "SolarFluxAtBand"},
                                           BadCase{"BeamwidthDeg=-1", "BeamwidthDeg"}));

TEST(NoiseSettings, OtherSectionsAndEvenPointCountsAndClamping) {
  QStringList problems;
  const NoiseSettings s = parseNoiseSettings("[Other]\nIntegrationS=3\n[noise]\npointsperleg=14\n", 1296, &problems);
  EXPECT_EQ(s.integrationS, 1);    // not in [Noise]
  EXPECT_EQ(s.pointsPerLeg, 15);   // odd: one point on the source
  EXPECT_TRUE(problems.isEmpty());

  NoiseSettings wild;
  wild.integrationS = 60;
  wild.efficiency = -1;
  wild.bandLowHz = 3000;
  wild.bandHighHz = 100;
  wild.pointsPerLeg = 1000;
  const NoiseSettings c = clampedNoiseSettings(wild);
  EXPECT_EQ(c.integrationS, 5);
  EXPECT_EQ(c.efficiency, 0.01);
  EXPECT_LT(c.bandLowHz, c.bandHighHz);
  EXPECT_EQ(c.pointsPerLeg, 41);
}

TEST(NoiseSettings, AFileTooLargeIsReadInPartAndReported) {
  QByteArray text = "[Noise]\nIntegrationS=2\n";
  text += QByteArray(100 * 1024, ';');
  QStringList problems;
  EXPECT_EQ(parseNoiseSettings(text, 1296, &problems).integrationS, 2);
  EXPECT_EQ(problems.size(), 1);
}

}  // namespace
}  // namespace skyfollow::noise
