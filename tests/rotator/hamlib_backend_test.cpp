// The Hamlib back-end against real Hamlib rotators: the dummy rotator (model 1)
// inside the test process, and Debian's rotctld (model 1 behind it) reached
// through Hamlib's NET model 2 on a free loopback port. Every wait is bounded.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <cmath>
#include <functional>

#include "rotator/hamlib_backend.h"
#include "rotator/rotctl_command.h"

namespace skyfollow::test {
namespace {

bool waitFor(const std::function<bool()>& done, int ms = 15000) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  return true;
}

void pause(int ms) { waitFor([] { return false; }, ms); }

quint16 freePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

bool near(const RotatorReport& r, double az, double el, double tol = 1.0) {
  return std::fabs(static_cast<double>(r.azDeg) - az) < tol && std::fabs(static_cast<double>(r.elDeg) - el) < tol;
}

// The back-end with a request the test sets, counting reports and faults.
struct Rig {
  explicit Rig(const HamlibSettings& s) : backend(s) {
    backend.request = [this] { return wanted; };
    backend.report = [this](const RotatorReport&) { ++reports; };
    backend.fault = [this](const QString& text) { faults << text; };
  }
  void track(double az, double el) {
    wanted = RotatorRequest{};
    wanted.cw = wanted.up = wanted.automatic = true;
    wanted.azTargetDeg = az;
    wanted.elTargetDeg = el;
  }
  // Position stays put over a few polls.
  bool standsStill() {
    pause(300);  // the stop reaches the rotator with the next sync
    const RotatorReport a = backend.lastPosition();
    pause(600);
    return near(backend.lastPosition(), static_cast<double>(a.azDeg), static_cast<double>(a.elDeg), 0.01);
  }
  HamlibBackend backend;
  RotatorRequest wanted;
  int reports = 0;
  QStringList faults;
};

TEST(HamlibBackend, DummyRotatorFollowsTargetStopsAndMoves) {
  Rig rig(HamlibSettings{1, {}, 0, 50});
  rig.backend.open();
  ASSERT_TRUE(waitFor([&] { return rig.backend.connected() && rig.reports > 0; }));

  rig.track(12, 8);
  ASSERT_TRUE(waitFor([&] { return near(rig.backend.lastPosition(), 12, 8); }))
      << rig.backend.lastPosition().azDeg << " " << rig.backend.lastPosition().elDeg;

  // STOP in the middle of a long move: the antenna halts short of the target.
  rig.track(150, 60);
  ASSERT_TRUE(waitFor([&] { return rig.backend.lastPosition().azDeg > 20; }));
  rig.wanted = RotatorRequest{};
  ASSERT_TRUE(rig.standsStill());
  EXPECT_FALSE(near(rig.backend.lastPosition(), 150, 60, 5));

  // An arrow: a move in that direction until the flag drops.
  const double before = static_cast<double>(rig.backend.lastPosition().elDeg);
  rig.wanted.up = true;
  ASSERT_TRUE(waitFor([&] { return rig.backend.lastPosition().elDeg > before + 1; }));
  rig.wanted.up = false;
  EXPECT_TRUE(rig.standsStill());
  EXPECT_TRUE(rig.faults.isEmpty()) << rig.faults.join('\n').toStdString();
}

TEST(HamlibBackend, MissingSerialDeviceFailsOnceAndRetriesQuietly) {
  // Yaesu GS-232A (model 601) on a device that does not exist.
  Rig rig(HamlibSettings{601, QStringLiteral("/dev/skyfollow-no-such-tty"), 9600, 50});
  QDeadlineTimer quick(200);
  rig.backend.open();
  EXPECT_FALSE(quick.hasExpired());  // the GUI thread only queued the opening
  ASSERT_TRUE(waitFor([&] { return !rig.faults.isEmpty(); }));
  pause(2500);  // two quiet retries
  EXPECT_EQ(rig.faults.size(), 1) << rig.faults.join('\n').toStdString();
  EXPECT_FALSE(rig.backend.connected());
}

TEST(HamlibBackend, SilentNetworkRotatorFreezesNeitherTheWindowNorTheEnd) {
  // A peer that accepts the connection and never answers: Hamlib's opening
  // exchange blocks in its read.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
  QElapsedTimer clock;
  {
    Rig rig(HamlibSettings{2, QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()), 0, 50});
    clock.start();
    rig.backend.open();
    rig.wanted.cw = true;  // requests pile up on the GUI side only
    EXPECT_LT(clock.elapsed(), 100);
    pause(500);
    EXPECT_FALSE(rig.backend.connected());
    clock.restart();
  }  // the end of the program: the busy worker is waited for a bounded time
  EXPECT_LT(clock.elapsed(), HamlibBackend::kShutdownWaitMs + 1500);
}

