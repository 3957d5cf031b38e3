#pragma once
// RotatorHub: the rotator back-ends and the rotctld server, wired to the main
// window's logic. It keeps the rotator choice ("Rotator" section of
// "SerialPort.ini"), switches between the interface controller and a Hamlib
// rotator, and answers remote clients:
//   get_pos   the indicator position (AzInd, ElInd)
//   set_pos   a park move to that position (the park boxes show it)
//   park      the park move to the park boxes' position
//   move      the motor of that direction, as the arrows run it
//   stop      STOP
// While Auto Track follows the object, set_pos, park and move are refused
// ("RPRT -9") unless the choice lets remote clients override it; then Auto
// Track is switched off first. STOP is never refused.

#include <QString>
#include <optional>

#include "rotator/hamlib_backend.h"
#include "rotator/rotator_choice_file.h"
#include "rotator/rotator_selector.h"
#include "rotator/rotctl_server.h"

namespace skyfollow {

class FormCore;
class InterfaceLink;
class ManualControl;
class PortSetupDialog;
class SerialPort;
class TrackingController;

class RotatorHub {
 public:
  static constexpr char kClientsPanel[] = "RemoteClient";

  RotatorHub(FormCore& form, InterfaceLink& link);
  // The controls remote commands act through (constructed after the hub).
  void connectControls(TrackingController& controller, ManualControl& manual);

  HamlibBackend hamlib;
  // The back-end in use; the tracking controller and the manual controls drive it.
  RotatorSelector selector;

  // Reads the choice from "SerialPort.ini" in WorkDir and applies it.
  void LoadRotatorChoice();
  void StoreRotatorChoice();
  void apply(const RotatorChoice& choice);
  const RotatorChoice& choice() const { return choice_; }

  // The ComPort tab: closes the rotator, shows the set-up dialog (interface
  // controller or Hamlib rotator), stores both sections and starts the chosen
  // back-end again. Without a dialog the present choice is kept.
  void PortSetup(SerialPort& port, PortSetupDialog* dialog);

  // "--rotctld [ADDR:]PORT": serve there whatever the choice says. False for
  // text that is no endpoint.
  bool setServerOverride(const QString& endpoint);
  const RotctlServer& server() const { return server_; }
  // Remote commands as the server runs them (tests drive these directly).
  const RotctlHandler& remoteHandler() const { return handler_; }

 private:
  void updateServer();
  void showClients(int count);
  bool refuseOverAutoTrack() const;
  void leaveAutoTrack();
  int remoteTarget(double azDeg, double elDeg);
  int remotePark();
  int remoteMove(int direction);

  FormCore& form_;
  InterfaceLink& link_;
  TrackingController* controller_ = nullptr;
  ManualControl* manual_ = nullptr;
  RotatorChoice choice_;
  std::optional<RotctlEndpoint> override_;
  std::optional<RotctlEndpoint> serving_;
  RotctlHandler handler_;
  RotctlServer server_;
};

}  // namespace skyfollow
