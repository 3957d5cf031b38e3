#pragma once
// The decoder link's set-up dialog: on or off, the interface address and
// port listened on, the multicast group shared with loggers, when the rotator
// may move, and "keep the present DX station as default DX".

#include <QDialog>

#include "decoder/decoder_setup.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace skyfollow {

class DecoderSetupForm : public QDialog {
  Q_OBJECT
 public:
  explicit DecoderSetupForm(const DecoderSetupChoice& choice, QWidget* parent = nullptr);
  DecoderSetupChoice chosen() const;

 private:

  QCheckBox* enabled_;
  QComboBox* address_;
  QSpinBox* port_;
  QLineEdit* group_;
  QComboBox* moves_;
  QSpinBox* seconds_;
  QCheckBox* keepDx_;
};

class QtDecoderSetupDialog : public DecoderSetupDialog {
 public:
  explicit QtDecoderSetupDialog(QWidget* parent = nullptr) : parent_(parent) {}
  bool exec(DecoderSetupChoice& choice) override;

 private:
  QWidget* parent_;
};

}  // namespace skyfollow
