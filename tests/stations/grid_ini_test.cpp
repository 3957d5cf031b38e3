// Reading and writing the grid's INI file: line and section rules, the [Grid]
// keys, the [Value] type codes and number form, all-or-nothing loading, hostile
// files and atomic saving.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "stations/grid_ini.h"
#include "stations/grid_model.h"

using namespace skyfollow;

namespace {

const char* kBomBytes = "\xEF\xBB\xBF";

// A grid file of 13 columns and 10 rows followed by `lines`, CR LF ended.
QByteArray gridFile(const QStringList& lines, bool bom = true,
                    const QString& about = QStringLiteral("v3.4.4.9 test")) {
  QStringList all{QStringLiteral("[Grid]"), QStringLiteral("About=") + about, QStringLiteral("AbsoluteColCount=13"),
                  QStringLiteral("AbsoluteRowCount=10")};
  all += lines;
  QByteArray out = bom ? QByteArray(kBomBytes) : QByteArray();
  for (const QString& l : all) out += l.toUtf8() + "\r\n";
  return out;
}

GridTable parsed(const QByteArray& bytes) {
  GridTable t;
  const GridResult r = parseGridIni(bytes, t);
  EXPECT_TRUE(r.ok()) << r.error.toStdString();
  return t;
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(GridIniRead, LineSectionAndValueRules) {
  struct Case {
    const char* name;
    QStringList lines;
    bool bom;
    int col, row;
    CellType type;
    QString shown;
  };
  const QString v = QStringLiteral("[Value]");
  const Case cases[] = {
      {"number 005 with BOM", {v, "2 1=005 1.00000000000000E+0001"}, true, 2, 1, CellType::Number, "10"},
      {"number 005 without BOM", {v, "2 1=005 1.00000000000000E+0001"}, false, 2, 1, CellType::Number, "10"},
      {"leading blanks before a number", {v, "2 1=005   5.5E+0000"}, true, 2, 1, CellType::Number, "5.5"},
      {"integer code rounds", {v, "5 3=003 3.70000000000000E+0001"}, true, 5, 3, CellType::Number, "37"},
      {"text line break from ExportTag", {v, "0 1=008aProfGridTagb"}, true, 0, 1, CellType::Text, "a\r\nb"},
      {"8-bit text code", {v, "0 1=100Ruritania"}, true, 0, 1, CellType::Text, "Ruritania"},
      {"UTF-8 text", {v, QString::fromUtf8("0 1=008Île d’Été")}, true, 0, 1, CellType::Text,
       QString::fromUtf8("Île d’Été")},
      {"text keeps blanks and '='", {v, "0 1=008 a=b "}, true, 0, 1, CellType::Text, " a=b "},
      {"null", {v, "4 2=001"}, true, 4, 2, CellType::Null, ""},
      {"error value", {v, "4 2=00A2042"}, true, 4, 2, CellType::Error, "#N/A"},
      {"first of two equal keys wins", {v, "0 1=008one", "0 1=008two"}, true, 0, 1, CellType::Text, "one"},
      {"section names compare without case", {"[VALUE]", "0 1=008x"}, true, 0, 1,
       CellType::Text, "x"},
      {"repeated section is ignored", {v, "0 1=008first", "[Other]", "a=b", "[value]", "0 1=008second", "0 2=008x"},
       true, 0, 2, CellType::Empty, ""},
      {"byte-order mark inside the file", {"[Other]", "a=b", QString::fromUtf8("\xEF\xBB\xBF[Value]"), "0 1=008x"},
       true, 0, 1, CellType::Text, "x"},
      {"comment and empty lines", {v, ";0 1=008hidden", "", "0 1=008shown"}, true, 0, 1, CellType::Text, "shown"},
      {"line without '=' is skipped", {v, "garbage", "0 1=008x"}, true, 0, 1, CellType::Text, "x"},
      {"formula constant", {"[Formula]", "1 1==12.5"}, true, 1, 1, CellType::Number, "12.5"},
      {"formula shown as written", {"[Formula]", "1 1==SUM(B2:B3)"}, true, 1, 1, CellType::Text, "=SUM(B2:B3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GridTable t = parsed(gridFile(c.lines, c.bom));
    EXPECT_EQ(t.cell(c.col, c.row).type, c.type);
    EXPECT_EQ(gridShownText(t.cell(c.col, c.row)), c.shown);
  }
}

TEST(GridIniRead, GridKeysDefaultsAndOverrides) {
  // Lines before the first section, LF-only line ends and key case do not matter.
  const QByteArray lfOnly =
      "AbsoluteRowCount=99\n[grid]\nabout=v3.4.4.10 later build\nABSOLUTECOLCOUNT=13\n"
      "ExportTag=<br>\nVisible=0\nOptions=1087\nFont.Name=Arial\n[Value]\n0 3=008a<br>b\n";
  const GridTable t = parsed(lfOnly);
  EXPECT_EQ(t.fileVersion, (QList<int>{3, 4, 4, 10}));
  EXPECT_EQ(t.colCount, 13);
  EXPECT_EQ(t.rowCount, 5);  // defaults for the keys that are missing
  EXPECT_EQ(t.fixedCols, 1);
  EXPECT_EQ(t.fixedRows, 1);
  EXPECT_FALSE(t.visible);
  EXPECT_EQ(t.options, 1087u);
  EXPECT_EQ(t.cell(0, 3).text, QStringLiteral("a\r\nb"));
  // A key the table does not interpret is kept and written back.
  EXPECT_TRUE(serializeGridIni(t).contains("Font.Name=Arial\r\n"));
}

TEST(GridIniRead, ErrorsCarryClearTexts) {
  struct Case {
    const char* name;
    QByteArray bytes;
    QString expected;  // whole text, or a part of it
  };
  const QString v = QStringLiteral("[Value]");
  const Case cases[] = {
      {"column outside", gridFile({v, "13 1=008x"}), "Grid index out of range"},
      {"row outside", gridFile({v, "0 10=008x"}), "Grid index out of range"},
      {"formula outside", gridFile({"[Formula]", "0 10==1"}), "Grid index out of range"},
      {"no About", "[Grid]\r\nAbsoluteColCount=13\r\n", "not a grid file"},
      {"no sections at all", "just text\r\n", "not a grid file"},
      {"unreadable version", gridFile({}, true, "version three"), "unreadable"},
      {"number that is none", gridFile({v, "2 1=005abc"}), "is not a valid number"},
      {"number that is infinite", gridFile({v, "2 1=005 inf"}), "is not a valid number"},
      {"type code not hex", gridFile({v, "2 1=0G5 1.0E+0000"}), "unreadable value type"},
      {"short value", gridFile({v, "2 1=05"}), "unreadable value type"},
      {"error code not a number", gridFile({v, "2 1=00Axyz"}), "unreadable error code"},
      {"address not numbers", gridFile({v, "a b=008x"}), "unreadable cell address"},
      {"address with sign", gridFile({v, "-1 2=008x"}), "unreadable cell address"},
      {"address without blank", gridFile({v, "12=008x"}), "unreadable cell address"},
      {"negative row count", "[Grid]\r\nAbout=v3.4.4.9\r\nAbsoluteRowCount=-1\r\n", "AbsoluteRowCount=-1 is out of range"},
      {"million columns", "[Grid]\r\nAbout=v3.4.4.9\r\nAbsoluteColCount=1000000\r\n", "AbsoluteColCount=1000000 is out"},
      {"row count beyond 64 bits", "[Grid]\r\nAbout=v3.4.4.9\r\nAbsoluteRowCount=99999999999999999999999\r\n",
       "out of range"},
      {"more fixed columns than columns", "[Grid]\r\nAbout=v3.4.4.9\r\nAbsoluteColCount=3\r\nAbsoluteFixedCols=4\r\n",
       "AbsoluteFixedCols=4 is out of range (0 to 3)"},
      {"zero byte", gridFile({"[Value]"}) + QByteArray(1, '\0') + "\r\n", "binary data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridTable t;
    const GridResult r = parseGridIni(c.bytes, t);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains(c.expected)) << r.error.toStdString();
  }
  // The grid's own error text is exactly this.
  GridTable t;
  EXPECT_EQ(parseGridIni(gridFile({v, "13 1=008x"}), t).error, QStringLiteral("Grid index out of range"));
}

TEST(GridIniRead, HostileInputIsRefusedWithoutCrashOrHugeAllocation) {
  GridIniLimits small;
  small.maxLineBytes = 1000;
  GridTable t;
  // A very long line.
  GridResult r = parseGridIni(gridFile({"[Value]", "0 1=008" + QString(5000, u'x')}), t, small);
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(r.error.contains(QStringLiteral("longer than 1000 bytes"))) << r.error.toStdString();

  // Binary garbage, with and without zero bytes, and garbage after a valid header.
  QRandomGenerator rng(20261212);
  for (int i = 0; i < 50; ++i) {
    QByteArray junk(4096, '\0');
    rng.fillRange(reinterpret_cast<quint32*>(junk.data()), junk.size() / 4);
    if (i % 2) junk.replace('\0', '\x01');
    EXPECT_FALSE(parseGridIni(junk, t).ok());
    GridTable afterHeader;
    (void)parseGridIni(gridFile({"[Value]"}) + junk, afterHeader);  // may read or refuse; must not crash
  }

  // The largest table the limits allow is accepted and costs nothing until cells are filled.
  const GridTable big = parsed("[Grid]\r\nAbout=v3.4.4.9\r\nAbsoluteColCount=16384\r\nAbsoluteRowCount=1048576\r\n"
                               "[Value]\r\n16383 1048575=008corner\r\n");
  EXPECT_EQ(big.cells.size(), 1);
  EXPECT_EQ(big.cell(16383, 1048575).text, QStringLiteral("corner"));

  // A file larger than the limit is refused before it is read whole.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("big.ini"));
  writeFile(path, gridFile({}) + QByteArray(4096, ';'));
  GridIniLimits tiny;
  tiny.maxFileBytes = 1024;
  GridModel grid;
  r = GridIniLoad(grid, path, tiny);
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(r.error.contains(QStringLiteral("larger than 1024 bytes"))) << r.error.toStdString();
}

TEST(GridIniWrite, FileLayout) {
  GridTable t;
  t.colCount = 3;
  t.rowCount = 4;
  t.cells.insert(GridTable::cellKey(1, 2), GridCell::makeNumber(350));
  t.cells.insert(GridTable::cellKey(0, 1), GridCell::makeText(QStringLiteral("a\r\nb")));
  t.otherSections.append(GridSection{QStringLiteral("col.Width"), {{QStringLiteral("0"), QStringLiteral("99")}}});
  t.otherSections.append(GridSection{QStringLiteral("RowHeights"), {{QStringLiteral("1"), QStringLiteral("30")}}});
  const QByteArray bytes = serializeGridIni(t);

  ASSERT_TRUE(bytes.startsWith(kBomBytes));
  const QByteArray body = bytes.mid(3);
  EXPECT_EQ(body.count('\n'), body.count("\r\n")) << "every line ends with CR LF";
  const QList<QByteArray> lines = body.split('\n');

  // Sections in ascending order of their names, without regard to case, each ended by an empty line.
  QStringList headers;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (lines[i].startsWith('[')) {
      headers << QString::fromUtf8(lines[i].trimmed());
      if (i > 0) {
        EXPECT_EQ(lines[i - 1], QByteArray("\r"));
      }
    }
  }
  EXPECT_EQ(headers, (QStringList{"[col.Width]", "[Grid]", "[RowHeights]", "[Value]", "[Windows]"}));

  // [Grid]: About first, then the keys in their fixed order.
  const qsizetype grid = body.indexOf("[Grid]\r\n");
  EXPECT_EQ(body.mid(grid + 8, 15), QByteArray("About=v3.4.4.9 "));
  qsizetype last = grid;
  for (const char* key : {"AbsoluteColCount=3\r", "AbsoluteRowCount=4\r", "AbsoluteFixedCols=1\r",
                          "AbsoluteFixedRows=1\r", "Options=", "ExportTag=ProfGridTag\r"}) {
    const qsizetype at = body.indexOf(QByteArray("\n") + key, last);
    EXPECT_GT(at, last) << key;
    last = at;
  }
  EXPECT_GT(body.indexOf("\nVisible=1\r"), grid);
  EXPECT_LT(body.indexOf("\nVisible=1\r"), body.indexOf("\nAbsoluteColCount="));

  // [Value]: row-major, text line breaks as the ExportTag, numbers in the 23-character form.
  EXPECT_TRUE(body.contains("[Value]\r\n0 1=008aProfGridTagb\r\n1 2=005 3.50000000000000E+0002\r\n\r\n"));
}

TEST(GridIniWrite, NumberForm) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {350, " 3.50000000000000E+0002"},       {10, " 1.00000000000000E+0001"},
      {0, " 0.00000000000000E+0000"},         {-0.00125, "-1.25000000000000E-0003"},
      {1.0 / 3, " 3.33333333333333E-0001"},   {9.999999999999999, " 1.00000000000000E+0001"},
      {-1.5e300, "-1.50000000000000E+0300"},  {2.5e-308, " 2.50000000000000E-0308"},
      // Still readable as a finite number; too small for 15 digits counts as 0.
      {-1.7976931348623157e308, "-1.79769313486231E+0308"}, {1e-310, " 0.00000000000000E+0000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(gridIniNumber(c.value), QString::fromLatin1(c.text)) << c.value;
    EXPECT_EQ(gridIniNumber(c.value).size(), 23);
    GridTable t;
    const QByteArray line = "[Value]\r\n1 1=005" + gridIniNumber(c.value).toLatin1();
    ASSERT_TRUE(parseGridIni(gridFile({}) + line, t).ok()) << line.constData();
    EXPECT_EQ(gridIniNumber(t.cell(1, 1).number), gridIniNumber(c.value));
  }
}

TEST(GridIniWrite, RoundTripKeepsEveryCellType) {
  GridTable t;
  t.colCount = 6;
  t.rowCount = 40;
  t.exportTag = QStringLiteral("ProfGridTag");
  const QList<GridCell> cells = {
      GridCell::makeText(QStringLiteral("plain")),
      GridCell::makeText(QStringLiteral("two\r\nlines")),
      GridCell::makeText(QString::fromUtf8("  Ålesund – 北京 ; =x  ")),
      GridCell::makeText(QStringLiteral("[Value]")),
      GridCell::makeText(QString()),
      GridCell::makeNumber(10),
      GridCell::makeNumber(-5.5),
      GridCell::makeNumber(1.0 / 3),
      GridCell::makeNumber(123456789012345678.0),
      GridCell::makeNumber(-2.5e-300),
      GridCell::makeNumber(6.02214076e23),
      GridCell::makeNumber(42, kValueInteger),
      GridCell::makeNull(),
      GridCell::makeError(2007),
      GridCell::makeError(-7),
      GridCell::makeFormula(QStringLiteral("=A1+B1")),
  };
  for (int i = 0; i < cells.size(); ++i) t.cells.insert(GridTable::cellKey(i % 6, 1 + i), cells[i]);
  t.cellColors.insert(GridTable::cellKey(2, 3), gridRgb(255, 0, 0));
  t.columnColors.insert(4, kColorBtnFace);
  t.selectionColor = GridColor(0xF0CAA6);

  const GridTable back = parsed(serializeGridIni(t));
  ASSERT_EQ(back.cells.size(), t.cells.size());
  for (int i = 0; i < cells.size(); ++i) {
    const GridCell& want = cells[i];
    const GridCell& got = back.cell(i % 6, 1 + i);
    SCOPED_TRACE(gridShownText(want).toStdString());
    EXPECT_EQ(got.type, want.type);
    EXPECT_EQ(got.text, want.text);
    EXPECT_EQ(got.formula, want.formula);
    EXPECT_EQ(got.errorCode, want.errorCode);
    if (want.type == CellType::Number) {
      EXPECT_EQ(QString::number(got.number, 'g', 15), QString::number(want.number, 'g', 15));
      EXPECT_EQ(got.valueType, want.valueType);
    }
  }
  EXPECT_EQ(back.cellColors, t.cellColors);
  EXPECT_EQ(back.columnColors, t.columnColors);
  EXPECT_EQ(back.selectionColor, t.selectionColor);
  EXPECT_EQ(serializeGridIni(back), serializeGridIni(t));
}

TEST(GridIniWrite, LoneLineBreaksCannotSplitTheLine) {
  GridTable t;
  t.cells.insert(GridTable::cellKey(1, 1), GridCell::makeText(QStringLiteral("a\nb\rc")));
  t.cells.insert(GridTable::cellKey(1, 2), GridCell::makeText(QStringLiteral("after")));
  const GridTable back = parsed(serializeGridIni(t));
  EXPECT_EQ(back.cell(1, 1).text, QStringLiteral("a\r\nb\r\nc"));
  EXPECT_EQ(back.cell(1, 2).text, QStringLiteral("after"));
}

// A grid with content and a current cell, and files next to it.
class GridIniFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    good = dir.filePath(QStringLiteral("DADORIDOR.ini"));
    writeFile(good, gridFile({"[Value]", "0 1=008Monaco", "2 1=005 1.00000000000000E+0000"}));
    ASSERT_TRUE(GridIniLoad(grid, good).ok());
    grid.setCurrentCell(2, 1);
    before = serializeGridIni(grid.table());
  }
  QTemporaryDir dir;
  QString good;
  GridModel grid;
  QByteArray before;
};

