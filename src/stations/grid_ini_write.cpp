/*
 * Turns a GridTable into the INI bytes. serializeGridIni collects sections: a fixed [Windows], a
 * [Grid] built from kGridKeys, the table's fields and otherProperties, the kept sections, then
 * Col.Color, Value, Formula and Cell.Color. It then sorts them by name and joins their lines with
 * CR LF after the byte order mark. GridIniSave hands those bytes to writeFileAtomically.
 * gridIniNumber yields the fixed-width number form used in [Value].
 */
#include "stations/grid_ini.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/atomic_file.h"
#include "stations/grid_ini_format.h"
#include "stations/grid_model.h"

namespace skyfollow {

using namespace gridini;

// 350 traces as follows: "%.14E" gives "3.50000000000000E+02", the exponent reads as 2, and the
// result is " 3.50000000000000E+0002" (23 characters). -0.5 gives "-5.00000000000000E-0001".
QString gridIniNumber(double value) {
  // The largest value whose 15-digit form still reads back as a finite double.
  constexpr double kLargest = 1.79769313486231e308;
  value = representable(value);
  // Zero, NaN, infinities and values that representable turns to 0 all give this zero form.
  if (!std::isfinite(value) || value == 0) return QStringLiteral(" 0.00000000000000E+0000");
  // Anything above kLargest would round up in the 15-digit form and read back as infinity, so it
  // is held at kLargest with its sign.
  value = std::clamp(value, -kLargest, kLargest);
  char buf[48];
  // The sign is written separately, as a blank or "-", so the magnitude is formatted alone.
  std::snprintf(buf, sizeof buf, "%.14E", std::fabs(value));  // d.ddddddddddddddE+xx
  const char* e = std::strchr(buf, 'E');
  const int exponent = std::atoi(e + 1);
  char out[48];
  // "%.*s" copies the mantissa only up to 'E'; the exponent is then padded to four digits.
  std::snprintf(out, sizeof out, "%c%.*sE%c%04d", value < 0 ? '-' : ' ', int(e - buf), buf, exponent < 0 ? '-' : '+',
                std::abs(exponent));
  return QString::fromLatin1(out);
}

QByteArray serializeGridIni(const GridTable& t) {
  QList<GridSection> sections;

  sections.append(GridSection{QStringLiteral("Windows"),
                              {{QStringLiteral("LOGPIXELSX"), QStringLiteral("96")},
                               {QStringLiteral("LOGPIXELSY"), QStringLiteral("96")}}});

  // The same tag is written as ExportTag and used by withTag, so a reader replacing it with CR LF
  // gets the breaks back.
  const QString tag = usableExportTag(t.exportTag) ? t.exportTag : QString::fromLatin1(kGridDefaultExportTag);
  GridSection grid{QStringLiteral("Grid"), {}};
  const auto other = [&](const char* key) -> const QString* {
    for (const GridKeyValue& kv : t.otherProperties) {
      if (kv.key.compare(QLatin1String(key), Qt::CaseInsensitive) == 0) return &kv.value;
    }
    return nullptr;
  };
  for (const GridKeySpec& k : gridKeys()) {
    const QString key = QString::fromLatin1(k.key);
    QString value;
    if (k.interpreted) {
      if (key == u"About") value = QString::fromLatin1(kGridAbout);
      else if (key == u"Visible") value = QString::number(t.visible ? 1 : 0);
      else if (key == u"AbsoluteColCount") value = QString::number(t.colCount);
      else if (key == u"AbsoluteRowCount") value = QString::number(t.rowCount);
      else if (key == u"AbsoluteFixedCols") value = QString::number(t.fixedCols);
      else if (key == u"AbsoluteFixedRows") value = QString::number(t.fixedRows);
      else if (key == u"Color") value = QString::number(t.color);
      else if (key == u"FixedColor") value = QString::number(t.fixedColor);
      else if (key == u"Options") value = QString::number(t.options);
      else if (key == u"SelectionColor") value = QString::number(t.selectionColor);
      else if (key == u"ExportTag") value = tag;
      else if (key == u"SpreadsheetHeaders") value = QString::number(t.spreadsheetHeaders ? 1 : 0);
    } else if (const QString* v = other(k.key)) {
      value = *v;
      // An empty Format and a HorizontalAlignment of 0 are left out, as if absent.
      if (key == u"Format" && value.isEmpty()) continue;
      if (key == u"HorizontalAlignment" && value.trimmed() == u"0") continue;
    } else if (k.defaultValue) {
      value = QString::fromLatin1(k.defaultValue);
    } else {
      continue;
    }
    grid.lines.append({key, value});
  }
  // Keys not in kGridKeys follow the listed ones, in the order the table holds them.
  for (const GridKeyValue& kv : t.otherProperties) {
    if (!findGridKey(kv.key)) grid.lines.append(kv);
  }
  sections.append(grid);

  for (const GridSection& s : t.otherSections) {
    if (!isInterpretedSection(s.name.toLower())) sections.append(s);
  }

  if (!t.columnColors.isEmpty()) {
    GridSection colColor{QStringLiteral("Col.Color"), {}};
    // Sorted so that the output does not depend on hash order.
    QList<int> cols = t.columnColors.keys();
    std::sort(cols.begin(), cols.end());
    for (int c : cols) colColor.lines.append({QString::number(c), QString::number(t.columnColors.value(c))});
    sections.append(colColor);
  }

  const auto address = [](quint64 key) {
    return QStringLiteral("%1 %2").arg(GridTable::keyCol(key)).arg(GridTable::keyRow(key));
  };
  const auto withTag = [&](const QString& text) {
    // Every line break becomes the ExportTag token, lone CR or LF included,
    // so that no cell text can split its line.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar c = text.at(i);
      if (c == u'\r' || c == u'\n') {
        out += tag;
        // Each line break becomes one tag: "a\r\nb\nc" gives "a", tag, "b", tag, "c".
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
      } else {
        out += c;
      }
    }
    return out;
  };
  GridSection values{QStringLiteral("Value"), {}};
  GridSection formulas{QStringLiteral("Formula"), {}};
  for (quint64 key : t.sortedCellKeys()) {
    const GridCell& c = t.cells.value(key);
    // A cell with a formula is written only to [Formula]; its value is not saved.
    if (!c.formula.isEmpty()) {
      formulas.lines.append({address(key), withTag(c.formula)});
      continue;
    }
    QString v;
    switch (c.type) {
      case CellType::Empty: continue;
      case CellType::Null: v = QStringLiteral("001"); break;
      case CellType::Error: v = QStringLiteral("00A%1").arg(c.errorCode); break;
      case CellType::Text:
        v = (c.valueType == kValueText8 ? QStringLiteral("100") : QStringLiteral("008")) + withTag(c.text);
        break;
      case CellType::Number: {
        quint16 code = c.valueType;
        // Zero, codes taken by null, error or text, and codes wider than three hex digits are
        // written as kValueDouble so that they read back as numbers.
        if (code == 0 || code == kValueNull || code == kValueError || code == kValueText || code == kValueText8 ||
            code > 0xFFF) {
          code = kValueDouble;
        }
        // For example, code 5 and 350 give "005 3.50000000000000E+0002".
        v = QStringLiteral("%1").arg(code, 3, 16, QLatin1Char('0')).toUpper() + gridIniNumber(c.number);
        break;
      }
    }
    values.lines.append({address(key), v});
  }
  if (!values.lines.isEmpty()) sections.append(values);
  if (!formulas.lines.isEmpty()) sections.append(formulas);

