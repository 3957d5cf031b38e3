#pragma once
// One worksheet of a workbook as the readers deliver it and the writer takes
// it: typed cells at their sheet positions, the frozen panes, column widths,
// row heights and the cells' fonts and fill colours. Positions are counted
// from 0 here (sheet cell A1 is column 0, row 0), as in the grid.
//
// WorkbookLimits bound what a damaged or hostile workbook can cost: a zip
// bomb, a sheet that declares a billion rows or a string table without end is
// refused with a message before it can exhaust memory or time.

#include <QHash>
#include <QLoggingCategory>
#include <QMap>
#include <QString>
#include <optional>

#include "workbook/grid_table.h"

Q_DECLARE_LOGGING_CATEGORY(lcWorkbook)

namespace skyfollow {

// Variant type code of a boolean cell, written to the grid file as a number.
inline constexpr quint16 kValueBoolean = 0x00B;

// Font style bits as the grid keeps them: bold 1, italic 2, underline 4, strike-through 8.
enum FontStyleBit : int { kFontBold = 1, kFontItalic = 2, kFontUnderline = 4, kFontStrikeOut = 8 };

struct WorkbookCellStyle {
  QString fontName;     // empty: the workbook's default font
  double fontSize = 0;  // points; 0: default size
  int fontStyle = 0;    // FontStyleBit flags
  std::optional<GridColor> fontColor;
  std::optional<GridColor> fill;  // solid background
  bool isDefault() const { return fontName.isEmpty() && fontSize == 0 && fontStyle == 0 && !fontColor && !fill; }
  bool operator==(const WorkbookCellStyle&) const = default;
};

struct WorkbookSheet {
  // The used range, counted from A1: one past the last used column and row.
  int cols = 0;
  int rows = 0;
  // Frozen panes: the rows above and the columns left of the split.
  int frozenCols = 0;
  int frozenRows = 0;

  QHash<quint64, GridCell> cells;            // GridTable::cellKey(col, row)
  QMap<int, int> colWidthsPx;                // columns whose width is set
  QMap<int, int> rowHeightsPx;               // rows whose height is set
  QHash<quint64, WorkbookCellStyle> styles;  // cells with a font or fill of their own

  // Records a cell's position in the used range.
  void extendTo(int col, int row) {
    cols = std::max(cols, col + 1);
    rows = std::max(rows, row + 1);
  }
};

struct WorkbookLimits {
  qint64 maxFileBytes = 64ll * 1024 * 1024;       // the workbook file
  qint64 maxPartBytes = 64ll * 1024 * 1024;       // one unpacked part of an .xlsx
  qint64 maxUnpackedBytes = 128ll * 1024 * 1024;  // all unpacked parts together
  int maxZipEntries = 10000;
  int maxRows = 1048576;  // the spreadsheet programs' own limits
  int maxCols = 16384;
  qint64 maxCells = 2000000;    // cells with a value (a station list has some 30,000)
  qint64 maxStrings = 2000000;  // shared strings
};

// Which worksheet: the active one, the one of that name, or the one of that
// index counted from 1.
struct SheetSelector {
  enum class Kind { Active, Name, Index };
  Kind kind = Kind::Active;
  QString name;
  int index = 1;
  static SheetSelector active() { return {}; }
  static SheetSelector byName(const QString& n) { return {Kind::Name, n, 1}; }
  static SheetSelector byIndex(int i) { return {Kind::Index, {}, i}; }
  QString describe() const;
};

// Spreadsheet error values and their grid error codes (the codes of CVErr).
qint32 workbookErrorCode(QStringView text);  // "#N/A" -> 2042; unknown -> 2015 (#VALUE!)
QString workbookErrorText(qint32 code);      // 2042 -> "#N/A"; unknown -> "#VALUE!"

// Column widths (characters of the default font) and row heights (points) as
// pixels at 96 dpi, and back.
int columnCharsToPixels(double chars);
double columnPixelsToChars(int px);
int rowPointsToPixels(double points);
double rowPixelsToPoints(int px);

}  // namespace skyfollow
