#include "stations/station_entry.h"

#include <algorithm>
#include <cmath>

#include "stations/callsign_lookup.h"
#include "stations/grid_model.h"
#include "stations/home_setup_record.h"
#include "stations/station_table.h"

namespace skyfollow {

namespace {

// The square's south-west corner and size in degrees.
struct Square {
  double south = 0, west = 0, height = 0, width = 0;
};

std::optional<Square> locatorSquare(const QString& locator) {
  const QString l = locator.trimmed().toUpper();
  if (l.size() != 4 && l.size() != 6) return std::nullopt;
  const auto in = [](QChar c, char16_t first, char16_t last) { return c.unicode() >= first && c.unicode() <= last; };
  if (!in(l[0], u'A', u'R') || !in(l[1], u'A', u'R') || !in(l[2], u'0', u'9') || !in(l[3], u'0', u'9'))
    return std::nullopt;
  Square s;
  s.west = (l[0].unicode() - u'A') * 20.0 + (l[2].unicode() - u'0') * 2.0 - 180.0;
  s.south = (l[1].unicode() - u'A') * 10.0 + (l[3].unicode() - u'0') * 1.0 - 90.0;
  s.width = 2.0;
  s.height = 1.0;
  if (l.size() == 6) {
    if (!in(l[4], u'A', u'X') || !in(l[5], u'A', u'X')) return std::nullopt;
    s.width = 2.0 / 24.0;
    s.height = 1.0 / 24.0;
    s.west += (l[4].unicode() - u'A') * s.width;
    s.south += (l[5].unicode() - u'A') * s.height;
  }
  return s;
}

// A decimal number with "." as decimal point; an empty text is none.
std::optional<double> number(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

bool isCallCharacter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'/'; }

StationEntryCheck fail(const QString& why) { return StationEntryCheck{std::nullopt, why}; }

}  // namespace

std::optional<LatLon> locatorCentre(const QString& locator) {
  const auto s = locatorSquare(locator);
  if (!s) return std::nullopt;
  return LatLon{s->south + s->height / 2, s->west + s->width / 2};
}

bool locatorContains(const QString& locator, LatLon p) {
  const auto s = locatorSquare(locator);
  return s && p.latDeg >= s->south && p.latDeg <= s->south + s->height && p.lonEastDeg >= s->west &&
         p.lonEastDeg <= s->west + s->width;
}

std::optional<double> proposedTimeZone(const QString& call, const CallsignLookup& lookup) {
  if (call.trimmed().isEmpty()) return std::nullopt;
  const DxccEntity* e = lookup.resolve(call);
  if (!e) return std::nullopt;
  return e->utcOffsetHours;
}

StationEntryCheck checkStationEntry(const StationEntry& entry, const CallsignLookup& lookup) {
  NewStation s;
  s.call = entry.call.trimmed().toUpper();
  if (s.call.isEmpty() || s.call.size() > kHomeCallWidth || !std::all_of(s.call.begin(), s.call.end(), isCallCharacter))
    return fail(QStringLiteral("The call sign is 1 to %1 letters, digits or \"/\".").arg(kHomeCallWidth));
  s.location = entry.location.trimmed();
  if (s.location.isEmpty()) s.location = s.call;
  if (s.location.size() > kHomeLocationWidth)
    return fail(QStringLiteral("The location is at most %1 characters long.").arg(kHomeLocationWidth));

  s.locator = entry.locator.trimmed();
  if (!s.locator.isEmpty() && !locatorSquare(s.locator))
    return fail(QStringLiteral("The locator \"%1\" is no 4- or 6-character square (such as JO22 or JO22ab).")
                    .arg(s.locator));
  if (s.locator.size() == 6) s.locator = s.locator.left(4).toUpper() + s.locator.mid(4).toLower();
  else s.locator = s.locator.toUpper();

  const bool typedPosition = !entry.latitude.trimmed().isEmpty() || !entry.longitude.trimmed().isEmpty();
  if (typedPosition) {
    const auto lat = number(entry.latitude);
    const auto lon = number(entry.longitude);
    if (!lat || std::fabs(*lat) > 90)
      return fail(QStringLiteral("The latitude is a number of degrees within -90 (south) and 90 (north)."));
    if (!lon || std::fabs(*lon) > 180)
      return fail(QStringLiteral("The longitude is a number of degrees within -180 (west) and 180 (east)."));
    s.latDeg = *lat;
    s.lonEastDeg = *lon;
    if (s.locator.isEmpty()) {
      s.locator = maidenheadLocator(s.latDeg, s.lonEastDeg);
    } else if (!locatorContains(s.locator, {s.latDeg, s.lonEastDeg})) {
      return fail(QStringLiteral("The position %1, %2 lies outside the locator square %3.")
                      .arg(s.latDeg)
                      .arg(s.lonEastDeg)
                      .arg(s.locator));
    }
  } else {
    const auto centre = locatorCentre(s.locator);
    if (!centre) return fail(QStringLiteral("Give a locator, or the latitude and longitude."));
    s.latDeg = centre->latDeg;
    s.lonEastDeg = centre->lonEastDeg;
  }

  if (entry.height.trimmed().isEmpty()) {
    s.heightM = 0;
  } else if (const auto h = number(entry.height)) {
    s.heightM = *h;
  } else {
    return fail(QStringLiteral("The height is a number of metres above sea level."));
  }

  std::optional<double> zone =
      entry.timeZone.trimmed().isEmpty() ? proposedTimeZone(s.call, lookup) : number(entry.timeZone);
  if (!zone && entry.timeZone.trimmed().isEmpty())
    return fail(QStringLiteral("The country of %1 is not known: give its time zone.").arg(s.call));
  if (!zone || std::fabs(*zone) > 14)
    return fail(QStringLiteral("The time zone is a number of hours within -14 and 14 (east of UTC positive)."));
  s.timeZoneHours = *zone;
  return StationEntryCheck{s, {}};
}

int nextFreeUserRow(const GridModel& grid) {
  for (int row = kUserFirstRow; row < grid.rowTotal(); ++row) {
    bool empty = true;
    for (int col = 0; col < kStationColumns && empty; ++col) empty = grid.cell(col, row).isEmpty();
    if (empty) return row;
  }
  return -1;
}

int addStationRow(GridModel& grid, const NewStation& s) {
  int row = nextFreeUserRow(grid);
  if (row < 0) {
    row = std::max(grid.rowTotal(), kUserFirstRow);
    grid.setDimensions(std::max(grid.colCount(), kStationColumns), row + 1, grid.fixedCols(), grid.fixedRows());
  }
  const Dms lat = toDms(s.latDeg, u'N', u'S');
  const Dms lon = toDms(s.lonEastDeg, u'E', u'W');
  grid.setText(kColLocation, row, s.location);
  grid.setText(kColCall, row, s.call);
  grid.setNumber(kColTimeZone, row, s.timeZoneHours);
  grid.setText(kColLocator, row, s.locator);
  grid.setNumber(kColHeight, row, s.heightM);
  grid.setNumber(kColLatDeg, row, lat.deg);
  grid.setNumber(kColLatMin, row, lat.min);
  grid.setNumber(kColLatSec, row, lat.sec);
  grid.setText(kColLatHemisphere, row, QString(lat.hemisphere));
  grid.setNumber(kColLonDeg, row, lon.deg);
  grid.setNumber(kColLonMin, row, lon.min);
  grid.setNumber(kColLonSec, row, lon.sec);
  grid.setText(kColLonHemisphere, row, QString(lon.hemisphere));
  return row;
}

}  // namespace skyfollow
