#include "ui/radio_setup_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/frequency_panel.h"
#include "radio/hamlib_rig.h"
#include "rotator/qt_serial_port.h"
#include "ui/model_picker.h"

namespace skyfollow {

RadioSetupForm::RadioSetupForm(const RadioSettings& s, QWidget* parent)
    : QDialog(parent), initial_(s) {
  setWindowTitle(tr("Radio set-up"));
  setObjectName(QStringLiteral("RadioSetupForm"));

  model_ = new ModelPicker(ModelPickerNames{QStringLiteral("ModelSearch"), QStringLiteral("Model"), tr("Radio model"),
                                            tr("The radio model; 1 is Hamlib's dummy radio, 2 rigctld on another "
                                               "computer"),
                                            tr("Search: IC-9700, FT-991, 3073 ...")},
                           this);
  model_->addModel(0, tr("No radio"));
  for (const RigModelInfo& m : knownRigModels())
    model_->addModel(m.model, QStringLiteral("%1 %2").arg(m.maker, m.name));
  model_->setCurrentModel(0);
  model_->setCurrentModel(s.model);

  port_ = new QComboBox(this);
  port_->setEditable(true);  // any device path, or host:port for rigctld
  port_->setObjectName(QStringLiteral("Port"));
  port_->setAccessibleName(tr("Serial device or host:port"));
  port_->addItems(availableSerialPorts());
  port_->addItem(QStringLiteral("localhost:4532"));
  port_->setCurrentText(s.port);
  port_->setMinimumContentsLength(22);

  baud_ = new QComboBox(this);
  baud_->setEditable(true);
  baud_->setObjectName(QStringLiteral("BaudRate"));
  baud_->setAccessibleName(tr("Serial speed, 0 for the model's own"));
  baud_->addItems({"0", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"});
  baud_->setValidator(new QIntValidator(0, 10000000, baud_));
  baud_->setCurrentText(QString::number(s.baudRate));

  step_ = new QSpinBox(this);
  step_->setObjectName(QStringLiteral("StepHz"));
  step_->setAccessibleName(tr("Smallest step in Hz, 0 for 1 Hz from 1296 MHz up and 10 Hz below"));
  step_->setRange(0, 1000);
  step_->setSpecialValueText(tr("automatic"));
  step_->setValue(s.stepHz);

  interval_ = new QSpinBox(this);
  interval_->setObjectName(QStringLiteral("IntervalMs"));
  interval_->setAccessibleName(tr("Shortest time between updates in milliseconds"));
  interval_->setRange(50, 60000);
  interval_->setSingleStep(50);
  interval_->setValue(s.intervalMs);

  followDial_ = new QCheckBox(tr("A moved receive dial becomes the receive frequency"), this);
  followDial_->setObjectName(QStringLiteral("FollowDial"));
  followDial_->setChecked(s.followDial);

  auto* form = new QFormLayout;
  form->addRow(tr("Hamlib model"), model_);
  form->addRow(tr("Device or host:port"), port_);
  form->addRow(tr("Speed"), baud_);
  form->addRow(tr("Step (Hz)"), step_);
  form->addRow(tr("Interval (ms)"), interval_);
  form->addRow(followDial_);

  // Transverters: the local oscillator of each band; empty for none.
  auto* transverters = new QGroupBox(tr("Transverter local oscillator (MHz; dial = band - LO)"), this);
  auto* loForm = new QFormLayout(transverters);
  for (std::uint16_t band : BandTable) {
    auto* edit = new QLineEdit(transverters);
    edit->setObjectName(QStringLiteral("LO%1").arg(band));
    edit->setAccessibleName(tr("Local oscillator for %1 MHz").arg(band));
    auto* validator = new QDoubleValidator(-1e6, 1e6, 6, edit);
    validator->setLocale(QLocale::c());  // the settings file writes "."
    edit->setValidator(validator);
    if (s.loMHz.contains(band)) edit->setText(QString::number(static_cast<double>(s.loMHz.value(band)), 'g', 12));
    loForm->addRow(tr("%1 MHz").arg(band), edit);
    lo_.insert(band, edit);
  }

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* columns = new QHBoxLayout;
  columns->addLayout(form);
  columns->addWidget(transverters);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns);
  layout->addWidget(buttons);
}

RadioSettings RadioSetupForm::chosen() const {
  RadioSettings s = initial_;
  s.model = model_->currentModel(0);
  s.port = port_->currentText().trimmed();
  s.baudRate = std::max(0, baud_->currentText().toInt());
  s.stepHz = step_->value();
  s.intervalMs = interval_->value();
  s.followDial = followDial_->isChecked();
  s.loMHz.clear();
  for (auto it = lo_.constBegin(); it != lo_.constEnd(); ++it) {
    bool ok = false;
    const double lo = it.value()->text().trimmed().toDouble(&ok);
    if (ok && lo != 0) s.loMHz.insert(it.key(), lo);
  }
  return s;
}

bool QtRadioSetupDialog::exec(RadioSettings& settings) {
  RadioSetupForm form(settings, parent_);
  if (form.exec() != QDialog::Accepted) return false;
  settings = form.chosen();
  return true;
}

}  // namespace skyfollow
