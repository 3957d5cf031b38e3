// The Doppler modes' frequencies, against the figures the main window shows
// for the same cycle ("Rx echo heard here" = TxFreqKHz + D/1000, "Tx this
// Freq to nett" = RxFreqKHz - D/1000, home-to-DX Doppler Dhd).

#include <gtest/gtest.h>

#include "radio/doppler_mode.h"

namespace skyfollow {
namespace {

struct ModeCase {
  DopplerMode mode;
  long double txMHz;  // expected transmit frequency
  long double rxMHz;  // expected receive frequency
};

// 1296 MHz band, Tx 18.0 kHz, Rx 21.0 kHz, D = +1234 Hz, Dhd = -560 Hz.
TEST(DopplerMode, EachModeFollowsItsFormula) {
  const DopplerInput in{1296, 18.0L, 21.0L, 1234, -560};
  const ModeCase cases[] = {
      {DopplerMode::OwnEcho, 1296.018L, 1296.019234L},         // receive where "Rx echo heard here"
      {DopplerMode::EchoOnReceive, 1296.019766L, 1296.021L},   // transmit "Tx this Freq to nett"
      {DopplerMode::Dx, 1296.018560L, 1296.020440L},
      {DopplerMode::ConstantOnMoon, 1296.017383L, 1296.021617L},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(dopplerModeName(c.mode).toStdString());
    const auto f = dopplerFrequencies(c.mode, in);
    ASSERT_TRUE(f.has_value());
    EXPECT_NEAR(static_cast<double>(f->txHz), static_cast<double>(c.txMHz * 1e6L), 1e-3);
    EXPECT_NEAR(static_cast<double>(f->rxHz), static_cast<double>(c.rxMHz * 1e6L), 1e-3);
  }
  EXPECT_FALSE(dopplerFrequencies(DopplerMode::Off, in).has_value());
}

// The sign is the one of the figures: a negative Doppler (Moon setting)
// moves "Tx this Freq to nett" above the receive frequency, and negative kHz
// offsets are frequencies below the band's MHz.
TEST(DopplerMode, SignsHoldForNegativeDopplerAndOffsets) {
  const DopplerInput in{10368, -5.0L, 18.0L, -25000, 0};
  const auto echo = dopplerFrequencies(DopplerMode::EchoOnReceive, in);
  EXPECT_NEAR(static_cast<double>(echo->txHz), 10368.043e6, 1e-3);  // 18.0 - (-25.000) kHz
  const auto own = dopplerFrequencies(DopplerMode::OwnEcho, in);
  EXPECT_NEAR(static_cast<double>(own->txHz), 10367.995e6, 1e-3);
  EXPECT_NEAR(static_cast<double>(own->rxHz), 10367.970e6, 1e-3);
}

// A station and its DX partner both in "Constant on the Moon" meet on the
// nominal frequency at the Moon: each transmits D/2 low of it.
TEST(DopplerMode, ConstantOnMoonPutsTheSignalOnTheNominalFrequencyAtTheMoon) {
  const DopplerInput in{1296, 50.0L, 50.0L, 3000, 0};
  const auto f = dopplerFrequencies(DopplerMode::ConstantOnMoon, in);
  const long double atMoon = f->txHz + in.echoDopplerHz / 2;
  EXPECT_NEAR(static_cast<double>(atMoon), 1296.050e6, 1e-3);
  // The echo returns with the other half and is received on Frx + D/2.
  EXPECT_NEAR(static_cast<double>(atMoon + in.echoDopplerHz / 2), static_cast<double>(f->rxHz), 1e-3);
}

TEST(DopplerMode, ReceiveCorrectionGivesBackTheNominalReceiveFrequency) {
  const DopplerInput in{432, 10.0L, 12.5L, 800, 300};
  for (DopplerMode m : {DopplerMode::EchoOnReceive, DopplerMode::Dx, DopplerMode::ConstantOnMoon}) {
    SCOPED_TRACE(dopplerModeName(m).toStdString());
    const auto corr = receiveCorrectionHz(m, in);
    ASSERT_TRUE(corr.has_value());
    EXPECT_NEAR(static_cast<double>(dopplerFrequencies(m, in)->rxHz - *corr), 432.0125e6, 1e-3);
  }
  EXPECT_FALSE(receiveCorrectionHz(DopplerMode::OwnEcho, in).has_value());
  EXPECT_FALSE(receiveCorrectionHz(DopplerMode::Off, in).has_value());
}

TEST(DopplerMode, SettingsKeysRoundTripAndUnknownIsOff) {
  for (DopplerMode m : kDopplerModes) EXPECT_EQ(dopplerModeFromKey(dopplerModeKey(m)), m);
  EXPECT_EQ(dopplerModeFromKey(QStringLiteral(" constantonmoon ")), DopplerMode::ConstantOnMoon);
  EXPECT_EQ(dopplerModeFromKey(QStringLiteral("Sideways")), DopplerMode::Off);
}

}  // namespace
}  // namespace skyfollow
