#pragma once
// The grid's INI serialisation: the station database "DADORIDOR.ini" and the
// planner's "ORBISDB.ini" are written and read in this form.
//
// The file is UTF-8 text of CR LF lines, written with a byte order mark.
// Sections are written in ascending order of their names (case-insensitive):
//
//   [Grid]                       the grid as a whole, one key per property
//   About=v3.4.4.9 SkyFollow grid
//   AbsoluteColCount=13
//   ...
//   ExportTag=ProfGridTag        token that stands for CR LF inside texts
//
//   [Value]                      one line per cell: "column row=TTTvalue"
//   0 1=008Monaco                TTT 008/100 text, 001 null, 00A error code,
//   2 1=005 1.00000000000000E+0000   anything else a number (23-character form)
//
//   [Formula]                    "column row=formula" for cells holding one
//
// On reading, lines before the first section, empty lines and lines starting
// with ";" are ignored; section names and keys compare without regard to case;
// the first occurrence of a key in a section counts and a repeated section is
// ignored. Files from grid versions before 3.4.4.7 are ANSI text (code page
// 1252) with numbers in the writer's locale ("," or "." as decimal point); a
// number that still does not convert becomes the text "?" and a warning
// beginning "Check your system locale:". Such files name their counts
// ColCount and FixedCols (before 2.3) and RowCount and FixedRows (before 3.1).
// A later file's line that is not UTF-8 is read in the ANSI code page.
//
// Loading is all or nothing: the new table is built aside and replaces the
// grid's table only when the whole file has been read. A file beyond the
// GridIniLimits is refused with a message before anything large is allocated.
// Saving goes through a temporary file renamed over the target, so a failed
// save leaves the previous file as it was.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "workbook/grid_result.h"
#include "workbook/grid_table.h"

namespace skyfollow {

class GridModel;

// Bounds that keep a damaged or hostile file from exhausting memory. A real
// station list has 13 columns, well under 2,000 rows and a file of some 150 KB.
struct GridIniLimits {
  qint64 maxFileBytes = 64ll * 1024 * 1024;  // whole file
  qint64 maxLineBytes = 1024 * 1024;         // one line
  int maxCols = 16384;                       // AbsoluteColCount (as large as a spreadsheet)
  int maxRows = 1048576;                     // AbsoluteRowCount (as large as a spreadsheet)
};

inline constexpr auto kGridAbout = "v3.4.4.9 SkyFollow grid, UTF-8 INI serialisation";
inline constexpr auto kGridIndexOutOfRange = "Grid index out of range";

// Replaces the grid's whole table with the file's content; on failure the
// grid keeps its table unchanged.
GridResult GridIniLoad(GridModel& grid, const QString& fileName, const GridIniLimits& limits = {});
// Writes the whole table and its settings to the file, replacing it.
GridResult GridIniSave(const GridModel& grid, const QString& fileName);

// The same on bytes in memory.
GridResult parseGridIni(const QByteArray& bytes, GridTable& table, const GridIniLimits& limits = {});
QByteArray serializeGridIni(const GridTable& table);

// A number in the file's 23-character scientific form: 350 -> " 3.50000000000000E+0002".
QString gridIniNumber(double value);

}  // namespace skyfollow
