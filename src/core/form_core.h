#pragma once
// FormCore: what every area of the main window shares - the shared record,
// the window's display model and event routing, and the services the world
// supplies - plus the running of an event, where an error raised inside is
// shown in an error box and abandons the rest of the event.
//
// The areas of the rotator, station and object layers sit above this one; the
// few calls the cycle and the frequency panel make into them go through the
// hooks below, which the composition root (MainForm) supplies.

#include <QString>
#include <functional>

#include "core/display_model.h"
#include "core/ephemeris.h"
#include "core/event_router.h"
#include "core/services.h"
#include "core/tracking_state.h"

namespace skyfollow {

struct CoreServices {
  Ephemeris& ephemeris;
  Clock& clock;
  MessageBoxes& boxes;
  Timers& timers;
};

class FormCore {
 public:
  explicit FormCore(CoreServices services) : svc(services) {}
  FormCore(const FormCore&) = delete;
  FormCore& operator=(const FormCore&) = delete;
  virtual ~FormCore() = default;

  TrackingState state;
  DisplayModel display;
  EventRouter router;
  CoreServices svc;

  // Runs a component event. A UserError raised inside is shown in an error
  // box and abandons the rest of the event. False when no handler exists.
  bool fire(const QString& component, UiEvent event);
  // Runs any other action (timer tick, key, start-up step) the same way;
  // false when it ended in an error.
  bool run(const std::function<void()>& action);

  // The tracking controller's decision that ends every cycle.
  virtual void runTrackingDecision() = 0;
  // Whether the link to the rotator is open (the engineering data shows it).
  virtual bool rotatorLinkOpen() const = 0;
  // The simulated antenna reached the horizon and its down motor stopped:
  // the down arrow shows its "Off" picture.
  virtual void downMotorStoppedAtHorizon() = 0;
};

}  // namespace skyfollow
