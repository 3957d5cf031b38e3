#pragma once
// When the rotator's motors may run, by the decoder's transmit periods.
//
// Motor and relay noise spoils weak signals; an EME operator may let the
// antenna move only while the station transmits, or only in the last seconds
// of each receive period (the decoder has its audio by then). The periods are
// the decoder's T/R periods counted from 00:00 UTC, as the decoder counts them.

#include <QString>
#include <cstdint>

namespace skyfollow {

enum class MoveGate : std::uint8_t {
  AnyTime,            // no hold (the default)
  WhileTransmitting,  // only while the decoder transmits
  EndOfReceive,       // only in the last N seconds of each receive period
};

// The settings key of a gate and back; unknown text gives AnyTime.
QString moveGateKey(MoveGate gate);
MoveGate moveGateFromKey(const QString& key);

// A period length the decoder did not give (0, or 0xFFFFFFFF for modes
// without a period setting such as JT65): the EME modes' minute.
inline constexpr std::uint32_t kDefaultTrPeriodS = 60;
inline constexpr std::uint32_t kLongestTrPeriodS = 1800;

struct MoveGateInput {
  MoveGate gate = MoveGate::AnyTime;
  int lastSeconds = 5;           // EndOfReceive: the window at the end of the period
  bool linked = false;           // the decoder has been heard from lately
  bool transmitting = false;     // its latest Status
  std::uint32_t trPeriodS = 0;   // its latest Status; 0 unknown
  std::int64_t utcMs = 0;        // now, ms since 1970-01-01 00:00 UTC
};

// True while the motors must stay off. Never true without a live decoder:
// a decoder that stops never stops the tracking.
bool movesHeld(const MoveGateInput& in);

}  // namespace skyfollow
