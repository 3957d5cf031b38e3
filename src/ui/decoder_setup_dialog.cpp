#include "ui/decoder_setup_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHostAddress>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace skyfollow {

DecoderSetupForm::DecoderSetupForm(const DecoderSetupChoice& c, QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Decoder program link"));
  setObjectName(QStringLiteral("DecoderSetupForm"));
  const DecoderSettings& s = c.settings;

  enabled_ = new QCheckBox(tr("Listen to the decoder program (WSJT-X, JTDX)"), this);
  enabled_->setObjectName(QStringLiteral("Enabled"));
  enabled_->setAccessibleDescription(tr("Follow the decoder's DX station, band and transmit periods"));
  enabled_->setChecked(s.enabled);

  address_ = new QComboBox(this);
  address_->setEditable(true);
  address_->setObjectName(QStringLiteral("Address"));
  address_->setAccessibleName(tr("Interface address listened on"));
  address_->setAccessibleDescription(tr("127.0.0.1 when the decoder runs on this computer"));
  address_->addItem(QStringLiteral("127.0.0.1"));
  for (const QHostAddress& a : QNetworkInterface::allAddresses())
    if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) address_->addItem(a.toString());
  address_->setCurrentText(s.address);

  port_ = new QSpinBox(this);
  port_->setObjectName(QStringLiteral("Port"));
  port_->setAccessibleName(tr("UDP port"));
  port_->setAccessibleDescription(tr("The decoder's UDP server port, 2237 unless changed"));
  port_->setRange(1, 65535);
  port_->setValue(s.port);

  group_ = new QLineEdit(s.multicastGroup, this);
  group_->setObjectName(QStringLiteral("MulticastGroup"));
  group_->setAccessibleName(tr("Multicast group"));
  group_->setAccessibleDescription(tr("Empty, or the group the decoder sends to, such as 239.255.0.1, shared with loggers"));
  group_->setPlaceholderText(tr("none, or e.g. 239.255.0.1"));

  moves_ = new QComboBox(this);
  moves_->setObjectName(QStringLiteral("RotatorMoves"));
  moves_->setAccessibleName(tr("Rotator moves"));
  moves_->setAccessibleDescription(tr("When Auto Track may run the motors"));
  moves_->addItem(tr("any time"), static_cast<int>(MoveGate::AnyTime));
  moves_->addItem(tr("only while transmitting"), static_cast<int>(MoveGate::WhileTransmitting));
  moves_->addItem(tr("only in the last seconds of each receive period"), static_cast<int>(MoveGate::EndOfReceive));
  moves_->setCurrentIndex(std::max(0, moves_->findData(static_cast<int>(s.moves))));

  seconds_ = new QSpinBox(this);
  seconds_->setObjectName(QStringLiteral("EndOfReceiveSeconds"));
  seconds_->setAccessibleName(tr("Seconds at the end of each receive period"));
  seconds_->setRange(1, 120);
  seconds_->setSuffix(tr(" s"));
  seconds_->setValue(s.endOfReceiveSeconds);

  keepDx_ = new QCheckBox(tr("Keep the present DX station as default DX"), this);
  keepDx_->setObjectName(QStringLiteral("KeepDx"));
  keepDx_->setAccessibleDescription(tr("Writes the DX station to the home set-up file"));
  keepDx_->setChecked(c.keepDxAsDefault);

  auto* form = new QFormLayout;
  form->addRow(enabled_);
  form->addRow(tr("Interface address"), address_);
  form->addRow(tr("UDP port"), port_);
  form->addRow(tr("Multicast group"), group_);
  form->addRow(tr("Rotator moves"), moves_);
  form->addRow(tr("Last seconds of receive"), seconds_);
  form->addRow(keepDx_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  const auto update = [this, buttons] {
    seconds_->setEnabled(moves_->currentData().toInt() == static_cast<int>(MoveGate::EndOfReceive));
    const bool ok = !QHostAddress(address_->currentText().trimmed()).isNull() &&
                    isMulticastGroup(group_->text().trimmed());
    buttons->button(QDialogButtonBox::Ok)->setEnabled(ok);
  };
  connect(moves_, &QComboBox::currentIndexChanged, this, update);
  connect(address_, &QComboBox::currentTextChanged, this, update);
  connect(group_, &QLineEdit::textChanged, this, update);
  update();

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

DecoderSetupChoice DecoderSetupForm::chosen() const {
  DecoderSetupChoice c;
  c.settings.enabled = enabled_->isChecked();
  c.settings.address = address_->currentText().trimmed();
  c.settings.port = static_cast<std::uint16_t>(port_->value());
  c.settings.multicastGroup = group_->text().trimmed();
  c.settings.moves = static_cast<MoveGate>(moves_->currentData().toInt());
  c.settings.endOfReceiveSeconds = seconds_->value();
  c.keepDxAsDefault = keepDx_->isChecked();
  return c;
}

bool QtDecoderSetupDialog::exec(DecoderSetupChoice& choice) {
  DecoderSetupForm form(choice, parent_);
  if (form.exec() != QDialog::Accepted) return false;
  choice = form.chosen();
  return true;
}

}  // namespace skyfollow
