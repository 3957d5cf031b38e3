/*
 * Drives the serial exchange with the rotator interface controller: framer_ cuts received bytes
 * into packets, each packet is answered with one command line, and its position goes to the
 * indicator. When the port takes a PacketAnswerer, answering moves to the port's thread. This
 * class then publishes its inputs whenever the event loop wakes or idles, and reads back the
 * handshake requests after each start and each batch of answers. Every start runs through
 * startLink(), which prepares a fresh connection before opening the port. Faults close the port,
 * show one error and arm the reconnect timer, and a watchdog greys a silent indicator.
 */
#include "rotator/interface_link.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include "core/form_core.h"
#include "rotator/port_setup.h"
#include "rotator/serial_port.h"
#include "core/number_format.h"
#include "core/time_base.h"
#include "core/user_error.h"
#include "rotator/serial_settings_file.h"

namespace skyfollow {

namespace {
const QString kAzDisplay = QStringLiteral("AzDisplay");
const QString kElDisplay = QStringLiteral("ElDisplay");
}  // namespace

InterfaceLink::InterfaceLink(FormCore& form, SerialPort& serialPort, PortSetupDialog* portSetup)
    : form_(form),
      port_(serialPort),
      portSetup_(portSetup),
      watchdog_(std::make_unique<QTimer>()),
      reconnect_(std::make_unique<QTimer>()) {
  reconnect_->setInterval(kReconnectMs);
  // Connected without a context object. The timers belong to this link, so the connections end
  // with it.
  QObject::connect(reconnect_.get(), &QTimer::timeout, [this] { reconnect(); });
  // Single-shot and restarted by every shown position, so it fires only after kStaleAfterMs with
  // no packet.
  watchdog_->setSingleShot(true);
  watchdog_->setInterval(kStaleAfterMs);
  QObject::connect(watchdog_.get(), &QTimer::timeout, [this] { markIndicatorStale(); });

  // request and report are the RotatorBackend hooks. Here they read the shared record and show
  // positions on the indicator.
  request = [this] {
    const TrackingState& s = form_.state;
    return RotatorRequest{s.AzSource, s.ElSource, s.MotorCW, s.MotorCCW, s.MotorUp, s.MotorDown};
  };
  report = [this](const RotatorReport& r) { showPosition(r); };

  port().onReceived = [this](const QByteArray& bytes) { received(bytes); };
  answerer_ = std::make_shared<PacketAnswerer>();
  // setAnswerer tells whether the port answers on its own thread. When it is false, packets are
  // answered here through received().
  answeredByPort_ = port().setAnswerer(answerer_);
  if (answeredByPort_) {
    port().onAnswered = [this](const QList<AnsweredPacket>& packets) { answered(packets); };
    // Whenever the event loop wakes or falls idle the port's answers see the
    // present source position and motor flags.
    if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance()) {
      // The connections use watchdog_ as their context, so they end when the link is destroyed.
      QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, watchdog_.get(),
                       [this] { publishToAnswerer(); });
      QObject::connect(loop, &QAbstractEventDispatcher::awake, watchdog_.get(), [this] { publishToAnswerer(); });
    }
  }
  port().onFault = [this](const QString& text) {
    // The port is closed before showFault, so showFault sees it closed and starts the reconnect
    // timer.
    port().close();
    showFault(text);
  };
}

InterfaceLink::~InterfaceLink() {
  // The callbacks capture this. They are cleared so that the port cannot call into a destroyed
  // link.
  port().onReceived = nullptr;
  port().onFault = nullptr;
  port().onAnswered = nullptr;
  if (answeredByPort_) port().setAnswerer(nullptr);
}

SerialPort& InterfaceLink::port() const { return port_; }

// ---- settings ---------------------------------------------------------------

void InterfaceLink::LoadSerialSettings() {
  loadSerialSettings(serialSettingsPath(form_.state.WorkDir), port().settings);
}

void InterfaceLink::StoreSerialSettings() {
  storeSerialSettings(serialSettingsPath(form_.state.WorkDir), port().settings);
}

