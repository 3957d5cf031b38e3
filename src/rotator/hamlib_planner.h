#pragma once
// HamlibPlanner: turns the program's rotator request (motor flags, source,
// target) into the calls a Hamlib rotator takes, sending each only when it
// changes what the rotator does:
//   - all four flags off: one stop;
//   - a flag set by a decision (Auto Track, park, heading): a target position,
//     the flagged axes at the decision's target and the others where the
//     antenna stands; sent again when the target moves by kResendDeg or more
//     or another axis is flagged;
//   - a flag set by the operator's arrows: a move in that direction per
//     flagged axis (a stop first when a direction is dropped or changed).
// Pure: the caller sends the steps to the rotator.

#include <vector>

#include "rotator/rotator_backend.h"

namespace skyfollow {

struct HamlibStep {
  enum class Kind { Stop, SetPosition, Move };
  Kind kind = Kind::Stop;
  double azDeg = 0, elDeg = 0;  // SetPosition
  int direction = 0;            // Move: Hamlib's ROT_MOVE_* value
  bool operator==(const HamlibStep&) const = default;
};

class HamlibPlanner {
 public:
  static constexpr double kResendDeg = 0.1;
  static constexpr int kMoveSpeed = 50;  // Hamlib's speed scale 1..100

  // The steps that bring the rotator from what was last sent to `request`;
  // `antenna` is the latest reported position.
  std::vector<HamlibStep> next(const RotatorRequest& request, const RotatorReport& antenna);
  // Forget what was sent (the rotator was reopened): the next call sends afresh.
  void reset() { last_ = Last{}; }

 private:
  enum class Mode { Unknown, Stopped, Positioning, Moving };
  struct Last {
    Mode mode = Mode::Unknown;
    double azDeg = 0, elDeg = 0;
    int axes = 0;        // Positioning: 1 azimuth, 2 elevation
    int directions = 0;  // Moving: OR of the ROT_MOVE_* values
  };
  Last last_;
};

}  // namespace skyfollow
