// The three import/export commands: their messages, what they do with the
// table, failure never reported as success, and the workbook read off the
// calling thread.
#include "stations/station_import_export.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <optional>

#include "stations/grid_ini.h"
#include "stations/grid_model.h"
#include "stations/grid_xls.h"
#include "stations/station_table.h"
#include "workbook/workbook_reader.h"
#include "support/fake_services.h"
#include "support/fake_xls_reader.h"
#include "support/temp_work_dir.h"
#include "support/workbook_fixtures.h"

using namespace skyfollow;
using skyfollow::test::RecordingMessageBoxes;
using skyfollow::test::TempWorkDir;
using Kind = RecordingMessageBoxes::Kind;
using Call = RecordingMessageBoxes::Call;

namespace {

class ImportExport : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    GridTable t = stationTableTemplate(660);
    t.cells.insert(GridTable::cellKey(0, 460), GridCell::makeText(QStringLiteral("My station")));
    grid.setTable(t);
    before = grid.table();
  }

  // Runs a command and waits (bounded) for its end.
  bool run(void (StationImportExport::*command)()) {
    QEventLoop loop;
    bool ended = false;
    const auto c = QObject::connect(&commands, &StationImportExport::finished, &loop, [&] {
      ended = true;
      loop.quit();
    });
    (commands.*command)();
    if (!ended) {
      QTimer::singleShot(20000, &loop, &QEventLoop::quit);
      loop.exec();
    }
    QObject::disconnect(c);
    return ended;
  }

  void expectUnchanged() const {
    EXPECT_EQ(grid.table().cells, before.cells);
    EXPECT_EQ(grid.rowTotal(), before.rowCount);
  }

  void copyFixture(const QString& fixture, const QString& as) {
    QFile::remove(dir.filePath(as));
    ASSERT_TRUE(QFile::copy(fixtures->path(fixture), dir.filePath(as)));
  }

  TempWorkDir dir;
  GridModel grid;
  GridTable before;
  RecordingMessageBoxes boxes;
  StationImportExport commands{grid, boxes, [this] { return dir.path(); }};
  std::optional<skyfollow::test::WorkbookFixtures> fixtures;  // made by the tests that need them
};

const QString kReading = QString::fromLatin1(kMsgXlsReading);

}  // namespace

TEST_F(ImportExport, ImportIniReplacesTheTableOrSaysWhyNot) {
  // Missing: the table stays, and the message says there was nothing to read.
  ASSERT_TRUE(run(&StationImportExport::ImportINIClick));
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].kind, Kind::Information);
  EXPECT_TRUE(boxes.calls[0].text.startsWith(QStringLiteral("There is no ORBISDB.ini in ")));
  expectUnchanged();

  // Damaged: an error box naming file and reason, no success message, the table stays.
  boxes.clear();
  ASSERT_TRUE(dir.write("ORBISDB.ini", "[Grid]\r\nAbout=v3.4.4.9\r\nAbsoluteColCount=2\r\n[Value]\r\n5 1=008x\r\n"));
  ASSERT_TRUE(run(&StationImportExport::ImportINIClick));
  EXPECT_EQ(boxes.texts(Kind::Information), QStringList{});
  ASSERT_EQ(boxes.errors().size(), 1);
  EXPECT_TRUE(boxes.errors()[0].contains(QStringLiteral("ORBISDB.ini has not been read: Grid index out of range")));
  expectUnchanged();

  // Present (name in other letter case): replaced and confirmed.
  boxes.clear();
  QFile::remove(dir.filePath("ORBISDB.ini"));
  ASSERT_TRUE(dir.write("orbisdb.INI",
                        "[Grid]\r\nAbout=v3.4.4.9\r\nAbsoluteColCount=13\r\nAbsoluteRowCount=3\r\n"
                        "[Value]\r\n0 2=008Planner row\r\n"));
  ASSERT_TRUE(run(&StationImportExport::ImportINIClick));
  EXPECT_EQ(boxes.calls, (std::vector<Call>{{Kind::Information, QString::fromLatin1(kMsgIniRead)}}));
  EXPECT_EQ(grid.rowTotal(), kStationTableRows);  // never fewer rows than the standard table
  EXPECT_EQ(grid.shownText(0, 2), QStringLiteral("Planner row"));
}

