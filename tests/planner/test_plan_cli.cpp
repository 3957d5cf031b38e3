// skyfollow-plan: its command line, the CSV and JSON it prints, exit codes.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextStream>

#include "planner/plan_cli.h"

namespace skyfollow::planner {
namespace {

// Thirty-seven seconds past a whole minute, so the default start can be seen cut down to the
// minute (kNow - 37 below).
constexpr std::int64_t kNow = 1797120000 + 37;  // 2026-12-13T00:00:37Z

struct CliRun {
  int status;
  QString out, err;
};

// Runs the command with the clock fixed at kNow, so "now"-based defaults are repeatable, and
// gathers the exit status and both streams' text in one value.
CliRun run(const QStringList& args) {
  CliRun r;
  QTextStream out(&r.out), err(&r.err);
  r.status = runPlanCommand(args, kNow, out, err);
  return r;
}

// A home station in zone +1 and a DX station over 72 hours from midnight; the span is given in
// hours, which the JSON test reads back as 72 * 3600 seconds.
const QStringList kPair = {"--home", "52.8123",   "6.3961",    "--home-tz", "1",
                           "--dx",   "-32.99837", "148.26352", "--start",   "2026-12-13T00:00:00Z",
                           "--span", "72"};

// Each bad command line must exit with status 2, put a message naming the offending option or
// value on the error stream, and print nothing on the output stream.
TEST(PlanCli, RejectsBadArgumentsNamingTheOption) {
  struct Case {
    QStringList args;
    const char* error;
  } cases[] = {
      {{}, "--home LAT LON is required"},
      {{"--home", "52"}, "--home: missing or not a number"},
      {{"--home", "north", "6"}, "--home: missing or not a number"},
      {{"--home", "95", "6"}, "home position out of range"},
      {{"--home", "52", "6", "--dx", "-95", "6"}, "DX position out of range"},
      {{"--home", "52", "6", "--start", "tomorrow"}, "--start: not an ISO 8601 time"},
      {{"--home", "52", "6", "--span", "0"}, "span must be"},
      {{"--home", "52", "6", "--format", "xml"}, "--format: csv or json, not xml"},
      {{"--home", "52", "6", "--band", "nan"}, "--band: missing or not a number"},
      {{"--home", "52", "6", "--min-el", "95"}, "minimum elevation"},
      {{"--home", "52", "6", "--verbose"}, "unknown argument: --verbose"},
  };
  for (const Case& c : cases) {
    const CliRun r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.args.join(' ').toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String(c.error))) << c.args.join(' ').toStdString() << "\n"
                                                        << r.err.toStdString();
    // An empty output shows that rejection happens before any CSV or JSON is written, so no
    // half-printed table reaches a pipe.
    EXPECT_TRUE(r.out.isEmpty());
  }
}

// With only --home given, every other field takes its default: start at now truncated to the
// minute, a 48 h span, 5 degrees minimum, 1296 MHz, no DX station.
TEST(PlanCli, ParsesDefaultsAndEveryOption) {
  const auto d = parsePlanArgs({"--home", "52", "6"}, kNow);
  ASSERT_TRUE(std::holds_alternative<PlanCommand>(d));
  const PlanRequest& r = std::get<PlanCommand>(d).request;
  EXPECT_EQ(r.startUtcS, kNow - 37);  // now, to the minute
  EXPECT_EQ(r.spanS, 48 * 3600);
  EXPECT_EQ(r.minElevationDeg, 5.0);
  EXPECT_EQ(r.freqMHz, 1296.0);
  EXPECT_FALSE(r.dx.has_value());

  // Options come in any order here, with --dx before --home, to show the parser does not depend on
  // their order.
  const auto all = parsePlanArgs(
      {"--dx-call", "VK2ZAB", "--dx",         "-33",      "148.25",        "--dx-height",
       "390",       "--home", "52",           "6",        "--home-height", "15",
       "--home-tz", "-3.5",   "--home-call",  "PA3XYZ",   "--start",       "2027-01-02T03:04:05Z",
       "--span",    "1.5",    "--min-el",     "10",       "--band",        "10368",
       "--step",    "30",     "--refraction", "--format", "json",          "--curves"},
      kNow);
  ASSERT_TRUE(std::holds_alternative<PlanCommand>(all)) << std::get<QString>(all).toStdString();
  const PlanCommand& c = std::get<PlanCommand>(all);
  EXPECT_TRUE(c.json && c.curves);
  ASSERT_TRUE(c.request.dx.has_value());
  EXPECT_EQ(c.request.dx->call, "VK2ZAB");
  EXPECT_EQ(c.request.dx->latDeg, -33.0);
  EXPECT_EQ(c.request.dx->lonDeg, 148.25);
  EXPECT_EQ(c.request.dx->heightM, 390.0);
  EXPECT_EQ(c.request.home.call, "PA3XYZ");
  EXPECT_EQ(c.request.home.timeZoneHours, -3.5);
  // Seconds since the epoch for 2027-01-02T03:04:05Z: a start given with seconds keeps them,
  // unlike the default.
  EXPECT_EQ(c.request.startUtcS, 1798859045);
  // A span of 1.5 hours becomes 1.5 * 3600 = 5400 seconds, so fractional hours are accepted.
  EXPECT_EQ(c.request.spanS, 5400);
  EXPECT_EQ(c.request.minElevationDeg, 10.0);
  EXPECT_EQ(c.request.freqMHz, 10368.0);
  EXPECT_EQ(c.request.stepS, 30);
  EXPECT_TRUE(c.request.refraction);
}

