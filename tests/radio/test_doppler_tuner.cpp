// The Doppler control against Hamlib's dummy radio (model 1) in this process.

#include <gtest/gtest.h>

#include "radio/doppler_tuner.h"
#include "radio/hamlib_rig.h"
#include "radio/moon_minute.h"

namespace skyfollow {
namespace {

// Counts the calls that reach the radio, and passes them on.
class CountingRig : public RigDriver {
 public:
  explicit CountingRig(RigDriver& rig) : rig_(rig) {}
  bool open(QString& e) override { return rig_.open(e); }
  void close() override { rig_.close(); }
  bool isOpen() const override { return rig_.isOpen(); }
  RigStatus enableSplit() override { return rig_.enableSplit(); }
  RigStatus setRxFreq(double hz) override { ++rxSets; return rig_.setRxFreq(hz); }
  RigStatus rxFreq(double& hz) override { return rig_.rxFreq(hz); }
  RigStatus setTxFreq(double hz) override { ++txSets; return rig_.setTxFreq(hz); }
  RigStatus txFreq(double& hz) override { return rig_.txFreq(hz); }
  RigStatus ptt(bool& on) override { ++polls; return rig_.ptt(on); }
  QString lastError() const override { return rig_.lastError(); }
  int rxSets = 0, txSets = 0, polls = 0;

 private:
  RigDriver& rig_;
};

RadioSettings dummyWithTransverter() {
  RadioSettings s;
  s.model = kRigModelDummy;
  s.loMHz.insert(10368, 10224.0L);  // 144 MHz IF
  return s;
}

class DummyRadio : public ::testing::Test {
 protected:
  RadioSettings settings = dummyWithTransverter();
  HamlibRig rig{settings};
  DopplerTuner tuner{rig, settings};

