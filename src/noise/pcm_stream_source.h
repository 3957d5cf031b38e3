#pragma once
// PcmStreamSource: the receiver's audio as raw PCM (signed 16-bit
// little-endian, mono, 48 kHz unless set) from a file or a named pipe (FIFO):
// the simulator's receiver audio, or `arecord -t raw -f S16_LE -c 1 -r 48000`
// / `parec --format=s16le --channels=1 --rate=48000` written into a FIFO.
//
// A worker thread reads the stream (non-blocking, polled, so that stop()
// ends it at once even while no writer is connected) and measures it with a
// BandPowerIntegrator; the readings reach the owning thread through its event
// loop.
//
// Ends of the stream:
//  - a FIFO without a writer yet is waited for, without limit (the simulator
//    may start after the meter);
//  - a FIFO whose writer closes it: `failed` ("The noise stream ... ended"),
//    unless keepWaiting is set: then the FIFO is waited on for the next
//    writer (a simulator restarted), the integration under way is dropped;
//  - a regular file is read at the pace of its sample rate (a recording plays
//    in real time) and `failed` at its end ("... ended at the end of the file").
// A stream that cannot be opened fails at once.

#include <QObject>
#include <QString>
#include <atomic>
#include <thread>

#include "noise/noise_source.h"

namespace skyfollow::noise {

class PcmStreamSource : public QObject, public NoiseSource {
 public:
  explicit PcmStreamSource(QString path, QObject* parent = nullptr);
  ~PcmStreamSource() override;

  QString name() const override;
  void start() override;
  void stop() override;
  bool running() const override { return running_; }
  void setIntegrationS(double seconds) override;
  double integrationS() const override { return integrationS_; }

  // Take effect at the next start().
  void setSampleRate(int hz);
  int sampleRate() const { return rateHz_; }
  void setBand(double lowHz, double highHz);
  void setKeepWaiting(bool keep) { keepWaiting_ = keep; }
  bool keepWaiting() const { return keepWaiting_; }
  const QString& path() const { return path_; }

 private:
  struct Settings {
    QString path;
    int rateHz;
    double lowHz, highHz;
    bool keepWaiting;
  };
  void run(Settings settings, int session);
  void finish(int session, const QString& message);
  void joinWorker();

  QString path_;
  int rateHz_ = 48000;
  double lowHz_ = 300, highHz_ = 2700;
  double integrationS_ = 1.0;
  bool keepWaiting_ = false;
  bool running_ = false;
  int session_ = 0;
  std::thread worker_;
  int wakeFd_ = -1;                      // eventfd: tells the worker to end
  std::atomic<double> pendingIntegrationS_{1.0};
};

}  // namespace skyfollow::noise