// The header line is fixed field by field; each following line is one window.
TEST(PlanCli, CsvHasOneLinePerWindowWithIsoTimesAndFigures) {
  const CliRun r = run(kPair);
  ASSERT_EQ(r.status, 0) << r.err.toStdString();
  ASSERT_TRUE(r.out.endsWith('\n'));
  const QStringList lines = r.out.trimmed().split('\n');
  ASSERT_GE(lines.size(), 3);  // three days of Europe - Australia: a window a day
  EXPECT_EQ(lines[0],
            "start_utc,end_utc,start_local,end_local,duration_s,peak_el_home_deg,peak_home_utc,"
            "peak_el_dx_deg,peak_dx_utc,spatial_min_deg,spatial_max_deg,doppler_home_min_hz,"
            "doppler_home_max_hz,doppler_home_dx_min_hz,doppler_home_dx_max_hz,path_loss_db,"
            "degradation_db,open_at_start,open_at_end");
  // The path loss is positive, as the main window shows it.
  const QRegularExpression line(
      R"(^(2026-12-1\d)T(\d\d):(\d\d:\d\d)Z,2026-12-1\dT\d\d:\d\d:\d\dZ,)"
      R"(2026-12-1\dT\d\d:\d\d:\d\d\+01:00,2026-12-1\dT\d\d:\d\d:\d\d\+01:00,\d+,)"
      R"(\d+\.\d\d,[-0-9T:]+Z,\d+\.\d\d,[-0-9T:]+Z,-?\d+\.\d,-?\d+\.\d,)"
      R"(-?\d+,-?\d+,-?\d+,-?\d+,2\d\d\.\d\d,-?\d\.\d\d,[01],[01]$)");
  for (int i = 1; i < lines.size(); ++i) {
    const auto m = line.match(lines[i]);
    EXPECT_TRUE(m.hasMatch()) << lines[i].toStdString();
    // Local time (home zone +1 h) names the same instant.
    const QStringList f = lines[i].split(',');
    const QDateTime utc = QDateTime::fromString(f[0], Qt::ISODate);
    EXPECT_EQ(QDateTime::fromString(f[2], Qt::ISODate).toSecsSinceEpoch(), utc.toSecsSinceEpoch());
    // Characters 11 and 12 of "YYYY-MM-DDTHH..." are the hour; with zone +1 a window starting at
    // 23 UTC shows 00 local, hence the modulo.
    EXPECT_EQ(f[2].mid(11, 2).toInt(), (utc.time().hour() + 1) % 24);
    // The duration field is the end minus the start in seconds.
    EXPECT_EQ(QDateTime::fromString(f[1], Qt::ISODate).toSecsSinceEpoch() - utc.toSecsSinceEpoch(),
              f[4].toLongLong());
  }
}

