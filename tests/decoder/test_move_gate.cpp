// When the motors may run by the decoder's transmit periods.

#include <gtest/gtest.h>

#include "decoder/decoder_link.h"
#include "decoder/move_gate.h"
#include "support/decoder_datagrams.h"

namespace skyfollow::test {
namespace {

constexpr std::int64_t kMinuteMs = 60'000;
// 2026-12-13 04:00:00 UTC: a whole minute (and a whole 120 s period).
constexpr std::int64_t kT0 = 1'797'134'400'000;

TEST(MoveGate, HoldsByGateTransmittingAndPeriod) {
  struct Row {
    MoveGate gate;
    bool linked, transmitting;
    std::uint32_t periodS;
    std::int64_t intoMs;
    bool held;
  };
  const Row rows[] = {
      {MoveGate::AnyTime, true, false, 60, 0, false},
      {MoveGate::WhileTransmitting, true, false, 60, 10'000, true},
      {MoveGate::WhileTransmitting, true, true, 60, 10'000, false},
      {MoveGate::WhileTransmitting, false, false, 60, 10'000, false},  // no decoder: never held
      // last 5 s of a 60 s receive period: 55.000 s on
      {MoveGate::EndOfReceive, true, false, 60, 54'999, true},
      {MoveGate::EndOfReceive, true, false, 60, 55'000, false},
      {MoveGate::EndOfReceive, true, false, 60, 59'999, false},
      {MoveGate::EndOfReceive, true, false, 60, 60'000, true},  // the next period begins
      {MoveGate::EndOfReceive, true, true, 60, 57'000, true},   // transmitting: no receive period
      {MoveGate::EndOfReceive, true, false, 120, 100'000, true},
      {MoveGate::EndOfReceive, true, false, 120, 116'000, false},
      {MoveGate::EndOfReceive, true, false, 0, 56'000, false},  // period unknown: a minute
      {MoveGate::EndOfReceive, true, false, 0xFFFFFFFFu, 54'000, true},  // JT65's "no period"
      {MoveGate::EndOfReceive, true, false, 0xFFFFFFFFu, 56'000, false},
      {MoveGate::EndOfReceive, false, false, 60, 10'000, false},
  };
  for (const Row& r : rows) {
    const MoveGateInput in{r.gate, 5, r.linked, r.transmitting, r.periodS, kT0 + r.intoMs};
    EXPECT_EQ(movesHeld(in), r.held) << moveGateKey(r.gate).toStdString() << " linked " << r.linked << " tx "
                                     << r.transmitting << " period " << r.periodS << " at " << r.intoMs << " ms";
  }
}

TEST(MoveGate, KeysRoundTripAndUnknownIsAnyTime) {
  for (MoveGate g : {MoveGate::AnyTime, MoveGate::WhileTransmitting, MoveGate::EndOfReceive})
    EXPECT_EQ(moveGateFromKey(moveGateKey(g)), g);
  EXPECT_EQ(moveGateFromKey(QStringLiteral("whiletransmitting")), MoveGate::WhileTransmitting);
  EXPECT_EQ(moveGateFromKey(QStringLiteral("sometimes")), MoveGate::AnyTime);
}

// The link's states and its hold: heard, silent after 30 s, a Close at once.
TEST(DecoderLinkState, SilenceAndCloseLiftTheHold) {
  DecoderLink link;
  std::vector<DecoderLink::State> seen;
  link.stateChanged = [&](DecoderLink::State s) { seen.push_back(s); };
  link.receive(heartbeat(), kT0);  // off: ignored
  EXPECT_EQ(link.state(), DecoderLink::State::Off);
  link.setEnabled(true, kT0);
  EXPECT_EQ(link.state(), DecoderLink::State::Waiting);
  link.receive(heartbeat(), kT0);
  EXPECT_EQ(link.state(), DecoderLink::State::Linked);
  EXPECT_FALSE(link.movesHeld(MoveGate::WhileTransmitting, 5, kT0)) << "no Status yet";
  link.receive(status(StatusFields{}), kT0 + 1000);
  EXPECT_TRUE(link.movesHeld(MoveGate::WhileTransmitting, 5, kT0 + 1000));

  link.tick(kT0 + 1000 + 29'999);
  EXPECT_EQ(link.state(), DecoderLink::State::Linked);
  EXPECT_TRUE(link.movesHeld(MoveGate::WhileTransmitting, 5, kT0 + 1000 + 29'999));
  // Even before the watchdog runs, 30 s of silence hold nothing.
  EXPECT_FALSE(link.movesHeld(MoveGate::WhileTransmitting, 5, kT0 + 1000 + 30'000));
  link.tick(kT0 + 1000 + 30'000);
  EXPECT_EQ(link.state(), DecoderLink::State::Silent);
  link.tick(kT0 + 1000 + 60'000);  // one change, not a storm
  EXPECT_EQ(seen, (std::vector{DecoderLink::State::Waiting, DecoderLink::State::Linked, DecoderLink::State::Silent}));

  link.receive(status(StatusFields{}), kT0 + 2 * kMinuteMs);
  EXPECT_TRUE(link.movesHeld(MoveGate::WhileTransmitting, 5, kT0 + 2 * kMinuteMs));
  link.receive(closeMessage(), kT0 + 2 * kMinuteMs + 1);
  EXPECT_EQ(link.state(), DecoderLink::State::Silent);
  EXPECT_FALSE(link.movesHeld(MoveGate::WhileTransmitting, 5, kT0 + 2 * kMinuteMs + 2));
}

TEST(DecoderLinkState, RefusedDatagramsAreCountedAndChangeNothing) {
  DecoderLink link;
  link.setEnabled(true, kT0);
  int statuses = 0;
  link.statusReceived = [&](const DecoderStatus&) { ++statuses; };
  for (int i = 0; i < 1000; ++i) link.receive(QByteArray(i % 40, static_cast<char>(i)), kT0 + i);
  EXPECT_EQ(link.refused(), 1000u);
  EXPECT_EQ(statuses, 0);
  EXPECT_EQ(link.state(), DecoderLink::State::Waiting);
}

}  // namespace
}  // namespace skyfollow::test
