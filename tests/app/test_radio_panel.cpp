// The radio's Doppler control in the running program: the frequencies sent
// to Hamlib's dummy radio are the ones the main window shows ("Rx echo heard
// here", "Tx this Freq to nett", the home-to-DX Doppler), the indicator
// follows the radio, and a radio that does not answer gives one error box.
#include <gtest/gtest.h>

#include <hamlib/rig.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocale>
#include <QThread>

#include <cmath>
#include <utility>

#include "app/main_form.h"
#include "radio/hamlib_rig.h"
#include "radio/radio_settings_file.h"
#include "radio/rigctld_peer.h"
#include "support/fake_ephemeris.h"
#include "support/fake_serial_port.h"
#include "support/fake_services.h"
#include "support/temp_work_dir.h"

namespace skyfollow {
namespace {

struct ProgramRun {
  test::FakeEphemeris ephemeris;
  test::FixedClock clock{encodeDateTime(2026, 12, 12, 20, 0, 0), ZoneInfo{}};
  test::RecordingMessageBoxes boxes;
  FlagTimers timers;
  test::FakeSerialPort port;
  MainForm form{Services{ephemeris, clock, boxes, timers, port}};

  ProgramRun() {
    ephemeris.elevation = 30;
    // Echo Doppler +1234 Hz at home, -800 Hz at the DX station (north).
    ephemeris.onDataToDll = [](test::FakeEphemeris& e) { e.doppler = e.lastCall.latDeg > 0 ? -800 : 1234; };
    form.shell.FormShow();
    TrackingState& s = form.state;
    s.BandIndex = 10;
    s.FreqMHz = 10368;
    s.TxFreqKHz = 18.0L;
    for (int i = 0; i < 3; ++i) form.fire(QStringLiteral("RxFreq1"), UiEvent::UpClick);  // 21.0 kHz
    s.DxShown = true;
    s.DxLat = 42.5L;
    s.DxLon = -71.0L;
  }

