// The main window over the real main form with fake services: the design
// start state, rendering of model changes, scaling, and the forwarding of
// mouse, spin, radio, edit, tab and key events to the logic.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <functional>
#include <QTimer>
#include <QPushButton>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/main_form.h"
#include "rotator/arrow_pictures.h"
#include "support/fake_ephemeris.h"
#include "support/fake_serial_port.h"
#include "support/fake_services.h"
#include "support/temp_work_dir.h"
#include "ui/main_window.h"
#include "ui/main_window_layout.h"
#include "ui/panel_widgets.h"
#include "ui/port_setup_dialog.h"
#include "ui/qt_services.h"

namespace skyfollow {
namespace {

// Window tests run without a screen, test discovery included (ctest sets the
// platform only for the test runs themselves).
const bool kOffscreen = [] {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return true;
}();

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() {
    clock.setLocal(2026, 3, 5, 12, 34, 56);
    ephemeris.azimuth = 123.456;
    ephemeris.elevation = 45.2;
    applyStartDefaults(form.state);
    form.state.Resolution = 2;
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  template <class W = QWidget>
  W* widget(const char* name) {
    W* w = window.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QString caption(const char* name) { return window.shownCaption(QString::fromLatin1(name)); }
  void cycle() { ASSERT_TRUE(form.run([this] { form.cycle.TrackingCycle(); })); }
  // A left click in the middle of a component, as the user makes it.
  void click(const char* name, QPoint at = {}) {
    QWidget* w = widget(name);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at.isNull() ? w->rect().center() : at);
  }

  test::FakeEphemeris ephemeris;
  test::FixedClock clock;
  test::RecordingMessageBoxes boxes;
  FlagTimers timers;
  test::FakeSerialPort port;
  MainForm form{Services{ephemeris, clock, boxes, timers, port}};
  TForm1 window{form};
};

TEST_F(MainWindowTest, EveryDesignComponentIsAWidgetWithItsName) {
  for (const ComponentDesign& d : mainWindowDesign()) {
    SCOPED_TRACE(d.name);
    QWidget* w = window.findChild<QWidget*>(QString::fromLatin1(d.name));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(window.component(QString::fromLatin1(d.name)), w);
  }
  EXPECT_EQ(window.objectName(), "Form1");
}

TEST_F(MainWindowTest, StartsWithTheDesignState) {
  EXPECT_EQ(window.windowTitle(), "LUNAX SkyFollow Ver 1.0");  // version 2026.0.1.0
  EXPECT_EQ(caption("AzDisplay"), "123.4");
  EXPECT_EQ(caption("ElDisplay"), "56.7");
  EXPECT_EQ(caption("AutoControl"), "Auto Track Off");
  EXPECT_EQ(form.display.color("AutoControl"), colors::Blue);
  EXPECT_FALSE(form.display.visible("Panel32"));
  EXPECT_FALSE(widget("Panel32")->isVisible());
  EXPECT_FALSE(widget("ColorButton1")->isVisible());
  EXPECT_TRUE(widget("ColorButton6")->isVisible());
  EXPECT_EQ(caption("Edit1"), "000.0");
  EXPECT_EQ(form.display.itemIndex("RadioGroup3"), 1);
  EXPECT_TRUE(widget<RadioGroupBox>("RadioGroup1")->item(1)->isChecked());
  EXPECT_EQ(widget("Panel101")->toolTip(), "Change between Moon and Sun as Source Object");
  EXPECT_EQ(widget("Panel101")->toolTipDuration(), 8000);
}

TEST_F(MainWindowTest, CaptionTakesTheVersionFromItsEighthCharacter) {
  const struct { const char* version; const char* caption; } cases[] = {
      {"2014.0.2.14", "LUNAX SkyFollow Ver 2.14"},
      {"2026.0.1.0", "LUNAX SkyFollow Ver 1.0"},
      {"2026.0.123.4567", "LUNAX SkyFollow Ver 123.45"},
      {"1.0", "LUNAX SkyFollow Ver "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    EXPECT_EQ(windowCaption(QString::fromLatin1(c.version)), QString::fromLatin1(c.caption));
  }
}

TEST_F(MainWindowTest, ClockPanelButtonsAreUncoveredAndFireTheirClicks) {
  const struct {
    const char* name;
    const char* caption;
  } buttons[] = {{"PlannerButton", "EME Planner"}, {"HorizonButton", "Horizon"}, {"NoiseButton", "Noise"}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.name);
    QWidget* button = widget(b.name);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->parentWidget(), widget("Panel1"));
    EXPECT_EQ(caption(b.name), QString::fromLatin1(b.caption));
    // No other component of the clock panel lies over or under it.
    for (QWidget* other : widget("Panel1")->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (other != button && other->isVisible()) {
        EXPECT_FALSE(other->geometry().intersects(button->geometry())) << other->objectName().toStdString();
      }
    }
    int opened = 0;
    form.router.on(QString::fromLatin1(b.name), UiEvent::Click, [&] { ++opened; });
    click(b.name);
    EXPECT_EQ(opened, 1);
  }
}

// A button under a component made after it (in front of it) cannot be clicked.
TEST(MainWindowDesign, NoButtonLiesUnderAnotherComponent) {
  const std::vector<ComponentDesign>& d = mainWindowDesign();
  for (std::size_t i = 0; i < d.size(); ++i) {
    const ComponentDesign& b = d[i];
    const bool button = b.kind == ComponentKind::ColorButton || b.kind == ComponentKind::StopButton ||
                        b.kind == ComponentKind::Spin || b.kind == ComponentKind::Arrow;
    if (!button || !b.visible) continue;
    const QRect place(b.x, b.y, b.w, b.h);
    for (std::size_t j = i + 1; j < d.size(); ++j) {
      const ComponentDesign& c = d[j];
      if (c.visible && QByteArray(c.parent) == b.parent) {
        EXPECT_FALSE(QRect(c.x, c.y, c.w, c.h).intersects(place)) << b.name << " under " << c.name;
      }
    }
  }
}

TEST_F(MainWindowTest, ACycleShowsItsFiguresInTheWidgets) {
  form.state.DxShown = false;
  cycle();
  EXPECT_EQ(caption("Panel1"), "12:34:56");
  EXPECT_EQ(caption("Label2"), "UTC 5 March  2026");
  EXPECT_EQ(caption("Panel7"), "123.46");
  EXPECT_EQ(caption("Panel8"), "45.20");
  EXPECT_EQ(caption("Panel101"), "Moon");
  EXPECT_EQ(caption("Panel1701"), "1296 MHz");
  EXPECT_EQ(caption("AzDisplay"), "123.4");  // no position report yet
  EXPECT_FALSE(widget("Panel20")->isVisible());
}

TEST_F(MainWindowTest, RendersEachKindOfModelChange) {
  DisplayModel& d = form.display;
  d.setColor("AutoControl", colors::Red);
  d.setFontColor("AutoControl", colors::Black);
  EXPECT_EQ(widget<DisplayPanel>("AutoControl")->fill(), QColor(255, 0, 0));
  EXPECT_EQ(widget<DisplayPanel>("AutoControl")->textColor(), QColor(0, 0, 0));

  d.setVisible("Panel32", true);
  EXPECT_TRUE(widget("Panel32")->isVisible());
  d.setVisible("Panel18", false);
  EXPECT_FALSE(widget("Panel18")->isVisible());

  d.setItemIndex("RadioGroup2", 0);
  EXPECT_TRUE(widget<RadioGroupBox>("RadioGroup2")->item(0)->isChecked());
  d.setItemIndex("TabSet1", 3);
  EXPECT_EQ(widget<TabStrip>("TabSet1")->index(), 3);
  d.setItemIndex("TabSet1", -1);
  EXPECT_EQ(widget<TabStrip>("TabSet1")->index(), -1);

  d.setCaption("Edit2", "12.5");
  EXPECT_EQ(caption("Edit2"), "12.5");
  d.setEnabled("BandUp", false);
  EXPECT_FALSE(widget("BandUp")->isEnabled());
  d.setCaption("Form1", "Another caption");
  EXPECT_EQ(window.windowTitle(), "Another caption");
  // A missing picture file leaves the button drawing its own arrow.
  d.setPicture("SpeedButton2", "NoSuchPicture.bmp");
  EXPECT_TRUE(widget("SpeedButton2")->isVisible());
}

// What the user sees when a picture file is missing: one report however
// often the motor changes, and the button drawing the built-in picture of
// its state (a lit green arrow), while the pictures that are there come from
// their files.
TEST_F(MainWindowTest, MissingPictureShowsTheBuiltInArrowAndOneReport) {
  QTemporaryDir work;
  for (const QString& file : {arrows::UpOn, arrows::UpOff, arrows::DownOn, arrows::DownOff, arrows::CwOff,
                              arrows::CcwOn, arrows::CcwOff}) {
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(Qt::magenta);
    ASSERT_TRUE(img.save(work.filePath(file), "BMP"));
  }
  form.state.WorkDir = work.path();
  for (int i = 0; i < 3; ++i) {  // the motor starts and stops again and again
    ASSERT_TRUE(form.run([&] { form.controller.setCw(); }));
    ASSERT_TRUE(form.run([&] { form.controller.setCcw(); }));
  }
  ASSERT_TRUE(form.run([&] { form.controller.setCw(); }));
  QApplication::processEvents();

  ASSERT_EQ(boxes.errors().size(), 1) << boxes.errors().join('\n').toStdString();
  EXPECT_TRUE(boxes.errors().first().startsWith("Cannot open file \"Arrow1ROn.bmp\". "))
      << boxes.errors().first().toStdString();
  auto centre = [&](const char* name) {
    const QImage img = widget(name)->grab().toImage();
    return img.pixelColor(img.rect().center());
  };
  const QColor cw = centre("SpeedButton3");
  EXPECT_NEAR(cw.green(), 230, 12) << cw.name().toStdString();  // the built-in arrow, lit
  EXPECT_LT(cw.red(), 30) << cw.name().toStdString();
  EXPECT_EQ(centre("Speedbutton5"), QColor(Qt::magenta));  // "Arrow1LOff.bmp" from its file
}

TEST_F(MainWindowTest, ResizingScalesPlacesAndFonts) {
  window.resize(kDesignWidth, kDesignHeight);
  const int designFont = widget("Panel1")->font().pixelSize();
  const QRect designRect = widget("AzDisplay")->geometry();
  EXPECT_EQ(designRect, QRect(5, 480, 348, 200));

  window.resize(2 * kDesignWidth, 2 * kDesignHeight);
  EXPECT_DOUBLE_EQ(window.layoutScale(), 2.0);
  EXPECT_NEAR(widget("Panel1")->font().pixelSize(), 2 * designFont, 1);
  EXPECT_EQ(widget("AzDisplay")->geometry(), QRect(10, 960, 696, 400));
  // Children keep their place inside their parent.
  EXPECT_EQ(widget("Panel101")->geometry(), QRect(520, 388, 360, 76));

  window.resize(kDesignWidth / 2, kDesignHeight);  // the narrower ratio decides the fonts
  EXPECT_NEAR(widget("Panel1")->font().pixelSize(), designFont / 2, 1);
}

TEST_F(MainWindowTest, MouseEventsReachTheRouter) {
  QStringList seen;
  for (const char* name : {"Panel3", "Form1"})
    for (UiEvent e : {UiEvent::MouseDown, UiEvent::Click, UiEvent::DblClick})
      form.router.on(QString::fromLatin1(name), e, [&seen, name, e] {
        seen << QStringLiteral("%1/%2").arg(QString::fromLatin1(name)).arg(static_cast<int>(e));
      });
  click("Panel3");
  EXPECT_EQ(seen, QStringList({"Panel3/2", "Panel3/0"}));  // MouseDown, then Click
  seen.clear();
  QTest::mouseDClick(widget("Panel3"), Qt::LeftButton);
  EXPECT_TRUE(seen.contains("Panel3/1"));
  seen.clear();
  QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(1015, 790));  // background
  EXPECT_EQ(seen, QStringList({"Form1/2", "Form1/0"}));
}

