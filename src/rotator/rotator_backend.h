#pragma once
// RotatorBackend: what drives the antenna rotator, as the rest of the program
// sees it. The tracking cycle and the decisions never talk to a rotator: they
// write the source position and the four motor flags into the shared record
// and read the antenna position (AzInd/ElInd) from it. A back-end takes the
// request to its rotator whenever it talks to it and brings positions back.
// InterfaceLink (the interface controller on a serial port) is one; a back-end
// on another rotator library can stand beside it with the same two hooks.

#include <functional>

#include "core/tracking_state.h"

namespace skyfollow {

// What the program wants of the rotator now.
struct RotatorRequest {
  ext azSourceDeg = 0;
  ext elSourceDeg = 0;
  bool cw = false, ccw = false, up = false, down = false;
  // A decision runs the motors towards a target (Auto Track, park, heading)
  // rather than the operator's arrows; a back-end that can position its
  // rotator itself sends it there.
  bool automatic = false;
  ext azTargetDeg = 0;
  ext elTargetDeg = 0;
};

// The request of the shared record: motor flags, source, and the target of
// the running decision (heading position, else the decision's target).
RotatorRequest rotatorRequestOf(const TrackingState& s);

// Where the rotator says the antenna stands.
struct RotatorReport {
  ext azDeg = 0;
  ext elDeg = 0;
};

class RotatorBackend {
 public:
  virtual ~RotatorBackend() = default;
  virtual bool isOpen() const = 0;
  virtual void open() = 0;     // connect without a handshake (simulation switched off)
  virtual void close() = 0;    // disconnect (simulation switched on, port set-up)
  virtual void restart() = 0;  // connect and run the start handshake (start-up, Reset)
  virtual bool release() = 0;  // hand the rotator back to local control, disconnect;
                               // true when the rotator acknowledged

  // Set by the program: the present request, pulled whenever the back-end
  // talks to its rotator, and the sink of every position report.
  std::function<RotatorRequest()> request;
  std::function<void(const RotatorReport&)> report;
  // Called as the connection opens, when the back-end has cleared motor
  // flags that were set (a link starts with every motor off).
  std::function<void()> opened;
};

}  // namespace skyfollow
