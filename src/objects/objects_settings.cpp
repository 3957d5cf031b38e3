#include "objects/objects_settings.h"

#include <QSettings>

#include "core/work_files.h"

namespace skyfollow {

namespace {
const QString kFile = QStringLiteral("SkyFollowS.ini");
const QString kKey = QStringLiteral("Objects/PrecisePositions");
}  // namespace

bool readPrecisePositions(const QString& dir) {
  const QSettings ini(workFilePath(dir, kFile), QSettings::IniFormat);
  const QString v = ini.value(kKey).toString().trimmed();
  return v != QStringLiteral("0");
}

bool writePrecisePositions(const QString& dir, bool on) {
  QSettings ini(workFilePath(dir, kFile), QSettings::IniFormat);
  ini.setValue(kKey, on ? 1 : 0);
  ini.sync();
  return ini.status() == QSettings::NoError;
}

}  // namespace skyfollow
