#pragma once
// RotctlSession: one rotctld client's conversation, free of sockets. Bytes in,
// reply bytes out: the session cuts the stream into lines, parses each
// (rotator/rotctl_command.h), lets the program act through RotctlHandler and
// formats the reply. A line longer than kMaxLineBytes is answered "RPRT -1"
// and skipped up to its line feed, so a client cannot make the buffer grow.

#include <QByteArray>
#include <functional>

#include "rotator/rotctl_command.h"
#include "rotator/rotator_backend.h"

namespace skyfollow {

// What the program does for a remote client. Each hook returns an RPRT code;
// a hook left empty answers "not implemented".
struct RotctlHandler {
  std::function<RotatorReport()> position;            // get_pos
  std::function<int(double azDeg, double elDeg)> setTarget;  // set_pos
  std::function<int()> stop;
  std::function<int()> park;
  std::function<int(int direction, int speed)> move;
  QByteArray info = "SkyFollow";                     // get_info
};

class RotctlSession {
 public:
  static constexpr int kMaxLineBytes = 256;

  explicit RotctlSession(const RotctlHandler& handler) : handler_(handler) {}

  struct Output {
    QByteArray reply;
    bool close = false;  // the client said q / Q; close after sending `reply`
  };
  // Feeds received bytes; returns the replies to every line they complete.
  Output feed(QByteArrayView bytes);

  // Runs one parsed command against the handler.
  static RotctlOutcome execute(const RotctlCommand& command, const RotctlHandler& handler);

 private:
  const RotctlHandler& handler_;
  QByteArray line_;
  bool skipping_ = false;  // inside an over-long line, up to its line feed
  bool closed_ = false;
};

}  // namespace skyfollow
