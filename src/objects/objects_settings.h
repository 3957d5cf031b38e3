#pragma once
// The objects window's precise-positions switch, kept in the window-position
// file "SkyFollowS.ini" of the working folder, section "Objects", key
// "PrecisePositions" (1 on, 0 off). A missing file or key, or a value that is
// neither, reads as on.

#include <QString>

namespace skyfollow {

bool readPrecisePositions(const QString& dir);
// False when the file could not be written.
bool writePrecisePositions(const QString& dir, bool on);

}  // namespace skyfollow