  if (!t.cellColors.isEmpty()) {
    GridSection cellColor{QStringLiteral("Cell.Color"), {}};
    QList<quint64> keys = t.cellColors.keys();
    std::sort(keys.begin(), keys.end());
    for (quint64 k : keys) cellColor.lines.append({address(k), QString::number(t.cellColors.value(k))});
    sections.append(cellColor);
  }

  // The reader applies sections by name in its own fixed order, so sorting changes no meaning. A
  // stable sort keeps names differing only in case in the order they were added.
  std::stable_sort(sections.begin(), sections.end(), [](const GridSection& a, const GridSection& b) {
    return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
  });

  QString text;
  for (const GridSection& s : sections) {
    text += u'[' + s.name + u']' + kCrLf;
    for (const GridKeyValue& kv : s.lines) text += kv.key + u'=' + kv.value + kCrLf;
    // The blank line after each section is skipped on reading.
    text += kCrLf;
  }
  return kBom + text.toUtf8();
}

GridResult GridIniSave(const GridModel& grid, const QString& fileName) {
  // A reason is returned only when the write fails; on success nothing is returned.
  if (const auto reason = writeFileAtomically(fileName, serializeGridIni(grid.table()))) {
    return GridResult::failure(QStringLiteral("Cannot write \"%1\": %2").arg(fileName, *reason));
  }
  return GridResult::success();
}

}  // namespace skyfollow
