// The rotator hub in the program: remote commands acting through the main
// window's controls (refused over Auto Track unless allowed), the remote
// client shown on the display, the choice of back-end from "SerialPort.ini",
// and end to end: Hamlib's rotctl sends a target to SkyFollow's server and the
// Hamlib dummy rotator, driven by the program's park decision, goes there.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocale>
#include <QProcess>
#include <QTcpSocket>
#include <QThread>
#include <cmath>
#include <functional>

#include "app/main_form.h"
#include "support/fake_ephemeris.h"
#include "support/fake_serial_port.h"
#include "support/fake_services.h"
#include "support/temp_work_dir.h"

namespace skyfollow {
namespace {

bool waitFor(const std::function<bool()>& done, int ms = 20000) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  return true;
}

class RotatorHubTest : public ::testing::Test {
 protected:
  RotatorHubTest() {
    QLocale::setDefault(QLocale::c());
    applyStartDefaults(form.state);
    form.state.WorkDir = dir.path();
    form.controller.pictures.setFileCheck([](const QString&) { return QString(); });
  }
  ~RotatorHubTest() override { QLocale::setDefault(QLocale::system()); }

  void autoTrackOn() {
    form.state.ElSource = 30;
    form.controller.AutoControlClick();
    ASSERT_TRUE(form.state.AutoControlOn);
  }
  int send(const char* line) {
    RotctlSession session(form.rotators.remoteHandler());
    const QByteArray reply = session.feed(QByteArray(line) + '\n').reply;
    return reply.startsWith("RPRT ") ? reply.mid(5).trimmed().toInt() : 999;
  }

  test::TempWorkDir dir;
  test::FakeEphemeris eph;
  test::FixedClock clock;
  test::RecordingMessageBoxes boxes;
  FlagTimers timers;
  test::FakeSerialPort port;
  MainForm form{Services{eph, clock, boxes, timers, port}};
  TrackingState& s = form.state;
  DisplayModel& d = form.display;
};

TEST_F(RotatorHubTest, RemoteTargetIsAParkMoveAndAutoTrackWinsUnlessAllowed) {
  autoTrackOn();
  EXPECT_EQ(send("P 123.4 45"), rprt::Rejected);
  EXPECT_EQ(send("K"), rprt::Rejected);
  EXPECT_EQ(send("M 16 50"), rprt::Rejected);
  EXPECT_TRUE(s.AutoControlOn);
  EXPECT_FALSE(s.ParkOn);
  EXPECT_FALSE(s.MotorCW);

  RotatorChoice c = form.rotators.choice();
  c.remoteOverridesAutoTrack = true;
  form.rotators.apply(c);
  EXPECT_EQ(send("P 123.4 45"), rprt::Ok);
  EXPECT_TRUE(s.ParkOn);
  EXPECT_EQ(s.ParkAz, 123.4);
  EXPECT_EQ(s.ParkEl, 45);
  EXPECT_EQ(d.caption("Edit1"), "123.4");
  EXPECT_EQ(d.caption("Edit2"), "045.0");
  EXPECT_EQ(d.caption("AutoControl"), "Auto Track is Off");
  EXPECT_EQ(d.color("Panel38"), colors::Red);

  // A second target while parking moves the park position on.
  EXPECT_EQ(send("P 10 5"), rprt::Ok);
  EXPECT_EQ(s.ParkAz, 10);
  EXPECT_TRUE(s.ParkOn);

  // STOP is never refused: motors off, Auto Track off.
  s.MotorCW = true;
  EXPECT_EQ(send("S"), rprt::Ok);
  EXPECT_FALSE(s.MotorCW);
  EXPECT_FALSE(s.AutoControlOn);
}

TEST_F(RotatorHubTest, RemoteMoveRunsTheMotorOfThatDirection) {
  struct Case {
    const char* line;
    bool TrackingState::*motor;
  } cases[] = {{"M 16 50", &TrackingState::MotorCW},
               {"M 8 50", &TrackingState::MotorCCW},
               {"M 2 1", &TrackingState::MotorUp},
               {"M 4 100", &TrackingState::MotorDown}};
  for (const Case& c : cases) {
    form.controller.AllMotorsOff();
    EXPECT_EQ(send(c.line), rprt::Ok) << c.line;
    EXPECT_TRUE(s.*c.motor) << c.line;
  }
  EXPECT_TRUE(s.MotorDown);
  EXPECT_FALSE(s.MotorUp);  // the opposite motor of the axis stops
}

TEST_F(RotatorHubTest, ChoiceFromTheFileSelectsTheBackEndAndStartsTheServer) {
  dir.write("SerialPort.ini",
            "[ComPort1]\r\nPort=/dev/ttyUSB0\r\n\r\n[Rotator]\r\nBackend=Hamlib\r\nHamlibModel=1\r\n"
            "RotctldServer=On\r\nRotctldAddress=127.0.0.1:0\r\n");
  form.rotators.LoadRotatorChoice();
  EXPECT_EQ(form.rotators.selector.kind(), RotatorKind::Hamlib);
  ASSERT_TRUE(form.rotators.server().isListening());

  // A connected client shows on the display, and goes away with it.
  EXPECT_FALSE(d.visible(RotatorHub::kClientsPanel));
  {
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, form.rotators.server().port());
    ASSERT_TRUE(waitFor([&] { return d.visible(RotatorHub::kClientsPanel); }));
    EXPECT_EQ(d.caption(RotatorHub::kClientsPanel), "Remote client connected");
  }
  EXPECT_TRUE(waitFor([&] { return !d.visible(RotatorHub::kClientsPanel); }));