TEST_F(MainWindowTest, ComponentEventsRunTheLogicHandlers) {
  click("Panel101");  // Moon <-> Sun
  EXPECT_TRUE(form.state.SunSelected);
  EXPECT_EQ(caption("Panel101"), "Sun");

  const int offset = form.state.TestOffsetMin;
  form.display.setVisible("SpinButton1", true);
  QWidget* spin = widget("SpinButton1");
  click("SpinButton1", QPoint(spin->width() / 2, 2));  // upper half
  EXPECT_EQ(form.state.TestOffsetMin, offset + 60);
  click("SpinButton1", QPoint(spin->width() / 2, spin->height() - 2));
  EXPECT_EQ(form.state.TestOffsetMin, offset);

  form.display.setVisible("Panel32", true);
  QTest::mouseClick(widget<RadioGroupBox>("RadioGroup1")->item(2), Qt::LeftButton);
  EXPECT_EQ(form.display.itemIndex("RadioGroup1"), 2);
  EXPECT_EQ(form.state.TrackMode, 2);

  int tabClicks = 0, tabSeen = -2;
  form.router.on("TabSet1", UiEvent::Click, [&] {
    ++tabClicks;
    tabSeen = form.display.itemIndex("TabSet1");
  });
  auto* tabs = widget<TabStrip>("TabSet1");
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(4).center());
  EXPECT_EQ(tabClicks, 1);
  EXPECT_EQ(tabSeen, 4);

  QTest::mouseClick(widget("SpeedButton3"), Qt::LeftButton);  // clockwise arrow
  EXPECT_TRUE(form.state.MotorCW);
}

