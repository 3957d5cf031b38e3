#pragma once
// Writes a worksheet as an Office Open XML workbook (.xlsx) with
// libxlsxwriter: one sheet "Sheet1" holding every cell at its position with
// its type (texts, numbers, booleans, formulas with their values, error
// values as error formulas), the frozen panes, column widths, row heights,
// fonts and fill colours. A blank cell in the last row and column keeps the
// used range the size of the table, empty rows at its end included.
//
// Null cells have no counterpart in a workbook and are left empty.

#include <QByteArray>

#include "workbook/grid_result.h"
#include "workbook/workbook_sheet.h"

namespace skyfollow {

// The workbook file's bytes, or a failure naming what could not be written.
GridResult writeXlsxBytes(const WorkbookSheet& sheet, QByteArray& bytes);

}  // namespace skyfollow
