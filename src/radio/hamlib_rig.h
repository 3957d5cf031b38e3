#pragma once
// HamlibRig: RigDriver over Hamlib's rig API, for any model Hamlib knows.
// The serial device (or host:port for the network model) and speed come
// from RadioSettings. Receive is the radio's current VFO; with split on,
// transmit is VFO B. Hamlib's frequency cache is switched off so that a dial
// the operator moved is seen at once.

#include <QList>

#include "radio/radio_settings.h"
#include "radio/rig_driver.h"

struct s_rig;

namespace skyfollow {

// A radio model Hamlib knows.
struct RigModelInfo {
  int model = 0;
  QString maker;
  QString name;
};

// Readies Hamlib for use by this process (quiet traces, "C" numbers for the
// C library); call it on the GUI thread before the radio thread starts.
void prepareHamlib();

// Every model of the installed Hamlib, by number.
QList<RigModelInfo> knownRigModels();

class HamlibRig : public RigDriver {
 public:
  explicit HamlibRig(RadioSettings settings);
  ~HamlibRig() override;
  HamlibRig(const HamlibRig&) = delete;
  HamlibRig& operator=(const HamlibRig&) = delete;

  bool open(QString& error) override;
  void close() override;
  bool isOpen() const override { return rig_ != nullptr; }

  RigStatus enableSplit() override;
  RigStatus setRxFreq(double hz) override;
  RigStatus rxFreq(double& hz) override;
  RigStatus setTxFreq(double hz) override;
  RigStatus txFreq(double& hz) override;
  RigStatus ptt(bool& transmitting) override;
  RigStatus strength(double& dBOverS9) override;
  QString lastError() const override { return lastError_; }

  // The open Hamlib handle (null when closed), for tests that play the operator.
  s_rig* handle() const { return rig_; }

 private:
  RigStatus status(int hamlibCode, const char* call);

  RadioSettings settings_;
  s_rig* rig_ = nullptr;
  QString lastError_;
};

}  // namespace skyfollow
