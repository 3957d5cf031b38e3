#pragma once
// The twenty rows of the tracking-objects grid for one UTC instant and home
// station: the twelve catalogue positions (grid rows 1-12), the user position
// (row 13) and the planets Mercury to Neptune (rows 15-21; row 14 is the empty
// separator). This is what the objects window's 10 ms tick computes; it is a
// pure function of its input.

#include <array>
#include <string>

#include "core/date_time.h"
#include "objects/object_astronomy.h"

namespace skyfollow {

struct TrackingObjectsInput {
  TimeFields Utc;               // UTC instant; milliseconds are ignored
  long double HomeLatDeg = 0;   // degrees north
  long double HomeLonDeg = 0;   // degrees east
  long double UserRaHours = 0;  // user right ascension, hours (row 13)
  long double UserDecDeg = 0;   // user declination, degrees (row 13)
  char DecimalPoint = '.';      // the locale's decimal separator for the cells
};

// Texts of grid columns 1 to 5.
struct ObjectCellTexts {
  std::string Azimuth;
  std::string Elevation;
  std::string Ra;
  std::string Declination;
  std::string Gha;
};

struct TrackingObjectRow {
  int GridRow = 0;  // 1..13, 15..21
  const char* Name = "";
  // The values the grid shows and the tracking controller takes (degrees;
  // right ascension in hours). Azimuth, elevation and hour angle are cut by
  // RoundDeg2, and so is the right ascension of rows 1-12, whose declination
  // is the catalogue's; the planets' right ascension and declination are as
  // computed; row 13 carries the user's values as given.
  long double AzDeg = 0;
  long double ElDeg = 0;
  long double RaHours = 0;
  long double DecDeg = 0;
  long double GhaDeg = 0;
  HorizonPosition Horizon;     // the same position uncut, radians
  bool BelowHorizon = false;   // ElDeg < 0: the row's cells turn silver
  bool UserRaDecCells = false; // row 13: the R A and Declination cells hold the
                               // user's typed values and are not rewritten
  ObjectCellTexts Decimal;     // texts with decimal display
  ObjectCellTexts Dms;         // texts with hh:mm:ss / dd:mm:ss display

  const ObjectCellTexts& texts(bool dmsDisplay) const { return dmsDisplay ? Dms : Decimal; }
};

struct TrackingObjectsTick {
  long double GstHours = 0;  // Greenwich sidereal time of the instant
  JulianDayResult Julian;    // Julian day, D and obliquity of the instant
  std::array<TrackingObjectRow, 20> Rows;

  // The row showing grid row gridRow, or nullptr (row 0, 14 or out of range).
  const TrackingObjectRow* findGridRow(int gridRow) const;
};

TrackingObjectsTick computeTrackingObjects(const TrackingObjectsInput& in);

// A place of the precise positions (PrecisePositions), in grid order: the
// twelve catalogue objects, the user position, the seven planets.
struct PrecisePlace {
  bool valid = false;
  double azDeg = 0;    // azimuth from north through east
  double elDeg = 0;    // elevation (no refraction)
  double raHours = 0;  // apparent right ascension of date, hours
  double decDeg = 0;   // apparent declination of date
  double ghaDeg = 0;   // Greenwich hour angle, 0..360
};

// The rows from precise places, in full precision (the cells show two
// decimals). The sidereal time and Julian day are the classic ones of the
// instant; the user cells of row 13 keep the typed values.
TrackingObjectsTick computeTrackingObjects(const TrackingObjectsInput& in,
                                           const std::array<PrecisePlace, 20>& places);

}  // namespace skyfollow
