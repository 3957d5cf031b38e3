#pragma once
// "SkyFollowS.ini": where the main window stands on the screen, section
// "Position" with the keys Left, Top, Width and Height.

#include <QString>

namespace skyfollow {

inline constexpr char kWindowPositionFileName[] = "SkyFollowS.ini";

// The main window's place on the screen, in screen pixels.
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

}  // namespace skyfollow