void InterfaceLink::PortSetup() {
  // Closing first also stops the reconnect retries, so none of them reopens the port while the
  // dialog is up.
  close();
  if (PortSetupDialog* dialog = portSetup_) {
    SerialSettings chosen = port().settings;
    if (dialog->exec(chosen)) port().settings = chosen;
  }
  // The settings are stored even when the dialog was cancelled or none is set.
  StoreSerialSettings();
}

// ---- opening and closing ----------------------------------------------------

void InterfaceLink::armFraming() {
  // The answerer gets the same framing, so both paths cut packets alike.
  framer_.setStart("A ");
  framer_.setStop("\r");
  answerer_->setFraming("A ", "\r");
}

void InterfaceLink::startLink(const LinkStart& start) {
  armFraming();
  // Only a closed port counts as opening. On an open port the start just raises requests and sends
  // its line.
  const bool opening = !port().isOpen();
  if (opening) {
    // A link that opens or reopens starts with every motor off: a motor
    // latched before the port closed must not run again without the
    // operator. Cleared before the port opens, so that not even the first
    // answer carries it.
    TrackingState& st = form_.state;
    const bool anyOn = st.MotorCW || st.MotorCCW || st.MotorUp || st.MotorDown;
    st.MotorCW = st.MotorCCW = st.MotorUp = st.MotorDown = false;
    if (anyOn && opened) opened();
    // Bytes of a packet cut off when the port last closed belong to no
    // packet of this connection: left in the buffer they would merge with
    // the first new packet into a false position.
    framer_.clear();
    answerer_->newConnection();
  }
  // Raised before the port opens, so even the first packet of a new connection is answered with
  // these requests in place.
  const std::optional<CommandLine> line = raise(start);
  if (opening) {
    try {
      port().open();
    } catch (const UserError&) {
      answerer_->newConnection();  // the unasked line is for no connection
      throw;
    }
    // A successful open re-arms the error box and ends the quiet retries.
    faultShown_ = false;
    reconnect_->stop();
  }
  if (start.unaskedLine) sendUnasked(line);
}

std::optional<CommandLine> InterfaceLink::raise(const LinkStart& start) {
  if (answeredByPort_) {
    // With an answerer, the requests are set on it and the record mirrors them. Without one,
    // applyLinkStart updates local inputs, which are copied back to the record, and the unasked
    // line is returned for sending here.
    answerer_->start(answerInputs(), start);
    readBackRequests();
    return std::nullopt;  // the answerer holds it
  }
  TrackingState& st = form_.state;
  LineInputs in = lineInputs();
  const std::optional<CommandLine> line = applyLinkStart(in, start);
  st.CmdDPending = in.cmdDPending;
  st.CmdEPending = in.cmdEPending;
  st.ClockSetPending = in.clockSetPending;
  return line;
}

void InterfaceLink::sendUnasked(const std::optional<CommandLine>& line) {
  if (answeredByPort_) {
    try {
      port().sendUnasked();
    } catch (const UserError&) {
      answerer_->newConnection();
      throw;
    }
  } else if (line) {
    send(line->toBytes());
  }
}

bool InterfaceLink::reconnecting() const { return reconnect_->isActive(); }

bool InterfaceLink::reconnect() {
  if (port().isOpen()) {
    reconnect_->stop();
    return true;
  }
  // A device path that is not there yet is not even tried.
  const QString& path = port().settings.port;
  // Only paths starting with '/' are checked for existence. Other port names are always tried.
  if (path.startsWith(u'/') && !QFileInfo::exists(path)) return false;
  try {
    // A failure leaves the repeating timer running, so the next tick tries again. startLink stops
    // the timer on success.
    StartPacketLink();
  } catch (const UserError&) {
    port().close();
    return false;  // quietly: the fault was shown once already
  }
  return true;
}

bool InterfaceLink::isOpen() const { return port().isOpen(); }

void InterfaceLink::open() {
  // An open port is left as it is: open() raises no request and keeps the framer's buffer.
  if (port().isOpen()) return;
  startLink(LinkStart{});
}

void InterfaceLink::close() {
  reconnect_->stop();
  port().close();
  watchdog_->stop();
  // A closed link is never shown as stale, so the indicator's colours are restored here.
  markIndicatorFresh();
}

