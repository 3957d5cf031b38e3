// The port set-up dialog: it shows the present settings and gives back what
// was chosen, a typed device path and a typed baud rate included.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "ui/port_setup_dialog.h"

namespace skyfollow {
namespace {

QComboBox* box(PortSetupForm& form, const char* name) { return form.findChild<QComboBox*>(name); }

TEST(PortSetupForm, ShowsTheSettingsAndReturnsTheChoices) {
  SerialSettings s;
  s.port = "/dev/pts/9";
  s.baudRate = 19200;
  s.dataBits = 7;
  s.stopBits = SerialStopBits::Two;
  s.parity = SerialParity::Even;
  s.flowControl = SerialFlowControl::Software;
  PortSetupForm form(s);
  EXPECT_EQ(form.chosen(), s);

  box(form, "Port")->setCurrentText("  /tmp/ttySIM ");
  box(form, "BaudRate")->setCurrentText("250000");
  box(form, "Parity")->setCurrentIndex(0);
  box(form, "FlowControl")->setCurrentIndex(1);
  const SerialSettings c = form.chosen();
  EXPECT_EQ(c.port.toStdString(), "/tmp/ttySIM");
  EXPECT_EQ(c.baudRate, 250000);
  EXPECT_EQ(c.parity, SerialParity::None);
  EXPECT_EQ(c.flowControl, SerialFlowControl::Hardware);
  EXPECT_EQ(c.dataBits, 7);
}

TEST(PortSetupForm, ChoosesAHamlibRotatorFromTheSearchableList) {
  RotatorChoice start;  // interface controller, server off
  PortSetupForm form(SerialSettings{}, start);
  EXPECT_EQ(*form.chosenRotator(), start);
  auto* hamlibPart = form.findChild<QListWidget*>("HamlibModel");
  ASSERT_NE(hamlibPart, nullptr);
  EXPECT_FALSE(hamlibPart->isEnabled());  // greyed until "Hamlib rotator" is chosen

  EXPECT_TRUE(box(form, "Port")->isEnabled());
  form.findChild<QRadioButton*>("HamlibRotator")->setChecked(true);
  EXPECT_TRUE(hamlibPart->isEnabled());
  EXPECT_FALSE(box(form, "Port")->isEnabled());  // serial settings are the controller's
  // The search keeps the matching models only, and selects one of them.
  form.findChild<QLineEdit*>("ModelSearch")->setText("gs-232a");
  int shown = 0;
  for (int i = 0; i < hamlibPart->count(); ++i) shown += !hamlibPart->item(i)->isHidden();
  ASSERT_GE(shown, 1);
  EXPECT_LT(shown, 5);
  ASSERT_NE(hamlibPart->currentItem(), nullptr);
  EXPECT_TRUE(hamlibPart->currentItem()->text().contains("GS-232A", Qt::CaseInsensitive));
  EXPECT_EQ(hamlibPart->currentItem()->data(Qt::UserRole).toInt(), 601);  // Hamlib's number for it

  form.findChild<QLineEdit*>("HamlibDevice")->setText(" /dev/ttyUSB1 ");
  form.findChild<QComboBox*>("HamlibBaudRate")->setCurrentText("9600");
  form.findChild<QCheckBox*>("RotctldServer")->setChecked(true);
  form.findChild<QLineEdit*>("RotctldAddress")->setText("0.0.0.0:4600");
  const RotatorChoice c = *form.chosenRotator();
  EXPECT_EQ(c.kind, RotatorKind::Hamlib);
  EXPECT_EQ(c.hamlib.model, 601);
  EXPECT_EQ(c.hamlib.device, "/dev/ttyUSB1");
  EXPECT_EQ(c.hamlib.baudRate, 9600);
  EXPECT_TRUE(c.serverOn);
  EXPECT_EQ(c.serverAddress, "0.0.0.0:4600");
  EXPECT_FALSE(c.remoteOverridesAutoTrack);

  // A search by number finds the NET model; "Default" speed is the model's own.
  form.findChild<QLineEdit*>("ModelSearch")->setText("rotctl");
  form.findChild<QComboBox*>("HamlibBaudRate")->setCurrentIndex(0);
  EXPECT_EQ(form.chosenRotator()->hamlib.model, 2);
  EXPECT_EQ(form.chosenRotator()->hamlib.baudRate, 0);
}

}  // namespace
}  // namespace skyfollow
