#pragma once
// SkyAudio: the receiver's audio for the simulated sky, written in real time
// to a file, FIFO or standard output and/or played into a PulseAudio sink.
//
// The audio is Gaussian white noise, raw signed 16-bit little-endian mono
// PCM at 48 kHz, whose power is proportional to SkyModel::systemK at the
// indicator position last given to setIndicator() (the dish itself points at
// indicator + the model's pointing error). Level: cold sky at the zenith is
// levelDbfs rms (relative to full-scale amplitude 32768); samples are drawn
// from a Gaussian cut at 4.5 sigma, so nothing clips as long as level + Y +
// 13.1 dB stays below 0 dBFS. When the largest Y the model can give (the Sun
// on the beam) would break that, the level is lowered to fit, once, with a
// warning through the log.
//
// A worker thread owns the model and the outputs and writes one block every
// 20 ms (960 samples), paced by the steady clock; after a stall of more than
// 200 ms it resumes at the present instead of bursting. Writes never block
// that thread for long and never the caller's: a block is written only when
// poll() says the output can take it (a pipe or FIFO then takes 1920 bytes
// whole, being below PIPE_BUF), otherwise it is dropped and counted, so a
// slow reader loses audio rather than stalling anything. A FIFO is opened
// once a reader is there (tried every block); when its reader goes (EPIPE;
// SIGPIPE must be ignored by the process) it is closed, reported once, and
// waits for the next reader the same way (a noise input stopped and started
// again). Any other output whose reader has gone or that fails is closed and
// reported once; the others go on.
//
// The PulseAudio sink is fed through `pacat --playback --format=s16le
// --rate=48000 --channels=1 -d NAME` on a pipe; a program under test then
// records the sink's monitor ("NAME.monitor"). The pipe to pacat is kept to
// 8 KiB so that the sound lags the antenna by less than ~100 ms; pacat's
// start-up (about a second) costs dropped blocks, which are counted.

#include <QDateTime>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "noise/sky_model.h"

namespace skyfollow::noise {

struct SkyAudioOptions {
  QString outPath;           // file or FIFO path, "-" standard output; empty: none
  QString sinkName;          // PulseAudio sink; empty: none
  double levelDbfs = -30;    // cold-sky rms
  qint64 clockOffsetMs = 0;  // simulated UTC = system UTC + offset
};

class SkyAudio {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kBlockSamples = 960;  // 20 ms

  SkyAudio(SkyModelOptions sky, SkyAudioOptions audio, std::function<void(const QString&)> log);
  ~SkyAudio();  // stops
  SkyAudio(const SkyAudio&) = delete;
  SkyAudio& operator=(const SkyAudio&) = delete;

  // Starts the worker thread; the level is settled before it returns.
  void start();
  void stop();
  // Where the rotator's indicator stands now; any thread.
  void setIndicator(double azDeg, double elDeg);
  // The cold-sky level in use (after any lowering for headroom).
  double levelDbfs() const { return level_; }
  // Blocks dropped because an output could not take them.
  qint64 droppedBlocks() const { return dropped_.load(); }

  // rms in sample units for a system noise temperature, given the cold-sky
  // reference temperature and level.
  static double rmsFor(double systemK, double coldK, double levelDbfs);

 private:
  struct Output;
  void run();
  void writeBlock(Output& out, const char* data, size_t bytes);

  SkyModelOptions skyOptions_;
  SkyAudioOptions opt_;
  std::function<void(const QString&)> log_;
  double level_ = -30;
  std::mutex indicatorMutex_;
  double azDeg_ = 0, elDeg_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<qint64> dropped_{0};
  std::thread thread_;
};

}  // namespace skyfollow::noise
