#pragma once
// RadioWorker: the Doppler tuner and its Hamlib radio, living on the radio
// thread. Only that thread touches them, so nothing is locked: requests
// arrive as queued calls, the latest one wins (a slow radio never builds a
// queue of stale frequencies), and every change of state goes back as the
// `reported` signal.

#include <QElapsedTimer>
#include <QObject>
#include <memory>

#include "radio/doppler_tuner.h"
#include "radio/radio_settings.h"
#include "radio/rig_driver.h"

namespace skyfollow {

class RadioWorker : public QObject {
  Q_OBJECT

 public:
  RadioWorker();
  ~RadioWorker() override;

  // Both run on the radio thread (queued from RadioControl).
  void configure(const RadioSettings& settings);
  void submit(const TuneRequest& request);
  // Closes the radio; the last call before the thread ends.
  void shutDown();
  // The radio's signal strength in dB over S9, when its link is open (the
  // Doppler control is on and the radio answers); `error` says why not.
  RigStatus readStrength(double& dBOverS9, QString& error);

 signals:
  void reported(const skyfollow::RadioReport& report);

 private:
  void process();

  std::unique_ptr<RigDriver> driver_;
  std::unique_ptr<DopplerTuner> tuner_;
  TuneRequest pending_;
  bool scheduled_ = false;
  RadioReport last_;
  QElapsedTimer clock_;
};

}  // namespace skyfollow
