#include "rotator/qt_serial_port.h"

#include <QMetaObject>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QThread>
#include <cerrno>

#ifndef _WIN32
#include <poll.h>
#endif

#include "core/user_error.h"
#include "rotator/packet_answerer.h"

namespace skyfollow {

namespace {

// The operating system's error number of a failed call: errno where the call
// left one, else the nearest number for Qt's error class.
int errorNumberOf(int savedErrno, QSerialPort::SerialPortError e) {
  if (savedErrno != 0) return savedErrno;
  switch (e) {
    case QSerialPort::DeviceNotFoundError: return ENOENT;
    case QSerialPort::PermissionError: return EACCES;
    case QSerialPort::OpenError: return EBUSY;
    case QSerialPort::UnsupportedOperationError: return EINVAL;
    case QSerialPort::TimeoutError: return ETIMEDOUT;
    case QSerialPort::NotOpenError: return EBADF;
    default: return EIO;
  }
}

QSerialPort::Parity toQt(SerialParity p) {
  switch (p) {
    case SerialParity::Odd: return QSerialPort::OddParity;
    case SerialParity::Even: return QSerialPort::EvenParity;
    case SerialParity::Mark: return QSerialPort::MarkParity;
    case SerialParity::Space: return QSerialPort::SpaceParity;
    default: return QSerialPort::NoParity;
  }
}

QSerialPort::StopBits toQt(SerialStopBits s) {
  switch (s) {
    case SerialStopBits::OneAndHalf: return QSerialPort::OneAndHalfStop;
    case SerialStopBits::Two: return QSerialPort::TwoStop;
    default: return QSerialPort::OneStop;
  }
}

QSerialPort::FlowControl toQt(SerialFlowControl f) {
  switch (f) {
    case SerialFlowControl::Hardware: return QSerialPort::HardwareControl;
    case SerialFlowControl::Software: return QSerialPort::SoftwareControl;
    default: return QSerialPort::NoFlowControl;
  }
}

QSerialPort::DataBits dataBitsToQt(int bits) {
  switch (bits) {
    case 5: return QSerialPort::Data5;
    case 6: return QSerialPort::Data6;
    case 7: return QSerialPort::Data7;
    default: return QSerialPort::Data8;
  }
}

bool isFault(QSerialPort::SerialPortError e) {
  return e == QSerialPort::ResourceError || e == QSerialPort::ReadError;
}

}  // namespace

// The port's own thread: it owns the QSerialPort, reads what arrives, answers
// packets through the answerer and writes the replies at once, and posts what
// the GUI thread needs to know to `gui`.
class QtSerialPort::Worker : public QObject {
 public:
  Worker(QtSerialPort& owner) : owner_(owner), port_(new QSerialPort(this)) {
    QObject::connect(port_, &QSerialPort::readyRead, this, [this] { readAvailable(); });
    QObject::connect(port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
      int number = errno;
      // Reading nothing is a read error without an error number to Qt. A
      // hung-up terminal (the device or the pseudo-terminal's other side has
      // gone) reads nothing for ever; a read notification whose bytes the
      // purge before a reply has discarded reads nothing once, and the port
      // is fine.
      if (e == QSerialPort::ReadError && number == 0) {
        if (!hungUp()) {
          port_->clearError();
          return;
        }
        number = EIO;
      }
      if (!isFault(e) || !port_->isOpen()) return;
      fail("ReadFile function failed", errorNumberOf(number, e));
    });
  }

