// skyfollow-objects: argument parsing, the CSV it prints and its exit codes.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <sstream>
#include <string>
#include <vector>

#include "objects/objects_cli.h"

namespace skyfollow {
namespace {

using Args = std::vector<std::string>;

TEST(ObjectsCli, RejectsBadArgumentsWithAClearMessage) {
  struct Case {
    Args args;
    const char* error;
  } cases[] = {
      {{}, "--lat is required"},
      {{"--lat", "52"}, "--lon is required"},
      {{"--lat"}, "--lat needs a value"},
      {{"--lat", "north", "--lon", "5"}, "--lat: not a number: \"north\""},
      {{"--lat", "52x", "--lon", "5"}, "not a number"},
      {{"--lat", "nan", "--lon", "5"}, "not a number"},
      {{"--lat", "90.5", "--lon", "5"}, "--lat: out of range: 90.5"},
      {{"--lat", "52", "--lon", "-180.01"}, "--lon: out of range"},
      {{"--lat", "52", "--lon", "5", "--utc", "2024-13-01T00:00:00Z"}, "--utc: not an ISO 8601"},
      {{"--lat", "52", "--lon", "5", "--utc", "yesterday"}, "--utc: not an ISO 8601"},
      {{"--lat", "52", "--lon", "5", "--utc"}, "--utc needs a value"},
      {{"--lat", "52", "--lon", "5", "--dms=yes"}, "--dms takes no value"},
      {{"--lat", "52", "--lon", "5", "--user-ra", "25"}, "--user-ra: out of range"},
      {{"--lat", "52", "--lon", "5", "extra"}, "unknown argument: \"extra\""},
  };
  for (const Case& c : cases) {
    std::ostringstream joined;
    for (const std::string& a : c.args) joined << a << ' ';
    SCOPED_TRACE(joined.str());
    const ObjectsCliParse p = parseObjectsCli(c.args);
    EXPECT_NE(p.Error.find(c.error), std::string::npos) << p.Error;
  }
}

TEST(ObjectsCli, AcceptsBothFormsAndTheInstantInAnyZone) {
  struct Case {
    Args args;
    double lat, lon;
    bool dms, utcGiven;
    TimeFields utc;
  } cases[] = {
      {{"--lat", "52.5", "--lon", "-5.25"}, 52.5, -5.25, false, false, {}},
      {{"--lon=148.26", "--lat=-33", "--dms"}, -33, 148.26, true, false, {}},
      {{"--lat", "0", "--lon", "0", "--utc", "2024-01-01T00:00:00Z"}, 0, 0, false, true,
       {2024, 1, 1, 0, 0, 0, 0}},
      {{"--lat", "0", "--lon", "0", "--utc=2024-01-01T01:30:15+02:00"}, 0, 0, false, true,
       {2023, 12, 31, 23, 30, 15, 0}},
      {{"--utc", "1985-03-10T06:30:00", "--lat", "90", "--lon", "180"}, 90, 180, false, true,
       {1985, 3, 10, 6, 30, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    const ObjectsCliParse p = parseObjectsCli(c.args);
    ASSERT_EQ(p.Error, "");
    EXPECT_EQ(static_cast<double>(p.Options.LatDeg), c.lat);
    EXPECT_EQ(static_cast<double>(p.Options.LonDeg), c.lon);
    EXPECT_EQ(p.Options.Dms, c.dms);
    ASSERT_EQ(p.Options.Utc.has_value(), c.utcGiven);
    if (c.utcGiven) {
      EXPECT_EQ(*p.Options.Utc, c.utc);
    }
  }
  EXPECT_TRUE(parseObjectsCli({"--help"}).Options.ShowHelp);
  const ObjectsCliParse classic = parseObjectsCli({"--lat", "1", "--lon", "2", "--classic", "--height=350"});
  EXPECT_TRUE(classic.Options.Classic);
  EXPECT_EQ(classic.Options.HeightM, 350);
  EXPECT_FALSE(parseObjectsCli({"--lat", "1", "--lon", "2"}).Options.Classic);
}

TEST(ObjectsCli, CsvHasAHeaderAndTwentyRowsWithQuotedDmsTexts) {
  TrackingObjectsInput in;
  in.Utc = TimeFields{2014, 10, 14, 0, 0, 0, 0};
  in.HomeLatDeg = 52;
  in.HomeLonDeg = 5;
  const TrackingObjectsTick tick = computeTrackingObjects(in);

  for (bool dms : {false, true}) {
    SCOPED_TRACE(dms ? "dms" : "decimal");
    std::istringstream csv(objectsCsv(tick, dms));
    std::vector<std::string> lines;
    for (std::string line; std::getline(csv, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[0], std::string("row,name,azimuth,elevation,ra_hours,declination,gha,below_horizon") +
                            (dms ? ",ra_dms,declination_dms,gha_dms" : ""));
    EXPECT_EQ(lines[13].rfind("13,User RA/Dec,", 0), 0u);
    EXPECT_EQ(lines[14].rfind("15,Mercury,", 0), 0u);
    // Full precision: the planet's right ascension is not cut to two decimals.
    EXPECT_NE(lines[15].find("16,Venus,"), std::string::npos) << lines[15];
    EXPECT_NE(lines[15].find(",13.0958833177805"), std::string::npos) << lines[15];
    if (dms) {
      EXPECT_NE(lines[1].find(",1,\"17:45:36 \",\"-29:00:28 \","), std::string::npos) << lines[1];
    } else {
      EXPECT_EQ(lines[1].find('"'), std::string::npos);
    }
  }
}

TEST(ObjectsCli, ToolExitCodes) {
  const QString tool = QStringLiteral(SKYFOLLOW_BINARY_DIR "/tools/skyfollow-objects");
  if (!QFileInfo::exists(tool)) GTEST_SKIP() << "skyfollow-objects not built";
  struct Case {
    QStringList args;
    int exitCode;
    const char* stdoutStart;
    const char* stderrPart;
  } cases[] = {
      {{"--lat", "52", "--lon", "5", "--utc", "2024-01-01T00:00:00Z"}, 0, "row,name,", ""},
      {{"--lat", "52"}, 2, "", "--lon is required"},
      {{"--bogus"}, 2, "", "Usage: skyfollow-objects"},
      {{"--help"}, 0, "Usage: skyfollow-objects", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    QProcess proc;
    proc.start(tool, c.args);
    ASSERT_TRUE(proc.waitForFinished(10000));
    EXPECT_EQ(proc.exitCode(), c.exitCode);
    EXPECT_TRUE(proc.readAllStandardOutput().startsWith(c.stdoutStart));
    EXPECT_TRUE(proc.readAllStandardError().contains(c.stderrPart));
  }
  // Precise figures by default, in full double precision; --classic prints
  // exactly the classic computation.
  const QStringList at = {"--lat", "52", "--lon", "5", "--utc", "2026-06-01T12:00:00Z"};
  auto run = [&tool](const QStringList& args) {
    QProcess proc;
    proc.start(tool, args);
    return proc.waitForFinished(10000) ? QString::fromUtf8(proc.readAllStandardOutput()).split('\n')
                                       : QStringList();
  };
  const QStringList precise = run(at);
  const QStringList classic = run(QStringList(at) << "--classic");
  ASSERT_GE(precise.size(), 21);
  ASSERT_GE(classic.size(), 21);
  TrackingObjectsInput in;
  in.Utc = TimeFields{2026, 6, 1, 12, 0, 0, 0};
  in.HomeLatDeg = 52;
  in.HomeLonDeg = 5;
  EXPECT_EQ(classic.join('\n').toStdString() , objectsCsv(computeTrackingObjects(in), false) );
  const QStringList cas = precise[2].split(',');
  ASSERT_EQ(cas.size(), 8);
  EXPECT_NEAR(cas[5].toDouble(), 58.81177 + 0.145, 0.015);  // 26.4 years of precession, 2026
  EXPECT_GT(cas[2].size(), 12) << "azimuth in full precision: " << cas[2].toStdString();

  // Output that cannot be written is a failure, not a silent success.
  if (QFileInfo::exists(QStringLiteral("/dev/full"))) {
    QProcess proc;
    proc.setStandardOutputFile(QStringLiteral("/dev/full"));
    proc.start(tool, {"--lat", "52", "--lon", "5"});
    ASSERT_TRUE(proc.waitForFinished(10000));
    EXPECT_EQ(proc.exitCode(), 1);
  }
}

}  // namespace
}  // namespace skyfollow
