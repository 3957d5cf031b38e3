#pragma once
// DecoderLink: what SkyFollow knows of the decoder program, from its
// datagrams and the clock; free of sockets and widgets.
//
// States: Off (the link is switched off), Waiting (on, nothing heard yet),
// Linked (a Heartbeat or Status within the last 30 s), Silent (heard before,
// then 30 s without a Heartbeat or Status, or a Close). Silence is one state
// change and one log line, never a storm. Refused datagrams are counted and
// logged at most once every 10 s with the count since the last line.
//
// Whether the rotator's moves are held follows from the move gate
// (decoder/move_gate.h) and the latest Status, and only while Linked.

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <functional>

#include "decoder/decoder_message.h"
#include "decoder/move_gate.h"

namespace skyfollow {

class DecoderLink {
 public:
  enum class State { Off, Waiting, Linked, Silent };
  static constexpr std::int64_t kSilenceMs = 30'000;
  static constexpr std::int64_t kRefusalLogMs = 10'000;

  void setEnabled(bool on, std::int64_t nowMs);
  bool enabled() const { return state_ != State::Off; }

  // One datagram as it arrived. Malformed ones are dropped (counted, logged).
  void receive(QByteArrayView datagram, std::int64_t nowMs);
  // The watchdog; call it every few hundred ms.
  void tick(std::int64_t nowMs);

  State state() const { return state_; }
  bool hasStatus() const { return hasStatus_; }
  const DecoderStatus& status() const { return status_; }
  const QString& senderId() const { return id_; }
  std::uint64_t refused() const { return refused_; }

  // Moves held now, by `gate` and the decoder's latest Status.
  bool movesHeld(MoveGate gate, int lastSeconds, std::int64_t nowMs) const;

  // A Status arrived (every one, also when nothing changed).
  std::function<void(const DecoderStatus&)> statusReceived;
  // The state changed.
  std::function<void(State)> stateChanged;

 private:
  void setState(State s);
  void heard(std::int64_t nowMs);

  State state_ = State::Off;
  std::int64_t lastHeardMs_ = 0;
  bool hasStatus_ = false;
  DecoderStatus status_;
  QString id_;
  std::uint64_t refused_ = 0;
  std::uint64_t refusedSinceLog_ = 0;
  std::int64_t lastRefusalLogMs_ = 0;
  bool refusalLogged_ = false;
};

}  // namespace skyfollow
