// Soak run: the whole program (main window, painting, the real serial link on
// a pseudo-terminal, the controller model on the other side) tracking the
// Moon with Auto Track on through many simulated hours, the clock running
// faster than real time; for the middle third of the run the objects window
// is opened and Cassiopeia A tracked instead. Resident memory is sampled
// throughout; open file handles, threads and timers are counted before and
// after.
//
//   bench_soak [SIMULATED_HOURS] [SPEED_UP]      (default 24 hours at 144 x: 10 minutes)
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

#include "app/main_form.h"
#include "core/precise_ephemeris.h"
#include "rotator/controller_sim.h"
#include "rotator/qt_serial_port.h"
#include "support/fake_services.h"
#include "ui/main_window.h"
#include "ui/objects_window.h"
#include "ui/qt_services.h"

namespace {

// UTC that runs `speedUp` times faster than real time from `start`.
class FastClock : public skyfollow::Clock {
 public:
  FastClock(skyfollow::DateTime start, double speedUp) : start_(start), speedUp_(speedUp) { timer_.start(); }
  skyfollow::DateTime localNow() const override {
    return start_ + static_cast<double>(timer_.nsecsElapsed()) * 1e-9 * speedUp_ / 86400.0;
  }
  skyfollow::ZoneInfo zoneInfo() const override { return {}; }

