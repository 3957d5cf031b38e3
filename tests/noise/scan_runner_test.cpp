// The scan runner's rules on a bare form, with the clock, the arrival and
// the rotator's state in the test's hands: when a point counts as settled,
// which readings go into a sample, what a sample holds, the refusals at the
// start and the runs that end for want of a measurement.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "core/form_core.h"
#include "core/services.h"
#include "noise/scan_runner.h"
#include "support/fake_ephemeris.h"
#include "support/fake_services.h"

namespace skyfollow::noise {
namespace {

class BareForm : public FormCore {
 public:
  using FormCore::FormCore;
  void runTrackingDecision() override {}
  bool rotatorLinkOpen() const override { return true; }
  void downMotorStoppedAtHorizon() override {}
};

struct Finish {
  RunKind kind;
  ScanSamples samples;
  bool completed;
  QString message;
};

using test::FakeEphemeris;
using test::FixedClock;
using test::RecordingMessageBoxes;

// Members are public: the table of refusals sets them up case by case.
class ScanRunnerRules : public ::testing::Test {
 public:
  ScanRunnerRules() {
    s.AzSource = 100;
    s.ElSource = 60;  // cos = 0.5: an azimuth step on the sky is twice as many degrees of azimuth
    s.AzInd = 100;
    s.ElInd = 60;
    runner.finished = [this](RunKind k, const ScanSamples& x, bool completed, const QString& m) {
      finishes.push_back({k, x, completed, m});
    };
    settings.beamwidthDeg = 1.5;
    settings.spanBeamwidths = 1;
    settings.pointsPerLeg = 3;
    settings.integrationS = 1;
    settings.settleS = 1;
  }

  // One tracking cycle half a second on.
  void cycle() {
    now += 500;
    runner.tick();
  }
  void reading(double linear, double integrationS = 0.5, ReadingQuality q = ReadingQuality::Good) {
    runner.onReading({now, integrationS, linear, 10 * std::log10(linear), q});
  }
  // Arrived and standing still until the runner integrates.
  void settle() {
    arrived = true;
    for (int i = 0; i < 4; ++i) cycle();
  }

