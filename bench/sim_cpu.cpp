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

#include "whole_program.h"


int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  // A working folder with the arrow pictures, as the program runs in.
  QTemporaryDir work;
  enterScratchWorkFolder(work);

  RunningProgram program;
  skyfollow::MainForm& form = program.form;
  program.show();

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
  std::printf("message boxes during the run: %zu\n", program.boxes.calls.size());
  return 0;
}