  // Runs cycles, as Timer1 does, until `done` or `ms` have passed.
  template <typename Done>
  bool cycleUntil(Done done, int ms = 5000) {
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
      form.cycle.TrackingCycle();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      if (done()) return true;
      QThread::msleep(20);
    }
    return false;
  }
  const RadioReport& report() { return form.radio.control().lastReport(); }
  double kHzOf(const char* field) { return form.display.caption(QLatin1String(field)).split(u' ')[0].toDouble(); }
};

class RadioPanelTest : public ::testing::Test {
 protected:
  RadioPanelTest() { QLocale::setDefault(QLocale::c()); }
  ~RadioPanelTest() override { QLocale::setDefault(QLocale::system()); }
  void writeRadio(const char* keys) {
    ASSERT_TRUE(dir.write(QStringLiteral("SerialPort.ini"), QByteArray("[Radio]\r\n") + keys));
  }
  test::TempWorkDir dir;
};

TEST_F(RadioPanelTest, EachModeSendsTheFiguresTheWindowShows) {
  struct Case {
    const char* key;
    int modeIndex;
  } cases[] = {{"OwnEcho", 1}, {"EchoOnRx", 2}, {"DX", 3}, {"ConstantOnMoon", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    writeRadio(QByteArray("Model=1\r\nDoppler=") + c.key + "\r\n");
    ProgramRun run;
    EXPECT_EQ(run.form.display.itemIndex(QStringLiteral("DopplerMode")), c.modeIndex);
    ASSERT_EQ(run.form.display.caption(QStringLiteral("Panel48")), QStringLiteral("21.0"));
    const double band = 10368e6;
    // What the radio should be set to, from the figures the window shows now.
    const auto wanted = [&] {
      const double echoHeard = run.kHzOf("Panel46");  // "Rx echo heard here"
      const double txToNett = run.kHzOf("Panel50");   // "Tx this Freq to nett"
      const double homeDx = run.kHzOf("Panel902");    // Hz
      const double echo = run.kHzOf("Panel901");      // Hz
      switch (c.modeIndex) {
        case 1: return std::pair{band + echoHeard * 1e3, band + run.kHzOf("Panel45") * 1e3};
        case 2: return std::pair{band + run.kHzOf("Panel48") * 1e3, band + txToNett * 1e3};
        case 3: return std::pair{band + 21.0e3 + homeDx, band + 18.0e3 - homeDx};
        default: return std::pair{band + 21.0e3 + echo / 2, band + 18.0e3 - echo / 2};
      }
    };
    // The start-up cycle ran on 1296 MHz and the receive clicks each retuned:
    // the radio's reports come in order, so wait for the one of the present figures.
    run.cycleUntil([&] {
      const auto [rxWant, txWant] = wanted();
      return run.report().rxHz && run.report().txHz &&
             std::abs(static_cast<double>(*run.report().rxHz) - rxWant) <= 1.0 &&
             std::abs(static_cast<double>(*run.report().txHz) - txWant) <= 1.0;
    });
    ASSERT_TRUE(run.report().rxHz && run.report().txHz);
    const double rx = static_cast<double>(*run.report().rxHz);
    const double tx = static_cast<double>(*run.report().txHz);
    ASSERT_EQ(run.kHzOf("Panel902"), 217);  // (1234 - 800) / 2
    const auto [rxWant, txWant] = wanted();
    EXPECT_NEAR(rx, rxWant, 1.0);
    EXPECT_NEAR(tx, txWant, 1.0);
    EXPECT_EQ(run.form.display.color(QStringLiteral("RadioState")), colors::Green);
    EXPECT_TRUE(run.form.display.caption(QStringLiteral("RadioState"))
                    .contains(QString::number(rx / 1e6, 'f', 6)));
    EXPECT_TRUE(run.boxes.errors().isEmpty());
  }
}

TEST_F(RadioPanelTest, ModeChoiceIsSavedAndOffLeavesTheRadio) {
  writeRadio("Model=1\r\nDoppler=OwnEcho\r\n");
  ProgramRun run;
  ASSERT_TRUE(run.cycleUntil([&] { return run.report().link == RadioLink::Connected; }));
  run.form.display.setItemIndex(QStringLiteral("DopplerMode"), 0);
  ASSERT_TRUE(run.form.fire(QStringLiteral("DopplerMode"), UiEvent::Click));
  ASSERT_TRUE(run.cycleUntil([&] { return run.report().link == RadioLink::Off; }));
  EXPECT_EQ(run.form.display.caption(QStringLiteral("RadioState")), QStringLiteral("Radio Off"));
  EXPECT_EQ(run.form.display.color(QStringLiteral("RadioState")), colors::Blue);
  const QString file = QString::fromLatin1(dir.read(QStringLiteral("SerialPort.ini")));
  EXPECT_TRUE(file.contains(QStringLiteral("Doppler=Off\r\n")));
  EXPECT_TRUE(file.contains(QStringLiteral("Model=1\r\n")));
}

TEST_F(RadioPanelTest, SilentRadioGivesOneErrorBox) {
  writeRadio("Model=2\r\nPort=127.0.0.1:1\r\nDoppler=OwnEcho\r\n");
  ProgramRun run;
  ASSERT_TRUE(run.cycleUntil([&] { return run.report().link == RadioLink::Lost; }));
  run.cycleUntil([] { return false; }, 1000);  // further cycles: still one error
  EXPECT_EQ(run.boxes.errors().size(), 1);
  EXPECT_EQ(run.form.display.color(QStringLiteral("RadioState")), colors::Red);
  EXPECT_TRUE(run.form.display.caption(QStringLiteral("RadioState")).startsWith(QStringLiteral("Radio not\nanswering")));
}

// The operator turns the receive dial of a radio shared through rigctld:
// the window's receive frequency follows it and the transmit frequency
// follows in turn ("Tx this Freq to nett").
TEST_F(RadioPanelTest, ReceiveDialTurnedByTheOperatorBecomesTheReceiveFrequency) {
  test::RigctldPeer peer;
  ASSERT_TRUE(peer.start());
  writeRadio(QStringLiteral("Model=2\r\nPort=%1\r\nDoppler=EchoOnRx\r\n").arg(peer.address()).toLatin1());
  ProgramRun run;
  ASSERT_TRUE(run.cycleUntil([&] { return run.report().rxHz && *run.report().rxHz > 1e10L; }));
  RadioSettings mine;
  mine.model = kRigModelNetwork;
  mine.port = peer.address();
  HamlibRig operatorSide(mine);
  QString error;
  ASSERT_TRUE(operatorSide.open(error)) << error.toStdString();
  ASSERT_EQ(rig_set_freq(operatorSide.handle(), RIG_VFO_CURR, 10368.0235e6), RIG_OK);

  ASSERT_TRUE(run.cycleUntil([&] { return run.form.state.RxFreqKHz > 21.1L; }));
  EXPECT_NEAR(static_cast<double>(run.form.state.RxFreqKHz), 23.5, 1e-6);
  EXPECT_EQ(run.form.display.caption(QStringLiteral("Panel48")), QStringLiteral("23.5"));
  ASSERT_TRUE(run.cycleUntil([&] { return run.report().txHz && *run.report().txHz > 10368.0222e6L; }));
  EXPECT_NEAR(static_cast<double>(*run.report().txHz), 10368.0235e6 - 1234, 1.0);
  EXPECT_NEAR(run.kHzOf("Panel50"), 22.266, 1e-9);
  EXPECT_TRUE(run.boxes.errors().isEmpty());
}

// A set-up dialog that answers as the operator filled it in.
struct ScriptedRadioSetup : RadioSetupDialog {
  RadioSettings answer;
  RadioSettings shown;
  bool exec(RadioSettings& s) override {
    shown = s;
    s = answer;
    return true;
  }
};

TEST_F(RadioPanelTest, SetUpFromTheIndicatorIsSavedAndConnects) {
  writeRadio("Doppler=OwnEcho\r\n");
  ProgramRun run;
  EXPECT_EQ(run.form.display.caption(QStringLiteral("RadioState")), QStringLiteral("Radio not set up"));
  ScriptedRadioSetup setup;
  setup.answer.model = kRigModelDummy;
  setup.answer.loMHz.insert(10368, 10224.0L);
  run.form.radio.setSetupDialog(&setup);
  ASSERT_TRUE(run.form.fire(QStringLiteral("RadioState"), UiEvent::Click));
  EXPECT_EQ(setup.shown.mode, DopplerMode::OwnEcho);
  ASSERT_TRUE(run.cycleUntil([&] { return run.report().rxHz && *run.report().rxHz > 1e10L; }));
  EXPECT_NEAR(static_cast<double>(*run.report().rxHz), 10368.018e6 + 1234, 1.0);
  const RadioSettings saved = loadRadioSettings(dir.filePath(QStringLiteral("SerialPort.ini")));
  EXPECT_EQ(saved.model, kRigModelDummy);
  EXPECT_EQ(saved.mode, DopplerMode::OwnEcho);  // the dialog does not change the mode
  EXPECT_EQ(saved.loMHz.value(10368), 10224.0L);
}

TEST_F(RadioPanelTest, NoRadioSetUpStartsNoThreadAndSaysSo) {
  ProgramRun run;
  run.form.cycle.TrackingCycle();
  EXPECT_EQ(run.form.display.caption(QStringLiteral("RadioState")), QStringLiteral("Radio not set up"));
  EXPECT_EQ(run.form.display.itemIndex(QStringLiteral("DopplerMode")), 0);
}

}  // namespace
}  // namespace skyfollow
