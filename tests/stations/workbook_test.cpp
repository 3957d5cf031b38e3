// Workbooks: both formats read into the expected cells and settings, hostile
// files refused within bounds, all-or-nothing loading, and saved workbooks
// read back by an independent reader (openpyxl) and by our own.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>

#include "stations/grid_ini.h"
#include "stations/grid_model.h"
#include "stations/grid_xls.h"
#include "stations/station_table.h"
#include "workbook/workbook_table.h"
#include "support/workbook_fixtures.h"

using namespace skyfollow;
using skyfollow::test::WorkbookFixtures;

namespace {

QString sectionValue(const GridTable& t, const QString& section, const QString& key) {
  for (const GridSection& s : t.otherSections) {
    if (s.name.compare(section, Qt::CaseInsensitive) != 0) continue;
    for (const GridKeyValue& kv : s.lines)
      if (kv.key == key) return kv.value;
  }
  return {};
}

GridTable load(const QString& path, const SheetSelector& selector = SheetSelector::byIndex(1)) {
  GridTable t;
  const GridResult r = loadWorkbookTable(path, selector, stationTableTemplate(0), t);
  EXPECT_TRUE(r.ok()) << r.error.toStdString();
  return t;
}

#define REQUIRE_FIXTURES(f) \
  WorkbookFixtures f;       \
  ASSERT_TRUE(f.made()) << f.error().toStdString()

}  // namespace

TEST(WorkbookRead, StationSheetsOfBothFormatsGiveTheirUsedRangeFromA1) {
  REQUIRE_FIXTURES(fx);
  struct Case {
    const char* file;
    int rows;
  };
  // stations.xls has one more row: Curaçao, a boolean and a two-line text in row 502.
  for (const Case& c : {Case{"stations.xlsx", 501}, Case{"stations.xls", 502}}) {
    SCOPED_TRACE(c.file);
    const GridTable t = load(fx.path(c.file));
    EXPECT_EQ(t.colCount, 13);
    EXPECT_EQ(t.rowCount, c.rows);
    // Sheet cell (row i, column j) is table cell (j - 1, i - 1).
    EXPECT_EQ(gridShownText(t.cell(0, 0)), QStringLiteral("Location"));
    EXPECT_EQ(gridShownText(t.cell(12, 0)), QStringLiteral("E/W"));
    EXPECT_EQ(gridShownText(t.cell(0, 1)), QStringLiteral("Station 1"));
    EXPECT_EQ(t.cell(2, 1).type, CellType::Number);
    EXPECT_EQ(t.cell(2, 1).number, -11);
    EXPECT_EQ(gridShownText(t.cell(1, 500)), QStringLiteral("K500XYZ"));
    EXPECT_EQ(t.cell(4, 500).number, 750);
    EXPECT_EQ(gridShownText(t.cell(8, 500)), QStringLiteral("S"));
  }
  const GridTable xls = load(fx.path("stations.xls"));
  EXPECT_EQ(xls.cell(0, 501).text, QString::fromUtf8("Curaçao"));
  EXPECT_EQ(xls.cell(1, 501).number, 1);
  EXPECT_EQ(xls.cell(2, 501).text, QStringLiteral("two\r\nlines"));
}

TEST(WorkbookRead, XlsxCarriesFrozenPanesSizesFontsAndFills) {
  REQUIRE_FIXTURES(fx);
  const GridTable t = load(fx.path("stations.xlsx"));
  EXPECT_EQ(t.fixedCols, 1);
  EXPECT_EQ(t.fixedRows, 1);
  EXPECT_EQ(sectionValue(t, "Col.Width", "0"), QStringLiteral("210"));  // 30 characters of 7 px
  EXPECT_EQ(sectionValue(t, "RowHeights", "0"), QStringLiteral("40"));  // 30 pt at 96 dpi
  EXPECT_EQ(sectionValue(t, "Cell.Font.Name", "0 0"), QStringLiteral("Arial"));
  EXPECT_EQ(sectionValue(t, "Cell.Font.Size", "0 0"), QStringLiteral("14"));
  EXPECT_EQ(sectionValue(t, "Cell.Font.Style", "0 0"), QString::number(kFontBold | kFontItalic));
  EXPECT_EQ(sectionValue(t, "Cell.Font.Color", "0 0"), QString::number(gridRgb(255, 0, 0)));
  EXPECT_EQ(t.cellColors.value(GridTable::cellKey(1, 0)), gridRgb(255, 255, 0));
  EXPECT_TRUE(sectionValue(t, "Cell.Font.Name", "1 1").isEmpty());  // default font: nothing kept
  // A binary workbook has none of these through FreeXL: no fixed rows or columns.
  const GridTable xls = load(fx.path("stations.xls"));
  EXPECT_EQ(xls.fixedCols, 0);
  EXPECT_EQ(xls.fixedRows, 0);
}