TEST_F(MainWindowTest, EditBoxesWriteTheModelAndRefuseNonDigits) {
  form.display.setVisible("Panel32", true);
  auto* edit = widget<QLineEdit>("Edit2");
  edit->clear();
  form.display.setCaption("Edit2", QString());
  QTest::keyClicks(edit, "4x5");
  EXPECT_EQ(edit->text(), "45");
  EXPECT_EQ(form.display.caption("Edit2"), "45");
  EXPECT_DOUBLE_EQ(static_cast<double>(form.state.ParkEl), 45.0);
}

TEST_F(MainWindowTest, KeysReachTheManualControls) {
  struct Case { Qt::Key key; bool MotorCCW, MotorCW, MotorUp, MotorDown; };
  const Case cases[] = {
      {Qt::Key_Left, true, false, false, false},
      {Qt::Key_Right, false, true, false, false},
      {Qt::Key_Up, false, true, true, false},
      {Qt::Key_Down, false, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    QTest::keyClick(&window, c.key);
    EXPECT_EQ(form.state.MotorCCW, c.MotorCCW);
    EXPECT_EQ(form.state.MotorCW, c.MotorCW);
    EXPECT_EQ(form.state.MotorUp, c.MotorUp);
    EXPECT_EQ(form.state.MotorDown, c.MotorDown);
  }
  QTest::keyClick(&window, Qt::Key_A);  // a character key stops everything
  EXPECT_FALSE(form.state.MotorCW || form.state.MotorDown);
  EXPECT_EQ(caption("AutoControl"), "Auto Track is Off");
}

// Editing a number must not move the dish: in a focused position box the
// arrow keys move the caret and start no motor; F3 and the space bar keep
// their functions there.
TEST_F(MainWindowTest, ArrowKeysInAFocusedBoxOnlyEdit) {
  form.display.setVisible("Panel32", true);
  auto* edit = widget<QLineEdit>("Edit3");
  edit->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }));
  edit->setCursorPosition(2);
  for (Qt::Key key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left}) {
    QTest::keyClick(edit, key);
    EXPECT_FALSE(form.state.MotorCCW || form.state.MotorCW || form.state.MotorUp || form.state.MotorDown)
        << static_cast<int>(key);
  }
  EXPECT_NE(edit->cursorPosition(), 2) << "the caret moved";

  form.state.ElSource = 20;
  QTest::keyClick(edit, Qt::Key_F3);
  EXPECT_TRUE(form.state.AutoControlOn);
  form.state.MotorCW = true;
  QTest::keyClick(edit, Qt::Key_Space);  // a character: stops everything
  EXPECT_FALSE(form.state.MotorCW || form.state.AutoControlOn);
}

