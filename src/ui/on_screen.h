#pragma once
// Keeps the program's windows on the screens there are now (the rule is
// keepOnScreen in app/window_position.h).
//
// placeWindow() puts a window that is not shown yet with the top-left corner
// of its frame (title bar included) at a point and its inside at a size, on a
// screen: the window manager is asked for the frame's position, so a saved
// position comes back to the pixel. keepWindowOnScreen() brings a shown window
// back onto a screen. OnScreenKeeper does that each time its window is shown,
// and once more as soon as the window manager has put a frame round it (only
// then is the frame's size known).

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace skyfollow {

// `frame` moved (or made smaller) onto the available area of a screen.
QRect keepFrameOnScreen(const QRect& frame);

// For a window not shown yet; a window shown before keeps its known frame.
void placeWindow(QWidget* window, QPoint frameTopLeft, QSize size);
// For a shown window: moved, and made smaller where it is larger than its
// screen, so that its whole frame is on the screen.
void keepWindowOnScreen(QWidget* window);

class OnScreenKeeper : public QObject {
  Q_OBJECT
 public:
  // Watches `window` (a top-level widget) for as long as both exist.
  explicit OnScreenKeeper(QWidget* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  bool frameAwaited_ = false;
};

}  // namespace skyfollow
