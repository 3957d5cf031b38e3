#pragma once
// PacketAnswerer: answers the controller's position packets on the serial
// port's own thread, the moment they arrive, so that a reply never waits for
// the GUI thread to finish a repaint, a cycle or a dialog.
//
// It owns the handshake requests (D, E, clock) of the link: the GUI thread
// raises them, only the packets it answers clear them, and the GUI thread
// reads them back (requests()) rather than keeping a copy of its own that
// could undo an acknowledgement. Everything else the answers depend on - the
// source position and motor flags, the cycle's UTC instant, whether a
// release is under way - the GUI thread publishes whole, each time its event
// loop falls idle, and together with every start of the link (start()),
// before the port opens. A start's unasked line waits here until the port's
// thread writes it (takeUnasked()); a packet answered before that takes it
// along in front of its reply, so no reply that sees the new requests can
// overtake it on the wire.
//
// All members may be called from any thread.

#include <QByteArray>
#include <QList>
#include <QMutex>

#include "rotator/interface_protocol.h"
#include "rotator/rotator_backend.h"

namespace skyfollow {

// One packet as it was answered.
struct AnsweredPacket {
  PacketAnswer answer;
  int status = 0;  // the packet's status, 0 when it was ignored
};

// What the answers depend on besides the handshake requests.
struct AnswerInputs {
  RotatorRequest request;
  DateTime cycleUtc = 0;   // the instant clock lines carry
  bool releasing = false;  // a release is under way: its acknowledgement gets no reply
};

class PacketAnswerer {
 public:
  // What receive() returns: the bytes to write now (a waiting unasked line,
  // then every reply, in order) and the packets answered.
  struct Result {
    QByteArray replies;
    QList<AnsweredPacket> packets;
    bool accepted() const {
      for (const AnsweredPacket& p : packets)
        if (p.answer.packet) return true;
      return false;
    }
  };

  void publish(const AnswerInputs& inputs);
  // One step of the GUI thread, seen whole here: the inputs, the requests
  // the start raises, and its unasked line queued for the port's thread.
  void start(const AnswerInputs& inputs, const LinkStart& start);
  // The requests as they stand.
  LinkRequests requests() const;
  // The unasked lines not yet written, taken for writing.
  QByteArray takeUnasked();
  // A connection begins (or ends): the framing buffer and an unasked line
  // meant for the last one are dropped.
  void newConnection();
  // Framing strings; a change empties the framing buffer.
  void setFraming(const QByteArray& start, const QByteArray& stop);

  // Frames `bytes` and answers every complete packet.
  Result receive(const QByteArray& bytes);

 private:
  void setInputs(const AnswerInputs& inputs);

  mutable QMutex mutex_;
  PacketFramer framer_;
  LineInputs inputs_;
  bool releasing_ = false;
  QByteArray unasked_;
};

}  // namespace skyfollow
