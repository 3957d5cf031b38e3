#pragma once
// PacketAnswerer: answers the controller's position packets on the serial
// port's own thread, the moment they arrive, so that a reply never waits for
// the GUI thread to finish a repaint, a cycle or a dialog.
//
// The GUI thread publishes what the answers depend on - the source position
// and motor flags, the cycle's UTC instant and whether a release is under way
// - each time its event loop falls idle, and the handshake requests (D, E,
// clock) at once when it raises them. Whenever the GUI thread is idle the
// published inputs therefore equal its state, and a packet that arrives while
// it is busy is answered as it would have been just before. The port's thread
// hands the received bytes to receive(), writes the replies it returns and
// passes the answered packets back to the GUI thread, which shows the
// position and takes over the handshake transitions.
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
  int status = 0;             // the packet's status, 0 when it was ignored
  bool linkStartDone = false; // the D request ended with this packet
  bool releaseDone = false;   // the E request ended with this packet
  bool clockDone = false;     // the clock request ended with this packet
};

class PacketAnswerer {
 public:
  // What receive() returns: the bytes to write now (every reply, in order)
  // and the packets answered.
  struct Result {
    QByteArray replies;
    QList<AnsweredPacket> packets;
    bool accepted() const {
      for (const AnsweredPacket& p : packets)
        if (p.answer.packet) return true;
      return false;
    }
  };

  // The inputs of the answers other than the handshake requests.
  void publish(const RotatorRequest& request, DateTime cycleUtc, bool releasing);
  // The handshake requests as the GUI thread holds them now.
  void setRequests(bool linkStart, bool release, bool clockSet);
  // Framing strings; a change empties the framing buffer.
  void setFraming(const QByteArray& start, const QByteArray& stop);
  // Empties the framing buffer (the port was reopened).
  void clearFraming();

  // Frames `bytes` and answers every complete packet.
  Result receive(const QByteArray& bytes);

 private:
  QMutex mutex_;
  PacketFramer framer_;
  LineInputs inputs_;
  bool releasing_ = false;
};

}  // namespace skyfollow
