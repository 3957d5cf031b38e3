// Sun noise through the whole program, no part of it faked: the interface
// simulator as a separate process, its sky on with a hidden pointing error,
// its rotator on a pseudo-terminal that the main form drives over the real
// serial port, and its receiver audio in a FIFO that the noise hub reads as
// PCM. The main form tracks the Sun on the system clock with the precise
// ephemeris and its cycle timer; the Noise window's logic runs a cross-scan,
// applies the offsets it found and measures Y on the Sun.
//
// The station is chosen from the present instant so that the Sun stands some
// 45 degrees up, well away from the rotator's stop at south. The simulated
// motors turn at 0.35 degree a second: as fast as the program's 500 ms cycle
// allows without hunting about its +-0.1 degree window. Every wait is bounded.
// Skipped when the simulator is not built, and within a day or so of new
// moon, when the Moon's own noise would lie near the scan's points.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QThread>
#include <QTimeZone>
#include <QTimer>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <cstdio>
#include <optional>
#include <sys/stat.h>

#include "app/main_form.h"
#include "core/precise_ephemeris.h"
#include "core/qt_clock.h"
#include "noise/noise_form.h"
#include "noise/sky_model.h"
#include "rotator/qt_serial_port.h"
#include "support/fake_services.h"
#include "support/temp_work_dir.h"
#include "support/wait_for.h"

namespace skyfollow {
namespace {

using test::waitFor;

using noise::CalSource;

const QString kSim = QStringLiteral(SKYFOLLOW_BINARY_DIR "/tools/skyfollow-interface-sim");
// The simulator's hidden pointing error (dish = indicator + error) and beam.
constexpr double kErrAzDeg = 0.30, kErrElDeg = -0.20;
constexpr double kBeamDeg = 1.5;
constexpr double kMotorDegPerS = 0.35;
constexpr double kDeg = std::numbers::pi / 180;

// The main window's timers on real QTimers, each tick running its handler
// as the program's window does (500 ms cycle, 20 ms simulation, 100 ms
// heading, 10 ms objects).
class LoopTimers : public QObject, public Timers {
 public:
  explicit LoopTimers() {
    const int intervals[] = {500, 20, 20, 100, 10};
    for (std::size_t i = 0; i < timers_.size(); ++i) {
      timers_[i].setInterval(intervals[i]);
      timers_[i].setTimerType(Qt::PreciseTimer);
      QObject::connect(&timers_[i], &QTimer::timeout, this, [this, i] {
        if (handlers_[i]) handlers_[i]();
      });
    }
  }
  void setEnabled(TimerId id, bool enabled) override {
    QTimer& t = timers_[static_cast<std::size_t>(id)];
    if (enabled && !t.isActive()) t.start();
    if (!enabled) t.stop();
  }
  bool isEnabled(TimerId id) const override { return timers_[static_cast<std::size_t>(id)].isActive(); }
  void connectTo(MainForm& form) {
    handlers_[0] = [&form] { form.run([&form] { form.cycle.TrackingCycle(); }); };
    handlers_[1] = [&form] { form.run([&form] { form.cycle.Timer3Timer(); }); };
    handlers_[2] = [&form] { form.run([&form] { form.cycle.Timer4Timer(); }); };
    handlers_[3] = [&form] { form.run([&form] { form.controller.Timer5Timer(); }); };
    handlers_[4] = [&form] { form.run([&form] { form.objects.Timer1Timer(); }); };
  }
  void stopAll() {
    for (QTimer& t : timers_) t.stop();
  }

