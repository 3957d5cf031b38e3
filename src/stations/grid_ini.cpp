#include "stations/grid_ini.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "stations/grid_ini_format.h"
#include "stations/grid_model.h"

namespace skyfollow {

using namespace gridini;

namespace {

struct RawSection {
  QString name;
  QList<GridKeyValue> lines;
  QHash<QString, int> keyIndex;  // case-folded key -> index in lines
  const QString* value(const QString& key) const {
    const auto it = keyIndex.constFind(key.toLower());
    return it == keyIndex.constEnd() ? nullptr : &lines.at(*it).value;
  }
};

// Characters 0x80-0x9F of the Windows ANSI code page 1252; the rest is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString fromAnsi(QByteArrayView bytes) {
  QString s(bytes.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const uchar b = uchar(bytes[i]);
    s[i] = QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
  }
  return s;
}

// How the lines of a file are decoded. Files from grid versions before 3.4.4.7
// are ANSI throughout; later ones are UTF-8, but their ANSI lines (font name,
// hint) or a planner that wrote its texts in the code page may still hold
// bytes that are not UTF-8: such a line is taken in the ANSI code page.
enum class LineCode { Utf8OrAnsi, Ansi };

QString decodeLine(QByteArrayView bytes, LineCode code) {
  if (code == LineCode::Ansi) return fromAnsi(bytes);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString s = utf8(bytes);
  if (utf8.hasError()) s = fromAnsi(bytes);
  return s;
}

GridResult splitSections(const QByteArray& bytes, const GridIniLimits& limits, LineCode code,
                         QList<RawSection>& sections) {
  if (bytes.contains('\0')) {
    return GridResult::failure(QStringLiteral("The file holds binary data and is not a grid file."));
  }
  QByteArrayView rest(bytes);
  if (rest.startsWith(QByteArrayView(kBom))) rest = rest.sliced(kBom.size());

  QHash<QString, int> sectionIndex;  // case-folded name -> index
  int current = -1;                  // -1: before the first section or under a repeated one
  qint64 lineNo = 0;
  while (!rest.isEmpty()) {
    ++lineNo;
    const qsizetype nl = rest.indexOf('\n');
    QByteArrayView raw = nl < 0 ? rest : rest.first(nl);
    rest = nl < 0 ? QByteArrayView() : rest.sliced(nl + 1);
    if (raw.endsWith('\r')) raw.chop(1);
    // A byte-order mark inside the file (files joined end to end) is no part
    // of its line: left there it would hide a section header now and vanish
    // from the next save, so that the saved file reads differently.
    while (raw.startsWith(QByteArrayView(kBom))) raw = raw.sliced(kBom.size());
    if (raw.size() > limits.maxLineBytes) {
      return GridResult::failure(
          QStringLiteral("Line %1 is longer than %2 bytes: this is not a grid file.").arg(lineNo).arg(limits.maxLineBytes));
    }
    if (raw.isEmpty() || raw.front() == ';') continue;
    if (raw.front() == '[' && raw.back() == ']' && raw.size() >= 2) {
      const QString name = decodeLine(raw.sliced(1, raw.size() - 2), code);
      const QString folded = name.toLower();
      if (sectionIndex.contains(folded)) {
        current = -1;  // a repeated section: its lines have no effect
      } else {
        current = int(sections.size());
        sectionIndex.insert(folded, current);
        sections.append(RawSection{name, {}, {}});
      }
      continue;
    }
    if (current < 0) continue;
    const qsizetype eq = raw.indexOf('=');
    if (eq < 0) continue;
    const QString key = decodeLine(raw.first(eq), code);
    RawSection& section = sections[current];
    const QString folded = key.toLower();
    if (section.keyIndex.contains(folded)) continue;  // the first occurrence counts
    section.keyIndex.insert(folded, int(section.lines.size()));
    section.lines.append(GridKeyValue{key, decodeLine(raw.sliced(eq + 1), code)});
  }
  return GridResult::success();
}

// The version from About: characters 2, 4 and 6 and the one or two digits from
// character 8 on ("v3.4.4.9 ..." -> 3, 4, 4, 9).
bool parseVersion(const QString& about, QList<int>& version) {
  if (about.size() < 8) return false;
  const auto digit = [&](int pos) { return about.at(pos).isDigit() && about.at(pos).unicode() < 128; };
  if (!digit(1) || !digit(3) || !digit(5) || !digit(7)) return false;
  int build = about.at(7).digitValue();
  if (about.size() > 8 && digit(8)) build = build * 10 + about.at(8).digitValue();
  version = {about.at(1).digitValue(), about.at(3).digitValue(), about.at(5).digitValue(), build};
  return true;
}

// A [Grid] integer: a missing key or one that is not a whole number gives the default.
std::optional<qint64> gridInteger(const RawSection* grid, const char* key) {
  if (!grid) return std::nullopt;
  const QString* v = grid->value(QLatin1String(key));
  if (!v) return std::nullopt;
  bool ok = false;
  const qint64 n = v->trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return n;
}

GridResult readCount(const RawSection* grid, const char* key, qint64 def, qint64 max, int& out) {
  const auto outOfRange = [&](const QString& value) {
    return GridResult::failure(
        QStringLiteral("[Grid] %1=%2 is out of range (0 to %3).").arg(QLatin1String(key), value.left(40)).arg(max));
  };
  const std::optional<qint64> read = gridInteger(grid, key);
  if (!read && grid) {
    // A whole number too long for 64 bits is out of range, not missing.
    if (const QString* v = grid->value(QLatin1String(key))) {
      QString digits = v->trimmed();
      if (digits.startsWith(u'-') || digits.startsWith(u'+')) digits.remove(0, 1);
      if (!digits.isEmpty() && std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c.isDigit(); })) {
        return outOfRange(v->trimmed());
      }
    }
  }
  const qint64 n = read.value_or(def);
  if (n < 0 || n > max) return outOfRange(QString::number(n));
  out = int(n);
  return GridResult::success();
}

