#pragma once
// HamlibBackend: the rotator back-end for any Hamlib rotator, beside the
// interface link. It owns a worker thread with the HamlibRotator on it; the
// GUI thread only queues calls and receives announcements, so a slow or dead
// rotator never freezes the window.
//
// Every poll period it pulls the program's request and sends what changed
// (rotator/hamlib_planner.h). Positions the worker polls are cached and
// passed to `report`. A lost rotator is announced once through `fault`; the
// worker retries quietly and, when the rotator answers again, the request is
// sent afresh and positions flow again without any action of the operator;
// like the link, a (re)connected rotator starts with every motor off
// (`opened` is called when a motor flag was set).

#include <QObject>
#include <QThread>
#include <QTimer>
#include <functional>

#include "rotator/hamlib_planner.h"
#include "rotator/hamlib_rotator.h"
#include "rotator/rotator_backend.h"

namespace skyfollow {

class HamlibBackend : public RotatorBackend {
 public:
  // How long the end of the program waits for a Hamlib call in progress
  // (a network rotator still connecting); after that the worker is left to
  // the operating system.
  static constexpr int kShutdownWaitMs = 3000;

  explicit HamlibBackend(const HamlibSettings& settings = {});
  ~HamlibBackend() override;
  HamlibBackend(const HamlibBackend&) = delete;
  HamlibBackend& operator=(const HamlibBackend&) = delete;

  // Applied by the next open(); an open rotator is reopened with them.
  void setSettings(const HamlibSettings& settings);
  const HamlibSettings& settings() const { return settings_; }

  // RotatorBackend
  bool isOpen() const override { return running_; }
  void open() override;
  void close() override;
  void restart() override;
  bool release() override;  // stop, close; true when the rotator was answering

  // Pulls the request and queues the calls it needs (the poll timer calls it).
  void sync();
  // The rotator answers (opened and not lost since).
  bool connected() const { return connected_; }
  // The latest position the rotator reported.
  RotatorReport lastPosition() const { return last_; }
  // Hamlib's own park command (the rotator's park position).
  void parkRotator();

  // A lost rotator, once per loss, with Hamlib's error text.
  std::function<void(const QString&)> fault;
  // The rotator started or stopped answering.
  std::function<void(bool)> connectionChanged;

 private:
  void queueSteps(const std::vector<HamlibStep>& steps);

  HamlibSettings settings_;
  QThread* thread_;  // deleted once it has ended
  HamlibRotator* worker_;
  QObject context_;  // receives the worker's announcements on the GUI thread
  QTimer syncTimer_;
  HamlibPlanner planner_;
  RotatorReport last_;
  bool running_ = false;
  bool connected_ = false;
};

}  // namespace skyfollow