 private:
  std::array<QTimer, 5> timers_;
  std::array<std::function<void()>, 5> handlers_;
};

struct Station {
  double latDeg = 0, lonDeg = 0, heightM = 0;
  double sunAzDeg = 0, sunElDeg = 0;
};

// Where the Sun stands now, seen from (lat, lon, 0 m); body 1 = the Sun, 0 = the Moon.
std::pair<double, double> bodyAt(PreciseEphemeris& eph, const QDateTime& utc, double latDeg, double lonDeg,
                                 Body body) {
  const QDate d = utc.date();
  const QTime t = utc.time();
  eph.DataToDLL(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), 0, latDeg, lonDeg, 0,
                static_cast<int>(body), 1296);
  return {eph.GetAzimuth(), eph.GetElevation()};
}

// The angle between the Sun and the Moon now (seen from the Earth's centre
// to within a degree), degrees.
double moonFromSunDeg(PreciseEphemeris& eph, const QDateTime& utc) {
  const auto [az, el] = bodyAt(eph, utc, 0, 0, Body::Sun);
  const auto [moonAz, moonEl] = bodyAt(eph, utc, 0, 0, Body::Moon);
  return std::acos(std::sin(el * kDeg) * std::sin(moonEl * kDeg) +
                   std::cos(el * kDeg) * std::cos(moonEl * kDeg) * std::cos((az - moonAz) * kDeg)) /
         kDeg;
}

// A station whose Sun stands 40..50 degrees up, in the east (115..145) or
// the west (215..245) of the sky, so that scans and the cold sky stay clear
// of the stop at south.
std::optional<Station> sunnyStation(PreciseEphemeris& eph, const QDateTime& utc) {
  for (int lat = 0; lat <= 50; lat += 5) {
    for (int sign : {1, -1}) {
      for (int lon = -180; lon < 180; lon += 2) {
        const auto [az, el] = bodyAt(eph, utc, sign * lat, lon, Body::Sun);
        const bool east = az > 115 && az < 145, west = az > 215 && az < 245;
        if (el >= 40 && el <= 50 && (east || west))
          return Station{static_cast<double>(sign * lat), static_cast<double>(lon), 0, az, el};
      }
    }
  }
  return std::nullopt;
}

class NoiseClosedLoop : public ::testing::Test {
 protected:
  NoiseClosedLoop() {
    QLocale::setDefault(QLocale::c());
    applyStartDefaults(s);
    s.WorkDir = dir.path();
    form.controller.pictures.setFileCheck([](const QString&) { return QString(); });
    timers.connectTo(form);
  }
  ~NoiseClosedLoop() override {
    form.noise.attach(nullptr);
    if (noiseForm) noiseForm->stopInput();
    timers.stopAll();
    if (port.isOpen()) form.run([this] { form.link.ReleaseInterface(); });
    if (sim.state() != QProcess::NotRunning) {
      sim.terminate();
      if (!sim.waitForFinished(5000)) {
        sim.kill();
        sim.waitForFinished(5000);
      }
    }
    QFile::remove(fifo);
    QLocale::setDefault(QLocale::system());
  }

  // Runs the event loop until the Noise window's run has ended, at most `ms`.
  bool runUntilFinished(int ms) {
    return waitFor([this] { return !noiseForm->runGoing(); }, ms);
  }

  QString simLog() {
    log += QString::fromLocal8Bit(sim.readAllStandardError());
    return log.right(3000);
  }

