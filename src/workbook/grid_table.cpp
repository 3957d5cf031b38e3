/*
 * Builds grid cells of each kind and turns cells into the text a grid shows. The make functions
 * set type and value together. makeFormula keeps the formula text and gives the cell a value only
 * when the formula is a single quoted text or a finite number. gridShownText chooses by type,
 * using gridGeneralNumber for numbers and fixed names for error codes. GridTable's lookup, key
 * sorting and trimming all work on the sparse cell hash keyed by cellKey.
 */
#include "workbook/grid_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace skyfollow {

GridCell GridCell::makeText(const QString& text) {
  GridCell c;
  c.type = CellType::Text;
  c.text = text;
  return c;
}

GridCell GridCell::makeNumber(double value, quint16 valueType) {
  GridCell c;
  if (!std::isfinite(value)) {
    // The file's number form has no room for infinities or NaN: keep the
    // cell readable as a null value instead of writing a number that does not read back.
    c.type = CellType::Null;
    return c;
  }
  c.type = CellType::Number;
  c.number = value;
  c.valueType = valueType;
  return c;
}

GridCell GridCell::makeNull() {
  GridCell c;
  c.type = CellType::Null;
  return c;
}

GridCell GridCell::makeError(qint32 code) {
  GridCell c;
  c.type = CellType::Error;
  c.errorCode = code;
  return c;
}

// The grid has no formula engine: a formula that is a single constant
// ("=12.5", "=\"text\"") takes that value; any other formula shows its own text.
GridCell GridCell::makeFormula(const QString& formula) {
  GridCell c;
  c.formula = formula;
  c.type = CellType::Text;
  c.text = formula;
  // Text without a leading '=' keeps itself as shown text, with formula still set.
  if (!formula.startsWith(u'=')) return c;
  const QString body = formula.mid(1).trimmed();
  // The outer quotes go and doubled quotes collapse: ="a""b" shows a"b, and the cell stays Text.
  if (body.size() >= 2 && body.startsWith(u'"') && body.endsWith(u'"')) {
    c.text = body.mid(1, body.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return c;
  }
  bool ok = false;
  const double v = body.toDouble(&ok);
  if (ok && std::isfinite(v)) {
    c.type = CellType::Number;
    c.number = v;
    c.valueType = kValueDouble;
    c.text.clear();
  }
  return c;
}

QString gridGeneralNumber(double value) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  if (value == 0) return QStringLiteral("0");

  // 15 significant digits, then the shortest layout of them.
  char buf[48];
  // "%.14e" gives one digit, a point, 14 digits, 'e' and a signed exponent. 1234.5 gives
  // 1.23450000000000e+03: p[0] and p[2..15] are the 15 digits, and p+17 is "+03", which becomes 3.
  std::snprintf(buf, sizeof buf, "%.14e", value);
  const bool negative = buf[0] == '-';
  const char* p = buf + (negative ? 1 : 0);
  QString digits;
  digits += QLatin1Char(p[0]);
  for (int i = 2; i < 16; ++i) digits += QLatin1Char(p[i]);
  const int exponent = std::atoi(p + 17);
  while (digits.size() > 1 && digits.endsWith(u'0')) digits.chop(1);

  QString out;
  if (negative) out += u'-';
  // Exponents of 15 or more, or below -5, use E form: 1.5e-7 gives digits 15 and exponent -7,
  // which makes 1.5E-7.
  if (exponent >= 15 || exponent < -5) {
    out += digits.at(0);
    if (digits.size() > 1) out += u'.' + digits.mid(1);
    out += u'E' + QString::number(exponent);
  } else if (exponent >= 0) {
    // Digits 12345 with exponent 3 give four integer digits, 1234.5; digits 1 with exponent 1 are
    // padded to 10.
    const int intDigits = exponent + 1;
    if (digits.size() <= intDigits) {
      out += digits + QString(intDigits - digits.size(), u'0');
    } else {
      out += digits.left(intDigits) + u'.' + digits.mid(intDigits);
    }
  } else {
    // Digits 123 with exponent -3 give "0.", two zeros and 123, which is 0.00123.
    out += QStringLiteral("0.") + QString(-exponent - 1, u'0') + digits;
  }
  return out;
}

// Unknown codes show as "#ERROR" and the number, not as #VALUE! like workbookErrorText.
static QString errorText(qint32 code) {
  // Spreadsheet error values keep their usual names; other codes show as a number.
  switch (code) {
    case 2000: return QStringLiteral("#NULL!");
    case 2007: return QStringLiteral("#DIV/0!");
    case 2015: return QStringLiteral("#VALUE!");
    case 2023: return QStringLiteral("#REF!");
    case 2029: return QStringLiteral("#NAME?");
    case 2036: return QStringLiteral("#NUM!");
    case 2042: return QStringLiteral("#N/A");
    default: return QStringLiteral("#ERROR %1").arg(code);
  }
}

QString gridShownText(const GridCell& cell) {
  switch (cell.type) {
    case CellType::Text: return cell.text;
    case CellType::Number: return gridGeneralNumber(cell.number);
    case CellType::Error: return errorText(cell.errorCode);
    // Empty and Null cells show an empty string.
    case CellType::Empty:
    case CellType::Null: break;
  }
  return {};
}

// A missing cell returns a shared, default-built Empty cell, so the reference stays valid after
// the call.
const GridCell& GridTable::cell(int col, int row) const {
  static const GridCell empty;
  const auto it = cells.constFind(cellKey(col, row));
  return it == cells.constEnd() ? empty : *it;
}

// cellKey puts the row in the high 32 bits, so ascending key order is row-major.
QList<quint64> GridTable::sortedCellKeys() const {
  QList<quint64> keys = cells.keys();
  std::sort(keys.begin(), keys.end());
  return keys;
}

// A negative position read from a key comes back as a negative int and counts as outside. Column
// colours are checked against colCount only.
void GridTable::dropOutside() {
  const auto outsideKey = [this](quint64 key) { return !inRange(keyCol(key), keyRow(key)); };
  cells.removeIf([&](const auto& it) { return outsideKey(it.key()); });
  cellColors.removeIf([&](const auto& it) { return outsideKey(it.key()); });
  columnColors.removeIf([&](const auto& it) { return it.key() < 0 || it.key() >= colCount; });
}

}  // namespace skyfollow
