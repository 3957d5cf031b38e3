// CPU use of the whole program in simulation mode: the real main window over
// the real ephemeris and clock, both 20 ms simulation ticks running with the
// azimuth and elevation motors on, painting included. Prints the process's
// CPU time as a share of one core over the run.
//
//   bench_sim_cpu [SECONDS]      (default 60)
//
// Run it under a real X server (Xvfb) for a figure that includes painting;
// without a display it falls back to the offscreen platform and says so.


#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/main_form.h"
#include "process_cpu.h"
#include "core/precise_ephemeris.h"
#include "core/qt_clock.h"
#include "support/fake_serial_port.h"
#include "support/fake_services.h"
#include "ui/main_window.h"
#include "ui/qt_services.h"

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  // A working folder with the arrow pictures, as the program runs in.
  QTemporaryDir work;
  for (const QString& name : QDir(QStringLiteral(SKYFOLLOW_SOURCE_DIR "/data")).entryList({"*.bmp"}))
    QFile::copy(QStringLiteral(SKYFOLLOW_SOURCE_DIR "/data/") + name, work.filePath(name));
  QDir::setCurrent(work.path());

  skyfollow::test::RecordingMessageBoxes boxes;  // no modal box may stop the run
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

  // Simulation on, then the clockwise and up motors by hand: both ticks move
  // the indicator and run the whole cycle every 20 ms.
  form.fire(QStringLiteral("Panel26"), skyfollow::UiEvent::Click);
  form.fire(QStringLiteral("SpeedButton3"), skyfollow::UiEvent::Click);
  form.fire(QStringLiteral("SpeedButton2"), skyfollow::UiEvent::Click);

  const double cpu0 = processCpuSeconds();
  QElapsedTimer wall;
  wall.start();
  QTimer::singleShot(seconds * 1000, &app, [] { QCoreApplication::exit(0); });
  QApplication::exec();
  const double cpu = processCpuSeconds() - cpu0;
  const double elapsed = static_cast<double>(wall.elapsed()) / 1000.0;

  std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
  std::printf("simulation: %s, motors CW %d Up %d, indicator %.1f / %.1f\n",
              form.state.SimulateOn ? "on" : "off", form.state.MotorCW, form.state.MotorUp,
              static_cast<double>(form.state.AzInd), static_cast<double>(form.state.ElInd));
  std::printf("wall_s: %.1f  cpu_s: %.2f  cpu_percent_of_one_core: %.1f\n", elapsed, cpu,
              100.0 * cpu / elapsed);
  std::printf("message boxes during the run: %zu\n", boxes.calls.size());
  return 0;
}
