#include "noise/band_power_integrator.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace skyfollow::noise {

BandPowerIntegrator::BandPowerIntegrator(double sampleRateHz)
    : power_(sampleRateHz), nowUtcMs_([] { return QDateTime::currentMSecsSinceEpoch(); }) {}

void BandPowerIntegrator::setSampleRate(double hz) {
  power_.setSampleRate(hz);
  restart();
}

double BandPowerIntegrator::clampIntegrationS(double seconds) {
  return std::clamp(std::isfinite(seconds) ? seconds : 1.0, kMinIntegrationS, kMaxIntegrationS);
}

void BandPowerIntegrator::setClipFraction(double fraction) {
  clipFraction_ = std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0);
}

void BandPowerIntegrator::setIntegrationS(double seconds) {
  integrationS_ = clampIntegrationS(seconds);
  if (collected_ == 0) current_ = integrationS_;
}

std::int64_t BandPowerIntegrator::samplesPerIntegration() const {
  return std::max<std::int64_t>(1, std::llround(current_ * power_.sampleRate()));
}

void BandPowerIntegrator::restart() {
  power_.reset();
  collected_ = 0;
  current_ = integrationS_;
}

void BandPowerIntegrator::push(const float* samples, std::size_t count, std::vector<NoiseReading>& out) {
  while (count > 0) {
    const auto room = static_cast<std::size_t>(samplesPerIntegration() - collected_);
    const std::size_t n = std::min(count, room);
    power_.push(samples, n);
    collected_ += static_cast<std::int64_t>(n);
    samples += n;
    count -= n;
    if (collected_ >= samplesPerIntegration()) {
      NoiseReading r = readingOf(power_.take(), current_, clipFraction_);
      r.utcMs = nowUtcMs_();
      out.push_back(r);
      collected_ = 0;
      current_ = integrationS_;
    }
  }
}

NoiseReading BandPowerIntegrator::readingOf(const BandPower::Totals& totals, double integrationS,
                                            double clipFraction) {
  NoiseReading r;
  r.integrationS = integrationS;
  r.linear = totals.meanPower();
  r.dB = r.linear > 0 ? 10 * std::log10(r.linear) : -300.0;
  const double clippedShare =
      totals.samples > 0 ? static_cast<double>(totals.clipped) / static_cast<double>(totals.samples) : 0;
  if (totals.clipped > 0 && clippedShare > clipFraction)
    r.quality = ReadingQuality::Clipped;
  else if (totals.peak == 0 || totals.frames == 0 || r.linear < kSilentPower)
    r.quality = ReadingQuality::Silent;
  else
    r.quality = ReadingQuality::Good;
  return r;
}

}  // namespace skyfollow::noise
