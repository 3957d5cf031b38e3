// Against the real decoder program: WSJT-X (Debian package wsjtx) started on
// the offscreen platform with a settings file of the test's own (its UDP
// server on the test's port, UDP requests accepted, no radio), sending its
// Heartbeat and Status; its DX call and grid changed through its own
// Configure request; SkyFollow's DX panel follows. Skipped without wsjtx.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QUdpSocket>

#include "app/main_form.h"
#include "stations/cty_dat.h"
#include "support/decoder_datagrams.h"
#include "support/fake_ephemeris.h"
#include "support/fake_serial_port.h"
#include "support/fake_services.h"
#include "support/temp_work_dir.h"

namespace skyfollow::test {
namespace {

const char kWsjtx[] = "/usr/bin/wsjtx";

template <typename F>
bool spinUntil(F done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

TEST(WsjtxPeer, DxCallAndGridFollowTheRunningDecoder) {
  if (!QFileInfo(QString::fromLatin1(kWsjtx)).isExecutable()) GTEST_SKIP() << "wsjtx is not installed";
  QLocale::setDefault(QLocale::c());
  TempWorkDir work;
  ASSERT_TRUE(work.write(QString::fromLatin1(kCall3FileName), "// test list\r\nDL7APV,JO62RO,,\r\n"));
  FakeEphemeris eph;
  FixedClock clock;
  RecordingMessageBoxes boxes;
  FlagTimers timers;
  FakeSerialPort port;
  MainForm form{Services{eph, clock, boxes, timers, port}};
  TrackingState& s = form.state;
  applyStartDefaults(s);
  s.HomeCall = QStringLiteral("PA3XYZ");
  s.HomeGrid = QStringLiteral("JO32KT");
  QList<DxccEntity> entities;
  ASSERT_TRUE(parseCtyDat("United States of America: 05: 08: NA: 37.53: 91.67: 5.0: K:\n    K,W;\n", entities,
                          nullptr));
  form.stations.setCallsignLookup(CallsignLookup(entities));

  quint16 udpPort = 0;
  {
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    udpPort = probe.localPort();
  }
  DecoderSettings on;
  on.enabled = true;
  on.port = udpPort;
  form.decoder.apply(on);
  ASSERT_TRUE(form.decoder.listener.isListening());

  // The decoder's own settings: a rig name of its own keeps its files and
  // shared memory apart from any other instance.
  QTemporaryDir home;
  const QString rig = QStringLiteral("skyfollow-%1").arg(QCoreApplication::applicationPid());
  QDir(home.path()).mkpath(QStringLiteral("config"));
  QFile ini(home.filePath(QStringLiteral("config/WSJT-X - %1.ini").arg(rig)));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write(QStringLiteral("[Configuration]\nMyCall=PA3XYZ\nMyGrid=JO32KT\nUDPServer=127.0.0.1\n"
                           "UDPServerPort=%1\nAcceptUDPRequests=true\nRig=None\n[Common]\nMode=JT65\n")
                .arg(udpPort)
                .toUtf8());
  ini.close();

  QProcess decoder;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
  env.insert(QStringLiteral("HOME"), home.path());
  decoder.setProcessEnvironment(env);
  decoder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // A process group of its own: its jt9 decoder process ends with it.
  decoder.setChildProcessModifier([] { ::setsid(); });
  decoder.start(QString::fromLatin1(kWsjtx), {QStringLiteral("--rig-name"), rig});
  ASSERT_TRUE(decoder.waitForStarted(10'000)) << decoder.errorString().toStdString();
  struct Ender {
    QProcess& p;
    ~Ender() {
      const qint64 group = p.processId();
      if (p.state() != QProcess::NotRunning) {
        ::kill(static_cast<pid_t>(-group), SIGTERM);
        if (!p.waitForFinished(10'000)) ::kill(static_cast<pid_t>(-group), SIGKILL);
        p.waitForFinished(5'000);
      }
      // What is left of the group (jt9) goes too.
      if (group > 0) ::kill(static_cast<pid_t>(-group), SIGKILL);
    }
  } ender{decoder};

  ASSERT_TRUE(spinUntil([&] { return form.decoder.link.hasStatus(); }, 30'000))
      << "no Status from wsjtx; refused datagrams: " << form.decoder.link.refused();
  EXPECT_EQ(form.decoder.link.state(), DecoderLink::State::Linked);
  EXPECT_EQ(form.decoder.link.status().deCall, "PA3XYZ");
  EXPECT_EQ(form.decoder.link.refused(), 0u);

  // A bare grid: the square's centre.
  const QString id = form.decoder.link.senderId();
  ASSERT_TRUE(form.decoder.listener.reply(configureDx(QStringLiteral("W5UN"), QStringLiteral("EM13"), id)));
  EXPECT_TRUE(spinUntil([&] { return s.DxCall == "W5UN" && s.DxGrid == "EM13"; }, 10'000))
      << "DX " << s.DxCall.toStdString() << " " << s.DxGrid.toStdString();
  double lat = 0, lon = 0;
  ASSERT_TRUE(gridSquareCentre(QStringLiteral("EM13"), lat, lon));
  EXPECT_NEAR(double(s.DxLat), lat, 1e-9);
  EXPECT_NEAR(double(s.DxLon), lon, 1e-9);
  EXPECT_EQ(form.display.caption("DxSource"), "Position: grid from the decoder");

  // A call of the CALL3 list: its grid, whatever the decoder's.
  ASSERT_TRUE(form.decoder.listener.reply(configureDx(QStringLiteral("DL7APV"), QStringLiteral("JO61"), id)));
  EXPECT_TRUE(spinUntil([&] { return s.DxCall == "DL7APV"; }, 10'000));
  EXPECT_TRUE(spinUntil([&] { return form.display.caption("DxSource") == "Position: CALL3"; }, 5'000));
  EXPECT_EQ(s.DxGrid, "JO62ro");

  // A call with neither: its country's centre.
  ASSERT_TRUE(form.decoder.listener.reply(configureDx(QStringLiteral("K9AN"), QString(), id)));
  EXPECT_TRUE(spinUntil([&] { return s.DxCall == "K9AN"; }, 10'000));
  EXPECT_EQ(form.display.caption("DxSource"), "Position: country centre (approximate)");
  EXPECT_NEAR(double(s.DxLat), 37.53, 1e-9);

  // Asked to close, the decoder says so and ends: nothing is held any more.
  ASSERT_TRUE(form.decoder.listener.reply(Datagram().header(6, 2, id)));
  EXPECT_TRUE(spinUntil([&] { return form.decoder.link.state() == DecoderLink::State::Silent; }, 15'000));
  EXPECT_TRUE(decoder.waitForFinished(15'000));
  EXPECT_TRUE(boxes.calls.empty());
}

}  // namespace
}  // namespace skyfollow::test