// Runs the same request in both formats and checks that the JSON windows line up with the CSV
// rows.
TEST(PlanCli, JsonCarriesTheRequestAndTheSameWindows) {
  const CliRun csv = run(kPair);
  const CliRun json = run(QStringList(kPair) << "--format"
                                             << "json");
  ASSERT_EQ(json.status, 0) << json.err.toStdString();
  // The whole JSON document is printed on one line ending in a newline.
  EXPECT_EQ(json.out.count('\n'), 1);
  QJsonParseError error;
  const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8(), &error).object();
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  EXPECT_EQ(o["start_utc"].toString(), "2026-12-13T00:00:00Z");
  EXPECT_EQ(o["span_s"].toInt(), 72 * 3600);
  EXPECT_EQ(o["min_el_deg"].toDouble(), 5.0);
  EXPECT_EQ(o["band_mhz"].toDouble(), 1296.0);
  EXPECT_EQ(o["home"].toObject()["lat_deg"].toDouble(), 52.8123);
  EXPECT_EQ(o["dx"].toObject()["lon_deg"].toDouble(), 148.26352);
  EXPECT_TRUE(o["ephemeris"].toString().contains("Ephemeris"));
  const QJsonArray windows = o["windows"].toArray();
  const QStringList lines = csv.out.trimmed().split('\n');
  // The CSV has a header line and JSON does not, so CSV row i + 1 matches JSON window i.
  ASSERT_EQ(windows.size(), lines.size() - 1);
  for (int i = 0; i < windows.size(); ++i) {
    const QJsonObject w = windows[i].toObject();
    const QStringList f = lines[i + 1].split(',');
    EXPECT_EQ(w["start_utc"].toString(), f[0]);
    EXPECT_EQ(w["end_local"].toString(), f[3]);
    EXPECT_EQ(w["duration_s"].toInteger(), f[4].toLongLong());
    EXPECT_EQ(w["peak_el_dx_deg"].toDouble(), f[7].toDouble());
    EXPECT_EQ(w["degradation_db"].toDouble(), f[16].toDouble());
    EXPECT_TRUE(w["open_at_end"].isBool());
  }
  // Home alone: the DX fields are null.
  const CliRun alone =
      run({"--home", "52", "6", "--format", "json", "--start", "2026-12-13T00:00:00Z"});
  const QJsonObject a = QJsonDocument::fromJson(alone.out.toUtf8()).object();
  EXPECT_TRUE(a["dx"].isNull());
  ASSERT_FALSE(a["windows"].toArray().isEmpty());
  const QJsonObject w = a["windows"].toArray()[0].toObject();
  EXPECT_TRUE(w["peak_el_dx_deg"].isNull());
  EXPECT_TRUE(w["spatial_min_deg"].isNull());
  EXPECT_TRUE(w["doppler_home_min_hz"].isDouble());
}

TEST(PlanCli, CurvesGiveOneLinePerSampleEmptyWhereAFigureDoesNotApply) {
  const CliRun r = run({"--home", "52", "6", "--span", "2", "--step", "600", "--curves", "--start",
                        "2026-12-13T00:00:00Z"});
  ASSERT_EQ(r.status, 0);
  const QStringList lines = r.out.trimmed().split('\n');
  // Samples run from 0 to 7200 s inclusive every 600 s: 7200 / 600 + 1 = 13 lines after the
  // header.
  ASSERT_EQ(lines.size(), 1 + 13);  // header, 0..7200 s every 600 s
  EXPECT_TRUE(lines[0].startsWith("utc,moon_el_home_deg,moon_el_dx_deg,sun_el_home_deg,"));
  EXPECT_TRUE(lines[1].startsWith("2026-12-13T00:00:00Z,"));
  EXPECT_TRUE(lines[13].startsWith("2026-12-13T02:00:00Z,"));
  const QStringList f = lines[1].split(',');
  // A sample line has ten fields; a figure that does not apply is an empty field, not a dropped
  // one, so columns stay aligned.
  ASSERT_EQ(f.size(), 10);
  EXPECT_TRUE(f[2].isEmpty());  // no DX station
  EXPECT_FALSE(f[1].isEmpty());
  // The spatial offset in the last field needs both stations, so it is empty when home is alone.
  EXPECT_TRUE(f[9].isEmpty());  // no spatial offset without a DX station
}

}  // namespace
}  // namespace skyfollow::planner
