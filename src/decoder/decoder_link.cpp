/*
 * Turns the decoder's datagrams and a caller-supplied millisecond clock into the link state, the
 * latest Status and the hold decision for rotator moves. receive parses each datagram and records
 * the sender id, the time it was heard and the status. tick, called regularly, turns a Linked link
 * Silent after kSilenceMs without a Heartbeat or Status. setState is the one place that changes
 * state_, and it fires stateChanged only on a real change.
 */
#include "decoder/decoder_link.h"

#include "decoder/decoder_log.h"

namespace skyfollow {

// Switching on or off drops the last Status and restarts the silence clock at nowMs, so a Status
// from before cannot hold moves after the link is switched back on.
void DecoderLink::setEnabled(bool on, std::int64_t nowMs) {
  if (on == enabled()) return;
  hasStatus_ = false;
  status_ = DecoderStatus{};
  lastHeardMs_ = nowMs;
  setState(on ? State::Waiting : State::Off);
}

void DecoderLink::setState(State s) {
  if (s == state_) return;
  state_ = s;
  if (stateChanged) stateChanged(s);
}

void DecoderLink::heard(std::int64_t nowMs) {
  lastHeardMs_ = nowMs;
  // Logs only on the transition into Linked, so a steady stream of heartbeats writes one line.
  if (state_ != State::Linked) qCInfo(lcDecoder) << "decoder" << id_ << "linked";
  setState(State::Linked);
}

void DecoderLink::receive(QByteArrayView datagram, std::int64_t nowMs) {
  if (state_ == State::Off) return;
  qCDebug(lcDecoderRaw) << datagram.toByteArray().toHex(' ');
  const DecoderMessage m = parseDecoderMessage(datagram);
  switch (m.kind) {
    case DecoderMessage::Kind::Refused:
      ++refused_;
      ++refusedSinceLog_;
      // The first refusal is logged at once, and later ones accumulate until kRefusalLogMs has
      // passed. For example, refusals at 0, 3 and 12 s give lines at 0 s (count 1) and at 12 s
      // (count 2).
      if (!refusalLogged_ || nowMs - lastRefusalLogMs_ >= kRefusalLogMs) {
        qCWarning(lcDecoder).noquote() << QStringLiteral("dropped %1 datagram(s) that are no decoder message; latest: %2")
                                              .arg(refusedSinceLog_)
                                              .arg(m.refusal);
        refusalLogged_ = true;
        lastRefusalLogMs_ = nowMs;
        refusedSinceLog_ = 0;
      }
      return;
    case DecoderMessage::Kind::Ignored:
      return;
    case DecoderMessage::Kind::Heartbeat:
      id_ = m.id;
      heard(nowMs);
      return;
    case DecoderMessage::Kind::Status:
      id_ = m.id;
      heard(nowMs);
      hasStatus_ = true;
      status_ = m.status;
      if (statusReceived) statusReceived(status_);
      return;
    case DecoderMessage::Kind::Close:
      if (state_ == State::Linked)
        qCInfo(lcDecoder) << "decoder" << m.id << "closed: rotator moves are not held any more";
      hasStatus_ = false;
      status_ = DecoderStatus{};
      setState(State::Silent);
      return;
  }
}

void DecoderLink::tick(std::int64_t nowMs) {
  // Only a Linked link can fall silent; Waiting never times out here.
  if (state_ != State::Linked || nowMs - lastHeardMs_ < kSilenceMs) return;
  qCWarning(lcDecoder) << "no heartbeat from the decoder for 30 s: rotator moves are not held any more";
  // Clears only transmitting, so the rest of the last Status stays readable while the link is
  // Silent.
  status_.transmitting = false;
  setState(State::Silent);
}

bool DecoderLink::movesHeld(MoveGate gate, int lastSeconds, std::int64_t nowMs) const {
  // Checks the age itself, so moves stop being held at kSilenceMs even when tick has not run yet.
  const bool live = state_ == State::Linked && nowMs - lastHeardMs_ < kSilenceMs;
  return skyfollow::movesHeld(MoveGateInput{gate, lastSeconds, live && hasStatus_, status_.transmitting,
                                            status_.trPeriodS, nowMs});
}

}  // namespace skyfollow
