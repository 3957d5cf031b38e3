// libFuzzer target for the decoder program's datagrams: every input is read
// in bounded time as a message or refused with a reason; what is read never
// holds more text than the datagram had bytes, and the link that counts and
// logs refusals survives any sequence of them.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "decoder/decoder_link.h"
#include "decoder/decoder_message.h"

using namespace skyfollow;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const DecoderMessage m = parseDecoderMessage(bytes);
  if (m.kind == DecoderMessage::Kind::Refused && m.refusal.isEmpty()) std::abort();
  if (m.kind != DecoderMessage::Kind::Refused && (m.schema < 2 || m.schema > 3)) std::abort();
  const DecoderStatus& s = m.status;
  const qsizetype text = m.id.size() + m.version.size() + m.revision.size() + s.mode.size() + s.dxCall.size() +
                         s.report.size() + s.txMode.size() + s.deCall.size() + s.deGrid.size() + s.dxGrid.size() +
                         s.subMode.size() + s.configurationName.size();
  if (text > static_cast<qsizetype>(size)) std::abort();

  static DecoderLink link;
  static std::int64_t now = 0;
  if (!link.enabled()) link.setEnabled(true, now);
  link.receive(bytes, now += 1000);
  link.tick(now);
  (void)link.movesHeld(MoveGate::EndOfReceive, 5, now);
  return 0;
}
