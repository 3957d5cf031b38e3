// The main window through the accessibility interface, as a screen reader or
// desktop automation sees it: every component named, figures readable as
// text, hints as descriptions, buttons, panels, spin buttons and tabs pressable.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

#include "app/main_form.h"
#include "support/fake_ephemeris.h"
#include "support/fake_serial_port.h"
#include "support/fake_services.h"
#include "ui/main_window.h"
#include "ui/main_window_layout.h"
#include "ui/panel_widgets.h"

namespace skyfollow {
namespace {

const bool kOffscreen = [] {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return true;
}();

class AccessibilityTest : public ::testing::Test {
 protected:
  AccessibilityTest() {
    clock.setLocal(2026, 3, 5, 12, 34, 56);
    ephemeris.azimuth = 123.456;
    ephemeris.elevation = 45.2;
    applyStartDefaults(form.state);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  QAccessibleInterface* of(const char* name) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(window.component(QString::fromLatin1(name)));
    EXPECT_NE(a, nullptr) << name;
    return a;
  }
  void press(QAccessibleInterface* a, const QString& action = QAccessibleActionInterface::pressAction()) {
    ASSERT_NE(a->actionInterface(), nullptr) << a->text(QAccessible::Name).toStdString();
    EXPECT_TRUE(a->actionInterface()->actionNames().contains(action));
    a->actionInterface()->doAction(action);
  }

  test::FakeEphemeris ephemeris;
  test::FixedClock clock;
  test::RecordingMessageBoxes boxes;
  FlagTimers timers;
  test::FakeSerialPort port;
  MainForm form{Services{ephemeris, clock, boxes, timers, port}};
  TForm1 window{form};
};

TEST_F(AccessibilityTest, EveryComponentIsNamedDescribedAndShowsItsText) {
  ASSERT_TRUE(form.run([this] { form.cycle.TrackingCycle(); }));
  for (const ComponentDesign& d : mainWindowDesign()) {
    SCOPED_TRACE(d.name);
    QAccessibleInterface* a = of(d.name);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty());
    if (*d.hint) {
      EXPECT_EQ(a->text(QAccessible::Description), QString::fromUtf8(d.hint));
    }
    if (d.kind == ComponentKind::Panel) {
      const QString shown = window.shownCaption(QString::fromLatin1(d.name));
      EXPECT_EQ(a->text(QAccessible::Value), shown);
      ASSERT_NE(a->textInterface(), nullptr);
      EXPECT_EQ(a->textInterface()->text(0, a->textInterface()->characterCount()), shown);
    }
  }
  EXPECT_EQ(of("Panel7")->text(QAccessible::Name), QStringLiteral("Source azimuth"));
  EXPECT_EQ(of("Panel7")->text(QAccessible::Value), window.shownCaption(QStringLiteral("Panel7")));
  EXPECT_EQ(of("panel12")->text(QAccessible::Name), QStringLiteral("DX call sign"));
  EXPECT_EQ(of("ColorButton6")->text(QAccessible::Name), QStringLiteral("Dx Data Base"));
  EXPECT_EQ(of("Panel10")->role(), QAccessible::StaticText);
  // A panel holding panels of its own is a grouping whose children screen
  // readers visit, each with its own name.
  EXPECT_EQ(of("Panel7")->role(), QAccessible::Grouping);
  QStringList inside;
  for (int i = 0; i < of("Panel7")->childCount(); ++i) inside << of("Panel7")->child(i)->text(QAccessible::Name);
  EXPECT_EQ(inside.size(), 2);
  EXPECT_FALSE(inside.contains(QString()));
  EXPECT_EQ(of("Panel5")->role(), QAccessible::Button);
}

TEST_F(AccessibilityTest, StateDescriptionsAndFiguresThatAreNotCurrent) {
  // Auto Track on with its target below the horizon says so to a screen reader.
  form.state.AutoControlOn = true;
  form.state.ElSource = -3;
  form.controller.TrackingDecision();
  EXPECT_EQ(of("AutoControl")->text(QAccessible::Description),
            QString::fromLatin1(kAutoTrackBelowHorizonDescription));
  EXPECT_EQ(of("AutoControl")->text(QAccessible::Value), QString::fromLatin1(kAutoTrackBelowHorizon));
  form.state.ElSource = 3;
  form.controller.TrackingDecision();
  EXPECT_EQ(of("AutoControl")->text(QAccessible::Description), QStringLiteral("Turn Auto Track on/off"));

  // A dimmed figure is read as not current, and as its hint again once current.
  const QString hint = of("Panel46")->text(QAccessible::Description);
  form.display.setStale(QStringLiteral("Panel46"), true);
  const auto* panel = qobject_cast<const DisplayPanel*>(window.component(QStringLiteral("Panel46")));
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->stale());  // drawn grey
  EXPECT_TRUE(of("Panel46")->text(QAccessible::Description).startsWith(QStringLiteral("Not current")));
  EXPECT_TRUE(of("Panel46")->text(QAccessible::Description).endsWith(hint));
  form.display.setStale(QStringLiteral("Panel46"), false);
  EXPECT_FALSE(panel->stale());
  EXPECT_EQ(of("Panel46")->text(QAccessible::Description), hint);
}

TEST_F(AccessibilityTest, ButtonsPanelsSpinButtonsAndTabsCanBePressed) {
  const bool refraction = form.state.RefractionOn;
  press(of("Panel5"));
  EXPECT_NE(form.state.RefractionOn, refraction);

  const QString before = window.shownCaption(QStringLiteral("Panel45"));
  press(of("TxFreq100"), QAccessibleActionInterface::increaseAction());
  EXPECT_NE(window.shownCaption(QStringLiteral("Panel45")), before);

  QAccessibleInterface* tabs = of("TabSet1");
  ASSERT_EQ(tabs->childCount(), 6);
  EXPECT_EQ(tabs->child(1)->text(QAccessible::Name), QStringLiteral("Set Up"));
  EXPECT_EQ(tabs->child(1)->role(), QAccessible::PageTab);
  press(tabs->child(1));
  EXPECT_TRUE(form.display.visible(QStringLiteral("Panel32")));
  press(of("ColorButton5"));  // the set-up panel's "Exit", clicked after the button's press animation
  EXPECT_TRUE(QTest::qWaitFor([this] { return !form.display.visible(QStringLiteral("Panel32")); }, 2000));
}

}  // namespace
}  // namespace skyfollow
