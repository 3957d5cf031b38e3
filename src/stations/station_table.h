#pragma once
// The station database table: 13 columns (location, call or prefixes, time
// zone, locator, height, latitude and longitude as degrees, minutes, seconds
// and hemisphere letter), a heading row, the supplied DXCC list in rows 1-458,
// an empty row 459 and the user's own stations from row 460 on.
//
// Also builds the supplied list from the entities of the country file.

#include <QList>
#include <QString>
#include <QStringList>

#include "stations/cty_dat.h"
#include "workbook/grid_table.h"

namespace skyfollow {

inline constexpr int kStationColumns = 13;
inline constexpr int kSuppliedFirstRow = 1;
inline constexpr int kSuppliedLastRow = 458;
inline constexpr int kUserFirstRow = 460;
inline constexpr int kUserRowsReady = 200;  // empty user rows in the supplied file

enum StationColumn {
  kColLocation = 0,
  kColCall = 1,
  kColTimeZone = 2,
  kColLocator = 3,
  kColHeight = 4,
  kColLatDeg = 5,
  kColLatMin = 6,
  kColLatSec = 7,
  kColLatHemisphere = 8,
  kColLonDeg = 9,
  kColLonMin = 10,
  kColLonSec = 11,
  kColLonHemisphere = 12,
};

QStringList stationHeadings();

// The columns that hold numbers: time zone, height, degrees, minutes and seconds.
QList<int> stationNumericColumns();

// An empty station table with the supplied file's grid settings and headings.
GridTable stationTableTemplate(int rowCount);

// The rows of the standard table: the supplied area, the empty row and the ready user rows.
inline constexpr int kStationTableRows = kUserFirstRow + kUserRowsReady;

// A station table that a spreadsheet program has opened and saved: 13
// columns with the station headings in the first row.
bool hasStationShape(const GridTable& table);

// What an imported station table keeps whoever wrote it. In a table of the
// station shape that has no fixed rows or columns (spreadsheet programs drop
// the frozen panes) one heading row and one location column are fixed again,
// and texts that are plain numbers in the numeric columns (time zone,
// height, degrees, minutes, seconds) become numbers. Every table keeps at
// least the standard table's rows, so the user area stays, empty rows
// included.
void fitStationTable(GridTable& table);

// 6-character Maidenhead locator ("JN33qr"): field letters upper case,
// subsquare letters lower case. Latitude north and longitude east positive.
QString maidenheadLocator(double latDeg, double lonEastDeg);

// |angle| in whole degrees, minutes and seconds (rounded to the second) and the
// hemisphere letter: `positive` for angle >= 0, else `negative`.
struct Dms {
  int deg = 0;
  int min = 0;
  int sec = 0;
  QChar hemisphere;
  bool operator==(const Dms&) const = default;
};
Dms toDms(double angleDeg, QChar positive, QChar negative);

// The call-sign cell of a supplied row: the entity's primary prefix, joined
// with further prefixes of the same length by "-" where the station window's
// fast find can match each of them as a segment: two, three or four 2-character
// prefixes ("3V-TS", "4S-4P-4Q-4R") or two 3-character ones ("VP2-VP5"); other
// entities get their primary prefix alone.
QString dxccPrefixCell(const DxccEntity& entity);

// The supplied table: headings, one row per entity from row 1 on in the given
// order, empty rows up to row 459 and kUserRowsReady empty user rows. Fails
// when there are more entities than the supplied area holds.
bool buildDxccTable(const QList<DxccEntity>& entities, GridTable& table, QString* error);

}  // namespace skyfollow
