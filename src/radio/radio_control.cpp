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

}  // namespace skyfollow
