/*
 * Connects the program's rotator request to a HamlibRotator running on a QThread of its own. Every
 * call to the worker is queued with QMetaObject::invokeMethod. The worker's position, connected
 * and failed signals come back through context_, which lives on the constructing thread. open()
 * starts the worker and the poll timer. Each tick runs sync(), which queues the planner's steps
 * between what was last sent and the present request. A reconnect resets the planner, so the whole
 * request goes out again.
 */
#include "rotator/hamlib_backend.h"

#include "rotator/rotator_log.h"

namespace skyfollow {

HamlibBackend::HamlibBackend(const HamlibSettings& settings)
    : settings_(settings), thread_(new QThread), worker_(new HamlibRotator) {
  thread_->setObjectName(QStringLiteral("hamlib-rotator"));
  worker_->moveToThread(thread_);
  thread_->start();

  // The position is cached before report is called, so the next sync() plans against the same
  // position the listener got.
  QObject::connect(worker_, &HamlibRotator::position, &context_, [this](double az, double el) {
    last_ = RotatorReport{az, el};
    if (report) report(last_);
  });
  QObject::connect(worker_, &HamlibRotator::connected, &context_, [this] {
    connected_ = true;
    // As the link does: a rotator that (re)connects starts with every motor
    // off, so a motor latched before does not run again by itself.
    if (opened && request) {
      const RotatorRequest r = request();
      if (r.cw || r.ccw || r.up || r.down) opened();
    }
    planner_.reset();  // the rotator may have lost what it was told: send it again
    sync();
    if (connectionChanged) connectionChanged(true);
  });
  QObject::connect(worker_, &HamlibRotator::failed, &context_, [this](const QString& text) {
    qCWarning(lcRotator) << text;
    // Captured before clearing, so connectionChanged(false) fires only when a connected rotator is
    // lost. The worker emits failed only once per loss.
    const bool was = connected_;
    connected_ = false;
    if (fault) fault(text);
    if (was && connectionChanged) connectionChanged(false);
  });
  QObject::connect(&syncTimer_, &QTimer::timeout, &context_, [this] { sync(); });
}

HamlibBackend::~HamlibBackend() {
  syncTimer_.stop();
  HamlibRotator* w = worker_;
  // Queued to the worker's thread, so shutdown() and the delete run on the thread that the worker
  // and its child timers were moved to.
  QMetaObject::invokeMethod(w, [w] {
    w->shutdown();
    delete w;
  });
  thread_->quit();
  // A blocking Hamlib call can hold the thread, so the wait is capped. On timeout thread_ is not
  // deleted, because a QThread must not be destroyed while it runs.
  if (!thread_->wait(kShutdownWaitMs)) {
    qCWarning(lcRotator) << "Hamlib rotator still busy at the end; left to finish on its own";
    return;  // the thread and the worker stay allocated until the process ends
  }
  delete thread_;
}

void HamlibBackend::setSettings(const HamlibSettings& settings) {
  // Only a running backend with changed settings reopens. Equal settings cause no reconnect, and a
  // closed backend keeps the new settings for the next open().
  const bool reopen = running_ && !(settings == settings_);
  settings_ = settings;
  if (reopen) open();
}

void HamlibBackend::open() {
  running_ = true;
  connected_ = false;
  // Reset so that the first sync after opening sends the whole request, not a difference from the
  // previous connection.
  planner_.reset();
  // Copied so that the lambda carries its own value to the worker thread instead of reading
  // settings_ across threads.
  const HamlibSettings s = settings_;
  QMetaObject::invokeMethod(worker_, [w = worker_, s] { w->start(s); });
  // The poll period is floored at 20 ms: a pollMs of 0 or 5 gives 20, and 200 stays 200.
  syncTimer_.start(std::max(20, settings_.pollMs));
}

void HamlibBackend::close() {
  running_ = false;
  const bool was = connected_;
  connected_ = false;
  syncTimer_.stop();
  // The thread keeps running after shutdown, so a later open() can start the same worker again.
  QMetaObject::invokeMethod(worker_, &HamlibRotator::shutdown);
  if (was && connectionChanged) connectionChanged(false);
}

void HamlibBackend::restart() { open(); }

bool HamlibBackend::release() {
  const bool answering = connected_;
  // Queued before close() queues shutdown, and queued calls to one object run in order: the motors
  // halt first, then the handle closes.
  if (running_) QMetaObject::invokeMethod(worker_, &HamlibRotator::stop);
  close();
  return answering;
}

void HamlibBackend::sync() {
  // Nothing is planned before the rotator answers. The connected handler resets the planner and
  // calls sync() at once.
  if (!running_ || !connected_ || !request) return;
  queueSteps(planner_.next(request(), last_));
}

void HamlibBackend::parkRotator() {
  if (running_) QMetaObject::invokeMethod(worker_, &HamlibRotator::park);
}

void HamlibBackend::queueSteps(const std::vector<HamlibStep>& steps) {
  HamlibRotator* w = worker_;
  for (const HamlibStep& s : steps) {
    switch (s.kind) {
      // Each step becomes its own queued call in the planner's order, so a Stop lands before the
      // SetPosition or Move that follows it.
      case HamlibStep::Kind::Stop: QMetaObject::invokeMethod(w, &HamlibRotator::stop); break;
      case HamlibStep::Kind::SetPosition:
        QMetaObject::invokeMethod(w, [w, az = s.azDeg, el = s.elDeg] { w->setPosition(az, el); });
        break;
      case HamlibStep::Kind::Move:
        QMetaObject::invokeMethod(w, [w, d = s.direction] { w->move(d, HamlibPlanner::kMoveSpeed); });
        break;
    }
  }
}

}  // namespace skyfollow