// What assistive technology does equals a click: the press action of a
// switch panel runs its handler, and choosing a beam width through a radio
// item's actions changes the setting, not only the dot.
TEST_F(MainWindowTest, AccessibilityActionsEqualAClick) {
  form.display.setVisible("Panel32", true);
  auto* group = widget<RadioGroupBox>("RadioGroup3");
  const struct {
    int item;
    QString action;
    double window;
  } choices[] = {{3, QAccessibleActionInterface::toggleAction(), 0.3},
                 {0, QAccessibleActionInterface::pressAction(), 0.05}};
  for (const auto& c : choices) {
    SCOPED_TRACE(c.action.toStdString());
    QAccessibleInterface* item = QAccessible::queryAccessibleInterface(group->item(c.item));
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->actionInterface(), nullptr);
    EXPECT_EQ(item->role(), QAccessible::RadioButton);
    item->actionInterface()->doAction(c.action);
    EXPECT_TRUE(item->state().checked);
    EXPECT_DOUBLE_EQ(static_cast<double>(form.state.AzBW), c.window);
    EXPECT_EQ(form.display.itemIndex("RadioGroup3"), c.item);
  }

  form.state.ElSource = 20;
  QAccessibleInterface* autoTrack = QAccessible::queryAccessibleInterface(widget("AutoControl"));
  ASSERT_NE(autoTrack, nullptr);
  EXPECT_EQ(autoTrack->text(QAccessible::Description), "Turn Auto Track on/off");
  EXPECT_EQ(autoTrack->text(QAccessible::Value), "Auto Track Off");
  ASSERT_NE(autoTrack->actionInterface(), nullptr);
  autoTrack->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(form.state.AutoControlOn);
  EXPECT_EQ(caption("AutoControl"), "Auto Track is On");
  EXPECT_EQ(autoTrack->text(QAccessible::Value), "Auto Track is On");
}