void InterfaceLink::StartPacketLink() {
  LinkStart start;
  start.raiseThen.linkStart = true;
  startLink(start);
}

void InterfaceLink::StartInterface() {
  LinkStart start;
  start.raiseFirst.clockSet = true;
  start.unaskedLine = true;
  startLink(start);
}

void InterfaceLink::restart() {
  LinkStart start;
  start.raiseFirst.clockSet = true;
  start.unaskedLine = true;
  start.raiseThen.linkStart = true;
  startLink(start);
}

bool InterfaceLink::ReleaseInterface() {
  // releasing_ changes how packets are answered and keeps showFault from arming reconnects. The
  // Done guard clears it and republishes the inputs even when startLink throws.
  releasing_ = true;
  struct Done {
    InterfaceLink& link;
    ~Done() {
      link.releasing_ = false;
      link.publishToAnswerer();
    }
  } done{*this};
  LinkStart start;
  start.raiseFirst.release = true;
  start.unaskedLine = true;
  startLink(start);
  // Waits only while the E request is pending. The local loop excludes user input and ends on the
  // deadline, on the release acknowledgement or on a fault.
  if (form_.state.CmdEPending && port().isOpen()) {
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(kReleaseWaitMs);
    releaseWait_ = &loop;
    // While the loop runs, packets keep arriving and are answered. Their handlers quit it through
    // releaseWait_.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    releaseWait_ = nullptr;
  }
  // A request still pending after the wait means no acknowledgement came within kReleaseWaitMs.
  const bool acknowledged = !form_.state.CmdEPending;
  close();
  return acknowledged;
}

// ---- the serial layer, failures closing the port ------------------------------

void InterfaceLink::send(const QByteArray& bytes) {
  try {
    port().write(bytes);
  } catch (const UserError&) {
    port().close();
    throw;
  }
}

void InterfaceLink::purgePort() {
  try {
    port().purge();
  } catch (const UserError&) {
    port().close();
    throw;
  }
}

void InterfaceLink::showFault(const QString& text) {
  if (releaseWait_) releaseWait_->quit();  // no acknowledgement can come now
  // Retries start only after an unintended loss: not during a release, and not while the port is
  // still open.
  if (!releasing_ && !port().isOpen()) reconnect_->start();
  // Until the next successful open, later faults only keep the retries going, with no further
  // error box.
  if (faultShown_) return;
  faultShown_ = true;
  form_.svc.boxes.error(text);
}

// ---- packets and replies ----------------------------------------------------

void InterfaceLink::received(const QByteArray& bytes) {
  const QList<QByteArray> frames = framer_.feed(bytes);
  for (const QByteArray& frame : frames) {
    // A failed reply to an earlier frame of this batch has closed the port, so the remaining
    // frames are dropped.
    if (!port().isOpen()) return;  // a failed reply has closed the link
    try {
      ComDataPacket1Packet(QString::fromLatin1(frame));
    } catch (const UserError& e) {
      showFault(e.text());
      return;
    }
  }
}

LineInputs InterfaceLink::lineInputs() const {
  const TrackingState& st = form_.state;
  const RotatorRequest r = request();
  LineInputs in;
  in.azSourceDeg = r.azSourceDeg;
  in.elSourceDeg = r.elSourceDeg;
  in.motorCW = r.cw;
  in.motorCCW = r.ccw;
  in.motorUp = r.up;
  in.motorDown = r.down;
  // clockUtc() gives the present UTC until the first cycle sets CycleUtc.
  in.cycleUtc = clockUtc();
  in.cmdEPending = st.CmdEPending;
  in.cmdDPending = st.CmdDPending;
  in.clockSetPending = st.ClockSetPending;
  in.interfaceStatus = InterfaceStatus;
  return in;
}

