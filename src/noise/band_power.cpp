#include "noise/band_power.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <numbers>

namespace skyfollow::noise {

namespace {

// FFTW's planner keeps process-wide state; plans are made and freed under this lock.
std::mutex& plannerLock() {
  static std::mutex lock;
  return lock;
}

int frameSizeFor(double rateHz) {
  if (rateHz >= 44100) return 4096;
  // The power of two nearest to 85 ms.
  const double target = rateHz * 0.085;
  int n = 256;
  while (n * 2 <= target * std::numbers::sqrt2) n *= 2;
  return n;
}

}  // namespace

BandPower::BandPower(double sampleRateHz, double lowHz, double highHz) : lowHz_(lowHz), highHz_(highHz) {
  setSampleRate(sampleRateHz);
}

BandPower::~BandPower() { freePlan(); }

void BandPower::setSampleRate(double hz) {
  rateHz_ = std::clamp(std::isfinite(hz) ? hz : 48000.0, 8000.0, 384000.0);
  const int size = frameSizeFor(rateHz_);
  if (size != size_ || !plan_) {
    freePlan();
    size_ = size;
    makePlan();
  }
  updateBins();
  reset();
}

void BandPower::setBand(double lowHz, double highHz) {
  const double nyquist = rateHz_ / 2;
  lowHz = std::clamp(std::isfinite(lowHz) ? lowHz : 0.0, 0.0, nyquist);
  highHz = std::clamp(std::isfinite(highHz) ? highHz : nyquist, 0.0, nyquist);
  lowHz_ = std::min(lowHz, highHz);
  highHz_ = std::max(lowHz, highHz);
  updateBins();
}

void BandPower::updateBins() {
  const double binHz = rateHz_ / size_;
  const int last = size_ / 2;
  firstBin_ = std::clamp(static_cast<int>(std::ceil(lowHz_ / binHz)), 0, last);
  lastBin_ = std::clamp(static_cast<int>(std::floor(highHz_ / binHz)), firstBin_, last);
}

void BandPower::makePlan() {
  window_.resize(size_);
  double sumSquares = 0;
  for (int n = 0; n < size_; ++n) {
    // Periodic Hann window: the overlapped frames add up to a constant.
    window_[n] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * n / size_));
    sumSquares += double(window_[n]) * window_[n];
  }
  scale_ = 2.0 / (size_ * sumSquares);
  history_.assign(size_, 0.0f);
  std::lock_guard guard(plannerLock());
  in_ = fftwf_alloc_real(size_);
  auto* out = fftwf_alloc_complex(size_ / 2 + 1);
  out_ = out;
  plan_ = fftwf_plan_dft_r2c_1d(size_, in_, out, FFTW_ESTIMATE);
}

void BandPower::freePlan() {
  if (!plan_ && !in_ && !out_) return;
  std::lock_guard guard(plannerLock());
  if (plan_) fftwf_destroy_plan(static_cast<fftwf_plan>(plan_));
  fftwf_free(in_);
  fftwf_free(out_);
  plan_ = nullptr;
  in_ = nullptr;
  out_ = nullptr;
}

void BandPower::push(const float* samples, std::size_t count) {
  totals_.samples += static_cast<std::int64_t>(count);
  float peak = static_cast<float>(totals_.peak);
  std::int64_t clipped = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const float a = std::fabs(samples[i]);
    peak = std::max(peak, a);
    clipped += a >= static_cast<float>(kClipLevel) ? 1 : 0;
  }
  totals_.peak = peak;
  totals_.clipped += clipped;

  const auto size = static_cast<std::size_t>(size_);
  while (count > 0) {
    const std::size_t n = std::min(count, size - filled_);
    std::memcpy(history_.data() + filled_, samples, n * sizeof(float));
    filled_ += n;
    samples += n;
    count -= n;
    if (filled_ == size) {
      finishFrame();
      const std::size_t hop = size / 2;
      std::memmove(history_.data(), history_.data() + hop, (size - hop) * sizeof(float));
      filled_ = size - hop;
    }
  }
}

void BandPower::finishFrame() {
  for (int n = 0; n < size_; ++n) in_[n] = history_[n] * window_[n];
  fftwf_execute(static_cast<fftwf_plan>(plan_));
  const auto* out = static_cast<const fftwf_complex*>(out_);
  double sum = 0;
  for (int k = firstBin_; k <= lastBin_; ++k) sum += double(out[k][0]) * out[k][0] + double(out[k][1]) * out[k][1];
  totals_.powerSum += sum * scale_;
  ++totals_.frames;
}

BandPower::Totals BandPower::take() {
  const Totals t = totals_;
  totals_ = Totals{};
  return t;
}

void BandPower::reset() {
  totals_ = Totals{};
  filled_ = 0;
}

}  // namespace skyfollow::noise