  RIG* handle() const { return rig.handle(); }
  double expectedDial(long double airHz) const { return static_cast<double>(settings.dialHz(10368, airHz)); }
};

// Every update over a minute of Moon motion puts the mode's formula on the
// dial (through the 10224 MHz oscillator) to the hertz.
class DummyRadioMode : public DummyRadio, public ::testing::WithParamInterface<DopplerMode> {};

TEST_P(DummyRadioMode, MatchesItsFormulaOverAMinuteOfMoonMotion) {
  const DopplerMode mode = GetParam();
  const auto minute = test::moonMinute();
  ASSERT_GT(std::fabs(minute.back().dHz - minute.front().dHz), 5.0) << "the Doppler should move";
  for (const test::MoonStep& s : minute) {
    const TuneRequest req = test::request(mode, s);
    const RadioReport r = tuner.update(req, s.ms);
    ASSERT_EQ(r.link, RadioLink::Connected) << r.error.toStdString();
    ASSERT_TRUE(r.split);
    const AirFrequencies f = *dopplerFrequencies(mode, req.in);
    ASSERT_NEAR(test::radioRx(handle()), expectedDial(f.rxHz), 1.0) << "at " << s.ms << " ms";
    ASSERT_NEAR(test::radioTx(handle(), RIG_VFO_TX), expectedDial(f.txHz), 1.0) << "at " << s.ms << " ms";
    ASSERT_NEAR(static_cast<double>(*r.rxHz), static_cast<double>(f.rxHz), 1.0);
    ASSERT_NEAR(static_cast<double>(*r.txHz), static_cast<double>(f.txHz), 1.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, DummyRadioMode,
                         ::testing::Values(DopplerMode::OwnEcho, DopplerMode::EchoOnReceive,
                                           DopplerMode::Dx, DopplerMode::ConstantOnMoon),
                         [](const auto& info) { return dopplerModeKey(info.param).toStdString(); });

TEST_F(DummyRadio, TransmitFrequencyHoldsWhilePttIsOn) {
  const auto minute = test::moonMinute(5);
  tuner.update(test::request(DopplerMode::ConstantOnMoon, minute[0]), 0);
  const double txBefore = test::radioTx(handle(), RIG_VFO_TX);
  const double rxBefore = test::radioRx(handle());
  ASSERT_EQ(rig_set_ptt(handle(), RIG_VFO_CURR, RIG_PTT_ON), RIG_OK);
  for (size_t i = 1; i < 6; ++i) {
    const RadioReport r = tuner.update(test::request(DopplerMode::ConstantOnMoon, minute[i]), minute[i].ms);
    EXPECT_TRUE(r.transmitting);
    ASSERT_EQ(test::radioTx(handle(), RIG_VFO_TX), txBefore) << "changed while transmitting";
    ASSERT_EQ(test::radioRx(handle()), rxBefore);
  }
  ASSERT_EQ(rig_set_ptt(handle(), RIG_VFO_CURR, RIG_PTT_OFF), RIG_OK);
  const TuneRequest after = test::request(DopplerMode::ConstantOnMoon, minute[6]);
  EXPECT_FALSE(tuner.update(after, minute[6].ms).transmitting);
  EXPECT_NEAR(test::radioTx(handle(), RIG_VFO_TX),
              expectedDial(dopplerFrequencies(DopplerMode::ConstantOnMoon, after.in)->txHz), 1.0);
}

// A receive dial moved by the operator becomes the new receive frequency in
// the modes that receive on Frx; in Own echo the receiver goes back to the echo.
TEST_F(DummyRadio, OperatorsReceiveDialMoveBecomesTheNewReceiveFrequency) {
  const test::MoonStep s{0, 12000, 9000};
  tuner.update(test::request(DopplerMode::EchoOnReceive, s), 0);
  const double dial = test::radioRx(handle());
  ASSERT_EQ(rig_set_freq(handle(), RIG_VFO_CURR, dial + 2500), RIG_OK);

  RadioReport r = tuner.update(test::request(DopplerMode::EchoOnReceive, s), 500);
  ASSERT_TRUE(r.operatorRxKHz.has_value());
  EXPECT_NEAR(static_cast<double>(*r.operatorRxKHz), 23.5, 1e-6);
  EXPECT_EQ(test::radioRx(handle()), dial + 2500);
  // Transmit follows the new receive frequency: "Tx this Freq to nett".
  EXPECT_NEAR(test::radioTx(handle(), RIG_VFO_TX), expectedDial(10368.0235e6L - 12000), 1.0);
  // Requests still carrying the old Frx keep the operator's; the new one is taken up.
  r = tuner.update(test::request(DopplerMode::EchoOnReceive, {1000, 12010, 9000}), 1000);
  EXPECT_FALSE(r.operatorRxKHz.has_value());
  EXPECT_EQ(test::radioRx(handle()), dial + 2500);
  tuner.update(test::request(DopplerMode::EchoOnReceive, {1500, 12020, 9000}, 18.0L, 23.5L), 1500);
  EXPECT_EQ(test::radioRx(handle()), dial + 2500);
  EXPECT_NEAR(test::radioTx(handle(), RIG_VFO_TX), expectedDial(10368.0235e6L - 12020), 1.0);

  // Own echo: the receiver belongs to the echo of our own transmission.
  tuner.update(test::request(DopplerMode::OwnEcho, s), 2000);
  const double echoDial = test::radioRx(handle());
  ASSERT_EQ(rig_set_freq(handle(), RIG_VFO_CURR, echoDial + 700), RIG_OK);
  r = tuner.update(test::request(DopplerMode::OwnEcho, {2500, 12001, 9000}), 2500);
  EXPECT_FALSE(r.operatorRxKHz.has_value());
  EXPECT_NEAR(test::radioRx(handle()), echoDial + 1, 0.5);
}

// In simulation mode the cycle runs up to 100 times a second: the radio is
// still asked at most once per interval, and changes under the step (10 Hz
// below 1296 MHz) are not sent.
TEST(DopplerTunerLimits, RateAndStepLimitTheTrafficToTheRadio) {
  RadioSettings settings;
  settings.model = kRigModelDummy;
  HamlibRig rig(settings);
  CountingRig counting(rig);
  DopplerTuner tuner(counting, settings);
  for (int ms = 0; ms <= 1000; ms += 20) {
    const test::MoonStep s{ms, 100.0 + ms * 0.004, 0};  // 4 Hz/s drift, 4 Hz in all
    tuner.update(test::request(DopplerMode::OwnEcho, s, 18.0L, 18.0L, 432), ms);
  }
  EXPECT_EQ(counting.polls, 4);  // at 0, 260, 520 and 780 ms
  EXPECT_EQ(counting.rxSets, 1);
  EXPECT_EQ(counting.txSets, 1);
  tuner.update(test::request(DopplerMode::OwnEcho, {2000, 115, 0}, 18.0L, 18.0L, 432), 2000);
  EXPECT_EQ(counting.rxSets, 2);
  EXPECT_EQ(counting.txSets, 1);  // Own echo transmits on Ftx: no change
}

// A radio without split or without a PTT query (the dummy radio, its split
// and PTT answers withheld): only the receive frequency is set, and the radio
// is taken to receive.
class SimpleRig : public CountingRig {
 public:
  using CountingRig::CountingRig;
  RigStatus enableSplit() override { return RigStatus::NotAvailable; }
  RigStatus ptt(bool&) override { return RigStatus::NotAvailable; }
};

TEST(DopplerTunerLimits, RadioWithoutSplitOrPttQueryGetsTheReceiveFrequencyOnly) {
  RadioSettings settings;
  settings.model = kRigModelDummy;
  HamlibRig rig(settings);
  SimpleRig simple(rig);
  DopplerTuner tuner(simple, settings);
  const TuneRequest req = test::request(DopplerMode::EchoOnReceive, {0, 1500, 0}, 18.0L, 21.0L, 1296);
  const RadioReport r = tuner.update(req, 0);
  EXPECT_EQ(r.link, RadioLink::Connected);
  EXPECT_FALSE(r.split);
  EXPECT_FALSE(r.transmitting);
  EXPECT_EQ(simple.txSets, 0);
  EXPECT_NEAR(test::radioRx(rig.handle()), 1296.021e6, 0.5);
  EXPECT_FALSE(r.txHz.has_value());
}

TEST(DopplerTunerLimits, OffClosesTheRadioAndTouchesNothing) {
  RadioSettings settings;
  settings.model = kRigModelDummy;
  HamlibRig rig(settings);
  CountingRig counting(rig);
  DopplerTuner tuner(counting, settings);
  tuner.update(test::request(DopplerMode::OwnEcho, {0, 100, 0}), 0);
  ASSERT_TRUE(rig.isOpen());
  const RadioReport r = tuner.update(test::request(DopplerMode::Off, {500, 200, 0}), 500);
  EXPECT_FALSE(rig.isOpen());
  EXPECT_EQ(r.link, RadioLink::Off);
  tuner.update(test::request(DopplerMode::Off, {1000, 300, 0}), 1000);
  EXPECT_EQ(counting.polls, 1);
  EXPECT_FALSE(rig.isOpen());
}

TEST(DopplerTunerLimits, DxModeWaitsForTheDxStation) {
  RadioSettings settings;
  settings.model = kRigModelDummy;
  HamlibRig rig(settings);
  CountingRig counting(rig);
  DopplerTuner tuner(counting, settings);
  TuneRequest r = test::request(DopplerMode::Dx, {0, 100, 50}, 18.0L, 18.0L, 1296);
  r.dxValid = false;
  tuner.update(r, 0);
  EXPECT_EQ(counting.rxSets + counting.txSets, 0);
}

}  // namespace
}  // namespace skyfollow
