// End to end through a real pseudo-terminal: the interface link over
// QtSerialPort against the controller model on the pseudo-terminal's other
// side; and a smoke run of the skyfollow-interface-sim program itself.
// Every wait is bounded; the controller sends a packet every 20 ms.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <random>
#include <termios.h>
#include <unistd.h>

#include "app/main_form.h"
#include "core/number_format.h"
#include "rotator/controller_sim.h"
#include "rotator/qt_serial_port.h"
#include "support/fake_ephemeris.h"
#include "support/fake_services.h"

namespace skyfollow::test {
namespace {

constexpr int kWaitMs = 10000;

bool waitFor(const std::function<bool()>& done, int ms = kWaitMs) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    usleep(1000);
  }
  return true;
}

void pump(int ms) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The controller model on the master side of a fresh pseudo-terminal, reachable
// through a symbolic link that stays the same from one controller to the next.
class PtyController {
 public:
  PtyController(const QString& linkPath, ControllerSimOptions options) : sim(options) {
    fd_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0 || grantpt(fd_) != 0 || unlockpt(fd_) != 0) return;
    const QByteArray slave = ptsname(fd_);
    const int s = ::open(slave.constData(), O_RDWR | O_NOCTTY);
    termios t{};
    if (s < 0 || tcgetattr(s, &t) != 0) return;
    cfmakeraw(&t);
    tcsetattr(s, TCSANOW, &t);
    ::close(s);
    QFile::remove(linkPath);
    if (::symlink(slave.constData(), linkPath.toLocal8Bit().constData()) != 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
      char buf[512];
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n > 0) {
        received += QByteArray(buf, n);
        sim.receive(QByteArray(buf, n));
      } else if (n < 0 && errno == EIO) {
        notifier_->setEnabled(false);  // nobody on the terminal side (yet)
        QSocketNotifier* n = notifier_.get();
        QTimer::singleShot(20, n, [n] { n->setEnabled(true); });  // gone with the notifier
      }
    });
    ticker_.setInterval(20);
    QObject::connect(&ticker_, &QTimer::timeout, [this] {
      sim.advance(0.02);
      const QByteArray p = sim.positionPacket();
      if (::write(fd_, p.constData(), p.size()) == p.size()) ++packets;
    });
    ok_ = true;
  }
  ~PtyController() { vanish(); }

  bool ok() const { return ok_; }
  void startSending() { ticker_.start(); }
  void stopSending() { ticker_.stop(); }
  // Writes bytes as fast as the terminal takes them, running the event loop
  // while it is full.
  void sendRaw(const QByteArray& bytes) {
    qsizetype done = 0;
    QDeadlineTimer deadline(kWaitMs);
    while (done < bytes.size() && !deadline.hasExpired()) {
      const ssize_t n = ::write(fd_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
      if (n > 0)
        done += n;
      else
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
  }
  // The lines received so far, each with its carriage return.
  QStringList lines() const {
    QStringList out;
    for (const QByteArray& l : received.split('\r'))
      if (!l.isEmpty()) out << QString::fromLatin1(l + '\r');
    return out;
  }
  // Sends one packet and waits for the reply on this thread alone, without
  // running the event loop: the GUI thread stays busy all the while.
  QByteArray packetAndReplyWithoutEventLoop(int ms) {
    const QByteArray p = sim.positionPacket();
    if (::write(fd_, p.constData(), p.size()) != p.size()) return {};
    QByteArray reply;
    QDeadlineTimer deadline(ms);
    while (!reply.endsWith('\r') && !deadline.hasExpired()) {
      char buf[256];
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n > 0)
        reply += QByteArray(buf, n);
      else
        usleep(500);
    }
    received += reply;
    sim.receive(reply);
    return reply;
  }
  // The controller disappears: its side of the pseudo-terminal closes.
  void vanish() {
    ticker_.stop();
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  ControllerSim sim;
  QByteArray received;
  int packets = 0;

 private:
  int fd_ = -1;
  bool ok_ = false;
  std::unique_ptr<QSocketNotifier> notifier_;
  QTimer ticker_;
};

// The kinds of the lines sent, consecutive repeats folded: "clock D clock C0 motor".
QString kinds(const QStringList& lines) {
  QStringList out;
  for (const QString& l : lines) {
    const QStringList f = l.trimmed().split(' ');
    const int code = f.value(0).toInt();
    const QString k = code >= 192 ? "clock"
                      : code == 68 ? "D"
                      : code == 69 ? "E"
                      : f.value(3) == "0" ? "C0"
                                          : "motor";
    if (out.isEmpty() || out.last() != k) out << k;
  }
  return out.join(' ');
}

class LinkPtyTest : public ::testing::Test {
 protected:
  LinkPtyTest() {
    applyStartDefaults(s);
    s.AzSource = 120;
    s.ElSource = 20;
    s.CycleUtc = encodeDateTime(2014, 10, 14, 2, 13, 7, 0);
    // A name of its own: the serial layer locks ports by name.
    port.settings.port = dir.filePath("ttySIM-" + QFileInfo(dir.path()).fileName());
  }

  ControllerSimOptions antenna() const {
    ControllerSimOptions o;
    o.azStartDeg = 100;
    o.elStartDeg = 10;
    o.azSpeedDegPerS = 20;
    return o;
  }

  QTemporaryDir dir;
  FakeEphemeris eph;
  FixedClock clock;
  RecordingMessageBoxes boxes;
  FlagTimers timers;
  QtSerialPort port;
  MainForm form{Services{eph, clock, boxes, timers, port}};
  TrackingState& s = form.state;
};

TEST_F(LinkPtyTest, HandshakeMotorsFaultAndRecovery) {
  auto controller = std::make_unique<PtyController>(port.settings.port, antenna());
  ASSERT_TRUE(controller->ok());

  // Start-up: one clock line unasked, D lines until 68, clock lines until the
  // year comes back, the transition line, then motor lines.
  s.ClockSetPending = true;
  ASSERT_TRUE(form.run([&] { form.link.restart(); })) << boxes.errors().join('\n').toStdString();
  controller->startSending();
  ASSERT_TRUE(waitFor([&] { return kinds(controller->lines()).endsWith("motor"); })) << kinds(controller->lines()).toStdString();
  EXPECT_EQ(kinds(controller->lines()).toStdString(), "clock D clock C0 motor");
  EXPECT_EQ(controller->lines().first().toStdString(), "205 1792 3594 14 5605\r");
  EXPECT_EQ(controller->sim.badLines(), 0);
  EXPECT_TRUE(controller->sim.remote());

  // Motor flags move the simulated antenna, and the indicator follows.
  s.MotorCW = true;
  ASSERT_TRUE(waitFor([&] { return s.AzInd >= 104; })) << static_cast<double>(s.AzInd);
  s.MotorCW = false;
  EXPECT_TRUE(waitFor([&] { return controller->sim.motorBits() == 0; }));
  EXPECT_NEAR(static_cast<double>(s.ElInd), 10.0, 0.05);
  EXPECT_EQ(form.display.caption("AzDisplay"), formatFixed(s.AzInd, 4, 1));

  // The controller vanishes: one error, the port closed, nothing spins.
  controller->vanish();
  ASSERT_TRUE(waitFor([&] { return !boxes.errors().isEmpty(); }));
  pump(300);
  ASSERT_EQ(boxes.errors().size(), 1);
  EXPECT_TRUE(boxes.errors().first().startsWith("ReadFile function failed (win error code: "))
      << boxes.errors().first().toStdString();
  EXPECT_TRUE(boxes.errors().first().section('\n', 1).startsWith(port.settings.port + ": "))
      << boxes.errors().first().toStdString();
  EXPECT_FALSE(port.isOpen());

  // It comes back; Reset brings the link up again.
  controller = std::make_unique<PtyController>(port.settings.port, antenna());
  ASSERT_TRUE(controller->ok());
  ASSERT_TRUE(form.run([&] { form.link.restart(); })) << boxes.errors().join('\n').toStdString();
  controller->startSending();
  ASSERT_TRUE(waitFor([&] { return kinds(controller->lines()).endsWith("motor"); })) << kinds(controller->lines()).toStdString();
  EXPECT_EQ(kinds(controller->lines()).toStdString(), "clock D clock C0 motor");

  // Shut-down release: the E line, acknowledged, then the port closes.
  EXPECT_TRUE(form.link.ReleaseInterface());
  EXPECT_EQ(kinds(controller->lines()).toStdString(), "clock D clock C0 motor E");
  EXPECT_FALSE(port.isOpen());
  EXPECT_FALSE(controller->sim.remote());
  EXPECT_EQ(controller->sim.badLines(), 0);
  EXPECT_EQ(boxes.errors().size(), 1);
}

TEST_F(LinkPtyTest, SilentControllerGetsNoLines) {
  PtyController controller(port.settings.port, antenna());
  ASSERT_TRUE(controller.ok());
  form.link.open();
  controller.startSending();
  ASSERT_TRUE(waitFor([&] { return controller.lines().size() >= 3; }));
  controller.stopSending();  // still there, but nothing more arrives
  pump(200);
  const qsizetype sent = controller.lines().size();
  pump(300);
  EXPECT_EQ(controller.lines().size(), sent);
  EXPECT_TRUE(boxes.calls.empty());
}

// The reply goes out from the port's own thread: a GUI thread that is busy
// (painting, a long cycle) does not hold it back.
TEST_F(LinkPtyTest, PacketsAnsweredWhileTheGuiThreadIsBusy) {
  PtyController controller(port.settings.port, antenna());
  ASSERT_TRUE(controller.ok());
  ASSERT_TRUE(form.run([&] { form.link.restart(); })) << boxes.errors().join('\n').toStdString();
  controller.startSending();
  ASSERT_TRUE(waitFor([&] { return kinds(controller.lines()).endsWith("motor"); }));
  controller.stopSending();
  s.MotorCW = true;
  s.AzSource = 150;
  pump(50);  // the event loop falls idle once: the answers see the new request

  const QByteArray reply = controller.packetAndReplyWithoutEventLoop(kWaitMs);
  ASSERT_TRUE(reply.endsWith('\r')) << reply.toStdString();
  const QList<QByteArray> f = reply.trimmed().split(' ');
  ASSERT_EQ(f.size(), 5);
  EXPECT_EQ(f[0], "67");
  EXPECT_EQ(f[1], "15000");
  EXPECT_EQ(f[3].toInt(), 1 | 2);  // the clockwise motor
  EXPECT_EQ(controller.sim.badLines(), 0);
  // The GUI thread learns of the packet when it gets round to it.
  ASSERT_TRUE(waitFor([&] { return form.display.caption("AzDisplay") == formatFixed(controller.sim.azDeg(), 4, 1); }));
}

// The adapter is pulled in the middle of a packet and plugged in again under
// the same name: one error, and after Reset the half packet from before does
// not merge with the first new one into a false position.
TEST_F(LinkPtyTest, ControllerVanishingMidPacketAndComingBack) {
  auto controller = std::make_unique<PtyController>(port.settings.port, antenna());
  ASSERT_TRUE(controller->ok());
  QList<double> shown;
  const auto show = form.link.report;
  form.link.report = [&](const RotatorReport& r) {
    shown << static_cast<double>(r.azDeg);
    show(r);
  };
  ASSERT_TRUE(form.run([&] { form.link.restart(); }));
  controller->startSending();
  ASSERT_TRUE(waitFor([&] { return kinds(controller->lines()).endsWith("motor"); }));
  controller->stopSending();
  controller->sendRaw("A 123.");
  pump(100);
  controller->vanish();
  ASSERT_TRUE(waitFor([&] { return !boxes.errors().isEmpty(); }));

  controller = std::make_unique<PtyController>(port.settings.port, antenna());
  ASSERT_TRUE(controller->ok());
  ASSERT_TRUE(form.run([&] { form.link.restart(); })) << boxes.errors().join('\n').toStdString();
  controller->startSending();
  ASSERT_TRUE(waitFor([&] { return kinds(controller->lines()).endsWith("motor"); }));
  pump(100);
  EXPECT_EQ(boxes.errors().size(), 1);
  ASSERT_FALSE(shown.isEmpty());
  for (const double az : shown) EXPECT_NEAR(az, 100.0, 1.0) << "a position no packet carried";
  EXPECT_EQ(controller->sim.badLines(), 0);
}

// A minute of line noise at 9600 baud, sent as fast as the terminal takes it:
// no reply, no error, and the link still answers the next real packet.
TEST_F(LinkPtyTest, GarbageAtFullSpeedGetsNoReply) {
  PtyController controller(port.settings.port, antenna());
  ASSERT_TRUE(controller.ok());
  form.link.open();
  controller.startSending();
  ASSERT_TRUE(waitFor([&] { return controller.lines().size() >= 2; }));
  controller.stopSending();
  pump(100);
  const qsizetype before = controller.lines().size();

  std::mt19937 random(19);
  QByteArray noise(60 * 960, Qt::Uninitialized);
  for (char& c : noise) c = static_cast<char>(random() & 0xFF);
  noise.replace('\r', '\n');  // no stop byte: noise alone never completes a packet
  controller.sendRaw(noise);
  pump(300);
  EXPECT_EQ(controller.lines().size(), before);
  EXPECT_TRUE(boxes.calls.empty());
  EXPECT_TRUE(port.isOpen());

  controller.startSending();
  EXPECT_TRUE(waitFor([&] { return controller.lines().size() > before; }));
  EXPECT_EQ(controller.sim.badLines(), 0);
}

TEST_F(LinkPtyTest, PortThatDoesNotExistCannotOpen) {
  port.settings.port = dir.filePath("nothing-here");
  EXPECT_FALSE(form.run([&] { form.link.restart(); }));
  ASSERT_EQ(boxes.errors().size(), 1);
  // The program's text, then the device with the system's reason.
  EXPECT_EQ(boxes.errors().first().toStdString(),
            "Unable to open com port (win error code: 2)\n" + port.settings.port.toStdString() +
                ": No such file or directory");
}

// The simulator program: prints its device, answers a D line, counts a bad
// line, and ends when its peer closes.
TEST(InterfaceSimProgram, AnswersOnItsPseudoTerminal) {
  const QString program = QStringLiteral(SKYFOLLOW_BINARY_DIR "/tools/skyfollow-interface-sim");
  if (!QFileInfo::exists(program)) GTEST_SKIP() << "skyfollow-interface-sim is not built";
  QProcess sim;
  sim.start(program, {"--rate", "50"});
  ASSERT_TRUE(sim.waitForStarted(kWaitMs));
  ASSERT_TRUE(sim.waitForReadyRead(kWaitMs));
  const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();
  ASSERT_TRUE(device.startsWith("/dev/")) << device.toStdString();

  QtSerialPort port;
  port.settings.port = device;
  QByteArray in;
  port.onReceived = [&](const QByteArray& b) { in += b; };
  port.open();
  port.write("68 0 0 68 136\r");
  port.write("67 0 0 1 69\r");
  ASSERT_TRUE(waitFor([&] { return in.contains(" 68\r"); })) << in.toStdString();
  port.close();
  ASSERT_TRUE(sim.waitForFinished(kWaitMs));
  EXPECT_EQ(sim.exitCode(), 0);
  const QString log = QString::fromLocal8Bit(sim.readAllStandardError());
  EXPECT_TRUE(log.contains("lines: 1 good, 1 bad")) << log.toStdString();
}

}  // namespace
}  // namespace skyfollow::test
