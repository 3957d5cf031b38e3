// The Doppler control against Debian's rigctld (dummy radio) on a loopback
// port, through Hamlib's network model, as a station with a remote radio
// server runs it. The test reads the radio back through a client of its own.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <vector>

#include "radio/doppler_tuner.h"
#include "radio/hamlib_rig.h"
#include "radio/moon_minute.h"
#include "radio/radio_control.h"
#include "radio/rigctld_peer.h"

namespace skyfollow {
namespace {

RadioSettings networkRadio(const test::RigctldPeer& peer) {
  RadioSettings s;
  s.model = kRigModelNetwork;
  s.port = peer.address();
  s.loMHz.insert(10368, 10224.0L);
  return s;
}

class Rigctld : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(peer.start()) << "rigctld did not start";
    QString error;
    ASSERT_TRUE(operatorSide.open(error)) << error.toStdString();
  }
  double dial(long double airHz) const {
    return static_cast<double>(settings.dialHz(10368, airHz));
  }
  RIG* radio() const { return operatorSide.handle(); }

  test::RigctldPeer peer;
  RadioSettings settings = networkRadio(peer);
  HamlibRig operatorSide{settings};  // the test's own client of the same radio
};

class RigctldMode : public Rigctld, public ::testing::WithParamInterface<DopplerMode> {};

TEST_P(RigctldMode, SetsTheFormulaOverAMinuteOfMoonMotion) {
  HamlibRig rig(settings);
  DopplerTuner tuner(rig, settings);
  for (const test::MoonStep& s : test::moonMinute(15)) {
    const TuneRequest req = test::request(GetParam(), s);
    const RadioReport r = tuner.update(req, s.ms);
    ASSERT_EQ(r.link, RadioLink::Connected) << r.error.toStdString();
    const AirFrequencies f = *dopplerFrequencies(GetParam(), req.in);
    ASSERT_NEAR(test::radioRx(radio()), dial(f.rxHz), 1.0) << "at " << s.ms << " ms";
    ASSERT_NEAR(test::radioTx(radio(), RIG_VFO_CURR), dial(f.txHz), 1.0) << "at " << s.ms << " ms";
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, RigctldMode,
                         ::testing::Values(DopplerMode::OwnEcho, DopplerMode::EchoOnReceive,
                                           DopplerMode::Dx, DopplerMode::ConstantOnMoon),
                         [](const auto& info) { return dopplerModeKey(info.param).toStdString(); });

TEST_F(Rigctld, TransmitFrequencyHoldsWhileAnotherClientKeysTheRadio) {
  HamlibRig rig(settings);
  DopplerTuner tuner(rig, settings);
  const auto minute = test::moonMinute(5);
  tuner.update(test::request(DopplerMode::EchoOnReceive, minute[0]), 0);
  const double tx = test::radioTx(radio(), RIG_VFO_CURR);
  ASSERT_EQ(rig_set_ptt(radio(), RIG_VFO_CURR, RIG_PTT_ON), RIG_OK);
  for (size_t i = 1; i < 6; ++i) {
    EXPECT_TRUE(tuner.update(test::request(DopplerMode::EchoOnReceive, minute[i]), minute[i].ms).transmitting);
    ASSERT_EQ(test::radioTx(radio(), RIG_VFO_CURR), tx);
  }
  ASSERT_EQ(rig_set_ptt(radio(), RIG_VFO_CURR, RIG_PTT_OFF), RIG_OK);
  const TuneRequest after = test::request(DopplerMode::EchoOnReceive, minute[6]);
  tuner.update(after, minute[6].ms);
  EXPECT_NEAR(test::radioTx(radio(), RIG_VFO_CURR),
              dial(dopplerFrequencies(DopplerMode::EchoOnReceive, after.in)->txHz), 1.0);
}

// Through the radio thread, as the program runs it: rigctld killed while the
// cycle keeps asking gives exactly one error; once it runs again the radio
// is picked up and tuned without being asked twice.
TEST_F(Rigctld, KilledAndRestartedServerGivesOneErrorThenRecovers) {
  settings.retryMs = 300;
  settings.intervalMs = 100;
  RadioControl control;
  std::vector<RadioReport> reports;
  QObject::connect(&control, &RadioControl::reported, [&](const RadioReport& r) { reports.push_back(r); });
  control.configure(settings);

  long double doppler = 1000;
  auto runFor = [&](int ms, auto done) {
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired() && !done()) {
      doppler += 7;
      control.update(test::request(DopplerMode::OwnEcho, {0, static_cast<double>(doppler), 0}));
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      QThread::msleep(50);
      QCoreApplication::processEvents();
    }
  };
  auto connected = [&] { return control.lastReport().link == RadioLink::Connected && control.lastReport().rxHz; };
  auto errors = [&] {
    return std::count_if(reports.begin(), reports.end(), [](const RadioReport& r) { return !r.error.isEmpty(); });
  };

  runFor(5000, connected);
  ASSERT_TRUE(connected());
  peer.stop();
  runFor(3000, [] { return false; });  // many retries while it is gone
  EXPECT_EQ(errors(), 1);
  EXPECT_EQ(control.lastReport().link, RadioLink::Lost);

  ASSERT_TRUE(peer.start());
  operatorSide.close();
  QString error;
  ASSERT_TRUE(operatorSide.open(error)) << error.toStdString();
  runFor(5000, connected);
  ASSERT_TRUE(connected());
  EXPECT_EQ(errors(), 1);
  // The freshly started radio is tuned to the echo of the latest request
  // (once the requests stop and the last report is in).
  runFor(1000, [] { return false; });
  const QDeadlineTimer settle(600);
  while (!settle.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_NEAR(test::radioRx(radio()), dial(static_cast<double>(*control.lastReport().rxHz)), 0.5);
  EXPECT_NEAR(static_cast<double>(*control.lastReport().rxHz), 10368.018e6 + static_cast<double>(doppler), 200.0);
}

}  // namespace
}  // namespace skyfollow
