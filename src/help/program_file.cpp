/*
 * Locates the program file for the About box and turns its modification time into the 32-bit
 * seconds count that ExeFileAge holds.
 */
#include "help/program_file.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <limits>

#include "core/work_files.h"
#include "help/build_version.h"

namespace skyfollow {

QString programFileName() { return QStringLiteral(SKYFOLLOW_VI_ORIGINAL_FILE_NAME); }

QString programFilePath(const QString& workDir) {
  if (!workDir.isEmpty()) {
    const QString inFolder = workFilePath(workDir, programFileName());
    // A file of the build's name in the working folder takes precedence over the running program's
    // own file.
    if (QFileInfo(inFolder).isFile()) return inFolder;
  }
  // Without an application object there is no own file to fall back on, so the result is empty.
  if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
  return {};
}

std::int32_t fileAgeOf(const QString& path) {
  if (path.isEmpty()) return -1;
  const QFileInfo file(path);
  if (!file.exists()) return -1;
  const qint64 secs = file.lastModified().toSecsSinceEpoch();
  // Times before 1970 or beyond the int32 maximum give -1 rather than a wrapped value.
  if (secs < 0 || secs > std::numeric_limits<std::int32_t>::max()) return -1;
  return static_cast<std::int32_t>(secs);
}

std::int32_t ExeFileAge(const QString& workDir) { return fileAgeOf(programFilePath(workDir)); }

}  // namespace skyfollow
