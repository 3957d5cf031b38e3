#pragma once
// RadioSettings: which radio the Doppler control talks to and how.
//
// The radio is any Hamlib model on a serial device, or rigctld at
// host:port through Hamlib's network model (2). A transverter is described
// per band by its local oscillator: the radio's dial = the frequency on the
// air minus the oscillator. An oscillator above the band (dial = LO - air)
// turns the dial round: tuning up on the air tunes the dial down.
//
// Worked example: 10368 MHz with a 144 MHz IF, LO 10224 MHz. Air 10368.018
// MHz is 144.018 MHz on the dial; with LO 10512 MHz it is 144.018 MHz too,
// and 10368.019 MHz becomes 144.017 MHz.

#include <QMap>
#include <QString>

#include "radio/doppler_mode.h"

namespace skyfollow {

inline constexpr int kRigModelNone = 0;     // no radio set up
inline constexpr int kRigModelDummy = 1;    // Hamlib's dummy radio
inline constexpr int kRigModelNetwork = 2;  // rigctld at host:port

struct RadioSettings {
  int model = kRigModelNone;
  QString port;             // serial device, or host:port for the network model
  int baudRate = 0;         // 0: the model's own speed
  DopplerMode mode = DopplerMode::Off;
  int stepHz = 0;           // 0: 1 Hz from 1296 MHz up, 10 Hz below
  int intervalMs = 250;     // at most one update per interval
  bool followDial = true;   // a moved receive dial becomes the new receive frequency
  int retryMs = 3000;       // a silent radio is tried again after this (not saved)
  QMap<int, long double> loMHz;  // band MHz -> transverter local oscillator, MHz

  bool operator==(const RadioSettings&) const = default;

  // Smallest change worth sending on band `bandMHz`.
  int effectiveStepHz(long double bandMHz) const;
  // Local oscillator of the band in Hz; 0 without a transverter.
  long double loHz(long double bandMHz) const;
  // Dial frequency for a frequency on the air, and back, in Hz.
  long double dialHz(long double bandMHz, long double airHz) const;
  long double airHz(long double bandMHz, long double dialHz) const;
};

}  // namespace skyfollow
