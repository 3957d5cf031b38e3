// libFuzzer target for "SkyFollowS.ini", the window position file: any file
// gives a usable geometry (a positive size), and a geometry written reads
// back unchanged.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

#include "app/window_position.h"

using namespace skyfollow;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/skyfollow-fuzz-XXXXXX"));
  const QString path = dir.filePath(QString::fromLatin1(kWindowPositionFileName));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  const WindowGeometry g = readWindowPosition(dir.path());
  if (g.width <= 0 || g.height <= 0) std::abort();
  QFile::remove(path);
  if (!writeWindowPosition(dir.path(), g)) std::abort();
  if (!(readWindowPosition(dir.path()) == g)) std::abort();
  return 0;
}
