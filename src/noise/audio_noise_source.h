#pragma once
// AudioNoiseSource: the receiver's audio from a sound input (Qt Multimedia:
// PulseAudio on Linux), measured by a BandPowerIntegrator.
//
// The input is chosen by its description (what inputNames() lists and the
// window's chooser shows) or its id; an empty choice takes the default input.
// Qt lists no PulseAudio monitor sources ("Monitor of ..."): to measure what a
// sink plays, pipe `parec -d <sink>.monitor` into a PcmStreamSource, or put a
// module-remap-source over the monitor.
// The capture runs on a thread of its own: the QAudioSource is created, read
// and closed there, and every reading reaches the owning thread through its
// event loop. The input is opened as 48 kHz mono float, else 48 kHz mono
// 16-bit, else in the device's preferred format, converted to float; of
// several channels the first (left) is measured, since a mix of two
// channels' independent noises would not step by the same dB as each.
//
// `failed` is called once, and the source has stopped, when:
//  - there is no input, or none with the chosen name ("No audio input ...");
//  - the input cannot be opened;
//  - the input goes away during a run (the audio system reports an error or
//    drops the device from its list, which is also looked at twice a second
//    since Qt 6.4 does not always announce the change) or delivers no sound
//    for kSilenceS.
//
// start() and stop() return at once; the destructor waits for the capture
// thread to close the input.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include "noise/noise_source.h"

namespace skyfollow::noise {

class AudioNoiseSource : public QObject, public NoiseSource {
 public:
  static constexpr double kSilenceS = 5.0;  // no data this long from a running input: lost

  // `input`: an input's description or id; empty: the default input.
  explicit AudioNoiseSource(QString input = {}, QObject* parent = nullptr);
  ~AudioNoiseSource() override;

  // The descriptions of the computer's sound inputs, for the chooser.
  static QStringList inputNames();

  QString name() const override;
  void start() override;
  void stop() override;
  bool running() const override { return running_; }
  void setIntegrationS(double seconds) override;
  double integrationS() const override { return integrationS_; }

  // Used from the next start().
  void setInput(const QString& input) { input_ = input; }
  const QString& input() const { return input_; }
  // The measured band (300 .. 2700 Hz unless set); takes effect at once.
  void setBand(double lowHz, double highHz);
  double lowHz() const { return lowHz_; }
  double highHz() const { return highHz_; }

 private:
  class Capture;
  friend class Capture;
  void finish(int session, const QString& message);
  void opened(int session, const QString& description);
  void retireCapture();

  QString input_;
  QString description_;  // of the input opened last
  double integrationS_ = 1.0;
  double lowHz_ = 300, highHz_ = 2700;
  bool running_ = false;
  int session_ = 0;
  QThread thread_;
  Capture* capture_ = nullptr;  // lives on thread_
};

}  // namespace skyfollow::noise
