#pragma once
// The running program as the whole-program benchmarks measure it: a scratch
// working folder with the arrow pictures, the real main window over the real
// ephemeris, clock and timers (a fake serial port, boxes that never wait),
// and the CPU share of one core over a stretch of its event loop.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "app/main_form.h"
#include "core/precise_ephemeris.h"
#include "core/qt_clock.h"
#include "process_cpu.h"
#include "support/fake_serial_port.h"
#include "support/fake_services.h"
#include "ui/main_window.h"
#include "ui/qt_services.h"

// Makes `work` the working folder, with the arrow pictures the program loads.
inline void enterScratchWorkFolder(const QTemporaryDir& work) {
  for (const QString& name : QDir(QStringLiteral(SKYFOLLOW_SOURCE_DIR "/data")).entryList({"*.bmp"}))
    QFile::copy(QStringLiteral(SKYFOLLOW_SOURCE_DIR "/data/") + name, work.filePath(name));
  QDir::setCurrent(work.path());
}

// CPU share of one core, in per cent, over `seconds` of the event loop.
inline double cpuPercentOver(int seconds) {
  const double cpu0 = processCpuSeconds();
  QElapsedTimer wall;
  wall.start();
  QTimer::singleShot(seconds * 1000, qApp, [] { QCoreApplication::exit(0); });
  QApplication::exec();
  return 100.0 * (processCpuSeconds() - cpu0) / (static_cast<double>(wall.elapsed()) / 1000.0);
}

// The main form and its window at the design size; `show()` shows it and runs
// the start-up, so that other windows can be made before.
struct RunningProgram {
  skyfollow::test::RecordingMessageBoxes boxes;  // no modal box may stop the run
  skyfollow::QtTimers timers;
  skyfollow::QtClock clock;
  skyfollow::PreciseEphemeris ephemeris;
  skyfollow::test::FakeSerialPort port;
  skyfollow::MainForm form{skyfollow::Services{ephemeris, clock, boxes, timers, port}};
  bool timersConnected = (skyfollow::connectTimers(timers, form), true);
  skyfollow::TForm1 window{form};

  RunningProgram() { window.resize(1021, 798); }
  void show() {
    window.show();
    form.shell.FormShow();
  }
};