 private:
  skyfollow::DateTime start_;
  double speedUp_;
  QElapsedTimer timer_;
};

long residentKb() {
  QFile f(QStringLiteral("/proc/self/statm"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QList<QByteArray> fields = f.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

int entries(const char* dir) { return static_cast<int>(QDir(QString::fromLatin1(dir)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size()); }

// QTimer objects of the application and of every window.
int timers() {
  qsizetype n = qApp->findChildren<QTimer*>().size();
  for (const QWidget* w : QApplication::topLevelWidgets()) n += w->findChildren<QTimer*>().size();
  return static_cast<int>(n);
}

// The controller on the pseudo-terminal's master side: packets at 10 per
// second, antenna moving at `degPerS`.
void runController(int fd, std::atomic<bool>& stop, double degPerS) {
  skyfollow::ControllerSimOptions o;
  o.azSpeedDegPerS = degPerS;
  o.elSpeedDegPerS = degPerS;
  o.commandTimeoutS = 0;
  skyfollow::ControllerSim sim(o);
  auto last = std::chrono::steady_clock::now();
  while (!stop) {
    const auto now = std::chrono::steady_clock::now();
    sim.advance(std::chrono::duration<double>(now - last).count());
    last = now;
    const QByteArray p = sim.positionPacket();
    if (::write(fd, p.constData(), static_cast<size_t>(p.size())) != p.size()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    pollfd pf{fd, POLLIN, 0};
    if (::poll(&pf, 1, 100) > 0) {
      char buf[512];
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n > 0) sim.receive(QByteArray(buf, n));
    }
    std::this_thread::sleep_until(now + std::chrono::milliseconds(100));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const double hours = argc > 1 ? std::max(0.01, std::atof(argv[1])) : 24.0;
  const double speedUp = argc > 2 ? std::max(1.0, std::atof(argv[2])) : 144.0;
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return 1;
  termios t{};
  tcgetattr(master, &t);
  cfmakeraw(&t);
  tcsetattr(master, TCSANOW, &t);

  QTemporaryDir work;
  for (const QString& name : QDir(QStringLiteral(SKYFOLLOW_SOURCE_DIR "/data")).entryList({"*.bmp", "*.ini"}))
    QFile::copy(QStringLiteral(SKYFOLLOW_SOURCE_DIR "/data/") + name, work.filePath(name));
  {
    QFile ini(work.filePath(QStringLiteral("SerialPort.ini")));
    if (!ini.open(QIODevice::WriteOnly)) return 1;
    ini.write(QStringLiteral("[ComPort1]\r\nPort=%1\r\n").arg(QString::fromLocal8Bit(::ptsname(master))).toLocal8Bit());
  }
  QDir::setCurrent(work.path());

  // The built-in station (Parkes); the run starts at a moonrise.
  skyfollow::PreciseEphemeris ephemeris;
  skyfollow::DateTime start = skyfollow::encodeDateTime(2026, 12, 1, 0, 0, 0);
  for (int minute = 0; minute < 2 * 1440; minute += 10) {
    ephemeris.DataToDLL(2026, 12, 1, 0, minute, 0, 0, static_cast<double>(skyfollow::kDefaultHomeLat),
                        static_cast<double>(skyfollow::kDefaultHomeLon), 0, 0, 1296);
    if (ephemeris.GetElevation() > 5) {
      start += minute / 1440.0;
      break;
    }
  }
  FastClock clock(start, speedUp);
  skyfollow::test::RecordingMessageBoxes boxes;
  skyfollow::QtTimers qtTimers;
  skyfollow::QtSerialPort port;
  skyfollow::MainForm form(skyfollow::Services{ephemeris, clock, boxes, qtTimers, port});
  skyfollow::connectTimers(qtTimers, form);
  skyfollow::TForm1 Form1(form);
  Form1.resize(1021, 798);
  skyfollow::TForm7 Form7(form.objects, [&form](const std::function<void()>& a) { form.run(a); }, &Form1);
  Form1.show();
  form.shell.FormShow();
  form.objects.loadSettings();

  std::atomic<bool> stop{false};
  std::thread controller(runController, master, std::ref(stop), 2.0);

  const qint64 runMs = static_cast<qint64>(hours * 3600.0 * 1000.0 / speedUp);
  const qint64 warmUpMs = std::min<qint64>(60000, runMs / 6);
  long warmKb = 0, largestKb = 0, lastKb = 0;
  int fdsBefore = 0, threadsBefore = 0, timersBefore = 0;
  int autoTrackOn = 0, samples = 0, objectSamples = 0;
  enum class Phase { Moon, Object, MoonAgain } phase = Phase::Moon;
  QElapsedTimer wall;
  wall.start();
  QTimer sampler;
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    // The middle third: the "Tracking" tab, then Cassiopeia A; after it the
    // source name hands back to the Moon.
    if (phase == Phase::Moon && wall.elapsed() > runMs / 3) {
      phase = Phase::Object;
      form.display.setItemIndex(QStringLiteral("TabSet1"), 0);
      form.fire(QStringLiteral("TabSet1"), skyfollow::UiEvent::Click);
      form.objects.grid.setCurrentCell(0, 2);
      form.run([&] { form.objects.ProfGrid1Click(); });
    } else if (phase == Phase::Object && wall.elapsed() > 2 * runMs / 3) {
      phase = Phase::MoonAgain;
      form.fire(QStringLiteral("Panel101"), skyfollow::UiEvent::Click);
    }
    objectSamples += form.state.ObjectTracking ? 1 : 0;
    // Auto Track on whenever it is off and the source is up (it refuses otherwise).
    if (!form.state.AutoControlOn) form.fire(QStringLiteral("AutoControl"), skyfollow::UiEvent::Click);
    autoTrackOn += form.state.AutoControlOn ? 1 : 0;
    ++samples;
    const long kb = residentKb();
    lastKb = kb;
    if (wall.elapsed() < warmUpMs) return;
    if (warmKb == 0) {
      warmKb = kb;
      fdsBefore = entries("/proc/self/fd");
      threadsBefore = entries("/proc/self/task");
      timersBefore = timers();
    }
    largestKb = std::max(largestKb, kb);
    if (wall.elapsed() >= runMs) QCoreApplication::exit(0);
  });
  sampler.start(1000);
  QApplication::exec();
  stop = true;
  controller.join();

  std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
  std::printf("simulated: %.1f h at %.0f x in %.1f min; Auto Track on in %d of %d samples, an object tracked in %d\n",
              hours, speedUp, static_cast<double>(wall.elapsed()) / 60000.0, autoTrackOn, samples, objectSamples);
  std::printf("resident_kb after warm-up: %ld  at end: %ld  largest: %ld  growth: %ld\n", warmKb, lastKb,
              largestKb, lastKb - warmKb);
  std::printf("open files: %d -> %d  threads: %d -> %d  timers: %d -> %d\n", fdsBefore,
              entries("/proc/self/fd"), threadsBefore, entries("/proc/self/task"), timersBefore, timers());
  std::printf("message boxes during the run: %zu\n", boxes.calls.size());
  for (const auto& call : boxes.calls) std::printf("  %s\n", qPrintable(call.text));
  ::close(master);
  return 0;
}
