#pragma once
// The station window's fast find: the first row of the station table whose
// location or call-sign cell equals the query.
//
// The query arrives with its letters a-z upper-cased. Each row, from row 1
// on, is compared in this order:
//   1. the location (column 0), upper-cased;
//   2. the call-sign cell (column 1) as a whole: upper-cased when it is 1 to
//      4 characters long, as stored when it is longer (or empty);
//   3. for a longer call-sign cell, the segments that the supplied list uses
//      to join several prefixes ("3V-TS", "4S-4P-4Q-4R", "VP2-VP5"), chosen
//      by the cell's length and upper-cased (positions from 1):
//
//        length  5: 1-2, 4-5          length 10: 1-4, 9-10
//        length  7: 1-3, 5-7          length 11: 1-2, 4-5, 7-8, 10-11
//        length  8: 1-2, 4-5, 7-8     length 12: 1-4, 6-9
//        length  9: 1-4, 6-8          lengths 6 and 13 on: none
//
// "Upper-cased" touches only the ASCII letters a-z, on both sides.
// The comparison allocates nothing, so a scan of the shipped table over
// FindColumns takes a few microseconds.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace skyfollow {

class GridModel;

// The query as the find box keeps it: a-z upper-cased, everything else as typed.
QString asciiUpper(const QString& text);

// Does the call-sign cell `cell` match `query` (already upper-cased), by
// the whole cell or one of its segments? On a match, `matchedPart` (when
// given) is the cell text or segment that matched.
bool callCellMatches(QStringView cell, QStringView query, QString* matchedPart = nullptr);

// Does the location `cell` match `query`, letter case aside?
bool locationMatches(QStringView cell, QStringView query);

// The two columns the find compares, as shown, by row (row 0 included).
// The station window keeps them between finds and takes them afresh when
// the table changes.
struct FindColumns {
  QStringList locations;
  QStringList calls;
};
FindColumns findColumns(const GridModel& grid);

// The first row (from `firstRow` on) whose location or call-sign cell
// matches, or -1. `lastCompared`, when given, receives the cell text or part
// that decided the result (the last one compared when nothing matched).
int fastFindRow(const FindColumns& columns, const QString& query, int firstRow = 1, QString* lastCompared = nullptr);
int fastFindRow(const GridModel& grid, const QString& query, int firstRow = 1, QString* lastCompared = nullptr);

}  // namespace skyfollow
