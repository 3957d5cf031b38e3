/*
 * Converts between a workbook sheet and a grid table in both directions. sheetToTable starts from
 * a base table and replaces its cells, dimensions and layout sections with the sheet's. It writes
 * widths, heights and fonts as named grid sections, with font lines keyed by "col row" addresses.
 * tableToSheet reads those sections back into sizes and styles. Fill colours travel as cell
 * colours, but system colours are not carried into the sheet. Both directions use the section
 * names defined at the top, compared without regard to case.
 */
#include "workbook/workbook_table.h"

#include <algorithm>

namespace skyfollow {

namespace {

const QString kColWidth = QStringLiteral("Col.Width");
const QString kRowHeights = QStringLiteral("RowHeights");
const QString kFontName = QStringLiteral("Cell.Font.Name");
const QString kFontSize = QStringLiteral("Cell.Font.Size");
const QString kFontStyle = QStringLiteral("Cell.Font.Style");
const QString kFontColor = QStringLiteral("Cell.Font.Color");

// Column 2, row 7 gives "2 7".
QString address(quint64 key) { return QStringLiteral("%1 %2").arg(GridTable::keyCol(key)).arg(GridTable::keyRow(key)); }

// Anything but two integers, or a negative one, is rejected. "2 7" passes, but "2  7" with two
// spaces splits into three parts and fails.
bool parseAddress(const QString& key, quint64& out) {
  const QStringList parts = key.split(u' ');
  bool okCol = false, okRow = false;
  if (parts.size() != 2) return false;
  const int col = parts[0].toInt(&okCol);
  const int row = parts[1].toInt(&okRow);
  if (!okCol || !okRow || col < 0 || row < 0) return false;
  out = GridTable::cellKey(col, row);
  return true;
}

// Column, row and cell settings: what a sheet replaces as a whole.
bool isLayoutSection(const QString& name) {
  // Lowercasing makes the match case-insensitive.
  const QString n = name.toLower();
  return n.startsWith(u"col.") || n.startsWith(u"row.") || n.startsWith(u"cell.") || n == u"rowheights" ||
         n == u"unions" || n == u"graphic" || n == u"innerborders" || n == u"outerborders";
}

// The first key that matches, ignoring case, gets the new value and keeps its spelling; otherwise
// the pair is appended.
void setProperty(QList<GridKeyValue>& props, const QString& key, const QString& value) {
  for (GridKeyValue& kv : props) {
    if (kv.key.compare(key, Qt::CaseInsensitive) == 0) {
      kv.value = value;
      return;
    }
  }
  props.append({key, value});
}

}  // namespace

GridTable sheetToTable(const WorkbookSheet& sheet, const GridTable& base) {
  // Whatever the base carries and is not replaced below, such as options, colours and other
  // properties, passes through unchanged.
  GridTable t = base;
  t.cells = sheet.cells;
  t.cellColors.clear();
  t.columnColors.clear();
  // The base's layout sections are removed before the sheet's are appended, so none from the old
  // content remain.
  t.otherSections.removeIf([](const GridSection& s) { return isLayoutSection(s.name); });
  t.colCount = sheet.cols;
  t.rowCount = sheet.rows;
  // Frozen counts are clamped to the new size: 3 frozen rows in a 2-row sheet become 2.
  t.fixedCols = std::clamp(sheet.frozenCols, 0, t.colCount);
  t.fixedRows = std::clamp(sheet.frozenRows, 0, t.rowCount);
  // A Format key is removed in any letter case, and the four margins are set whether or not the
  // base had them.
  t.otherProperties.removeIf(
      [](const GridKeyValue& kv) { return kv.key.compare(u"Format", Qt::CaseInsensitive) == 0; });
  setProperty(t.otherProperties, QStringLiteral("CellMargins.Left"), QStringLiteral("2"));
  setProperty(t.otherProperties, QStringLiteral("CellMargins.Top"), QStringLiteral("0"));
  setProperty(t.otherProperties, QStringLiteral("CellMargins.Right"), QStringLiteral("2"));
  setProperty(t.otherProperties, QStringLiteral("CellMargins.Bottom"), QStringLiteral("0"));

  GridSection widths{kColWidth, {}};
  for (auto it = sheet.colWidthsPx.cbegin(); it != sheet.colWidthsPx.cend(); ++it) {
    // Widths and heights past the sheet's size are left out.
    if (it.key() < t.colCount) widths.lines.append({QString::number(it.key()), QString::number(it.value())});
  }
  GridSection heights{kRowHeights, {}};
  for (auto it = sheet.rowHeightsPx.cbegin(); it != sheet.rowHeightsPx.cend(); ++it) {
    if (it.key() < t.rowCount) heights.lines.append({QString::number(it.key()), QString::number(it.value())});
  }
  GridSection names{kFontName, {}}, sizes{kFontSize, {}}, styles{kFontStyle, {}}, colors{kFontColor, {}};
  QList<quint64> keys = sheet.styles.keys();
  // Sorting makes the font sections list cells in row-major order, so the output does not depend
  // on hash order.
  std::sort(keys.begin(), keys.end());
  for (quint64 key : keys) {
    const WorkbookCellStyle& s = sheet.styles[key];
    const QString at = address(key);
    if (!s.fontName.isEmpty()) names.lines.append({at, s.fontName});
    if (s.fontSize > 0) sizes.lines.append({at, QString::number(s.fontSize)});
    if (s.fontStyle) styles.lines.append({at, QString::number(s.fontStyle)});
    if (s.fontColor) colors.lines.append({at, QString::number(*s.fontColor)});
    if (s.fill) t.cellColors.insert(key, *s.fill);
  }
  // Only non-empty sections are added, after the non-layout sections kept from the base.
  for (GridSection* s : {&widths, &heights, &names, &sizes, &styles, &colors}) {
    if (!s->lines.isEmpty()) t.otherSections.append(*s);
  }
  return t;
}

WorkbookSheet tableToSheet(const GridTable& t) {
  WorkbookSheet sheet;
  // Dimensions and frozen counts are copied without clamping.
  sheet.cols = t.colCount;
  sheet.rows = t.rowCount;
  sheet.frozenCols = t.fixedCols;
  sheet.frozenRows = t.fixedRows;
  for (auto it = t.cells.cbegin(); it != t.cells.cend(); ++it) {
    // Cells outside the dimensions are skipped.
    if (t.inRange(GridTable::keyCol(it.key()), GridTable::keyRow(it.key()))) sheet.cells.insert(it.key(), it.value());
  }
  for (auto it = t.cellColors.cbegin(); it != t.cellColors.cend(); ++it) {
    // System colours carry no RGB value, so they are not made into fills.
    if (!isGridSystemColor(it.value())) sheet.styles[it.key()].fill = it.value();
  }
  for (const GridSection& s : t.otherSections) {
    const QString name = s.name.toLower();
    for (const GridKeyValue& kv : s.lines) {
      bool ok = false;
      // Width and height lines need an integer index of 0 or more and a positive pixel count;
      // other lines are skipped.
      if (name == kColWidth.toLower() || name == kRowHeights.toLower()) {
        const int index = kv.key.toInt(&ok);
        const int px = kv.value.trimmed().toInt();
        if (!ok || index < 0 || px <= 0) continue;
        (name == kRowHeights.toLower() ? sheet.rowHeightsPx : sheet.colWidthsPx).insert(index, px);
        continue;
      }
      quint64 key = 0;
      // Other sections, and font lines whose key is not a valid address, are ignored.
      if (!name.startsWith(u"cell.font.") || !parseAddress(kv.key, key)) continue;
      WorkbookCellStyle& style = sheet.styles[key];
      if (name == kFontName.toLower())
        style.fontName = kv.value;
      else if (name == kFontSize.toLower())
        style.fontSize = std::max(0.0, kv.value.toDouble());
      else if (name == kFontStyle.toLower())
        style.fontStyle = kv.value.toInt() & 15;
      else if (name == kFontColor.toLower()) {
        // The value is read as a 64-bit integer and cast to the 32-bit colour; a system colour is
        // not kept.
        const qint64 c = kv.value.trimmed().toLongLong(&ok);
        if (ok && !isGridSystemColor(GridColor(c))) style.fontColor = GridColor(c);
      }
    }
  }
  // operator[] may have created styles that ended with nothing set, for example from a size of 0
  // or a system font colour; those are removed here.
  sheet.styles.removeIf([](const auto& it) { return it.value().isDefault(); });
  return sheet;
}

}  // namespace skyfollow
