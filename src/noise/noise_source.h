#pragma once
// NoiseSource: where the noise meter gets its levels: the receiver's audio
// from a sound input, raw PCM from a file or pipe, or the radio's signal
// strength through the Hamlib radio link.
//
// Every implementation does its slow work (audio callbacks, FFTs, Hamlib
// calls, reading a pipe) off the GUI thread and delivers results on the
// thread that owns the object (the GUI thread) through the two callbacks.
// start() and stop() never block.

#include <QString>
#include <functional>

#include "noise/noise_reading.h"

namespace skyfollow::noise {

class NoiseSource {
 public:
  virtual ~NoiseSource() = default;

  // What the window shows as the source ("Audio: Monitor of Null Output", "Radio S-meter").
  virtual QString name() const = 0;
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual bool running() const = 0;
  // 0.1 .. 5 s; values outside are clamped. Takes effect from the next integration.
  virtual void setIntegrationS(double seconds) = 0;
  virtual double integrationS() const = 0;

  // One call per finished integration while running.
  std::function<void(const NoiseReading&)> reading;
  // The source could not start or was lost (no device, device vanished, pipe
  // closed, radio gone): one call with a message a person can act on; the
  // source has stopped when it is called and calls nothing more until started again.
  std::function<void(const QString& message)> failed;
};

}  // namespace skyfollow::noise
