/*
 * Builds the rotator group box from a stored RotatorChoice and turns its widgets back into one.
 * The constructor fills every control from the choice. It puts the Hamlib controls in their own
 * indented sub-widget and the server address in a second indented form. It then wires the Hamlib
 * radio and the server check box to updateEnabled, so each sub-part is enabled only while its
 * switch is on. chosen() starts from a copy of the initial choice, so fields the box shows no
 * control for pass through unchanged; it overwrites the rest from the widgets.
 */
#include "ui/rotator_choice_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "rotator/hamlib_rotator.h"
#include "ui/model_picker.h"

namespace skyfollow {

namespace {
// Names what a person calls the control and what it is for.
template <typename W>
W* described(W* w, const QString& objectName, const QString& name, const QString& hint) {
  // Sets the same hint as accessible description and tool tip. Returning the widget lets creation
  // and naming stay in one expression.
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

  // The Hamlib controls share one parent widget, so updateEnabled can enable or disable them all
  // with one call.
  hamlibPart_ = new QWidget(this);
  models_ = new ModelPicker(ModelPickerNames{QStringLiteral("ModelSearch"), QStringLiteral("HamlibModel"),
                                              tr("Hamlib model"),
                                              tr("The rotator model; 2 is rotctld on another computer"),
                                              tr("Search: GS-232, SPID, 601 ...")},
                             hamlibPart_);
  for (const HamlibRotator::Model& m : HamlibRotator::models()) models_->addModel(m.number, m.name);
  models_->setCurrentModel(c.hamlib.model);
  device_ = described(new QLineEdit(c.hamlib.device, hamlibPart_), "HamlibDevice", tr("Device"),
                      tr("Serial device (/dev/ttyUSB0) or host:port of a network rotator (localhost:4533)"));
  device_->setPlaceholderText(QStringLiteral("/dev/ttyUSB0  or  host:4533"));
  speed_ = described(new QComboBox(hamlibPart_), "HamlibBaudRate", tr("Speed"),
                     tr("Serial speed in baud; Default keeps the model's own"));
  // Editable, so a speed not in the list can be typed in. chosen() parses the text, so Default or
  // any non-number gives 0.
  speed_->setEditable(true);
  speed_->addItems({tr("Default"), "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"});
  // A stored rate of 0 or below shows as Default, which chosen() maps back to 0.
  speed_->setCurrentText(c.hamlib.baudRate > 0 ? QString::number(c.hamlib.baudRate) : tr("Default"));
  poll_ = described(new QSpinBox(hamlibPart_), "PollMs", tr("Poll period"),
                    tr("How often the position is read, in milliseconds"));
  // QSpinBox clamps a stored poll period outside 50 to 5000 ms to the nearer end when setValue
  // runs below.
  poll_->setRange(50, 5000);
  poll_->setSingleStep(50);
  poll_->setSuffix(QStringLiteral(" ms"));
  poll_->setValue(c.hamlib.pollMs);

  auto* hamlibForm = new QFormLayout(hamlibPart_);
  // The left margin of 16 indents the Hamlib form under the two radio buttons.
  hamlibForm->setContentsMargins(16, 0, 0, 0);
  hamlibForm->addRow(tr("Model"), models_);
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

  // Only hamlib_ is connected: both radio buttons have this box as parent and are auto-exclusive,
  // so switching either one also toggles hamlib_.
  connect(hamlib_, &QRadioButton::toggled, this, &RotatorChoiceBox::updateEnabled);
  connect(serverOn_, &QCheckBox::toggled, this, &RotatorChoiceBox::updateEnabled);
  // The checks were set before these connections existed, so this call brings the enabled states
  // in line with them once.
  updateEnabled();
}

void RotatorChoiceBox::filterModels(const QString& text) { models_->filter(text); }

void RotatorChoiceBox::updateEnabled() {
  hamlibPart_->setEnabled(hamlib_->isChecked());
  serverAddress_->setEnabled(serverOn_->isChecked());
  override_->setEnabled(serverOn_->isChecked());
}

RotatorChoice RotatorChoiceBox::chosen() const {
  // Copying initial_ carries through every field of RotatorChoice that this box does not edit.
  RotatorChoice c = initial_;
  c.kind = hamlib_->isChecked() ? RotatorKind::Hamlib : RotatorKind::Interface;
  c.hamlib.model = models_->currentModel(c.hamlib.model);
  c.hamlib.device = device_->text().trimmed();
  bool ok = false;
  const int baud = speed_->currentText().toInt(&ok);
  // Example: "19200" gives 19200, while "Default", "0", "-5" or "fast" give 0, the value the
  // constructor shows as Default.
  c.hamlib.baudRate = ok && baud > 0 ? baud : 0;
  c.hamlib.pollMs = poll_->value();
  c.serverOn = serverOn_->isChecked();
  const QString address = serverAddress_->text().trimmed();
  // A blank address box keeps the previous address rather than storing an empty one.
  if (!address.isEmpty()) c.serverAddress = address;
  c.remoteOverridesAutoTrack = override_->isChecked();
  return c;
}

}  // namespace skyfollow