void InterfaceLink::ComDataPacket1Packet(const QString& s) {
  TrackingState& st = form_.state;
  LineInputs in = lineInputs();
  const PacketAnswer a = answerPacket(s, in, releasing_);
  // The status is kept even when the packet is not accepted.
  InterfaceStatus = in.interfaceStatus;
  if (!a.packet) return;
  // The pending flags are written back only for accepted packets.
  st.CmdDPending = in.cmdDPending;
  st.CmdEPending = in.cmdEPending;
  report(RotatorReport{a.packet->azDeg, a.packet->elDeg});
  // Purged after each accepted packet and before the reply, discarding whatever is buffered behind
  // it.
  purgePort();
  // After the release acknowledgement nothing more is sent, and ClockSetPending is left as it was.
  if (a.released) {
    if (releaseWait_) releaseWait_->quit();
    return;
  }
  st.ClockSetPending = in.clockSetPending;
  if (a.reply) send(a.reply->toBytes());
}

DateTime InterfaceLink::clockUtc() const {
  const DateTime cycle = form_.state.CycleUtc;
  // A CycleUtc of 0 means that no cycle has run yet.
  return cycle != 0 ? cycle : presentUtc(form_.svc.clock);
}

CommandLine InterfaceLink::EncodeClock() const {
  CommandLine line;
  encodeClockFields(decodeDateTime(clockUtc()), line);
  return line;
}

void InterfaceLink::ComPort1CTSChange() {
  LinkStart now;
  now.unaskedLine = true;
  // One unasked line is sent without raising any request.
  sendUnasked(raise(now));
}

// ---- answers on the port's own thread -------------------------------------------

AnswerInputs InterfaceLink::answerInputs() const { return AnswerInputs{request(), clockUtc(), releasing_}; }

void InterfaceLink::publishToAnswerer() {
  if (!answeredByPort_) return;
  answerer_->publish(answerInputs());
}

void InterfaceLink::readBackRequests() {
  if (!answeredByPort_) return;
  const LinkRequests r = answerer_->requests();
  TrackingState& st = form_.state;
  // The record's flags mirror the answerer: CmdDPending from linkStart, CmdEPending from release,
  // ClockSetPending from clockSet.
  st.CmdDPending = r.linkStart;
  st.CmdEPending = r.release;
  st.ClockSetPending = r.clockSet;
}

void InterfaceLink::answered(const QList<AnsweredPacket>& packets) {
  for (const AnsweredPacket& p : packets) {
    InterfaceStatus = p.status;
    // Only the status of the last packet in the batch remains in InterfaceStatus.
    if (p.answer.packet) report(RotatorReport{p.answer.packet->azDeg, p.answer.packet->elDeg});
    if (p.answer.released && releaseWait_) releaseWait_->quit();
  }
  // Read back once per batch, after every report of the batch.
  readBackRequests();
}

// ---- the indicator ------------------------------------------------------------

void InterfaceLink::showPosition(const RotatorReport& r) {
  TrackingState& st = form_.state;
  st.AzInd = r.azDeg;
  st.ElInd = r.elDeg;
  form_.display.setCaption(kAzDisplay, formatFixed(st.AzInd, 4, 1));
  form_.display.setCaption(kElDisplay, formatFixed(st.ElInd, 4, 1));
  markIndicatorFresh();
  // Each position restarts the single-shot watchdog, so staleness is counted from the latest
  // packet.
  watchdog_->start();
}

void InterfaceLink::markIndicatorStale() {
  if (stale_) return;
  stale_ = true;
  // The colours in use are saved before greying so that markIndicatorFresh can restore them. The
  // stale_ guard keeps a second expiry from saving the grey.
  freshAzFont_ = form_.display.fontColor(kAzDisplay);
  freshElFont_ = form_.display.fontColor(kElDisplay);
  form_.display.setFontColor(kAzDisplay, kStaleFontColor);
  form_.display.setFontColor(kElDisplay, kStaleFontColor);
}

void InterfaceLink::markIndicatorFresh() {
  if (!stale_) return;
  stale_ = false;
  // kFreshFontColor is used only when no colour was saved.
  form_.display.setFontColor(kAzDisplay, freshAzFont_.value_or(kFreshFontColor));
  form_.display.setFontColor(kElDisplay, freshElFont_.value_or(kFreshFontColor));
}

}  // namespace skyfollow