TEST(WorkbookRead, XlsxCellTypesAndSheetSelection) {
  REQUIRE_FIXTURES(fx);
  const GridTable t = load(fx.path("types.xlsx"));
  EXPECT_EQ(t.colCount, 8);
  EXPECT_EQ(t.rowCount, 4);
  EXPECT_EQ(t.cell(0, 0).text, QStringLiteral("line one\r\nline two"));
  EXPECT_EQ(t.cell(1, 0).text, QString::fromUtf8("Curaçao"));
  EXPECT_EQ(t.cell(2, 0).number, 12.5);
  EXPECT_EQ(t.cell(3, 0), GridCell::makeNumber(1, kValueBoolean));
  EXPECT_EQ(t.cell(4, 0), GridCell::makeNumber(0, kValueBoolean));
  EXPECT_EQ(t.cell(5, 0), GridCell::makeError(2042));
  EXPECT_EQ(t.cell(6, 0).formula, QStringLiteral("=1+2"));
  EXPECT_EQ(t.cell(7, 0).number, -7);
  EXPECT_EQ(t.cell(2, 3).text, QStringLiteral("last"));

  struct Case {
    const char* file;
    SheetSelector selector;
    QString a1OrB3;  // the chosen sheet's first text
  };
  const Case cases[] = {
      {"types.xlsx", SheetSelector::active(), "second sheet"},
      {"types.xlsx", SheetSelector::byName("SECOND"), "second sheet"},
      {"types.xlsx", SheetSelector::byIndex(2), "second sheet"},
      {"stations.xlsx", SheetSelector::byName("Other"), "other sheet"},
      {"stations.xls", SheetSelector::byName("other"), "other sheet"},
      {"stations.xls", SheetSelector::byIndex(2), "other sheet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.selector.describe().toStdString());
    const GridTable s = load(fx.path(c.file), c.selector);
    const QString text = s.cell(0, 0).text.isEmpty() ? s.cell(1, 2).text : s.cell(0, 0).text;
    EXPECT_EQ(text, c.a1OrB3);
  }
  GridTable none;
  const GridResult r = loadWorkbookTable(fx.path("types.xlsx"), SheetSelector::byIndex(3), {}, none);
  EXPECT_TRUE(r.error.contains(QStringLiteral("has no worksheet 3 (it has 2 worksheets)"))) << r.error.toStdString();
}

TEST(WorkbookRead, DamagedAndHostileWorkbooksAreRefusedWithTheReason) {
  REQUIRE_FIXTURES(fx);
  ASSERT_TRUE(QFile(fx.path("empty.xlsx")).open(QIODevice::WriteOnly));
  WorkbookLimits small;
  small.maxPartBytes = 1 << 20;
  WorkbookLimits fewCells;
  fewCells.maxCells = 100;
  struct Case {
    const char* file;
    WorkbookLimits limits;
    const char* reason;
  };
  const Case cases[] = {
      {"bomb.xlsx", small, "unpacks to more than 1048576 bytes"},
      {"lying-size.xlsx", {}, "is damaged"},
      {"billion-rows.xlsx", {}, "row 1000000000 is outside the sheet"},
      {"broken.xlsx", {}, "is not well-formed XML"},
      {"bad-string.xlsx", {}, "names shared string 99999, which does not exist"},
      {"stations.xlsx", fewCells, "more than 100 cells"},
      {"stations.xls", fewCells, "declares 502 rows and 13 columns, beyond what can be read"},
      {"truncated.xls", {}, "damaged or cut short"},
      {"billion-rows.xls", {}, "too large to be read"},
      {"text.xls", {}, "it is not a workbook"},
      {"empty.xlsx", {}, "the file is empty"},
      {"missing.xls", {}, "cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WorkbookSheet sheet;
    const GridResult r = readWorkbookSheet(fx.path(c.file), SheetSelector::byIndex(1), sheet, c.limits);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains(c.reason)) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(QString::fromLatin1(c.file))) << r.error.toStdString();
  }
  // A sheet that only declares a billion rows is read for what it holds.
  const GridTable t = load(fx.path("declared-billion.xlsx"));
  EXPECT_EQ(t.rowCount, 4);
}

