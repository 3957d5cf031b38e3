// Pointing scans through the whole loop: the main form tracking the Moon over
// the interface link, the controller model turning the antenna, and a noise
// feeder whose power is a Gaussian beam of the antenna's true direction (the
// simulator's antenna plus a pointing error the program does not know) about
// the Moon. A cross-scan must find minus that error; a Y-factor run yields
// source, cold sky, source; refused runs move nothing; every way a run can
// end leaves the antenna back on the Moon (or stopped) with one message.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "noise/scan_runner.h"
#include "support/simulated_controller_world.h"

namespace skyfollow::test {
namespace {

using noise::NoiseReading;
using noise::ReadingQuality;
using noise::RunKind;
using noise::SampleRole;
using noise::ScanRunner;
using noise::ScanSample;
using noise::ScanSamples;
using noise::ScanSettings;

constexpr double kDeg = std::numbers::pi / 180;
constexpr double kBeamDeg = 1.5;
// The pointing error: the antenna looks this far from where the indicator says.
constexpr double kErrAzDeg = 0.3, kErrElDeg = -0.4;

struct Finish {
  RunKind kind;
  ScanSamples samples;
  bool completed;
  QString message;
};

class ScanWorld : public ::testing::Test, public SimulatedControllerWorld {
 protected:
  // Dwingeloo unless a fixture takes another station.
  explicit ScanWorld(double latDeg = 52.8123, double lonDeg = 6.3961, double heightM = 15)
      : SimulatedControllerWorld(latDeg, lonDeg, heightM) {
    runner.finished = [this](RunKind k, const ScanSamples& x, bool completed, const QString& m) {
      finishes.push_back({k, x, completed, m});
    };
    settings.beamwidthDeg = kBeamDeg;
    settings.spanBeamwidths = 2;
    settings.pointsPerLeg = 13;
    settings.integrationS = 1;
    settings.settleS = 1;
  }

  // The first instant in March 2026 (in `stepMin` steps) with the Moon
  // inside the elevation band and well away from south and north, or (north)
  // within a degree of north.
  DateTime findMoon(double elMin, double elMax, bool north = false, double stepMin = 10) {
    for (DateTime t = encodeDateTime(2026, 3, 1); t < encodeDateTime(2026, 4, 1); t += stepMin / 1440) {
      moonAt(t);
      const double az = moon.GetAzimuth(), el = moon.GetElevation();
      const double fromNorth = std::fabs(std::remainder(az, 360.0));
      const bool where = north ? fromNorth < 1 : std::fabs(az - 180) > 40 && fromNorth > 40;
      if (el >= elMin && el <= elMax && where) return t;
    }
    ADD_FAILURE() << "no such Moon";
    return 0;
  }

  // The link started and the antenna resting a little off the Moon.
  void startWorld(DateTime t) {
    start_ = t;
    seconds_ = 0;
    steps_ = 0;
    clock.setLocal(t);
    moonAt(t);
    ControllerSimOptions o;
    o.azStartDeg = std::round(moon.GetAzimuth()) - 1;
    o.elStartDeg = std::round(moon.GetElevation()) - 1;
    sim = ControllerSim(o);
    ASSERT_TRUE(form.run([this] { form.link.restart(); }));
    runFor(3);
    ASSERT_TRUE(sim.remote());
  }

  // Tracking the Moon with Auto Track, settled on it.
  void trackTheMoon() {
    form.fire("AutoControl", UiEvent::Click);
    ASSERT_TRUE(s.AutoControlOn);
    runFor(10);
    for (int i = 0; i < 600 && !form.controller.lastTracking().arrived; ++i) step();
    ASSERT_TRUE(form.controller.lastTracking().arrived);
  }

  std::int64_t nowMs() const { return std::llround(seconds_ * 1000); }

  // Relative power of the true antenna direction: a floor of 1 and the Moon
  // 10 above it in a Gaussian beam.
  double power() const {
    const double srcAz = static_cast<double>(s.AzSource), srcEl = static_cast<double>(s.ElSource);
    const double dx = std::remainder(sim.azDeg() + kErrAzDeg - srcAz, 360.0) * std::cos(srcEl * kDeg);
    const double dy = sim.elDeg() + kErrElDeg - srcEl;
    return 1 + 10 * std::exp(-4 * std::log(2.0) * (dx * dx + dy * dy) / (kBeamDeg * kBeamDeg));
  }

  void stepped() override {
    if (sim.motorBits() != 0) motorsMoved = true;
    if (steps_ % 5 == 0) runner.tick();  // after the tracking cycle of this step
    if (feeding && steps_ % 2 == 0) {
      const double p = power();
      runner.onReading({nowMs(), 0.2, p, 10 * std::log10(p), quality});
    }
  }

  // Steps until the run ends (or `seconds` pass).
  void runUntilFinished(double seconds) {
    for (long i = std::lround(seconds / kStepS); i > 0 && runner.running(); --i) step();
  }
  void runUntilDone(int points) {
    for (long i = 0; i < 20000 && runner.running() && runner.done() < points; ++i) step();
  }