TEST(WindowsVirtualKey, MapsTheKeysTheManualControlsUse) {
  const struct { int qt, vk; } cases[] = {
      {Qt::Key_Left, 37}, {Qt::Key_Up, 38}, {Qt::Key_Right, 39}, {Qt::Key_Down, 40},
      {Qt::Key_F3, 114},  {Qt::Key_F4, 115}, {Qt::Key_A, 'A'},    {Qt::Key_7, '7'},
      {Qt::Key_Space, 32}, {Qt::Key_Backspace, 8}, {Qt::Key_unknown, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(windowsVirtualKey(c.qt), c.vk) << c.qt;
}

TEST(QtTimersTest, RunTheirHandlersAtTheirIntervals) {
  QtTimers timers;
  const struct { TimerId id; int ms; } intervals[] = {{TimerId::Timer1, 500}, {TimerId::Timer3, 20},
                                                      {TimerId::Timer4, 20},  {TimerId::Timer5, 100},
                                                      {TimerId::ObjectsTimer, 10}};
  for (const auto& i : intervals) {
    EXPECT_EQ(timers.interval(i.id), i.ms);
    EXPECT_FALSE(timers.isEnabled(i.id));
  }
  int ticks = 0;
  timers.setHandler(TimerId::Timer3, [&] { ++ticks; });
  timers.setEnabled(TimerId::Timer3, true);
  EXPECT_TRUE(timers.isEnabled(TimerId::Timer3));
  for (int i = 0; i < 100 && ticks < 2; ++i) QTest::qWait(20);
  EXPECT_GE(ticks, 2);
  timers.setEnabled(TimerId::Timer3, false);
  const int stopped = ticks;
  QTest::qWait(60);
  EXPECT_EQ(ticks, stopped);
}

TEST_F(MainWindowTest, StationFilesButtonsAppearOnADoubleClickAndSaveTheTable) {
  test::TempWorkDir dir;
  EXPECT_FALSE(widget("Panel17")->isVisible());
  QTest::mouseDClick(widget("Panel88"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return widget("Panel17")->isVisible(); }));
  ASSERT_TRUE(form.fire("Panel88", UiEvent::Click));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !widget("Panel17")->isVisible(); }));
  // Through accessibility as well: the panel's double-click action.
  QAccessibleInterface* panel88 = QAccessible::queryAccessibleInterface(widget("Panel88"));
  ASSERT_NE(panel88, nullptr);
  ASSERT_TRUE(panel88->actionInterface()->actionNames().contains(QStringLiteral("Double click")));
  panel88->actionInterface()->doAction(QStringLiteral("Double click"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return widget("Panel17")->isVisible(); }));
  EXPECT_EQ(widget<QAbstractButton>("SaveXLS")->text(), QStringLiteral("Save.xls"));
  click("SaveXLS");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.calls.empty(); }, 20000));
  EXPECT_EQ(boxes.texts(test::RecordingMessageBoxes::Kind::Information),
            QStringList{QStringLiteral("The ORBISDB.xls file has been saved.")});
  EXPECT_TRUE(QFile::exists(dir.filePath("ORBISDB.xls")));
  ASSERT_TRUE(form.fire("Panel88", UiEvent::Click));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !widget("Panel17")->isVisible(); }));
}

