/*
 * Moves a grid's table to and from a workbook file. Loading reads one sheet and builds a fresh
 * table from it and the grid's current table; saving turns the table into sheet form, encodes it
 * as Office Open XML bytes and writes them in one atomic step.
 */
#include "stations/grid_xls.h"

#include "core/atomic_file.h"
#include "stations/grid_model.h"
#include "workbook/workbook_table.h"
#include "workbook/xlsx_writer.h"

namespace skyfollow {

GridResult loadWorkbookTable(const QString& path, const SheetSelector& selector, const GridTable& base,
                             GridTable& table, const WorkbookLimits& limits) {
  WorkbookSheet sheet;
  if (GridResult r = readWorkbookSheet(path, selector, sheet, limits); !r) return r;
  // The output table is assigned only after the sheet was read without error, so a failed read
  // leaves it as it was.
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
  // Encoding and writing failures give the same message form, naming the file and the reason.
  if (const auto reason = writeFileAtomically(fileName, bytes)) {
    return GridResult::failure(QStringLiteral("\"%1\" cannot be written: %2.").arg(fileName, *reason));
  }
  return GridResult::success();
}

GridResult GridXlsSave(const GridModel& grid, const QString& fileName, int formatCode) {
  // Any other format code fails before anything is written.
  if (formatCode != 0) {
    return GridResult::failure(
        QStringLiteral("Workbook format %1 is not offered: workbooks are written as Office Open XML (0).")
            .arg(formatCode));
  }
  return saveWorkbookTable(grid.table(), fileName);
}

}  // namespace skyfollow
