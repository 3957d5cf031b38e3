// CPU cost of the radio's Doppler control: the real main window over the real
// ephemeris and clock, first with the Doppler control Off, then with Hamlib's
// dummy radio (model 1, in this process) connected and following "Constant on
// Moon" at 47088 MHz, with the test time offset put where the Moon's Doppler
// changes fastest (several hertz a second: both frequencies are retuned at
// every cycle). Prints the process's CPU time as a share of one
// core for each phase and the difference.
//
//   bench_radio_cpu [SECONDS] [sim]   (default 30 s a phase; "sim" runs the
//                                      20 ms simulation ticks as well)
//
// Run it under a real X server (Xvfb) for a figure that includes painting.


#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/main_form.h"
#include "process_cpu.h"
#include "core/precise_ephemeris.h"
#include "core/qt_clock.h"
#include "core/time_base.h"
#include "support/fake_serial_port.h"
#include "support/fake_services.h"
#include "ui/main_window.h"
#include "ui/qt_services.h"

namespace {

// CPU share of one core over `seconds` of the running program.
double runFor(int seconds) {
  const double cpu0 = processCpuSeconds();
  QElapsedTimer wall;
  wall.start();
  QTimer::singleShot(seconds * 1000, qApp, [] { QCoreApplication::exit(0); });
  QApplication::exec();
  return 100.0 * (processCpuSeconds() - cpu0) / (static_cast<double>(wall.elapsed()) / 1000.0);
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  const bool simulate = argc > 2 && std::strcmp(argv[2], "sim") == 0;
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  QTemporaryDir work;
  for (const QString& name : QDir(QStringLiteral(SKYFOLLOW_SOURCE_DIR "/data")).entryList({"*.bmp"}))
    QFile::copy(QStringLiteral(SKYFOLLOW_SOURCE_DIR "/data/") + name, work.filePath(name));
  QDir::setCurrent(work.path());
  QFile ini(work.filePath(QStringLiteral("SerialPort.ini")));
  if (!ini.open(QIODevice::WriteOnly) ||
      ini.write("[Radio]\r\nModel=1\r\nDoppler=Off\r\nLO10368=10224\r\n") < 0)
    return 1;
  ini.close();

  skyfollow::test::RecordingMessageBoxes boxes;
  skyfollow::QtTimers timers;
  skyfollow::QtClock clock;
  skyfollow::PreciseEphemeris ephemeris;
  skyfollow::test::FakeSerialPort port;
  skyfollow::MainForm form(skyfollow::Services{ephemeris, clock, boxes, timers, port});
  skyfollow::connectTimers(timers, form);
  skyfollow::TForm1 Form1(form);
  Form1.resize(1021, 798);
  Form1.show();
  form.shell.FormShow();
  form.state.BandIndex = 12;
  form.state.FreqMHz = 47088;
  // The hour of the coming day where the echo Doppler changes fastest.
  double fastest = 0;
  int best = 0;
  for (int minutes = 0; minutes < 1440; minutes += 30) {
    form.state.TestOffsetMin = minutes;
    const auto t = skyfollow::decodeDateTime(skyfollow::TimeBase(form.state, clock));
    auto doppler = [&](int second) {
      ephemeris.DataToDLL(t.Year, t.Month, t.Day, t.Hour, t.Minute, second, form.state.HomeHeight,
                          form.state.HomeLat, form.state.HomeLon, 0, 0, 47088);
      return ephemeris.GetDoppler();
    };
    const double rate = std::fabs(doppler(59) - doppler(0)) / 59;
    if (rate > fastest) {
      fastest = rate;
      best = minutes;
    }
  }
  form.state.TestOffsetMin = best;
  std::printf("Doppler moving %.1f Hz/s at a test offset of %d min\n", fastest,
              static_cast<int>(form.state.TestOffsetMin));
  if (simulate) {
    form.fire(QStringLiteral("Panel26"), skyfollow::UiEvent::Click);
    form.fire(QStringLiteral("SpeedButton3"), skyfollow::UiEvent::Click);
    form.fire(QStringLiteral("SpeedButton2"), skyfollow::UiEvent::Click);
  }

  int retunes = 0;
  std::optional<long double> lastRx;
  QObject::connect(&form.radio.control(), &skyfollow::RadioControl::reported,
                   [&](const skyfollow::RadioReport& r) {
                     if (r.rxHz && r.rxHz != lastRx) ++retunes;
                     lastRx = r.rxHz;
                   });

  const double off = runFor(seconds);
  form.display.setItemIndex(QStringLiteral("DopplerMode"), 4);  // Constant on Moon
  form.fire(QStringLiteral("DopplerMode"), skyfollow::UiEvent::Click);
  const double on = runFor(seconds);

  std::printf("platform: %s, simulation %s, %d s a phase\n", qPrintable(QGuiApplication::platformName()),
              simulate ? "on" : "off", seconds);
  std::printf("radio: %s, retuned %d times\n", qPrintable(form.display.caption(QStringLiteral("RadioState"))),
              retunes);
  std::printf("cpu_percent_of_one_core: radio off %.2f  radio connected %.2f  difference %.2f\n", off, on,
              on - off);
  std::printf("message boxes during the run: %zu\n", boxes.calls.size());
  return 0;
}
