#pragma once
// TuneRequest: what the tracking cycle asks of the radio; RadioReport: what
// the Doppler control did, for the main window's indicator.

#include <QMetaType>
#include <QString>
#include <optional>

#include "radio/doppler_mode.h"

namespace skyfollow {

struct TuneRequest {
  DopplerMode mode = DopplerMode::Off;
  DopplerInput in;
  bool dxValid = false;  // the DX station is shown, so Dhd is this cycle's
};

enum class RadioLink { Off, Connected, Lost };

struct RadioReport {
  RadioLink link = RadioLink::Off;
  DopplerMode mode = DopplerMode::Off;
  bool split = false;         // receive and transmit on two VFOs
  bool transmitting = false;  // PTT on: nothing is changed until it ends
  std::optional<long double> rxHz;  // frequencies on the air last set
  std::optional<long double> txHz;
  // Once, in the report of the update where it happened:
  QString error;                            // the radio stopped answering or cannot be opened
  std::optional<long double> operatorRxKHz;  // the operator moved the receive dial: new RxFreqKHz

  bool operator==(const RadioReport&) const = default;
};

}  // namespace skyfollow

Q_DECLARE_METATYPE(skyfollow::TuneRequest)
Q_DECLARE_METATYPE(skyfollow::RadioReport)
