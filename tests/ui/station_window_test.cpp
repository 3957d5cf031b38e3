// The station database window on the real main form (offscreen): from the
// main window's "Dx Data Base" through the fast find and "Dx selection" to
// the DX panel of the main window, and typing into the user area.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "app/main_form.h"
#include "stations/station_table.h"
#include "support/fake_ephemeris.h"
#include "support/fake_serial_port.h"
#include "support/fake_services.h"
#include "support/fake_xls_reader.h"
#include "support/sample_stations.h"
#include "support/temp_work_dir.h"
#include "ui/grid_view.h"
#include "ui/main_window.h"
#include "ui/station_window.h"

namespace skyfollow {
namespace {

const bool kOffscreen = [] {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return true;
}();

class StationWindowTest : public ::testing::Test {
 protected:
  StationWindowTest() {
    EXPECT_TRUE(QFile::copy(QStringLiteral(SKYFOLLOW_SOURCE_DIR "/data/DADORIDOR.ini"),
                            dir.filePath(QString::fromLatin1(kStationFileName))));
    clock.setLocal(2026, 3, 5, 12, 34, 56);
    test::setSampleStations(form.state);
    form.state.DxShown = false;
    main.move(40, 30);
    main.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
    EXPECT_TRUE(form.run([this] { form.shell.FormActivate(); }));
  }

  template <class W = QWidget>
  W* part(const char* name) {
    W* w = stations.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  int rowOf(const QString& location) {
    for (int r = 1; r < form.stations.grid.rowTotal(); ++r)
      if (form.stations.grid.shownText(kColLocation, r) == location) return r;
    return -1;
  }

  test::TempWorkDir dir;
  test::FakeEphemeris ephemeris;
  test::FixedClock clock;
  test::RecordingMessageBoxes boxes;
  FlagTimers timers;
  test::FakeSerialPort port;
  MainForm form{Services{ephemeris, clock, boxes, timers, port}};
  TForm1 main{form};
  TForm2 stations{form.stations, &main};
};

TEST_F(StationWindowTest, FromTheButtonToTheDxPanel) {
  EXPECT_FALSE(stations.isVisible());
  QWidget* open = main.component(QStringLiteral("ColorButton6"));
  QTest::mouseClick(open, Qt::LeftButton, Qt::NoModifier, open->rect().center());
  ASSERT_TRUE(stations.isVisible());
  EXPECT_EQ(stations.windowTitle(), QString::fromLatin1(kStationWindowCaption));
  EXPECT_EQ(stations.pos(), main.pos() + QPoint(100, 0));
  EXPECT_EQ(stations.size(), QSize(527, 770));
  EXPECT_TRUE(stations.grid()->isVisible());

  QTest::mouseClick(part("ColorButton1"), Qt::LeftButton);
  ASSERT_TRUE(part("Panel20")->isVisible());
  EXPECT_FALSE(part("ColorButton1")->isVisible());
  auto* box = part<QLineEdit>("Edit1");
  QTest::keyClicks(box, QStringLiteral("zl"));
  QTest::keyClick(box, Qt::Key_Return);
  const int nz = rowOf(QStringLiteral("New Zealand"));
  ASSERT_GT(nz, 0);
  EXPECT_EQ(stations.grid()->currentIndex().row(), nz);
  EXPECT_FALSE(part("Panel20")->isVisible());

  boxes.confirmAnswer = false;
  QTest::mouseClick(part("DxSelect"), Qt::LeftButton);
  EXPECT_FALSE(stations.isVisible());
  EXPECT_TRUE(form.state.DxShown);
  EXPECT_TRUE(main.component(QStringLiteral("Panel20"))->isVisible());
  EXPECT_EQ(main.shownCaption(QStringLiteral("panel12")), QStringLiteral("ZL-ZK-ZM"));  // the cell, 8 characters
  EXPECT_TRUE(main.shownCaption(QStringLiteral("Panel13")).startsWith(QStringLiteral("New Zealand RF")));
  EXPECT_EQ(boxes.texts(test::RecordingMessageBoxes::Kind::Confirm), QStringList{kDxDefaultQuestion});
  EXPECT_NEAR(double(form.state.DxLat), -39.03, 0.001);
  EXPECT_NEAR(double(form.state.DxLon), 174.47, 0.001);
  // The next cycle adds distance and bearing.
  ASSERT_TRUE(form.run([this] { form.cycle.TrackingCycle(); }));
  EXPECT_FALSE(main.shownCaption(QStringLiteral("Panel1901")).isEmpty());
}

TEST_F(StationWindowTest, TypingGoesIntoTheUserAreaOnly) {
  form.stations.Open();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&stations));
  GridView* grid = stations.grid();
  // The first key opens the editor where the cell may be edited; the rest
  // and Enter go to whatever has the focus then.
  const auto typeInto = [&](int row, int col, const QString& text) {
    grid->setFocus();
    form.stations.grid.setCurrentCell(col, row);
    form.stations.fire(QStringLiteral("ProfGrid1"), UiEvent::Click);
    QTest::keyClicks(grid, text.left(1));
    QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();  // the editor hands its text over queued
    return form.stations.grid.shownText(col, row);
  };
  EXPECT_EQ(typeInto(5, 1, QStringLiteral("XX")), form.stations.grid.shownText(1, 5));
  EXPECT_NE(form.stations.grid.shownText(1, 5), QStringLiteral("XX"));
  EXPECT_EQ(grid->currentIndex().row(), 5);  // typing into the supplied list moves nothing
  EXPECT_FALSE(form.stations.hasUnsavedChanges());
  EXPECT_EQ(typeInto(kUserFirstRow, 0, QStringLiteral("My Shack")), QStringLiteral("My Shack"));
  EXPECT_TRUE(form.stations.hasUnsavedChanges());
  EXPECT_NE(stations.windowTitle(), QString::fromLatin1(kStationWindowCaption));
  // After the entry in the location column the keyboard goes on in the table.
  EXPECT_EQ(QApplication::focusWidget(), grid);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  EXPECT_EQ(form.stations.grid.currentCol(), 1);

