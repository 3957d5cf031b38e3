// Rotator moves held by the decoder's transmit periods, with the interface
// controller's simulator on the serial link, the precise Moon and an
// accelerated clock: no motor line while the decoder receives, the held
// correction as soon as it transmits, STOP and the arrows at once in any
// case, and a decoder that falls silent lifting the hold after 30 s.

#include <gtest/gtest.h>

#include <QUdpSocket>
#include <cmath>

#include "support/decoder_datagrams.h"
#include "support/simulated_controller_world.h"

namespace skyfollow::test {
namespace {

constexpr DateTime kUnixEpoch = 25569.0;  // 1970-01-01 in the program's day count

class DecoderHoldTest : public ::testing::Test, public SimulatedControllerWorld {
 protected:
  DecoderHoldTest() : SimulatedControllerWorld(52.8123, 6.3961, 15) {
    log_ = [this](const QString& line) {
      if (line.startsWith(QStringLiteral("C: source")) && line.contains(QStringLiteral("motors ")))
        motorLines.push_back({seconds_, line});
    };
    form.decoder.utcMs = [this] { return std::llround((clock.localNow() - kUnixEpoch) * 86400000.0); };
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    settings.enabled = true;
    settings.port = probe.localPort();
    settings.moves = MoveGate::WhileTransmitting;
  }

  // An hour when the Moon stands between 20 and 60 degrees for a while.
  DateTime moonUp() {
    for (DateTime t = encodeDateTime(2026, 3, 1); t < encodeDateTime(2026, 4, 1); t += 1.0 / 24) {
      moonAt(t);
      if (moon.GetElevation() > 25 && moon.GetElevation() < 55) return t;
    }
    ADD_FAILURE() << "no Moon";
    return 0;
  }

  // The decoder's messages as it sends them: a Status on every change and a
  // Heartbeat every 15 s, for `s` seconds.
  void decoderFor(double s, bool transmitting) {
    StatusFields f;
    f.transmitting = transmitting;
    f.dxCall = QStringLiteral("W5UN");
    f.dxGrid = QStringLiteral("EM13");
    f.dialHz = 0;
    form.decoder.link.receive(status(f), form.decoder.utcMs());
    for (double t = 0; t < s; t += 15) {
      form.decoder.link.receive(heartbeat(), form.decoder.utcMs());
      runFor(std::min(15.0, s - t));
    }
  }
  int motorLinesBetween(double from, double to) const {
    int n = 0;
    for (const auto& [t, line] : motorLines) n += t > from && t <= to;
    return n;
  }
  double azError() const { return std::fabs(std::remainder(double(s.AzTarget - s.AzInd), 360.0)); }
  double elError() const { return std::fabs(double(s.ElTarget - s.ElInd)); }

  // Start-up, the link up, Auto Track on the Moon and arrived (no hold yet).
  void onTheMoon() {
    start_ = moonUp();
    clock.setLocal(start_);
    // The antenna rests a few degrees from the Moon (the simulator turns it
    // at 0.2 degrees a second).
    options.azStartDeg = std::fmod(moon.GetAzimuth() + 357.0, 360.0);
    options.elStartDeg = moon.GetElevation() - 2.0;
    sim = ControllerSim(options);
    sim.log = log_;
    ASSERT_TRUE(form.run([this] { form.link.restart(); }));
    runFor(5);
    ASSERT_TRUE(sim.remote());
    form.fire("AutoControl", UiEvent::Click);
    ASSERT_TRUE(s.AutoControlOn);
    for (int i = 0; i < 6000 && d.color("AutoControl") != colors::Green; ++i) step();
    ASSERT_EQ(d.color("AutoControl"), colors::Green);
    form.decoder.apply(settings);
  }

  DecoderSettings settings;
  std::vector<std::pair<double, QString>> motorLines;
  std::function<void(const QString&)> log_;
};

TEST_F(DecoderHoldTest, NoMotorWhileReceivingAndTheCorrectionWhenTransmitting) {
  onTheMoon();
  // Four minutes of receive: the Moon runs ahead of the antenna by a degree.
  const double rxFrom = seconds_;
  decoderFor(240, false);
  // The first cycle after the Status holds; nothing moves from then on.
  EXPECT_EQ(motorLinesBetween(rxFrom + 1.0, seconds_), 0);
  EXPECT_EQ(sim.motorBits(), 0);
  EXPECT_TRUE(form.controller.lastHeld());
  EXPECT_TRUE(d.caption("DecoderState").contains("moves held"));
  EXPECT_GT(azError() + elError(), 0.3) << "the Moon moved on while the motors waited";

  // One transmit period: the correction at once, on target by its end.
  const double txFrom = seconds_;
  decoderFor(60, true);
  EXPECT_GT(motorLinesBetween(txFrom, txFrom + 1.0), 0) << "the held correction starts as the window opens";
  EXPECT_LE(azError(), 0.1 + 0.1 + 1e-9);
  EXPECT_LE(elError(), 0.1 + 0.1 + 1e-9);
  EXPECT_FALSE(d.caption("DecoderState").contains("moves held"));
  EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(DecoderHoldTest, StopAndArrowsActAtOnceWhateverTheHold) {
  onTheMoon();
  decoderFor(120, false);  // held, the antenna behind
  ASSERT_EQ(sim.motorBits(), 0);
  // The transmit period: the correction runs; STOP stops it at the next line.
  StatusFields tx;
  tx.transmitting = true;
  form.decoder.link.receive(status(tx), form.decoder.utcMs());
  for (int i = 0; i < 50 && sim.motorBits() == 0; ++i) step();
  ASSERT_NE(sim.motorBits(), 0);
  form.fire("STOP", UiEvent::Click);
  runFor(1);
  EXPECT_EQ(sim.motorBits(), 0);
  EXPECT_FALSE(s.AutoControlOn);
  // Receiving again: held for Auto Track, but the operator's arrow runs its motor.
  StatusFields rx;
  form.decoder.link.receive(status(rx), form.decoder.utcMs());
  runFor(1);
  form.run([this] { form.manual.CW(); });
  runFor(1);
  EXPECT_EQ(sim.motorBits() & 2, 2) << "CW runs while the decoder receives";
  form.fire("STOP", UiEvent::Click);
  runFor(1);
  EXPECT_EQ(sim.motorBits(), 0);
}

TEST_F(DecoderHoldTest, ASilentDecoderLiftsTheHoldAfter30Seconds) {
  onTheMoon();
  decoderFor(120, false);
  ASSERT_TRUE(form.controller.lastHeld());
  // The decoder's last Heartbeat; then it dies: no Close, nothing any more.
  form.decoder.link.receive(heartbeat(), form.decoder.utcMs());
  const double silentFrom = seconds_;
  runFor(29);
  EXPECT_EQ(motorLinesBetween(silentFrom, seconds_), 0) << "still held within the 30 s";
  runFor(31);
  EXPECT_FALSE(form.controller.lastHeld());
  EXPECT_EQ(form.decoder.link.state(), DecoderLink::State::Silent);
  EXPECT_GT(motorLinesBetween(silentFrom + 29, silentFrom + 31.5), 0) << "tracking goes on at once";
  EXPECT_LE(azError(), 0.1 + 0.1 + 1e-9);
  EXPECT_EQ(d.caption("DecoderState"), "Decoder:\nno heartbeat");
}

}  // namespace
}  // namespace skyfollow::test
