#pragma once
// PlanJob: runs the planner on a worker thread (Qt Concurrent's pool) so the
// GUI thread never waits for the ephemeris, and reports the result back on
// the thread that owns the job.
//
// Each run makes its own PreciseEphemeris on the worker thread (the Swiss
// Ephemeris keeps its state per thread). Starting a new plan cancels the one
// in progress; only the latest request's result is reported.

#include <QFuture>
#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <atomic>
#include <memory>

#include "planner/eme_plan.h"

namespace skyfollow::planner {

class PlanJob : public QObject {
  Q_OBJECT
 public:
  explicit PlanJob(QObject* parent = nullptr);
  ~PlanJob() override;  // cancels and waits for the worker

  void start(const PlanRequest& request);
  bool running() const { return running_; }

 signals:
  void finished(const skyfollow::planner::PlanResult& result);

 private:
  void onFinished();

  QFutureWatcher<PlanResult> watcher_;
  std::shared_ptr<std::atomic_bool> cancel_;
  QList<QFuture<PlanResult>> pending_;  // every run not yet known to be over
  bool running_ = false;
};

}  // namespace skyfollow::planner
