#include "radio/radio_control.h"

#include "radio/hamlib_rig.h"
#include "radio/radio_worker.h"

namespace skyfollow {

RadioControl::RadioControl() : worker_(new RadioWorker) {
  qRegisterMetaType<skyfollow::TuneRequest>();
  qRegisterMetaType<skyfollow::RadioReport>();
  thread_.setObjectName(QStringLiteral("radio"));
  worker_->moveToThread(&thread_);
  connect(worker_, &RadioWorker::reported, this, [this](const RadioReport& r) {
    last_ = r;
    emit reported(r);
  });
}

RadioControl::~RadioControl() {
  if (started_) {
    // Close the radio on its own thread, then end the thread.
    QMetaObject::invokeMethod(worker_, [w = worker_] { w->shutDown(); }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
  }
  delete worker_;
}

void RadioControl::configure(const RadioSettings& settings) {
  settings_ = settings;
  if (!started_) {
    if (settings.model == kRigModelNone) return;
    prepareHamlib();
    thread_.start();
    started_ = true;
  }
  QMetaObject::invokeMethod(worker_, [w = worker_, settings] { w->configure(settings); },
                            Qt::QueuedConnection);
}

void RadioControl::update(const TuneRequest& request) {
  if (!started_) return;
  QMetaObject::invokeMethod(worker_, [w = worker_, request] { w->submit(request); },
                            Qt::QueuedConnection);
}

void RadioControl::readStrength(StrengthDone done) {
  if (!started_) {
    QMetaObject::invokeMethod(
        this, [done = std::move(done)] { done(RigStatus::Lost, 0, QStringLiteral("no radio is set up")); },
        Qt::QueuedConnection);
    return;
  }
  // The answer is posted back here; this object outlives the radio thread.
  QMetaObject::invokeMethod(
      worker_,
      [this, w = worker_, done = std::move(done)] {
        double dB = 0;
        QString error;
        const RigStatus s = w->readStrength(dB, error);
        QMetaObject::invokeMethod(this, [done, s, dB, error] { done(s, dB, error); }, Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
}

}  // namespace skyfollow
