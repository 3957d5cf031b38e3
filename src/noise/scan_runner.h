#pragma once
// ScanRunner: runs a Y-factor run or a pointing scan through the tracking
// controller while the source is tracked, on the GUI thread, one small step
// per call; it never waits.
//
// For each planned point it puts the offset into the tracking record's scan
// offsets (ScanAzOffDeg, ScanElOffDeg: added to the tracking targets by every
// tracking decision), waits until the decision says the antenna has arrived
// and the indicator has stood still for settleS, then collects the noise
// readings of integrationS (readings that began before the antenna settled are
// dropped; Silent or Clipped readings are not used, and a point that gets no
// good reading within a few integrations ends the run: "The receiver's audio
// is clipped: ..."), records a ScanSample and moves on. At the end, or when
// stopped, the scan offsets go back to zero so the antenna returns to the
// source, and `finished` is called once.
//
// Stopped by: stop() (STOP, the window's Stop), Auto Track switched off, the
// rotator lost (rotatorOk false), the noise source failing, a park or heading
// move, the tracked source changed. Each ends the run with one message.

#include <QString>
#include <functional>
#include <optional>

#include "noise/noise_reading.h"
#include "noise/scan_plan.h"
#include "noise/scan_sample.h"

namespace skyfollow {
class FormCore;
}

namespace skyfollow::noise {

class ScanRunner {
 public:
  // What the runner needs from the world, injected by the composition root.
  struct Hooks {
    std::function<bool()> arrived;       // the latest tracking decision has the antenna inside both windows
    std::function<bool()> rotatorOk;     // the rotator link answers
    std::function<void()> autoTrackOn;   // switch Auto Track on (the run's start)
    std::function<void()> motorsOff;     // all motors off (a run that ends on a fault)
    std::function<std::int64_t()> nowUtcMs;
  };

  ScanRunner(FormCore& form, Hooks hooks);

  // Starts a run on the source tracked now. Returns the refusal (empty when
  // started): no source tracked, source below the horizon, a point beyond the
  // horizon or a limit, a run already going.
  QString start(RunKind kind, const ScanSettings& settings, const horizon::HorizonSettings& horizon);
  void stop(const QString& why);  // ends a running run: offsets to zero, message `why`

  // Calls from the composition root: every tracking cycle, and each noise reading.
  void tick();
  void onReading(const NoiseReading& r);
  void onSourceFailed(const QString& message);

  bool running() const { return running_; }
  RunKind kind() const { return kind_; }
  // Progress for the window: points done / planned.
  int done() const { return static_cast<int>(samples_.size()); }
  int planned() const { return static_cast<int>(plan_.size()); }
  const ScanSamples& samples() const { return samples_; }

  // A new sample (for the live plot), and the end of the run: `completed`
  // true when every point was measured; else `message` says why it ended.
  std::function<void(const ScanSample&)> sampled;
  std::function<void(RunKind kind, const ScanSamples& samples, bool completed, const QString& message)> finished;

 private:
  FormCore& form_;
  Hooks hooks_;
  bool running_ = false;
  RunKind kind_ = RunKind::CrossScan;
  std::vector<PlannedPoint> plan_;
  ScanSamples samples_;
};

}  // namespace skyfollow::noise
