/*
 * Builds the About box's text from a version, a file date and an ephemeris line, and shows it
 * after refreshing the stored version texts.
 */
#include "help/about_box.h"

#include <QDateTime>
#include <QLocale>

#include "core/services.h"
#include "core/tracking_state.h"
#include "help/file_version_info.h"
#include "help/program_file.h"

namespace skyfollow {

QString aboutText(const QString& fileVersion, std::int32_t exeFileAge, const QString& ephemerisLine) {
  QString date;
  // A negative age leaves the date empty; otherwise the date is the local calendar day of those
  // seconds.
  if (exeFileAge >= 0)
    date = QLocale::system().toString(QDateTime::fromSecsSinceEpoch(exeFileAge).date(), QLocale::ShortFormat);
  QString text = QStringLiteral("Build .. ") + fileVersion + QStringLiteral("\n\nDate ..  ") + date;
  if (!ephemerisLine.isEmpty()) text += QStringLiteral("\n\n") + ephemerisLine;
  return text;
}

void ShowAbout(TrackingState& s, MessageBoxes& boxes, const QString& ephemerisLine) {
  // The version texts are read again on each showing, but the date is the ExeFileAge already held
  // in the state.
  s.VersionInfo = ReadVersionInfo(programFilePath(s.WorkDir));
  boxes.information(aboutText(s.VersionInfo.FileVersion, s.ExeFileAge, ephemerisLine));
}

}  // namespace skyfollow
