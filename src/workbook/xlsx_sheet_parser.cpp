/*
 * Streams one worksheet part into a WorkbookSheet. parse dispatches on element names. startRow and
 * readCell keep the current row and column in m_row and m_col, so rows and cells without an r
 * attribute follow the previous ones, and each <row> must be seen before its cells. readCell reads
 * a cell's children up to its end tag and stores the value and the style under GridTable::cellKey.
 * The parser holds only references, so the strings, styles, limits and sheet must outlive it. The
 * first error ends the parse and leaves the sheet partly filled.
 */
#include "workbook/xlsx_sheet_parser.h"

#include <algorithm>
#include <cmath>

#include "workbook/xlsx_parts.h"

namespace skyfollow {

using namespace xlsx;

XlsxSheetParser::XlsxSheetParser(const QString& part, const QStringList& strings,
                                 const QList<WorkbookCellStyle>& styles, const WorkbookLimits& lim,
                                 WorkbookSheet& sheet)
    : m_part(part), m_strings(strings), m_styles(styles), m_lim(lim), m_sheet(sheet) {}

GridResult XlsxSheetParser::parse(const QByteArray& bytes) {
  QXmlStreamReader xml(bytes);
  bool firstView = true;
  while (nextStart(xml)) {
    const QStringView n = xml.name();
    const auto a = xml.attributes();
    if (n == u"sheetView") {
      // Only the first sheet view counts: later ones are skipped whole, so their panes cannot
      // overwrite the frozen rows and columns.
      if (!firstView) xml.skipCurrentElement();
      firstView = false;
    } else if (n == u"pane") {
      const QStringView state = a.value(QLatin1String("state"));
      if (state == u"frozen" || state == u"frozenSplit") {
        // Splits may be written with decimals; they are truncated, then clamped to the limits.
        m_sheet.frozenCols = std::clamp(int(a.value(QLatin1String("xSplit")).toDouble()), 0, m_lim.maxCols);
        m_sheet.frozenRows = std::clamp(int(a.value(QLatin1String("ySplit")).toDouble()), 0, m_lim.maxRows);
      }
    } else if (n == u"col") {
      // min and max are 1-based and inclusive and are clamped to the sheet, so min=2, max=4 sets
      // columns 1 to 3. A missing max reads as 0 and sets nothing.
      const int first = std::max(a.value(QLatin1String("min")).toInt(), 1);
      const int last = std::min(a.value(QLatin1String("max")).toInt(), m_lim.maxCols);
      const int px = columnCharsToPixels(a.value(QLatin1String("width")).toDouble());
      if (a.hasAttribute(QLatin1String("width"))) {
        for (int c = first; c <= last; ++c) m_sheet.colWidthsPx.insert(c - 1, px);
      }
    } else if (n == u"row") {
      if (GridResult r = startRow(a); !r) return r;
    } else if (n == u"c") {
      if (GridResult r = readCell(xml, a); !r) return r;
    }
  }
  if (xml.hasError()) return xmlFailure(m_part, xml);
  return GridResult::success();
}

GridResult XlsxSheetParser::bad(const QString& why) const {
  return GridResult::failure(QStringLiteral("%1: %2").arg(m_part, why));
}

GridResult XlsxSheetParser::startRow(const QXmlStreamAttributes& a) {
  if (a.hasAttribute(QLatin1String("r"))) {
    bool ok = false;
    const qint64 r = a.value(QLatin1String("r")).toLongLong(&ok);
    if (!ok || r < 1 || r > m_lim.maxRows) {
      return bad(QStringLiteral("row %1 is outside the sheet (1 to %2)")
                     .arg(a.value(QLatin1String("r")).left(20))
                     .arg(m_lim.maxRows));
    }
    m_row = int(r - 1);
  } else {
    // Without r the row follows the previous one; m_row starts at -1, so the first such row is row
    // 0.
    ++m_row;
    if (m_row >= m_lim.maxRows) return bad(QStringLiteral("more than %1 rows").arg(m_lim.maxRows));
  }
  // Reset so that the first cell without r in this row is column A.
  m_col = -1;
  if (a.hasAttribute(QLatin1String("ht"))) {
    if (const int px = rowPointsToPixels(a.value(QLatin1String("ht")).toDouble()); px > 0)
      m_sheet.rowHeightsPx.insert(m_row, px);
  }
  return GridResult::success();
}

GridResult XlsxSheetParser::readCell(QXmlStreamReader& xml, const QXmlStreamAttributes& a) {
  // Defaults for a cell without r: the column after the previous cell, in the current row, or in
  // row 0 if no <row> came first.
  int col = m_col + 1;
  int row = std::max(m_row, 0);
  if (a.hasAttribute(QLatin1String("r"))) {
    if (!parseCellRef(a.value(QLatin1String("r")), m_lim, col, row)) {
      return bad(QStringLiteral("cell %1 is outside the sheet (A1 to %2 columns, %3 rows)")
                     .arg(a.value(QLatin1String("r")).left(20))
                     .arg(m_lim.maxCols)
                     .arg(m_lim.maxRows));
    }
  } else if (col >= m_lim.maxCols) {
    return bad(QStringLiteral("more than %1 columns").arg(m_lim.maxCols));
  }
  // Updated for referenced cells too, so a later cell without r follows this one.
  m_col = col;
  const QString type = a.value(QLatin1String("t")).toString();
  // A missing s reads as 0, which is the first cell format.
  const int styleIndex = a.value(QLatin1String("s")).toInt();
  QString value, formula, inlineText;
  bool hasValue = false, hasFormula = false, hasInline = false;
  while (!xml.atEnd()) {
    const auto token = xml.readNext();
    // Children are read up to the cell's own end tag, and readRunText consumes a whole <is>.
    if (token == QXmlStreamReader::EndElement && xml.name() == u"c") break;
    if (token != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"v") {
      value = xml.readElementText();
      hasValue = !value.trimmed().isEmpty();  // <v></v>: no cached value
    } else if (xml.name() == u"f") {
      formula = xml.readElementText();
      hasFormula = !formula.isEmpty();
    } else if (xml.name() == u"is") {
      inlineText = readRunText(xml, u"is");
      hasInline = true;
    }
  }
  if (xml.hasError()) return xmlFailure(m_part, xml);

  GridCell cell;
  // An inline string ignores any <v>; without an <is> the cell stays empty.
  if (type == u"inlineStr") {
    if (hasInline) cell = GridCell::makeText(ooxmlText(inlineText));
  } else if (hasValue) {
    if (type == u"s") {
      bool ok = false;
      const int i = value.trimmed().toInt(&ok);
      if (!ok || i < 0 || i >= m_strings.size()) {
        return bad(QStringLiteral("cell %1 names shared string %2, which does not exist")
                       .arg(a.value(QLatin1String("r")).left(20), value.left(20)));
      }
      cell = GridCell::makeText(m_strings.at(i));
    } else if (type == u"str" || type == u"d") {
      cell = GridCell::makeText(ooxmlText(value));
    } else if (type == u"b") {
      // Any value other than "1" or "true" is false.
      cell = GridCell::makeNumber(value.trimmed() == u"1" || value.trimmed() == u"true" ? 1 : 0, kValueBoolean);
    } else if (type == u"e") {
      cell = GridCell::makeError(workbookErrorCode(value.trimmed()));
    } else {
      // No t, or an unknown t, means a number: "3.5" gives 3.5, while text, NaN or infinity end
      // the parse.
      bool ok = false;
      const double v = value.trimmed().toDouble(&ok);
      if (!ok || !std::isfinite(v)) {
        return bad(QStringLiteral("cell %1 holds \"%2\", which is not a number")
                       .arg(a.value(QLatin1String("r")).left(20), value.left(20)));
      }
      cell = GridCell::makeNumber(v);
    }
  }
  const qint32 errorLiteral = workbookErrorCode(formula.trimmed());
  if (hasFormula && workbookErrorText(errorLiteral).compare(formula.trimmed(), Qt::CaseInsensitive) == 0) {
    // "=#N/A": an error value written as the formula that gives it.
    cell = GridCell::makeError(errorLiteral);
  } else if (hasFormula) {
    // Reached only with a nonempty <f>, so the cells of a shared formula after its first, whose
    // <f> is empty, keep just their cached value.
    if (cell.type == CellType::Empty) cell.type = CellType::Text;  // a formula without a cached value shows nothing
    cell.formula = u'=' + formula;
  }
  // An index beyond the styles list gives the default style, which stores nothing.
  const WorkbookCellStyle style = m_styles.value(styleIndex);
  if (!cell.isEmpty()) {
    // Checked before inserting, so the sheet never goes past maxCells valued cells.
    if (m_sheet.cells.size() >= m_lim.maxCells) {
      return bad(QStringLiteral("more than %1 cells hold a value").arg(m_lim.maxCells));
    }
    m_sheet.cells.insert(GridTable::cellKey(col, row), cell);
  }
  if (!style.isDefault()) {
    if (m_sheet.styles.size() >= m_lim.maxCells)
      return bad(QStringLiteral("more than %1 styled cells").arg(m_lim.maxCells));
    m_sheet.styles.insert(GridTable::cellKey(col, row), style);
  }
  // A formatted cell counts in the used range even when it is empty, as in the spreadsheet programs.
  if (!cell.isEmpty() || styleIndex > 0) m_sheet.extendTo(col, row);
  return GridResult::success();
}

}  // namespace skyfollow
