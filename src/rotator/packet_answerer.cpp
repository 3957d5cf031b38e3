/*
 * Keeps the framer, the line inputs and the queued unasked bytes behind one mutex, so the GUI
 * thread's publishes and the port thread's receives never see half an update. publish and start
 * overwrite the inputs. start may also queue an unasked line, which whichever comes first drains:
 * takeUnasked or the next receive. receive feeds bytes to the framer, answers each complete frame
 * against the current inputs and puts the replies after any drained unasked line.
 */
#include "rotator/packet_answerer.h"

#include <QMutexLocker>
#include <utility>

namespace skyfollow {

// Assigns only the source, motor flags and cycle instant; every other field of inputs_, such as
// the pending requests, keeps its value. Callers hold mutex_.
void PacketAnswerer::setInputs(const AnswerInputs& inputs) {
  const RotatorRequest& r = inputs.request;
  inputs_.azSourceDeg = r.azSourceDeg;
  inputs_.elSourceDeg = r.elSourceDeg;
  inputs_.motorCW = r.cw;
  inputs_.motorCCW = r.ccw;
  inputs_.motorUp = r.up;
  inputs_.motorDown = r.down;
  inputs_.cycleUtc = inputs.cycleUtc;
  releasing_ = inputs.releasing;
}

void PacketAnswerer::publish(const AnswerInputs& inputs) {
  QMutexLocker lock(&mutex_);
  setInputs(inputs);
}

void PacketAnswerer::start(const AnswerInputs& inputs, const LinkStart& start) {
  QMutexLocker lock(&mutex_);
  setInputs(inputs);
  // Appended rather than assigned, so a line from an earlier start that has not been taken yet
  // stays in front of this one.
  if (const std::optional<CommandLine> line = applyLinkStart(inputs_, start)) unasked_ += line->toBytes();
}

LinkRequests PacketAnswerer::requests() const {
  QMutexLocker lock(&mutex_);
  return LinkRequests{inputs_.cmdDPending, inputs_.cmdEPending, inputs_.clockSetPending};
}

QByteArray PacketAnswerer::takeUnasked() {
  QMutexLocker lock(&mutex_);
  return std::exchange(unasked_, QByteArray());
}

void PacketAnswerer::newConnection() {
  QMutexLocker lock(&mutex_);
  framer_.clear();
  unasked_.clear();
}

void PacketAnswerer::setFraming(const QByteArray& start, const QByteArray& stop) {
  QMutexLocker lock(&mutex_);
  framer_.setStart(start);
  framer_.setStop(stop);
}

PacketAnswerer::Result PacketAnswerer::receive(const QByteArray& bytes) {
  QMutexLocker lock(&mutex_);
  Result r;
  // Taking the waiting line here also empties it, so a later takeUnasked finds nothing and cannot
  // write it twice.
  r.replies = std::exchange(unasked_, QByteArray());
  for (const QByteArray& frame : framer_.feed(bytes)) {
    AnsweredPacket p;
    p.answer = answerPacket(QString::fromLatin1(frame), inputs_, releasing_);
    // Read after answerPacket, so it is what answering this frame left in inputs_.
    p.status = inputs_.interfaceStatus;
    if (p.answer.reply) r.replies += p.answer.reply->toBytes();
    r.packets.append(p);
    // After the confirmed release nothing more is answered.
    if (p.answer.released) break;
  }
  return r;
}

}  // namespace skyfollow