class Rotctld {
 public:
  explicit Rotctld(quint16 port) : port_(port) {}
  ~Rotctld() { stop(); }
  bool start() {
    proc_.start(QStringLiteral("rotctld"),
                {QStringLiteral("-m"), QStringLiteral("1"), QStringLiteral("-T"), QStringLiteral("127.0.0.1"),
                 QStringLiteral("-t"), QString::number(port_)});
    if (!proc_.waitForStarted(5000)) return false;
    // Ready once it accepts a connection.
    return waitFor([&] {
      QTcpSocket s;
      s.connectToHost(QHostAddress::LocalHost, port_);
      return s.waitForConnected(100);
    });
  }
  void stop() {
    if (proc_.state() == QProcess::NotRunning) return;
    proc_.kill();
    proc_.waitForFinished(5000);
  }

 private:
  quint16 port_;
  QProcess proc_;
};

TEST(HamlibBackend, RotctldDrivenLostAndFoundAgain) {
  const quint16 port = freePort();
  Rotctld rotctld(port);
  ASSERT_TRUE(rotctld.start()) << "rotctld (libhamlib-utils) must be installed";

  Rig rig(HamlibSettings{2, QStringLiteral("127.0.0.1:%1").arg(port), 0, 50});
  bool answering = false;
  rig.backend.connectionChanged = [&](bool on) { answering = on; };
  rig.backend.open();
  ASSERT_TRUE(waitFor([&] { return answering && rig.reports > 0; }));

  // Auto Track moves it, STOP stops it.
  rig.track(20, 10);
  ASSERT_TRUE(waitFor([&] { return near(rig.backend.lastPosition(), 20, 10); }));
  rig.track(200, 80);
  ASSERT_TRUE(waitFor([&] { return rig.backend.lastPosition().azDeg > 30; }));
  rig.wanted = RotatorRequest{};
  ASSERT_TRUE(rig.standsStill());
  EXPECT_FALSE(near(rig.backend.lastPosition(), 200, 80, 5));

  // Park: a position move to the park position.
  rig.track(0, 0);
  ASSERT_TRUE(waitFor([&] { return near(rig.backend.lastPosition(), 0, 0); }));
  rig.wanted = RotatorRequest{};

  // Killed: one error, reports stop.
  rotctld.stop();
  ASSERT_TRUE(waitFor([&] { return !rig.faults.isEmpty(); }));
  EXPECT_FALSE(answering);
  pause(2500);
  EXPECT_EQ(rig.faults.size(), 1) << rig.faults.join('\n').toStdString();

  // Restarted on the same port: picked up again, and the request is sent afresh.
  ASSERT_TRUE(rotctld.start());
  const int reportsBefore = rig.reports;
  ASSERT_TRUE(waitFor([&] { return answering && rig.reports > reportsBefore; }));
  rig.track(30, 15);
  EXPECT_TRUE(waitFor([&] { return near(rig.backend.lastPosition(), 30, 15); }));
  EXPECT_EQ(rig.faults.size(), 1);
}

}  // namespace
}  // namespace skyfollow::test
