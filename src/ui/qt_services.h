#pragma once
// The window services of the logic on Qt: modal message boxes and the main
// window's timers.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <array>
#include <functional>

#include "core/services.h"

class QWidget;

namespace skyfollow {

class MainForm;

// Message boxes titled "SkyFollow", modal to the main window once it is set.
class QtMessageBoxes : public MessageBoxes {
 public:
  void setParentWidget(QWidget* parent) { parent_ = parent; }
  void information(const QString& text) override;
  void warning(const QString& text) override;
  bool confirm(const QString& text) override;
  Answer ask(const QString& text) override;
  void error(const QString& text) override;

 private:
  QPointer<QWidget> parent_;
};

// The main window's timers: Timer1 500 ms, Timer3 and Timer4 20 ms, Timer5
// 100 ms, ObjectsTimer 10 ms, all stopped at start. A tick runs its handler.
class QtTimers : public QObject, public Timers {
  Q_OBJECT
 public:
  QtTimers();
  void setEnabled(TimerId id, bool enabled) override;
  bool isEnabled(TimerId id) const override;
  void setHandler(TimerId id, std::function<void()> handler);
  int interval(TimerId id) const;

 private:
  static constexpr int kCount = 5;
  std::array<QTimer, kCount> timers_;
  std::array<std::function<void()>, kCount> handlers_;
  std::array<bool, kCount> busy_{};
};

// Connects the timers to the main form's tick handlers; every tick runs
// through MainForm::run, so an error ends in an error box, not a crash.
void connectTimers(QtTimers& timers, MainForm& form);

}  // namespace skyfollow
