#pragma once
// Between a worksheet and the grid's table. Sheet cell (row i, column j),
// counted from 1, is table cell (column j - 1, row i - 1): sheet row 1 is the
// heading row and sheet columns A to M are the station columns 0 to 12.
//
// The table keeps what it does not interpret in sections of its file:
// [Col.Width] and [RowHeights] (pixels), [Cell.Font.Name], [Cell.Font.Size]
// (points), [Cell.Font.Style] (bold 1, italic 2, underline 4, strike-through
// 8) and [Cell.Font.Color]; fill colours are its cell colours.

#include "workbook/grid_table.h"
#include "workbook/workbook_sheet.h"

namespace skyfollow {

// A table holding the sheet: the used range from A1 as its dimensions, the
// frozen panes as its fixed rows and columns, the sheet's sizes, fonts and
// fills. The grid's own properties (editing, colours, export tag, visibility)
// come from `base`; its cells and its column, row and cell settings do not.
GridTable sheetToTable(const WorkbookSheet& sheet, const GridTable& base);

// The table as a worksheet: every cell at its position, the fixed rows and
// columns as frozen panes, the sizes, fonts and fills the table carries.
WorkbookSheet tableToSheet(const GridTable& table);

}  // namespace skyfollow