TEST_F(GridIniFiles, FailedLoadLeavesTheTableAsItWas) {
  const QString outside = dir.filePath(QStringLiteral("outside.ini"));
  // The bad cell comes after good ones: nothing of the file may reach the grid.
  writeFile(outside, gridFile({"AbsoluteRowCount=20", "[Value]", "0 1=008Changed", "0 15=008new", "1 20=008bad"}));
  const QString garbage = dir.filePath(QStringLiteral("garbage.ini"));
  writeFile(garbage, QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0", 10));
  const QString cases[] = {outside, garbage, dir.filePath(QStringLiteral("missing.ini")), dir.path()};
  for (const QString& file : cases) {
    SCOPED_TRACE(file.toStdString());
    const GridResult r = GridIniLoad(grid, file);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(serializeGridIni(grid.table()), before);
    EXPECT_EQ(grid.rowTotal(), 10);
    EXPECT_EQ(grid.currentCol(), 2);
    EXPECT_EQ(grid.currentRow(), 1);
  }
  EXPECT_EQ(GridIniLoad(grid, outside).error, QStringLiteral("Grid index out of range"));
}

TEST_F(GridIniFiles, SaveReplacesTheFileWhole) {
  grid.setText(0, 5, QStringLiteral("My QTH"));
  ASSERT_TRUE(GridIniSave(grid, good).ok());
  EXPECT_EQ(readFile(good), serializeGridIni(grid.table()));
  // Only the file itself is left: the temporary file was renamed over it.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"DADORIDOR.ini"});

  GridModel again;
  ASSERT_TRUE(GridIniLoad(again, good).ok());
  EXPECT_EQ(again.shownText(0, 5), QStringLiteral("My QTH"));
  EXPECT_EQ(again.shownText(2, 1), QStringLiteral("1"));
}

TEST_F(GridIniFiles, FailedSaveReportsAndKeepsTheOldFile) {
  const QByteArray old = readFile(good);
  // A folder cannot be replaced by the file.
  const QString folder = dir.filePath(QStringLiteral("sub"));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
  GridResult r = GridIniSave(grid, folder);
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(r.error.startsWith(QStringLiteral("Cannot write"))) << r.error.toStdString();
  r = GridIniSave(grid, dir.filePath(QStringLiteral("no/such/folder/DADORIDOR.ini")));
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(readFile(good), old);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"DADORIDOR.ini"});
}

TEST(SuppliedStationFile, SavesBackByteForByte) {
  const QString supplied = QStringLiteral(SKYFOLLOW_SOURCE_DIR "/data/DADORIDOR.ini");
  GridModel grid;
  const GridResult r = GridIniLoad(grid, supplied);
  ASSERT_TRUE(r.ok()) << r.error.toStdString();
  QTemporaryDir dir;
  const QString copy = dir.filePath(QStringLiteral("DADORIDOR.ini"));
  ASSERT_TRUE(GridIniSave(grid, copy).ok());
  EXPECT_EQ(readFile(copy), readFile(supplied));
}
