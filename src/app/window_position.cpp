#include "app/window_position.h"

#include <QSettings>
#include <algorithm>

#include "core/work_files.h"

namespace skyfollow {
namespace {

const QString kPositionFile = QString::fromLatin1(kWindowPositionFileName);

int positionValue(const QSettings& ini, const char* key, int fallback, bool mustBePositive) {
  bool ok = false;
  const int v = ini.value(QStringLiteral("Position/%1").arg(QLatin1String(key))).toString().trimmed().toInt(&ok);
  if (!ok || (mustBePositive && v <= 0)) return fallback;
  return v;
}

}  // namespace

WindowGeometry readWindowPosition(const QString& dir) {
  const QSettings ini(workFilePath(dir, kPositionFile), QSettings::IniFormat);
  WindowGeometry g;
  g.left = positionValue(ini, "Left", g.left, false);
  g.top = positionValue(ini, "Top", g.top, false);
  g.width = positionValue(ini, "Width", g.width, true);
  g.height = positionValue(ini, "Height", g.height, true);
  return g;
}

bool writeWindowPosition(const QString& dir, const WindowGeometry& g) {
  QSettings ini(workFilePath(dir, kPositionFile), QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("Position"));
  ini.setValue(QStringLiteral("Left"), g.left);
  ini.setValue(QStringLiteral("Top"), g.top);
  ini.setValue(QStringLiteral("Width"), g.width);
  ini.setValue(QStringLiteral("Height"), g.height);
  ini.endGroup();
  ini.sync();
  return ini.status() == QSettings::NoError;
}

QRect keepOnScreen(const QRect& frame, const QList<QRect>& screens, int primary) {
  if (screens.isEmpty()) return frame;
  qint64 bestArea = 0;
  QRect area = screens.value(primary, screens.first());
  for (const QRect& s : screens) {
    const QRect common = s.intersected(frame);
    const qint64 a = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
    if (a > bestArea) {
      bestArea = a;
      area = s;
    }
  }
  QRect r(frame.topLeft(), frame.size().boundedTo(area.size()));
  r.moveLeft(std::clamp(r.left(), area.left(), area.left() + area.width() - r.width()));
  r.moveTop(std::clamp(r.top(), area.top(), area.top() + area.height() - r.height()));
  return r;
}

}  // namespace skyfollow
