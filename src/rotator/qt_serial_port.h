#pragma once
// QtSerialPort: the SerialPort on Qt Serial Port. A port name may be a
// system name ("ttyUSB0", "COM3") or a full device path, pseudo-terminals
// included. The port lives on a thread of its own: reads and writes never
// wait on the GUI thread, and with an answerer (the interface link's) each
// position packet is answered there the moment it arrives, whatever the GUI
// thread is busy with. Received bytes and answered packets are handed to the
// GUI thread through its event loop, never from inside a write. A port that
// fails while open (adapter unplugged, peer of a pseudo-terminal gone) is
// closed and reported once through onFault.

#include <QObject>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

#include "rotator/serial_port.h"

class QSerialPort;
class QThread;

namespace skyfollow {

class QtSerialPort : public SerialPort {
 public:
  static constexpr int kWriteTimeoutMs = 2000;

  QtSerialPort();  // settings.port = defaultSerialPortName()
  ~QtSerialPort() override;

  bool isOpen() const override;
  void open() override;
  void close() override;
  // Queues the bytes for the port's thread and returns at once; a failed
  // write closes the port and is reported through onFault.
  void write(const QByteArray& bytes) override;
  void purge() override;
  void sendUnasked() override;
  bool setAnswerer(std::shared_ptr<PacketAnswerer> answerer) override;

 private:
  class Worker;
  // Runs `f` on the port's thread and waits for it.
  void onWorker(const std::function<void()>& f);

  std::unique_ptr<QObject> gui_;  // what the port's thread posts to the GUI thread runs here
  std::unique_ptr<QThread> thread_;
  Worker* worker_ = nullptr;      // lives on thread_
  std::atomic<bool> open_{false};
  // Bumped on open and close; what was posted for an earlier session is dropped.
  std::atomic<unsigned> session_{0};
};

// The first USB serial adapter's device path, else "/dev/ttyUSB0" ("COM1" on Windows).
QString defaultSerialPortName();
// Device paths (system names on Windows) of the serial ports found on the system.
QStringList availableSerialPorts();

}  // namespace skyfollow
