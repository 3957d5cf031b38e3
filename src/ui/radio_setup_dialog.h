#pragma once
// The radio set-up dialog: the Hamlib model (1 is Hamlib's dummy radio, 2
// rigctld at host:port), the serial device or host:port, the speed, the
// transverter oscillator of each band, the smallest step, the update
// interval and whether a moved receive dial becomes the receive frequency.

#include <QDialog>
#include <QMap>

#include "radio/radio_setup.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace skyfollow {

class ModelPicker;

class RadioSetupForm : public QDialog {
  Q_OBJECT
 public:
  explicit RadioSetupForm(const RadioSettings& settings, QWidget* parent = nullptr);
  // The choices; the Doppler mode is kept from the settings given.
  RadioSettings chosen() const;

 private:
  RadioSettings initial_;
  ModelPicker* model_;
  QComboBox* port_;
  QComboBox* baud_;
  QSpinBox* step_;
  QSpinBox* interval_;
  QCheckBox* followDial_;
  QMap<int, QLineEdit*> lo_;  // band MHz -> oscillator, MHz
};

// The RadioSetupDialog service on RadioSetupForm.
class QtRadioSetupDialog : public RadioSetupDialog {
 public:
  explicit QtRadioSetupDialog(QWidget* parent = nullptr) : parent_(parent) {}
  bool exec(RadioSettings& settings) override;

 private:
  QWidget* parent_;
};

}  // namespace skyfollow
