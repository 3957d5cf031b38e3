#include "ui/qt_services.h"

#include <QMessageBox>

#include "app/main_form.h"

namespace skyfollow {

namespace {
const QString kTitle = QStringLiteral("SkyFollow");
}

void QtMessageBoxes::information(const QString& text) {
  QMessageBox::information(parent_, kTitle, text);
}

void QtMessageBoxes::warning(const QString& text) { QMessageBox::warning(parent_, kTitle, text); }

bool QtMessageBoxes::confirm(const QString& text) {
  return QMessageBox::question(parent_, kTitle, text, QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

MessageBoxes::Answer QtMessageBoxes::ask(const QString& text) {
  switch (QMessageBox::question(parent_, kTitle, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                QMessageBox::Yes)) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;  // Cancel, Escape or the box closed
  }
}

void QtMessageBoxes::error(const QString& text) { QMessageBox::critical(parent_, kTitle, text); }

QtTimers::QtTimers() {
  const int intervals[kCount] = {500, 20, 20, 100, 10};
  for (int i = 0; i < kCount; ++i) {
    timers_[i].setInterval(intervals[i]);
    timers_[i].setTimerType(Qt::PreciseTimer);
    connect(&timers_[i], &QTimer::timeout, this, [this, i] {
      // A tick never starts inside another of the same timer (a message box
      // opened by a tick runs a nested event loop while the timer goes on).
      if (!handlers_[i] || busy_[i]) return;
      busy_[i] = true;
      handlers_[i]();
      busy_[i] = false;
    });
  }
}

void QtTimers::setEnabled(TimerId id, bool enabled) {
  QTimer& t = timers_[static_cast<int>(id)];
  if (enabled == t.isActive()) return;
  if (enabled)
    t.start();
  else
    t.stop();
}

bool QtTimers::isEnabled(TimerId id) const { return timers_[static_cast<int>(id)].isActive(); }

void QtTimers::setHandler(TimerId id, std::function<void()> handler) {
  handlers_[static_cast<int>(id)] = std::move(handler);
}

int QtTimers::interval(TimerId id) const { return timers_[static_cast<int>(id)].interval(); }

void connectTimers(QtTimers& timers, MainForm& form) {
  timers.setHandler(TimerId::Timer1, [&form] { form.run([&form] { form.cycle.TrackingCycle(); }); });
  timers.setHandler(TimerId::Timer3, [&form] { form.run([&form] { form.cycle.Timer3Timer(); }); });
  timers.setHandler(TimerId::Timer4, [&form] { form.run([&form] { form.cycle.Timer4Timer(); }); });
  timers.setHandler(TimerId::Timer5, [&form] { form.run([&form] { form.controller.Timer5Timer(); }); });
  timers.setHandler(TimerId::ObjectsTimer,
                    [&form] { form.run([&form] { form.objects.Timer1Timer(); }); });
}

}  // namespace skyfollow
