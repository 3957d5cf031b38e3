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
// move, the tracked source changed. Each ends the run with one message. Auto
// Track is left as it is (on: the antenna goes back to the source); only the
// rotator's loss calls motorsOff.
//
// A sample's offsets are those of the raw indicator (AzInd, ElInd, without
// "Az Off Set" / "El Off Set") from the source, so a beam's peak found at
// (az, el) says the antenna points right with the offsets set to (-az, -el),
// whatever offsets were on during the scan.

#include <QString>
#include <cstdint>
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
  // arrived, rotatorOk and nowUtcMs are needed; the others may stay empty.
  struct Hooks {
    std::function<bool()> arrived;       // the latest tracking decision has the antenna inside both windows
    std::function<bool()> rotatorOk;     // the rotator link answers
    std::function<void()> autoTrackOn;   // switch Auto Track on (the run's start)
    std::function<void()> motorsOff;     // all motors off (a run that ends on a fault)
    std::function<std::int64_t()> nowUtcMs;
    // Optional: where the tracked source will stand at `utcMs` (false when
    // unknown). start() checks the run against the source's position at its
    // end too; without it the position at the start stands for both.
    std::function<bool(std::int64_t utcMs, double& azDeg, double& elDeg)> sourceAt;
  };

  // Speeds the length of a run is estimated with (a slow EME rotator).
  static constexpr double kAssumedAzSpeedDegPerS = 0.2;
  static constexpr double kAssumedElSpeedDegPerS = 0.15;
  // An antenna that stands still this long without reaching its point ends
  // the run (while it moves, however long a first move takes, it does not).
  static constexpr std::int64_t kSettleTimeoutMs = 120'000;
  // A settled point that gets no good reading within this (plus ten
  // integrations) ends the run.
  static constexpr std::int64_t kReadingTimeoutMs = 30'000;
  // Integrations of Silent or Clipped readings in a row that end the run.
  static constexpr int kBadIntegrations = 3;

  ScanRunner(FormCore& form, Hooks hooks);

  // Starts a run on the source tracked now. Returns the refusal (empty when
  // started): no source tracked (a park or heading move runs), source below
  // the horizon, a point beyond the horizon or a limit (a Y-factor run takes
  // its cold sky on the other side when only that side is free), settings
  // out of range, the rotator not answering, a run already going. A run
  // that starts switches Auto Track on.
  QString start(RunKind kind, const ScanSettings& settings, const horizon::HorizonSettings& horizon);
  void stop(const QString& why);  // ends a running run: offsets to zero, message `why`

  // Calls from the composition root: every tracking cycle (after the
  // tracking decision), and each noise reading.
  void tick();
  void onReading(const NoiseReading& r);
  void onSourceFailed(const QString& message);

  bool running() const { return running_; }
  RunKind kind() const { return kind_; }
  // Progress for the window: points done / planned.
  int done() const { return static_cast<int>(samples_.size()); }
  int planned() const { return static_cast<int>(plan_.size()); }
  const ScanSamples& samples() const { return samples_; }
  const std::vector<PlannedPoint>& plan() const { return plan_; }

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

  enum class Phase : std::uint8_t { Moving, Integrating };
  // What the program tracks: a change ends the run.
  struct SourceId {
    bool sun = false;
    bool object = false;
    QString objectName;
    bool operator==(const SourceId&) const = default;
  };
  SourceId sourceId() const;
  QString sourceName() const;
  // Why the run must end now, or empty.
  QString endReason(bool& motorsOff) const;
  void applyOffset();      // the present point's offset into the tracking record
  void beginPoint();       // the offset of plan_[index_] set, waiting for the antenna
  void recordPoint(std::int64_t endUtcMs);
  void end(bool completed, const QString& message, bool motorsOff = false);

  ScanSettings settings_;
  SourceId source_;
  std::size_t index_ = 0;
  Phase phase_ = Phase::Moving;
  std::int64_t pointSinceMs_ = 0;  // the point's offset was set
  std::int64_t stillSinceMs_ = 0;  // arrived with the indicator unchanged since
  std::int64_t movedMs_ = 0;       // the indicator last changed
  std::int64_t settledMs_ = 0;
  double lastAzInd_ = 0, lastElInd_ = 0;
  double lastSourceAz_ = 0, lastSourceEl_ = 0;
  // The point's good readings and the antenna's offsets sampled at each.
  int good_ = 0;
  double integratedS_ = 0, badS_ = 0;
  ReadingQuality lastBad_ = ReadingQuality::Good;
  double sumLinear_ = 0, sumDb_ = 0, sumDb2_ = 0;
  double sumAzOff_ = 0, sumAzSkyOff_ = 0, sumElOff_ = 0, sumSourceAzDelta_ = 0, sumSourceEl_ = 0;
  double firstSourceAz_ = 0;
  std::int64_t lastReadingMs_ = 0;
};

}  // namespace skyfollow::noise
