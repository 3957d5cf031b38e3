// The decoder link's set-up dialog: shows the settings, gives back the
// choices, refuses a group that is no multicast group, and names every control.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "ui/decoder_setup_dialog.h"

namespace skyfollow {
namespace {

const bool kOffscreen = [] {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return true;
}();

TEST(DecoderSetupForm, ShowsTheSettingsAndReturnsTheChoices) {
  DecoderSetupChoice c;
  c.settings.enabled = true;
  c.settings.port = 2238;
  c.settings.multicastGroup = QStringLiteral("239.255.0.1");
  c.settings.moves = MoveGate::EndOfReceive;
  c.settings.endOfReceiveSeconds = 7;
  DecoderSetupForm form(c);
  EXPECT_EQ(form.chosen().settings, c.settings);
  EXPECT_FALSE(form.chosen().keepDxAsDefault);

  auto* moves = form.findChild<QComboBox*>(QStringLiteral("RotatorMoves"));
  auto* group = form.findChild<QLineEdit*>(QStringLiteral("MulticastGroup"));
  auto* seconds = form.findChild<QSpinBox*>(QStringLiteral("EndOfReceiveSeconds"));
  auto* keep = form.findChild<QCheckBox*>(QStringLiteral("KeepDx"));
  auto* ok = form.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
  ASSERT_TRUE(moves && group && seconds && keep && ok);
  EXPECT_TRUE(seconds->isEnabled());
  moves->setCurrentIndex(1);
  EXPECT_FALSE(seconds->isEnabled()) << "the seconds belong to the last choice only";
  keep->setChecked(true);
  EXPECT_EQ(form.chosen().settings.moves, MoveGate::WhileTransmitting);
  EXPECT_TRUE(form.chosen().keepDxAsDefault);
  group->setText(QStringLiteral("10.0.0.1"));
  EXPECT_FALSE(ok->isEnabled()) << "10.0.0.1 is no multicast group";
  group->clear();
  EXPECT_TRUE(ok->isEnabled());

  for (QWidget* w : form.findChildren<QWidget*>()) {
    if (!qobject_cast<QComboBox*>(w) && !qobject_cast<QSpinBox*>(w) && !qobject_cast<QLineEdit*>(w)) continue;
    if (qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget())) continue;
    if (qobject_cast<QLineEdit*>(w) && qobject_cast<QSpinBox*>(w->parentWidget())) continue;
    EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
  }
}

}  // namespace
}  // namespace skyfollow
