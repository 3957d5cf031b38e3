// The horizon profile (interpolation through north, the file reader's
// cleaning and refusals), the mount limits and the "Horizon.ini" file.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "horizon/horizon_profile.h"
#include "horizon/horizon_settings.h"
#include "horizon/mount_limits.h"

namespace skyfollow::horizon {
namespace {

TEST(HorizonProfile, InterpolatesLinearlyInAzimuthAndWrapsThroughNorth) {
  const HorizonProfile p({{350, 10}, {10, 2}, {90, 20}, {270, 4}});
  const struct {
    double az, el;
  } cases[] = {
      {10, 2},    {50, 11},  {90, 20},  {180, 12}, {270, 4},  {310, 7},
      {350, 10},  {0, 6},    {360, 6},  {355, 8},  {5, 4},    {-10, 10},  // through north
      {720 + 50, 11},
  };
  for (const auto& c : cases) EXPECT_NEAR(p.elevationAt(c.az), c.el, 1e-12) << "az " << c.az;
  EXPECT_DOUBLE_EQ(HorizonProfile().elevationAt(123), 0.0);
  EXPECT_DOUBLE_EQ(HorizonProfile({{200, 7}}).elevationAt(13), 7.0);
}

TEST(HorizonProfile, RaisedToAFloorStaysExactBetweenItsPoints) {
  const HorizonProfile p({{0, 0}, {90, 20}, {180, 0}, {300, -4}});
  const HorizonProfile raised = p.raisedTo(5);
  for (double az = 0; az < 360; az += 0.25) {
    ASSERT_NEAR(raised.elevationAt(az), std::max(5.0, p.elevationAt(az)), 1e-9) << "az " << az;
  }
  EXPECT_DOUBLE_EQ(HorizonProfile().raisedTo(3).elevationAt(77), 3.0);
}

TEST(HorizonProfile, ReaderSortsCleansAndRefusesLineByLine) {
  const QByteArray text =
      "\xEF\xBB\xBF# azimuth, elevation\n"  // line 1
      "90,12\n"                             // 2
      "10;3\n"                              // 3
      "\n"                                  // 4
      "270\t5\r\n"                          // 5
      "90, 14\n"                            // 6: repeats line 2, kept
      "400,3\n"                             // 7
      "-1,3\n"                              // 8
      "100,95\n"                            // 9
      "120,-6\n"                            // 10
      "trees,high\n"                        // 11
      "130\n"                               // 12
      "1,2,3\n"                             // 13
      "nan,3\n"                             // 14
      "360,-5\n";                           // 15: north
  const ProfileReadResult r = parseProfileCsv(text);
  const std::vector<HorizonPoint> expected{{0, -5}, {10, 3}, {90, 14}, {270, 5}};
  EXPECT_EQ(r.profile.points(), expected);
  const QStringList lines{"line 7: azimuth", "line 8: azimuth", "line 9: elevation",
                          "line 10: elevation", "line 11: not", "line 12: not", "line 13: not",
                          "line 14: azimuth"};
  ASSERT_EQ(r.problems.size(), lines.size() + 1) << r.problems.join('\n').toStdString();
  for (qsizetype i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(r.problems[i].startsWith(lines[i])) << r.problems[i].toStdString();
  }
  EXPECT_TRUE(r.problems.last().contains("repeated")) << r.problems.last().toStdString();
  // What is written reads back the same.
  EXPECT_EQ(parseProfileCsv(profileCsv(r.profile)).profile, r.profile);
}

TEST(HorizonProfile, HugeFilesAreBounded) {
  QByteArray many;
  for (int i = 0; i < kMaxPoints + 50; ++i) many += QByteArray::number(i * 0.05) + ",1\n";
  const ProfileReadResult r = parseProfileCsv(many);
  EXPECT_EQ(r.profile.points().size(), static_cast<std::size_t>(kMaxPoints));
  ASSERT_FALSE(r.problems.isEmpty());
  EXPECT_TRUE(r.problems[0].startsWith(QStringLiteral("line %1:").arg(kMaxPoints + 1)));

  const ProfileReadResult big = parseProfileCsv(QByteArray(kMaxFileBytes + 10, ' '));
  EXPECT_TRUE(big.profile.isFlat());
  EXPECT_TRUE(big.problems.join(' ').contains("larger than"));
}

TEST(MountLimits, ClampsAndTurnsInsideTheSector) {
  MountLimits none;
  EXPECT_FALSE(none.any());
  EXPECT_EQ(none.clampElevation(-3), -3);
  EXPECT_EQ(none.clampAzimuth(200), 200);

  MountLimits m;
  m.minElDeg = 10;
  m.maxElDeg = 80;
  m.azLimited = true;
  m.azFromDeg = 300;  // through north
  m.azToDeg = 60;
  EXPECT_TRUE(m.any());
  EXPECT_TRUE(m.check().isEmpty());
  EXPECT_EQ(m.clampElevation(-3), 10);
  EXPECT_EQ(m.clampElevation(85), 80);
  const struct {
    double az, clamped;
  } az[] = {{0, 0}, {330, 330}, {60, 60}, {100, 60}, {250, 300}, {180.5, 300}, {179.5, 60}};
  for (const auto& c : az) EXPECT_EQ(m.clampAzimuth(c.az), c.clamped) << c.az;
  EXPECT_EQ(m.sectorDirection(310, 50), 1);   // clockwise through north
  EXPECT_EQ(m.sectorDirection(50, 310), -1);  // back the same way
  EXPECT_EQ(m.sectorDirection(10, 20), 1);

  MountLimits bad;
  bad.minElDeg = 30;
  bad.maxElDeg = 20;
  EXPECT_FALSE(bad.check().isEmpty());
}

TEST(HorizonSettings, RoundTripsAndFallsBackPerKey) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = horizonSettingsPath(dir.path());
  QStringList problems{"stale"};
  EXPECT_EQ(loadHorizonSettings(path, &problems), HorizonSettings{});  // no file: the defaults
  EXPECT_TRUE(problems.isEmpty());

  HorizonSettings s;
  s.profile = HorizonProfile({{10, 3}, {200, 8.25}});
  s.limits.minElDeg = 10;
  s.limits.azLimited = true;
  s.limits.azFromDeg = 90;
  s.limits.azToDeg = 270;
  QString error;
  ASSERT_TRUE(storeHorizonSettings(path, s, error)) << error.toStdString();
  EXPECT_EQ(loadHorizonSettings(path, &problems), s);
  EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();

  const HorizonSettings odd = parseHorizonSettings(
      "[Mount]\nMinElevation=high\nMaxElevation=5\n[Profile]\nPoint1=10,3\nPoint2=10,500\n", &problems);
  EXPECT_EQ(odd.limits.minElDeg, -90.0);  // the bad key keeps its default, the good one counts
  EXPECT_EQ(odd.limits.maxElDeg, 5.0);
  // Limits that contradict each other are all dropped.
  EXPECT_EQ(parseHorizonSettings("[Mount]\nMinElevation=40\nMaxElevation=5\n").limits, MountLimits{});
  EXPECT_EQ(odd.profile.points(), (std::vector<HorizonPoint>{{10, 3}}));
  EXPECT_TRUE(problems.join('\n').contains("line 2: MinElevation is not a number")) << problems.join('\n').toStdString();
  EXPECT_TRUE(problems.join('\n').contains("line 6: elevation 500")) << problems.join('\n').toStdString();
}

}  // namespace
}  // namespace skyfollow::horizon
