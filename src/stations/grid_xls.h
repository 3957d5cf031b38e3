#pragma once
// GridXlsLoad and GridXlsSave: the grid's table to and from a spreadsheet
// workbook, without a spreadsheet program.
//
// Either format is read (see workbook_reader.h). Workbooks are written as
// Office Open XML whatever the name ("ORBISDB.xls" included), which the
// reader and the common spreadsheet programs open by content.
//
// Loading is all or nothing: the sheet is read whole into a new table, which
// replaces the grid's table only when nothing failed. Saving goes through a
// temporary file renamed over the old one, so a failed save leaves the
// previous file as it was.

#include <QByteArray>
#include <QString>

#include "stations/grid_ini.h"
#include "workbook/grid_table.h"
#include "workbook/workbook_reader.h"
#include "workbook/workbook_sheet.h"

namespace skyfollow {

class GridModel;

// The table GridXlsLoad would put into a grid whose table is `base`.
GridResult loadWorkbookTable(const QString& path, const SheetSelector& selector, const GridTable& base,
                             GridTable& table, const WorkbookLimits& limits = {});

// Replaces the grid's table with the sheet's content (see workbook_table.h);
// the first worksheet unless told otherwise. On failure the grid is unchanged.
GridResult GridXlsLoad(GridModel& grid, const QString& fileName,
                       const SheetSelector& selector = SheetSelector::byIndex(1), const WorkbookLimits& limits = {});

// Writes the whole table to a new workbook, replacing any file of that name.
// The format code 0 is the default format, Office Open XML, the only one written.
GridResult GridXlsSave(const GridModel& grid, const QString& fileName, int formatCode = 0);
GridResult saveWorkbookTable(const GridTable& table, const QString& fileName);

}  // namespace skyfollow
