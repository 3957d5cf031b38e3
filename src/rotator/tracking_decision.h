#pragma once
// The motor decisions as pure functions of the shared record.
//
// decideTracking follows the object (or the park position while a park move
// runs) and decideHeading the heading position. Each compares the target with
// the antenna indicator plus its offset, separately per axis and inside the
// axis's window, and returns what the motors should do, the verdict labels and
// whether the antenna has arrived, together with the figures that led there.
// TrackingController applies the result to the record and the display.
//
// The azimuth circle is taken as two halves, east (0 < x < 180) and west
// (180 < x < 359.9). When the object and the antenna lie in different halves
// tracking turns the antenna through north (0 degrees), not through south.

#include <cstdint>

#include <QString>

#include "core/tracking_state.h"
#include "horizon/mount_limits.h"

namespace skyfollow {

enum class AzMove : std::uint8_t { Keep, Stop, Cw, Ccw };
enum class ElMove : std::uint8_t { Keep, Stop, Up, Down };

// The label of Panel39 (azimuth) or Panel40 (elevation): where the antenna
// stands relative to the target. Unchanged leaves the label as it was.
enum class Verdict : std::uint8_t {
  Unchanged, Less, Greater, Equal,
  Less1, Greater1, Greater2, Less2, Greater2a, Less2a, Less3, Greater3, Greater4, Less4
};
QString verdictText(Verdict v);

struct DecisionResult {
  bool parking = false;  // decideTracking: a park move is running
  bool active = false;   // the motor steps ran (Auto Track on, or a heading move)
  ext azTarget = 0;      // T (heading: H)
  ext elTarget = 0;      // U
  ext azIndOffSet = 0;   // offsets added to the indicator
  ext elIndOffSet = 0;
  ext antennaAz = 0;     // A: indicator azimuth plus offset
  ext antennaEl = 0;     // E: indicator elevation plus offset
  int azRow = 0;         // 0: inside the window, else the table row that applied
  bool azBoundary = false;  // the antenna (or, parking, the indicator) stood on a half boundary
  AzMove az = AzMove::Keep;
  ElMove el = ElMove::Keep;
  Verdict azVerdict = Verdict::Unchanged;
  Verdict elVerdict = Verdict::Unchanged;
  bool arrived = false;  // strictly inside both windows
  // More than kFarFromTargetDeg outside a window on either axis: a new
  // target (another object, a large offset), not the drift of the object
  // between two motor steps.
  bool farFromTarget = false;
  bool elHeld = false;   // the elevation target lay beyond a mount limit and is held inside it
  bool azHeld = false;   // the azimuth target lay outside the mount's sector
};

inline constexpr ext kFarFromTargetDeg = 1;

// Azimuth in the east half (0 < x < 180) or the west half (180 < x < 359.9).
constexpr bool inEastHalf(ext x) { return x > 0 && x < 180; }
constexpr bool inWestHalf(ext x) { return x > 180 && x < 359.9L; }

// Targets: while parking the park position; otherwise the object shifted by
// the lead by TrackMode (0 ahead, 1 equal, 2 behind; other values keep the
// previous targets), plus a running pointing scan's step (ScanAzOffDeg in
// azimuth degrees, ScanElOffDeg; parking ignores it). Offsets follow their
// switches (parking keeps them).
// Azimuth rows, first match wins, S = object (the indicator while parking;
// while a scan step is set, the target itself, taken into 0..360, so that a
// step across north turns through north):
//  0  A-W <= T <= A+W                       equal; azimuth motors off
//  1  S east, A west, T > A+W               CCW   "less"
//  2  S east, A west, T < A-W               CW    "greater"
//  3  S east, A east, T < A                 CCW
//  4  S east, A east, T > A                 CW
//  5  S west, A west, T > A+W               CW    "less"
//  6  S west, A west, T < A-W               CCW (CW while parking)  "greater"
//  7  S west, A > 0, raw indicator < 180    CCW
//  8  anything else                         motors keep running
// An antenna exactly on a boundary (180, or north: 0 and 359.9..360) lies in
// neither half; it is placed in one so that it always moves towards a target
// outside the window: at 180 (the stop) in the east half, from where the rows
// turn it away from the stop; at north in the half of the object (parking:
// of the park position). A park position in the other half than the antenna
// is reached through north, never through the stop at south.
//
// Mount limits (none by default): a target beyond the lowest or highest
// elevation or outside the azimuth sector is held inside it, one window
// (ElBW, AzBW) in from the limit, so that the antenna stops before the limit
// and not past it; limits apply to the indicator's own reading (the target
// less the indicator offset). With a sector the antenna always turns inside
// it, whatever the halves say.
DecisionResult decideTracking(const TrackingState& s, const horizon::MountLimits& limits = {});

// The heading move: H = HeadingAz, I = raw indicator, S = object azimuth.
//  0  A-W <= H <= A+W                              equal; azimuth motors off
//  1  I east, A west, H > A+W                      CCW  "less1"
//  2  I east, A west, H < A-W                      CW   "greater1"
//  3  I east, 0 < A < 90, H < A                    CCW  "greater2"
//  4  I east, 0 < A < 90, H > A                    CCW unless CW runs  "less2"
//  5  90 < A < 170, H < A                          CCW unless CW runs  "greater2a"
//  6  90 < A < 170, H > A                          CCW unless CW runs  "less2a"
//  7  I > 170, S < 359.9, 170 < A < 359.9, H > A+W CW   "less3"
//  8  same region, H < A-W                         CCW  "greater3"
//  9  I > 170, S < 359.9, A > 0, I < 180, H < A    CCW  "greater4"
// 10  same region, H > A                           CCW  "less4"
// 11  anything else                                no change
// An antenna at north (0, 359.9..360) is placed in the half of the heading:
// rows 3/4 as just past 0, or rows 7/8 as just short of 360.
// Elevation and arrival as for tracking. Inactive unless HeadingOn.
// Mount limits as for tracking.
DecisionResult decideHeading(const TrackingState& s, const horizon::MountLimits& limits = {});

}  // namespace skyfollow
