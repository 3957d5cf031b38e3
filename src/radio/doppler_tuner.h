#pragma once
// DopplerTuner: keeps a radio on the frequencies of the chosen Doppler mode.
//
// Each update takes the cycle's request and the time, and talks to the radio
// through a RigDriver (on the caller's thread; it blocks while the radio
// answers). Rules:
// - Off: the radio is closed and never touched.
// - The radio is asked at most once per interval (RadioSettings::intervalMs).
// - While the radio transmits (PTT on) nothing is changed; the frequencies
//   follow when the transmission ends.
// - A frequency is sent only when it moved by at least the step; what is
//   sent is the mode's formula rounded to the hertz on the radio's dial.
// - Where the receive frequency follows Frx (Echo on Rx, DX, Constant on
//   Moon) and followDial is set, a receive dial the operator moved since the
//   last update becomes the new Frx (reported as operatorRxKHz).
// - A radio that stops answering is closed, reported once, and reopened
//   quietly every retry interval until it answers again.

#include <QtGlobal>
#include <optional>

#include "radio/radio_report.h"
#include "radio/radio_settings.h"
#include "radio/rig_driver.h"

namespace skyfollow {

class DopplerTuner {
 public:
  DopplerTuner(RigDriver& driver, RadioSettings settings);

  // One step of the control at monotonic time `nowMs`; returns the state.
  RadioReport update(const TuneRequest& request, qint64 nowMs);
  // Closes the radio (Off, or before the settings change).
  void stop();

  const RadioReport& report() const { return report_; }

 private:
  void connect(qint64 nowMs);
  void lose(const QString& error, qint64 nowMs);
  void forgetSent();
  bool followOperatorDial(const TuneRequest& request, DopplerInput& in);
  void send(const DopplerInput& in, DopplerMode mode);

  RigDriver& driver_;
  RadioSettings settings_;
  RadioReport report_;
  bool errorShown_ = false;
  qint64 nextOpenMs_ = 0;
  std::optional<qint64> lastPollMs_;
  std::optional<long long> sentRxDial_, sentTxDial_;
  std::optional<double> rxDialSeen_;  // the receive dial as read after our last setting
  std::optional<long double> rxOverrideKHz_;  // Frx from the dial until the cycle takes it over
  long double rxOverrideBaseKHz_ = 0;         // the cycle's Frx when the dial moved
};

}  // namespace skyfollow
