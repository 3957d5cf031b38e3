#include "ui/port_setup_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "rotator/qt_serial_port.h"
#include "ui/rotator_choice_box.h"

namespace skyfollow {

namespace {

QComboBox* choices(QWidget* parent, const QStringList& texts, const QString& current) {
  auto* box = new QComboBox(parent);
  box->addItems(texts);
  const int i = box->findText(current);
  box->setCurrentIndex(i >= 0 ? i : 0);
  return box;
}

const QStringList kStopBits = {"1", "1.5", "2"};
const QStringList kParity = {"None", "Odd", "Even", "Mark", "Space"};
const QStringList kFlow = {"None", "Hardware", "Software"};

}  // namespace

PortSetupForm::PortSetupForm(const SerialSettings& s, QWidget* parent)
    : QDialog(parent), initialPort_(s.port) {
  setWindowTitle(tr("Port set-up"));
  setObjectName("PortSetupForm");

  port_ = new QComboBox(this);
  port_->setEditable(true);  // any device path, pseudo-terminals included
  port_->setObjectName("Port");
  port_->addItems(availableSerialPorts());
  port_->setCurrentText(s.port);
  port_->setMinimumContentsLength(18);

  baud_ = choices(this,
                  {"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400",
                   "56000", "57600", "115200", "128000", "256000"},
                  QString::number(s.baudRate));
  baud_->setEditable(true);  // other rates are typed
  baud_->setValidator(new QIntValidator(1, 4000000, baud_));
  baud_->setCurrentText(QString::number(s.baudRate));
  baud_->setObjectName("BaudRate");
  dataBits_ = choices(this, {"5", "6", "7", "8"}, QString::number(s.dataBits));
  dataBits_->setObjectName("DataBits");
  stopBits_ = choices(this, kStopBits, kStopBits.value(static_cast<int>(s.stopBits)));
  stopBits_->setObjectName("StopBits");
  parity_ = choices(this, kParity, kParity.value(static_cast<int>(s.parity)));
  parity_->setObjectName("Parity");
  flow_ = choices(this, kFlow, kFlow.value(static_cast<int>(s.flowControl)));
  flow_->setObjectName("FlowControl");

  auto* form = new QFormLayout;
  form->addRow(tr("Port"), port_);
  form->addRow(tr("Baud rate"), baud_);
  form->addRow(tr("Data bits"), dataBits_);
  form->addRow(tr("Stop bits"), stopBits_);
  form->addRow(tr("Parity"), parity_);
  form->addRow(tr("Flow control"), flow_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

PortSetupForm::PortSetupForm(const SerialSettings& settings, const RotatorChoice& choice, QWidget* parent)
    : PortSetupForm(settings, parent) {
  rotator_ = new RotatorChoiceBox(choice, this);
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  layout->insertWidget(1, rotator_);
  // The serial settings above belong to the interface controller.
  auto* hamlib = rotator_->findChild<QRadioButton*>(QStringLiteral("HamlibRotator"));
  const auto serialFor = [this](bool hamlibChosen) {
    for (QWidget* w : {static_cast<QWidget*>(port_), static_cast<QWidget*>(baud_), static_cast<QWidget*>(dataBits_),
                       static_cast<QWidget*>(stopBits_), static_cast<QWidget*>(parity_),
                       static_cast<QWidget*>(flow_)})
      w->setEnabled(!hamlibChosen);
  };
  connect(hamlib, &QRadioButton::toggled, this, serialFor);
  serialFor(hamlib->isChecked());
}

std::optional<RotatorChoice> PortSetupForm::chosenRotator() const {
  if (!rotator_) return std::nullopt;
  return rotator_->chosen();
}

SerialSettings PortSetupForm::chosen() const {
  SerialSettings s;
  s.port = port_->currentText().trimmed();
  if (s.port.isEmpty()) s.port = initialPort_;
  bool ok = false;
  const int baud = baud_->currentText().toInt(&ok);
  s.baudRate = ok && baud > 0 ? baud : 9600;
  s.dataBits = dataBits_->currentText().toInt();
  s.stopBits = static_cast<SerialStopBits>(stopBits_->currentIndex());
  s.parity = static_cast<SerialParity>(parity_->currentIndex());
  s.flowControl = static_cast<SerialFlowControl>(flow_->currentIndex());
  return s;
}

bool QtPortSetupDialog::exec(SerialSettings& settings) {
  PortSetupForm form(settings, parent_);
  if (form.exec() != QDialog::Accepted) return false;
  settings = form.chosen();
  return true;
}

bool QtPortSetupDialog::execRotator(SerialSettings& settings, RotatorChoice& choice) {
  PortSetupForm form(settings, choice, parent_);
  if (form.exec() != QDialog::Accepted) return false;
  settings = form.chosen();
  choice = *form.chosenRotator();
  return true;
}

}  // namespace skyfollow
