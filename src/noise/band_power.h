#pragma once
// BandPower: the power of mono audio inside a band of audio frequencies
// (300 .. 2700 Hz unless set), the receiver's noise as the meter measures it.
//
// The samples (full scale = 1.0) are cut into Hann-windowed frames of
// frameSize() points overlapping by half; each frame's single-precision FFT
// (FFTW, r2c) gives |X_k|^2 for the bins whose centre lies inside the band.
// A frame's band power is
//     P = 2 * sum_band |X_k|^2 / (N * sum_n w_n^2)
// which is the mean square of the signal's part inside the band, in full
// scale units: white noise of variance s^2 gives s^2 * (band / (rate / 2)),
// a sine of amplitude A inside the band gives A^2 / 2, whatever the frame
// size. The frames finished since the last take() are averaged.
//
// Alongside, every sample pushed is counted: the total, those at or beyond
// kClipLevel (a receiver driven into the sound card's full scale), and the
// peak magnitude.
//
// Frames are 4096 points at 44.1 kHz and above (85 ms at 48 kHz, 11.7 Hz
// bins); at lower rates the nearest power of two to 85 ms, so that even the
// shortest integration (0.1 s) holds a whole frame.
//
// Not thread-safe: one thread pushes and takes. FFTW's planner is shared by
// the process and not thread-safe, so plans are made and destroyed under one
// process-wide lock; executing a plan needs none.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace skyfollow::noise {

class BandPower {
 public:
  static constexpr double kClipLevel = 0.999;  // |x| at or above this counts as clipped

  // What the samples pushed since the last take() held.
  struct Totals {
    double powerSum = 0;        // sum of the finished frames' band powers
    std::int64_t frames = 0;    // frames finished
    std::int64_t samples = 0;   // samples pushed
    std::int64_t clipped = 0;   // of which at or beyond kClipLevel
    double peak = 0;            // largest |x|
    // The mean band power of the frames (0 without a frame).
    double meanPower() const { return frames > 0 ? powerSum / static_cast<double>(frames) : 0; }
  };

  explicit BandPower(double sampleRateHz = 48000, double lowHz = 300, double highHz = 2700);
  ~BandPower();
  BandPower(const BandPower&) = delete;
  BandPower& operator=(const BandPower&) = delete;

  // A new rate (8 kHz .. 384 kHz, clamped) sizes the frames anew and starts afresh.
  void setSampleRate(double hz);
  double sampleRate() const { return rateHz_; }
  // The band; clamped to 0 .. rate/2 and put in order. Takes effect from the next frame.
  void setBand(double lowHz, double highHz);
  double lowHz() const { return lowHz_; }
  double highHz() const { return highHz_; }
  int frameSize() const { return size_; }
  int hopSize() const { return size_ / 2; }
  // FFT bins counted in the band (at least one).
  int bandBins() const { return lastBin_ - firstBin_ + 1; }

  void push(const float* samples, std::size_t count);
  // The totals since the last take(), and a fresh start of them (the frame
  // being filled carries on).
  Totals take();
  // Forgets the partial frame as well as the totals.
  void reset();

 private:
  void makePlan();
  void freePlan();
  void updateBins();
  void finishFrame();

  double rateHz_ = 48000;
  double lowHz_ = 300;
  double highHz_ = 2700;
  int size_ = 0;
  int firstBin_ = 0, lastBin_ = 0;
  double scale_ = 0;             // 2 / (N * sum w^2)
  std::vector<float> window_;
  std::vector<float> history_;   // the last N samples, oldest first once full
  std::size_t filled_ = 0;       // samples in history_
  float* in_ = nullptr;          // FFTW buffers (aligned)
  void* out_ = nullptr;
  void* plan_ = nullptr;
  Totals totals_;
};

}  // namespace skyfollow::noise
