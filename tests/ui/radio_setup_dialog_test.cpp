// The radio's controls on the window: the set-up dialog shows the settings
// and gives back the choices; the Doppler mode chosen on the main window
// reaches the logic and is saved.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "app/main_form.h"
#include "radio/radio_settings_file.h"
#include "support/fake_ephemeris.h"
#include "support/fake_serial_port.h"
#include "support/fake_services.h"
#include "support/temp_work_dir.h"
#include "ui/main_window.h"
#include "ui/panel_widgets.h"
#include "ui/radio_setup_dialog.h"

namespace skyfollow {
namespace {

const bool kOffscreen = [] {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return true;
}();

TEST(RadioSetupForm, ShowsTheSettingsAndReturnsTheChoices) {
  RadioSettings s;
  s.model = kRigModelNetwork;
  s.port = QStringLiteral("localhost:4532");
  s.baudRate = 9600;
  s.mode = DopplerMode::Dx;
  s.stepHz = 2;
  s.intervalMs = 500;
  s.followDial = false;
  s.loMHz.insert(10368, 10224.0L);
  RadioSetupForm form(s);
  EXPECT_EQ(form.chosen(), s);

  // The search keeps the matching radios only, and selects one of them.
  auto* models = form.findChild<QListWidget*>(QStringLiteral("Model"));
  ASSERT_NE(models, nullptr);
  form.findChild<QLineEdit*>(QStringLiteral("ModelSearch"))->setText(QStringLiteral("dummy"));
  int shown = 0;
  for (int i = 0; i < models->count(); ++i) shown += !models->item(i)->isHidden();
  EXPECT_GE(shown, 1);
  EXPECT_LT(shown, 5);
  ASSERT_NE(models->currentItem(), nullptr);
  EXPECT_EQ(models->currentItem()->data(Qt::UserRole).toInt(), kRigModelDummy);
  form.findChild<QComboBox*>(QStringLiteral("Port"))->setCurrentText(QStringLiteral(" /dev/ttyUSB1 "));
  form.findChild<QLineEdit*>(QStringLiteral("LO10368"))->clear();
  form.findChild<QLineEdit*>(QStringLiteral("LO24048"))->setText(QStringLiteral("23904.5"));
  form.findChild<QCheckBox*>(QStringLiteral("FollowDial"))->setChecked(true);
  const RadioSettings c = form.chosen();
  EXPECT_EQ(c.model, kRigModelDummy);
  EXPECT_EQ(c.port, QStringLiteral("/dev/ttyUSB1"));
  EXPECT_EQ(c.loMHz, (QMap<int, long double>{{24048, 23904.5L}}));
  EXPECT_TRUE(c.followDial);
  EXPECT_EQ(c.mode, DopplerMode::Dx);  // chosen on the main window, not here
}

TEST(RadioControlsOnTheWindow, ModeClickReachesTheLogicAndIsSaved) {
  test::TempWorkDir dir;
  test::FakeEphemeris ephemeris;
  test::FixedClock clock;
  test::RecordingMessageBoxes boxes;
  FlagTimers timers;
  test::FakeSerialPort port;
  MainForm form{Services{ephemeris, clock, boxes, timers, port}};
  TForm1 window{form};
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  auto* group = window.findChild<RadioGroupBox*>(QStringLiteral("DopplerMode"));
  ASSERT_NE(group, nullptr);
  QTest::mouseClick(group->item(4), Qt::LeftButton);
  EXPECT_EQ(form.radio.settings().mode, DopplerMode::ConstantOnMoon);
  EXPECT_EQ(loadRadioSettings(dir.filePath(QStringLiteral("SerialPort.ini"))).mode, DopplerMode::ConstantOnMoon);
  EXPECT_EQ(window.shownCaption(QStringLiteral("RadioState")), QStringLiteral("Radio not set up"));
  // Screen readers name the indicator for what it is and read its state as its value.
  QAccessibleInterface* indicator = QAccessible::queryAccessibleInterface(
      window.findChild<QWidget*>(QStringLiteral("RadioState")));
  ASSERT_NE(indicator, nullptr);
  EXPECT_EQ(indicator->text(QAccessible::Name), QStringLiteral("Radio state"));
  EXPECT_EQ(indicator->text(QAccessible::Value), QStringLiteral("Radio not set up"));
}

}  // namespace
}  // namespace skyfollow
