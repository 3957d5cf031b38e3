#include "noise/scan_runner.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/form_core.h"

namespace skyfollow::noise {

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

// cos(elevation), kept away from zero near the zenith (where start() refuses
// azimuth steps anyway).
double cosEl(double elDeg) {
  return std::max(std::cos(elDeg * kDegToRad), std::cos(kMaxScanElevationDeg * kDegToRad));
}

QString checkSettings(const ScanSettings& s) {
  if (!(s.integrationS >= 0.1 && s.integrationS <= 5))
    return QStringLiteral("The integration time must lie between 0.1 and 5 seconds.");
  if (!(s.pointsPerLeg >= 3 && s.pointsPerLeg <= 41))
    return QStringLiteral("The number of points must lie between 3 and 41.");
  if (!(s.spanBeamwidths >= 0.5 && s.spanBeamwidths <= 10))
    return QStringLiteral("The span must lie between 0.5 and 10 beamwidths.");
  if (!(s.beamwidthDeg >= 0.1 && s.beamwidthDeg <= 30))
    return QStringLiteral("The beamwidth must lie between 0.1 and 30 degrees.");
  if (!(s.settleS >= 0 && s.settleS <= 30))
    return QStringLiteral("The settling time must lie between 0 and 30 seconds.");
  if (!(s.coldSkyAzBeamwidths >= 2 && s.coldSkyAzBeamwidths <= 50))
    return QStringLiteral("The cold sky must lie between 2 and 50 beamwidths off the source.");
  if (!(s.yCycles >= 1 && s.yCycles <= 20))
    return QStringLiteral("The number of Y-factor cycles must lie between 1 and 20.");
  return {};
}

}  // namespace

ScanRunner::ScanRunner(FormCore& form, Hooks hooks) : form_(form), hooks_(std::move(hooks)) {}

ScanRunner::SourceId ScanRunner::sourceId() const {
  const TrackingState& s = form_.state;
  SourceId id{s.SunSelected, s.ObjectTracking, {}};
  if (s.ObjectTracking) id.objectName = form_.display.caption(QStringLiteral("Panel101"));
  return id;
}

QString ScanRunner::sourceName() const {
  const TrackingState& s = form_.state;
  if (s.ObjectTracking) {
    const QString name = form_.display.caption(QStringLiteral("Panel101")).trimmed();
    return name.isEmpty() ? QStringLiteral("The object") : name;
  }
  return s.SunSelected ? QStringLiteral("The Sun") : QStringLiteral("The Moon");
}

QString ScanRunner::start(RunKind kind, const ScanSettings& settings, const horizon::HorizonSettings& horizon) {
  const TrackingState& s = form_.state;
  if (running_) return QStringLiteral("A scan is already running.");
  if (s.ParkOn || s.HeadingOn)
    return QStringLiteral("A park or heading move is running; a scan starts once the antenna follows a source.");
  if (!hooks_.rotatorOk || !hooks_.rotatorOk() || !hooks_.nowUtcMs)
    return QStringLiteral("The rotator is not answering; a scan needs the rotator.");
  if (const QString why = checkSettings(settings); !why.isEmpty()) return why;
  const double az = static_cast<double>(s.AzSource), el = static_cast<double>(s.ElSource);
  if (el < 0)
    return QStringLiteral("%1 is below the horizon (elevation %2 degrees).").arg(sourceName()).arg(el, 0, 'f', 1);

  std::vector<PlannedPoint> plan = planRun(kind, settings);
  const std::int64_t now = hooks_.nowUtcMs();
  const double lengthS = runSeconds(plan, settings, kAssumedAzSpeedDegPerS, kAssumedElSpeedDegPerS);
  double endAz = az, endEl = el;
  if (hooks_.sourceAt) {
    double a = 0, e = 0;
    if (hooks_.sourceAt(now + static_cast<std::int64_t>(lengthS * 1000), a, e)) {
      endAz = a;
      endEl = e;
    }
  }
  QString refusal = refusalOf(plan, az, el, endAz, endEl, horizon);
  if (!refusal.isEmpty() && kind == RunKind::YFactor) {
    // The cold sky may lie on the other side instead.
    std::vector<PlannedPoint> other = plan;
    for (PlannedPoint& p : other) p.azSkyOffDeg = -p.azSkyOffDeg;
    if (refusalOf(other, az, el, endAz, endEl, horizon).isEmpty()) {
      plan = std::move(other);
      refusal.clear();
    }
  }
  if (!refusal.isEmpty()) return refusal;

  if (!s.AutoControlOn && hooks_.autoTrackOn) hooks_.autoTrackOn();
  if (!s.AutoControlOn) return QStringLiteral("Auto Track could not be switched on; the scan has not started.");

  running_ = true;
  kind_ = kind;
  settings_ = settings;
  plan_ = std::move(plan);
  samples_.clear();
  source_ = sourceId();
  lastSourceAz_ = az;
  lastSourceEl_ = el;
  index_ = 0;
  beginPoint();
  return {};
}

