// Reply latency of the interface link and stalls of the event loop, seen from
// outside: the whole program (main window, painting included) talks over a
// real pseudo-terminal to a controller played by a thread of this process.
// The controller sends a position packet every 50 ms, each one moving the
// indicator, and times how long the program takes to answer it with a
// command line. Meanwhile a 5 ms timer on the GUI thread records the longest
// gap of the event loop.
//
//   bench_reply_latency [SECONDS]      (default 30)
//
// Run it under a real X server (Xvfb) for figures that include painting;
// without a display it falls back to the offscreen platform and says so.

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "app/main_form.h"
#include "core/precise_ephemeris.h"
#include "core/qt_clock.h"
#include "rotator/controller_sim.h"
#include "rotator/qt_serial_port.h"
#include "support/fake_services.h"
#include "ui/main_window.h"
#include "ui/qt_services.h"

namespace {

using Clock = std::chrono::steady_clock;

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto i = static_cast<size_t>(p / 100.0 * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

// The controller: one packet every 50 ms, the azimuth stepping 0.1 degree
// each time; the reply is the bytes up to the next carriage return.
void runController(int fd, int seconds, std::atomic<bool>& stop, std::vector<double>& latenciesMs) {
  skyfollow::ControllerSim sim;
  double az = 100.0;
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  QByteArray pending;
  while (!stop && Clock::now() < end) {
    const auto next = Clock::now() + std::chrono::milliseconds(50);
    az += 0.1;
    if (az >= 359.0) az = 100.0;
    const QByteArray packet =
        QByteArray("A ") + QByteArray::number(az, 'f', 1) + " 30.0 " + QByteArray::number(sim.status()) + "\r";
    const auto sent = Clock::now();
    if (::write(fd, packet.constData(), static_cast<size_t>(packet.size())) != packet.size()) break;
    // Wait for the reply (at most 40 ms).
    bool answered = false;
    while (!answered) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(sent + std::chrono::milliseconds(40) -
                                                                              Clock::now());
      if (left.count() <= 0) break;
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char buf[256];
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) continue;
      pending.append(buf, n);
      const qsizetype cr = pending.indexOf('\r');
      if (cr >= 0) {
        latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        sim.receive(pending.left(cr + 1));
        pending.remove(0, cr + 1);
        answered = true;
      }
    }
    std::this_thread::sleep_until(next);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 30;
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    std::fprintf(stderr, "no pseudo-terminal\n");
    return 1;
  }
  termios t{};
  tcgetattr(master, &t);
  cfmakeraw(&t);
  tcsetattr(master, TCSANOW, &t);
  const QString slave = QString::fromLocal8Bit(::ptsname(master));

  QTemporaryDir work;
  for (const QString& name : QDir(QStringLiteral(SKYFOLLOW_SOURCE_DIR "/data")).entryList({"*.bmp"}))
    QFile::copy(QStringLiteral(SKYFOLLOW_SOURCE_DIR "/data/") + name, work.filePath(name));
  {
    QFile ini(work.filePath(QStringLiteral("SerialPort.ini")));
    if (!ini.open(QIODevice::WriteOnly)) return 1;
    ini.write(QStringLiteral("[ComPort1]\r\nPort=%1\r\nBaudRate=9600\r\n").arg(slave).toLocal8Bit());
  }
  QDir::setCurrent(work.path());

  skyfollow::test::RecordingMessageBoxes boxes;
  skyfollow::QtTimers timers;
  skyfollow::QtClock clock;
  skyfollow::PreciseEphemeris ephemeris;
  skyfollow::QtSerialPort port;
  skyfollow::MainForm form(skyfollow::Services{ephemeris, clock, boxes, timers, port});
  skyfollow::connectTimers(timers, form);
  skyfollow::TForm1 Form1(form);
  Form1.resize(1021, 798);
  Form1.show();
  form.shell.FormShow();

  // The longest gap between two 5 ms ticks of the GUI thread.
  QElapsedTimer gap;
  gap.start();
  qint64 longestStallMs = 0;
  QTimer watch;
  watch.setTimerType(Qt::PreciseTimer);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    longestStallMs = std::max(longestStallMs, gap.restart() - 5);
  });
  // The first second is start-up (fonts, first paint); stalls count after it.
  QTimer::singleShot(1000, [&] {
    gap.restart();
    longestStallMs = 0;
    watch.start(5);
  });

  std::atomic<bool> stop{false};
  std::vector<double> latencies;
  std::thread controller(runController, master, seconds, std::ref(stop), std::ref(latencies));
  QTimer::singleShot(seconds * 1000 + 200, &app, [] { QCoreApplication::exit(0); });
  QApplication::exec();
  stop = true;
  controller.join();

  const size_t late2 = static_cast<size_t>(std::count_if(latencies.begin(), latencies.end(),
                                                         [](double ms) { return ms > 2.0; }));
  std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
  std::printf("replies: %zu  p50_ms: %.3f  p99_ms: %.3f  max_ms: %.3f  over_2ms: %zu\n", latencies.size(),
              percentile(latencies, 50), percentile(latencies, 99),
              latencies.empty() ? 0.0 : *std::max_element(latencies.begin(), latencies.end()), late2);
  std::printf("longest event-loop stall: %lld ms\n", static_cast<long long>(longestStallMs));
  std::printf("message boxes during the run: %zu\n", boxes.calls.size());
  for (const auto& call : boxes.calls) std::printf("  %s\n", qPrintable(call.text));
  ::close(master);
  return 0;
}
