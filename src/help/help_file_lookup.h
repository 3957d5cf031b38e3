#pragma once
// Where the Help tab finds the manual: the working folder first (a copy the
// user keeps, or the one scripts/run puts there), then beside the program
// (and in its help/ folder, as a build leaves it), then the installed data
// folders (<program folder>/../share/skyfollow, /usr/share/skyfollow).

#include <QString>
#include <QStringList>

namespace skyfollow {

struct HelpFileSearch {
  QString file;         // the help file found; empty when there is none
  QStringList folders;  // the folders looked in, in order
};

// The folders to look in for the help file, best first, without repeats.
QStringList helpFileFolders(const QString& workDir, const QString& programDir);

// The first folder of `folders` holding `name` (matched without regard to
// letter case) as a file.
HelpFileSearch findHelpFile(const QString& name, const QStringList& folders);

// The box shown when no folder holds the help file.
QString helpFileMissingText(const QString& name, const QStringList& folders);

}  // namespace skyfollow
