/*
 * Turns a gate setting into its settings text and back, and decides from one snapshot of the
 * decoder's state whether the rotator's motors must wait. movesHeld is a pure function of
 * MoveGateInput and keeps no state between calls.
 */
#include "decoder/move_gate.h"

#include <algorithm>

namespace skyfollow {

QString moveGateKey(MoveGate gate) {
  switch (gate) {
    case MoveGate::AnyTime: return QStringLiteral("AnyTime");
    case MoveGate::WhileTransmitting: return QStringLiteral("WhileTransmitting");
    case MoveGate::EndOfReceive: return QStringLiteral("EndOfReceive");
  }
  return QStringLiteral("AnyTime");
}

// Only the two non-default gates are tried, so any other text, "AnyTime" itself included, falls
// through to AnyTime.
MoveGate moveGateFromKey(const QString& key) {
  for (MoveGate g : {MoveGate::WhileTransmitting, MoveGate::EndOfReceive})
    if (key.compare(moveGateKey(g), Qt::CaseInsensitive) == 0) return g;
  return MoveGate::AnyTime;
}

bool movesHeld(const MoveGateInput& in) {
  if (!in.linked) return false;
  switch (in.gate) {
    case MoveGate::AnyTime: return false;
    case MoveGate::WhileTransmitting: return !in.transmitting;
    case MoveGate::EndOfReceive: {
      if (in.transmitting) return true;
      // Modes without a period of their own (JT65, JT4) send 0xFFFFFFFF.
      const bool known = in.trPeriodS > 0 && in.trPeriodS <= kLongestTrPeriodS;
      const std::int64_t periodMs = std::int64_t{known ? in.trPeriodS : kDefaultTrPeriodS} * 1000;
      // A window of 0 or less holds the whole receive period, and one as long as the period or
      // longer never holds.
      const std::int64_t windowMs = std::clamp<std::int64_t>(std::int64_t{in.lastSeconds} * 1000, 0, periodMs);
      // With a 60 s period and the default 5 s window, 57000 ms into the period is not below
      // 55000, so the motors may run; 30000 ms in, they are held. C++ % keeps the sign of a time
      // before 1970, hence the correction below.
      std::int64_t intoMs = in.utcMs % periodMs;
      if (intoMs < 0) intoMs += periodMs;
      return intoMs < periodMs - windowMs;
    }
  }
  return false;
}

}  // namespace skyfollow
