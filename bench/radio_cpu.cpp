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

#include "whole_program.h"
#include "core/time_base.h"

namespace {


}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  const bool simulate = argc > 2 && std::strcmp(argv[2], "sim") == 0;
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  QTemporaryDir work;
  enterScratchWorkFolder(work);
  QFile ini(work.filePath(QStringLiteral("SerialPort.ini")));
  if (!ini.open(QIODevice::WriteOnly) ||
      ini.write("[Radio]\r\nModel=1\r\nDoppler=Off\r\nLO10368=10224\r\n") < 0)
    return 1;
  ini.close();

  RunningProgram program;
  skyfollow::MainForm& form = program.form;
  program.show();
  form.state.BandIndex = 12;
  form.state.FreqMHz = 47088;
  // The hour of the coming day where the echo Doppler changes fastest.
  double fastest = 0;
  int best = 0;
  for (int minutes = 0; minutes < 1440; minutes += 30) {
    form.state.TestOffsetMin = minutes;
    const auto t = skyfollow::decodeDateTime(skyfollow::TimeBase(form.state, program.clock));
    auto doppler = [&](int second) {
      program.ephemeris.DataToDLL(t.Year, t.Month, t.Day, t.Hour, t.Minute, second, form.state.HomeHeight,
                                  form.state.HomeLat, form.state.HomeLon, 0, 0, 47088);
      return program.ephemeris.GetDoppler();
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

  const double off = cpuPercentOver(seconds);
  form.display.setItemIndex(QStringLiteral("DopplerMode"), 4);  // Constant on Moon
  form.fire(QStringLiteral("DopplerMode"), skyfollow::UiEvent::Click);
  const double on = cpuPercentOver(seconds);

  std::printf("platform: %s, simulation %s, %d s a phase\n", qPrintable(QGuiApplication::platformName()),
              simulate ? "on" : "off", seconds);
  std::printf("radio: %s, retuned %d times\n", qPrintable(form.display.caption(QStringLiteral("RadioState"))),
              retunes);
  std::printf("cpu_percent_of_one_core: radio off %.2f  radio connected %.2f  difference %.2f\n", off, on,
              on - off);
  std::printf("message boxes during the run: %zu\n", program.boxes.calls.size());
  return 0;
}
