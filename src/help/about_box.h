#pragma once
// The About box: an information box with one OK button that reads
//
//   Build .. <FileVersion>
//
//   Date ..  <date of the program file, in the system's short date format>
//
// and, after one more empty line, the ephemeris in use (precise data files or
// the fallback theory) when one is named. A program file without version
// texts leaves the build empty; no program file (ExeFileAge -1) leaves the
// date empty.

#include <QString>
#include <cstdint>

namespace skyfollow {

class MessageBoxes;
struct TrackingState;

// The box's text for a file version, a file date (seconds since 1970, -1 for
// none) and the ephemeris line (empty for none).
QString aboutText(const QString& fileVersion, std::int32_t exeFileAge, const QString& ephemerisLine);

// ShowAbout: reads the version texts of the program file for the working
// folder into `s.VersionInfo` and shows the box with `s.ExeFileAge`, the date
// read when the main window last became active.
void ShowAbout(TrackingState& s, MessageBoxes& boxes, const QString& ephemerisLine);

}  // namespace skyfollow
