// The station database window on the real main form (offscreen): from the
// main window's "Dx Data Base" through the fast find and "Dx selection" to
// the DX panel of the main window, typing into the user area, and a station
// added with "Add station" through to the DX panel's distance and bearing.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <GeographicLib/Geodesic.hpp>
#include <cmath>

#include "app/main_form.h"
#include "stations/station_table.h"
#include "support/fake_ephemeris.h"
#include "support/fake_serial_port.h"
#include "support/fake_services.h"
#include "support/fake_xls_reader.h"
#include "support/sample_stations.h"
#include "support/temp_work_dir.h"
#include "ui/add_station_dialog.h"
#include "ui/grid_view.h"
#include "ui/main_window.h"
#include "ui/station_window.h"

namespace skyfollow {
namespace {

const bool kOffscreen = [] {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return true;
}();

// The fake's figures, with the distance and bearing to the DX station of
// the WGS84 ellipsoid as the program computes them.
struct GeodesicEphemeris : test::FakeEphemeris {
  double GetDXdistance(double lon1, double lat1, double lon2, double lat2, int mode) const override {
    double s12 = 0, azi1 = 0, azi2 = 0;
    GeographicLib::Geodesic::WGS84().Inverse(lat1, lon1, lat2, lon2, s12, azi1, azi2);
    return mode == 1 ? s12 / 1000.0 : std::fmod(azi1 + 360.0, 360.0);
  }
};

// Great-circle distance (km) and initial bearing (degrees) on a sphere of
// the mean Earth radius: within half a percent and half a degree of the
// ellipsoid's.
std::pair<double, double> sphereDistanceAndBearing(double lat1, double lon1, double lat2, double lon2) {
  const double r = M_PI / 180, p1 = lat1 * r, p2 = lat2 * r, dl = (lon2 - lon1) * r;
  const double a = std::pow(std::sin((p2 - p1) / 2), 2) + std::cos(p1) * std::cos(p2) * std::pow(std::sin(dl / 2), 2);
  const double km = 2 * 6371.0 * std::asin(std::sqrt(a));
  const double y = std::sin(dl) * std::cos(p2);
  const double x = std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl);
  return {km, std::fmod(std::atan2(y, x) / r + 360.0, 360.0)};
}

// The number at the start of a panel's caption ("16543.2 kms", "317.7°").
double leadingFigure(const QString& caption) {
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^\\s*(-?[0-9.]+)")).match(caption);
  return m.hasMatch() ? m.captured(1).toDouble() : std::nan("");
}

// Keys typed one by one to whatever has the focus then (an editor opens on the first).
void typeKeys(const QString& text) {
  for (const QChar c : text) {
    QTest::keyClicks(QApplication::focusWidget(), QString(c));
    QCoreApplication::processEvents();
  }
}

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
  GeodesicEphemeris ephemeris;
  test::FixedClock clock;
  test::RecordingMessageBoxes boxes;
  FlagTimers timers;
  test::FakeSerialPort port;
  MainForm form{Services{ephemeris, clock, boxes, timers, port}};
  TForm1 main{form};
  TForm2 stations{form.stations, &main};
};

