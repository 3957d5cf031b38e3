#pragma once
// BandPowerIntegrator: turns a stream of audio samples into one NoiseReading
// per integration time (0.1 .. 5 s), through a BandPower.
//
// An integration ends after integrationS * rate samples; its reading is the
// mean band power of the frames finished inside it, in full-scale units
// (linear), with 10*log10 of it as dB. Quality:
//   Clipped  more than clipFraction() of its samples at full scale
//            (default 0: a single clipped sample spoils the integration, since a
//            receiver chain touching full scale no longer adds powers linearly
//            and the Sun's rise needs headroom anyway);
//   Silent   every sample exactly zero, or band power below kSilentPower
//            (an rms of 1e-6 full scale, far below a 16-bit converter's own
//            noise: a muted or disconnected input);
//   Good     otherwise.
// A new integration time takes effect from the next integration.
//
// Used by one thread (the audio or stream worker).

#include <cstdint>
#include <functional>
#include <vector>

#include "noise/band_power.h"
#include "noise/noise_reading.h"

namespace skyfollow::noise {

class BandPowerIntegrator {
 public:
  static constexpr double kMinIntegrationS = 0.1;
  static constexpr double kMaxIntegrationS = 5.0;
  static constexpr double kSilentPower = 1e-12;  // (1e-6 full scale)^2

  explicit BandPowerIntegrator(double sampleRateHz = 48000);

  BandPower& bandPower() { return power_; }
  const BandPower& bandPower() const { return power_; }

  // Rate of the samples pushed; restarts the integration.
  void setSampleRate(double hz);
  void setBand(double lowHz, double highHz) { power_.setBand(lowHz, highHz); }
  // Clamped to 0.1 .. 5 s; at once when no sample of the integration has come yet.
  void setIntegrationS(double seconds);
  static double clampIntegrationS(double seconds);
  double integrationS() const { return integrationS_; }
  // Share of clipped samples an integration tolerates (0 .. 1).
  void setClipFraction(double fraction);
  double clipFraction() const { return clipFraction_; }
  // Where a reading's time comes from (default: the system clock, UTC ms).
  void setClock(std::function<std::int64_t()> nowUtcMs) { nowUtcMs_ = std::move(nowUtcMs); }

  // Feeds samples; every integration finished on the way is appended to `out`.
  void push(const float* samples, std::size_t count, std::vector<NoiseReading>& out);
  // Drops the integration under way.
  void restart();

  // The reading for the given totals and integration length (the rules above).
  static NoiseReading readingOf(const BandPower::Totals& totals, double integrationS, double clipFraction);

 private:
  std::int64_t samplesPerIntegration() const;

  BandPower power_;
  double integrationS_ = 1.0;
  double current_ = 1.0;  // length of the integration under way
  double clipFraction_ = 0;
  std::int64_t collected_ = 0;
  std::function<std::int64_t()> nowUtcMs_;
};

}  // namespace skyfollow::noise
