/*
 * Decodes one decoder datagram into a DecoderMessage, refusing malformed input with a reason
 * instead of throwing. parseDecoderMessage copies the bytes, reads the header (magic, schema,
 * type, id) through a FieldReader, then reads the fields of the type. FieldReader wraps a QBuffer
 * and a big-endian QDataStream and latches the first failure. Every later read then returns false,
 * and failure() keeps that first reason.
 */
#include "decoder/decoder_message.h"

#include <QBuffer>
#include <QDataStream>

namespace skyfollow {

namespace {

// Reads fields in turn; the first one that does not fit ends the reading and
// everything after it reads as missing.
class FieldReader {
 public:
  explicit FieldReader(const QByteArray& bytes) : buffer_(const_cast<QByteArray*>(&bytes)) {
    buffer_.open(QIODevice::ReadOnly);
    stream_.setDevice(&buffer_);
    stream_.setByteOrder(QDataStream::BigEndian);
  }

  bool ok() const { return ok_; }
  bool atEnd() const { return buffer_.bytesAvailable() == 0; }
  const QString& failure() const { return failure_; }

  template <typename T>
  bool number(T& value, const char* field) {
    if (!ok_) return false;
    // The remaining bytes are checked before reading, so a short field is reported as truncated
    // rather than left to the stream's status.
    if (buffer_.bytesAvailable() < static_cast<qint64>(sizeof(T))) return fail(field, "truncated");
    stream_ >> value;
    // True when the stream read cleanly; otherwise fail records the reason and the expression
    // yields false.
    return stream_.status() == QDataStream::Ok || fail(field, "unreadable");
  }

  bool flag(bool& value, const char* field) {
    quint8 b = 0;
    if (!number(b, field)) return false;
    value = b != 0;
    return true;
  }

  // A quint32 byte count (0xFFFFFFFF: null) and that many bytes of UTF-8.
  bool utf8(QString& value, const char* field) {
    quint32 length = 0;
    if (!number(length, field)) return false;
    if (length == 0xFFFFFFFFu) {
      value = QString();
      return true;
    }
    // The declared length is checked against the bytes left before allocating. For example, a
    // length of 0xFFFFFFFE in a 20-byte datagram is refused without a large buffer being made.
    if (static_cast<qint64>(length) > buffer_.bytesAvailable()) return fail(field, "longer than the datagram");
    QByteArray bytes(static_cast<qsizetype>(length), Qt::Uninitialized);
    if (length > 0 && stream_.readRawData(bytes.data(), static_cast<int>(length)) != static_cast<int>(length))
      return fail(field, "truncated");
    value = QString::fromUtf8(bytes);
    return true;
  }

 private:
  bool fail(const char* field, const char* what) {
    ok_ = false;
    failure_ = QStringLiteral("%1 %2").arg(QLatin1String(field), QLatin1String(what));
    return false;
  }

  QBuffer buffer_;
  QDataStream stream_;
  bool ok_ = true;
  QString failure_;
};

DecoderMessage refused(const QString& why) {
  DecoderMessage m;
  m.kind = DecoderMessage::Kind::Refused;
  m.refusal = why;
  return m;
}

}  // namespace

DecoderMessage parseDecoderMessage(QByteArrayView datagram) {
  // The size check comes before the copy, so at most kDecoderMaxDatagram bytes are ever copied.
  if (datagram.size() > kDecoderMaxDatagram) return refused(QStringLiteral("datagram too long"));
  const QByteArray bytes = datagram.toByteArray();
  FieldReader in(bytes);
  DecoderMessage m;
  quint32 magic = 0;
  if (!in.number(magic, "magic")) return refused(in.failure());
  if (magic != kDecoderMagic) return refused(QStringLiteral("wrong magic number"));
  if (!in.number(m.schema, "schema")) return refused(in.failure());
  // Only schemas 2 and 3 pass; any other value is refused with the number in the reason.
  if (m.schema < 2 || m.schema > 3) return refused(QStringLiteral("unknown schema %1").arg(m.schema));
  // The id is read before the type is examined, so even a message that ends up Ignored needs a
  // well-formed id.
  if (!in.number(m.type, "type") || !in.utf8(m.id, "id")) return refused(in.failure());

  // A type value outside the enum matches no case and leaves the switch, reaching Ignored below.
  switch (static_cast<DecoderMessageType>(m.type)) {
    case DecoderMessageType::Heartbeat:
      // Version and revision came later than the schema; a bare one is fine.
      if (!in.number(m.maxSchema, "maximum schema")) return refused(in.failure());
      // Each optional string is read only while bytes remain. A failure in version stops revision
      // through the ok() check.
      if (!in.atEnd()) in.utf8(m.version, "version");
      if (in.ok() && !in.atEnd()) in.utf8(m.revision, "revision");
      if (!in.ok()) return refused(in.failure());
      m.kind = DecoderMessage::Kind::Heartbeat;
      return m;
    case DecoderMessageType::Status: {
      DecoderStatus& s = m.status;
      quint64 dial = 0;
      // Up to the DX grid's predecessors every sender has them all.
      const bool head = in.number(dial, "dial frequency") && in.utf8(s.mode, "mode") && in.utf8(s.dxCall, "DX call") &&
          in.utf8(s.report, "report") && in.utf8(s.txMode, "Tx mode") && in.flag(s.txEnabled, "Tx enabled") &&
          in.flag(s.transmitting, "transmitting") && in.flag(s.decoding, "decoding");
      if (!head) return refused(in.failure());
      s.dialHz = dial;
      // The rest in the order of their arrival in the protocol; a sender may
      // stop after any of them.
      quint32 rxDf = 0, txDf = 0, tolerance = 0, period = 0;
      quint8 special = 0;
      // more() stops at the end of the data or at the first failure. A field cut off in the middle
      // is refused, while one that is simply absent keeps its default. For example, a Status
      // ending right after Tx DF sets rxDf and txDf and leaves deCall empty and trPeriodS 0.
      const auto more = [&in] { return in.ok() && !in.atEnd(); };
      if (more()) in.number(rxDf, "Rx DF");
      if (more()) in.number(txDf, "Tx DF");
      if (more()) in.utf8(s.deCall, "DE call");
      if (more()) in.utf8(s.deGrid, "DE grid");
      if (more()) in.utf8(s.dxGrid, "DX grid");
      if (more()) in.flag(s.txWatchdog, "Tx watchdog");
      if (more()) in.utf8(s.subMode, "sub-mode");
      if (more()) in.flag(s.fastMode, "fast mode");
      if (more()) in.number(special, "special operation");
      if (more()) in.number(tolerance, "frequency tolerance");
      if (more()) in.number(period, "T/R period");
      if (more()) in.utf8(s.configurationName, "configuration name");
      if (!in.ok()) return refused(in.failure());
      // The numbers were read into locals of their wire width and are copied into the status only
      // after the whole read succeeded.
      s.rxDf = rxDf;
      s.txDf = txDf;
      s.specialOperation = special;
      s.frequencyTolerance = tolerance;
      s.trPeriodS = period;
      m.kind = DecoderMessage::Kind::Status;
      return m;
    }
    // Close carries nothing more; any bytes after the id are not looked at.
    case DecoderMessageType::Close:
      m.kind = DecoderMessage::Kind::Close;
      return m;
  }
  m.kind = DecoderMessage::Kind::Ignored;
  return m;
}

}  // namespace skyfollow
