#pragma once
// A minute of Moon motion as the tracking cycle sees it: the home echo
// Doppler D and the home-to-DX Doppler Dhd, from the
// program's ephemeris, for Parkes and Boston at 10368 MHz. And helpers that
// read a Hamlib radio's frequencies back the way an operator would see them.

#include <hamlib/rig.h>

#include <cmath>
#include <vector>

#include "core/precise_ephemeris.h"
#include "radio/radio_report.h"

namespace skyfollow::test {

struct MoonStep {
  qint64 ms;        // time since the start
  double dHz;       // home echo Doppler
  double dhdHz;     // home-to-DX Doppler (rounded as the main window shows it)
};

// Every `stepS` seconds over one minute (the dummy radio takes 20 ms per
// call, so the tests sample the minute rather than run every cycle).
inline std::vector<MoonStep> moonMinute(int stepS = 10, double bandMHz = 10368) {
  PreciseEphemeris eph;
  std::vector<MoonStep> steps;
  for (int second = 0; second <= 60; second += stepS) {
    auto doppler = [&](double lat, double lon, double h) {
      eph.DataToDLL(2025, 3, 14, 12, 0, second, h, lat, lon, 0, 0, bandMHz);
      return eph.GetDoppler();
    };
    const double home = doppler(-32.998370, 148.263520, 400);
    const double dx = doppler(42.5, -71.0, 20);
    steps.push_back({second * 1000LL, home, std::nearbyint(home / 2 + dx / 2)});
  }
  return steps;
}

inline TuneRequest request(DopplerMode mode, const MoonStep& s, long double txKHz = 18.0L,
                           long double rxKHz = 21.0L, double bandMHz = 10368) {
  TuneRequest r;
  r.mode = mode;
  r.in = DopplerInput{bandMHz, txKHz, rxKHz, s.dHz, s.dhdHz};
  r.dxValid = true;
  return r;
}

// The radio's receive (current VFO) and split transmit frequency, in Hz.
inline double radioRx(RIG* rig) {
  freq_t f = 0;
  rig_get_freq(rig, RIG_VFO_CURR, &f);
  return f;
}

inline double radioTx(RIG* rig, vfo_t txVfo) {
  freq_t f = 0;
  rig_get_split_freq(rig, txVfo, &f);
  return f;
}

}  // namespace skyfollow::test
