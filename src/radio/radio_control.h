#pragma once
// RadioControl: the GUI thread's handle on the radio. It owns the radio
// thread and its worker; `update` and `configure` are queued to it and never
// wait for the radio. The worker's reports come back on the GUI thread as
// `reported`. The thread starts with the first radio that is set up.

#include <QObject>
#include <QThread>
#include <functional>

#include "radio/radio_report.h"
#include "radio/radio_settings.h"
#include "radio/rig_driver.h"

namespace skyfollow {

class RadioWorker;

class RadioControl : public QObject {
  Q_OBJECT

 public:
  RadioControl();
  ~RadioControl() override;

  // New radio settings: the radio is closed and opened anew.
  void configure(const RadioSettings& settings);
  // This cycle's frequencies and Doppler figures.
  void update(const TuneRequest& request);
  // Reads the radio's signal strength on the radio thread; `done` is called
  // on this object's thread with the outcome (dB over S9 when Ok, else why not).
  using StrengthDone = std::function<void(RigStatus status, double dBOverS9, const QString& error)>;
  void readStrength(StrengthDone done);

  const RadioSettings& settings() const { return settings_; }
  const RadioReport& lastReport() const { return last_; }

 signals:
  void reported(const skyfollow::RadioReport& report);

 private:
  QThread thread_;
  bool started_ = false;
  RadioWorker* worker_;
  RadioSettings settings_;
  RadioReport last_;
};

}  // namespace skyfollow
