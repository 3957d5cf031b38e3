#pragma once
// Reads one worksheet of a legacy binary workbook (BIFF, Excel 97-2003 .xls)
// with FreeXL. FreeXL turns the workbook's code page into Unicode and gives
// each cell's value: texts, numbers, booleans (as 1 and 0) and dates (as day
// numbers). It reads no formulas, formatting, frozen panes or sizes, so a
// binary workbook comes in as values alone.
//
// FreeXL keeps a sheet's declared dimensions as one block of cells and refuses
// a block above 256 MB; a declared size beyond the sheet limits is refused
// here before the cells are visited.

#include <QString>

#include "workbook/grid_result.h"
#include "workbook/workbook_sheet.h"

namespace skyfollow {

GridResult readBiffSheet(const QString& path, const SheetSelector& selector, const WorkbookLimits& limits,
                         WorkbookSheet& sheet);

}  // namespace skyfollow
