/*
 * Reads and writes the rotator section of an INI-style settings file. Loading collects only the
 * key lines under that section's header into a lower-cased map, then applies each known key with
 * range checks; a missing or bad value leaves the field alone. Storing splits the existing file
 * into the text before and after the section and drops the old section's lines. It then writes the
 * before text, a freshly rendered section and the after text through writeFileAtomically.
 * Rendering uses fixed key spelling and CR LF endings.
 */
#include "rotator/rotator_choice_file.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <cerrno>

#include "core/atomic_file.h"
#include "core/user_error.h"
#include "rotator/serial_port.h"

namespace skyfollow {

namespace {

// Callers zero errno before the failing call, so a leftover number is not picked up; with none
// set, the fallback is used.
int errnoOr(int fallback) { return errno != 0 ? errno : fallback; }

bool isHeader(const QString& t) { return t.startsWith(u'[') && t.endsWith(u']'); }

bool isOurs(const QString& t) {
  // The name between the brackets is trimmed and compared without case, so "[ rotator ]" matches
  // too.
  return isHeader(t) &&
         t.mid(1, t.size() - 2).trimmed().compare(QLatin1String(kRotatorChoiceSection), Qt::CaseInsensitive) == 0;
}

bool same(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

void readBool(const QHash<QString, QString>& k, const char* key, bool& out) {
  const auto it = k.find(QLatin1String(key));
  if (it == k.end()) return;
  // Any other text, e.g. "maybe", leaves out unchanged.
  if (same(*it, "On") || same(*it, "Yes") || same(*it, "True") || *it == "1") out = true;
  else if (same(*it, "Off") || same(*it, "No") || same(*it, "False") || *it == "0") out = false;
}

void readInt(const QHash<QString, QString>& k, const char* key, int low, int high, int& out) {
  const auto it = k.find(QLatin1String(key));
  if (it == k.end()) return;
  bool ok = false;
  const int v = it->toInt(&ok);
  // Unparsable or out-of-range values keep the current one: PollMs=10 is below 20, so pollMs stays
  // as it was.
  if (ok && v >= low && v <= high) out = v;
}

const char* onOff(bool on) { return on ? "On" : "Off"; }

}  // namespace

void loadRotatorChoice(const QString& path, RotatorChoice& c) {
  if (!QFileInfo::exists(path)) return;
  QFile file(path);
  errno = 0;
  if (!file.open(QIODevice::ReadOnly)) throw UserError(serialErrorText("Failed to load settings", errnoOr(EIO)));
  QHash<QString, QString> k;
  bool inside = false;
  // Trimming each line also drops the CR of a CR LF ending.
  for (const QString& raw : QString::fromLatin1(file.readAll()).split(u'\n')) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(u';')) continue;
    if (isHeader(line)) {
      // Every header re-decides, so keys under other sections are skipped and a second Rotator
      // section is read again.
      inside = isOurs(line);
      continue;
    }
    const qsizetype eq = line.indexOf(u'=');
    // eq <= 0 skips lines without '=' and lines whose key would be empty.
    if (!inside || eq <= 0) continue;
    const QString key = line.left(eq).trimmed().toLower();
    QString value = line.mid(eq + 1);
    // Any ';' cuts the value, so a value can never contain one.
    if (const qsizetype semi = value.indexOf(u';'); semi >= 0) value.truncate(semi);  // trailing comment
    // For a repeated key, the first occurrence wins, even across a repeated section.
    if (!k.contains(key)) k.insert(key, value.trimmed());
  }
  if (const auto it = k.find(QStringLiteral("backend")); it != k.end()) {
    // An unknown Backend value leaves kind unchanged.
    if (same(*it, "Hamlib")) c.kind = RotatorKind::Hamlib;
    else if (same(*it, "Interface")) c.kind = RotatorKind::Interface;
  }
  readInt(k, "hamlibmodel", 1, 99999999, c.hamlib.model);
  if (const auto it = k.find(QStringLiteral("hamlibdevice")); it != k.end()) c.hamlib.device = *it;
  readInt(k, "hamlibbaudrate", 0, 10000000, c.hamlib.baudRate);
  readInt(k, "pollms", 20, 60000, c.hamlib.pollMs);
  readBool(k, "rotctldserver", c.serverOn);
  // An empty address keeps the current one, whereas an empty HamlibDevice is taken as it stands.
  if (const auto it = k.find(QStringLiteral("rotctldaddress")); it != k.end() && !it->isEmpty())
    c.serverAddress = *it;
  readBool(k, "remoteoverridesautotrack", c.remoteOverridesAutoTrack);
}

QString rotatorChoiceSection(const RotatorChoice& c) {
  QString out = QStringLiteral("[%1]\r\n").arg(QLatin1String(kRotatorChoiceSection));
  out += QStringLiteral("Backend=%1\r\n").arg(c.kind == RotatorKind::Hamlib ? "Hamlib" : "Interface");
  out += QStringLiteral("HamlibModel=%1\r\n").arg(c.hamlib.model);
  out += QStringLiteral("HamlibDevice=%1\r\n").arg(c.hamlib.device);
  out += QStringLiteral("HamlibBaudRate=%1\r\n").arg(c.hamlib.baudRate);
  out += QStringLiteral("PollMs=%1\r\n").arg(c.hamlib.pollMs);
  out += QStringLiteral("RotctldServer=%1\r\n").arg(QLatin1String(onOff(c.serverOn)));
  out += QStringLiteral("RotctldAddress=%1\r\n").arg(c.serverAddress);
  out += QStringLiteral("RemoteOverridesAutoTrack=%1\r\n").arg(QLatin1String(onOff(c.remoteOverridesAutoTrack)));
  return out;
}

void storeRotatorChoice(const QString& path, const RotatorChoice& c) {
  // Every other section stays as it is; ours is rewritten in place or appended.
  QString before, after;
  bool found = false;
  if (QFileInfo::exists(path)) {
    QFile in(path);
    errno = 0;
    if (!in.open(QIODevice::ReadOnly)) throw UserError(serialErrorText("Failed to store settings", errnoOr(EIO)));
    const QStringList lines = QString::fromLatin1(in.readAll()).split(u'\n');
    // Our header and every line up to the next header are dropped. A second Rotator section found
    // later lands in After and is kept.
    enum { Before, Inside, After } where = Before;
    for (qsizetype i = 0; i < lines.size(); ++i) {
      QString line = lines[i];
      if (line.endsWith(u'\r')) line.chop(1);
      // Skips the empty piece left by the file's final newline, so repeated stores do not add a
      // blank line each time.
      if (i == lines.size() - 1 && line.isEmpty()) break;
      const QString t = line.trimmed();
      if (where == Before && isOurs(t)) {
        where = Inside;
        found = true;
        continue;
      }
      if (where == Inside && isHeader(t)) where = After;
      if (where == Before) before += line + "\r\n";
      else if (where == After) after += line + "\r\n";
    }
  }
  QString text = before;
  // When the section is appended, an extra CR LF leaves a blank line after the earlier text:
  // "Port=COM3\r\n" becomes "Port=COM3\r\n\r\n".
  if (!found && !text.isEmpty() && !text.endsWith("\r\n\r\n")) text += "\r\n";
  text += rotatorChoiceSection(c);
  // The following section starts with its header line, so this puts one blank line between the two
  // sections.
  if (!after.isEmpty()) text += "\r\n" + after;
  errno = 0;
  // A nonzero return is taken as failure.
  if (writeFileAtomically(path, text.toLatin1()))
    throw UserError(serialErrorText("Failed to store settings", errnoOr(EIO)));
}

}  // namespace skyfollow
