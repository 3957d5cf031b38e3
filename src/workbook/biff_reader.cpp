/*
 * Reads one worksheet of a .xls file through FreeXL into a WorkbookSheet and turns each FreeXL
 * failure into a readable reason. It opens the file, refuses a password-protected workbook, picks
 * the sheet from the selector and checks the declared dimensions against the limits. It then
 * visits every cell in row-major order and stores those holding a value. out is assigned only
 * after the whole sheet has been read, so on any failure the caller's sheet is left as it was. The
 * FreeXL handle is closed on every return through its unique_ptr.
 */
#include "workbook/biff_reader.h"

#include <freexl.h>

#include <QFile>
#include <cmath>
#include <memory>

namespace skyfollow {

namespace {

// Maps FreeXL return codes to short sentences. Any other code is reported with its number.
QString freexlReason(int code) {
  switch (code) {
    case FREEXL_FILE_NOT_FOUND:
      return QStringLiteral("the file cannot be opened");
    case FREEXL_INSUFFICIENT_MEMORY:
      return QStringLiteral("it declares a sheet too large to be read");
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_CFBF_INVALID_SECTOR_SIZE:
      return QStringLiteral("its container header is damaged");
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR:
    case FREEXL_CFBF_EMPTY_FAT_CHAIN:
    case FREEXL_CFBF_ILLEGAL_FAT_ENTRY:
    case FREEXL_INVALID_MINI_STREAM:
    case FREEXL_CFBF_ILLEGAL_MINI_FAT_ENTRY:
      return QStringLiteral("the file is damaged or cut short");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
      return QStringLiteral("it holds no workbook (a password-protected file?)");
    case FREEXL_BIFF_INVALID_BOF:
    case FREEXL_BIFF_INVALID_SST:
    case FREEXL_BIFF_ILLEGAL_SST_INDEX:
      return QStringLiteral("its workbook records are damaged");
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
      return QStringLiteral("its texts are in an unreadable character set");
    case FREEXL_CRAFTED_FILE:
      return QStringLiteral("it is severely damaged (crafted?)");
    default:
      return QStringLiteral("the binary workbook is unreadable (FreeXL error %1)").arg(code);
  }
}

struct FreexlCloser {
  void operator()(const void* handle) const { freexl_close(handle); }
};
using FreexlHandle = std::unique_ptr<const void, FreexlCloser>;

}  // namespace

GridResult readBiffSheet(const QString& path, const SheetSelector& selector, const WorkbookLimits& lim,
                         WorkbookSheet& out) {
  const QByteArray native = QFile::encodeName(path);
  const void* raw = nullptr;
  const int opened = freexl_open(native.constData(), &raw);
  // The handle is wrapped before the result is checked, so a failed open that still set raw gets
  // closed too. std::unique_ptr calls no deleter while raw stays null.
  FreexlHandle handle(raw);
  if (opened != FREEXL_OK) return GridResult::failure(freexlReason(opened));

  unsigned int password = 0;
  if (freexl_get_info(raw, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED) {
    return GridResult::failure(QStringLiteral("the workbook is password-protected"));
  }
  unsigned int sheetCount = 0;
  // If the count query fails, a count of 0 leads to the no-readable-worksheet failure below.
  if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK) sheetCount = 0;

  // A binary workbook does not tell FreeXL which sheet was active: the first one serves.
  int chosen = 0;
  // Index is counted from 1: index 1 selects sheet 0, while index 0 gives -1 and fails below.
  if (selector.kind == SheetSelector::Kind::Index) chosen = selector.index - 1;
  if (selector.kind == SheetSelector::Kind::Name) {
    chosen = -1;
    // The first case-insensitive name match wins. The 65535 cap keeps i within the quint16 that
    // FreeXL takes. No match leaves chosen at -1.
    for (unsigned int i = 0; i < sheetCount && i < 65535; ++i) {
      const char* name = nullptr;
      if (freexl_get_worksheet_name(raw, quint16(i), &name) == FREEXL_OK && name &&
          QString::fromUtf8(name).compare(selector.name, Qt::CaseInsensitive) == 0) {
        chosen = int(i);
        break;
      }
    }
  }
  if (sheetCount == 0) {
    // FreeXL drops a sheet whose declared size it refuses to hold.
    return GridResult::failure(
        QStringLiteral("it holds no readable worksheet (damaged, or declaring a sheet too large to be read)"));
  }
  if (chosen < 0 || chosen >= int(sheetCount) || freexl_select_active_worksheet(raw, quint16(chosen)) != FREEXL_OK) {
    return GridResult::failure(
        QStringLiteral("the workbook has no %1 (it has %2 worksheets)").arg(selector.describe()).arg(sheetCount));
  }
  unsigned int rows = 0;
  unsigned short cols = 0;
  if (freexl_worksheet_dimensions(raw, &rows, &cols) != FREEXL_OK) {
    return GridResult::failure(QStringLiteral("the worksheet's dimensions are unreadable"));
  }
  // The declared block may hold up to 16 times maxCells positions because empty positions are not
  // stored. With maxCells 1000, a 100 by 160 block (16000) passes; stored cells are limited
  // separately below.
  if (rows > unsigned(lim.maxRows) || cols > lim.maxCols || qint64(rows) * cols > 16 * lim.maxCells) {
    return GridResult::failure(
        QStringLiteral("the worksheet declares %1 rows and %2 columns, beyond what can be read").arg(rows).arg(cols));
  }

  WorkbookSheet sheet;
  for (unsigned int r = 0; r < rows; ++r) {
    for (unsigned short c = 0; c < cols; ++c) {
      FreeXL_CellValue v{};
      if (freexl_get_cell_value(raw, r, c, &v) != FREEXL_OK) {
        // Row and column are reported counting from 1.
        return GridResult::failure(QStringLiteral("cell (row %1, column %2) is unreadable").arg(r + 1).arg(c + 1));
      }
      GridCell cell;
      switch (v.type) {
        case FREEXL_CELL_INT:
          cell = GridCell::makeNumber(v.value.int_value);
          break;
        case FREEXL_CELL_DOUBLE:
          cell = GridCell::makeNumber(v.value.double_value);
          break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT: {
          QString text = QString::fromUtf8(v.value.text_value);
          // Line ends become CR LF throughout: "a\r\nb" and "a\nb" both end up as "a\r\nb". The
          // first replace keeps an existing CR LF from turning into CR CR LF.
          text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
          text.replace(u'\n', QStringLiteral("\r\n"));
          cell = GridCell::makeText(text);
          break;
        }
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
          // FreeXL gives dates as ISO text; the grid keeps them as texts too.
          cell = GridCell::makeText(QString::fromUtf8(v.value.text_value));
          break;
        default:
          // Any other type, such as an empty cell, is skipped. It is not stored, not counted
          // against the limit, and does not extend the sheet.
          continue;
      }
      // Checked before inserting, so the failure comes on the first cell after maxCells have been
      // stored.
      if (sheet.cells.size() >= lim.maxCells) {
        return GridResult::failure(QStringLiteral("more than %1 cells hold a value").arg(lim.maxCells));
      }
      // The key is built from the column and the zero-based row, the same order extendTo receives.
      sheet.cells.insert(GridTable::cellKey(c, int(r)), cell);
      sheet.extendTo(c, int(r));
    }
  }
  out = std::move(sheet);
  return GridResult::success();
}

}  // namespace skyfollow