  test::TempWorkDir dir;
  QString fifo = dir.filePath(QStringLiteral("receiver-audio.pcm"));
  QProcess sim;
  QString log;
  PreciseEphemeris eph;
  QtClock clock;
  test::RecordingMessageBoxes boxes;
  LoopTimers timers;
  QtSerialPort port;
  MainForm form{Services{eph, clock, boxes, timers, port}};
  TrackingState& s = form.state;
  QStringList messages;
  std::unique_ptr<noise::NoiseForm> noiseForm;
};

TEST_F(NoiseClosedLoop, CrossScanFindsTheHiddenErrorAndYMatchesTheSky) {
#if defined(__SANITIZE_ADDRESS__)
  // Three minutes of real time on a real clock: the Release build runs it;
  // its parts run under the sanitizers in their own tests.
  GTEST_SKIP() << "real-time closed loop: run in the Release build";
#endif
  if (!QFile::exists(kSim)) GTEST_SKIP() << "the simulator is not built: " << kSim.toStdString();
  QElapsedTimer wall;
  wall.start();

  // Within a day or so of new moon the Moon would add its noise to the
  // scan's or the cold sky's points.
  PreciseEphemeris where;
  const QDateTime now = QDateTime::currentDateTimeUtc();
  if (const double sep = moonFromSunDeg(where, now); sep < 15)
    GTEST_SKIP() << "the Moon stands " << sep << " degrees from the Sun today";
  const std::optional<Station> st = sunnyStation(where, now);
  ASSERT_TRUE(st) << "no station with the Sun 40..50 degrees up clear of south";
  const QString station =
      QStringLiteral("%1,%2,%3").arg(st->latDeg).arg(st->lonDeg).arg(st->heightM);
  s.HomeLat = st->latDeg;
  s.HomeLon = st->lonDeg;
  s.HomeHeight = st->heightM;

  // The simulator: its antenna starts a degree or two off the Sun, its audio goes into the FIFO.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString link = dir.filePath(QStringLiteral("ttySIM-noise"));
  sim.setWorkingDirectory(dir.path());
  sim.start(kSim, {"--sky", "--beamwidth", QString::number(kBeamDeg), "--pointing-error",
                   QStringLiteral("%1,%2").arg(kErrAzDeg).arg(kErrElDeg), "--audio-out", fifo, "--station", station,
                   "--az", QString::number(std::round(st->sunAzDeg) - 1), "--el",
                   QString::number(std::round(st->sunElDeg) - 1), "--az-speed", QString::number(kMotorDegPerS),
                   "--el-speed", QString::number(kMotorDegPerS), "--rate", "20", "--link", link, "--quiet"});
  ASSERT_TRUE(sim.waitForStarted(5000));
  ASSERT_TRUE(waitFor([&] { return sim.canReadLine() || sim.state() != QProcess::Running; }, 10000)) << simLog().toStdString();
  ASSERT_TRUE(sim.readLine().startsWith("/dev/pts/")) << simLog().toStdString();

  // The program on the simulator's pseudo-terminal, its cycle on the system clock, the Sun chosen.
  port.settings.port = link;
  s.ClockSetPending = true;
  ASSERT_TRUE(form.run([&] { form.link.restart(); })) << boxes.errors().join('\n').toStdString();
  timers.setEnabled(TimerId::Timer1, true);
  form.fire("Panel101", UiEvent::Click);
  ASSERT_TRUE(s.SunSelected);
  ASSERT_TRUE(waitFor([&] { return form.link.isOpen() && !form.link.indicatorStale() && s.ElInd > 10; }, 15000))
      << simLog().toStdString();

  // The program and the simulator's sky put the Sun at the same place.
  noise::SkyModelOptions sky;
  sky.latDeg = st->latDeg;
  sky.lonDeg = st->lonDeg;
  sky.heightM = st->heightM;
  sky.beamwidthDeg = kBeamDeg;
  noise::SkyModel model(sky);
  {
    form.cycle.TrackingCycle();
    const noise::SkySource& sun = model.view(QDateTime::currentDateTimeUtc()).of(CalSource::Sun);
    EXPECT_NEAR(std::remainder(sun.azDeg - static_cast<double>(s.AzSource), 360.0), 0, 0.02);
    EXPECT_NEAR(sun.elDeg - static_cast<double>(s.ElSource), 0, 0.02);
  }

  // Auto Track onto the Sun.
  form.fire("AutoControl", UiEvent::Click);
  ASSERT_TRUE(s.AutoControlOn);
  ASSERT_TRUE(waitFor([&] { return form.controller.lastTracking().arrived; }, 30000))
      << "antenna " << static_cast<double>(s.AzInd) << " " << static_cast<double>(s.ElInd) << ", Sun "
      << static_cast<double>(s.AzSource) << " " << static_cast<double>(s.ElSource);

  // The Noise window's logic on the hub, reading the simulator's audio.
  noise::NoiseSettings settings = noise::defaultNoiseSettings(1296);
  settings.input = noise::InputKind::Pcm;
  settings.pcmPath = fifo;
  settings.integrationS = 0.4;
  settings.settleS = 0.5;
  settings.beamwidthDeg = kBeamDeg;
  settings.spanBeamwidths = 2;
  settings.pointsPerLeg = 13;
  settings.coldSkyBeamwidths = 6;
  settings.source = CalSource::Sun;
  noise::NoiseForm::Hooks hooks = form.noise.hooks();
  hooks.showMessage = [this](const QString&, const QString& text) { messages << text; };
  noiseForm = std::make_unique<noise::NoiseForm>(hooks, settings);
  form.noise.attach(noiseForm.get());
  noiseForm->startInput();
  ASSERT_TRUE(noiseForm->inputRunning()) << messages.join('\n').toStdString();
  ASSERT_TRUE(waitFor([&] { return !noiseForm->history().empty(); }, 10000)) << simLog().toStdString();

  // The cross-scan.
  QElapsedTimer scanTime;
  scanTime.start();
  noiseForm->crossScan();
  ASSERT_TRUE(noiseForm->runGoing()) << messages.join('\n').toStdString();
  ASSERT_TRUE(runUntilFinished(240'000)) << noiseForm->display.caption("ProgressPanel").toStdString();
  const double scanS = scanTime.elapsed() / 1000.0;
  ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  ASSERT_TRUE(noiseForm->lastFit().has_value()) << noiseForm->display.caption("ProgressPanel").toStdString();
  const noise::BeamFit fit = *noiseForm->lastFit();
  ASSERT_TRUE(fit.converged) << fit.problem.toStdString();
  // Az Off Set / El Off Set (antenna = indicator + offset) must become the
  // simulator's error (dish = indicator + error).
  EXPECT_NEAR(fit.azCorrectionDeg, kErrAzDeg, 0.05) << "± " << fit.azCorrectionSigmaDeg;
  EXPECT_NEAR(fit.elCorrectionDeg, kErrElDeg, 0.05) << "± " << fit.elCorrectionSigmaDeg;
  EXPECT_NEAR(fit.az.beamwidthDeg, kBeamDeg, 0.05 * kBeamDeg);
  EXPECT_NEAR(fit.el.beamwidthDeg, kBeamDeg, 0.05 * kBeamDeg);
  std::printf("cross-scan %.1f s: Az Off Set %+.3f ± %.3f, El Off Set %+.3f ± %.3f, beam az %.3f el %.3f deg, "
              "peak Y %.2f dB\n",
              scanS, fit.azCorrectionDeg, fit.azCorrectionSigmaDeg, fit.elCorrectionDeg, fit.elCorrectionSigmaDeg,
              fit.az.beamwidthDeg, fit.el.beamwidthDeg, fit.peakYdB);

  // Apply offsets: the program's offsets switched on, the antenna back on the Sun.
  noiseForm->applyOffsets();
  EXPECT_NEAR(static_cast<double>(s.AzOffSet), fit.azCorrectionDeg, 1e-9);
  EXPECT_NEAR(static_cast<double>(s.ElOffSet), fit.elCorrectionDeg, 1e-9);
  EXPECT_TRUE(s.AzOffSetOn && s.ElOffSetOn);
  ASSERT_TRUE(waitFor([&] { return form.controller.lastTracking().arrived; }, 30000));

  // Y on the Sun with the corrected pointing, integrated longer for a Y
  // good to a few hundredths of a dB.
  settings.integrationS = 2;
  noiseForm->setSettings(settings);
  QElapsedTimer yTime;
  yTime.start();
  const QDateTime yStart = QDateTime::currentDateTimeUtc();
  noiseForm->measureY();
  ASSERT_TRUE(noiseForm->runGoing()) << messages.join('\n').toStdString();
  ASSERT_TRUE(runUntilFinished(180'000)) << noiseForm->display.caption("ProgressPanel").toStdString();
  const double yS = yTime.elapsed() / 1000.0;
  ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  ASSERT_FALSE(noiseForm->rows().empty());
  const noise::MeasurementRow& row = noiseForm->rows().back();
  ASSERT_EQ(row.kind, noise::runKindName(noise::RunKind::YFactor));
  ASSERT_TRUE(row.yDb.has_value()) << noiseForm->display.caption("YResultPanel").toStdString();
  const QDateTime mid = yStart.addMSecs(yTime.elapsed() / 2);
  const double modelY = model.sourceYdB(CalSource::Sun, mid);
  EXPECT_NEAR(*row.yDb, modelY, 0.2);
  std::printf("Y-factor %.1f s: Y %.2f ± %.2f dB, the sky's %.2f dB; station %s, Sun az %.1f el %.1f; "
              "whole test %.1f s\n",
              yS, *row.yDb, row.scatterDb.value_or(0), modelY, qPrintable(station), st->sunAzDeg, st->sunElDeg,
              wall.elapsed() / 1000.0);

  // The antenna follows the Sun again, and nothing went wrong on the way.
  EXPECT_TRUE(s.AutoControlOn);
  EXPECT_TRUE(boxes.calls.empty()) << boxes.calls.front().text.toStdString();
  EXPECT_EQ(sim.state(), QProcess::Running) << simLog().toStdString();
}

}  // namespace
}  // namespace skyfollow