TEST_F(ImportExport, ImportIniShowsLocaleWarningsOfAnOldFile) {
  ASSERT_TRUE(dir.write("ORBISDB.ini",
                        "[Grid]\r\nAbout=v3.4.4.2\r\nAbsoluteColCount=13\r\nAbsoluteRowCount=3\r\n"
                        "[Value]\r\n2 1=005 1#5\r\n0 1=008Cura\xE7"
                        "ao\r\n"));
  ASSERT_TRUE(run(&StationImportExport::ImportINIClick));
  ASSERT_EQ(boxes.texts(Kind::Warning).size(), 1);
  EXPECT_TRUE(boxes.texts(Kind::Warning)[0].startsWith(QStringLiteral("Check your system locale:")));
  EXPECT_EQ(boxes.texts(Kind::Information), QStringList{QString::fromLatin1(kMsgIniRead)});
  EXPECT_EQ(grid.shownText(2, 1), QStringLiteral("?"));
  EXPECT_EQ(grid.shownText(0, 1), QString::fromUtf8("Curaçao"));
}

TEST_F(ImportExport, ImportXlsReadsOffThisThreadAndReplacesTheTableWhole) {
  fixtures.emplace();
  ASSERT_TRUE(fixtures->made()) << fixtures->error().toStdString();
  struct Case {
    const char* fixture;  // nullptr: no ORBISDB.xls
    bool replaced;
    QString message;  // the box after "File is being read ..."
    Kind kind;
  };
  const Case cases[] = {
      {nullptr, false, "There is no ORBISDB.xls in", Kind::Information},
      {"broken.xlsx", false, "ORBISDB.xls has not been read: ", Kind::Error},
      {"truncated.xls", false, "damaged or cut short", Kind::Error},
      {"stations.xls", true, QString::fromLatin1(kMsgXlsRead), Kind::Information},   // binary, under the .xls name
      {"stations.xlsx", true, QString::fromLatin1(kMsgXlsRead), Kind::Information},  // .xlsx, under the .xls name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture ? c.fixture : "no file");
    grid.setTable(before);
    boxes.clear();
    if (c.fixture) copyFixture(QString::fromLatin1(c.fixture), QStringLiteral("ORBISDB.xls"));
    ASSERT_TRUE(run(&StationImportExport::ImportXLSClick));
    ASSERT_EQ(boxes.calls.size(), 2u);
    EXPECT_EQ(boxes.calls[0], (Call{Kind::Information, kReading}));
    EXPECT_EQ(boxes.calls[1].kind, c.kind);
    EXPECT_TRUE(boxes.calls[1].text.contains(c.message)) << boxes.calls[1].text.toStdString();
    if (c.replaced) {
      EXPECT_EQ(grid.colCount(), 13);
      EXPECT_GE(grid.rowTotal(), 501);
      EXPECT_EQ(grid.shownText(0, 500), QStringLiteral("Station 500"));
    } else {
      expectUnchanged();
    }
  }

  // The command returns at once; the table changes only when the worker is done,
  // and a second workbook command meanwhile is refused.
  grid.setTable(before);
  boxes.clear();
  commands.ImportXLSClick();
  EXPECT_TRUE(commands.busy());
  expectUnchanged();
  commands.SaveXLSClick();
  EXPECT_TRUE(boxes.calls.back().text.contains(QStringLiteral("still being read or written")));
  QEventLoop loop;
  QObject::connect(&commands, &StationImportExport::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_FALSE(commands.busy());
  EXPECT_EQ(grid.rowTotal(), kStationTableRows);  // never fewer rows than the standard table
  // Nothing was written to the station database file.
  EXPECT_FALSE(QFile::exists(dir.filePath("DADORIDOR.ini")));
}

TEST_F(ImportExport, SaveXlsReplacesTheWorkbookOrReportsTheFailure) {
  ASSERT_TRUE(dir.write("ORBISDB.xls", "an older workbook"));
  ASSERT_TRUE(run(&StationImportExport::SaveXLSClick));
  // Replaced without a question, confirmed, and readable.
  EXPECT_EQ(boxes.calls, (std::vector<Call>{{Kind::Information, QString::fromLatin1(kMsgXlsSaved)}}));
  GridModel back;
  ASSERT_TRUE(GridXlsLoad(back, dir.filePath("ORBISDB.xls")).ok());
  EXPECT_EQ(back.shownText(0, 460), QStringLiteral("My station"));

  // A save that cannot be done: an error naming file and reason, never the success message.
  boxes.clear();
  ASSERT_TRUE(QFile::remove(dir.filePath("ORBISDB.xls")));
  ASSERT_TRUE(QDir(dir.path()).mkdir("ORBISDB.xls"));
  ASSERT_TRUE(run(&StationImportExport::SaveXLSClick));
  EXPECT_EQ(boxes.texts(Kind::Information), QStringList{});
  ASSERT_EQ(boxes.errors().size(), 1);
  EXPECT_TRUE(boxes.errors()[0].startsWith(QStringLiteral("ORBISDB.xls has not been saved: ")))
      << boxes.errors()[0].toStdString();
}

// The operator's round: save the table, add a station in a spreadsheet program
// (openpyxl here), import the workbook again.
TEST_F(ImportExport, AStationAddedInASpreadsheetComesBackWithTheRest) {
  ASSERT_TRUE(run(&StationImportExport::SaveXLSClick));
  QString error;
  skyfollow::test::runWorkbookScript(
      {QStringLiteral("--add-station"), dir.filePath("ORBISDB.xls"), QStringLiteral("462")}, &error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  grid.setTable(stationTableTemplate(10));
  boxes.clear();
  ASSERT_TRUE(run(&StationImportExport::ImportXLSClick));
  EXPECT_EQ(boxes.texts(Kind::Information), (QStringList{kReading, QString::fromLatin1(kMsgXlsRead)}));
  EXPECT_EQ(grid.rowTotal(), 660);
  EXPECT_EQ(grid.fixedRows(), 1);
  EXPECT_EQ(grid.shownText(0, 460), QStringLiteral("My station"));
  EXPECT_EQ(grid.shownText(0, 461), QStringLiteral("Dwingeloo"));
  EXPECT_EQ(grid.shownText(5, 461), QStringLiteral("52"));
  EXPECT_EQ(grid.shownText(12, 461), QStringLiteral("E"));
}

// Saved with "Save.xls", converted by LibreOffice to .xls and to .xlsx, edited
// and imported (see workbooks/libreoffice/make.sh): LibreOffice drops the
// frozen panes, and its .xls the empty user rows; the table keeps both.
TEST_F(ImportExport, AStationTableBackFromLibreOfficeKeepsItsShapeAndEdits) {
  const QString folder = QStringLiteral(SKYFOLLOW_SOURCE_DIR "/tests/stations/workbooks/libreoffice/");
  for (const char* name : {"edited-lo.xls", "edited-lo.xlsx"}) {
    SCOPED_TRACE(name);
    const QString path = folder + QLatin1String(name);
    WorkbookSheet raw;
    ASSERT_TRUE(readWorkbookSheet(path, SheetSelector::byIndex(1), raw).ok());
    EXPECT_EQ(raw.frozenRows + raw.frozenCols, 0);  // what LibreOffice wrote
    if (QByteArray(name).endsWith(".xls")) {
      EXPECT_LT(raw.rows, kStationTableRows);
    }

    grid.setTable(stationTableTemplate(10));
    QFile::remove(dir.filePath("ORBISDB.xls"));
    ASSERT_TRUE(QFile::copy(path, dir.filePath("ORBISDB.xls")));
    boxes.clear();
    ASSERT_TRUE(run(&StationImportExport::ImportXLSClick));
    EXPECT_EQ(boxes.texts(Kind::Information), (QStringList{kReading, QString::fromLatin1(kMsgXlsRead)}));
    EXPECT_EQ(grid.fixedRows(), 1);
    EXPECT_EQ(grid.fixedCols(), 1);
    EXPECT_EQ(grid.rowTotal(), kStationTableRows);
    const GridTable& t = grid.table();
    EXPECT_EQ(t.cell(kColHeight, 1), GridCell::makeNumber(123));  // the height changed
    EXPECT_EQ(t.cell(kColLocation, 1).text, QStringLiteral("Sov Mil Order of Malta"));
    EXPECT_EQ(t.cell(kColLocation, 460).text, QStringLiteral("Edited QTH"));  // the station added
    EXPECT_EQ(t.cell(kColCall, 460).text, QStringLiteral("DL9ZZZ"));
    for (int col : {kColTimeZone, kColHeight, kColLatDeg, kColLatMin, kColLatSec, kColLonDeg, kColLonMin, kColLonSec}) {
      EXPECT_EQ(t.cell(col, 460).type, CellType::Number) << col;
    }
    EXPECT_EQ(t.cell(kColHeight, 460).number, 45);
    EXPECT_EQ(t.cell(kColLatHemisphere, 460).text, QStringLiteral("N"));
  }
}

// Numbers that came in as texts are saved as numbers; a sheet of another
// shape keeps its own fixed rows and columns and its texts.
TEST_F(ImportExport, NumbersTypedAsTextsAreSavedAsNumbers) {
  GridTable t = grid.table();
  t.cells.insert(GridTable::cellKey(kColHeight, 460), GridCell::makeText(QStringLiteral(" 45 ")));
  t.cells.insert(GridTable::cellKey(kColLatMin, 460), GridCell::makeText(QStringLiteral("5.5")));
  t.cells.insert(GridTable::cellKey(kColLocator, 460), GridCell::makeText(QStringLiteral("1234")));
  grid.setTable(t);
  ASSERT_TRUE(run(&StationImportExport::SaveXLSClick));
  WorkbookSheet saved;
  ASSERT_TRUE(readWorkbookSheet(dir.filePath("ORBISDB.xls"), SheetSelector::byIndex(1), saved).ok());
  EXPECT_EQ(saved.cells.value(GridTable::cellKey(kColHeight, 460)), GridCell::makeNumber(45));
  EXPECT_EQ(saved.cells.value(GridTable::cellKey(kColLatMin, 460)), GridCell::makeNumber(5.5));
  EXPECT_EQ(saved.cells.value(GridTable::cellKey(kColLocator, 460)).type, CellType::Text);

  GridTable other;
  other.colCount = 13;
  other.rowCount = 3;
  other.fixedRows = other.fixedCols = 0;
  other.cells.insert(GridTable::cellKey(4, 1), GridCell::makeText(QStringLiteral("45")));
  fitStationTable(other);
  EXPECT_EQ(other.fixedRows + other.fixedCols, 0);
  EXPECT_EQ(other.cell(4, 1).type, CellType::Text);
  EXPECT_EQ(other.rowCount, kStationTableRows);
}

// A workbook that kills the contained reader: one error box naming the file,
// and the table as it was.
TEST_F(ImportExport, AWorkbookThatKillsTheReaderLeavesTheTable) {
  QTemporaryDir readers;
  const QString reader = skyfollow::test::writeFakeXlsReader(readers, QStringLiteral("reader"),
                                                             skyfollow::test::kSegfaultingReader);
  const QByteArray previous = qgetenv("SKYFOLLOW_XLS_READER");
  qputenv("SKYFOLLOW_XLS_READER", QFile::encodeName(reader));
  ASSERT_TRUE(QFile::copy(QStringLiteral(SKYFOLLOW_SOURCE_DIR "/tests/fuzz/seeds/xls/xlwt-stations.xls"),
                          dir.filePath("ORBISDB.xls")));
  const bool ended = run(&StationImportExport::ImportXLSClick);
  qputenv("SKYFOLLOW_XLS_READER", previous);
  ASSERT_TRUE(ended);
  ASSERT_EQ(boxes.errors().size(), 1);
  EXPECT_TRUE(boxes.errors()[0].startsWith(QStringLiteral("ORBISDB.xls has not been read: \"")));
  EXPECT_TRUE(boxes.errors()[0].contains(QStringLiteral("ORBISDB.xls\" cannot be read: the binary workbook reader died")))
      << boxes.errors()[0].toStdString();
  EXPECT_EQ(boxes.texts(Kind::Information), QStringList{kReading});
  expectUnchanged();
}