  // Each of these runs on the port's thread.
  int open(const SerialSettings& settings) {
    if (port_->isOpen()) return 0;
    device_ = settings.port;
    port_->setPortName(settings.port);
    port_->setBaudRate(settings.baudRate);
    port_->setDataBits(dataBitsToQt(settings.dataBits));
    port_->setParity(toQt(settings.parity));
    port_->setStopBits(toQt(settings.stopBits));
    port_->setFlowControl(toQt(settings.flowControl));
    port_->clearError();
    errno = 0;
    if (!port_->open(QIODevice::ReadWrite)) {
      const int number = errorNumberOf(errno, port_->error());
      port_->clearError();
      return number;
    }
    // DTR and RTS are held inactive; a pseudo-terminal has neither line, so a
    // refusal here is not an error.
    port_->setDataTerminalReady(false);
    if (settings.flowControl != SerialFlowControl::Hardware) port_->setRequestToSend(false);
    port_->clearError();
    owner_.open_ = true;
    return 0;
  }

  void close() {
    owner_.open_ = false;
    if (!port_->isOpen()) return;
    port_->close();
    port_->clearError();
  }

  // Discards the unread input only. The output is never discarded: what the
  // driver still holds are lines already written - the unasked line, the
  // last reply - and discarding them would cut them off on the wire (on a
  // pseudo-terminal, even a line the other side has not read yet).
  int purge() {
    errno = 0;
    if (!port_->clear(QSerialPort::Input)) return errorNumberOf(errno, port_->error());
    return 0;
  }

  // The answerer's unasked line, unless a reply has taken it along.
  void sendUnasked(unsigned session) {
    if (!port_->isOpen() || session != owner_.session_ || !answerer_) return;
    const QByteArray bytes = answerer_->takeUnasked();
    if (bytes.isEmpty()) return;
    if (const int number = writeNow(bytes)) fail("WriteFile function failed", number);
  }

  // A write from the GUI thread; a failure closes the port and is reported.
  void write(const QByteArray& bytes, unsigned session) {
    if (!port_->isOpen() || session != owner_.session_) return;
    if (const int number = writeNow(bytes)) fail("WriteFile function failed", number);
  }

  void setAnswerer(std::shared_ptr<PacketAnswerer> answerer) { answerer_ = std::move(answerer); }