void ScanRunner::beginPoint() {
  const TrackingState& s = form_.state;
  phase_ = Phase::Moving;
  pointSinceMs_ = stillSinceMs_ = movedMs_ = hooks_.nowUtcMs();
  lastAzInd_ = static_cast<double>(s.AzInd);
  lastElInd_ = static_cast<double>(s.ElInd);
  good_ = 0;
  integratedS_ = badS_ = 0;
  lastBad_ = ReadingQuality::Good;
  sumLinear_ = sumDb_ = sumDb2_ = 0;
  sumAzOff_ = sumAzSkyOff_ = sumElOff_ = sumSourceAzDelta_ = sumSourceEl_ = 0;
  applyOffset();
}

void ScanRunner::applyOffset() {
  TrackingState& s = form_.state;
  const PlannedPoint& p = plan_[index_];
  // The azimuth step on the sky in degrees of azimuth at the source's
  // present elevation, which changes as the source moves.
  s.ScanAzOffDeg = static_cast<ext>(p.azSkyOffDeg / cosEl(static_cast<double>(s.ElSource)));
  s.ScanElOffDeg = static_cast<ext>(p.elOffDeg);
}

QString ScanRunner::endReason(bool& motorsOff) const {
  const TrackingState& s = form_.state;
  motorsOff = false;
  if (!hooks_.rotatorOk()) {
    motorsOff = true;
    return QStringLiteral("The rotator stopped answering; the scan has ended.");
  }
  if (s.ParkOn) return QStringLiteral("A park move started; the scan has ended.");
  if (s.HeadingOn) return QStringLiteral("A heading move started; the scan has ended.");
  if (!s.AutoControlOn) return QStringLiteral("Auto Track was switched off; the scan has ended.");
  // Another source: a new choice, or a jump no source makes in one cycle.
  const double jump = std::max(std::fabs(std::remainder(static_cast<double>(s.AzSource) - lastSourceAz_, 360.0)) *
                                   cosEl(static_cast<double>(s.ElSource)),
                               std::fabs(static_cast<double>(s.ElSource) - lastSourceEl_));
  if (!(sourceId() == source_) || jump > 1.0)
    return QStringLiteral("The tracked source changed; the scan has ended.");
  if (s.ElSource < 0) return QStringLiteral("%1 went below the horizon; the scan has ended.").arg(sourceName());
  return {};
}

