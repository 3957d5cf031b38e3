#pragma once
// Call signs and grid squares from outside (the decoder program, the CALL3
// list), checked before they can move the antenna, and the centre of a grid
// square.

#include <QString>

namespace skyfollow {

// Where a DX station's position came from.
enum class DxSource { StationTable, Call3, DecoderGrid, CountryCentre };
// "station table", "CALL3", "grid from the decoder", "country centre (approximate)".
QString dxSourceText(DxSource source);

// A call sign as stations use it on the air: 3 to 13 characters of letters,
// digits and "/" (not at either end, never two together), with at least one
// letter and one digit. Case does not matter.
bool isPlausibleCall(const QString& call);

// A 4- or 6-character Maidenhead grid square ("JO22", "jo22ob"); case does
// not matter.
bool isGridSquare(const QString& grid);
// The square's centre, latitude north and longitude east positive; false for
// anything that is no grid square.
bool gridSquareCentre(const QString& grid, double& latDeg, double& lonEastDeg);
// The square written the usual way: field letters upper, subsquare lower.
QString normalGridSquare(const QString& grid);

// A station placed from a call (and perhaps a grid).
struct DxPlacement {
  QString call;
  QString location;  // the table's location, else the call's country
  QString grid;
  double latDeg = 0;
  double lonEastDeg = 0;
  double heightM = 0;
  double timeZoneHours = 0;
  DxSource source = DxSource::DecoderGrid;
};

}  // namespace skyfollow