// "column row" with plain decimal digits and one blank between.
bool parseAddress(const QString& key, int& col, int& row) {
  const qsizetype blank = key.indexOf(u' ');
  if (blank <= 0 || blank > 9 || key.size() - blank - 1 < 1 || key.size() - blank - 1 > 9) return false;
  for (qsizetype i = 0; i < key.size(); ++i) {
    if (i != blank && !(key.at(i) >= u'0' && key.at(i) <= u'9')) return false;
  }
  col = QStringView(key).first(blank).toInt();
  row = QStringView(key).sliced(blank + 1).toInt();
  return true;
}

GridResult cellAddress(const QString& section, const GridKeyValue& line, const GridTable& t, int& col, int& row) {
  if (!parseAddress(line.key, col, row)) {
    return GridResult::failure(
        QStringLiteral("[%1] %2=%3: unreadable cell address.").arg(section, line.key.left(40), line.value.left(40)));
  }
  if (!t.inRange(col, row)) return GridResult::failure(QString::fromLatin1(kGridIndexOutOfRange));
  return GridResult::success();
}

bool isIntegerType(quint16 code) {
  return code == 0x002 || code == 0x003 || (code >= 0x010 && code <= 0x015);
}

GridResult parseValue(const GridKeyValue& line, const QString& exportTag, bool legacy, GridCell& cell,
                      QStringList& warnings) {
  const auto bad = [&](const QString& why) {
    return GridResult::failure(QStringLiteral("[Value] %1=%2: %3").arg(line.key.left(40), line.value.left(40), why));
  };
  const QString& v = line.value;
  bool ok = v.size() >= 3;
  for (int i = 0; ok && i < 3; ++i) ok = isxdigit(v.at(i).unicode() < 128 ? v.at(i).toLatin1() : 'x');
  if (!ok) return bad(QStringLiteral("unreadable value type."));
  const quint16 code = quint16(QStringView(v).first(3).toUInt(nullptr, 16));
  const QString body = v.mid(3);
  switch (code) {
    case kValueNull:
      cell = GridCell::makeNull();
      return GridResult::success();
    case kValueText:
    case kValueText8: {
      QString text = body;
      if (!exportTag.isEmpty()) text.replace(exportTag, kCrLf);
      cell = GridCell::makeText(text);
      cell.valueType = code;
      return GridResult::success();
    }
    case kValueError: {
      const qint32 errorCode = body.trimmed().toInt(&ok);
      if (!ok) return bad(QStringLiteral("unreadable error code."));
      cell = GridCell::makeError(errorCode);
      return GridResult::success();
    }
    default: break;
  }
  double number = body.toDouble(&ok);
  if (!ok && legacy) {
    // Older grids wrote numbers with the decimal separator of the writer's locale.
    number = QString(body).replace(u',', u'.').toDouble(&ok);
    if (!ok || !std::isfinite(number)) {
      warnings.append(QStringLiteral("Check your system locale: \"%1\" in cell %2 is not a number.")
                          .arg(body.trimmed().left(40), line.key.left(40)));
      cell = GridCell::makeText(QStringLiteral("?"));
      return GridResult::success();
    }
  }
  if (!ok || !std::isfinite(number)) return bad(QStringLiteral("\"%1\" is not a valid number.").arg(body.left(40)));
  number = representable(number);
  if (isIntegerType(code)) number = std::nearbyint(number);
  cell = GridCell::makeNumber(number, code);
  return GridResult::success();
}


