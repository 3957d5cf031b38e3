#include "stations/grid_xls.h"

#include <QFile>
#include <QFileInfo>

#include "core/atomic_file.h"
#include "stations/biff_reader.h"
#include "stations/grid_model.h"
#include "stations/workbook_table.h"
#include "stations/xlsx_reader.h"
#include "stations/xlsx_writer.h"

namespace skyfollow {

WorkbookFormat detectWorkbookFormat(QByteArrayView head) {
  if (head.startsWith(QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))) return WorkbookFormat::Biff;
  if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06")) return WorkbookFormat::OfficeOpenXml;
  return WorkbookFormat::Unknown;
}

GridResult readWorkbookSheet(const QString& path, const SheetSelector& selector, WorkbookSheet& sheet,
                             const WorkbookLimits& limits) {
  const auto failure = [&](const QString& why) {
    return GridResult::failure(QStringLiteral("\"%1\" cannot be read: %2.").arg(path, why));
  };
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return failure(file.errorString());
  if (file.size() > limits.maxFileBytes) {
    return failure(QStringLiteral("the file is larger than %1 bytes").arg(limits.maxFileBytes));
  }
  const QByteArray head = file.read(8);
  file.close();
  GridResult r = GridResult::success();
  switch (detectWorkbookFormat(head)) {
    case WorkbookFormat::Biff:
      r = readBiffSheet(path, selector, limits, sheet);
      break;
    case WorkbookFormat::OfficeOpenXml:
      r = readXlsxSheet(path, selector, limits, sheet);
      break;
    case WorkbookFormat::Unknown:
      return failure(head.isEmpty()
                         ? QStringLiteral("the file is empty")
                         : QStringLiteral("it is not a workbook (neither Excel 97-2003 nor Office Open XML)"));
  }
  if (!r) return failure(r.error);
  qCDebug(lcWorkbook) << path << "read:" << sheet.cols << "columns," << sheet.rows << "rows," << sheet.cells.size()
                      << "cells";
  return r;
}

GridResult loadWorkbookTable(const QString& path, const SheetSelector& selector, const GridTable& base,
                             GridTable& table, const WorkbookLimits& limits) {
  WorkbookSheet sheet;
  if (GridResult r = readWorkbookSheet(path, selector, sheet, limits); !r) return r;
  table = sheetToTable(sheet, base);
  return GridResult::success();
}

GridResult GridXlsLoad(GridModel& grid, const QString& fileName, const SheetSelector& selector,
                       const WorkbookLimits& limits) {
  GridTable table;
  if (GridResult r = loadWorkbookTable(fileName, selector, grid.table(), table, limits); !r) return r;
  grid.setTable(std::move(table));
  return GridResult::success();
}

GridResult saveWorkbookTable(const GridTable& table, const QString& fileName) {
  QByteArray bytes;
  if (GridResult r = writeXlsxBytes(tableToSheet(table), bytes); !r) {
    return GridResult::failure(QStringLiteral("\"%1\" cannot be written: %2.").arg(fileName, r.error));
  }
  if (const auto reason = writeFileAtomically(fileName, bytes)) {
    return GridResult::failure(QStringLiteral("\"%1\" cannot be written: %2.").arg(fileName, *reason));
  }
  return GridResult::success();
}

GridResult GridXlsSave(const GridModel& grid, const QString& fileName, int formatCode) {
  if (formatCode != 0) {
    return GridResult::failure(
        QStringLiteral("Workbook format %1 is not offered: workbooks are written as Office Open XML (0).")
            .arg(formatCode));
  }
  return saveWorkbookTable(grid.table(), fileName);
}

}  // namespace skyfollow
