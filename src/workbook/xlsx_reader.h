#pragma once
// Reads one worksheet of an Office Open XML workbook (.xlsx): the zip parts
// through ZipArchive, the XML with QXmlStreamReader.
//
// Carried over: every cell's value (shared, inline and formula strings,
// numbers, booleans, errors) and formula (a formula's cached value is the
// cell's value), frozen panes, column widths, row heights, and for each cell
// its font (name, size, bold, italic, underline, strike-through, RGB colour)
// and solid RGB fill where they differ from the workbook's default. Cells of
// a shared formula other than its first keep their cached value only.
//
// Line breaks inside texts become CR LF, as the grid keeps them.

#include <QString>

#include "workbook/grid_result.h"
#include "workbook/workbook_sheet.h"

namespace skyfollow {

GridResult readXlsxSheet(const QString& path, const SheetSelector& selector, const WorkbookLimits& limits,
                         WorkbookSheet& sheet);

}  // namespace skyfollow