  // A latched motor does not run again by itself when the rotator connects.
  form.controller.setCw();
  form.rotators.selector.restart();
  ASSERT_TRUE(waitFor([&] { return form.rotators.hamlib.connected(); }));
  EXPECT_FALSE(s.MotorCW);
  EXPECT_EQ(d.picture(arrows::CwButton), arrows::CwOff);

  // Back to the interface controller: the Hamlib rotator is closed.
  RotatorChoice c = form.rotators.choice();
  c.kind = RotatorKind::Interface;
  c.serverOn = false;
  form.rotators.apply(c);
  EXPECT_FALSE(form.rotators.hamlib.isOpen());
  EXPECT_FALSE(form.rotators.server().isListening());
  EXPECT_TRUE(boxes.errors().isEmpty()) << boxes.errors().join('\n').toStdString();
}

TEST_F(RotatorHubTest, RotctlTargetReachesTheDummyRotatorThroughTheParkDecision) {
  RotatorChoice c;
  c.kind = RotatorKind::Hamlib;
  c.hamlib = HamlibSettings{1, {}, 0, 50};
  form.rotators.apply(c);
  ASSERT_TRUE(form.rotators.setServerOverride(QStringLiteral("127.0.0.1:0")));
  form.rotators.selector.restart();
  ASSERT_TRUE(waitFor([&] { return form.rotators.hamlib.connected(); }));

  // The tracking cycle's last step, as Timer1 runs it.
  QTimer decisions;
  QObject::connect(&decisions, &QTimer::timeout, [&] { form.controller.TrackingDecision(); });
  decisions.start(50);

  auto rotctl = [&](const QStringList& command) {
    QProcess p;
    p.start(QStringLiteral("rotctl"),
            QStringList{"-m", "2", "-r", QStringLiteral("127.0.0.1:%1").arg(form.rotators.server().port())} +
                command);
    EXPECT_TRUE(waitFor([&] { return p.state() == QProcess::NotRunning; }));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  };
  // The arrows first: clockwise off the north point (the decisions need the
  // antenna east or west of it), then STOP.
  rotctl({"M", "16", "50"});
  EXPECT_TRUE(s.MotorCW);
  ASSERT_TRUE(waitFor([&] { return s.AzInd > 3; }));
  rotctl({"S"});
  EXPECT_FALSE(s.MotorCW);

  rotctl({"P", "20", "8"});
  EXPECT_TRUE(s.ParkOn);

  // The park move ends when the antenna has arrived; the rotator stands there.
  ASSERT_TRUE(waitFor([&] { return !s.ParkOn; })) << double(s.AzInd) << " " << double(s.ElInd) << " T " << double(s.AzTarget) << " cw " << s.MotorCW << s.MotorCCW << " " << d.caption("Panel39").toStdString();
  EXPECT_NEAR(double(s.AzInd), 20, 1.0);
  EXPECT_NEAR(double(s.ElInd), 8, 1.0);
  EXPECT_EQ(d.color("Panel38"), colors::Green);
  EXPECT_TRUE(boxes.errors().isEmpty()) << boxes.errors().join('\n').toStdString();
}

}  // namespace
}  // namespace skyfollow
