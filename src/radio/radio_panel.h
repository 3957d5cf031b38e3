#pragma once
// RadioPanel: the main window's side of the radio's Doppler control.
//
// Components (the window's own names for them):
// - "DopplerMode", a radio group in the clock panel's corner: the Doppler
//   mode, items in the order of DopplerMode (Off, Own echo, Echo on Rx, DX,
//   Constant on Moon). A choice is saved at once in "SerialPort.ini".
// - "RadioState", a compact indicator: off, connected or not answering (blue,
//   green, red), the mode and the frequencies last sent; a click opens the
//   radio set-up dialog.
//
// After every tracking cycle (and every frequency step) `cycleDone` hands
// the cycle's frequencies and Doppler figures to the radio thread; it never
// waits for the radio. Reports come back on the GUI thread: a radio that
// stops answering gives one error box, and a receive dial the operator moved
// becomes the new receive frequency (RxFreqKHz and "Panel48").

#include <QObject>

#include "radio/radio_control.h"
#include "radio/radio_setup.h"

namespace skyfollow {

class FormCore;

class RadioPanel : public QObject {
  Q_OBJECT

 public:
  explicit RadioPanel(FormCore& form);

  // Reads the radio's section of "SerialPort.ini" in the working folder and
  // connects the radio when a mode is chosen. An unreadable file (which the
  // rotator's settings report) leaves no radio set up.
  void LoadRadioSettings();
  // The cycle's figures: D, the home echo Doppler, and the home-to-DX
  // Doppler (valid while the DX station is shown).
  void cycleDone(long double echoDopplerHz, long double homeDxDopplerHz, bool dxShown);

  void DopplerModeClick();  // a mode was chosen on "DopplerMode"
  void RadioStateClick();   // the indicator: radio set-up

  void setSetupDialog(RadioSetupDialog* dialog) { setup_ = dialog; }
  RadioControl& control() { return control_; }
  const RadioSettings& settings() const { return settings_; }

  // Caption of the indicator for a report.
  static QString stateCaption(const RadioReport& report);

 private:
  void apply(const RadioReport& report);
  void store();

  FormCore& form_;
  RadioControl control_;
  RadioSettings settings_;
  RadioSetupDialog* setup_ = nullptr;
};

}  // namespace skyfollow
