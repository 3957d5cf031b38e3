/*
 * Writes a WorkbookSheet as .xlsx bytes with libxlsxwriter, which writes only to files. The
 * workbook is built in a temporary folder, closed and read back, and QTemporaryDir removes the
 * folder on return. Writer wraps the workbook and its single worksheet; it makes one lxw_format
 * per distinct style and writes each cell according to its type. writeXlsxBytes writes the valued
 * cells in sorted key order, then styled blanks, then a corner blank so the used range covers the
 * table, then column widths, row heights and frozen panes. It closes the workbook before it checks
 * the results.
 */
#include "workbook/xlsx_writer.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

namespace skyfollow {

namespace {

constexpr int kMaxRows = 1048576;
constexpr int kMaxCols = 16384;

lxw_color_t lxwColor(GridColor c) {
  const quint32 v = quint32(c);
  // Swaps the lowest and the third byte and drops the top byte: 0x00112233 becomes 0x332211.
  return lxw_color_t(((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF));
}

QByteArray workbookText(const QString& text) {
  QString t = text;
  // The grid keeps line breaks as CR LF; the workbook gets LF, encoded in UTF-8 for the C API.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return t.toUtf8();
}

class Writer {
 public:
  Writer(lxw_workbook* wb, lxw_worksheet* ws) : m_wb(wb), m_ws(ws) {}

  lxw_format* format(const WorkbookCellStyle& s) {
    // nullptr leaves the cell in the workbook's default format.
    if (s.isDefault()) return nullptr;
    // A linear search, so equal styles share one format and the workbook gains one format per
    // distinct style. The formats belong to the workbook, which frees them in workbook_close.
    for (const auto& [style, fmt] : m_formats) {
      if (style == s) return fmt;
    }
    lxw_format* f = workbook_add_format(m_wb);
    if (!s.fontName.isEmpty()) format_set_font_name(f, s.fontName.toUtf8().constData());
    if (s.fontSize > 0) format_set_font_size(f, s.fontSize);
    if (s.fontStyle & kFontBold) format_set_bold(f);
    if (s.fontStyle & kFontItalic) format_set_italic(f);
    if (s.fontStyle & kFontUnderline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
    if (s.fontStyle & kFontStrikeOut) format_set_font_strikeout(f);
    if (s.fontColor) format_set_font_color(f, lxwColor(*s.fontColor));
    if (s.fill) {
      format_set_pattern(f, LXW_PATTERN_SOLID);
      format_set_bg_color(f, lxwColor(*s.fill));
    }
    m_formats.append({s, f});
    return f;
  }

  lxw_error cell(int col, int row, const GridCell& c, lxw_format* f) {
    const lxw_row_t r = lxw_row_t(row);
    const lxw_col_t k = lxw_col_t(col);
    // A formula is written together with a cached result, chosen by the cell's type, so a value
    // shows before the sheet is recalculated.
    if (!c.formula.isEmpty()) {
      const QByteArray formula = workbookText(c.formula);
      switch (c.type) {
        case CellType::Number:
          return worksheet_write_formula_num(m_ws, r, k, formula.constData(), f, c.number);
        case CellType::Error: {
          const QByteArray e = workbookErrorText(c.errorCode).toUtf8();
          return worksheet_write_formula_str(m_ws, r, k, formula.constData(), f, e.constData());
        }
        default: {
          // A formula the grid could not work out shows its own text: the
          // spreadsheet program computes it anew instead.
          const QByteArray value = c.text == c.formula ? QByteArray() : workbookText(c.text);
          return worksheet_write_formula_str(m_ws, r, k, formula.constData(), f, value.constData());
        }
      }
    }
    switch (c.type) {
      case CellType::Text:
        // An empty text writes a blank only to carry a format; without a format it writes nothing.
        if (c.text.isEmpty()) return f ? worksheet_write_blank(m_ws, r, k, f) : LXW_NO_ERROR;
        return worksheet_write_string(m_ws, r, k, workbookText(c.text).constData(), f);
      case CellType::Number:
        if (c.valueType == kValueBoolean) return worksheet_write_boolean(m_ws, r, k, c.number != 0, f);
        return worksheet_write_number(m_ws, r, k, c.number, f);
      case CellType::Error: {
        const QByteArray e = workbookErrorText(c.errorCode).toUtf8();
        // An error without a formula is written as the formula that yields it, "=#N/A" cached as
        // "#N/A". This is the form the reader turns back into an error value.
        return worksheet_write_formula_str(m_ws, r, k, ("=" + e).constData(), f, e.constData());
      }
      case CellType::Null:
      case CellType::Empty:
        return f ? worksheet_write_blank(m_ws, r, k, f) : LXW_NO_ERROR;
    }
    return LXW_NO_ERROR;
  }

 private:
  lxw_workbook* m_wb;
  lxw_worksheet* m_ws;
  QList<QPair<WorkbookCellStyle, lxw_format*>> m_formats;
};

// Whether the cell at `key` comes out as a cell of the workbook: a value, a
// formula or a format of its own (empty texts and null values do not).
bool writesACell(const WorkbookSheet& sheet, quint64 key) {
  // Mirrors Writer::cell: a non-default style alone writes a formatted blank, while empty text,
  // Null and Empty without a style write nothing.
  if (!sheet.styles.value(key).isDefault()) return true;
  const GridCell c = sheet.cells.value(key);
  if (!c.formula.isEmpty()) return true;
  return c.type == CellType::Number || c.type == CellType::Error || (c.type == CellType::Text && !c.text.isEmpty());
}

GridResult lxwFailure(lxw_error e, const QString& what) {
  return GridResult::failure(QStringLiteral("%1: %2").arg(what, QString::fromUtf8(lxw_strerror(e))));
}

}  // namespace

GridResult writeXlsxBytes(const WorkbookSheet& sheet, QByteArray& bytes) {
  // Checked before any file is created.
  if (sheet.rows > kMaxRows || sheet.cols > kMaxCols) {
    return GridResult::failure(QStringLiteral("the table has %1 columns and %2 rows; a workbook sheet holds at most "
                                              "%3 columns and %4 rows")
                                   .arg(sheet.cols)
                                   .arg(sheet.rows)
                                   .arg(kMaxCols)
                                   .arg(kMaxRows));
  }
  QTemporaryDir dir;
  if (!dir.isValid()) return GridResult::failure(QStringLiteral("no temporary folder: %1").arg(dir.errorString()));
  const QString path = dir.filePath(QStringLiteral("workbook.xlsx"));
  const QByteArray nativePath = QFile::encodeName(path);
  // libxlsxwriter's own temporary files go into the same folder. tmpdir takes a non-const pointer,
  // so a modifiable copy is kept alive for the whole write.
  QByteArray tmp = QFile::encodeName(dir.path());
  lxw_workbook_options options{};
  options.tmpdir = tmp.data();
  lxw_workbook* wb = workbook_new_opt(nativePath.constData(), &options);
  if (!wb) return GridResult::failure(QStringLiteral("the workbook cannot be created"));
  lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
  Writer writer(wb, ws);

  GridResult result = GridResult::success();
  QList<quint64> keys = sheet.cells.keys();
  std::sort(keys.begin(), keys.end());  // row by row, as the writer wants them
  for (quint64 key : keys) {
    const int col = GridTable::keyCol(key), row = GridTable::keyRow(key);
    // Cells outside the table's dimensions are left out.
    if (col >= sheet.cols || row >= sheet.rows) continue;
    if (lxw_error e = writer.cell(col, row, sheet.cells[key], writer.format(sheet.styles.value(key))); e) {
      result = lxwFailure(e, QStringLiteral("cell (column %1, row %2)").arg(col).arg(row));
      break;
    }
  }
  // Styled positions with no cell entry get a formatted blank; styled cells that do have an entry
  // were already written with their format above.
  for (auto it = sheet.styles.cbegin(); result && it != sheet.styles.cend(); ++it) {
    const int col = GridTable::keyCol(it.key()), row = GridTable::keyRow(it.key());
    if (col < sheet.cols && row < sheet.rows && !sheet.cells.contains(it.key())) {
      worksheet_write_blank(ws, lxw_row_t(row), lxw_col_t(col), writer.format(it.value()));
    }
  }
  // Done only when the bottom-right cell would write nothing. With 3 columns and 2 rows that is
  // key (2, 1), so the workbook's used range still reaches the table's last row and column.
  if (result && sheet.cols > 0 && sheet.rows > 0 &&
      !writesACell(sheet, GridTable::cellKey(sheet.cols - 1, sheet.rows - 1))) {
    // An unlocked blank changes nothing (the sheet is not protected) but counts in the used range.
    lxw_format* corner = workbook_add_format(wb);
    format_set_unlocked(corner);
    worksheet_write_blank(ws, lxw_row_t(sheet.rows - 1), lxw_col_t(sheet.cols - 1), corner);
  }
  // Pixel widths become character widths, and columns past the limit are dropped.
  for (auto it = sheet.colWidthsPx.cbegin(); result && it != sheet.colWidthsPx.cend(); ++it) {
    if (it.key() < kMaxCols) {
      worksheet_set_column(ws, lxw_col_t(it.key()), lxw_col_t(it.key()), columnPixelsToChars(it.value()), nullptr);
    }
  }
  for (auto it = sheet.rowHeightsPx.cbegin(); result && it != sheet.rowHeightsPx.cend(); ++it) {
    if (it.key() < kMaxRows) worksheet_set_row(ws, lxw_row_t(it.key()), rowPixelsToPoints(it.value()), nullptr);
  }
  // Clamped so that the split stays inside the sheet.
  if (sheet.frozenRows > 0 || sheet.frozenCols > 0) {
    worksheet_freeze_panes(ws, lxw_row_t(std::min(sheet.frozenRows, kMaxRows - 1)),
                           lxw_col_t(std::min(sheet.frozenCols, kMaxCols - 1)));
  }
  // Closed before result is checked so that the workbook is always freed; a cell error is reported
  // ahead of a close error.
  const lxw_error closed = workbook_close(wb);  // frees the workbook in every case
  if (!result) return result;
  if (closed) return lxwFailure(closed, QStringLiteral("the workbook cannot be written"));

  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return GridResult::failure(QStringLiteral("the workbook written cannot be read back"));
  bytes = file.readAll();
  return GridResult::success();
}

}  // namespace skyfollow