// The key a count is kept under: grids before version 2.3 wrote ColCount and
// FixedCols, before 3.1 RowCount and FixedRows; later ones the Absolute* keys.
// The key of the file's own era is taken first, the other when it is missing.
const char* countKey(const RawSection* grid, const QList<int>& version, const QList<int>& renamedIn,
                     const char* oldKey, const char* newKey) {
  const bool old = version < renamedIn;
  const char* first = old ? oldKey : newKey;
  const char* second = old ? newKey : oldKey;
  return grid->value(QLatin1String(first)) || !grid->value(QLatin1String(second)) ? first : second;
}

bool isOldCountKey(const QString& key) {
  for (const char* k : {"ColCount", "RowCount", "FixedCols", "FixedRows"}) {
    if (key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// The About line and the version it gives, from a first look at the file.
bool isLegacyFile(const QList<RawSection>& sections) {
  for (const RawSection& s : sections) {
    if (s.name.compare(u"grid", Qt::CaseInsensitive) != 0) continue;
    QList<int> version;
    const QString* about = s.value(QStringLiteral("About"));
    return about && parseVersion(*about, version) && version < QList<int>{3, 4, 4, 7};
  }
  return false;
}

}  // namespace

GridResult parseGridIni(const QByteArray& bytes, GridTable& out, const GridIniLimits& limits) {
  QList<RawSection> sections;
  if (GridResult r = splitSections(bytes, limits, LineCode::Utf8OrAnsi, sections); !r) return r;
  // Files from grids before 3.4.4.7 are ANSI throughout: read them again so.
  const bool legacy = isLegacyFile(sections);
  if (legacy) {
    sections.clear();
    if (GridResult r = splitSections(bytes, limits, LineCode::Ansi, sections); !r) return r;
  }
  QStringList warnings;

  QHash<QString, const RawSection*> byName;
  for (const RawSection& s : sections) byName.insert(s.name.toLower(), &s);
  const RawSection* grid = byName.value(QStringLiteral("grid"));

  GridTable t;
  const QString* about = grid ? grid->value(QStringLiteral("About")) : nullptr;
  if (!about) {
    return GridResult::failure(QStringLiteral("The file has no grid version ([Grid] About): it is not a grid file."));
  }
  if (!parseVersion(*about, t.fileVersion)) {
    return GridResult::failure(QStringLiteral("The grid version \"%1\" ([Grid] About) is unreadable.").arg(about->left(40)));
  }
  const QList<int>& v = t.fileVersion;
  const QList<int> v23{2, 3, 0, 0}, v31{3, 1, 0, 0};
  if (GridResult r = readCount(grid, countKey(grid, v, v23, "ColCount", "AbsoluteColCount"), 5, limits.maxCols, t.colCount); !r) {
    return r;
  }
  if (GridResult r = readCount(grid, countKey(grid, v, v31, "RowCount", "AbsoluteRowCount"), 5, limits.maxRows, t.rowCount); !r) {
    return r;
  }
  if (GridResult r = readCount(grid, countKey(grid, v, v23, "FixedCols", "AbsoluteFixedCols"), 1, t.colCount, t.fixedCols); !r) {
    return r;
  }
  if (GridResult r = readCount(grid, countKey(grid, v, v31, "FixedRows", "AbsoluteFixedRows"), 1, t.rowCount, t.fixedRows); !r) {
    return r;
  }
  if (const QString* tag = grid->value(QStringLiteral("ExportTag")); tag && !tag->isEmpty()) {
    if (!usableExportTag(*tag)) {
      return GridResult::failure(QStringLiteral("[Grid] ExportTag must not hold a line break."));
    }
    t.exportTag = *tag;
  }
  t.visible = gridInteger(grid, "Visible").value_or(1) != 0;
  t.options = quint32(gridInteger(grid, "Options").value_or(kGridDefaultOptions));
  t.spreadsheetHeaders = gridInteger(grid, "SpreadsheetHeaders").value_or(0) != 0;
  t.color = GridColor(gridInteger(grid, "Color").value_or(t.color));
  t.fixedColor = GridColor(gridInteger(grid, "FixedColor").value_or(t.fixedColor));
  t.selectionColor = GridColor(gridInteger(grid, "SelectionColor").value_or(t.selectionColor));
  for (const GridKeyValue& kv : grid->lines) {
    const GridKeySpec* spec = findGridKey(kv.key);
    if (spec && spec->interpreted) continue;
    if (isOldCountKey(kv.key)) continue;  // written back under the Absolute* names
    t.otherProperties.append(GridKeyValue{spec ? QString::fromLatin1(spec->key) : kv.key, kv.value});
  }

  // Settings and cells, in the order the grid applies them.
  for (const RawSection& s : sections) {
    const QString lower = s.name.toLower();
    if (!isInterpretedSection(lower)) t.otherSections.append(GridSection{s.name, s.lines});
  }
  if (const RawSection* s = byName.value(QStringLiteral("col.color"))) {
    for (const GridKeyValue& kv : s->lines) {
      bool okCol = false, okColor = false;
      const int col = kv.key.toInt(&okCol);
      const qint64 color = kv.value.trimmed().toLongLong(&okColor);
      if (!okCol || !okColor) continue;
      if (col < 0 || col >= t.colCount) return GridResult::failure(QString::fromLatin1(kGridIndexOutOfRange));
      t.columnColors.insert(col, GridColor(color));
    }
  }
  if (const RawSection* s = byName.value(QStringLiteral("formula"))) {
    for (const GridKeyValue& kv : s->lines) {
      int col = 0, row = 0;
      if (GridResult r = cellAddress(s->name, kv, t, col, row); !r) return r;
      QString formula = kv.value;
      if (!t.exportTag.isEmpty()) formula.replace(t.exportTag, kCrLf);
      t.cells.insert(GridTable::cellKey(col, row), GridCell::makeFormula(formula));
    }
  }
  if (const RawSection* s = byName.value(QStringLiteral("value"))) {
    // A cell line of an old grid that does not read is most likely its older cell layout: say so.
    const auto unreadable = [&](GridResult r) {
      if (!legacy || r.error == QLatin1String(kGridIndexOutOfRange)) return r;
      return GridResult::failure(QStringLiteral("%1 (the file was written by grid version %2.%3.%4.%5, whose cell "
                                                "layout this program reads only from version 2.3 on)")
                                     .arg(r.error)
                                     .arg(t.fileVersion[0])
                                     .arg(t.fileVersion[1])
                                     .arg(t.fileVersion[2])
                                     .arg(t.fileVersion[3]));
    };
    for (const GridKeyValue& kv : s->lines) {
      int col = 0, row = 0;
      if (GridResult r = cellAddress(s->name, kv, t, col, row); !r) return unreadable(r);
      GridCell cell;
      if (GridResult r = parseValue(kv, t.exportTag, legacy, cell, warnings); !r) return unreadable(r);
      t.cells.insert(GridTable::cellKey(col, row), cell);
    }
  }
  if (const RawSection* s = byName.value(QStringLiteral("cell.color"))) {
    for (const GridKeyValue& kv : s->lines) {
      int col = 0, row = 0;
      if (GridResult r = cellAddress(s->name, kv, t, col, row); !r) return r;
      bool ok = false;
      const qint64 color = kv.value.trimmed().toLongLong(&ok);
      if (ok) t.cellColors.insert(GridTable::cellKey(col, row), GridColor(color));
    }
  }
  out = std::move(t);
  GridResult result = GridResult::success();
  result.warnings = warnings;
  return result;
}

GridResult GridIniLoad(GridModel& grid, const QString& fileName, const GridIniLimits& limits) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    return GridResult::failure(QStringLiteral("Cannot open \"%1\": %2").arg(fileName, file.errorString()));
  }
  const auto tooLarge = [&] {
    return GridResult::failure(QStringLiteral("\"%1\" is larger than %2 bytes: it is not a grid file.")
                                   .arg(fileName)
                                   .arg(limits.maxFileBytes));
  };
  if (file.size() > limits.maxFileBytes) return tooLarge();
  // Read in pieces so that a file whose size is not known in advance cannot
  // make us allocate more than the limit.
  QByteArray bytes;
  char chunk[65536];
  for (;;) {
    const qint64 n = file.read(chunk, sizeof chunk);
    if (n < 0) return GridResult::failure(QStringLiteral("Cannot read \"%1\": %2").arg(fileName, file.errorString()));
    if (n == 0) break;
    if (bytes.size() + n > limits.maxFileBytes) return tooLarge();
    bytes.append(chunk, n);
  }
  GridTable table;
  GridResult r = parseGridIni(bytes, table, limits);
  if (r) grid.setTable(std::move(table));
  return r;
}

}  // namespace skyfollow
