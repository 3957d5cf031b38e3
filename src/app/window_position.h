#pragma once
// "SkyFollowS.ini": where the main window stands on the screen, section
// "Position" with the keys Left, Top, Width and Height; and where a window
// goes on the screens there are now.

#include <QList>
#include <QRect>
#include <QString>

namespace skyfollow {

inline constexpr char kWindowPositionFileName[] = "SkyFollowS.ini";

// The main window's place on the screen, in screen pixels: Left and Top are
// the top-left corner of its frame (title bar included), Width and Height the
// size inside the frame. Saved and restored the same way, so that a restart
// puts the window where it was.
struct WindowGeometry {
  int left = 10;
  int top = 10;
  int width = 500;
  int height = 500;
  bool operator==(const WindowGeometry&) const = default;
};

// Section "Position" (keys Left, Top, Width, Height) of the window-position
// file in `dir`; the defaults 10, 10, 500, 500 for a missing file or key, a
// value that is not a whole number, or a size that is not positive.
WindowGeometry readWindowPosition(const QString& dir);
// Writes the four keys; false when the file could not be written.
bool writeWindowPosition(const QString& dir, const WindowGeometry& g);

// Where a window's frame goes so that all of it, title bar included, is on a
// screen. `frame` is the outer rectangle it would have; `screens` are the
// available areas of the screens there are now (panels and docks left out),
// `primary` the index of the primary one. The screen that holds the largest
// part of the frame keeps it (the primary when none holds any); a frame
// sticking out of that screen's area is moved in, one larger than the area is
// made as large as the area. A frame already inside comes back unchanged; no
// screens at all leave it unchanged too.
QRect keepOnScreen(const QRect& frame, const QList<QRect>& screens, int primary);

}  // namespace skyfollow
