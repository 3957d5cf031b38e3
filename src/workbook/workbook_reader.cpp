/*
 * Opens a workbook file, checks its size and routes it by its leading bytes to the binary reader
 * or the Office Open XML reader. The default overload plugs in the contained helper; the other
 * accepts any reader with the same signature, as a std::function. Failures from the open, the size
 * check, format detection or either reader are wrapped with the file path and the reason.
 */
#include "workbook/workbook_reader.h"

#include <QFile>

#include "workbook/contained_biff_reader.h"
#include "workbook/xlsx_reader.h"

namespace skyfollow {

// A head shorter than a signature matches nothing and gives Unknown. Both a zip local file header
// and an empty-archive end record count as Office Open XML.
WorkbookFormat detectWorkbookFormat(QByteArrayView head) {
  if (head.startsWith(QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))) return WorkbookFormat::Biff;
  if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06")) return WorkbookFormat::OfficeOpenXml;
  return WorkbookFormat::Unknown;
}

GridResult readWorkbookSheet(const QString& path, const SheetSelector& selector, WorkbookSheet& sheet,
                             const WorkbookLimits& limits) {
  return readWorkbookSheet(path, selector, sheet, limits,
                           [](const QString& p, const SheetSelector& s, const WorkbookLimits& l, WorkbookSheet& out) {
                             return readBiffSheetContained(p, s, l, out);
                           });
}

GridResult readWorkbookSheet(const QString& path, const SheetSelector& selector, WorkbookSheet& sheet,
                             const WorkbookLimits& limits, const BiffSheetReader& biff) {
  const auto failure = [&](const QString& why) {
    return GridResult::failure(QStringLiteral("\"%1\" cannot be read: %2.").arg(path, why));
  };
  QFile file(path);
  // The file is opened only to check its size and read 8 bytes; the chosen reader opens it again
  // by path.
  if (!file.open(QIODevice::ReadOnly)) return failure(file.errorString());
  if (file.size() > limits.maxFileBytes) {
    return failure(QStringLiteral("the file is larger than %1 bytes").arg(limits.maxFileBytes));
  }
  const QByteArray head = file.read(8);
  file.close();
  GridResult r = GridResult::success();
  switch (detectWorkbookFormat(head)) {
    case WorkbookFormat::Biff:
      r = biff(path, selector, limits, sheet);
      break;
    case WorkbookFormat::OfficeOpenXml:
      r = readXlsxSheet(path, selector, limits, sheet);
      break;
    case WorkbookFormat::Unknown:
      // An empty head can only mean a file with no bytes, since the read starts at the beginning.
      return failure(head.isEmpty()
                         ? QStringLiteral("the file is empty")
                         : QStringLiteral("it is not a workbook (neither Excel 97-2003 nor Office Open XML)"));
  }
  // The reader's message becomes the reason, e.g. "x.xls" cannot be read: the binary workbook
  // reader stopped with exit status 1.
  if (!r) return failure(r.error);
  qCDebug(lcWorkbook) << path << "read:" << sheet.cols << "columns," << sheet.rows << "rows," << sheet.cells.size()
                      << "cells";
  return r;
}

}  // namespace skyfollow
