// The tracking-objects window on the real main form and main window: from the
// "Tracking" tab through a click on an object name to the source position
// that the objects window's own timer feeds; typing into a user cell through
// the window's editor; and the grid as an accessible table.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "app/main_form.h"
#include "core/number_format.h"
#include "support/fake_ephemeris.h"
#include "support/fake_serial_port.h"
#include "support/fake_services.h"
#include "ui/main_window.h"
#include "ui/objects_window.h"
#include "ui/panel_widgets.h"
#include "ui/qt_services.h"

namespace skyfollow {
namespace {

const bool kOffscreen = [] {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return true;
}();

class ObjectsWindowTest : public ::testing::Test {
 protected:
  ObjectsWindowTest() {
    clock.setLocal(2026, 3, 5, 12, 34, 56);
    applyStartDefaults(form.state);
    form.state.Resolution = 2;
    form.objects.setPrecisePositions(false);
    connectTimers(timers, form);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    timers.setEnabled(TimerId::Timer1, true);
  }
  ~ObjectsWindowTest() override {
    for (TimerId id : {TimerId::Timer1, TimerId::ObjectsTimer}) timers.setEnabled(id, false);
  }

  void clickCell(int col, int row) {
    QTableView* view = objectsWindow.grid();
    const QRect r = view->visualRect(view->model()->index(row, col));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  }
  void openFromTab() {
    auto* tabs = window.findChild<TabStrip*>(QStringLiteral("TabSet1"));
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&objectsWindow));
    EXPECT_FALSE(timers.isEnabled(TimerId::Timer1));
    EXPECT_TRUE(timers.isEnabled(TimerId::ObjectsTimer));
  }

  test::FakeEphemeris ephemeris;
  test::FixedClock clock;
  test::RecordingMessageBoxes boxes;
  QtTimers timers;
  test::FakeSerialPort port;
  MainForm form{Services{ephemeris, clock, boxes, timers, port}};
  TForm1 window{form};
  TForm7 objectsWindow{form.objects, [this](const std::function<void()>& a) { form.run(a); }, &window};
};

TEST_F(ObjectsWindowTest, TabThenObjectNameFeedsTheSource) {
  EXPECT_FALSE(objectsWindow.isVisible());
  openFromTab();
  EXPECT_EQ(objectsWindow.windowTitle(), "LUNAX Tracking Objects");
  EXPECT_EQ(objectsWindow.pos(), window.pos());

  clickCell(0, 2);  // "Cassiopeia A"
  EXPECT_FALSE(objectsWindow.isVisible());
  EXPECT_TRUE(form.state.ObjectTracking);
  EXPECT_EQ(window.shownCaption("Panel101"), "Cassiopeia A");

  // The objects window's 10 ms timer keeps feeding the chosen object.
  form.state.AzSource = -1;
  ASSERT_TRUE(QTest::qWaitFor([this] { return form.state.AzSource >= 0; }, 2000));
  const TrackingObjectRow* cas = form.objects.lastTick().findGridRow(2);
  ASSERT_NE(cas, nullptr);
  EXPECT_EQ(form.state.AzSource, cas->AzDeg);
  EXPECT_EQ(form.state.ElSource, cas->ElDeg);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.shownCaption("Panel7") == formatFixed(cas->AzDeg, 15, 2); }, 2000));
  EXPECT_TRUE(timers.isEnabled(TimerId::ObjectsTimer));
  EXPECT_FALSE(timers.isEnabled(TimerId::Timer1));

  // The source name on the main window goes back to the Moon.
  auto* panel101 = window.findChild<QWidget*>(QStringLiteral("Panel101"));
  QTest::mouseClick(panel101, Qt::LeftButton, Qt::NoModifier, panel101->rect().center());
  EXPECT_EQ(window.shownCaption("Panel101"), "Moon");
  EXPECT_TRUE(timers.isEnabled(TimerId::Timer1));
  EXPECT_FALSE(timers.isEnabled(TimerId::ObjectsTimer));
}

TEST_F(ObjectsWindowTest, UserCellTakesOnlyWhatTheKeyFilterLetsThrough) {
  openFromTab();
  clickCell(4, 13);
  auto* editor = objectsWindow.grid()->findChild<QLineEdit*>(QStringLiteral("UserCellEditor"));
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "-1x2.5.-");
  EXPECT_EQ(editor->text(), "-12.5");
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([this] { return form.state.UserDec == -12.5L; }, 2000));
  EXPECT_TRUE(objectsWindow.isVisible());  // typing selects nothing
}

TEST_F(ObjectsWindowTest, GridReadsAsAnAccessibleTable) {
  openFromTab();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !form.objects.grid.text(1, 2).empty(); }, 2000));
  QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(objectsWindow.grid());
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->text(QAccessible::Name), "Tracking objects grid");
  QAccessibleTableInterface* table = grid->tableInterface();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rowCount(), 22);
  EXPECT_EQ(table->columnCount(), 6);
  EXPECT_EQ(table->cellAt(2, 0)->text(QAccessible::Name), "Cassiopeia A");
  EXPECT_EQ(table->cellAt(2, 1)->text(QAccessible::Name),
            QString::fromStdString(form.objects.grid.text(1, 2)));
  for (const char* name : {"SaveHomeData", "ColorButton1", "PreciseButton", "Panel1", "Panel2"}) {
    QAccessibleInterface* w = QAccessible::queryAccessibleInterface(objectsWindow.component(name));
    ASSERT_NE(w, nullptr) << name;
    EXPECT_FALSE(w->text(QAccessible::Name).isEmpty()) << name;
  }
  QAccessibleInterface* utc = QAccessible::queryAccessibleInterface(objectsWindow.component("Panel1"));
  EXPECT_EQ(utc->text(QAccessible::Name), "UTC date and time");
  EXPECT_TRUE(utc->text(QAccessible::Value).startsWith("UTC ...  5 March 2026 ... ")) 
      << utc->text(QAccessible::Value).toStdString();
  QAccessibleInterface* precise =
      QAccessible::queryAccessibleInterface(objectsWindow.component("PreciseButton"));
  EXPECT_FALSE(precise->text(QAccessible::Description).isEmpty());
  EXPECT_TRUE(precise->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
}

}  // namespace
}  // namespace skyfollow
