#include "noise/rig_strength_source.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

#include "noise/band_power_integrator.h"
#include "radio/radio_control.h"

namespace skyfollow::noise {

RigStrengthSource::RigStrengthSource(StrengthReader reader, QObject* parent)
    : QObject(parent), reader_(std::move(reader)), nowUtcMs_([] { return QDateTime::currentMSecsSinceEpoch(); }) {
  timer_.setInterval(kDefaultPollMs);
  connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
}

RigStrengthSource::RigStrengthSource(RadioControl& radio, QObject* parent)
    : RigStrengthSource([&radio](StrengthDone done) { radio.readStrength(std::move(done)); }, parent) {}

RigStrengthSource::~RigStrengthSource() { *alive_ = false; }

void RigStrengthSource::setIntegrationS(double seconds) {
  integrationS_ = BandPowerIntegrator::clampIntegrationS(seconds);
}

void RigStrengthSource::setPollMs(int ms) { timer_.setInterval(std::clamp(ms, 20, 1000)); }

void RigStrengthSource::start() {
  if (running_) return;
  running_ = true;
  ++session_;
  outstanding_ = false;
  sumLinear_ = 0;
  count_ = 0;
  current_ = integrationS_;
  integrationClock_.start();
  timer_.start();
  poll();
}

void RigStrengthSource::stop() {
  if (!running_) return;
  running_ = false;
  ++session_;
  timer_.stop();
}

void RigStrengthSource::poll() {
  if (!running_ || outstanding_) return;
  outstanding_ = true;
  reader_([this, alive = std::weak_ptr<bool>(alive_), session = session_](RigStatus status, double dB,
                                                                          const QString& error) {
    if (alive.expired()) return;
    answer(session, status, dB, error);
  });
}

void RigStrengthSource::answer(int session, RigStatus status, double dBOverS9, const QString& error) {
  if (session != session_ || !running_) return;
  outstanding_ = false;
  if (status != RigStatus::Ok) {
    stop();
    const QString why = error.isEmpty() ? QString() : QStringLiteral(": %1").arg(error);
    switch (status) {
      case RigStatus::NotAvailable:
        if (failed) failed(QStringLiteral("The radio cannot report its signal strength (S-meter) through Hamlib%1.").arg(why));
        break;
      case RigStatus::Rejected:
        if (failed) failed(QStringLiteral("The radio refused to report its signal strength%1.").arg(why));
        break;
      default:
        if (failed) failed(QStringLiteral("The radio's S-meter cannot be read%1.").arg(why));
        break;
    }
    return;
  }
  sumLinear_ += std::pow(10.0, dBOverS9 / 10);
  ++count_;
  if (integrationClock_.elapsed() < current_ * 1000) return;
  NoiseReading r;
  r.utcMs = nowUtcMs_();
  r.integrationS = current_;
  r.linear = sumLinear_ / count_;
  r.dB = 10 * std::log10(r.linear);
  r.quality = ReadingQuality::Good;
  sumLinear_ = 0;
  count_ = 0;
  current_ = integrationS_;
  integrationClock_.start();
  if (reading) reading(r);
}

}  // namespace skyfollow::noise