void ScanRunner::tick() {
  if (!running_) return;
  const TrackingState& s = form_.state;
  bool motorsOff = false;
  if (const QString why = endReason(motorsOff); !why.isEmpty()) {
    end(false, why, motorsOff);
    return;
  }
  lastSourceAz_ = static_cast<double>(s.AzSource);
  lastSourceEl_ = static_cast<double>(s.ElSource);
  applyOffset();

  const std::int64_t now = hooks_.nowUtcMs();
  if (phase_ == Phase::Integrating) {
    const auto waitMs = kReadingTimeoutMs + static_cast<std::int64_t>(settings_.integrationS * 10'000);
    if (now - std::max(settledMs_, lastReadingMs_) > waitMs)
      end(false, QStringLiteral("No noise readings arrived for %1 seconds; the scan has ended.")
                     .arg(waitMs / 1000));
    return;
  }
  // Settled: the decision says arrived and the indicator has not moved for settleS.
  const double azInd = static_cast<double>(s.AzInd), elInd = static_cast<double>(s.ElInd);
  const bool moved = azInd != lastAzInd_ || elInd != lastElInd_;
  if (moved) movedMs_ = now;
  if (moved || !hooks_.arrived || !hooks_.arrived()) stillSinceMs_ = now;
  lastAzInd_ = azInd;
  lastElInd_ = elInd;
  if (now - stillSinceMs_ >= static_cast<std::int64_t>(settings_.settleS * 1000)) {
    phase_ = Phase::Integrating;
    settledMs_ = lastReadingMs_ = now;
    return;
  }
  // A long first move (the antenna far from the source) is no fault: only an
  // antenna that stands still short of its point for so long is.
  if (now - std::max(pointSinceMs_, movedMs_) > kSettleTimeoutMs)
    end(false, QStringLiteral("The antenna stood still short of point %1 of %2 for %3 seconds; the scan has ended.")
                   .arg(index_ + 1)
                   .arg(plan_.size())
                   .arg(kSettleTimeoutMs / 1000));
}

void ScanRunner::onReading(const NoiseReading& r) {
  if (!running_ || phase_ != Phase::Integrating) return;
  // Only integrations that began with the antenna settled count.
  if (static_cast<double>(r.utcMs - settledMs_) < r.integrationS * 1000) return;
  lastReadingMs_ = r.utcMs;
  if (!r.good()) {
    badS_ += r.integrationS;
    lastBad_ = r.quality;
    if (badS_ >= kBadIntegrations * settings_.integrationS - 1e-9) {
      end(false, lastBad_ == ReadingQuality::Clipped
                     ? QStringLiteral("No measurement: the receiver's audio is clipped (samples at full scale); "
                                      "turn the audio level down and start again.")
                     : QStringLiteral("No measurement: the receiver's audio is silent (no signal at the input); "
                                      "check the audio input and start again."));
    }
    return;
  }
  badS_ = 0;
  const TrackingState& s = form_.state;
  const double srcAz = static_cast<double>(s.AzSource), srcEl = static_cast<double>(s.ElSource);
  const double azOff = std::remainder(static_cast<double>(s.AzInd) - srcAz, 360.0);
  if (good_ == 0) firstSourceAz_ = srcAz;
  ++good_;
  integratedS_ += r.integrationS;
  sumLinear_ += r.linear;
  sumDb_ += r.dB;
  sumDb2_ += r.dB * r.dB;
  sumAzOff_ += azOff;
  sumAzSkyOff_ += azOff * std::cos(srcEl * kDegToRad);
  sumElOff_ += static_cast<double>(s.ElInd) - srcEl;
  sumSourceAzDelta_ += std::remainder(srcAz - firstSourceAz_, 360.0);
  sumSourceEl_ += srcEl;
  if (integratedS_ >= settings_.integrationS - 1e-9) recordPoint(r.utcMs);
}

void ScanRunner::recordPoint(std::int64_t endUtcMs) {
  const double n = good_;
  ScanSample x;
  x.role = plan_[index_].role;
  x.utcMs = endUtcMs;
  x.azOffDeg = sumAzOff_ / n;
  x.azSkyOffDeg = sumAzSkyOff_ / n;
  x.elOffDeg = sumElOff_ / n;
  x.sourceAzDeg = std::fmod(firstSourceAz_ + sumSourceAzDelta_ / n + 360.0, 360.0);
  x.sourceElDeg = sumSourceEl_ / n;
  x.linear = sumLinear_ / n;
  x.dB = x.linear > 0 ? 10 * std::log10(x.linear) : -HUGE_VAL;
  x.scatterDb = good_ > 1 ? std::sqrt(std::max(0.0, (sumDb2_ - sumDb_ * sumDb_ / n) / (n - 1))) : 0;
  x.readings = good_;
  samples_.push_back(x);
  if (sampled) sampled(x);
  if (!running_) return;  // stopped from the callback
  if (++index_ >= plan_.size()) {
    end(true, {});
    return;
  }
  beginPoint();
}

void ScanRunner::onSourceFailed(const QString& message) {
  if (!running_) return;
  end(false, message.trimmed().isEmpty() ? QStringLiteral("The noise source failed; the scan has ended.")
                                         : QStringLiteral("%1 The scan has ended.").arg(message.trimmed()));
}

void ScanRunner::stop(const QString& why) {
  if (!running_) return;
  end(false, why);
}

void ScanRunner::end(bool completed, const QString& message, bool motorsOff) {
  running_ = false;
  // Back on the source: Auto Track (when still on) follows the object again.
  form_.state.ScanAzOffDeg = 0;
  form_.state.ScanElOffDeg = 0;
  if (motorsOff && hooks_.motorsOff) hooks_.motorsOff();
  if (finished) finished(kind_, samples_, completed, message);
}

}  // namespace skyfollow::noise
