#pragma once
// The content of a grid as plain values: typed cells, dimensions, colours and
// the settings the grid file carries. GridModel shows a GridTable to views;
// the INI reader builds a fresh GridTable aside and the model swaps it in whole.
//
// Cells are kept sparse (only cells with a value or formula are stored), so a
// table's size costs nothing until cells are filled.

#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace skyfollow {

enum class CellType : quint8 { Empty, Text, Number, Null, Error };

// A colour as the grid file stores it: a signed 32-bit value, 0x00BBGGRR for
// an RGB colour, 0xFF0000nn (negative) for system colour number nn.
using GridColor = qint32;
constexpr GridColor gridRgb(int r, int g, int b) { return GridColor(r | (g << 8) | (b << 16)); }
constexpr GridColor gridSystemColor(int index) { return GridColor(0xFF000000u | quint32(index)); }
constexpr bool isGridSystemColor(GridColor c) { return (quint32(c) & 0xFF000000u) == 0xFF000000u; }

inline constexpr GridColor kColorScrollBar = gridSystemColor(0);
inline constexpr GridColor kColorWindow = gridSystemColor(5);
inline constexpr GridColor kColorWindowText = gridSystemColor(8);
inline constexpr GridColor kColorHighlight = gridSystemColor(13);
inline constexpr GridColor kColorHighlightText = gridSystemColor(14);
inline constexpr GridColor kColorBtnFace = gridSystemColor(15);
inline constexpr GridColor kColorBtnShadow = gridSystemColor(16);

// Variant type codes of the [Value] section.
inline constexpr quint16 kValueNull = 0x001;
inline constexpr quint16 kValueInteger = 0x003;
inline constexpr quint16 kValueDouble = 0x005;
inline constexpr quint16 kValueError = 0x00A;
inline constexpr quint16 kValueText = 0x008;
inline constexpr quint16 kValueText8 = 0x100;

struct GridCell {
  CellType type = CellType::Empty;
  quint16 valueType = 0;  // variant type code written to the file; 0 = the type's usual code
  double number = 0;      // Number: the value
  qint32 errorCode = 0;   // Error: the error code
  QString text;           // Text: the text, line breaks as CR LF
  QString formula;        // non-empty: the cell holds a formula; type/number/text hold its value

  static GridCell makeText(const QString& text);
  static GridCell makeNumber(double value, quint16 valueType = kValueDouble);
  static GridCell makeNull();
  static GridCell makeError(qint32 code);
  static GridCell makeFormula(const QString& formula);

  bool isEmpty() const { return type == CellType::Empty && formula.isEmpty(); }
  bool operator==(const GridCell&) const = default;
};

// A number in its shortest form with up to 15 significant digits and "." as
// decimal point: 10 -> "10", 5.5 -> "5.5", 1e20 -> "1E20", 1e-7 -> "1E-7".
QString gridGeneralNumber(double value);

// The text a cell shows.
QString gridShownText(const GridCell& cell);

struct GridKeyValue {
  QString key;
  QString value;
  bool operator==(const GridKeyValue&) const = default;
};

// A section of the grid file that this program keeps as it was read and writes back.
struct GridSection {
  QString name;
  QList<GridKeyValue> lines;
  bool operator==(const GridSection&) const = default;
};

inline constexpr quint32 kGridOptionEditing = 0x400;
inline constexpr quint32 kGridDefaultOptions = 0x0000003F;
inline constexpr auto kGridDefaultExportTag = "ProfGridTag";

struct GridTable {
  // Dimensions, heading rows and columns included.
  int colCount = 5;
  int rowCount = 5;
  int fixedCols = 1;
  int fixedRows = 1;

  // [Grid] properties the program uses.
  QString exportTag = QString::fromLatin1(kGridDefaultExportTag);
  bool visible = true;
  quint32 options = kGridDefaultOptions;
  bool spreadsheetHeaders = false;
  GridColor color = kColorWindow;
  GridColor fixedColor = kColorBtnFace;
  GridColor selectionColor = kColorHighlight;

  // Other [Grid] keys read from a file, kept and written back; keys a file did
  // not carry are written with their defaults.
  QList<GridKeyValue> otherProperties;

  // Version of the grid that wrote the file this table was read from
  // (major, minor, release, build), empty for a table made in memory.
  QList<int> fileVersion;

  QHash<quint64, GridCell> cells;
  QHash<int, GridColor> columnColors;
  QHash<quint64, GridColor> cellColors;

  // Column, row and cell settings the program does not interpret.
  QList<GridSection> otherSections;

  static constexpr quint64 cellKey(int col, int row) { return (quint64(quint32(row)) << 32) | quint32(col); }
  static constexpr int keyCol(quint64 key) { return int(quint32(key)); }
  static constexpr int keyRow(quint64 key) { return int(quint32(key >> 32)); }

  bool inRange(int col, int row) const { return col >= 0 && row >= 0 && col < colCount && row < rowCount; }
  const GridCell& cell(int col, int row) const;
  // Cell keys in row-major order (row 0 first, then column by column).
  QList<quint64> sortedCellKeys() const;
  // Drop cells and cell settings outside the dimensions.
  void dropOutside();
};

}  // namespace skyfollow
