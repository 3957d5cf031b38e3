#pragma once
// SerialPort: the serial layer the interface link drives. The real one sits on
// Qt Serial Port (QtSerialPort); tests use a fake. Failures throw UserError
// with the system's error number appended (" (win error code: %d)").

#include <QByteArray>
#include <QString>
#include <QList>
#include <cstring>
#include <functional>
#include <memory>

namespace skyfollow {

class PacketAnswerer;
struct AnsweredPacket;

enum class SerialParity { None, Odd, Even, Mark, Space };
enum class SerialStopBits { One, OneAndHalf, Two };
// None: no RTS/CTS and no XON/XOFF. Hardware: RTS/CTS handshake. Software:
// XON/XOFF both ways.
enum class SerialFlowControl { None, Hardware, Software };

// The port's line settings. DTR and RTS are always held inactive; they are
// not used for handshaking (except RTS under Hardware flow control).
struct SerialSettings {
#ifdef _WIN32
  QString port = QStringLiteral("COM1");
#else
  QString port = QStringLiteral("/dev/ttyUSB0");
#endif
  int baudRate = 9600;
  int dataBits = 8;  // 5..8
  SerialParity parity = SerialParity::None;
  SerialStopBits stopBits = SerialStopBits::One;
  SerialFlowControl flowControl = SerialFlowControl::None;

  bool operator==(const SerialSettings&) const = default;
};

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  virtual bool isOpen() const = 0;
  virtual void open() = 0;                          // applies `settings`; "Unable to open com port"
  virtual void close() = 0;
  virtual void write(const QByteArray& bytes) = 0;  // waits until written; "WriteFile function failed"
  virtual void purge() = 0;                         // discard unread input; "PurgeComm function failed"

  // Applied by the next open(). Change them only while the port is closed.
  SerialSettings settings;

  // Received bytes, in arrival order, on the GUI thread.
  std::function<void(const QByteArray&)> onReceived;
  // A port that can answer packets on a thread of its own takes the
  // answerer and returns true: from then on it frames and answers what it
  // receives itself, writes the replies at once, and reports the answered
  // packets through onAnswered instead of handing raw bytes to onReceived.
  // Ports without a thread of their own return false (the default).
  virtual bool setAnswerer(std::shared_ptr<PacketAnswerer> answerer) {
    (void)answerer;
    return false;
  }
  // A port with an answerer writes, on its own thread, the unasked line the
  // answerer holds (unless a reply has taken it along already); the line
  // thus goes out before any reply that sees the requests raised with it.
  // "WriteFile function failed" when the port is closed.
  virtual void sendUnasked() {}
  // Answered packets, in arrival order, on the GUI thread.
  std::function<void(const QList<AnsweredPacket>&)> onAnswered;
  // The open port failed on its own (adapter unplugged, device gone, read
  // error), on the GUI thread; the port is closed when this is called. The
  // text is the complete error message, error number included.
  std::function<void(const QString&)> onFault;
};

// The error text of the serial layer: `what` plus the operating system's
// error number; given the device, a second line names it with the system's
// reason ("/dev/ttyUSB0: No such file or directory").
inline QString serialErrorText(const char* what, int errorNumber, const QString& device = QString()) {
  QString text = QStringLiteral("%1 (win error code: %2)").arg(QLatin1String(what)).arg(errorNumber);
  if (!device.isEmpty())
    text += QStringLiteral("\n%1: %2").arg(device, QString::fromLocal8Bit(std::strerror(errorNumber)));
  return text;
}

}  // namespace skyfollow
