#include "stations/call3_list.h"

#include <QFile>
#include <QLoggingCategory>

#include "stations/dx_position.h"

namespace skyfollow {

namespace {
Q_LOGGING_CATEGORY(lcCall3, "skyfollow.stations", QtInfoMsg)
}  // namespace

Call3List Call3List::parse(const QByteArray& bytes) {
  Call3List list;
  // Calls and grids are ASCII; code page 1252 elsewhere in a line is never read.
  for (QByteArray line : bytes.split('\n')) {
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith("//")) continue;
    const QList<QByteArray> fields = line.split(',');
    const QString call = QString::fromLatin1(fields[0].trimmed()).toUpper();
    const QString grid = fields.size() > 1 ? QString::fromLatin1(fields[1].trimmed()) : QString();
    if (!isPlausibleCall(call) || (!grid.isEmpty() && !isGridSquare(grid))) {
      ++list.skipped_;
      continue;
    }
    list.entries_.insert(call, Entry{call, grid.isEmpty() ? QString() : normalGridSquare(grid)});
  }
  return list;
}

bool Call3List::load(const QString& path) {
  *this = Call3List{};
  QFile file(path);
  if (!file.exists()) return false;
  if (!file.open(QIODevice::ReadOnly)) {
    qCWarning(lcCall3) << "cannot read" << path << file.errorString();
    return false;
  }
  // The list has a few thousand lines; a file far larger is no call list.
  *this = parse(file.read(16 * 1024 * 1024));
  qCInfo(lcCall3).noquote() << QStringLiteral("%1: %2 stations").arg(path).arg(size())
                            << (skipped_ > 0 ? QStringLiteral(", %1 broken lines skipped").arg(skipped_) : QString());
  return true;
}

const Call3List::Entry* Call3List::find(const QString& call) const {
  const auto it = entries_.constFind(call.trimmed().toUpper());
  return it == entries_.constEnd() ? nullptr : &*it;
}

}  // namespace skyfollow
