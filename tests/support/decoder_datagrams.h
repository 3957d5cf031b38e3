#pragma once
// Decoder program datagrams built byte by byte from the published message
// layout (big-endian integers, strings as a 32-bit length and UTF-8 bytes,
// 0xFFFFFFFF for a null string, bools as one byte), written apart from the
// program's parser so that a shared mistake cannot pass both.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace skyfollow::test {

class Datagram {
 public:
  Datagram& u8(std::uint8_t v) {
    bytes_.append(static_cast<char>(v));
    return *this;
  }
  Datagram& u32(std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes_.append(static_cast<char>((v >> shift) & 0xFF));
    return *this;
  }
  Datagram& u64(std::uint64_t v) {
    u32(static_cast<std::uint32_t>(v >> 32));
    return u32(static_cast<std::uint32_t>(v & 0xFFFFFFFFu));
  }
  Datagram& flag(bool v) { return u8(v ? 1 : 0); }
  Datagram& text(const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    u32(static_cast<std::uint32_t>(utf8.size()));
    bytes_.append(utf8);
    return *this;
  }
  Datagram& null() { return u32(0xFFFFFFFFu); }
  Datagram& header(std::uint32_t type, std::uint32_t schema = 2, const QString& id = QStringLiteral("WSJT-X")) {
    return u32(0xADBCCBDAu).u32(schema).u32(type).text(id);
  }
  QByteArray bytes() const { return bytes_; }
  operator QByteArray() const { return bytes_; }

 private:
  QByteArray bytes_;
};

inline QByteArray heartbeat(const QString& id = QStringLiteral("WSJT-X")) {
  return Datagram().header(0, 2, id).u32(3).text(QStringLiteral("2.6.1")).text(QString());
}

struct StatusFields {
  std::uint64_t dialHz = 144'120'000;
  QString mode = QStringLiteral("Q65");
  QString dxCall{};
  QString dxGrid{};
  QString deCall = QStringLiteral("PA3XYZ");
  QString deGrid = QStringLiteral("JO32KT");
  bool transmitting = false;
  std::uint32_t trPeriodS = 60;
};

// A whole Status as WSJT-X 2.6 sends it.
inline QByteArray status(const StatusFields& f) {
  return Datagram()
      .header(1)
      .u64(f.dialHz)
      .text(f.mode)
      .text(f.dxCall)
      .text(QString())          // report
      .text(f.mode)             // Tx mode
      .flag(true)               // Tx enabled
      .flag(f.transmitting)
      .flag(false)              // decoding
      .u32(1500)                // Rx DF
      .u32(1500)                // Tx DF
      .text(f.deCall)
      .text(f.deGrid)
      .text(f.dxGrid)
      .flag(false)              // Tx watchdog
      .text(QStringLiteral("A"))  // sub-mode
      .flag(false)              // fast mode
      .u8(0)                    // special operation
      .u32(100)                 // frequency tolerance
      .u32(f.trPeriodS)
      .text(QStringLiteral("Default"))
      .text(QString());         // Tx message
}

inline QByteArray closeMessage() { return Datagram().header(6); }

// A Configure request (type 15) that sets only the DX call and grid: empty
// mode and sub-mode, 0xFFFFFFFF for the numbers to keep.
inline QByteArray configureDx(const QString& call, const QString& grid, const QString& id = QStringLiteral("WSJT-X")) {
  return Datagram()
      .header(15, 2, id)
      .text(QString())   // mode
      .u32(0xFFFFFFFFu)  // frequency tolerance
      .text(QString())   // sub-mode
      .flag(false)       // fast mode
      .u32(0xFFFFFFFFu)  // T/R period
      .u32(0xFFFFFFFFu)  // Rx DF
      .text(call)
      .text(grid)
      .flag(false);      // generate messages
}

}  // namespace skyfollow::test
