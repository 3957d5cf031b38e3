#include "rotator/packet_answerer.h"

#include <QMutexLocker>

namespace skyfollow {

void PacketAnswerer::publish(const RotatorRequest& request, DateTime cycleUtc, bool releasing) {
  QMutexLocker lock(&mutex_);
  inputs_.azSourceDeg = request.azSourceDeg;
  inputs_.elSourceDeg = request.elSourceDeg;
  inputs_.motorCW = request.cw;
  inputs_.motorCCW = request.ccw;
  inputs_.motorUp = request.up;
  inputs_.motorDown = request.down;
  inputs_.cycleUtc = cycleUtc;
  releasing_ = releasing;
}

void PacketAnswerer::setRequests(bool linkStart, bool release, bool clockSet) {
  QMutexLocker lock(&mutex_);
  inputs_.cmdDPending = linkStart;
  inputs_.cmdEPending = release;
  inputs_.clockSetPending = clockSet;
}

void PacketAnswerer::setFraming(const QByteArray& start, const QByteArray& stop) {
  QMutexLocker lock(&mutex_);
  framer_.setStart(start);
  framer_.setStop(stop);
}

void PacketAnswerer::clearFraming() {
  QMutexLocker lock(&mutex_);
  framer_.clear();
}

PacketAnswerer::Result PacketAnswerer::receive(const QByteArray& bytes) {
  QMutexLocker lock(&mutex_);
  Result r;
  for (const QByteArray& frame : framer_.feed(bytes)) {
    const LineInputs before = inputs_;
    AnsweredPacket p;
    p.answer = answerPacket(QString::fromLatin1(frame), inputs_, releasing_);
    p.status = inputs_.interfaceStatus;
    p.linkStartDone = before.cmdDPending && !inputs_.cmdDPending;
    p.releaseDone = before.cmdEPending && !inputs_.cmdEPending;
    p.clockDone = before.clockSetPending && !inputs_.clockSetPending;
    if (p.answer.reply) r.replies += p.answer.reply->toBytes();
    r.packets.append(p);
    // After the confirmed release nothing more is answered.
    if (p.answer.released) break;
  }
  return r;
}

}  // namespace skyfollow
