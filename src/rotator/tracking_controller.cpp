#include "rotator/tracking_controller.h"

#include <QStringList>
#include <cmath>
#include <iterator>

#include "core/form_core.h"
#include "rotator/interface_link.h"
#include "rotator/rotator_log.h"

namespace skyfollow {

namespace {
const QString kAutoControl = QStringLiteral("AutoControl");
const QString kPark = QStringLiteral("Panel38");
const QString kHeading = QStringLiteral("Heading");
const QString kAzVerdict = QStringLiteral("Panel39");
const QString kElVerdict = QStringLiteral("Panel40");
const QString kSimulate = QStringLiteral("Panel26");
const QString kBelowHoriz = QStringLiteral("Below Horiz");
const QString kAutoTrackOn = QStringLiteral("Auto Track is On");

// Items of the two window radio groups.
constexpr ext kWindows[] = {0.05L, 0.1L, 0.2L, 0.3L, 0.4L, 0.5L};

bool windowOf(int item, ext& value) {
  if (item < 0 || item >= static_cast<int>(std::size(kWindows))) return false;
  value = kWindows[item];
  return true;
}
}  // namespace

TrackingController::TrackingController(FormCore& form, RotatorBackend& link)
    : pictures(form.display, form.svc.boxes), form_(form), link_(link) {
  DisplayModel& d = form_.display;
  d.setCaption(kAutoControl, QStringLiteral("Auto Track Off"));
  d.setColor(kAutoControl, colors::Blue);
  d.setFontColor(kAutoControl, colors::White);
  d.setCaption(kSimulate, QStringLiteral("Simulate"));
  d.setItemIndex(QStringLiteral("RadioGroup1"), 1);
  d.setItemIndex(QStringLiteral("RadioGroup3"), 1);
  d.setItemIndex(QStringLiteral("RadioGroup4"), 1);
  // Until a motor changes the buttons show the built-in "Off" pictures.
  d.setPicture(arrows::UpButton, arrows::builtIn(arrows::UpOff));
  d.setPicture(arrows::DownButton, arrows::builtIn(arrows::DownOff));
  d.setPicture(arrows::CwButton, arrows::builtIn(arrows::CwOff));
  d.setPicture(arrows::CcwButton, arrows::builtIn(arrows::CcwOff));
  d.setVisible(QString::fromLatin1(kHorizonStatus), false);

  EventRouter& r = form_.router;
  r.on(kAutoControl, UiEvent::Click, [this] { AutoControlClick(); });
  r.on(kSimulate, UiEvent::Click, [this] { Panel26Click(); });
  r.on(QStringLiteral("RadioGroup1"), UiEvent::Click, [this] { RadioGroup1Click(); });
  r.on(QStringLiteral("RadioGroup3"), UiEvent::Click, [this] { RadioGroup3Click(); });
  r.on(QStringLiteral("RadioGroup4"), UiEvent::Click, [this] { RadioGroup4Click(); });
  // The link has cleared the motor flags on opening; the arrows follow.
  link_.opened = [this] { AllMotorsOff(); };
}

void TrackingController::showPicture(const QString& button, const QString& file) {
  pictures.show(button, file, form_.state.WorkDir);
}

void TrackingController::setCw() {
  TrackingState& s = form_.state;
  if (s.MotorCW && !s.MotorCCW) return;
  s.MotorCW = true;
  s.MotorCCW = false;
  showPicture(arrows::CwButton, arrows::CwOn);
  showPicture(arrows::CcwButton, arrows::CcwOff);
}

void TrackingController::setCcw() {
  TrackingState& s = form_.state;
  if (s.MotorCCW && !s.MotorCW) return;
  s.MotorCCW = true;
  s.MotorCW = false;
  showPicture(arrows::CcwButton, arrows::CcwOn);
  showPicture(arrows::CwButton, arrows::CwOff);
}

void TrackingController::setUp() {
  TrackingState& s = form_.state;
  if (s.MotorUp && !s.MotorDown) return;
  s.MotorUp = true;
  s.MotorDown = false;
  showPicture(arrows::UpButton, arrows::UpOn);
  showPicture(arrows::DownButton, arrows::DownOff);
}

void TrackingController::setDown() {
  TrackingState& s = form_.state;
  if (s.MotorDown && !s.MotorUp) return;
  s.MotorDown = true;
  s.MotorUp = false;
  showPicture(arrows::DownButton, arrows::DownOn);
  showPicture(arrows::UpButton, arrows::UpOff);
}

void TrackingController::azimuthOff() {
  form_.state.MotorCCW = form_.state.MotorCW = false;
  showPicture(arrows::CcwButton, arrows::CcwOff);
  showPicture(arrows::CwButton, arrows::CwOff);
}

void TrackingController::elevationOff() {
  form_.state.MotorUp = form_.state.MotorDown = false;
  showPicture(arrows::UpButton, arrows::UpOff);
  showPicture(arrows::DownButton, arrows::DownOff);
}

void TrackingController::AllMotorsOff() {
  showPicture(arrows::DownButton, arrows::DownOff);
  showPicture(arrows::CcwButton, arrows::CcwOff);
  showPicture(arrows::UpButton, arrows::UpOff);
  showPicture(arrows::CwButton, arrows::CwOff);
  TrackingState& s = form_.state;
  s.MotorCCW = s.MotorCW = s.MotorUp = s.MotorDown = false;
}

void TrackingController::applyAxes(const DecisionResult& r) {
  const TrackingState& s = form_.state;
  DisplayModel& d = form_.display;
  if (r.azVerdict != Verdict::Unchanged) d.setCaption(kAzVerdict, verdictText(r.azVerdict));
  switch (r.az) {
    case AzMove::Keep: break;
    case AzMove::Stop:
      if (s.MotorCW || s.MotorCCW) azimuthOff();
      break;
    case AzMove::Cw: setCw(); break;
    case AzMove::Ccw: setCcw(); break;
  }
  if (r.elVerdict != Verdict::Unchanged) d.setCaption(kElVerdict, verdictText(r.elVerdict));
  switch (r.el) {
    case ElMove::Keep: break;
    case ElMove::Stop:
      if (s.MotorUp || s.MotorDown) elevationOff();
      break;
    case ElMove::Up: setUp(); break;
    case ElMove::Down: setDown(); break;
  }
}

void TrackingController::setHorizon(const horizon::HorizonSettings& settings) {
  horizon_ = settings;
  if (!horizon_.limits.check().isEmpty()) horizon_.limits = {};
}

bool TrackingController::stopAtLimits() {
  const horizon::MountLimits& m = horizon_.limits;
  if (!m.any()) return false;
  TrackingState& s = form_.state;
  bool stopped = false;
  const double el = static_cast<double>(s.ElInd), az = static_cast<double>(s.AzInd);
  if ((s.MotorDown && el <= m.minElDeg) || (s.MotorUp && el >= m.maxElDeg)) {
    elevationOff();
    stopped = true;
  }
  if (m.azLimited && (s.MotorCW || s.MotorCCW)) {
    // Past (or within a window of) the sector's last azimuth clockwise, or
    // its first one counter-clockwise.
    const double w = static_cast<double>(s.AzBW);
    const double width = std::fmod(m.azToDeg - m.azFromDeg + 720.0, 360.0);
    const double at = std::fmod(az - m.azFromDeg + 720.0, 360.0);
    const bool outside = !m.inSector(az);
    const bool pastEnd = outside ? m.clampAzimuth(az) != std::fmod(m.azFromDeg, 360.0) : at >= width - w;
    const bool pastStart = outside ? !pastEnd : at <= w;
    if ((s.MotorCW && pastEnd) || (s.MotorCCW && pastStart)) {
      azimuthOff();
      stopped = true;
    }
  }
  return stopped;
}

void TrackingController::showHorizonStatus(const DecisionResult& r, bool stoppedAtLimit) {
  const TrackingState& s = form_.state;
  const QString body = s.SunSelected      ? QStringLiteral("Sun")
                       : s.ObjectTracking ? QStringLiteral("Object")
                                          : QStringLiteral("Moon");
  QStringList parts;
  if (s.ElSource < 0) {
    parts << QStringLiteral("%1 below the horizon").arg(body);
  } else if (!horizon_.profile.isFlat() &&
             s.ElSource < horizon_.profile.elevationAt(static_cast<double>(s.AzSource))) {
    parts << QStringLiteral("%1 behind the horizon (an obstacle)").arg(body);
  }
  const horizon::MountLimits& m = horizon_.limits;
  if (r.active && r.elHeld) {
    const bool low = r.elTarget - r.elIndOffSet < (m.minElDeg + m.maxElDeg) / 2;
    parts << (low ? QStringLiteral("Auto Track waits at the lowest elevation, %1°").arg(m.minElDeg, 0, 'f', 1)
                  : QStringLiteral("Auto Track waits at the highest elevation, %1°").arg(m.maxElDeg, 0, 'f', 1));
  }
  if (r.active && r.azHeld) {
    parts << QStringLiteral("Auto Track waits at the edge of the azimuth sector %1°-%2°")
                 .arg(m.azFromDeg, 0, 'f', 0)
                 .arg(m.azToDeg, 0, 'f', 0);
  }
  if (stoppedAtLimit) parts << QStringLiteral("motor stopped at a mount limit");
  const QString text = parts.join(QStringLiteral("; "));
  if (text == horizonStatus_) return;
  horizonStatus_ = text;
  DisplayModel& d = form_.display;
  const QString panel = QString::fromLatin1(kHorizonStatus);
  d.setCaption(panel, text);
  d.setVisible(panel, !text.isEmpty());
  if (!text.isEmpty()) qCInfo(lcRotator).noquote() << "horizon:" << text;
}

void TrackingController::TrackingDecision() {
  TrackingState& s = form_.state;
  DisplayModel& d = form_.display;
  // The note of a motor stopped at a limit stays until a motor runs again.
  if (stopAtLimits()) limitStop_ = true;
  else if (s.MotorCW || s.MotorCCW || s.MotorUp || s.MotorDown) limitStop_ = false;
  const bool stoppedAtLimit = limitStop_;
  const DecisionResult r = decideTracking(s, horizon_.limits);
  lastTracking_ = r;
  // Asked every time, so that whoever holds the moves sees the time pass.
  const bool held = movesHeld && movesHeld();
  lastHeld_ = held && r.active && !r.parking;
  if (horizon_.limits.any() || !horizon_.profile.isFlat()) showHorizonStatus(r, stoppedAtLimit);

  if (r.parking) {
    // Command lines carry the antenna's own position while parking.
    s.AzSource = s.AzInd;
    s.ElSource = s.ElInd;
    d.setColor(kPark, colors::Red);
    d.setColor(kAutoControl, colors::Blue);
  }
  s.AzTarget = r.azTarget;
  s.ElTarget = r.elTarget;
  s.AzIndOffSet = r.azIndOffSet;
  s.ElIndOffSet = r.elIndOffSet;
  if (r.parking) leaveBelowHorizonLook();
  if (!r.active) return;

  if (lastHeld_) {
    // Held: the motors wait; the verdicts still say where the antenna stands.
    if (r.azVerdict != Verdict::Unchanged) d.setCaption(kAzVerdict, verdictText(r.azVerdict));
    if (r.elVerdict != Verdict::Unchanged) d.setCaption(kElVerdict, verdictText(r.elVerdict));
    if (s.MotorCW || s.MotorCCW) azimuthOff();
    if (s.MotorUp || s.MotorDown) elevationOff();
    return;
  }
  applyAxes(r);

  if (!r.parking) {
    showAutoTrackLook(r);
    return;
  }
  if (!r.arrived) return;
  d.setColor(kPark, colors::Green);
  s.ParkOn = false;
  s.AutoControlOn = false;
  d.setColor(kAutoControl, colors::Blue);
  // Until the next cycle recomputes them, the latest ephemeris computation.
  s.AzSource = form_.svc.ephemeris.GetAzimuth();
  s.ElSource = form_.svc.ephemeris.GetElevation();
}

void TrackingController::showAutoTrackLook(const DecisionResult& r) {
  const TrackingState& s = form_.state;
  DisplayModel& d = form_.display;
  if (s.ElSource < 0) {
    // The rule stays: the antenna follows the target down to the
    // controller's limit. The button says so.
    d.setCaption(kAutoControl, QString::fromLatin1(kAutoTrackBelowHorizon));
    d.setColor(kAutoControl, colors::Purple);
    d.setFontColor(kAutoControl, colors::White);
    d.setDescription(kAutoControl, QString::fromLatin1(kAutoTrackBelowHorizonDescription));
    return;
  }
  if (leaveBelowHorizonLook()) d.setColor(kAutoControl, colors::Red);
  // Green on target; red again once the target lies well away from the
  // antenna (another object chosen), not for the drift between motor steps.
  if (r.arrived)
    d.setColor(kAutoControl, colors::Green);
  else if (r.farFromTarget)
    d.setColor(kAutoControl, colors::Red);
}

bool TrackingController::leaveBelowHorizonLook() {
  DisplayModel& d = form_.display;
  if (d.caption(kAutoControl) != QLatin1StringView(kAutoTrackBelowHorizon)) return false;
  d.setCaption(kAutoControl, kAutoTrackOn);
  d.setDescription(kAutoControl, QString());
  return true;
}

void TrackingController::HeadingDecision() {
  TrackingState& s = form_.state;
  const DecisionResult r = decideHeading(s, horizon_.limits);
  lastHeading_ = r;
  if (!r.active) return;
  applyAxes(r);
  if (!r.arrived) return;
  DisplayModel& d = form_.display;
  d.setColor(kHeading, colors::Green);
  s.HeadingOn = false;
  s.AutoControlOn = false;
  leaveBelowHorizonLook();
  d.setColor(kAutoControl, colors::Blue);
  s.AzSource = form_.svc.ephemeris.GetAzimuth();
  s.ElSource = form_.svc.ephemeris.GetElevation();
  form_.svc.timers.setEnabled(TimerId::Timer5, false);
}

void TrackingController::AutoControlClick() {
  TrackingState& s = form_.state;
  DisplayModel& d = form_.display;
  if (d.caption(kAutoControl) != kBelowHoriz) {
    if (s.ElSource < 0) {
      s.AutoControlOn = false;
      d.setColor(kAutoControl, colors::Yellow);
      d.setFontColor(kAutoControl, colors::Black);
      d.setCaption(kAutoControl, kBelowHoriz);
      d.setDescription(kAutoControl, QString());
      AllMotorsOff();
      return;
    }
    if (!s.AutoControlOn) {
      s.AutoControlOn = true;
      d.setColor(kAutoControl, colors::Red);
      d.setCaption(kAutoControl, kAutoTrackOn);
      d.setColor(kPark, colors::Blue);
      return;
    }
  }
  s.AutoControlOn = false;
  d.setColor(kAutoControl, colors::Blue);
  d.setFontColor(kAutoControl, colors::White);
  d.setCaption(kAutoControl, QStringLiteral("Auto Track is Off"));
  d.setDescription(kAutoControl, QString());
  AllMotorsOff();
}

void TrackingController::Panel26Click() {
  TrackingState& s = form_.state;
  Timers& t = form_.svc.timers;
  if (!s.SimulateOn) {
    s.SimulateOn = true;
    form_.display.setColor(kSimulate, colors::Red);
    t.setEnabled(TimerId::Timer3, true);
    t.setEnabled(TimerId::Timer4, true);
    link_.close();
  } else {
    s.SimulateOn = false;
    form_.display.setColor(kSimulate, colors::Teal);
    t.setEnabled(TimerId::Timer3, false);
    t.setEnabled(TimerId::Timer4, false);
    link_.open();
  }
}

void TrackingController::RadioGroup1Click() {
  const int item = form_.display.itemIndex(QStringLiteral("RadioGroup1"));
  if (item >= 0 && item <= 2) form_.state.TrackMode = item;
}

void TrackingController::RadioGroup3Click() {
  windowOf(form_.display.itemIndex(QStringLiteral("RadioGroup3")), form_.state.AzBW);
}

void TrackingController::RadioGroup4Click() {
  windowOf(form_.display.itemIndex(QStringLiteral("RadioGroup4")), form_.state.ElBW);
}

}  // namespace skyfollow