 private:
  bool hungUp() const {
#ifdef _WIN32
    return false;
#else
    pollfd p{static_cast<int>(port_->handle()), POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#endif
  }

  // 0 when every byte went out within the time-out, else the error number.
  int writeNow(const QByteArray& bytes) {
    writing_ = true;
    errno = 0;
    const bool ok = port_->write(bytes) == bytes.size() && port_->waitForBytesWritten(kWriteTimeoutMs);
    writing_ = false;
    const int number = ok ? 0 : errorNumberOf(errno, port_->error());
    // Bytes that came in while the write waited are read now, not inside it.
    if (readDeferred_) {
      readDeferred_ = false;
      QMetaObject::invokeMethod(this, [this] { readAvailable(); }, Qt::QueuedConnection);
    }
    return number;
  }

  void readAvailable() {
    if (!port_->isOpen()) return;
    if (writing_) {
      readDeferred_ = true;
      return;
    }
    const QByteArray bytes = port_->readAll();
    if (bytes.isEmpty()) return;
    const unsigned session = owner_.session_;
    if (!answerer_) {
      post([this, session, bytes] {
        if (session == owner_.session_ && owner_.onReceived) owner_.onReceived(bytes);
      });
      return;
    }
    const PacketAnswerer::Result r = answerer_->receive(bytes);
    if (r.accepted()) {
      if (const int number = purge()) {
        fail("PurgeComm function failed", number, session);
        return;
      }
    }
    if (!r.replies.isEmpty()) {
      if (const int number = writeNow(r.replies)) {
        fail("WriteFile function failed", number, session);
        return;
      }
    }
    if (!r.packets.isEmpty()) {
      post([this, session, packets = r.packets] {
        if (session == owner_.session_ && owner_.onAnswered) owner_.onAnswered(packets);
      });
    }
  }

  void fail(const char* what, int number) { fail(what, number, owner_.session_); }
  // Closes the port and reports the fault once: a port already closed by an
  // earlier fault reports nothing more.
  void fail(const char* what, int number, unsigned session) {
    if (!port_->isOpen()) return;
    close();
    const QString text = serialErrorText(what, number, device_);
    post([this, session, text] {
      if (session == owner_.session_ && owner_.onFault) owner_.onFault(text);
    });
  }

  template <typename F>
  void post(F f) {
    QMetaObject::invokeMethod(owner_.gui_.get(), std::move(f), Qt::QueuedConnection);
  }

  QtSerialPort& owner_;
  QSerialPort* port_;
  QString device_;  // the path the port was opened with, for the error texts
  std::shared_ptr<PacketAnswerer> answerer_;
  bool writing_ = false;
  bool readDeferred_ = false;
};

QtSerialPort::QtSerialPort() : gui_(std::make_unique<QObject>()), thread_(std::make_unique<QThread>()) {
  settings.port = defaultSerialPortName();
  worker_ = new Worker(*this);
  worker_->moveToThread(thread_.get());
  thread_->setObjectName(QStringLiteral("serial port"));
  thread_->start();
}

QtSerialPort::~QtSerialPort() {
  onReceived = nullptr;
  onFault = nullptr;
  onAnswered = nullptr;
  onWorker([this] { worker_->close(); });
  // Deleted on its own thread, with the QSerialPort and its notifiers.
  QMetaObject::invokeMethod(worker_, [w = worker_] { delete w; }, Qt::QueuedConnection);
  thread_->quit();
  thread_->wait();
}

void QtSerialPort::onWorker(const std::function<void()>& f) {
  QMetaObject::invokeMethod(worker_, f, Qt::BlockingQueuedConnection);
}

bool QtSerialPort::isOpen() const { return open_; }

void QtSerialPort::open() {
  if (open_) return;
  int number = 0;
  const SerialSettings s = settings;
  ++session_;
  onWorker([&] { number = worker_->open(s); });
  if (number != 0) throw UserError(serialErrorText("Unable to open com port", number, s.port));
}

void QtSerialPort::close() {
  if (!open_) return;
  ++session_;
  onWorker([this] { worker_->close(); });
}

void QtSerialPort::write(const QByteArray& bytes) {
  if (!open_) throw UserError(serialErrorText("WriteFile function failed", EBADF, settings.port));
  if (bytes.isEmpty()) return;
  const unsigned session = session_;
  QMetaObject::invokeMethod(worker_, [w = worker_, bytes, session] { w->write(bytes, session); },
                            Qt::QueuedConnection);
}

void QtSerialPort::sendUnasked() {
  if (!open_) throw UserError(serialErrorText("WriteFile function failed", EBADF, settings.port));
  const unsigned session = session_;
  QMetaObject::invokeMethod(worker_, [w = worker_, session] { w->sendUnasked(session); }, Qt::QueuedConnection);
}

void QtSerialPort::purge() {
  if (!open_) throw UserError(serialErrorText("PurgeComm function failed", EBADF, settings.port));
  int number = 0;
  onWorker([&] { number = worker_->purge(); });
  if (number != 0) {
    close();
    throw UserError(serialErrorText("PurgeComm function failed", number, settings.port));
  }
}

bool QtSerialPort::setAnswerer(std::shared_ptr<PacketAnswerer> answerer) {
  onWorker([this, a = std::move(answerer)] { worker_->setAnswerer(a); });
  return true;
}

QString defaultSerialPortName() {
#ifdef _WIN32
  QString fallback = QStringLiteral("COM1");
#else
  QString fallback = QStringLiteral("/dev/ttyUSB0");
#endif
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    const QString name = info.portName();
    if (name.startsWith("ttyUSB") || name.startsWith("ttyACM") || info.hasVendorIdentifier()) {
#ifdef _WIN32
      return name;
#else
      return info.systemLocation();
#endif
    }
  }
  return fallback;
}

QStringList availableSerialPorts() {
  QStringList out;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
#ifdef _WIN32
    out << info.portName();
#else
    out << info.systemLocation();
#endif
  }
  return out;
}

}  // namespace skyfollow
