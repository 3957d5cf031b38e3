#include "horizon/mount_limits.h"

#include <algorithm>
#include <cmath>

namespace skyfollow::horizon {
namespace {

double wrap360(double az) {
  double a = std::fmod(az, 360.0);
  if (a < 0) a += 360.0;
  return a;
}

// Clockwise distance from a to b, 0 <= d < 360.
double cwDistance(double a, double b) { return wrap360(b - a); }

}  // namespace

bool MountLimits::any() const { return minElDeg > -90.0 || maxElDeg < 90.0 || azLimited; }

QString MountLimits::check() const {
  if (!(minElDeg >= -90.0 && maxElDeg <= 90.0 && minElDeg < maxElDeg)) {
    return QStringLiteral("the lowest elevation must lie below the highest, both within -90 to 90 degrees");
  }
  if (azLimited && !(azFromDeg >= 0 && azFromDeg <= 360 && azToDeg >= 0 && azToDeg <= 360 &&
                     cwDistance(azFromDeg, azToDeg) > 0)) {
    return QStringLiteral("the azimuth sector must run between two different azimuths within 0 to 360 degrees");
  }
  return {};
}

double MountLimits::clampElevation(double elDeg) const { return std::clamp(elDeg, minElDeg, std::max(minElDeg, maxElDeg)); }

bool MountLimits::inSector(double azDeg) const {
  if (!azLimited) return true;
  const double width = cwDistance(azFromDeg, azToDeg);
  return width == 0 || cwDistance(azFromDeg, azDeg) <= width;
}

double MountLimits::clampAzimuth(double azDeg) const {
  if (inSector(azDeg)) return azDeg;
  const double pastEnd = cwDistance(azToDeg, azDeg);     // beyond the last azimuth
  const double beforeStart = cwDistance(azDeg, azFromDeg);  // short of the first
  return pastEnd <= beforeStart ? wrap360(azToDeg) : wrap360(azFromDeg);
}

int MountLimits::sectorDirection(double fromDeg, double toDeg) const {
  // Inside the sector the azimuths are ordered by their clockwise distance
  // from its first azimuth: a larger distance lies clockwise.
  return cwDistance(azFromDeg, toDeg) >= cwDistance(azFromDeg, fromDeg) ? 1 : -1;
}

}  // namespace skyfollow::horizon
