#include "radio/ini_section.h"

#include <QStringList>

namespace skyfollow {

namespace {

bool isHeader(const QString& t) { return t.startsWith(u'[') && t.endsWith(u']'); }

bool isSection(const QString& t, const QString& name) {
  return isHeader(t) && t.mid(1, t.size() - 2).trimmed().compare(name, Qt::CaseInsensitive) == 0;
}

}  // namespace

QHash<QString, QString> readIniSection(const QString& text, const QString& name) {
  QHash<QString, QString> keys;
  bool inside = false;
  for (const QString& raw : text.split(u'\n')) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(u';')) continue;
    if (isHeader(line)) {
      inside = isSection(line, name);
      continue;
    }
    const qsizetype eq = line.indexOf(u'=');
    if (!inside || eq <= 0) continue;
    const QString key = line.left(eq).trimmed().toLower();
    if (!keys.contains(key)) keys.insert(key, line.mid(eq + 1).trimmed());
  }
  return keys;
}

QString replaceIniSection(const QString& text, const QString& name, const QString& section) {
  QString before, after;
  bool found = false;
  enum { Before, Inside, After } where = Before;
  const QStringList lines = text.split(u'\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    if (line.endsWith(u'\r')) line.chop(1);
    if (i == lines.size() - 1 && line.isEmpty()) break;  // the final line ending
    const QString t = line.trimmed();
    if (where != After && isHeader(t)) {
      if (where == Before && isSection(t, name)) {
        where = Inside;
        found = true;
        continue;
      }
      if (where == Inside) where = After;
    }
    if (where == Before) before += line + QStringLiteral("\r\n");
    else if (where == After) after += line + QStringLiteral("\r\n");
  }
  QString out = before;
  if (!found && !out.isEmpty() && !out.endsWith(QStringLiteral("\r\n\r\n"))) out += QStringLiteral("\r\n");
  out += section;
  if (!after.isEmpty()) out += QStringLiteral("\r\n") + after;
  return out;
}

}  // namespace skyfollow
