/*
 * Runs each plan on the Qt Concurrent pool and returns the result through the watcher's finished
 * signal, on the thread that owns the job. A shared atomic flag is the cancel channel. Each start
 * raises the previous run's flag and makes a fresh flag, and the watcher follows only the newest
 * future, so only that result reaches finished.
 */
#include "planner/plan_job.h"

#include <QtConcurrent/QtConcurrentRun>

#include "core/precise_ephemeris.h"
#include "planner/eme_planner.h"

namespace skyfollow::planner {

PlanJob::PlanJob(QObject* parent) : QObject(parent) {
  connect(&watcher_, &QFutureWatcher<PlanResult>::finished, this, &PlanJob::onFinished);
}

PlanJob::~PlanJob() {
  if (cancel_) cancel_->store(true);
  for (QFuture<PlanResult>& f : pending_) f.waitForFinished();
}

void PlanJob::start(const PlanRequest& request) {
  if (cancel_) cancel_->store(true);
  cancel_ = std::make_shared<std::atomic_bool>(false);
  // Finished futures are dropped. Unfinished older runs stay listed so the destructor can wait for
  // them.
  pending_.removeIf([](const QFuture<PlanResult>& f) { return f.isFinished(); });
  QFuture<PlanResult> future = QtConcurrent::run([request, cancel = cancel_] {
    PlanResult result;
    {
      PreciseEphemeris ephemeris;
      EmePlanner planner(ephemeris);
      result = planner.compute(request, cancel.get());
    }
    // The pool thread may end while idle: leave no ephemeris state behind on it.
    PreciseEphemeris::releaseThreadState();
    return result;
  });
  pending_.append(future);
  running_ = true;
  watcher_.setFuture(future);
}

void PlanJob::onFinished() {
  running_ = false;
  const PlanResult result = watcher_.result();
  emit finished(result);
}

}  // namespace skyfollow::planner
