// libFuzzer target for what the serial port delivers: a byte stream cut into
// reads of any size is framed into position packets, each packet is parsed
// and answered. The framing buffer never grows past its limit, and every
// reply is a well-formed command line whose checksum adds up.
#include <QByteArray>
#include <QList>
#include <cstdint>
#include <cstdlib>

#include "rotator/interface_protocol.h"
#include "rotator/packet_answerer.h"

using namespace skyfollow;

namespace {

void checkReplies(const QByteArray& replies) {
  for (const QByteArray& line : replies.split('\r')) {
    if (line.isEmpty()) continue;
    const QList<QByteArray> f = line.split(' ');
    if (f.size() != 5) std::abort();
    long sum = 0;
    for (int i = 0; i < 4; ++i) {
      bool ok = false;
      const long v = f[i].toLong(&ok);
      if (!ok || v < 0 || v > 65535) std::abort();
      sum += v;
    }
    bool ok = false;
    if (f[4].toLong(&ok) != (sum & 0xFFFF) || !ok) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first two bytes choose the handshake state and the read size.
  const uint8_t state = data[0];
  const size_t chunk = 1 + data[1] % 64;
  data += 2;
  size -= 2;

  PacketAnswerer answerer;
  answerer.setFraming("A ", "\r");
  AnswerInputs inputs;
  inputs.request.azSourceDeg = (state >> 3) * 11.25L;
  inputs.request.elSourceDeg = (state & 8) ? -1.5L : 45.0L;
  inputs.request.cw = state & 16;
  inputs.request.up = state & 32;
  inputs.cycleUtc = 41927.5;
  inputs.releasing = state & 64;
  LinkStart start;
  start.raiseFirst = LinkRequests{(state & 1) != 0, (state & 2) != 0, (state & 4) != 0};
  start.unaskedLine = state & 128;
  answerer.start(inputs, start);

  PacketFramer framer;
  for (size_t at = 0; at < size; at += chunk) {
    const QByteArray bytes(reinterpret_cast<const char*>(data + at), static_cast<qsizetype>(std::min(chunk, size - at)));
    const PacketAnswerer::Result r = answerer.receive(bytes);
    checkReplies(r.replies);
    for (const QByteArray& frame : framer.feed(bytes)) (void)parsePositionPacket(QString::fromLatin1(frame));
    if (framer.buffer().size() > PacketFramer::kBufferLimit) std::abort();
  }
  return 0;
}
