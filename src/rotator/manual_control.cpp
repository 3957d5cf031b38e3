#include "rotator/manual_control.h"

#include <QLocale>
#include <QRegularExpression>
#include <charconv>

#include "core/form_core.h"
#include "rotator/interface_link.h"
#include "rotator/tracking_controller.h"
#include "core/number_format.h"
#include "core/user_error.h"
#include "rotator/arrow_pictures.h"

namespace skyfollow {

namespace {
const QString kAutoControl = QStringLiteral("AutoControl");
const QString kPark = QStringLiteral("Panel38");
const QString kHeading = QStringLiteral("Heading");

// A decimal number as the boxes hold it: optional blanks and sign, digits with
// at most one decimal point ("." or the locale's), an optional exponent.
// `prefixOnly` takes the longest leading part that is a number; false (value
// 0 for the prefix) when there is none.
bool parseDecimal(QString text, bool prefixOnly, ext& value) {
  static const QRegularExpression whole(
      QStringLiteral(R"(^ *([+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?) *$)"));
  static const QRegularExpression prefix(QStringLiteral(R"(^ *([+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)))"));
  const QString localePoint = QLocale().decimalPoint();
  if (localePoint != QLatin1String(".")) text.replace(localePoint, QStringLiteral("."));
  const QRegularExpressionMatch m = (prefixOnly ? prefix : whole).match(text);
  value = 0;
  if (!m.hasMatch()) return false;
  // from_chars reads the same whatever the process's C locale is.
  QByteArray number = m.captured(1).toLatin1();
  if (number.startsWith('+')) number.remove(0, 1);
  return std::from_chars(number.constData(), number.constData() + number.size(), value).ec == std::errc();
}

QString offsetText(ext v) { return formatFixed(v, 4, 1) + QStringLiteral(" \u00B0"); }
}  // namespace

ManualControl::ManualControl(FormCore& form, TrackingController& controller, RotatorBackend& link)
    : form_(form), controller_(controller), link_(link) {
  DisplayModel& d = form_.display;
  d.setCaption(QStringLiteral("Edit1"), QStringLiteral("000.0"));
  d.setCaption(QStringLiteral("Edit2"), QStringLiteral("00.0"));
  d.setCaption(QStringLiteral("Edit3"), QStringLiteral("000.0"));
  d.setCaption(QStringLiteral("Edit4"), QStringLiteral("00.0"));
  d.setCaption(QStringLiteral("ColorButton2"), QStringLiteral("Az Off Set"));
  d.setCaption(QStringLiteral("ColorButton3"), QStringLiteral("El Off Set"));
  d.setCaption(QStringLiteral("ColorButton7"), QStringLiteral("Track Offset"));
  d.setCaption(QStringLiteral("ColorButton1"), QStringLiteral("Reset"));
  d.setCaption(QStringLiteral("STOP"), QStringLiteral("STOP"));
  for (const QString& p : {QStringLiteral("Panel33"), QStringLiteral("Panel34")}) {
    d.setCaption(p, QStringLiteral("Off"));
    d.setColor(p, colors::Blue);
  }
  d.setCaption(kPark, QStringLiteral("Park"));
  d.setColor(kPark, colors::Blue);
  d.setCaption(kHeading, QStringLiteral("Heading"));
  d.setColor(kHeading, colors::Blue);

  EventRouter& r = form_.router;
  r.on(QStringLiteral("Speedbutton5"), UiEvent::Click, [this] { CCW(); });
  r.on(QStringLiteral("SpeedButton3"), UiEvent::Click, [this] { CW(); });
  r.on(QStringLiteral("SpeedButton2"), UiEvent::Click, [this] { UpArrow(); });
  r.on(QStringLiteral("SpeedButton4"), UiEvent::Click, [this] { DownArrow(); });
  for (const char* c : {"STOP", "Form1", "AzDisplay", "ElDisplay", "Panel7", "Panel8", "Panel1", "Panel42"})
    r.on(QLatin1String(c), UiEvent::Click, [this] { STOPClick(); });
  r.on(QStringLiteral("Form1"), UiEvent::MouseDown, [this] { FormMouseDown(); });
  r.on(QStringLiteral("Panel42"), UiEvent::MouseDown, [this] { FormMouseDown(); });
  r.on(QStringLiteral("ColorButton1"), UiEvent::Click, [this] { ColorButton1Click(); });
  r.on(kPark, UiEvent::Click, [this] { Panel38Click(); });
  r.on(kHeading, UiEvent::Click, [this] { HeadingClick(); });
  r.on(QStringLiteral("Edit1"), UiEvent::Change, [this] { Edit1Change(); });
  r.on(QStringLiteral("Edit2"), UiEvent::Change, [this] { Edit2Change(); });
  r.on(QStringLiteral("Edit3"), UiEvent::Change, [this] { Edit3Change(); });
  r.on(QStringLiteral("Edit4"), UiEvent::Change, [this] { Edit4Change(); });
  r.on(QStringLiteral("ColorButton2"), UiEvent::Click, [this] { ColorButton2Click(); });
  r.on(QStringLiteral("ColorButton7"), UiEvent::Click, [this] { ColorButton2Click(); });
  r.on(QStringLiteral("ColorButton3"), UiEvent::Click, [this] { ColorButton3Click(); });
  r.on(QStringLiteral("Panel21"), UiEvent::DblClick, [this] { Panel21DblClick(); });
  r.on(QStringLiteral("Panel24"), UiEvent::DblClick, [this] { Panel24DblClick(); });
  r.on(QStringLiteral("Panel56"), UiEvent::DblClick, [this] { Panel24DblClick(); });
  r.on(QStringLiteral("Panel33"), UiEvent::Click, [this] { Panel33Click(); });
  r.on(QStringLiteral("Panel34"), UiEvent::Click, [this] { Panel34Click(); });
}

void ManualControl::CCW() {
  if (form_.state.MotorCCW) controller_.azimuthOff();
  else controller_.setCcw();
  form_.display.setColor(kPark, colors::Blue);
}

void ManualControl::CW() {
  if (form_.state.MotorCW) controller_.azimuthOff();
  else controller_.setCw();
  form_.display.setColor(kPark, colors::Blue);
}

void ManualControl::UpArrow() {
  if (form_.state.MotorUp) controller_.elevationOff();
  else controller_.setUp();
  form_.display.setColor(kPark, colors::Blue);
}

void ManualControl::DownArrow() {
  if (form_.state.MotorDown) controller_.elevationOff();
  else controller_.setDown();
  form_.display.setColor(kPark, colors::Blue);
}

void ManualControl::STOPClick() {
  TrackingState& s = form_.state;
  s.MotorCCW = s.MotorCW = s.MotorUp = s.MotorDown = false;
  TrackingController& c = controller_;
  c.showPicture(arrows::UpButton, arrows::UpOff);
  c.showPicture(arrows::DownButton, arrows::DownOff);
  c.showPicture(arrows::CwButton, arrows::CwOff);
  c.showPicture(arrows::CcwButton, arrows::CcwOff);
  DisplayModel& d = form_.display;
  d.setColor(kAutoControl, colors::Teal);
  d.setFontColor(kAutoControl, colors::White);
  d.setCaption(kAutoControl, QStringLiteral("Auto Track is Off"));
  d.setDescription(kAutoControl, QString());
  s.AutoControlOn = false;
  if (stopped) stopped();
}

void ManualControl::FormKeyPress(QChar key) {
  if (key.isNull()) return;
  STOPClick();
}

void ManualControl::FormKeyUp(int virtualKey, bool inTextBox) {
  const bool arrow = virtualKey >= kKeyLeft && virtualKey <= kKeyDown;
  if (arrow && inTextBox) return;
  switch (virtualKey) {
    case kKeyDown: DownArrow(); break;
    case kKeyUp: UpArrow(); break;
    case kKeyRight: CW(); break;
    case kKeyLeft: CCW(); break;
    case kKeyF3: controller_.AutoControlClick(); break;
    case kKeyF4: Panel38Click(); break;
    default: break;
  }
}

void ManualControl::FormMouseDown() { controller_.AllMotorsOff(); }

void ManualControl::ColorButton1Click() {
  form_.state.TestOffsetMin = 0;
  controller_.AllMotorsOff();
  // The interface handshake starts again: clock setting, then the link start.
  link_.restart();
}

void ManualControl::Panel38Click() {
  TrackingState& s = form_.state;
  if (s.ParkOn) {
    s.ParkOn = false;
    s.AutoControlOn = false;
    form_.display.setColor(kPark, colors::Blue);
    controller_.AllMotorsOff();
  } else {
    s.ParkOn = true;
    s.AutoControlOn = true;
    form_.display.setColor(kPark, colors::Red);
  }
}

void ManualControl::HeadingClick() {
  TrackingState& s = form_.state;
  if (s.HeadingOn) {
    s.HeadingOn = false;
    form_.svc.timers.setEnabled(TimerId::Timer5, false);
    form_.display.setColor(kHeading, colors::Blue);
    controller_.AllMotorsOff();
  } else {
    s.HeadingOn = true;
    form_.display.setColor(kHeading, colors::Red);
    form_.svc.timers.setEnabled(TimerId::Timer5, true);
  }
}

bool ManualControl::EditKeyPress(const QString& /*edit*/, QChar ch) const {
  return (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QChar(8);
}

ext ManualControl::boxValue(const QString& edit) const {
  const QString text = form_.display.caption(edit);
  ext v = 0;
  if (!parseDecimal(text, false, v))
    throw UserError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
  return v;
}

void ManualControl::Edit1Change() {
  // The leading number first, so that an invalid text still leaves its
  // leading part (0 for none) as the park azimuth.
  ext lead = 0;
  parseDecimal(form_.display.caption(QStringLiteral("Edit1")), true, lead);
  form_.state.ParkAz = lead;
  form_.state.ParkAz = boxValue(QStringLiteral("Edit1"));
}

void ManualControl::Edit2Change() { form_.state.ParkEl = boxValue(QStringLiteral("Edit2")); }
void ManualControl::Edit3Change() { form_.state.HeadingAz = boxValue(QStringLiteral("Edit3")); }
void ManualControl::Edit4Change() { form_.state.HeadingEl = boxValue(QStringLiteral("Edit4")); }

void ManualControl::ColorButton2Click() {
  TrackingState& s = form_.state;
  s.AzOffSet = s.AzSource - s.AzInd;
  form_.display.setCaption(QStringLiteral("Panel21"), offsetText(s.AzOffSet));
}

void ManualControl::ColorButton3Click() {
  TrackingState& s = form_.state;
  s.ElOffSet = s.ElSource - s.ElInd;
  form_.display.setCaption(QStringLiteral("Panel24"), offsetText(s.ElOffSet));
}

void ManualControl::setMeasuredOffsets(ext azDeg, ext elDeg) {
  TrackingState& s = form_.state;
  s.AzOffSet = azDeg;
  s.ElOffSet = elDeg;
  form_.display.setCaption(QStringLiteral("Panel21"), offsetText(s.AzOffSet));
  form_.display.setCaption(QStringLiteral("Panel24"), offsetText(s.ElOffSet));
  if (!s.AzOffSetOn) Panel33Click();
  if (!s.ElOffSetOn) Panel34Click();
}

void ManualControl::Panel21DblClick() {
  form_.state.AzOffSet = 0;
  form_.display.setCaption(QStringLiteral("Panel21"), QStringLiteral("0.0"));
}

void ManualControl::Panel24DblClick() {
  form_.state.ElOffSet = 0;
  form_.display.setCaption(QStringLiteral("Panel24"), QStringLiteral("0.0"));
}

namespace {
void toggleOffsetSwitch(DisplayModel& d, const QString& panel, bool& on) {
  on = !on;
  d.setCaption(panel, on ? QStringLiteral("On") : QStringLiteral("Off"));
  d.setColor(panel, on ? colors::Red : colors::Blue);
}
}  // namespace

void ManualControl::Panel33Click() {
  toggleOffsetSwitch(form_.display, QStringLiteral("Panel33"), form_.state.AzOffSetOn);
}

void ManualControl::Panel34Click() {
  toggleOffsetSwitch(form_.display, QStringLiteral("Panel34"), form_.state.ElOffSetOn);
}

}  // namespace skyfollow