// The layout after a dialog is the one before it: OK or Cancel in the port
// set-up, pressed with the mouse or the keyboard, while the set-up panel or
// the DX panel is shown.
TEST_F(MainWindowTest, ThePortSetUpDialogLeavesTheLayoutAsItWas) {
  QtPortSetupDialog dialog(&window);
  form.link.setPortSetupDialog(&dialog);
  auto* tabs = widget<TabStrip>("TabSet1");
  const char* const rightColumn[] = {"Panel32", "Panel20", "Panel43", "Panel44", "SpinButton1", "ColorButton1"};
  const auto shown = [&] {
    QStringList names;
    for (const char* name : rightColumn)
      if (widget(name)->isVisible()) names << QString::fromLatin1(name);
    return names;
  };
  struct Answer {
    const char* what;
    std::function<void(QDialog*)> press;
  };
  const Answer answers[] = {
      {"OK clicked", [](QDialog* d) {
         auto* ok = d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
         QTest::mouseClick(ok, Qt::LeftButton, Qt::NoModifier, ok->rect().center());
       }},
      {"Return", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Return); }},
      {"Cancel clicked", [](QDialog* d) {
         auto* cancel = d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
         QTest::mouseClick(cancel, Qt::LeftButton, Qt::NoModifier, cancel->rect().center());
       }},
  };
  for (bool setUp : {true, false}) {
    if (setUp) QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    for (const Answer& a : answers) {
      SCOPED_TRACE(std::string(a.what) + (setUp ? " in the set-up layout" : " in the normal layout"));
      const QStringList before = shown();
      ASSERT_EQ(before.contains("Panel32"), setUp);
      QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        a.press(d);
      });
      QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(2).center());
      QCoreApplication::processEvents();
      EXPECT_EQ(shown(), before);
    }
    if (setUp) QTest::mouseClick(widget("ColorButton5"), Qt::LeftButton);  // the set-up panel's "Exit"
  }
}

}  // namespace
}  // namespace skyfollow
