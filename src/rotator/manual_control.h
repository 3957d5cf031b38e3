#pragma once
// ManualControl: the operator's direct hold on the rotator. The four arrow
// buttons and keys, STOP, Reset, the Park and Heading switches, the park and
// heading position boxes, and the capture and clearing of the indicator
// offsets. Everything here only changes the motor flags and the shared
// record; the interface link transmits the flags with its next command line.

#include <QChar>
#include <QString>
#include <functional>

#include "core/tracking_state.h"

namespace skyfollow {

class FormCore;
class RotatorBackend;
class TrackingController;

class ManualControl {
 public:
  ManualControl(FormCore& form, TrackingController& controller, RotatorBackend& link);

  // Arrows: each toggles its motor and clears the opposite one of its axis;
  // the Park panel turns blue (a park move in progress goes on).
  void CCW();
  void CW();
  void UpArrow();
  void DownArrow();

  // All motors off, Auto Track off (teal); park and heading moves stay set.
  void STOPClick();
  // Told after every STOP (button, key, remote client), when the motors are off.
  std::function<void()> stopped;
  // The window previews every key: a character stops everything (and still
  // reaches the focused control); the release of an arrow key, F3 or F4 acts.
  // While a text box has the keyboard focus the arrow keys only move its
  // caret: no motor starts because someone edits a number.
  void FormKeyPress(QChar key);
  void FormKeyUp(int virtualKey, bool inTextBox = false);
  // A mouse press on the background or the arrow pad: motors off, Auto Track
  // stays as it is.
  void FormMouseDown();

  void ColorButton1Click();  // Reset the interface link
  void Panel38Click();       // Park on/off (also F4)
  void HeadingClick();       // Heading on/off

  // Key filter of the position boxes Edit1..Edit4: digits and backspace only.
  bool EditKeyPress(const QString& edit, QChar ch) const;
  void Edit1Change();  // ParkAz
  void Edit2Change();  // ParkEl
  void Edit3Change();  // HeadingAz
  void Edit4Change();  // HeadingEl

  void ColorButton2Click();  // capture the azimuth offset (also "Track Offset")
  void ColorButton3Click();  // capture the elevation offset
  // Measured pointing corrections (a scan's fit): both offsets set to these
  // and switched on, so the antenna (indicator + offset) points at the source.
  void setMeasuredOffsets(ext azDeg, ext elDeg);
  void Panel21DblClick();    // clear the azimuth offset
  void Panel24DblClick();    // clear the elevation offset (also Panel56)
  void Panel33Click();       // azimuth offset tracking on/off
  void Panel34Click();       // elevation offset tracking on/off

  // Virtual-key codes handled on key release.
  static constexpr int kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40;
  static constexpr int kKeyF3 = 114, kKeyF4 = 115;

 private:
  // The box's text as a number, or UserError "'<text>' is not a valid
  // floating point value".
  ext boxValue(const QString& edit) const;

  FormCore& form_;
  TrackingController& controller_;
  RotatorBackend& link_;  // the rotator back-end in use
};

}  // namespace skyfollow
