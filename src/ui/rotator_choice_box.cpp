#include "ui/rotator_choice_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "rotator/hamlib_rotator.h"

namespace skyfollow {

namespace {
// Names what a person calls the control and what it is for.
template <typename W>
W* described(W* w, const QString& objectName, const QString& name, const QString& hint) {
  w->setObjectName(objectName);
  w->setAccessibleName(name);
  w->setAccessibleDescription(hint);
  w->setToolTip(hint);
  return w;
}
}  // namespace

RotatorChoiceBox::RotatorChoiceBox(const RotatorChoice& c, QWidget* parent)
    : QGroupBox(tr("Rotator"), parent), initial_(c) {
  setObjectName("RotatorChoice");
  interface_ = described(new QRadioButton(tr("Interface controller"), this), "InterfaceController",
                         tr("Interface controller"), tr("The rotator interface controller on the serial port above"));
  hamlib_ = described(new QRadioButton(tr("Hamlib rotator"), this), "HamlibRotator", tr("Hamlib rotator"),
                      tr("Any rotator Hamlib drives, on a serial device or over the network"));
  (c.kind == RotatorKind::Hamlib ? hamlib_ : interface_)->setChecked(true);

  hamlibPart_ = new QWidget(this);
  search_ = described(new QLineEdit(hamlibPart_), "ModelSearch", tr("Search models"),
                      tr("Type part of the maker, the model or its number"));
  search_->setPlaceholderText(tr("Search: GS-232, SPID, 601 ..."));
  search_->setClearButtonEnabled(true);
  models_ = described(new QListWidget(hamlibPart_), "HamlibModel", tr("Hamlib model"),
                      tr("The rotator model; 2 is rotctld on another computer"));
  models_->setMinimumHeight(140);
  for (const HamlibRotator::Model& m : HamlibRotator::models()) {
    auto* item = new QListWidgetItem(QStringLiteral("%1  %2").arg(m.number).arg(m.name), models_);
    item->setData(Qt::UserRole, m.number);
    if (m.number == c.hamlib.model) models_->setCurrentItem(item);
  }
  device_ = described(new QLineEdit(c.hamlib.device, hamlibPart_), "HamlibDevice", tr("Device"),
                      tr("Serial device (/dev/ttyUSB0) or host:port of a network rotator (localhost:4533)"));
  device_->setPlaceholderText(QStringLiteral("/dev/ttyUSB0  or  host:4533"));
  speed_ = described(new QComboBox(hamlibPart_), "HamlibBaudRate", tr("Speed"),
                     tr("Serial speed in baud; Default keeps the model's own"));
  speed_->setEditable(true);
  speed_->addItems({tr("Default"), "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"});
  speed_->setCurrentText(c.hamlib.baudRate > 0 ? QString::number(c.hamlib.baudRate) : tr("Default"));
  poll_ = described(new QSpinBox(hamlibPart_), "PollMs", tr("Poll period"),
                    tr("How often the position is read, in milliseconds"));
  poll_->setRange(50, 5000);
  poll_->setSingleStep(50);
  poll_->setSuffix(QStringLiteral(" ms"));
  poll_->setValue(c.hamlib.pollMs);

  auto* hamlibForm = new QFormLayout(hamlibPart_);
  hamlibForm->setContentsMargins(16, 0, 0, 0);
  hamlibForm->addRow(tr("Model"), search_);
  hamlibForm->addRow(QString(), models_);
  hamlibForm->addRow(tr("Device"), device_);
  hamlibForm->addRow(tr("Speed"), speed_);
  hamlibForm->addRow(tr("Poll"), poll_);

  serverOn_ = described(new QCheckBox(tr("rotctld server for other programs"), this), "RotctldServer",
                        tr("rotctld server"), tr("Satellite trackers and scripts reach the antenna over the rotctld protocol"));
  serverOn_->setChecked(c.serverOn);
  serverAddress_ = described(new QLineEdit(c.serverAddress, this), "RotctldAddress", tr("Server address"),
                             tr("address:port the server listens on; 127.0.0.1 keeps it to this computer"));
  override_ = described(new QCheckBox(tr("Remote clients may end Auto Track"), this), "RemoteOverridesAutoTrack",
                        tr("Remote clients may end Auto Track"),
                        tr("Off: a target sent while Auto Track is on is refused"));
  override_->setChecked(c.remoteOverridesAutoTrack);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(interface_);
  layout->addWidget(hamlib_);
  layout->addWidget(hamlibPart_);
  layout->addWidget(serverOn_);
  auto* serverForm = new QFormLayout;
  serverForm->setContentsMargins(16, 0, 0, 0);
  serverForm->addRow(tr("Address"), serverAddress_);
  layout->addLayout(serverForm);
  layout->addWidget(override_);

  connect(search_, &QLineEdit::textChanged, this, &RotatorChoiceBox::filterModels);
  connect(hamlib_, &QRadioButton::toggled, this, &RotatorChoiceBox::updateEnabled);
  connect(serverOn_, &QCheckBox::toggled, this, &RotatorChoiceBox::updateEnabled);
  updateEnabled();
}

void RotatorChoiceBox::filterModels(const QString& text) {
  const QString t = text.trimmed();
  for (int i = 0; i < models_->count(); ++i) {
    QListWidgetItem* item = models_->item(i);
    item->setHidden(!t.isEmpty() && !item->text().contains(t, Qt::CaseInsensitive));
  }
  // Keep a visible choice selected.
  QListWidgetItem* current = models_->currentItem();
  if (current && !current->isHidden()) return;
  for (int i = 0; i < models_->count(); ++i)
    if (!models_->item(i)->isHidden()) {
      models_->setCurrentRow(i);
      return;
    }
}

void RotatorChoiceBox::updateEnabled() {
  hamlibPart_->setEnabled(hamlib_->isChecked());
  serverAddress_->setEnabled(serverOn_->isChecked());
  override_->setEnabled(serverOn_->isChecked());
}

RotatorChoice RotatorChoiceBox::chosen() const {
  RotatorChoice c = initial_;
  c.kind = hamlib_->isChecked() ? RotatorKind::Hamlib : RotatorKind::Interface;
  if (const QListWidgetItem* item = models_->currentItem()) c.hamlib.model = item->data(Qt::UserRole).toInt();
  c.hamlib.device = device_->text().trimmed();
  bool ok = false;
  const int baud = speed_->currentText().toInt(&ok);
  c.hamlib.baudRate = ok && baud > 0 ? baud : 0;
  c.hamlib.pollMs = poll_->value();
  c.serverOn = serverOn_->isChecked();
  const QString address = serverAddress_->text().trimmed();
  if (!address.isEmpty()) c.serverAddress = address;
  c.remoteOverridesAutoTrack = override_->isChecked();
  return c;
}

}  // namespace skyfollow