TEST(WorkbookLoad, AFailedLoadLeavesTheTableAsItWas) {
  REQUIRE_FIXTURES(fx);
  GridModel grid;
  grid.setTable(stationTableTemplate(660));
  grid.setText(0, 460, QStringLiteral("My station"));
  const GridTable before = grid.table();
  for (const char* file : {"broken.xlsx", "truncated.xls", "bad-string.xlsx"}) {
    SCOPED_TRACE(file);
    EXPECT_FALSE(GridXlsLoad(grid, fx.path(file)).ok());
    EXPECT_EQ(grid.table().cells, before.cells);
    EXPECT_EQ(grid.rowTotal(), 660);
  }
  ASSERT_TRUE(GridXlsLoad(grid, fx.path("stations.xlsx")).ok());
  EXPECT_EQ(grid.rowTotal(), 501);
  EXPECT_TRUE(grid.shownText(0, 460).startsWith(u"Station"));
}

namespace {

// A station table with every kind of cell and setting the writer carries.
GridTable richTable() {
  GridTable t = stationTableTemplate(660);
  t.cells.insert(GridTable::cellKey(0, 460), GridCell::makeText(QString::fromUtf8("Curaçao")));
  t.cells.insert(GridTable::cellKey(1, 460), GridCell::makeText(QStringLiteral("two\r\nlines")));
  t.cells.insert(GridTable::cellKey(2, 460), GridCell::makeNumber(-4.5));
  t.cells.insert(GridTable::cellKey(3, 460), GridCell::makeNumber(1, kValueBoolean));
  t.cells.insert(GridTable::cellKey(4, 460), GridCell::makeError(2007));
  GridCell formula = GridCell::makeFormula(QStringLiteral("=1+2"));
  formula.type = CellType::Number;
  formula.number = 3;
  t.cells.insert(GridTable::cellKey(5, 460), formula);
  t.cells.insert(GridTable::cellKey(6, 460), GridCell::makeNull());
  t.cellColors.insert(GridTable::cellKey(0, 460), gridRgb(0, 128, 0));
  t.otherSections.append({QStringLiteral("Col.Width"), {{QStringLiteral("0"), QStringLiteral("150")}}});
  t.otherSections.append({QStringLiteral("RowHeights"), {{QStringLiteral("460"), QStringLiteral("32")}}});
  t.otherSections.append({QStringLiteral("Cell.Font.Style"), {{QStringLiteral("0 460"), QStringLiteral("1")}}});
  t.otherSections.append(
      {QStringLiteral("Cell.Font.Color"), {{QStringLiteral("0 460"), QString::number(gridRgb(0, 0, 255))}}});
  return t;
}

}  // namespace

