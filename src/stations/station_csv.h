#pragma once
// The station table as CSV, one line per cell that has a value:
//
//   column,row,type,value
//   0,1,text,Monaco
//   2,1,number,1
//   4,470,null,
//
// type is text, number, null, error (value: the error code) or formula (value:
// the formula). Fields are quoted where CSV requires it (a comma, a quote, a
// line break, or blanks at either end); line breaks inside texts are kept.

#include <QByteArray>
#include <QString>

#include "workbook/grid_table.h"

namespace skyfollow {

QByteArray exportCellsCsv(const GridTable& table);

// Builds a station table (13 columns, the supplied file's grid settings) holding
// exactly the CSV's cells. Rows: enough for the highest row named, and at least
// the supplied file's. Fails with a message naming the CSV line.
bool importCellsCsv(const QByteArray& csv, GridTable& table, QString* error);

}  // namespace skyfollow
