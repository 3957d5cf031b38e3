#pragma once
// Adding a station to the user area of the station table from what an
// operator knows of it: a call sign, a locator (or the exact position), a
// height and a time zone. The "Add station" dialog shows the fields; this is
// its logic, free of widgets.
//
// The entry is checked as the program's readers check a station: a call of
// 1 to 8 letters, digits and "/", a location of at most 15 characters (the
// call when left empty), a locator of 4 or 6 characters, latitude within
// -90..90 and longitude within -180..180 degrees (east and north positive),
// a finite height in metres and a time zone within -14..14 hours. Without a
// typed position the locator square's centre is taken; with one, it must lie
// in the locator's square (an empty locator is then made from it). Without
// a typed time zone the call's country proposes one (cty.dat).

#include <QString>

#include <optional>

namespace skyfollow {

class CallsignLookup;
class GridModel;

// The dialog's fields as typed.
struct StationEntry {
  QString call, location, locator, latitude, longitude, height, timeZone;
};

// A checked station, ready for a row of the table.
struct NewStation {
  QString location, call, locator;
  double latDeg = 0, lonEastDeg = 0, heightM = 0, timeZoneHours = 0;
};

struct LatLon {
  double latDeg = 0;
  double lonEastDeg = 0;
};

// The centre of a 4- or 6-character Maidenhead square ("JO22", "jo22ab"),
// letters in either case; nullopt for anything else.
std::optional<LatLon> locatorCentre(const QString& locator);

// Is the position inside the locator's square (edges included)?
bool locatorContains(const QString& locator, LatLon position);

// The time zone of the call's country (hours east of UTC), or nullopt when
// the look-up knows no country for it.
std::optional<double> proposedTimeZone(const QString& call, const CallsignLookup& lookup);

// The checked station, or the reason why the entry cannot be one.
struct StationEntryCheck {
  std::optional<NewStation> station;
  QString error;
};
StationEntryCheck checkStationEntry(const StationEntry& entry, const CallsignLookup& lookup);

// The first user row (from row 460) whose 13 cells are all empty, or -1.
int nextFreeUserRow(const GridModel& grid);

// Writes the station into the next free user row (a row is added at the end
// when there is none) and returns that row: texts for location, call,
// locator and the hemisphere letters, numbers for time zone, height,
// degrees, minutes and seconds (rounded to the second).
int addStationRow(GridModel& grid, const NewStation& station);

}  // namespace skyfollow
