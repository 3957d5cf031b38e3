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
