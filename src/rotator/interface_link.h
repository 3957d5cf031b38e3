#pragma once
// InterfaceLink: the ping-pong with the rotator interface controller on the
// serial port (wire protocol in rotator/interface_protocol.h). Every
// well-formed position packet updates the indicator (AzInd/ElInd, AzDisplay,
// ElDisplay) and is answered at once with one command line built from the
// source position, the motor flags and the pending handshakes (ClockSetPending,
// CmdDPending, CmdEPending of the shared record). A port with a thread of its
// own (QtSerialPort) answers there through a PacketAnswerer, so that the reply
// never waits for the GUI thread; other ports hand the bytes over and the
// packets are answered here.
//
// Each start of the link (start-up, Reset, the link start after the port
// set-up, the release at shut-down) is one step: the requests it raises, its
// unasked line and the whole state the answers depend on reach the answering
// side before the port opens, so that not even a packet that arrives the
// instant the port opens is answered from a state half set up. The unasked
// line is the first line of the exchange. With a PacketAnswerer, that
// answerer owns the handshake requests: ClockSetPending, CmdDPending and
// CmdEPending of the shared record are then its view, read back after every
// step and every answered packet, and are raised through this class only.
// Before the first tracking cycle, clock lines carry the present UTC (the
// cycle's instant is not set yet).
//
// Faults: a serial error closes the port and is shown once; tracking goes on,
// and Reset (StartInterface, StartPacketLink) or reopening brings the link
// back. After such a fault the link also retries quietly every kReconnectMs:
// when the device comes back under the same path (a USB adapter plugged in
// again) the port reopens and the link starts again by itself, with no
// further error box. A deliberate close (Simulate, port set-up) ends the
// retries. A controller that falls silent gets no lines; after kStaleAfterMs
// without a packet the indicator's figures turn grey until the next packet.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/display_model.h"
#include "rotator/interface_protocol.h"
#include "rotator/packet_answerer.h"
#include "rotator/rotator_backend.h"

class QTimer;
class QEventLoop;

namespace skyfollow {

class FormCore;
class PortSetupDialog;
class SerialPort;

class InterfaceLink : public RotatorBackend {
 public:
  static constexpr int kStaleAfterMs = 3000;
  static constexpr int kReleaseWaitMs = 1000;
  static constexpr int kReconnectMs = 1000;
  static constexpr Rgb kStaleFontColor{128, 128, 128};
  // The indicator's own text colour, put back when no other was set before.
  static constexpr Rgb kFreshFontColor = colors::Blue;

  InterfaceLink(FormCore& form, SerialPort& port, PortSetupDialog* portSetup);
  // The dialog the port set-up shows (none: the set-up shows no dialog).
  void setPortSetupDialog(PortSetupDialog* dialog) { portSetup_ = dialog; }
  PortSetupDialog* portSetupDialog() const { return portSetup_; }
  ~InterfaceLink() override;

  // Serial settings <-> "SerialPort.ini" in WorkDir.
  void LoadSerialSettings();
  void StoreSerialSettings();
  // Closes the port, shows the port set-up dialog (OK applies its choices),
  // then stores the settings either way.
  void PortSetup();

  // Arms the framing, opens the port if closed, requests the D line.
  void StartPacketLink();
  // Opens the port if closed, requests the clock setting and sends one line now.
  void StartInterface();
  // One framed packet: the text between "A " and the carriage return.
  void ComDataPacket1Packet(const QString& s);
  // Builds and sends one command line from the present state.
  void ComPort1CTSChange();
  // The clock line's fields from CycleUtc (the present UTC before any cycle).
  CommandLine EncodeClock() const;

  // Shut-down: opens the port if needed, sends the E line at once, waits up
  // to kReleaseWaitMs for status 69 (answering nothing after it), closes the
  // port. True when the controller acknowledged. Throws UserError when the
  // port cannot be opened or written.
  bool ReleaseInterface();

  // RotatorBackend
  bool isOpen() const override;
  void open() override;   // framing armed, port opened, no request raised
  void close() override;  // port closed, indicator colours restored
  // Start-up and Reset: StartInterface and StartPacketLink as one step.
  void restart() override;
  bool release() override { return ReleaseInterface(); }

  // Status number of the latest accepted packet.
  std::int32_t InterfaceStatus = 0;

  const PacketFramer& framer() const { return framer_; }
  // Received bytes as the port delivers them (framing, packets, replies).
  void received(const QByteArray& bytes);
  // The indicator is shown as stale (no packet for kStaleAfterMs).
  bool indicatorStale() const { return stale_; }
  // The watchdog's expiry; the timer calls it, tests may too.
  void markIndicatorStale();
  // One quiet attempt to reopen the port after a fault (the retry timer calls
  // it, tests may too). True when the link is back.
  bool reconnect();
  bool reconnecting() const;

 private:
  SerialPort& port() const;
  void armFraming();
  // One start of the link: framing armed, requests raised and the unasked
  // line chosen (all published to the answerer at once), the port opened if
  // it is closed, then the unasked line sent.
  void startLink(const LinkStart& start);
  // Raises the requests of `start` where they are owned; the unasked line.
  std::optional<CommandLine> raise(const LinkStart& start);
  void sendUnasked(const std::optional<CommandLine>& line);
  // The instant clock lines carry.
  DateTime clockUtc() const;
  void send(const QByteArray& bytes);
  void purgePort();
  void showPosition(const RotatorReport& r);
  void markIndicatorFresh();
  void showFault(const QString& text);
  // Ports with a thread of their own answer packets there: what the answers
  // depend on is published to them, and the answered packets come back here.
  // What the choice of the next line depends on, from the shared record.
  LineInputs lineInputs() const;
  AnswerInputs answerInputs() const;
  void publishToAnswerer();
  // The shared record's view of the answerer's requests.
  void readBackRequests();
  void answered(const QList<AnsweredPacket>& packets);

  FormCore& form_;
  SerialPort& port_;
  PortSetupDialog* portSetup_;
  PacketFramer framer_;
  std::unique_ptr<QTimer> watchdog_;
  std::unique_ptr<QTimer> reconnect_;
  bool stale_ = false;
  std::optional<Rgb> freshAzFont_, freshElFont_;
  bool faultShown_ = false;  // one error box per fault until the port reopens
  bool releasing_ = false;
  QEventLoop* releaseWait_ = nullptr;
  std::shared_ptr<PacketAnswerer> answerer_;
  bool answeredByPort_ = false;
};

}  // namespace skyfollow
