// The radio's section of "SerialPort.ini" and the transverter arithmetic.

#include <gtest/gtest.h>

#include "core/user_error.h"
#include "radio/doppler_mode.h"
#include "radio/radio_settings_file.h"
#include "rotator/serial_settings_file.h"
#include "support/temp_work_dir.h"

namespace skyfollow {
namespace {

// 10368 MHz with a 144 MHz IF: the manual's worked example.
TEST(RadioSettings, TransverterMapsTheAirToTheDialBothWays) {
  RadioSettings s;
  s.loMHz.insert(10368, 10224.0L);   // oscillator below the band
  s.loMHz.insert(24048, 24192.0L);   // oscillator above: the dial turns round
  struct Case {
    long double bandMHz, airHz, dialHz;
  } cases[] = {
      {10368, 10368.018234e6L, 144.018234e6L},
      {24048, 24048.010e6L, 143.990e6L},
      {1296, 1296.050e6L, 1296.050e6L},  // no transverter on this band
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.bandMHz));
    EXPECT_NEAR(static_cast<double>(s.dialHz(c.bandMHz, c.airHz)), static_cast<double>(c.dialHz), 1e-3);
    EXPECT_NEAR(static_cast<double>(s.airHz(c.bandMHz, c.dialHz)), static_cast<double>(c.airHz), 1e-3);
  }
  EXPECT_EQ(s.effectiveStepHz(432), 10);
  EXPECT_EQ(s.effectiveStepHz(1296), 1);
  s.stepHz = 5;
  EXPECT_EQ(s.effectiveStepHz(144), 5);
}

TEST(RadioSettingsFile, RoundTripKeepsTheRotatorSectionsAndOtherLines) {
  test::TempWorkDir dir;
  const QString path = dir.filePath(QStringLiteral("SerialPort.ini"));
  ASSERT_TRUE(dir.write(QStringLiteral("SerialPort.ini"),
                        "[ComPort1]\r\nPort=/dev/ttyUSB0\r\nBaudRate=4800\r\n\r\n"
                        "[radio]\r\nModel=99\r\n\r\n[HamlibRotator]\r\nModel=1\r\n"));
  RadioSettings s;
  s.model = kRigModelNetwork;
  s.port = QStringLiteral("127.0.0.1:4532");
  s.baudRate = 19200;
  s.mode = DopplerMode::ConstantOnMoon;
  s.stepHz = 2;
  s.intervalMs = 400;
  s.followDial = false;
  s.loMHz.insert(10368, 10224.0L);
  s.loMHz.insert(24048, 23904.5L);
  storeRadioSettings(path, s);

  EXPECT_EQ(loadRadioSettings(path), s);
  SerialSettings serial;
  loadSerialSettings(path, serial);
  EXPECT_EQ(serial.port, QStringLiteral("/dev/ttyUSB0"));
  EXPECT_EQ(serial.baudRate, 4800);
  const QString text = QString::fromLatin1(dir.read(QStringLiteral("SerialPort.ini")));
  EXPECT_TRUE(text.contains(QStringLiteral("[HamlibRotator]\r\nModel=1\r\n")));
  EXPECT_EQ(text.count(QStringLiteral("Model=")), 2);
  EXPECT_TRUE(text.contains(QStringLiteral("LO24048=23904.5\r\n")));
  // The rotator's own save leaves the radio alone.
  storeSerialSettings(path, serial);
  EXPECT_EQ(loadRadioSettings(path), s);
}

TEST(RadioSettingsFile, MissingFileAndBadValuesKeepTheBuiltInSettings) {
  test::TempWorkDir dir;
  EXPECT_EQ(loadRadioSettings(dir.filePath(QStringLiteral("SerialPort.ini"))), RadioSettings{});
  const RadioSettings s = parseRadioSettings(QStringLiteral(
      "[Radio]\nMODEL=abc\nIntervalMs=5\nDoppler=dx\nFollowDial=7\nLOx=3\nLO1296=zz\n"));
  RadioSettings expected;
  expected.mode = DopplerMode::Dx;
  EXPECT_EQ(s, expected);
}

TEST(RadioSettingsFile, UnreadableFileIsAnError) {
  test::TempWorkDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("SerialPort.ini")));
  EXPECT_THROW(loadRadioSettings(dir.filePath(QStringLiteral("SerialPort.ini"))), UserError);
}

}  // namespace
}  // namespace skyfollow

namespace skyfollow {
namespace {

// The manual's worked example: 10368 MHz, a 144 MHz IF radio behind a
// transverter with its oscillator on 10224 MHz, Tx and Rx 100.0 kHz, the Moon
// setting with D = -12000 Hz and Dhd = -5000 Hz. Dial frequencies in Hz.
TEST(RadioSettings, WorkedExampleAt10368MHzWithA144MHzIf) {
  RadioSettings s;
  s.loMHz.insert(10368, 10224.0L);
  const DopplerInput in{10368, 100.0L, 100.0L, -12000, -5000};
  const struct {
    DopplerMode mode;
    double txDial, rxDial;
  } cases[] = {
      {DopplerMode::OwnEcho, 144'100'000, 144'088'000},
      {DopplerMode::EchoOnReceive, 144'112'000, 144'100'000},
      {DopplerMode::Dx, 144'105'000, 144'095'000},
      {DopplerMode::ConstantOnMoon, 144'106'000, 144'094'000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(dopplerModeName(c.mode).toStdString());
    const AirFrequencies f = *dopplerFrequencies(c.mode, in);
    EXPECT_NEAR(static_cast<double>(s.dialHz(10368, f.txHz)), c.txDial, 1e-3);
    EXPECT_NEAR(static_cast<double>(s.dialHz(10368, f.rxHz)), c.rxDial, 1e-3);
  }
}

}  // namespace
}  // namespace skyfollow
