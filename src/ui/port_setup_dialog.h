#pragma once
// QtPortSetupDialog: the port set-up dialog. The port is chosen from the
// serial ports found on the system or typed as any device path (a
// pseudo-terminal of skyfollow-interface-sim, for instance); then baud rate,
// data bits, stop bits, parity and flow control; OK and Cancel. Given the
// rotator choice, the dialog also offers a Hamlib rotator instead of the
// interface controller, and the rotctld server (ui/rotator_choice_box.h).

#include <QDialog>
#include <optional>

#include "rotator/port_setup.h"

class QComboBox;

namespace skyfollow {

class RotatorChoiceBox;

class PortSetupForm : public QDialog {
  Q_OBJECT
 public:
  explicit PortSetupForm(const SerialSettings& settings, QWidget* parent = nullptr);
  PortSetupForm(const SerialSettings& settings, const RotatorChoice& choice, QWidget* parent = nullptr);
  // The choices as settings (the port name as typed, trimmed; left empty,
  // the port stays as it was).
  SerialSettings chosen() const;
  // The rotator choice (the one given, when the dialog was opened without it).
  std::optional<RotatorChoice> chosenRotator() const;
  RotatorChoiceBox* rotatorBox() const { return rotator_; }

 private:
  QString initialPort_;
  QComboBox* port_;
  QComboBox* baud_;
  QComboBox* dataBits_;
  QComboBox* stopBits_;
  QComboBox* parity_;
  QComboBox* flow_;
  RotatorChoiceBox* rotator_ = nullptr;
};

// The PortSetupDialog service on PortSetupForm.
class QtPortSetupDialog : public PortSetupDialog {
 public:
  explicit QtPortSetupDialog(QWidget* parent = nullptr) : parent_(parent) {}
  bool exec(SerialSettings& settings) override;
  bool execRotator(SerialSettings& settings, RotatorChoice& choice) override;

 private:
  QWidget* parent_;
};

}  // namespace skyfollow
