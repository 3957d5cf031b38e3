/*
 * Copies the azimuth and elevation sources and the four motor flags. A heading target takes
 * precedence over the tracking target, which is used under auto control or park.
 */
#include "rotator/rotator_backend.h"

namespace skyfollow {

RotatorRequest rotatorRequestOf(const TrackingState& s) {
  RotatorRequest r{s.AzSource, s.ElSource, s.MotorCW, s.MotorCCW, s.MotorUp, s.MotorDown};
  if (s.HeadingOn) {
    r.automatic = true;
    r.azTargetDeg = s.HeadingAz;
    r.elTargetDeg = s.HeadingEl;
  } else if (s.AutoControlOn || s.ParkOn) {
    r.automatic = true;
    r.azTargetDeg = s.AzTarget;
    r.elTargetDeg = s.ElTarget;
  }
  return r;
}

}  // namespace skyfollow
