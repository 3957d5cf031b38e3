#include "rotator/tracking_decision.h"

#include <algorithm>
#include <cmath>

namespace skyfollow {

QString verdictText(Verdict v) {
  switch (v) {
    case Verdict::Unchanged: return {};
    case Verdict::Less: return QStringLiteral("less");
    case Verdict::Greater: return QStringLiteral("greater");
    case Verdict::Equal: return QStringLiteral("equal");
    case Verdict::Less1: return QStringLiteral("less1");
    case Verdict::Greater1: return QStringLiteral("greater1");
    case Verdict::Greater2: return QStringLiteral("greater2");
    case Verdict::Less2: return QStringLiteral("less2");
    case Verdict::Greater2a: return QStringLiteral("greater2a");
    case Verdict::Less2a: return QStringLiteral("less2a");
    case Verdict::Less3: return QStringLiteral("less3");
    case Verdict::Greater3: return QStringLiteral("greater3");
    case Verdict::Greater4: return QStringLiteral("greater4");
    case Verdict::Less4: return QStringLiteral("less4");
  }
  return {};
}

namespace {

// Elevation, the same for both decisions: inside the window both motors stop,
// otherwise the antenna is driven towards the target.
void decideElevation(const TrackingState& s, DecisionResult& r) {
  const ext e = r.antennaEl, g = s.ElBW, u = r.elTarget;
  if (e - g <= u && u <= e + g) {
    r.el = ElMove::Stop;
    r.elVerdict = Verdict::Equal;
  } else if (u < e - g) {
    r.el = ElMove::Down;
    r.elVerdict = Verdict::Greater;
  } else {
    r.el = ElMove::Up;
    r.elVerdict = Verdict::Less;
  }
}

// Arrival needs the targets strictly inside both windows: a target exactly on
// a window edge stops the motors but does not count.
bool strictlyInside(const TrackingState& s, const DecisionResult& r, ext antennaAz) {
  const ext a = antennaAz, w = s.AzBW, t = r.azTarget;
  const ext e = r.antennaEl, g = s.ElBW, u = r.elTarget;
  return a - w < t && t < a + w && e - g < u && u < e + g;
}

// The antenna's azimuth placed on a half of the circle. Off the boundaries
// it is the half it lies in. An azimuth on a boundary belongs to no half, and
// no row of the tables would move the antenna from there; it is placed where
// the table's direction leads away from the stop at south:
// - south (exactly 180), where the rotator's stop is: the east half. An
//   antenna tracking an object through the south comes to 180 from the east
//   (objects pass the south clockwise), and from the east half the rows turn
//   it counter-clockwise, away from the stop, towards an object on either
//   side (directly in the east half, through north in the west half).
// - north (0, or from 359.9 up to 360), with no stop: the half of `toward`
//   (the object, or the park position), so the antenna turns the short way
//   through north; in the east half it counts as just below 0.
struct HalfPlace {
  ext deg;
  bool east, west, boundary;
};

HalfPlace placeOnHalf(ext az, ext toward) {
  if (az == 180) return {az, true, false, true};
  const bool north = az == 0 || (az >= 359.9L && az <= 360);
  if (!north) return {az, inEastHalf(az), inWestHalf(az), false};
  if (toward < 180) return {az == 0 ? ext(0) : az - 360, true, false, true};
  return {az == 0 ? ext(360) : az, false, true, true};
}

// Holds the targets inside the mount's limits (see decideTracking).
void holdInsideLimits(const TrackingState& s, const horizon::MountLimits& m, DecisionResult& r) {
  if (!m.any()) return;
  const double g = static_cast<double>(s.ElBW), w = static_cast<double>(s.AzBW);
  const double el = static_cast<double>(r.elTarget - r.elIndOffSet);
  const double lo = m.minElDeg + g, hi = std::max(lo, m.maxElDeg - g);
  if (el < lo || el > hi) {
    r.elTarget = static_cast<ext>(std::clamp(el, lo, hi)) + r.elIndOffSet;
    r.elHeld = true;
  }
  if (!m.azLimited) return;
  const double az = static_cast<double>(r.azTarget - r.azIndOffSet);
  if (m.inSector(az)) return;
  double edge = m.clampAzimuth(az);
  // One window inside the sector's edge.
  edge += std::fabs(std::remainder(edge - m.azFromDeg, 360.0)) < 1e-9 ? w : -w;
  edge = std::fmod(edge + 360.0, 360.0);
  r.azTarget = static_cast<ext>(edge) + r.azIndOffSet;
  r.azHeld = true;
}

// With a sector the antenna turns towards the target inside it.
void turnInsideSector(const horizon::MountLimits& m, DecisionResult& r) {
  if (!m.azLimited || (r.az != AzMove::Cw && r.az != AzMove::Ccw)) return;
  const double from = static_cast<double>(r.antennaAz - r.azIndOffSet);
  const double to = static_cast<double>(r.azTarget - r.azIndOffSet);
  r.az = m.sectorDirection(from, to) > 0 ? AzMove::Cw : AzMove::Ccw;
}

}  // namespace

DecisionResult decideTracking(const TrackingState& s, const horizon::MountLimits& limits) {
  DecisionResult r;
  r.parking = s.ParkOn;
  ext source = s.AzSource;
  const bool scanning = !s.ParkOn && (s.ScanAzOffDeg != 0 || s.ScanElOffDeg != 0);
  if (s.ParkOn) {
    source = s.AzInd;  // command lines carry the antenna's own position while parking
    r.azTarget = s.ParkAz;
    r.elTarget = s.ParkEl;
    r.azIndOffSet = s.AzIndOffSet;
    r.elIndOffSet = s.ElIndOffSet;
  } else {
    switch (s.TrackMode) {
      case 0:
        r.azTarget = s.AzSource + s.AzLead;
        r.elTarget = s.ElSource + s.ElLead;
        break;
      case 1:
        r.azTarget = s.AzSource;
        r.elTarget = s.ElSource;
        break;
      case 2:
        r.azTarget = s.AzSource - s.AzLead;
        r.elTarget = s.ElSource - s.ElLead;
        break;
      default:
        r.azTarget = s.AzTarget;
        r.elTarget = s.ElTarget;
        break;
    }
    // A pointing scan's step, on targets made afresh from the object only (a
    // kept target already carries it). Its azimuth may carry the target
    // across north: the target is brought back into 0..360 and its own half
    // decides the turn (see below), so that the antenna turns through north
    // and not round through the stop.
    if (scanning && s.TrackMode >= 0 && s.TrackMode <= 2) {
      r.azTarget += s.ScanAzOffDeg;
      r.elTarget += s.ScanElOffDeg;
      r.azTarget = std::fmod(r.azTarget + 720, ext(360));
      source = r.azTarget;
    }
    r.azIndOffSet = s.AzOffSetOn ? s.AzOffSet : 0;
    r.elIndOffSet = s.ElOffSetOn ? s.ElOffSet : 0;
  }
  r.antennaAz = s.AzInd + r.azIndOffSet;
  r.antennaEl = s.ElInd + r.elIndOffSet;
  holdInsideLimits(s, limits, r);
  if (!s.AutoControlOn) return r;
  r.active = true;

  const ext w = s.AzBW, t = r.azTarget;
  // The halves of the antenna and, while parking, of the source (the raw
  // indicator); a boundary azimuth is placed in a half (see placeOnHalf).
  const HalfPlace ap = placeOnHalf(r.antennaAz, s.ParkOn ? t : source);
  const HalfPlace sp =
      s.ParkOn ? placeOnHalf(source, t) : HalfPlace{source, inEastHalf(source), inWestHalf(source), false};
  const ext a = ap.deg;
  r.azBoundary = ap.boundary || sp.boundary;
  if (a - w <= t && t <= a + w) {
    r.azRow = 0;
    r.az = AzMove::Stop;
    r.azVerdict = Verdict::Equal;
  } else if (sp.east && ap.west && t > a + w) {
    r.azRow = 1;
    r.az = AzMove::Ccw;
    r.azVerdict = Verdict::Less;
  } else if (sp.east && ap.west && t < a - w) {
    r.azRow = 2;
    r.az = AzMove::Cw;
    r.azVerdict = Verdict::Greater;
  } else if (sp.east && ap.east && t < a) {
    r.azRow = 3;
    r.az = AzMove::Ccw;
  } else if (sp.east && ap.east && t > a) {
    r.azRow = 4;
    r.az = AzMove::Cw;
  } else if (sp.west && ap.west && t > a + w) {
    r.azRow = 5;
    r.az = AzMove::Cw;
    r.azVerdict = Verdict::Less;
  } else if (sp.west && ap.west && t < a - w) {
    r.azRow = 6;
    r.az = AzMove::Ccw;
    r.azVerdict = Verdict::Greater;
  } else if (sp.west && (ap.boundary ? ap.east : a > 0 && s.AzInd < 180)) {
    r.azRow = 7;
    r.az = AzMove::Ccw;
  } else {
    r.azRow = 8;  // the object on a boundary or outside the halves: running motors go on
  }
  // A park position in the other half is reached through north, never
  // through the stop at south: from the west half clockwise, from the east
  // half counter-clockwise. Within one half the antenna turns directly.
  if (s.ParkOn && (r.az == AzMove::Cw || r.az == AzMove::Ccw)) {
    const bool parkEast = t < 180;
    if (ap.west && parkEast) r.az = AzMove::Cw;
    else if (ap.east && !parkEast) r.az = AzMove::Ccw;
  }
  turnInsideSector(limits, r);

  decideElevation(s, r);
  r.arrived = strictlyInside(s, r, a);
  r.farFromTarget = std::fabs(t - a) > w + kFarFromTargetDeg ||
                    std::fabs(r.elTarget - r.antennaEl) > s.ElBW + kFarFromTargetDeg;
  return r;
}

DecisionResult decideHeading(const TrackingState& s, const horizon::MountLimits& limits) {
  DecisionResult r;
  if (!s.HeadingOn) return r;
  r.active = true;
  r.azTarget = s.HeadingAz;
  r.elTarget = s.HeadingEl;
  r.azIndOffSet = s.AzIndOffSet;
  r.elIndOffSet = s.ElIndOffSet;
  r.antennaAz = s.AzInd + s.AzIndOffSet;
  r.antennaEl = s.ElInd + s.ElIndOffSet;
  holdInsideLimits(s, limits, r);

  const ext i = s.AzInd, a = r.antennaAz, w = s.AzBW, h = r.azTarget, src = s.AzSource;
  // Rows 4 to 6 let a clockwise turn already under way go on.
  const AzMove ccwUnlessCw = s.MotorCW ? AzMove::Keep : AzMove::Ccw;
  const bool eastI = inEastHalf(i);
  const bool westSide = i > 170 && src < 359.9L;
  // North (0, or 359.9 up to 360) lies in neither half and no row applies
  // there. The antenna is placed in the half of the heading: in the east half
  // just past 0 (rows 3 and 4), in the west half just short of 360 (row 8).
  const bool north = a == 0 || (a >= 359.9L && a <= 360);
  const ext aNorth = h < 180 ? (a == 0 ? a : a - 360) : (a == 0 ? ext(360) : a);
  if (north) r.azBoundary = true;
  if (north ? (aNorth - w <= h && h <= aNorth + w) : (a - w <= h && h <= a + w)) {
    r.azRow = 0;
    r.az = AzMove::Stop;
    r.azVerdict = Verdict::Equal;
  } else if (north && h < 180) {
    r.azRow = h < aNorth ? 3 : 4;
    r.az = h < aNorth ? AzMove::Ccw : ccwUnlessCw;
    r.azVerdict = h < aNorth ? Verdict::Greater2 : Verdict::Less2;
  } else if (north) {
    r.azRow = h > aNorth + w ? 7 : 8;
    r.az = h > aNorth + w ? AzMove::Cw : AzMove::Ccw;
    r.azVerdict = h > aNorth + w ? Verdict::Less3 : Verdict::Greater3;
  } else if (eastI && inWestHalf(a) && h > a + w) {
    r.azRow = 1;
    r.az = AzMove::Ccw;
    r.azVerdict = Verdict::Less1;
  } else if (eastI && inWestHalf(a) && h < a - w) {
    r.azRow = 2;
    r.az = AzMove::Cw;
    r.azVerdict = Verdict::Greater1;
  } else if (eastI && a > 0 && a < 90 && h < a) {
    r.azRow = 3;
    r.az = AzMove::Ccw;
    r.azVerdict = Verdict::Greater2;
  } else if (eastI && a > 0 && a < 90 && h > a) {
    r.azRow = 4;
    r.az = ccwUnlessCw;
    r.azVerdict = Verdict::Less2;
  } else if (a > 90 && a < 170 && h < a) {
    r.azRow = 5;
    r.az = ccwUnlessCw;
    r.azVerdict = Verdict::Greater2a;
  } else if (a > 90 && a < 170 && h > a) {
    r.azRow = 6;
    r.az = ccwUnlessCw;
    r.azVerdict = Verdict::Less2a;
  } else if (westSide && a > 170 && a < 359.9L && h > a + w) {
    r.azRow = 7;
    r.az = AzMove::Cw;
    r.azVerdict = Verdict::Less3;
  } else if (westSide && a > 170 && a < 359.9L && h < a - w) {
    r.azRow = 8;
    r.az = AzMove::Ccw;
    r.azVerdict = Verdict::Greater3;
  } else if (westSide && a > 0 && i < 180 && h < a) {
    r.azRow = 9;
    r.az = AzMove::Ccw;
    r.azVerdict = Verdict::Greater4;
  } else if (westSide && a > 0 && i < 180 && h > a) {
    r.azRow = 10;
    r.az = AzMove::Ccw;
    r.azVerdict = Verdict::Less4;
  } else {
    r.azRow = 11;
  }
  turnInsideSector(limits, r);

  decideElevation(s, r);
  r.arrived = strictlyInside(s, r, north ? aNorth : a);
  return r;
}

}  // namespace skyfollow
