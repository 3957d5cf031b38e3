#include "radio/radio_worker.h"

#include <QTimer>

#include "radio/hamlib_rig.h"

namespace skyfollow {

RadioWorker::RadioWorker() { clock_.start(); }

RadioWorker::~RadioWorker() { shutDown(); }

void RadioWorker::configure(const RadioSettings& settings) {
  shutDown();
  if (settings.model == kRigModelNone) return;
  driver_ = std::make_unique<HamlibRig>(settings);
  tuner_ = std::make_unique<DopplerTuner>(*driver_, settings);
}

void RadioWorker::shutDown() {
  if (tuner_) tuner_->stop();
  tuner_.reset();
  driver_.reset();
  if (last_.link != RadioLink::Off) {
    last_ = RadioReport{};
    last_.mode = pending_.mode;
    emit reported(last_);
  }
}

RigStatus RadioWorker::readStrength(double& dBOverS9, QString& error) {
  if (!driver_) {
    error = QStringLiteral("no radio is set up");
    return RigStatus::Lost;
  }
  if (!driver_->isOpen()) {
    error = QStringLiteral("the radio is not connected (its link opens while the Doppler control is on)");
    return RigStatus::Lost;
  }
  const RigStatus s = driver_->strength(dBOverS9);
  if (s != RigStatus::Ok) error = driver_->lastError();
  return s;
}

void RadioWorker::submit(const TuneRequest& request) {
  pending_ = request;
  if (scheduled_) return;
  scheduled_ = true;
  // Every request queued behind this one only replaces `pending_`.
  QTimer::singleShot(0, this, [this] { process(); });
}

void RadioWorker::process() {
  scheduled_ = false;
  RadioReport report;
  report.mode = pending_.mode;
  if (tuner_) report = tuner_->update(pending_, clock_.elapsed());
  if (report == last_) return;
  last_ = report;
  emit reported(report);
}

}  // namespace skyfollow
