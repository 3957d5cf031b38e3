#include "rotator/interface_link.h"

#include <QEventLoop>
#include <QTimer>

#include "core/form_core.h"
#include "rotator/port_setup.h"
#include "rotator/serial_port.h"
#include "core/number_format.h"
#include "core/user_error.h"
#include "rotator/serial_settings_file.h"

namespace skyfollow {

namespace {
const QString kAzDisplay = QStringLiteral("AzDisplay");
const QString kElDisplay = QStringLiteral("ElDisplay");
}  // namespace

InterfaceLink::InterfaceLink(FormCore& form, SerialPort& serialPort, PortSetupDialog* portSetup)
    : form_(form), port_(serialPort), portSetup_(portSetup), watchdog_(std::make_unique<QTimer>()) {
  watchdog_->setSingleShot(true);
  watchdog_->setInterval(kStaleAfterMs);
  QObject::connect(watchdog_.get(), &QTimer::timeout, [this] { markIndicatorStale(); });

  request = [this] {
    const TrackingState& s = form_.state;
    return RotatorRequest{s.AzSource, s.ElSource, s.MotorCW, s.MotorCCW, s.MotorUp, s.MotorDown};
  };
  report = [this](const RotatorReport& r) { showPosition(r); };

  port().onReceived = [this](const QByteArray& bytes) { received(bytes); };
  port().onFault = [this](const QString& text) {
    port().close();
    showFault(text);
  };
}

InterfaceLink::~InterfaceLink() {
  port().onReceived = nullptr;
  port().onFault = nullptr;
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
  close();
  if (PortSetupDialog* dialog = portSetup_) {
    SerialSettings chosen = port().settings;
    if (dialog->exec(chosen)) port().settings = chosen;
  }
  StoreSerialSettings();
}

// ---- opening and closing ----------------------------------------------------

void InterfaceLink::armFraming() {
  framer_.setStart("A ");
  framer_.setStop("\r");
}

void InterfaceLink::openPort() {
  if (port().isOpen()) return;
  port().open();
  faultShown_ = false;
}

bool InterfaceLink::isOpen() const { return port().isOpen(); }

void InterfaceLink::open() {
  if (port().isOpen()) return;
  armFraming();
  openPort();
}

void InterfaceLink::close() {
  port().close();
  watchdog_->stop();
  markIndicatorFresh();
}

void InterfaceLink::StartPacketLink() {
  armFraming();
  openPort();
  form_.state.CmdDPending = true;
}

void InterfaceLink::StartInterface() {
  if (!port().isOpen()) {
    armFraming();
    openPort();
  }
  form_.state.ClockSetPending = true;
  ComPort1CTSChange();
}

bool InterfaceLink::ReleaseInterface() {
  open();
  form_.state.CmdEPending = true;
  releasing_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{releasing_};
  ComPort1CTSChange();
  if (form_.state.CmdEPending && port().isOpen()) {
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(kReleaseWaitMs);
    releaseWait_ = &loop;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    releaseWait_ = nullptr;
  }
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
  if (faultShown_) return;
  faultShown_ = true;
  form_.svc.boxes.error(text);
}

// ---- packets and replies ----------------------------------------------------

void InterfaceLink::received(const QByteArray& bytes) {
  const QList<QByteArray> frames = framer_.feed(bytes);
  for (const QByteArray& frame : frames) {
    if (!port().isOpen()) return;  // a failed reply has closed the link
    try {
      ComDataPacket1Packet(QString::fromLatin1(frame));
    } catch (const UserError& e) {
      showFault(e.text());
      return;
    }
  }
}

void InterfaceLink::ComDataPacket1Packet(const QString& s) {
  InterfaceStatus = 0;
  const std::optional<PositionPacket> packet = parsePositionPacket(s);
  if (!packet) return;
  InterfaceStatus = packet->status;
  TrackingState& st = form_.state;
  if (InterfaceStatus == 68) st.CmdDPending = false;
  if (InterfaceStatus == 69) st.CmdEPending = false;
  report(RotatorReport{packet->azDeg, packet->elDeg});
  purgePort();
  if (releasing_ && !st.CmdEPending) {
    // Released: the controller is back in local operation; nothing more goes out.
    if (releaseWait_) releaseWait_->quit();
    return;
  }
  ComPort1CTSChange();
}

CommandLine InterfaceLink::EncodeClock() const {
  CommandLine line;
  encodeClockFields(decodeDateTime(form_.state.CycleUtc), line);
  return line;
}

void InterfaceLink::ComPort1CTSChange() {
  TrackingState& st = form_.state;
  const RotatorRequest r = request();
  LineInputs in;
  in.azSourceDeg = r.azSourceDeg;
  in.elSourceDeg = r.elSourceDeg;
  in.motorCW = r.cw;
  in.motorCCW = r.ccw;
  in.motorUp = r.up;
  in.motorDown = r.down;
  in.cycleUtc = st.CycleUtc;
  in.cmdEPending = st.CmdEPending;
  in.cmdDPending = st.CmdDPending;
  in.clockSetPending = st.ClockSetPending;
  in.interfaceStatus = InterfaceStatus;
  const LineChoice choice = chooseCommandLine(in);
  if (choice.clockAcknowledged) st.ClockSetPending = false;
  send(choice.line.toBytes());
}

// ---- the indicator ------------------------------------------------------------

void InterfaceLink::showPosition(const RotatorReport& r) {
  TrackingState& st = form_.state;
  st.AzInd = r.azDeg;
  st.ElInd = r.elDeg;
  form_.display.setCaption(kAzDisplay, formatFixed(st.AzInd, 4, 1));
  form_.display.setCaption(kElDisplay, formatFixed(st.ElInd, 4, 1));
  markIndicatorFresh();
  watchdog_->start();
}

void InterfaceLink::markIndicatorStale() {
  if (stale_) return;
  stale_ = true;
  freshAzFont_ = form_.display.fontColor(kAzDisplay);
  freshElFont_ = form_.display.fontColor(kElDisplay);
  form_.display.setFontColor(kAzDisplay, kStaleFontColor);
  form_.display.setFontColor(kElDisplay, kStaleFontColor);
}

void InterfaceLink::markIndicatorFresh() {
  if (!stale_) return;
  stale_ = false;
  form_.display.setFontColor(kAzDisplay, freshAzFont_.value_or(kFreshFontColor));
  form_.display.setFontColor(kElDisplay, freshElFont_.value_or(kFreshFontColor));
}

}  // namespace skyfollow