TEST(WorkbookSave, OpenpyxlReadsEveryValueAndSettingInPlace) {
  QTemporaryDir dir;
  const QString path = dir.filePath("ORBISDB.xls");
  GridModel grid;
  grid.setTable(richTable());
  ASSERT_TRUE(GridXlsSave(grid, path).ok());

  QString error;
  const QJsonObject wb = skyfollow::test::dumpWorkbook(path, &error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  EXPECT_EQ(wb["dimensions"].toString(), QStringLiteral("A1:M660"));  // the empty user rows too
  EXPECT_EQ(wb["freeze"].toString(), QStringLiteral("B2"));
  const QJsonObject cells = wb["cells"].toObject();
  const auto cell = [&](const char* ref) { return cells[QLatin1String(ref)].toArray(); };
  EXPECT_EQ(cell("A1"), (QJsonArray{"s", "Location"}));
  EXPECT_EQ(cell("A461"), (QJsonArray{"s", QString::fromUtf8("Curaçao")}));
  EXPECT_EQ(cell("B461"), (QJsonArray{"s", "two\nlines"}));
  EXPECT_EQ(cell("C461"), (QJsonArray{"n", -4.5}));
  EXPECT_EQ(cell("D461"), (QJsonArray{"b", 1}));
  EXPECT_EQ(cell("E461"), (QJsonArray{"f", "=#DIV/0!"}));
  EXPECT_EQ(cell("F461"), (QJsonArray{"f", "=1+2"}));
  EXPECT_FALSE(cells.contains("G461"));  // a null value has no workbook counterpart
  EXPECT_NEAR(wb["widths"].toObject()["A"].toDouble() * 7, 150, 1);
  EXPECT_NEAR(wb["heights"].toObject()["461"].toDouble(), 24, 0.01);  // 32 px at 96 dpi
  const QJsonObject a461 = wb["styles"].toObject()["A461"].toObject();
  EXPECT_TRUE(a461["bold"].toBool());
  EXPECT_EQ(a461["color"].toString(), QStringLiteral("FF0000FF"));
  EXPECT_EQ(a461["fill"].toString(), QStringLiteral("FF008000"));
}

TEST(WorkbookSave, OwnReaderGivesBackTheTable) {
  QTemporaryDir dir;
  const QString path = dir.filePath("ORBISDB.xls");
  GridModel source;
  ASSERT_TRUE(GridIniLoad(source, QStringLiteral(SKYFOLLOW_SOURCE_DIR "/data/DADORIDOR.ini")).ok());
  GridTable rich = richTable();
  for (auto it = source.table().cells.cbegin(); it != source.table().cells.cend(); ++it)
    rich.cells.insert(it.key(), *it);
  source.setTable(rich);
  ASSERT_TRUE(GridXlsSave(source, path).ok());

  GridModel back;
  ASSERT_TRUE(GridXlsLoad(back, path).ok());
  const GridTable& t = back.table();
  EXPECT_EQ(t.colCount, 13);
  EXPECT_EQ(t.rowCount, 660);
  EXPECT_EQ(t.fixedCols, 1);
  EXPECT_EQ(t.fixedRows, 1);
  for (auto it = rich.cells.cbegin(); it != rich.cells.cend(); ++it) {
    const int col = GridTable::keyCol(it.key()), row = GridTable::keyRow(it.key());
    SCOPED_TRACE(testing::Message() << "cell " << col << " " << row);
    const GridCell& want = *it;
    const GridCell& got = t.cell(col, row);
    if (want.type == CellType::Null) {
      EXPECT_TRUE(got.isEmpty());
      continue;
    }
    EXPECT_EQ(got.type, want.type);
    EXPECT_EQ(gridShownText(got), gridShownText(want));
    EXPECT_EQ(got.formula, want.formula);
  }
  EXPECT_EQ(sectionValue(t, "Col.Width", "0"), QStringLiteral("150"));
  EXPECT_EQ(sectionValue(t, "RowHeights", "460"), QStringLiteral("32"));
  EXPECT_EQ(sectionValue(t, "Cell.Font.Style", "0 460"), QStringLiteral("1"));
  EXPECT_EQ(t.cellColors.value(GridTable::cellKey(0, 460)), gridRgb(0, 128, 0));
}

TEST(WorkbookSave, AFailedSaveLeavesTheOldFileAndSaysWhy) {
  QTemporaryDir dir;
  const QString path = dir.filePath("ORBISDB.xls");
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the old workbook");
  }
  struct Case {
    const char* name;
    GridTable table;
    QString file;
    const char* reason;
  };
  GridTable tooLongText = stationTableTemplate(10);
  tooLongText.cells.insert(GridTable::cellKey(0, 1), GridCell::makeText(QString(40000, u'x')));
  GridTable tooManyColumns = stationTableTemplate(10);
  tooManyColumns.colCount = 20000;
  const Case cases[] = {
      {"text beyond a cell's 32,767 characters", tooLongText, path, "cell (column 0, row 1)"},
      {"more columns than a sheet holds", tooManyColumns, path, "at most 16384 columns"},
      {"folder that does not exist", stationTableTemplate(10), dir.filePath("no/such/ORBISDB.xls"),
       "cannot be written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GridResult r = saveWorkbookTable(c.table, c.file);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains(c.reason)) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(c.file)) << r.error.toStdString();
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("the old workbook"));
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"ORBISDB.xls"});  // no temporary file left
  EXPECT_TRUE(GridXlsSave(GridModel{}, path, 56).error.contains(QStringLiteral("not offered")));
}
