#pragma once
// The decoder program's UDP network messages (WSJT-X, JTDX and programs that
// share their protocol), as far as SkyFollow listens to them.
//
// Every datagram is one message in Qt's QDataStream serialisation, big-endian:
//
//   quint32  magic       0xADBCCBDA
//   quint32  schema      2 or 3 (Qt 5.0 / 5.2 stream versions)
//   quint32  type        0 Heartbeat, 1 Status, 6 Close; every other type ignored
//   utf8     id          the sender's name ("WSJT-X")
//   ...      the type's fields
//
// where "utf8" is a quint32 byte count followed by that many bytes of UTF-8,
// 0xFFFFFFFF being the null string. The fields read:
//
//   Heartbeat  quint32 maximum schema, utf8 version, utf8 revision
//   Status     quint64 dial frequency (Hz), utf8 mode, utf8 DX call,
//              utf8 report, utf8 Tx mode, bool Tx enabled, bool transmitting,
//              bool decoding, quint32 Rx DF, quint32 Tx DF, utf8 DE call,
//              utf8 DE grid, utf8 DX grid, bool Tx watchdog, utf8 sub-mode,
//              bool fast mode, quint8 special operation, quint32 frequency
//              tolerance, quint32 T/R period (s), utf8 configuration name,
//              utf8 Tx message
//   Close      (nothing more)
//
// A Status ends early in older senders: the fields from "DE call" on are
// optional, each missing one keeping its default. A bool is one byte.
//
// Example (Heartbeat of "WSJT-X", schema 3, version "2.6.1", revision ""):
//   ad bc cb da  00 00 00 03  00 00 00 00  00 00 00 06 "WSJT-X"
//   00 00 00 03  00 00 00 05 "2.6.1"  00 00 00 00
//
// The parser is a pure function of the bytes: it reads at most the datagram,
// allocates at most its size, and refuses (with the reason) anything that does
// not fit: wrong magic, unknown schema, a length beyond the datagram, a
// truncated field, a datagram longer than any UDP payload.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace skyfollow {

inline constexpr std::uint32_t kDecoderMagic = 0xADBCCBDAu;
inline constexpr qsizetype kDecoderMaxDatagram = 65536;

enum class DecoderMessageType : std::uint32_t { Heartbeat = 0, Status = 1, Close = 6 };

struct DecoderStatus {
  std::uint64_t dialHz = 0;
  QString mode;
  QString dxCall;
  QString report;
  QString txMode;
  bool txEnabled = false;
  bool transmitting = false;
  bool decoding = false;
  std::uint32_t rxDf = 0;
  std::uint32_t txDf = 0;
  QString deCall;
  QString deGrid;
  QString dxGrid;
  bool txWatchdog = false;
  QString subMode;
  bool fastMode = false;
  std::uint8_t specialOperation = 0;
  std::uint32_t frequencyTolerance = 0;
  std::uint32_t trPeriodS = 0;  // 0: the sender did not say
  QString configurationName;
};

struct DecoderMessage {
  enum class Kind {
    Refused,    // not a message of the protocol, or broken; `refusal` says why
    Ignored,    // a well-formed header of a type SkyFollow does not use
    Heartbeat,
    Status,
    Close,
  };
  Kind kind = Kind::Refused;
  QString refusal;
  std::uint32_t schema = 0;
  std::uint32_t type = 0;
  QString id;
  // Heartbeat
  std::uint32_t maxSchema = 0;
  QString version;
  QString revision;
  // Status
  DecoderStatus status;
};

DecoderMessage parseDecoderMessage(QByteArrayView datagram);

}  // namespace skyfollow
