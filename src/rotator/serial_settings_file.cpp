/*
 * Reads and writes the serial line settings as one section of an INI-style text file.
 * loadSerialSettings reads the file if present, and parseSerialSettings applies the recognised
 * keys of that section. Absent keys keep the given values, and unusable values mostly fall back to
 * defaults. storeSerialSettings rewrites only that section, keeps the file's other lines, and
 * hands the text to writeFileAtomically. Errors are thrown as UserError built by serialErrorText.
 */
#include "rotator/serial_settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <cerrno>

#include "core/atomic_file.h"
#include "core/user_error.h"

namespace skyfollow {

namespace {

// Rates stored by number; any other rate is written as Custom with CustomBaudRate.
constexpr int kBaudRates[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                              19200, 38400, 56000, 57600, 115200, 128000, 256000};

// Qt can fail without setting errno, so the caller supplies a code to report then.
int errnoOr(int fallback) { return errno != 0 ? errno : fallback; }

bool isSectionHeader(const QString& trimmed) {
  return trimmed.startsWith(u'[') && trimmed.endsWith(u']');
}

QString sectionName(const QString& trimmed) { return trimmed.mid(1, trimmed.size() - 2).trimmed(); }

bool isOurSection(const QString& trimmed) {
  return isSectionHeader(trimmed) &&
         sectionName(trimmed).compare(QLatin1String(kSerialSettingsSection), Qt::CaseInsensitive) == 0;
}

// Keys of our section, lower-cased, first occurrence wins.
QHash<QString, QString> readSection(const QString& text) {
  QHash<QString, QString> keys;
  bool inSection = false;
  for (const QString& raw : text.split(u'\n')) {
    const QString line = raw.trimmed();
    // Lines starting with ';' are comments.
    if (line.isEmpty() || line.startsWith(u';')) continue;
    if (isSectionHeader(line)) {
      // Another header ends our section; a repeated header of ours resumes it, where first-seen
      // keys still win.
      inSection = isOurSection(line);
      continue;
    }
    if (!inSection) continue;
    const qsizetype eq = line.indexOf(u'=');
    // Skips lines without '=' and lines with an empty key such as "=5".
    if (eq <= 0) continue;
    const QString key = line.left(eq).trimmed().toLower();
    if (!keys.contains(key)) keys.insert(key, line.mid(eq + 1).trimmed());
  }
  return keys;
}

bool same(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

const char* stopBitsText(SerialStopBits s) {
  switch (s) {
    case SerialStopBits::OneAndHalf: return "1.5";
    case SerialStopBits::Two: return "2";
    default: return "1";
  }
}

const char* parityText(SerialParity p) {
  switch (p) {
    case SerialParity::Odd: return "Odd";
    case SerialParity::Even: return "Even";
    case SerialParity::Mark: return "Mark";
    case SerialParity::Space: return "Space";
    default: return "None";
  }
}

const char* flowText(SerialFlowControl f) {
  switch (f) {
    case SerialFlowControl::Hardware: return "Hardware";
    case SerialFlowControl::Software: return "Software";
    default: return "None";
  }
}

bool isListedBaudRate(int rate) {
  for (int r : kBaudRates)
    if (r == rate) return true;
  return false;
}

}  // namespace

QString serialSettingsPath(const QString& dir) {
  // An empty dir means the current working directory.
  const QDir d(dir.isEmpty() ? QDir::currentPath() : dir);
  const QString name = QLatin1String(kSerialSettingsFile);
  // The exact name first, then a case-insensitive match. If neither exists, the exact-name path is
  // returned so a new file gets that name.
  if (QFileInfo::exists(d.filePath(name))) return d.filePath(name);
  const QStringList found = d.entryList(QDir::Files | QDir::Hidden);
  for (const QString& f : found)
    if (f.compare(name, Qt::CaseInsensitive) == 0) return d.filePath(f);
  return d.filePath(name);
}

void loadSerialSettings(const QString& path, SerialSettings& s) {
  // A missing file leaves s unchanged.
  if (!QFileInfo::exists(path)) return;
  QFile file(path);
  // Cleared so a stale errno is not reported as this failure's cause.
  errno = 0;
  if (!file.open(QIODevice::ReadOnly))
    throw UserError(serialErrorText("Failed to load settings", errnoOr(QFileInfo(path).isDir() ? EISDIR : EIO)));
  parseSerialSettings(QString::fromLatin1(file.readAll()), s);
}

void parseSerialSettings(const QString& text, SerialSettings& s) {
  const QHash<QString, QString> k = readSection(text);

  if (auto it = k.find("port"); it != k.end()) s.port = *it;
  if (auto it = k.find("baudrate"); it != k.end()) {
    // "Custom" takes CustomBaudRate: 250000 is used as is; a missing, non-numeric or non-positive
    // value gives 9600. An unlisted number such as 12345 also gives 9600.
    if (same(*it, "Custom")) {
      bool ok = false;
      const int custom = k.value("custombaudrate").toInt(&ok);
      s.baudRate = ok && custom > 0 ? custom : 9600;
    } else {
      bool ok = false;
      const int rate = it->toInt(&ok);
      s.baudRate = ok && isListedBaudRate(rate) ? rate : 9600;
    }
  }
  // Exact text only; anything other than "1.5" or "2" means one stop bit.
  if (auto it = k.find("stopbits"); it != k.end())
    s.stopBits = *it == "1.5" ? SerialStopBits::OneAndHalf
                 : *it == "2" ? SerialStopBits::Two
                              : SerialStopBits::One;
  if (auto it = k.find("databits"); it != k.end())
    s.dataBits = (*it == "5" || *it == "6" || *it == "7") ? it->toInt() : 8;
  if (auto it = k.find("parity"); it != k.end())
    s.parity = same(*it, "Odd")     ? SerialParity::Odd
               : same(*it, "Even")  ? SerialParity::Even
               : same(*it, "Mark")  ? SerialParity::Mark
               : same(*it, "Space") ? SerialParity::Space
                                    : SerialParity::None;
  if (auto it = k.find("flowcontrol"); it != k.end()) {
    // "Custom" and unknown texts keep the present line settings.
    if (same(*it, "Hardware")) s.flowControl = SerialFlowControl::Hardware;
    else if (same(*it, "Software")) s.flowControl = SerialFlowControl::Software;
    else if (same(*it, "None")) s.flowControl = SerialFlowControl::None;
  }
}

QString serialSettingsSection(const SerialSettings& s) {
  QString out = QStringLiteral("[%1]\r\n").arg(QLatin1String(kSerialSettingsSection));
  out += QStringLiteral("Port=%1\r\n").arg(s.port);
  // The mirror of parseSerialSettings: an unlisted rate is written as Custom so it reads back
  // unchanged.
  if (isListedBaudRate(s.baudRate)) {
    out += QStringLiteral("BaudRate=%1\r\n").arg(s.baudRate);
  } else {
    out += QStringLiteral("BaudRate=Custom\r\nCustomBaudRate=%1\r\n").arg(s.baudRate);
  }
  out += QStringLiteral("StopBits=%1\r\n").arg(QLatin1String(stopBitsText(s.stopBits)));
  out += QStringLiteral("DataBits=%1\r\n").arg(s.dataBits);
  out += QStringLiteral("Parity=%1\r\n").arg(QLatin1String(parityText(s.parity)));
  out += QStringLiteral("FlowControl=%1\r\n").arg(QLatin1String(flowText(s.flowControl)));
  return out;
}

void storeSerialSettings(const QString& path, const SerialSettings& s) {
  // Keep every other section of an existing file; our section is rewritten
  // whole, in place, or appended.
  QString before, after;
  bool found = false;
  if (QFileInfo::exists(path)) {
    QFile in(path);
    errno = 0;
    if (!in.open(QIODevice::ReadOnly))
      throw UserError(serialErrorText("Failed to store settings", errnoOr(EIO)));
    const QStringList lines = QString::fromLatin1(in.readAll()).split(u'\n');
    // Before our first header, Inside it until the next header, After for the rest. Lines Inside
    // are dropped, and once After no header is examined, so a second copy of our section is kept
    // verbatim.
    enum { Before, Inside, After } where = Before;
    for (qsizetype i = 0; i < lines.size(); ++i) {
      QString line = lines[i];
      // CR is stripped and CRLF re-added, so a file with bare LF endings is written back with
      // CRLF.
      if (line.endsWith(u'\r')) line.chop(1);
      // The empty piece after the file's last line feed is not kept, so each store does not add a
      // blank line.
      if (i == lines.size() - 1 && line.isEmpty()) break;  // final line ending
      const QString t = line.trimmed();
      if (where != After && isSectionHeader(t)) {
        if (where == Before && isOurSection(t)) {
          where = Inside;
          found = true;
          continue;
        }
        if (where == Inside) where = After;
      }
      if (where == Before) before += line + "\r\n";
      else if (where == After) after += line + "\r\n";
    }
  }
  QString text = before;
  // An appended section is set off by a blank line unless the text before already ends with one; a
  // section found in place keeps the text before it as is.
  if (!found && !text.isEmpty() && !text.endsWith("\r\n\r\n")) text += "\r\n";
  text += serialSettingsSection(s);
  // Blank lines at the end of the old section were dropped with it, so one blank line is restored
  // before the rest.
  if (!after.isEmpty()) text += "\r\n" + after;

  errno = 0;
  if (writeFileAtomically(path, text.toLatin1()))
    throw UserError(serialErrorText("Failed to store settings", errnoOr(EIO)));
}

}  // namespace skyfollow
