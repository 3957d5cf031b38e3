#pragma once
// waitFor: runs the event loop until a condition holds or a deadline passes,
// for tests whose answers arrive from worker threads, processes and timers.
// A pass that finds nothing to do sleeps 2 ms, so the wait leaves the CPU to
// the threads it waits for. waitFor([] { return false; }, ms) just runs the
// loop for ms.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <functional>

namespace skyfollow::test {

// True when `done` held before `timeoutMs` passed.
inline bool waitFor(const std::function<bool()>& done, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}

}  // namespace skyfollow::test
