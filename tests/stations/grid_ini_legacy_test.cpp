// Grid files from grid versions before 3.4.4.7 and files in the Windows code
// page: the planner's "ORBISDB.ini" may be either.
#include <gtest/gtest.h>

#include "stations/grid_ini.h"

using namespace skyfollow;

namespace {

// A grid file of the given About text and [Grid] keys, with `values` in [Value]; bytes as given.
QByteArray file(const QByteArray& about, const QByteArray& keys, const QByteArray& values) {
  return "[Grid]\r\nAbout=" + about + "\r\n" + keys + "[Value]\r\n" + values;
}

}  // namespace

TEST(GridIniLegacy, OldVersionsAreReadWithTheirKeysCodePageAndNumbers) {
  struct Case {
    const char* name;
    QByteArray bytes;
    int cols, rows, fixedCols, fixedRows;
    QString text;   // cell (0, 1)
    QString shown;  // cell (2, 1)
  };
  const QByteArray cp1252Text =
      "0 1=008Cura\xE7"
      "ao \x80\r\n";  // "Curaçao €" in code page 1252
  const Case cases[] = {
      {"3.4.4.6: ANSI text, comma decimals",
       file("v3.4.4.6", "AbsoluteColCount=13\r\nAbsoluteRowCount=4\r\n",
            cp1252Text + "2 1=005 1,25000000000000E+0001\r\n"),
       13, 4, 1, 1, QString::fromUtf8("Curaçao €"), "12.5"},
      {"3.0: RowCount and FixedRows",
       file("v3.0.1.2", "AbsoluteColCount=13\r\nRowCount=7\r\nFixedRows=2\r\n", cp1252Text + "2 1=005 2.5E+0000\r\n"),
       13, 7, 1, 2, QString::fromUtf8("Curaçao €"), "2.5"},
      {"2.2: ColCount and FixedCols too",
       file("v2.2.0.5", "ColCount=4\r\nFixedCols=0\r\nRowCount=3\r\nFixedRows=0\r\n",
            cp1252Text + "2 1=003 7,00000000000000E+0000\r\n"),
       4, 3, 0, 0, QString::fromUtf8("Curaçao €"), "7"},
      {"current version, a planner's code-page text", file("v3.4.4.9", "AbsoluteColCount=13\r\n", cp1252Text), 13, 5, 1,
       1, QString::fromUtf8("Curaçao €"), ""},
      {"current version, UTF-8 text",
       file("v3.4.4.9", "AbsoluteColCount=13\r\n",
            "0 1=008Cura\xC3\xA7"
            "ao \xE2\x82\xAC\r\n"),
       13, 5, 1, 1, QString::fromUtf8("Curaçao €"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridTable t;
    const GridResult r = parseGridIni(c.bytes, t);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_TRUE(r.warnings.isEmpty());
    EXPECT_EQ(t.colCount, c.cols);
    EXPECT_EQ(t.rowCount, c.rows);
    EXPECT_EQ(t.fixedCols, c.fixedCols);
    EXPECT_EQ(t.fixedRows, c.fixedRows);
    EXPECT_EQ(t.cell(0, 1).text, c.text);
    EXPECT_EQ(gridShownText(t.cell(2, 1)), c.shown);
    // Written again as a current file: UTF-8 text, the Absolute* keys only.
    const QByteArray again = serializeGridIni(t);
    EXPECT_TRUE(again.contains(QString::fromUtf8("Curaçao €").toUtf8()));
    EXPECT_FALSE(again.contains("\r\nColCount=") || again.contains("\r\nRowCount="));
  }
}

TEST(GridIniLegacy, AnOldNumberThatDoesNotConvertBecomesAQuestionMarkWithAWarning) {
  GridTable t;
  const GridResult r =
      parseGridIni(file("v3.4.4.2", "AbsoluteColCount=13\r\n", "2 1=005 1#5\r\n4 1=005 3,5E+0000\r\n"), t);
  ASSERT_TRUE(r.ok()) << r.error.toStdString();
  ASSERT_EQ(r.warnings.size(), 1);
  EXPECT_EQ(r.warnings[0], QStringLiteral("Check your system locale: \"1#5\" in cell 2 1 is not a number."));
  EXPECT_EQ(t.cell(2, 1).text, QStringLiteral("?"));
  EXPECT_EQ(t.cell(4, 1).number, 3.5);
  // The same value in a current file is an error, as before.
  EXPECT_FALSE(parseGridIni(file("v3.4.4.9", "AbsoluteColCount=13\r\n", "2 1=005 1#5\r\n"), t).ok());
  // A cell line an old grid wrote in a layout that does not read: refused, saying why.
  const GridResult old = parseGridIni(file("v2.1.0.3", "ColCount=13\r\n", "2,1=5;1.5\r\n"), t);
  ASSERT_FALSE(old.ok());
  EXPECT_TRUE(old.error.contains(QStringLiteral("unreadable cell address"))) << old.error.toStdString();
  EXPECT_TRUE(old.error.contains(QStringLiteral("written by grid version 2.1.0.3"))) << old.error.toStdString();
}
