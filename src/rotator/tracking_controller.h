#pragma once
// TrackingController: the motor decisions that follow the object, park and
// heading, and their switches (Auto Track, Simulate, stopping point, windows).
//
// The decisions themselves are pure functions (rotator/tracking_decision.h);
// this class applies their results to the shared record and the display:
// motor flags with their arrow pictures, the verdict labels Panel39/Panel40
// and the colours of AutoControl, Panel38 and Heading.

#include <QString>
#include <functional>

#include "horizon/horizon_settings.h"
#include "rotator/arrow_pictures.h"
#include "rotator/tracking_decision.h"

namespace skyfollow {

// Auto Track's button while it is on and its target is below the horizon:
// the antenna is driven down towards the target until the controller's
// elevation limit stops it (the rule is unchanged), and the button says so.
inline constexpr char kAutoTrackBelowHorizon[] = "Auto Track On\nBelow Horizon";
inline constexpr char kAutoTrackBelowHorizonDescription[] =
    "Auto Track is on and its target is below the horizon: the antenna is driven down to the "
    "controller's elevation limit and follows the target again when it rises. Click to switch off.";

class FormCore;
class RotatorBackend;

class TrackingController {
 public:
  TrackingController(FormCore& form, RotatorBackend& link);

  // Last step of every tracking cycle: follow the object, or the park
  // position while a park move runs. Motors change only while Auto Track is on.
  void TrackingDecision();
  // Every 100 ms while a heading move runs (Timer5).
  void HeadingDecision();
  void Timer5Timer() { HeadingDecision(); }
  // All four motors off; the down, CCW, up and CW arrows show "Off".
  void AllMotorsOff();

  void AutoControlClick();  // Auto Track on/off; refuses below the horizon
  void Panel26Click();      // Simulate on/off
  void RadioGroup1Click();  // stopping point: TrackMode
  void RadioGroup3Click();  // azimuth window AzBW
  void RadioGroup4Click();  // elevation window ElBW

  // Motor setters shared with the manual controls: each clears the opposite
  // flag of its axis and shows both arrows of the axis. Setting a motor that
  // already runs alone changes nothing.
  void setCw();
  void setCcw();
  void setUp();
  void setDown();
  void azimuthOff();    // both azimuth flags off, both arrows "Off"
  void elevationOff();  // both elevation flags off, both arrows "Off"
  // Shows an arrow picture of the working folder on a button.
  void showPicture(const QString& button, const QString& file);

  // The home station's horizon profile and mount limits (none by default).
  // Every decision holds its targets inside the limits; every tracking cycle
  // stops a motor (the arrows', a remote client's) that would take the
  // antenna past one, and shows in HorizonStatus whether the tracked body is
  // below the horizon (geometry) or behind it (an obstacle of the profile)
  // and why Auto Track waits. Each new state is logged once.
  void setHorizon(const horizon::HorizonSettings& settings);
  const horizon::HorizonSettings& horizon() const { return horizon_; }
  static constexpr char kHorizonStatus[] = "HorizonStatus";

  // The result of the latest TrackingDecision / HeadingDecision.
  const DecisionResult& lastTracking() const { return lastTracking_; }
  const DecisionResult& lastHeading() const { return lastHeading_; }

  ArrowPictures pictures;

  // Asked at every TrackingDecision: while it answers true, Auto Track's
  // decisions keep all motors off (a park move, the heading move, the arrows
  // and STOP are not held). Empty: never held.
  std::function<bool()> movesHeld;
  // The latest TrackingDecision was held.
  bool lastHeld() const { return lastHeld_; }

 private:
  // Verdict labels and motors, azimuth first.
  void applyAxes(const DecisionResult& r);
  // Auto Track's colour while tracking: green on target, red while moving to
  // a new target, its own look while the target is below the horizon.
  void showAutoTrackLook(const DecisionResult& r);
  // Back to "Auto Track is On" from the below-horizon caption; true if it was shown.
  bool leaveBelowHorizonLook();
  // Stops motors running past a limit; true when one was stopped.
  bool stopAtLimits();
  void showHorizonStatus(const DecisionResult& r, bool stoppedAtLimit);

  FormCore& form_;
  RotatorBackend& link_;  // the rotator back-end in use
  DecisionResult lastTracking_;
  DecisionResult lastHeading_;
  bool lastHeld_ = false;
  horizon::HorizonSettings horizon_;
  QString horizonStatus_;  // the text shown (and logged) last
  bool limitStop_ = false;  // a motor was stopped at a limit and none runs since
};

}  // namespace skyfollow
