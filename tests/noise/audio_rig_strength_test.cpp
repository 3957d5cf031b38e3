// RigStrengthSource: S-meter readings averaged as power per integration,
// one read outstanding at a time, a radio without a meter failing once; and
// the whole path through the radio thread to Hamlib's dummy radio.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <cmath>
#include <functional>
#include <vector>

#include "noise/rig_strength_source.h"
#include "radio/radio_control.h"
#include "support/wait_for.h"

namespace skyfollow::noise {
namespace {

using test::waitFor;

// A radio whose S-meter answers at once from a list of dB values, repeating it.
struct FakeMeter {
  std::vector<double> values;
  RigStatus status = RigStatus::Ok;
  std::size_t next = 0;
  int reads = 0;
  std::vector<double> handedOut;  // since the last reading
  RigStrengthSource::StrengthReader reader() {
    return [this](const RigStrengthSource::StrengthDone& done) {
      ++reads;
      if (status != RigStatus::Ok) return done(status, 0, QStringLiteral("get signal strength: Feature not available"));
      const double dB = values[next++ % values.size()];
      handedOut.push_back(dB);
      done(RigStatus::Ok, dB, {});
    };
  }
};

TEST(RigStrengthSource, ReadingsAreTheMeanPowerOfTheMeterReadsOfAnIntegration) {
  FakeMeter meter;
  meter.values = {-10, 0, -3, -20, 6};
  RigStrengthSource source(meter.reader());
  source.setPollMs(20);
  source.setIntegrationS(0.1);
  std::vector<NoiseReading> readings;
  std::vector<double> expected;
  source.reading = [&](const NoiseReading& r) {
    double sum = 0;
    for (double dB : meter.handedOut) sum += std::pow(10, dB / 10);
    expected.push_back(sum / static_cast<double>(meter.handedOut.size()));
    meter.handedOut.clear();
    readings.push_back(r);
  };
  source.start();
  ASSERT_TRUE(waitFor([&] { return readings.size() >= 5; }, 5000));
  source.stop();
  for (std::size_t i = 0; i < readings.size(); ++i) {
    EXPECT_DOUBLE_EQ(readings[i].linear, expected[i]) << "reading " << i;
    EXPECT_NEAR(readings[i].dB, 10 * std::log10(expected[i]), 1e-9);
    EXPECT_DOUBLE_EQ(readings[i].integrationS, 0.1);
    EXPECT_TRUE(readings[i].good());
  }
  const int reads = meter.reads;
  waitFor([] { return false; }, 100);
  EXPECT_EQ(meter.reads, reads) << "read after stop()";
}

TEST(RigStrengthSource, ARadioWithoutAMeterFailsOnce) {
  FakeMeter meter;
  meter.values = {0};
  meter.status = RigStatus::NotAvailable;
  RigStrengthSource source(meter.reader());
  source.setPollMs(20);
  std::vector<QString> failures;
  source.failed = [&](const QString& m) { failures.push_back(m); };
  source.start();
  waitFor([] { return false; }, 200);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_TRUE(failures[0].startsWith(QStringLiteral("The radio cannot report its signal strength")))
      << failures[0].toStdString();
  EXPECT_FALSE(source.running());
  EXPECT_EQ(meter.reads, 1);
}

// A slow radio: reads are not stacked up behind one another, and an answer
// arriving after the source was destroyed is dropped.
TEST(RigStrengthSource, OneReadOutstandingAtATime) {
  int outstanding = 0, most = 0, reads = 0;
  auto source = std::make_unique<RigStrengthSource>([&](RigStrengthSource::StrengthDone done) {
    ++reads;
    most = std::max(most, ++outstanding);
    QTimer::singleShot(150, [&outstanding, done] {
      --outstanding;
      done(RigStatus::Ok, -20, {});
    });
  });
  source->setPollMs(20);
  source->start();
  waitFor([] { return false; }, 500);
  EXPECT_EQ(most, 1);
  EXPECT_GE(reads, 2);
  source.reset();
  waitFor([] { return false; }, 300);
}

TEST(RigStrengthSource, ThroughTheRadioThreadToHamlibsDummyRadio) {
  RadioControl radio;
  RadioSettings settings;
  settings.model = kRigModelDummy;
  radio.configure(settings);

  // With the Doppler control off the radio's link is closed: the meter says so.
  {
    RigStrengthSource source(radio);
    std::vector<QString> failures;
    source.failed = [&](const QString& m) { failures.push_back(m); };
    source.start();
    ASSERT_TRUE(waitFor([&] { return !failures.empty(); }, 5000));
    EXPECT_TRUE(failures[0].contains(QStringLiteral("not connected"))) << failures[0].toStdString();
  }

  bool connected = false;
  QObject::connect(&radio, &RadioControl::reported,
                   [&](const RadioReport& r) { connected = r.link == RadioLink::Connected; });
  TuneRequest request;
  request.mode = DopplerMode::ConstantOnMoon;
  radio.update(request);
  ASSERT_TRUE(waitFor([&] { return connected; }, 5000)) << "the dummy radio did not connect";

  RigStrengthSource source(radio);
  source.setIntegrationS(0.2);
  source.setPollMs(20);
  std::vector<NoiseReading> readings;
  std::vector<QString> failures;
  source.reading = [&](const NoiseReading& r) { readings.push_back(r); };
  source.failed = [&](const QString& m) { failures.push_back(m); };
  source.start();
  ASSERT_TRUE(waitFor([&] { return readings.size() >= 2 || !failures.empty(); }, 5000));
  ASSERT_TRUE(failures.empty()) << failures[0].toStdString();
  // The dummy's meter reads within the range of an S-meter (S0 .. S9+60 dB).
  EXPECT_LT(readings[0].dB, 60);
  EXPECT_GT(readings[0].dB, -60);
  source.stop();
}

}  // namespace
}  // namespace skyfollow::noise