  bool onTheMoon() const {
    return std::fabs(std::remainder(static_cast<double>(s.AzInd - s.AzSource), 360.0)) < 0.25 &&
           std::fabs(static_cast<double>(s.ElInd - s.ElSource)) < 0.25;
  }

  bool rotatorAnswers = true;
  int motorsOffCalls = 0;
  ScanRunner runner{form,
                    {[this] { return form.controller.lastTracking().arrived; },
                     [this] { return rotatorAnswers && form.link.isOpen() && !form.link.indicatorStale(); },
                     [this] {
                       if (!s.AutoControlOn) form.fire("AutoControl", UiEvent::Click);
                     },
                     [this] {
                       ++motorsOffCalls;
                       form.controller.AllMotorsOff();
                     },
                     [this] { return nowMs(); },
                     {}}};
  ScanSettings settings;
  std::vector<Finish> finishes;
  bool feeding = true;
  ReadingQuality quality = ReadingQuality::Good;
  bool motorsMoved = false;
};

// The peak of one leg: a parabola through ln(power - floor) of the highest
// sample and its neighbours (a Gaussian is exactly one), in the leg's measured offsets.
double peakOf(const ScanSamples& all, SampleRole role, double ScanSample::*offset) {
  ScanSamples leg;
  for (const ScanSample& x : all)
    if (x.role == role) leg.push_back(x);
  std::size_t k = 0;
  for (std::size_t i = 1; i < leg.size(); ++i)
    if (leg[i].linear > leg[k].linear) k = i;
  if (k == 0 || k + 1 >= leg.size()) return HUGE_VAL;
  const double x0 = leg[k - 1].*offset, x1 = leg[k].*offset, x2 = leg[k + 1].*offset;
  const double y0 = std::log(leg[k - 1].linear - 1), y1 = std::log(leg[k].linear - 1),
               y2 = std::log(leg[k + 1].linear - 1);
  const double d0 = (y1 - y0) / (x1 - x0), d1 = (y2 - y1) / (x2 - x1);
  const double a = (d1 - d0) / (x2 - x0);
  return (x0 + x1) / 2 - d0 / (2 * a);
}

TEST_F(ScanWorld, CrossScanFindsThePointingError) {
  startWorld(findMoon(35, 50));
  trackTheMoon();
  ASSERT_EQ(runner.start(RunKind::CrossScan, settings, {}), QString());
  runUntilFinished(1800);
  ASSERT_EQ(finishes.size(), 1u);
  const Finish& f = finishes[0];
  EXPECT_TRUE(f.completed) << f.message.toStdString();
  ASSERT_EQ(f.samples.size(), 26u);

  // The measured offsets run over the plan: -3 .. +3 degrees on the sky.
  const double cosEl = std::cos(f.samples[0].sourceElDeg * kDeg);
  for (std::size_t i = 0; i < 26; ++i) {
    const ScanSample& x = f.samples[i];
    const bool azLeg = i < 13;
    EXPECT_EQ(x.role, azLeg ? SampleRole::AzScan : SampleRole::ElScan);
    const double planned = -3 + 0.5 * static_cast<double>(i % 13);
    EXPECT_NEAR(azLeg ? x.azSkyOffDeg : x.elOffDeg, planned, 0.15) << "point " << i;
    EXPECT_NEAR(azLeg ? x.elOffDeg : x.azSkyOffDeg, 0, 0.15) << "point " << i;
    EXPECT_NEAR(x.azSkyOffDeg, x.azOffDeg * cosEl, 0.01);
    EXPECT_EQ(x.readings, 5);
  }
  // The beam's peak lies where the indicator is off by minus the error.
  EXPECT_NEAR(peakOf(f.samples, SampleRole::AzScan, &ScanSample::azOffDeg), -kErrAzDeg, 0.12);
  EXPECT_NEAR(peakOf(f.samples, SampleRole::ElScan, &ScanSample::elOffDeg), -kErrElDeg, 0.12);

  // Back on the Moon with Auto Track on.
  EXPECT_EQ(s.ScanAzOffDeg, 0);
  EXPECT_EQ(s.ScanElOffDeg, 0);
  runFor(60);
  EXPECT_TRUE(s.AutoControlOn);
  EXPECT_TRUE(onTheMoon());
  EXPECT_EQ(sim.azStopHits() + sim.elStopHits(), 0);
  EXPECT_EQ(motorsOffCalls, 0);
}

// At Parkes the Moon culminates in the north: a cross-scan there steps the
// antenna back and forth across north, which it must cross the short way.
class ScanWorldParkes : public ScanWorld {
 protected:
  ScanWorldParkes() : ScanWorld(-32.998, 148.262, 350) {}
};

TEST_F(ScanWorldParkes, CrossScanAcrossNorth) {
  startWorld(findMoon(35, 60, true, 2));
  trackTheMoon();
  ASSERT_EQ(runner.start(RunKind::CrossScan, settings, {}), QString());
  runUntilFinished(1800);
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_TRUE(finishes[0].completed) << finishes[0].message.toStdString();
  ASSERT_EQ(finishes[0].samples.size(), 26u);
  EXPECT_NEAR(finishes[0].samples.front().azSkyOffDeg, -3, 0.15);
  EXPECT_NEAR(finishes[0].samples[12].azSkyOffDeg, 3, 0.15);
  EXPECT_NEAR(peakOf(finishes[0].samples, SampleRole::AzScan, &ScanSample::azOffDeg), -kErrAzDeg, 0.12);
  EXPECT_LT(seconds_, 600) << "no turn round through south";
  EXPECT_EQ(sim.azStopHits(), 0);
}

TEST_F(ScanWorld, YFactorRunYieldsSourceColdSource) {
  startWorld(findMoon(35, 50));
  trackTheMoon();
  ASSERT_EQ(runner.start(RunKind::YFactor, settings, {}), QString());
  runUntilFinished(1800);
  ASSERT_EQ(finishes.size(), 1u);
  ASSERT_TRUE(finishes[0].completed) << finishes[0].message.toStdString();
  const ScanSamples& x = finishes[0].samples;
  ASSERT_EQ(x.size(), 3u);
  EXPECT_EQ(x[0].role, SampleRole::OnSource);
  EXPECT_EQ(x[1].role, SampleRole::ColdSky);
  EXPECT_EQ(x[2].role, SampleRole::OnSource);
  EXPECT_NEAR(x[1].azSkyOffDeg, 15, 0.15);
  EXPECT_GT(x[0].dB - x[1].dB, 5) << "the Moon stands out of the cold sky";
  EXPECT_GT(x[2].dB - x[1].dB, 5);
}

TEST_F(ScanWorld, RefusedRunsNeverMoveTheMotors) {
  struct Case {
    const char* name;
    double elMin, elMax;
    bool limitUnderTheMoon;
    const char* refusal;
  } cases[] = {
      {"the Moon just risen", 0.5, 2.5, false, "below the horizon"},
      {"a mount limit under the Moon", 35, 50, true, "below the mount's lowest elevation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DateTime t = findMoon(c.elMin, c.elMax);
    startWorld(t);
    runFor(2);
    horizon::HorizonSettings h;
    if (c.limitUnderTheMoon) h.limits.minElDeg = std::floor(static_cast<double>(s.ElSource)) - 1;
    motorsMoved = false;
    EXPECT_TRUE(runner.start(RunKind::CrossScan, settings, h).contains(QLatin1StringView(c.refusal)));
    runFor(20);
    EXPECT_FALSE(runner.running());
    EXPECT_FALSE(motorsMoved);
    EXPECT_FALSE(s.AutoControlOn);
    EXPECT_TRUE(finishes.empty());
  }
}

TEST_F(ScanWorld, EveryEndLeavesOneMessageAndNoOffset) {
  struct Case {
    const char* name;
    std::function<void()> act;
    const char* message;
    int motorsOff;      // calls of the motors-off hook
    bool backOnSource;  // Auto Track on and the antenna back on the Moon
  } cases[] = {
      {"stopped from the window", [this] { runner.stop(QStringLiteral("Stopped.")); }, "Stopped.", 0,
       true},
      {"the rotator lost",
       [this] {
         controllerSilent = true;
         form.link.markIndicatorStale();  // as the link's watchdog does
       },
       "The rotator stopped answering; the scan has ended.", 1, false},
      {"Auto Track switched off", [this] { form.fire("AutoControl", UiEvent::Click); },
       "Auto Track was switched off; the scan has ended.", 0, false},
      {"a park move", [this] { form.fire("Panel38", UiEvent::Click); },
       "A park move started; the scan has ended.", 0, false},
      {"the Sun chosen", [this] { s.SunSelected = true; },
       "The tracked source changed; the scan has ended.", 0, false},
      {"the noise source lost",
       [this] { runner.onSourceFailed(QStringLiteral("The audio input vanished.")); },
       "The audio input vanished. The scan has ended.", 0, true},
  };
  const DateTime t = findMoon(35, 50);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    finishes.clear();
    motorsOffCalls = 0;
    controllerSilent = false;
    s.SunSelected = false;
    s.ParkOn = false;
    s.AutoControlOn = false;
    startWorld(t);
    trackTheMoon();
    ASSERT_EQ(runner.start(RunKind::CrossScan, settings, {}), QString());
    runUntilDone(3);
    ASSERT_TRUE(runner.running());
    c.act();
    runFor(1);
    EXPECT_FALSE(runner.running());
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_FALSE(finishes[0].completed);
    EXPECT_EQ(finishes[0].message, QLatin1StringView(c.message));
    EXPECT_EQ(finishes[0].samples.size(), 3u);
    EXPECT_EQ(s.ScanAzOffDeg, 0);
    EXPECT_EQ(s.ScanElOffDeg, 0);
    EXPECT_EQ(motorsOffCalls, c.motorsOff);
    if (c.backOnSource) {
      runFor(60);
      EXPECT_TRUE(s.AutoControlOn);
      EXPECT_TRUE(onTheMoon());
    }
    runFor(5);
    EXPECT_EQ(finishes.size(), 1u) << "finished once";
  }
}

}  // namespace
}  // namespace skyfollow::test
