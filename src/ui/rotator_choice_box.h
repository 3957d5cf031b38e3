#pragma once
// RotatorChoiceBox: the rotator part of the port set-up dialog. The operator
// chooses the interface controller (the serial settings above it) or a Hamlib
// rotator: its model from Hamlib's list (searchable by number, maker or
// name), its serial device or host:port, its speed and poll period; and the
// rotctld server with its address and whether remote clients may end Auto
// Track.

#include <QGroupBox>

#include "rotator/rotator_choice_file.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace skyfollow {

class ModelPicker;

class RotatorChoiceBox : public QGroupBox {
  Q_OBJECT
 public:
  explicit RotatorChoiceBox(const RotatorChoice& choice, QWidget* parent = nullptr);
  RotatorChoice chosen() const;

  // Shows only the models whose line contains `text` (any case).
  void filterModels(const QString& text);

 private:
  void updateEnabled();

  RotatorChoice initial_;
  QRadioButton* interface_;
  QRadioButton* hamlib_;
  QWidget* hamlibPart_;
  ModelPicker* models_;
  QLineEdit* device_;
  QComboBox* speed_;
  QSpinBox* poll_;
  QCheckBox* serverOn_;
  QLineEdit* serverAddress_;
  QCheckBox* override_;
};

}  // namespace skyfollow
