// The home station's horizon profile in the planner and in skyfollow-plan:
// window edges against a scan of every second of "Moon elevation above the
// profile at the Moon's azimuth".
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>
#include <QTextStream>
#include <cmath>

#include "core/precise_ephemeris.h"
#include "horizon/horizon_profile.h"
#include "planner/eme_planner.h"
#include "planner/plan_cli.h"
#include "scan_reference.h"

namespace skyfollow::planner {
namespace {

constexpr std::int64_t kStart = 1797120000;  // 2026-12-13T00:00:00Z
const PlanStation kDwingeloo{"PA3XYZ", 52.8123, 6.3961, 15, 1};
const PlanStation kParkes{"VK2ZAB", -32.99837, 148.26352, 390, 10};

// Trees and a house in the east, where the Moon rises these days, a low
// hill in the west, open to the north and south.
const horizon::HorizonProfile kGarden({{20, 0},
                                       {60, 4},
                                       {75, 14},
                                       {85, 22},
                                       {95, 9},
                                       {120, 6.5},
                                       {160, 1},
                                       {230, 2},
                                       {260, 7.5},
                                       {300, 3},
                                       {340, -1}});

// The ephemeris as the tracking cycle calls it, at one second.
struct Direct {
  PreciseEphemeris eph;
  void at(std::int64_t unixS, const PlanStation& s) {
    const QDateTime t = QDateTime::fromSecsSinceEpoch(unixS, Qt::UTC);
    eph.DataToDLL(t.date().year(), t.date().month(), t.date().day(), t.time().hour(),
                  t.time().minute(), t.time().second(), s.heightM, s.latDeg, s.lonDeg, 0, 0, 1296);
  }
};

std::string show(const std::vector<SecondInterval>& v) {
  std::string out;
  for (const auto& i : v) {
    out += '[';
    out += QDateTime::fromSecsSinceEpoch(kStart + i.begin, Qt::UTC).toString(Qt::ISODate).toStdString();
    out += ", ";
    out += QDateTime::fromSecsSinceEpoch(kStart + i.end, Qt::UTC).toString(Qt::ISODate).toStdString();
    out += ") ";
  }
  return out;
}

// The seconds where the Moon stands at or above both the minimum and the
// profile at its azimuth (and, with a DX station, above the minimum there).
std::vector<SecondInterval> scan(const PlanRequest& r, double maxRatePerS = 0.1) {
  Direct home, dx;
  auto clearance = [&](std::int64_t s) {
    home.at(r.startUtcS + s, r.home);
    const double az = home.eph.GetAzimuth(), el = home.eph.GetElevation();
    double c = el - std::max(r.minElevationDeg, r.homeHorizon.elevationAt(az));
    if (r.dx) {
      dx.at(r.startUtcS + s, *r.dx);
      c = std::min(c, dx.eph.GetElevation() - r.minElevationDeg);
    }
    return c;
  };
  // By default: elevation moves < 0.005 degree a second, the azimuth < 0.03
  // at these latitudes, and the steepest slope of kGarden is 1.3 degree per
  // degree. 0 judges every second.
  return test::scanIntervalsAbove(clearance, r.spanS, 0.0, maxRatePerS);
}

PlanRequest request(std::optional<PlanStation> dx, double minEl, horizon::HorizonProfile profile) {
  PlanRequest r;
  r.home = kDwingeloo;
  r.dx = dx;
  r.startUtcS = kStart;
  r.spanS = 48 * 3600;
  r.minElevationDeg = minEl;
  r.homeHorizon = std::move(profile);
  return r;
}

std::vector<SecondInterval> spans(const PlanResult& p) {
  std::vector<SecondInterval> out;
  for (const PlanWindow& w : p.windows) out.push_back(w.span);
  return out;
}

TEST(HorizonWindows, EdgesMatchAScanOfTheMoonAboveTheProfile) {
  struct Case {
    const char* name;
    std::optional<PlanStation> dx;
    double minEl;
  } cases[] = {
      {"home alone, profile only", std::nullopt, 0.0},
      {"home alone, minimum above parts of the profile", std::nullopt, 5.0},
      {"with a DX station", kParkes, 3.0},
  };
  PreciseEphemeris eph;
  EmePlanner planner(eph);
  for (const Case& c : cases) {
    const PlanRequest r = request(c.dx, c.minEl, kGarden);
    const PlanResult plan = planner.compute(r);
    ASSERT_TRUE(plan.ok) << c.name;
    const auto expected = scan(r);
    EXPECT_EQ(spans(plan), expected) << c.name << "\n planned " << show(spans(plan))
                                     << "\n scanned " << show(expected);
    EXPECT_FALSE(expected.empty()) << c.name;
    // The profile does cut the Moon's rise: the flat horizon opens earlier.
    PlanRequest flat = r;
    flat.homeHorizon = {};
    const PlanResult open = planner.compute(flat);
    ASSERT_FALSE(open.homeAbove.empty());
    EXPECT_LT(open.homeAbove.back().begin, plan.homeAbove.back().begin) << c.name;
    // The curves carry the profile along the Moon's azimuth.
    for (const PlanSample& s : plan.samples) {
      ASSERT_DOUBLE_EQ(s.horizonHomeDeg, kGarden.elevationAt(s.moonAzHomeDeg));
    }
  }
}

TEST(HorizonWindows, ANarrowGapBetweenObstaclesOpensAShortWindow) {
  // A wall 30 degrees high all round with a gap a few tenths of a degree wide
  // where the Moon passes at 12 degrees: it shows through for about a minute,
  // between two samples of the grid.
  PreciseEphemeris eph;
  EmePlanner planner(eph);
  PlanRequest r = request(std::nullopt, 0.0, {});
  const PlanResult flat = planner.compute(r);
  ASSERT_TRUE(flat.ok);
  double gapAz = -1;
  for (std::size_t i = 1; i < flat.samples.size() && gapAz < 0; ++i) {
    const PlanSample& a = flat.samples[i - 1];
    const PlanSample& b = flat.samples[i];
    if (a.moonElHomeDeg < 12 && b.moonElHomeDeg >= 12) gapAz = (a.moonAzHomeDeg + b.moonAzHomeDeg) / 2;
  }
  ASSERT_GE(gapAz, 1.0);
  r.homeHorizon = horizon::HorizonProfile(
      {{0, 30}, {gapAz - 0.12, 30}, {gapAz, 0}, {gapAz + 0.12, 30}});
  const PlanResult plan = planner.compute(r);
  const auto expected = scan(r, 0);  // the gap's sides are too steep to skip seconds
  // The Moon passes the gap once a day, near 12 degrees each time.
  ASSERT_FALSE(expected.empty());
  EXPECT_LT(expected[0].length(), r.stepS) << show(expected);
  EXPECT_EQ(spans(plan), expected) << "planned " << show(spans(plan)) << "\n scanned " << show(expected);
}

TEST(HorizonWindows, AProfileHidingTheWholeSkyLeavesNoWindow) {
  PreciseEphemeris eph;
  EmePlanner planner(eph);
  const PlanResult plan = planner.compute(request(kParkes, 5.0, horizon::HorizonProfile({{0, 90}})));
  ASSERT_TRUE(plan.ok);
  EXPECT_TRUE(plan.homeAbove.empty());
  EXPECT_TRUE(plan.windows.empty());
}

TEST(HorizonWindows, CommandLineReadsTheProfileFileAndReportsBadLines) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("garden.csv"));
  QByteArray text = "# my garden\n" + horizon::profileCsv(kGarden) + "trees,high\n400,3\n";
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  QString out, err;
  QTextStream o(&out), e(&err);
  const int status =
      runPlanCommand({"--home", "52.8123", "6.3961", "--home-height", "15", "--start",
                      "2026-12-13T00:00:00Z", "--span", "48", "--min-el", "0", "--horizon", path},
                     kStart, o, e);
  ASSERT_EQ(status, 0) << err.toStdString();
  const int lines = text.count('\n');
  EXPECT_TRUE(err.contains(QStringLiteral("line %1: not an azimuth").arg(lines - 1))) << err.toStdString();
  EXPECT_TRUE(err.contains(QStringLiteral("line %1: azimuth 400").arg(lines))) << err.toStdString();
  // Every window's start and end as the scan finds them.
  const auto expected = scan(request(std::nullopt, 0.0, kGarden));
  QStringList rows = out.split(u'\n', Qt::SkipEmptyParts);
  rows.removeFirst();
  ASSERT_EQ(rows.size(), static_cast<qsizetype>(expected.size())) << out.toStdString();
  for (qsizetype i = 0; i < rows.size(); ++i) {
    const QStringList f = rows[i].split(u',');
    auto iso = [](std::int64_t s) {
      return QDateTime::fromSecsSinceEpoch(kStart + s, Qt::UTC).toString(Qt::ISODate);
    };
    EXPECT_EQ(f[0], iso(expected[i].begin));
    EXPECT_EQ(f[1], iso(expected[i].end));
  }

  QString out2, err2;
  QTextStream o2(&out2), e2(&err2);
  EXPECT_EQ(runPlanCommand({"--home", "52", "6", "--horizon", dir.filePath("none.csv")}, kStart, o2, e2), 2);
  EXPECT_TRUE(err2.contains(QStringLiteral("none.csv"))) << err2.toStdString();
}

}  // namespace
}  // namespace skyfollow::planner
