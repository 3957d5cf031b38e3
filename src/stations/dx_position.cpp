#include "stations/dx_position.h"

namespace skyfollow {

QString dxSourceText(DxSource source) {
  switch (source) {
    case DxSource::StationTable: return QStringLiteral("station table");
    case DxSource::Call3: return QStringLiteral("CALL3");
    case DxSource::DecoderGrid: return QStringLiteral("grid from the decoder");
    case DxSource::CountryCentre: return QStringLiteral("country centre (approximate)");
  }
  return {};
}

bool isPlausibleCall(const QString& call) {
  if (call.size() < 3 || call.size() > 13) return false;
  if (call.startsWith(u'/') || call.endsWith(u'/') || call.contains(QStringLiteral("//"))) return false;
  bool letter = false, digit = false;
  for (QChar c : call) {
    const char16_t u = c.toUpper().unicode();
    if (u >= u'A' && u <= u'Z') letter = true;
    else if (u >= u'0' && u <= u'9') digit = true;
    else if (u != u'/') return false;
  }
  return letter && digit;
}

bool isGridSquare(const QString& grid) {
  double lat = 0, lon = 0;
  return gridSquareCentre(grid, lat, lon);
}

bool gridSquareCentre(const QString& grid, double& latDeg, double& lonEastDeg) {
  if (grid.size() != 4 && grid.size() != 6) return false;
  const auto at = [&](int i) { return grid[i].toUpper().unicode(); };
  const auto in = [](char16_t c, char16_t lo, char16_t hi) { return c >= lo && c <= hi; };
  if (!in(at(0), u'A', u'R') || !in(at(1), u'A', u'R') || !in(at(2), u'0', u'9') || !in(at(3), u'0', u'9'))
    return false;
  double lon = (at(0) - u'A') * 20.0 - 180.0 + (at(2) - u'0') * 2.0;
  double lat = (at(1) - u'A') * 10.0 - 90.0 + (at(3) - u'0') * 1.0;
  if (grid.size() == 6) {
    if (!in(at(4), u'A', u'X') || !in(at(5), u'A', u'X')) return false;
    lon += (at(4) - u'A') * (5.0 / 60.0) + 2.5 / 60.0;
    lat += (at(5) - u'A') * (2.5 / 60.0) + 1.25 / 60.0;
  } else {
    lon += 1.0;
    lat += 0.5;
  }
  latDeg = lat;
  lonEastDeg = lon;
  return true;
}

QString normalGridSquare(const QString& grid) { return grid.left(4).toUpper() + grid.mid(4).toLower(); }

}  // namespace skyfollow