  FakeEphemeris eph;
  FixedClock clock;
  RecordingMessageBoxes boxes;
  FlagTimers timers;
  BareForm form{CoreServices{eph, clock, boxes, timers}};
  TrackingState& s = form.state;
  bool arrived = false, rotatorOk = true;
  std::int64_t now = 1'000'000;
  int motorsOffCalls = 0;
  ScanRunner runner{form,
                    {[this] { return arrived; }, [this] { return rotatorOk; }, [this] { s.AutoControlOn = true; },
                     [this] { ++motorsOffCalls; }, [this] { return now; }, {}}};
  ScanSettings settings;
  std::vector<Finish> finishes;
};

TEST_F(ScanRunnerRules, SettledReadingsMakeTheSample) {
  ASSERT_EQ(runner.start(RunKind::CrossScan, settings, {}), QString());
  EXPECT_TRUE(s.AutoControlOn) << "a run switches Auto Track on";
  EXPECT_DOUBLE_EQ(static_cast<double>(s.ScanAzOffDeg), -3.0) << "-1.5 on the sky at elevation 60";
  EXPECT_EQ(s.ScanElOffDeg, 0);

  // Moving: no reading counts, however long.
  for (int i = 0; i < 6; ++i) {
    s.AzInd -= 0.5;
    cycle();
    reading(5);
  }
  EXPECT_EQ(runner.done(), 0);
  // Arrived, but the indicator still moves: not settled.
  arrived = true;
  s.AzInd -= 0.1;
  cycle();
  reading(5);
  // Standing still for settleS: settled at the second cycle.
  cycle();
  reading(5);
  cycle();
  const std::int64_t settledMs = now;
  // An integration that began before the antenna settled is dropped ...
  now = settledMs + 900;
  reading(7, 1.0);
  EXPECT_EQ(runner.done(), 0);
  // ... those that began after it count, until integrationS is collected.
  s.AzInd = 97.2;
  now = settledMs + 1000;
  reading(2);
  s.AzInd = 96.8;
  s.AzSource = 99.9;
  now = settledMs + 1500;
  reading(8);
  ASSERT_EQ(runner.done(), 1);
  const ScanSample& x = runner.samples()[0];
  EXPECT_EQ(x.role, SampleRole::AzScan);
  EXPECT_EQ(x.readings, 2);
  EXPECT_EQ(x.utcMs, settledMs + 1500);
  EXPECT_NEAR(x.azOffDeg, ((97.2 - 100) + (96.8 - 99.9)) / 2, 1e-9) << "the mean of indicator - source";
  EXPECT_NEAR(x.azSkyOffDeg, x.azOffDeg * 0.5, 1e-9);
  EXPECT_NEAR(x.sourceAzDeg, 99.95, 1e-9);
  EXPECT_NEAR(x.linear, 5, 1e-12) << "the linear mean, not the mean of dB";
  EXPECT_NEAR(x.dB, 10 * std::log10(5.0), 1e-9);
  const double a = 10 * std::log10(2.0), b = 10 * std::log10(8.0);
  EXPECT_NEAR(x.scatterDb, std::fabs(a - b) / std::sqrt(2.0), 1e-9);

  // The next point's offset, recomputed as the source's elevation changes.
  EXPECT_EQ(s.ScanAzOffDeg, 0);
  s.AzInd = 100;
  s.ElSource = 60.2;
  s.AzSource = 100;
  settle();
  EXPECT_EQ(s.ScanAzOffDeg, 0);
  now += 1000;
  reading(1, 1.0);
  ASSERT_EQ(runner.done(), 2);
  s.ElSource = 60.8;
  cycle();
  EXPECT_NEAR(static_cast<double>(s.ScanAzOffDeg), 1.5 / std::cos(60.8 * std::numbers::pi / 180), 1e-9);
  EXPECT_TRUE(finishes.empty());
}

TEST_F(ScanRunnerRules, PointsWithoutAGoodReadingEndTheRun) {
  struct Case {
    ReadingQuality quality;
    const char* message;
  } cases[] = {
      {ReadingQuality::Clipped, "No measurement: the receiver's audio is clipped"},
      {ReadingQuality::Silent, "No measurement: the receiver's audio is silent"},
  };
  for (const Case& c : cases) {
    finishes.clear();
    ASSERT_EQ(runner.start(RunKind::CrossScan, settings, {}), QString());
    settle();
    // Two integrations' worth of bad readings, a good one, then three.
    for (int i = 0; i < 4; ++i) {
      now += 500;
      reading(1, 0.5, c.quality);
    }
    now += 500;
    reading(1);
    for (int i = 0; i < 5; ++i) {
      now += 500;
      reading(1, 0.5, c.quality);
      ASSERT_TRUE(runner.running());
    }
    now += 500;
    reading(1, 0.5, c.quality);
    EXPECT_FALSE(runner.running());
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_FALSE(finishes[0].completed);
    EXPECT_TRUE(finishes[0].message.startsWith(QLatin1StringView(c.message))) << finishes[0].message.toStdString();
    EXPECT_EQ(s.ScanAzOffDeg, 0);
    EXPECT_EQ(motorsOffCalls, 0);
  }
}

TEST_F(ScanRunnerRules, AnAntennaStandingShortOfItsPointEndsTheRun) {
  ASSERT_EQ(runner.start(RunKind::YFactor, settings, {}), QString());
  // A long first move (ten minutes, the indicator creeping on) is no fault.
  for (int i = 0; i < 1200; ++i) {
    s.AzInd += 0.1;
    cycle();
  }
  EXPECT_TRUE(runner.running());
  // Standing still without arriving is, two minutes on.
  for (int i = 0; i < 239; ++i) cycle();
  EXPECT_TRUE(runner.running());
  cycle();
  cycle();
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_EQ(finishes[0].message,
            "The antenna stood still short of point 1 of 3 for 120 seconds; the scan has ended.");
  cycle();
  EXPECT_EQ(finishes.size(), 1u) << "finished once";
}

TEST_F(ScanRunnerRules, RefusedStarts) {
  struct Case {
    const char* name;
    std::function<void(ScanRunnerRules&)> setUp;
    const char* refusal;
  } cases[] = {
      {"a run going", [](ScanRunnerRules& t) { t.runner.start(RunKind::CrossScan, t.settings, {}); },
       "A scan is already running."},
      {"parking", [](ScanRunnerRules& t) { t.s.ParkOn = true; }, "A park or heading move is running"},
      {"rotator silent", [](ScanRunnerRules& t) { t.rotatorOk = false; }, "The rotator is not answering"},
      {"Sun below the horizon",
       [](ScanRunnerRules& t) {
         t.s.SunSelected = true;
         t.s.ElSource = -2;
       },
       "The Sun is below the horizon (elevation -2.0 degrees)."},
      {"integration too short", [](ScanRunnerRules& t) { t.settings.integrationS = 0.05; },
       "The integration time must lie between 0.1 and 5 seconds."},
      {"too many points", [](ScanRunnerRules& t) { t.settings.pointsPerLeg = 43; }, "between 3 and 41"},
      {"span too wide", [](ScanRunnerRules& t) { t.settings.spanBeamwidths = 11; }, "between 0.5 and 10 beamwidths"},
      {"a point past the mount's limit",
       [](ScanRunnerRules& t) { t.s.ElSource = 10; }, "lowest elevation of 9.0 degrees"},
  };
  horizon::HorizonSettings low;
  low.limits.minElDeg = 9;
  for (const Case& c : cases) {
    ScanRunnerRules& t = *this;
    t.s.ParkOn = false;
    t.s.SunSelected = false;
    t.s.ElSource = 60;
    t.s.AutoControlOn = false;
    t.rotatorOk = true;
    t.settings = ScanSettings{};
    t.runner.stop(QString());
    c.setUp(t);
    const bool wasRunning = runner.running();
    EXPECT_TRUE(runner.start(RunKind::CrossScan, settings, low).contains(QLatin1StringView(c.refusal))) << c.name;
    EXPECT_EQ(runner.running(), wasRunning) << c.name;
    if (!wasRunning) {
      EXPECT_FALSE(s.AutoControlOn) << c.name << ": a refused run moves nothing";
    }
  }
}

TEST_F(ScanRunnerRules, ColdSkyOnTheFreeSide) {
  horizon::HorizonSettings sector;
  sector.limits = {-90, 90, true, 30, 110};  // the source at 100: +15 on the sky (30 of azimuth) is outside
  settings.coldSkyAzBeamwidths = 10;
  ASSERT_EQ(runner.start(RunKind::YFactor, settings, sector), QString());
  ASSERT_EQ(runner.plan().size(), 3u);
  EXPECT_DOUBLE_EQ(runner.plan()[1].azSkyOffDeg, -15.0);
  runner.stop(QStringLiteral("done"));

  sector.limits = {-90, 90, true, 90, 110};  // neither side
  EXPECT_TRUE(runner.start(RunKind::YFactor, settings, sector).contains(QLatin1StringView("azimuth sector")));
}

}  // namespace
}  // namespace skyfollow::noise
