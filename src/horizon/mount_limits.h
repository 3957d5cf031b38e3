#pragma once
// MountLimits: where the mount may point. The lowest and highest elevation
// and, for an az/el mount that may use only a sector of the circle, the
// sector's first and last azimuth, running clockwise (a sector from 300 to
// 60 passes north). The default limits nothing.

#include <QString>

namespace skyfollow::horizon {

struct MountLimits {
  double minElDeg = -90.0;
  double maxElDeg = 90.0;
  bool azLimited = false;
  double azFromDeg = 0.0;  // clockwise from here ...
  double azToDeg = 360.0;  // ... to here

  // True when some limit is set (the default limits nothing).
  bool any() const;
  // Why the limits make no sense, or empty (min < max, both -90..90, sector
  // azimuths 0..360 and not empty).
  QString check() const;

  double clampElevation(double elDeg) const;
  bool inSector(double azDeg) const;
  // The azimuth itself inside the sector, else the sector's nearer edge.
  double clampAzimuth(double azDeg) const;
  // The direction that turns from `fromDeg` to `toDeg` without leaving the
  // sector: +1 clockwise, -1 counter-clockwise (both inside the sector).
  int sectorDirection(double fromDeg, double toDeg) const;

  bool operator==(const MountLimits&) const = default;
};

}  // namespace skyfollow::horizon
