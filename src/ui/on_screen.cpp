#include "ui/on_screen.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "app/window_position.h"

namespace skyfollow {

QRect keepFrameOnScreen(const QRect& frame) {
  QList<QRect> areas;
  int primary = 0;
  const QList<QScreen*> screens = QGuiApplication::screens();
  for (QScreen* s : screens) {
    if (s == QGuiApplication::primaryScreen()) primary = static_cast<int>(areas.size());
    areas.append(s->availableGeometry());
  }
  return keepOnScreen(frame, areas, primary);
}

void placeWindow(QWidget* window, QPoint frameTopLeft, QSize size) {
  // Before the first show the frame is not known: the inside stands for it,
  // and the keeper checks again once the frame is there.
  const QSize frameExtra = window->frameGeometry().size() - window->size();
  const QRect target = keepFrameOnScreen(QRect(frameTopLeft, size + frameExtra));
  window->resize(target.size() - frameExtra);
  // A window that has never been shown takes this as its frame's position.
  window->move(target.topLeft());
}

void keepWindowOnScreen(QWidget* window) {
  const QRect frame = window->frameGeometry();
  const QRect target = keepFrameOnScreen(frame);
  if (target == frame) return;
  if (target.size() != frame.size()) window->resize(window->size() - (frame.size() - target.size()));
  window->move(target.topLeft());
}

OnScreenKeeper::OnScreenKeeper(QWidget* window) : QObject(window), window_(window) {
  window->installEventFilter(this);
}

bool OnScreenKeeper::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_) return false;
  switch (event->type()) {
    case QEvent::Show:
      frameAwaited_ = window_->frameGeometry() == window_->geometry();
      keepWindowOnScreen(window_);
      break;
    case QEvent::Move:
    case QEvent::Resize:
      // The window manager has framed the window: check with the real frame,
      // once the present event is over.
      if (frameAwaited_ && window_->isVisible() && window_->frameGeometry() != window_->geometry()) {
        frameAwaited_ = false;
        QTimer::singleShot(0, this, [this] {
          if (window_->isVisible()) keepWindowOnScreen(window_);
        });
      }
      break;
    case QEvent::Hide:
      frameAwaited_ = false;
      break;
    default:
      break;
  }
  return false;
}

}  // namespace skyfollow
