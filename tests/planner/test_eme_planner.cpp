// The planner against the ephemeris itself: window edges against a scan of
// every second, the table's figures against direct DataToDLL calls, and the
// worker-thread job.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QEventLoop>
#include <QTimer>
#include <cmath>

#include "core/precise_ephemeris.h"
#include "planner/eme_planner.h"
#include "planner/plan_job.h"
#include "scan_reference.h"

namespace skyfollow::planner {
namespace {

// 2026-12-13T00:00:00Z
constexpr std::int64_t kStart = 1797120000;

const PlanStation kDwingeloo{"PA3XYZ", 52.8123, 6.3961, 15, 1};
const PlanStation kParkes{"VK2ZAB", -32.99837, 148.26352, 390, 10};
const PlanStation kTromso{"LA1XYZ", 69.6496, 18.9560, 10, 1};
const PlanStation kUtqiagvik{"KL7XYZ", 71.2906, -156.7886, 5, -9};
const PlanStation kSingapore{"9V1XYZ", 1.3521, 103.8198, 15, 8};
const PlanStation kNairobi{"5Z4XYZ", -1.2921, 36.8219, 1795, 3};
const PlanStation kCherbourg{"F5XYZ", 49.6337, -1.6222, 10, 1};
const PlanStation kAntipodesIsland{"ZL9XYZ", -49.6833, 178.7667, 50, 12};

// The ephemeris called the way the tracking cycle calls it: calendar fields.
struct Direct {
  PreciseEphemeris eph;
  const PreciseEphemeris& at(std::int64_t unixS, const PlanStation& s, int body = 0,
                             double freqMHz = 1296) {
    const QDateTime t = QDateTime::fromSecsSinceEpoch(unixS, Qt::UTC);
    eph.DataToDLL(t.date().year(), t.date().month(), t.date().day(), t.time().hour(),
                  t.time().minute(), t.time().second(), s.heightM, s.latDeg, s.lonDeg, 0, body,
                  freqMHz);
    return eph;
  }
};

std::string show(const std::vector<SecondInterval>& v, std::int64_t t0 = kStart) {
  std::string out;
  for (const auto& i : v) {
    // Appended piece by piece: "literal" + a temporary string trips a false
    // -Wrestrict in GCC 12's string concatenation.
    out += '[';
    out += QDateTime::fromSecsSinceEpoch(t0 + i.begin, Qt::UTC).toString(Qt::ISODate).toStdString();
    out += ", ";
    out += QDateTime::fromSecsSinceEpoch(t0 + i.end, Qt::UTC).toString(Qt::ISODate).toStdString();
    out += ") ";
  }
  return out;
}

PlanRequest request(const PlanStation& home, std::optional<PlanStation> dx, std::int64_t spanS,
                    std::int64_t startUtcS = kStart) {
  PlanRequest r;
  r.home = home;
  r.dx = dx;
  r.startUtcS = startUtcS;
  r.spanS = spanS;
  return r;
}

TEST(EmePlanner, WindowEdgesMatchAScanOfEverySecond) {
  // The Moon's elevation changes by less than 0.005 degree a second anywhere
  // on Earth; the scan skips only seconds that bound rules out.
  constexpr double kMaxRateDegPerS = 0.01;
  struct Case {
    const char* name;
    PlanStation home;
    std::optional<PlanStation> dx;
    bool expectWindows;
    std::int64_t startDay = 0;  // days after kStart
  } cases[] = {
      {"Europe - Australia", kDwingeloo, kParkes, true},
      // From 20 December 2026 the Moon climbs to +28 degrees declination: it
      // stays up for days in the Arctic, its lower culmination dipping just
      // under 5 degrees on the 22nd.
      {"high latitude", kTromso, kUtqiagvik, true, 7},
      {"low latitude", kSingapore, kNairobi, true},
      {"antipodes: no mutual window", kCherbourg, kAntipodesIsland, false},
      {"home alone", kParkes, std::nullopt, true},
  };
  Direct direct;
  PreciseEphemeris eph;
  EmePlanner planner(eph);
  for (const Case& c : cases) {
    const std::int64_t t0 = kStart + c.startDay * 86400;
    const PlanRequest r = request(c.home, c.dx, 3 * 86400, t0);
    const PlanResult plan = planner.compute(r);
    ASSERT_TRUE(plan.ok) << c.name << ": " << plan.error.toStdString();
    auto el = [&](const PlanStation& s) {
      return [&direct, &s, t0](std::int64_t sec) { return direct.at(t0 + sec, s).GetElevation(); };
    };
    auto both = [&](std::int64_t sec) {
      const double h = direct.at(t0 + sec, c.home).GetElevation();
      return c.dx ? std::min(h, direct.at(t0 + sec, *c.dx).GetElevation()) : h;
    };
    const auto homeScan = test::scanIntervalsAbove(el(c.home), r.spanS, 5.0, kMaxRateDegPerS);
    EXPECT_EQ(plan.homeAbove, homeScan) << c.name << " home\n planned " << show(plan.homeAbove, t0)
                                        << "\n scanned " << show(homeScan, t0);
    if (c.dx) {
      const auto dxScan = test::scanIntervalsAbove(el(*c.dx), r.spanS, 5.0, kMaxRateDegPerS);
      EXPECT_EQ(plan.dxAbove, dxScan) << c.name << " DX\n planned " << show(plan.dxAbove, t0)
                                      << "\n scanned " << show(dxScan, t0);
    }
    const auto mutualScan = test::scanIntervalsAbove(both, r.spanS, 5.0, kMaxRateDegPerS);
    std::vector<SecondInterval> windows;
    for (const PlanWindow& w : plan.windows) windows.push_back(w.span);
    EXPECT_EQ(windows, mutualScan) << c.name << " mutual\n planned " << show(windows, t0)
                                   << "\n scanned " << show(mutualScan, t0);
    EXPECT_EQ(!windows.empty(), c.expectWindows) << c.name;
    EXPECT_FALSE(plan.homeAbove.empty()) << c.name;  // every home sees the Moon in three days
  }
}

TEST(EmePlanner, TableFiguresMatchDirectEphemerisCalls) {
  PreciseEphemeris eph;
  EmePlanner planner(eph);
  const PlanResult plan = planner.compute(request(kDwingeloo, kParkes, 3 * 86400));
  ASSERT_TRUE(plan.ok);
  ASSERT_FALSE(plan.windows.empty());
  Direct d;
  for (const PlanWindow& w : plan.windows) {
    const std::int64_t b = kStart + w.span.begin, e = kStart + w.span.end;
    SCOPED_TRACE(show({w.span}));
    // Peaks: the direct elevation at the peak second, not exceeded a second
    // either side nor at any whole minute of the window.
    EXPECT_NEAR(d.at(kStart + w.peakHomeS, kDwingeloo).GetElevation(), w.peakElHomeDeg, 1e-9);
    EXPECT_NEAR(d.at(kStart + w.peakDxS, kParkes).GetElevation(), w.peakElDxDeg, 1e-9);
    for (std::int64_t s : {w.peakHomeS - 1, w.peakHomeS + 1}) {
      if (s >= w.span.begin && s < w.span.end) {
        EXPECT_LE(d.at(kStart + s, kDwingeloo).GetElevation(), w.peakElHomeDeg);
      }
    }
    // Ranges: every whole minute's direct figures lie inside them, and the
    // ranges reach no further than those figures and the edges' do.
    double dhLo = 1e9, dhHi = -1e9, dxLo = 1e9, dxHi = -1e9;
    for (std::int64_t t = b; t < e; t = (t / 60 + 1) * 60) {
      const double homeEl = d.at(t, kDwingeloo).GetElevation();
      const double dh = d.eph.GetDoppler(), ph = d.eph.GetPolarity();
      const double dxEl = d.at(t, kParkes).GetElevation();
      const double dd = d.eph.GetDoppler(), pd = d.eph.GetPolarity();
      EXPECT_LE(homeEl, w.peakElHomeDeg + 1e-9);
      EXPECT_LE(dxEl, w.peakElDxDeg + 1e-9);
      const double mean = dh / 2 + dd / 2;
      dhLo = std::min(dhLo, dh), dhHi = std::max(dhHi, dh);
      dxLo = std::min(dxLo, mean), dxHi = std::max(dxHi, mean);
      // The offset, as a polarisation (modulo 180), falls in the range's arc.
      const double off = std::remainder(ph - pd - w.spatialMinDeg, 180.0);
      const double arc = w.spatialMaxDeg - w.spatialMinDeg;
      EXPECT_TRUE((off >= -1e-6 && off <= arc + 1e-6) || (off + 180.0 <= arc + 1e-6))
          << "offset " << ph - pd << " outside " << w.spatialMinDeg << ".." << w.spatialMaxDeg;
    }
    const double lastH = d.at(e - 1, kDwingeloo).GetDoppler(),
                 lastD = d.at(e - 1, kParkes).GetDoppler();
    dhLo = std::min(dhLo, lastH), dhHi = std::max(dhHi, lastH);
    dxLo = std::min(dxLo, lastH / 2 + lastD / 2), dxHi = std::max(dxHi, lastH / 2 + lastD / 2);
    EXPECT_NEAR(w.dopplerHomeMinHz, dhLo, 1e-6);
    EXPECT_NEAR(w.dopplerHomeMaxHz, dhHi, 1e-6);
    EXPECT_NEAR(w.dopplerHomeDxMinHz, dxLo, 1e-6);
    EXPECT_NEAR(w.dopplerHomeDxMaxHz, dxHi, 1e-6);
    EXPECT_GT(w.spatialMaxDeg - w.spatialMinDeg, 0.0);
    EXPECT_GT(w.spatialMinDeg, -90.0);
    EXPECT_LE(w.spatialMinDeg, 90.0);
    // Path loss at the middle: the mean of the two stations' losses, positive
    // as the main window shows it, and the distances relative to perigee.
    const double lossH = d.at(kStart + w.middleS, kDwingeloo).GetDB(), distH = d.eph.GetDistance();
    const double lossD = d.at(kStart + w.middleS, kParkes).GetDB(), distD = d.eph.GetDistance();
    EXPECT_NEAR(w.pathLossDb, std::fabs(lossH + lossD) / 2, 1e-9);
    EXPECT_GT(w.pathLossDb, 250.0);
    EXPECT_NEAR(w.degradationDb,
                20 * std::log10(distH / kPerigeeKm) + 20 * std::log10(distD / kPerigeeKm), 1e-9);
    EXPECT_GT(w.degradationDb, -0.3);
    EXPECT_LT(w.degradationDb, 2.5);  // apogee is 2.2 dB below perigee
  }
  // The curves outside the windows carry no spatial offset.
  for (const PlanSample& s : plan.samples) {
    const bool inWindow = std::any_of(
        plan.windows.begin(), plan.windows.end(),
        [&](const PlanWindow& w) { return s.second >= w.span.begin && s.second < w.span.end; });
    EXPECT_EQ(std::isfinite(s.spatialOffsetDeg), inWindow) << s.second;
  }
}

TEST(EmePlanner, SunMoonSeparationIsTheAngleBetweenTheTopocentricPlaces) {
  PreciseEphemeris eph;
  EmePlanner planner(eph);
  const PlanRequest r = request(kDwingeloo, kParkes, 86400);
  Direct d;
  for (std::int64_t s : {0, 30000, 86400}) {
    const PlanSample p = planner.sampleAt(r, s);
    const double raM = d.at(kStart + s, kDwingeloo, 0).state().raTopoDeg;
    const double decM = d.eph.GetDecTopo();
    const double raS = d.at(kStart + s, kDwingeloo, 1).state().raTopoDeg;
    const double decS = d.eph.GetDecTopo();
    const double k = M_PI / 180;
    const double cosSep = std::sin(decM * k) * std::sin(decS * k) +
                          std::cos(decM * k) * std::cos(decS * k) * std::cos((raM - raS) * k);
    EXPECT_NEAR(p.sunMoonDeg, std::acos(cosSep) / k, 1e-6) << s;
    EXPECT_NEAR(p.sunElHomeDeg, d.eph.GetElevation(), 1e-9) << s;
  }
}

TEST(EmePlanner, RejectsRequestsOutOfRange) {
  PreciseEphemeris eph;
  EmePlanner planner(eph);
  struct Case {
    PlanRequest r;
    const char* error;
  } cases[] = {
      {[] {
         auto r = request(kDwingeloo, kParkes, 0);
         return r;
       }(),
       "span"},
      {[] {
         auto r = request(kDwingeloo, PlanStation{"X", 91, 0, 0, 0}, 3600);
         return r;
       }(),
       "DX position"},
      {[] {
         auto r = request(kDwingeloo, kParkes, 3600);
         r.stepS = 0;
         return r;
       }(),
       "step"},
      {[] {
         auto r = request(kDwingeloo, kParkes, 3600);
         r.freqMHz = 0;
         return r;
       }(),
       "band"},
      {[] {
         auto r = request(kDwingeloo, kParkes, 3600);
         r.minElevationDeg = 90;
         return r;
       }(),
       "minimum elevation"},
  };
  for (const Case& c : cases) {
    const PlanResult p = planner.compute(c.r);
    EXPECT_FALSE(p.ok);
    EXPECT_TRUE(p.error.contains(QLatin1String(c.error))) << p.error.toStdString();
  }
}

// Waits for the job's next result (bounded).
std::optional<PlanResult> waitFor(PlanJob& job, int timeoutMs = 20000) {
  std::optional<PlanResult> got;
  QEventLoop loop;
  QObject::connect(&job, &PlanJob::finished, &loop, [&](const PlanResult& r) {
    got = r;
    loop.quit();
  });
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  loop.exec();
  return got;
}

TEST(PlanJob, ComputesOnAWorkerWhileTheGuiThreadUsesItsOwnEphemeris) {
  PreciseEphemeris eph;
  EmePlanner planner(eph);
  const PlanRequest first = request(kTromso, kUtqiagvik, 7 * 86400);
  const PlanRequest latest = request(kDwingeloo, kParkes, 2 * 86400);
  const PlanResult expected = planner.compute(latest);

  PlanJob job;
  job.start(first);
  job.start(latest);  // replaces the first: only its result is reported
  EXPECT_TRUE(job.running());
  // Meanwhile this thread keeps computing, as the tracking cycle does.
  Direct d;
  const double el[2] = {d.at(kStart, kDwingeloo).GetElevation(),
                        d.at(kStart + 3600, kDwingeloo).GetElevation()};
  for (int i = 0; i < 2000; ++i) {
    ASSERT_EQ(d.at(kStart + (i % 2) * 3600, kDwingeloo).GetElevation(), el[i % 2]) << i;
  }
  const auto got = waitFor(job);
  ASSERT_TRUE(got.has_value());
  EXPECT_FALSE(job.running());
  ASSERT_TRUE(got->ok) << got->error.toStdString();
  EXPECT_EQ(got->request.spanS, latest.spanS);
  ASSERT_EQ(got->windows.size(), expected.windows.size());
  for (std::size_t i = 0; i < expected.windows.size(); ++i) {
    EXPECT_EQ(got->windows[i].span, expected.windows[i].span);
    EXPECT_EQ(got->windows[i].peakElHomeDeg, expected.windows[i].peakElHomeDeg);
  }
  EXPECT_EQ(got->ephemeris, expected.ephemeris);  // the worker found the data files too
  EXPECT_FALSE(waitFor(job, 300).has_value());    // the replaced run stays silent
}

}  // namespace
}  // namespace skyfollow::planner