// Offscreen nothing activates a window: the start-up itself reads the table.
TEST(StationWindowAtStartUp, HasItsTableWithoutAnyActivation) {
  test::TempWorkDir dir;
  ASSERT_TRUE(QFile::copy(QStringLiteral(SKYFOLLOW_SOURCE_DIR "/data/DADORIDOR.ini"),
                          dir.filePath(QString::fromLatin1(kStationFileName))));
  test::FakeEphemeris ephemeris;
  test::FixedClock clock;
  test::RecordingMessageBoxes boxes;
  FlagTimers timers;
  test::FakeSerialPort port;
  MainForm form{Services{ephemeris, clock, boxes, timers, port}};
  TForm1 main{form};
  TForm2 stations{form.stations, &main};
  main.start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  QCoreApplication::processEvents();
  EXPECT_TRUE(form.stations.grid.visible());
  EXPECT_EQ(form.stations.grid.rowTotal(), kUserFirstRow + kUserRowsReady);
  EXPECT_TRUE(stations.grid()->model()->rowCount() > 1);
}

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
  // After the entry in the location column the keyboard goes on in the
  // table, one cell to the right.
  EXPECT_EQ(QApplication::focusWidget(), grid);
  EXPECT_EQ(form.stations.grid.currentCol(), 1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  EXPECT_EQ(form.stations.grid.currentCol(), 2);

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

TEST_F(StationWindowTest, AStationTypedWithTabAcrossTheRowLandsInThatRow) {
  form.stations.Open();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&stations));
  GridView* grid = stations.grid();
  const int row = kUserFirstRow + 1;
  grid->setFocus();
  form.stations.grid.setCurrentCell(0, row);
  form.stations.fire(QStringLiteral("ProfGrid1"), UiEvent::Click);
  const QStringList typed = {QStringLiteral("Den Haag"), QStringLiteral("PA3XYZ"), QStringLiteral("1"),
                             QStringLiteral("JO22ab"),   QStringLiteral("12.5"),   QStringLiteral("52"),
                             QStringLiteral("3"),        QStringLiteral("45"),     QStringLiteral("N")};
  for (const QString& text : typed) {
    typeKeys(text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
  }
  // Shift+Tab goes back along the row: the latitude seconds typed again.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  QCoreApplication::processEvents();
  EXPECT_EQ(form.stations.grid.currentCol(), kColLatHemisphere);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  typeKeys(QStringLiteral("40"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(form.stations.grid.currentRow(), row);
  EXPECT_EQ(form.stations.grid.currentCol(), kColLatHemisphere);  // Enter moved right
  const GridModel& g = form.stations.grid;
  for (int col = 0; col < typed.size(); ++col) {
    const QString want = col == kColLatSec ? QStringLiteral("40") : typed[col];
    EXPECT_EQ(g.shownText(col, row), want) << col;
    EXPECT_TRUE(g.cell(col, row + 1).isEmpty()) << col;
    EXPECT_TRUE(g.cell(col, row - 1).isEmpty()) << col;
  }
  for (int col : {kColTimeZone, kColHeight, kColLatDeg, kColLatMin, kColLatSec})
    EXPECT_EQ(g.cell(col, row).type, CellType::Number) << col;

  // Delete and Backspace clear the cell, not one character of it.
  QTest::keyClick(grid, Qt::Key_Delete);
  EXPECT_TRUE(g.cell(kColLatHemisphere, row).isEmpty());
  form.stations.grid.setCurrentCell(kColHeight, row);
  QTest::keyClick(grid, Qt::Key_Backspace);
  EXPECT_TRUE(g.cell(kColHeight, row).isEmpty());
  EXPECT_EQ(g.shownText(kColLocator, row), QStringLiteral("JO22ab"));
  // Not in the supplied list.
  form.stations.grid.setCurrentCell(kColCall, 5);
  form.stations.fire(QStringLiteral("ProfGrid1"), UiEvent::Click);
  const QString supplied = g.shownText(kColCall, 5);
  QTest::keyClick(grid, Qt::Key_Delete);
  EXPECT_EQ(g.shownText(kColCall, 5), supplied);
}

TEST_F(StationWindowTest, TheFindBoxShownAgainHasItsOldTextSelected) {
  form.stations.Open();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&stations));
  auto* box = part<QLineEdit>("Edit1");
  QTest::mouseClick(part("ColorButton1"), Qt::LeftButton);
  QTest::keyClicks(box, QStringLiteral("ZL"));
  QTest::keyClick(box, Qt::Key_Return);
  ASSERT_EQ(form.stations.grid.currentRow(), rowOf(QStringLiteral("New Zealand")));

  QTest::mouseClick(part("ColorButton1"), Qt::LeftButton);
  ASSERT_TRUE(box->hasFocus());
  EXPECT_EQ(box->selectedText(), QStringLiteral("ZL"));
  QTest::keyClicks(box, QStringLiteral("VK2ABC"));
  EXPECT_EQ(box->text(), QStringLiteral("VK2ABC"));
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(form.stations.FindQuery, QStringLiteral("VK2ABC"));
  EXPECT_EQ(form.stations.grid.currentRow(), rowOf(QStringLiteral("Australia")));

  // A click on the window's background shows it the same way.
  QTest::mouseClick(&stations, Qt::LeftButton, Qt::NoModifier, QPoint(5, 760));
  EXPECT_EQ(box->selectedText(), QStringLiteral("VK2ABC"));
}

TEST_F(StationWindowTest, AddStationFromCallAndLocatorThroughToTheDxPanel) {
  form.stations.Open();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&stations));
  QTest::mouseClick(part("AddStation"), Qt::LeftButton);
  AddStationDialog* dialog = stations.addStationDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->isVisible());
  const auto field = [&](const char* name) { return dialog->findChild<QLineEdit*>(QString::fromLatin1(name)); };
  QTest::keyClicks(field("AddCall"), QStringLiteral("pa3xyz"));
  EXPECT_EQ(field("AddTimeZone")->text(), QStringLiteral("1"));  // the Netherlands, from the call
  QTest::keyClicks(field("AddLocator"), QStringLiteral("JO22"));
  EXPECT_EQ(field("AddLatitude")->placeholderText(), QStringLiteral("52.5000"));
  QTest::keyClicks(field("AddHeight"), QStringLiteral("abc"));
  auto* add = dialog->findChild<QPushButton*>(QStringLiteral("AddStationOk"));
  QTest::mouseClick(add, Qt::LeftButton);
  EXPECT_TRUE(dialog->isVisible());  // refused, with the reason
  EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("AddStationError"))->text().contains(QStringLiteral("height")));
  field("AddHeight")->clear();
  QTest::keyClicks(field("AddHeight"), QStringLiteral("3"));
  QTest::mouseClick(add, Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(rowOf(QStringLiteral("PA3XYZ")), kUserFirstRow);  // the first free user row
  EXPECT_EQ(stations.grid()->currentIndex().row(), kUserFirstRow);

  boxes.confirmAnswer = false;
  QTest::mouseClick(part("DxSelect"), Qt::LeftButton);
  ASSERT_TRUE(form.state.DxShown);
  EXPECT_EQ(main.shownCaption(QStringLiteral("panel12")), QStringLiteral("PA3XYZ"));
  EXPECT_EQ(main.shownCaption(QStringLiteral("Panel13")), QStringLiteral("PA3XYZ JO22  3m ASL"));
  ASSERT_TRUE(form.run([this] { form.cycle.TrackingCycle(); }));
  const auto [km, bearing] =
      sphereDistanceAndBearing(double(form.state.HomeLat), double(form.state.HomeLon), 52.5, 5.0);
  const double shownKm = leadingFigure(main.shownCaption(QStringLiteral("Panel1901")));
  const double shownBearing = leadingFigure(main.shownCaption(QStringLiteral("Panel1902")));
  EXPECT_NEAR(shownKm, km, km * 0.005) << main.shownCaption(QStringLiteral("Panel1901")).toStdString();
  EXPECT_NEAR(shownBearing, bearing, 0.5) << main.shownCaption(QStringLiteral("Panel1902")).toStdString();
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
