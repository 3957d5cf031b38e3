/*
 * Builds and checks the station table held in a GridTable: the template with grid settings and
 * headings, the test that an imported table still has the station headings, the pass that turns
 * numeric text back into numbers, and the supplied DXCC rows with their locator and degree, minute
 * and second values. buildDxccTable starts from stationTableTemplate and fills one row per entity
 * through toDms, maidenheadLocator and dxccPrefixCell. fitStationTable relies on hasStationShape,
 * which checks row 0 against stationHeadings.
 */
#include "stations/station_table.h"

#include <algorithm>
#include <cmath>

namespace skyfollow {

// The order follows the StationColumn enum; hasStationShape compares row 0 with this list column
// by column, so the two must change together.
QStringList stationHeadings() {
  return {QStringLiteral("Location"), QStringLiteral("Call / Prefix"), QStringLiteral("Time Zone"),
          QStringLiteral("Locator"),  QStringLiteral("Height m"),      QStringLiteral("Lat Deg"),
          QStringLiteral("Lat Min"),  QStringLiteral("Lat Sec"),       QStringLiteral("N/S"),
          QStringLiteral("Lon Deg"),  QStringLiteral("Lon Min"),       QStringLiteral("Lon Sec"),
          QStringLiteral("E/W")};
}

QList<int> stationNumericColumns() {
  return {kColTimeZone, kColHeight, kColLatDeg, kColLatMin, kColLatSec, kColLonDeg, kColLonMin, kColLonSec};
}

GridTable stationTableTemplate(int rowCount) {
  GridTable t;
  t.colCount = kStationColumns;
  // A count below 1 is raised to 1 so the heading row always exists; stationTableTemplate(0) gives
  // a table holding only the headings.
  t.rowCount = std::max(rowCount, 1);
  t.fixedCols = 1;
  t.fixedRows = 1;
  t.visible = true;
  t.options = kGridDefaultOptions;  // editing off; the window opens the user area
  t.otherProperties = {
      {QStringLiteral("Width"), QStringLiteral("500")},
      {QStringLiteral("Height"), QStringLiteral("650")},
      {QStringLiteral("DefaultColWidth"), QStringLiteral("56")},
      {QStringLiteral("DefaultRowHeight"), QStringLiteral("18")},
  };
  // Widths are keyed by column index as text: location 150, call 90, locator 64; every other
  // column uses DefaultColWidth 56.
  t.otherSections.append(GridSection{QStringLiteral("Col.Width"),
                                     {{QStringLiteral("0"), QStringLiteral("150")},
                                      {QStringLiteral("1"), QStringLiteral("90")},
                                      {QStringLiteral("3"), QStringLiteral("64")}}});
  const QStringList headings = stationHeadings();
  for (int c = 0; c < headings.size(); ++c) t.cells.insert(GridTable::cellKey(c, 0), GridCell::makeText(headings[c]));
  return t;
}

bool hasStationShape(const GridTable& t) {
  // A table with another column count, or with no row to hold headings, is rejected before any
  // cell is read.
  if (t.colCount != kStationColumns || t.rowCount < 1) return false;
  const QStringList headings = stationHeadings();
  for (int c = 0; c < kStationColumns; ++c) {
    // The shown text is trimmed and compared case-insensitively, so " location " matches; one
    // mismatched heading rejects the whole table.
    if (gridShownText(t.cell(c, 0)).trimmed().compare(headings[c], Qt::CaseInsensitive) != 0) return false;
  }
  return true;
}

void fitStationTable(GridTable& t) {
  if (hasStationShape(t)) {
    // Fixed rows and columns are restored only when both are zero; a table that kept either one
    // keeps its own values.
    if (t.fixedRows == 0 && t.fixedCols == 0) {
      t.fixedRows = 1;
      t.fixedCols = 1;
    }
    constexpr int kNumeric[] = {kColTimeZone, kColHeight, kColLatDeg, kColLatMin,
                                kColLatSec,   kColLonDeg, kColLonMin, kColLonSec};
    for (auto it = t.cells.begin(); it != t.cells.end(); ++it) {
      const int col = GridTable::keyCol(it.key());
      // Skips the heading row, non-text cells, cells with a formula and non-numeric columns;
      // "12.5" in Lat Sec becomes the number 12.5, while "N" in N/S and unparsable text stay text.
      if (GridTable::keyRow(it.key()) < 1 || it->type != CellType::Text || !it->formula.isEmpty() ||
          std::find(std::begin(kNumeric), std::end(kNumeric), col) == std::end(kNumeric)) {
        continue;
      }
      bool ok = false;
      const double v = it->text.trimmed().toDouble(&ok);
      if (ok && std::isfinite(v)) *it = GridCell::makeNumber(v);
    }
  }
  // Runs for every table, station-shaped or not: a 100-row import grows to kStationTableRows (660
  // rows), a larger one keeps its own row count.
  t.rowCount = std::max(t.rowCount, kStationTableRows);
}

QString maidenheadLocator(double latDeg, double lonEastDeg) {
  // Work in whole subsquares (5' of longitude, 2.5' of latitude) so that
  // boundaries fall on exact integers.
  double lon = std::fmod(lonEastDeg + 180.0, 360.0);
  if (lon < 0) lon += 360.0;
  const double lat = std::clamp(latDeg + 90.0, 0.0, 180.0);
  // lon*12 counts 5' steps (4320 per 360°) and lat*24 counts 2.5' steps (4320 per 180°); the 1e-9
  // keeps a value a hair under a boundary from dropping one unit, and the cap at 4319 keeps
  // exactly 180° inside the last subsquare.
  const int lonUnits = std::min(int(std::floor(lon * 12.0 + 1e-9)), 4319);
  const int latUnits = std::min(int(std::floor(lat * 24.0 + 1e-9)), 4319);
  QString s;
  // Example for 48.25° N, 16.4° E: lonUnits = floor(196.4*12) = 2356 and latUnits =
  // floor(138.25*24) = 3318, giving fields J and N, squares 196/24 = 8 and 198/24 = 8, subsquares
  // 2356%24 = 4 (e) and 3318%24 = 6 (g): "JN88eg".
  s += QChar(u'A' + lonUnits / 240);
  s += QChar(u'A' + latUnits / 240);
  s += QChar(u'0' + (lonUnits % 240) / 24);
  s += QChar(u'0' + (latUnits % 240) / 24);
  s += QChar(u'a' + lonUnits % 24);
  s += QChar(u'a' + latUnits % 24);
  return s;
}

Dms toDms(double angleDeg, QChar positive, QChar negative) {
  // The whole angle is rounded to seconds before it is split, so carries come out right: 10.99999°
  // gives 39600 s, that is 11° 0' 0" and never 10° 59' 60".
  const long total = std::lround(std::fabs(angleDeg) * 3600.0);
  Dms d;
  d.deg = int(total / 3600);
  d.min = int((total % 3600) / 60);
  d.sec = int(total % 60);
  // An angle that rounds to zero seconds takes the positive letter even when slightly negative:
  // -0.0001° gives 0° 0' 0" N.
  d.hemisphere = angleDeg < 0 && total != 0 ? negative : positive;
  return d;
}

QString dxccPrefixCell(const DxccEntity& e) {
  QString primary = e.primaryPrefix;
  if (primary.startsWith(u'*')) primary.remove(0, 1);
  if (const qsizetype slash = primary.indexOf(u'/'); slash >= 0) {
    // "3D2/c", "FT/g": the file's own tags for entities that share a prefix;
    // take the entity's first real prefix, or the shared one.
    primary = e.prefixes.isEmpty() ? primary.left(slash) : e.prefixes.first();
  }
  primary = primary.toUpper();
  int maxParts = 1;
  if (primary.size() == 2) maxParts = 4;  // lengths 5, 8, 11
  if (primary.size() == 3) maxParts = 2;  // length 7
  QStringList parts{primary};
  for (const QString& p : e.prefixes) {
    if (parts.size() >= maxParts) break;
    const QString up = p.toUpper();
    // Only prefixes of exactly the primary's length, not yet present and without "-" are added, in
    // the entity's order, until maxParts is reached.
    if (up.size() == primary.size() && !parts.contains(up) && !up.contains(u'-')) parts.append(up);
  }
  return parts.join(u'-');
}

bool buildDxccTable(const QList<DxccEntity>& entities, GridTable& table, QString* error) {
  // The supplied area holds 458 rows (rows 1 to 458).
  const int supplied = kSuppliedLastRow - kSuppliedFirstRow + 1;
  if (entities.size() > supplied) {
    if (error) {
      *error = QStringLiteral("%1 entities do not fit the %2 rows of the supplied area.").arg(entities.size()).arg(supplied);
    }
    return false;
  }
  GridTable t = stationTableTemplate(kUserFirstRow + kUserRowsReady);
  int row = kSuppliedFirstRow;
  for (const DxccEntity& e : entities) {
    // put inserts or replaces the cell at the current row; row is captured by reference, so it
    // follows the ++row at the end of each pass.
    const auto put = [&](int col, const GridCell& cell) { t.cells.insert(GridTable::cellKey(col, row), cell); };
    const Dms lat = toDms(e.latDeg, u'N', u'S');
    const Dms lon = toDms(e.lonEastDeg, u'E', u'W');
    put(kColLocation, GridCell::makeText(e.name));
    put(kColCall, GridCell::makeText(dxccPrefixCell(e)));
    put(kColTimeZone, GridCell::makeNumber(e.utcOffsetHours));
    put(kColLocator, GridCell::makeText(maidenheadLocator(e.latDeg, e.lonEastDeg)));
    put(kColHeight, GridCell::makeNumber(0));
    put(kColLatDeg, GridCell::makeNumber(lat.deg));
    put(kColLatMin, GridCell::makeNumber(lat.min));
    put(kColLatSec, GridCell::makeNumber(lat.sec));
    put(kColLatHemisphere, GridCell::makeText(QString(lat.hemisphere)));
    put(kColLonDeg, GridCell::makeNumber(lon.deg));
    put(kColLonMin, GridCell::makeNumber(lon.min));
    put(kColLonSec, GridCell::makeNumber(lon.sec));
    put(kColLonHemisphere, GridCell::makeText(QString(lon.hemisphere)));
    ++row;
  }
  // The caller's table is replaced only here; on the overflow failure above it is left untouched.
  table = std::move(t);
  return true;
}

}  // namespace skyfollow
