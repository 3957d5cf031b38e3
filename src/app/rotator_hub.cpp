#include "app/rotator_hub.h"

#include "core/form_core.h"
#include "rotator/interface_link.h"
#include "rotator/manual_control.h"
#include "rotator/port_setup.h"
#include "rotator/rotator_log.h"
#include "rotator/serial_settings_file.h"
#include "rotator/tracking_controller.h"

namespace skyfollow {

namespace {
const QString kAutoControl = QStringLiteral("AutoControl");
const QString kPark = QStringLiteral("Panel38");

QString boxText(double v) { return QString::asprintf("%05.1f", v); }
}  // namespace

RotatorHub::RotatorHub(FormCore& form, InterfaceLink& link)
    : selector(link, hamlib), form_(form), link_(link), server_(RotctlHandler{}) {
  hamlib.request = [this] { return rotatorRequestOf(form_.state); };
  // Positions reach the indicator as the link's do, stale greying included.
  hamlib.report = [this](const RotatorReport& r) { link_.report(r); };
  hamlib.fault = [this](const QString& text) { form_.svc.boxes.error(text); };
  form_.display.setVisible(QString::fromLatin1(kClientsPanel), false);
}

void RotatorHub::connectControls(TrackingController& controller, ManualControl& manual) {
  controller_ = &controller;
  manual_ = &manual;
  RotctlHandler h;
  h.position = [this] { return RotatorReport{form_.state.AzInd, form_.state.ElInd}; };
  h.setTarget = [this](double az, double el) { return remoteTarget(az, el); };
  h.stop = [this] {
    form_.run([this] { manual_->STOPClick(); });
    return rprt::Ok;
  };
  h.park = [this] { return remotePark(); };
  h.move = [this](int direction, int) { return remoteMove(direction); };
  handler_ = h;
  server_.setHandler(h);
  server_.clientsChanged = [this](int n) { showClients(n); };
}

// ---- the choice ---------------------------------------------------------------

void RotatorHub::LoadRotatorChoice() {
  RotatorChoice c = choice_;
  loadRotatorChoice(serialSettingsPath(form_.state.WorkDir), c);
  apply(c);
}

void RotatorHub::StoreRotatorChoice() { storeRotatorChoice(serialSettingsPath(form_.state.WorkDir), choice_); }

void RotatorHub::apply(const RotatorChoice& c) {
  choice_ = c;
  selector.select(c.kind);
  hamlib.setSettings(c.hamlib);
  updateServer();
}

void RotatorHub::PortSetup(SerialPort& port, PortSetupDialog* dialog) {
  selector.close();
  RotatorChoice c = choice_;
  if (dialog) {
    SerialSettings chosen = port.settings;
    if (dialog->execRotator(chosen, c)) port.settings = chosen;
    else c = choice_;
  }
  apply(c);
  link_.StoreSerialSettings();
  StoreRotatorChoice();
  if (selector.kind() == RotatorKind::Interface) link_.StartPacketLink();
  else hamlib.open();
}

// ---- the server ---------------------------------------------------------------

bool RotatorHub::setServerOverride(const QString& endpoint) {
  RotctlEndpoint e;
  if (!RotctlEndpoint::parse(endpoint, e)) return false;
  override_ = e;
  updateServer();
  return true;
}

void RotatorHub::updateServer() {
  std::optional<RotctlEndpoint> want = override_;
  if (!want && choice_.serverOn) {
    RotctlEndpoint e;
    if (RotctlEndpoint::parse(choice_.serverAddress, e)) want = e;
    else qCWarning(lcRotator) << "RotctldAddress is no address:port:" << choice_.serverAddress;
  }
  const bool same = want && serving_ && want->address == serving_->address && want->port == serving_->port &&
                    server_.isListening();
  if (same) return;
  server_.close();
  serving_.reset();
  if (!want) return;
  if (!server_.listen(*want)) {
    form_.svc.boxes.warning(QStringLiteral("The rotctld server cannot listen on %1: %2")
                                .arg(want->toString(), server_.errorString()));
    return;
  }
  serving_ = want;
}

void RotatorHub::showClients(int count) {
  const QString panel = QString::fromLatin1(kClientsPanel);
  form_.display.setCaption(panel, count == 1 ? QStringLiteral("Remote client connected")
                                             : QStringLiteral("%1 remote clients connected").arg(count));
  form_.display.setVisible(panel, count > 0);
}

// ---- remote commands ------------------------------------------------------------

bool RotatorHub::refuseOverAutoTrack() const {
  const TrackingState& s = form_.state;
  return s.AutoControlOn && !s.ParkOn && !choice_.remoteOverridesAutoTrack;
}

void RotatorHub::leaveAutoTrack() {
  TrackingState& s = form_.state;
  if (!s.AutoControlOn || s.ParkOn) return;
  controller_->AutoControlClick();  // on -> off: motors off, caption "Auto Track is Off"
}

int RotatorHub::remoteTarget(double azDeg, double elDeg) {
  if (refuseOverAutoTrack()) return rprt::Rejected;
  TrackingState& s = form_.state;
  const bool done = form_.run([&] {
    leaveAutoTrack();
    s.ParkAz = azDeg;
    s.ParkEl = elDeg;
    form_.display.setCaption(QStringLiteral("Edit1"), boxText(azDeg));
    form_.display.setCaption(QStringLiteral("Edit2"), boxText(elDeg));
    if (!s.ParkOn) manual_->Panel38Click();
  });
  return done ? rprt::Ok : rprt::IoError;
}

int RotatorHub::remotePark() {
  if (refuseOverAutoTrack()) return rprt::Rejected;
  const bool done = form_.run([this] {
    leaveAutoTrack();
    if (!form_.state.ParkOn) manual_->Panel38Click();
  });
  return done ? rprt::Ok : rprt::IoError;
}

int RotatorHub::remoteMove(int direction) {
  if (refuseOverAutoTrack()) return rprt::Rejected;
  const bool done = form_.run([&] {
    leaveAutoTrack();
    switch (direction) {
      case rotctl_move::Cw: controller_->setCw(); break;
      case rotctl_move::Ccw: controller_->setCcw(); break;
      case rotctl_move::Up: controller_->setUp(); break;
      case rotctl_move::Down: controller_->setDown(); break;
      default: break;
    }
    form_.display.setColor(kPark, colors::Blue);
  });
  return done ? rprt::Ok : rprt::IoError;
}

}  // namespace skyfollow
