#include "horizon/horizon_settings.h"

#include <QFile>
#include <cmath>

#include "core/atomic_file.h"
#include "core/work_files.h"

namespace skyfollow::horizon {
namespace {

QString lower(const QString& s) { return s.trimmed().toLower(); }

}  // namespace

QString horizonSettingsPath(const QString& dir) {
  return workFilePath(dir, QString::fromLatin1(kHorizonSettingsFile));
}

HorizonSettings parseHorizonSettings(const QByteArray& bytes, QStringList* problems) {
  HorizonSettings out;
  QStringList found;
  QByteArray pointLines;
  qsizetype pointLineCount = 0;  // lines in pointLines
  QString section;
  const QByteArray text = bytes.left(kMaxFileBytes);
  if (bytes.size() > kMaxFileBytes) found << QStringLiteral("the file is too large; the rest is not read");
  const QList<QByteArray> lines = text.split('\n');
  MountLimits& m = out.limits;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString line = QString::fromUtf8(lines[i]).trimmed();
    if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
    if (line.startsWith(u'[') && line.endsWith(u']')) {
      section = lower(line.mid(1, line.size() - 2));
      continue;
    }
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0) continue;
    const QString key = lower(line.left(eq));
    const QString value = line.mid(eq + 1).trimmed();
    if (section == u"profile") {
      // The points keep their line numbers for the reader's messages.
      for (; pointLineCount < i; ++pointLineCount) pointLines += '\n';
      pointLines += value.toUtf8();
      continue;
    }
    if (section != u"mount") continue;
    bool ok = false;
    const double v = value.toDouble(&ok);
    const QString where = QStringLiteral("line %1: ").arg(i + 1);
    if (!ok || !std::isfinite(v)) {
      found << where + QStringLiteral("%1 is not a number").arg(line.left(eq).trimmed());
      continue;
    }
    if (key == u"minelevation") m.minElDeg = v;
    else if (key == u"maxelevation") m.maxElDeg = v;
    else if (key == u"azimuthlimited") m.azLimited = v != 0;
    else if (key == u"azimuthfrom") m.azFromDeg = v;
    else if (key == u"azimuthto") m.azToDeg = v;
  }
  const QString bad = m.check();
  if (!bad.isEmpty()) {
    found << QStringLiteral("mount limits: %1; no limits are used").arg(bad);
    m = MountLimits{};
  }
  ProfileReadResult profile = parseProfileCsv(pointLines);
  out.profile = profile.profile;
  found += profile.problems;
  if (problems) *problems = found;
  return out;
}

QByteArray horizonSettingsText(const HorizonSettings& s) {
  auto num = [](double v) { return shortest(v); };
  QByteArray out = "[Mount]\r\n";
  out += "MinElevation=" + num(s.limits.minElDeg) + "\r\n";
  out += "MaxElevation=" + num(s.limits.maxElDeg) + "\r\n";
  out += QByteArray("AzimuthLimited=") + (s.limits.azLimited ? "1" : "0") + "\r\n";
  out += "AzimuthFrom=" + num(s.limits.azFromDeg) + "\r\n";
  out += "AzimuthTo=" + num(s.limits.azToDeg) + "\r\n";
  out += "[Profile]\r\n";
  int n = 0;
  for (const HorizonPoint& p : s.profile.points()) {
    out += "Point" + QByteArray::number(++n) + '=' + num(p.azDeg) + ',' + num(p.elDeg) + "\r\n";
  }
  return out;
}

HorizonSettings loadHorizonSettings(const QString& path, QStringList* problems) {
  if (problems) problems->clear();
  QFile f(path);
  if (!f.exists()) return {};
  if (!f.open(QIODevice::ReadOnly)) {
    if (problems) *problems << QStringLiteral("%1: %2").arg(path, f.errorString());
    return {};
  }
  return parseHorizonSettings(f.read(kMaxFileBytes + 1), problems);
}

bool storeHorizonSettings(const QString& path, const HorizonSettings& settings, QString& error) {
  const auto failed = writeFileAtomically(path, horizonSettingsText(settings));
  error = failed.value_or(QString());
  return !failed;
}

}  // namespace skyfollow::horizon
