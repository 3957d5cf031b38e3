/*
 * Compares the request with what was last sent (last_) and returns only the Hamlib calls that
 * change what the rotator does. It updates last_ as though every returned step were delivered. The
 * backend sends the steps and resets last_ when the rotator reconnects, so the next call sends
 * everything afresh.
 */
#include "rotator/hamlib_planner.h"

#include <cmath>

#include "rotator/rotctl_command.h"

namespace skyfollow {

namespace {
double normalAz(double az) {
  // fmod keeps the sign of az: -30 stays -30 and becomes 330, while 370 gives 10.
  az = std::fmod(az, 360.0);
  return az < 0 ? az + 360.0 : az;
}
// Azimuth distance the short way round.
double azGap(double a, double b) {
  const double d = std::fabs(normalAz(a) - normalAz(b));
  // For example, 350 and 10 give d = 340, so the gap is 20.
  return d > 180.0 ? 360.0 - d : d;
}
}  // namespace

std::vector<HamlibStep> HamlibPlanner::next(const RotatorRequest& r, const RotatorReport& antenna) {
  using Kind = HamlibStep::Kind;
  std::vector<HamlibStep> steps;
  const bool azFlag = r.cw || r.ccw;
  const bool elFlag = r.up || r.down;

  if (!azFlag && !elFlag) {
    // The Unknown mode after reset() also yields a stop, so a fresh rotator gets one stop.
    // Repeated stops are suppressed.
    if (last_.mode != Mode::Stopped) steps.push_back({Kind::Stop});
    last_ = Last{Mode::Stopped};
    return steps;
  }

  if (r.automatic) {
    // Bit 1 stands for azimuth and bit 2 for elevation. An axis without a flag is held at the
    // antenna's reported position.
    const int axes = (azFlag ? 1 : 0) | (elFlag ? 2 : 0);
    const double az = normalAz(static_cast<double>(azFlag ? r.azTargetDeg : antenna.azDeg));
    const double el = static_cast<double>(elFlag ? r.elTargetDeg : antenna.elDeg);
    // Nothing is sent when the same axes are flagged and both axes moved by less than kResendDeg.
    // A target going from 10.0 to 10.05 sends nothing; one going from 10.0 to 10.2 resends.
    const bool same = last_.mode == Mode::Positioning && last_.axes == axes &&
                      azGap(az, last_.azDeg) < kResendDeg && std::fabs(el - last_.elDeg) < kResendDeg;
    if (same) return steps;
    // A running move is stopped before a position is set.
    if (last_.mode == Mode::Moving) steps.push_back({Kind::Stop});
    steps.push_back({Kind::SetPosition, az, el});
    last_ = Last{Mode::Positioning, az, el, axes, 0};
    return steps;
  }

  int dirs = 0;
  // cw wins over ccw and up over down when both are set, so each axis gets at most one direction.
  if (r.cw) dirs |= rotctl_move::Cw;
  else if (r.ccw) dirs |= rotctl_move::Ccw;
  if (r.up) dirs |= rotctl_move::Up;
  else if (r.down) dirs |= rotctl_move::Down;
  if (last_.mode == Mode::Moving && last_.directions == dirs) return steps;
  int toStart = dirs;
  // When directions were only added, no stop is sent. For example, Cw running and Cw|Up requested
  // gives toStart = Up. A dropped or changed direction, or a switch from positioning, stops first
  // and starts every direction anew.
  if (last_.mode == Mode::Moving && (last_.directions & ~dirs) == 0) {
    toStart = dirs & ~last_.directions;  // only axes added: the running ones go on
  } else if (last_.mode == Mode::Moving || last_.mode == Mode::Positioning) {
    steps.push_back({Kind::Stop});
  }
  for (const int d : {rotctl_move::Cw, rotctl_move::Ccw, rotctl_move::Up, rotctl_move::Down})
    if (toStart & d) steps.push_back({Kind::Move, 0, 0, d});
  last_ = Last{Mode::Moving, 0, 0, 0, dirs};
  return steps;
}

}  // namespace skyfollow