  // Half typed when the operator clicks the main window: the text is kept
  // through the activation's reload.
  form.stations.grid.setCurrentCell(1, kUserFirstRow);
  QTest::keyClicks(grid, QStringLiteral("P"));
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("A3XYZ"));
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  QCoreApplication::processEvents();
  EXPECT_EQ(form.stations.grid.shownText(1, kUserFirstRow), QStringLiteral("PA3XYZ"));
  EXPECT_EQ(form.stations.grid.shownText(0, kUserFirstRow), QStringLiteral("My Shack"));
  EXPECT_EQ(form.stations.grid.currentRow(), 1);  // the reload did run

  // Screen readers read the grid as a table, headings included.
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table->tableInterface(), nullptr);
  QAccessibleInterface* cell = table->tableInterface()->cellAt(kUserFirstRow, 0);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("My Shack"));
  EXPECT_EQ(table->tableInterface()->columnDescription(1), stationHeadings()[1]);
  QAccessibleInterface* select = QAccessible::queryAccessibleInterface(part("DxSelect"));
  EXPECT_EQ(select->text(QAccessible::Name), QStringLiteral("Dx selection"));
  EXPECT_EQ(select->text(QAccessible::Description), QStringLiteral("Make selection as Dx Station"));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(part("Panel20"))->text(QAccessible::Name),
            QStringLiteral("DXCC Data Base fast find"));
}

// "Import.xls" of a workbook that kills the contained reader: one error box,
// and the table with its unsaved edits as it was.
TEST_F(StationWindowTest, AWorkbookThatKillsTheReaderKeepsTheTableAndItsEdits) {
  form.stations.Open();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&stations));
  GridView* grid = stations.grid();
  grid->setFocus();
  form.stations.grid.setCurrentCell(0, kUserFirstRow);
  form.stations.fire(QStringLiteral("ProfGrid1"), UiEvent::Click);
  QTest::keyClicks(grid, QStringLiteral("M"));
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("y Shack"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QCoreApplication::processEvents();
  ASSERT_EQ(form.stations.grid.shownText(0, kUserFirstRow), QStringLiteral("My Shack"));
  ASSERT_TRUE(form.stations.hasUnsavedChanges());
  const GridTable before = form.stations.grid.table();

  QTemporaryDir readers;
  const QString reader = test::writeFakeXlsReader(readers, QStringLiteral("reader"), test::kSegfaultingReader);
  const QByteArray previous = qgetenv("SKYFOLLOW_XLS_READER");
  qputenv("SKYFOLLOW_XLS_READER", QFile::encodeName(reader));
  ASSERT_TRUE(QFile::copy(QStringLiteral(SKYFOLLOW_SOURCE_DIR "/tests/fuzz/seeds/xls/xlwt-stations.xls"),
                          dir.filePath(QStringLiteral("ORBISDB.xls"))));
  boxes.clear();
  QWidget* import = part("ImportXLS");
  if (import->isVisible()) {
    QTest::mouseClick(import, Qt::LeftButton, Qt::NoModifier, import->rect().center());
  } else {
    form.stations.fire(QStringLiteral("ImportXLS"), UiEvent::Click);
  }
  const bool ended = QTest::qWaitFor([&] { return !form.stationFiles.commands.busy(); }, 20000);
  qputenv("SKYFOLLOW_XLS_READER", previous);
  ASSERT_TRUE(ended);
  QCoreApplication::processEvents();
  const QStringList errors = boxes.errors();
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(QStringLiteral("ORBISDB.xls\" cannot be read: the binary workbook reader died")))
      << errors[0].toStdString();
  EXPECT_EQ(form.stations.grid.table().cells, before.cells);
  EXPECT_EQ(form.stations.grid.rowTotal(), before.rowCount);
  EXPECT_EQ(form.stations.grid.shownText(0, kUserFirstRow), QStringLiteral("My Shack"));
  EXPECT_TRUE(form.stations.hasUnsavedChanges());
  EXPECT_TRUE(stations.isVisible());
}

}  // namespace
}  // namespace skyfollow
