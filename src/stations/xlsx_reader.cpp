/*
 * Reads one worksheet of an .xlsx package into a WorkbookSheet: cell values, formulas, frozen
 * panes, column widths, row heights and cell styles that differ from the default. readXlsxSheet
 * opens the zip under the given limits, follows the package relationships to the workbook part,
 * lists its sheets and picks one by the selector, then loads shared strings and styles before
 * SheetParser reads the sheet, since cells resolve against both lists. Every part is read as an
 * XML stream; a malformed part, an out-of-range reference or an exceeded limit ends the read with
 * a failure naming the part.
 */
#include "stations/xlsx_reader.h"

#include <QDir>
#include <QHash>
#include <QStringList>
#include <QXmlStreamReader>

#include <cmath>

#include "stations/zip_archive.h"

namespace skyfollow {

namespace {

// The line break used in every returned text, whatever the file used.
const QString kCrLf = QStringLiteral("\r\n");

// The message names the part, the parser's reason and the line where it stopped.
GridResult xmlFailure(const QString& part, const QXmlStreamReader& xml) {
  return GridResult::failure(QStringLiteral("%1 is not well-formed XML: %2 (line %3)")
                                 .arg(part, xml.errorString())
                                 .arg(xml.lineNumber()));
}

// Text of an OOXML string: "_xHHHH_" stands for the character HHHH, LF for a line break.
QString ooxmlText(const QString& raw) {
  QString out;
  out.reserve(raw.size());
  for (qsizetype i = 0; i < raw.size(); ++i) {
    // An escape needs seven characters from i; "_x0041_" becomes 'A', and i += 6 plus the loop's
    // ++i steps past it. When the four characters are not hex, as in "_xZZZZ_", the underscore is
    // copied and reading goes on.
    if (raw.at(i) == u'_' && i + 6 < raw.size() && raw.at(i + 1) == u'x' && raw.at(i + 6) == u'_') {
      bool ok = false;
      const ushort code = QStringView(raw).sliced(i + 2, 4).toUShort(&ok, 16);
      if (ok) {
        out += QChar(code);
        i += 6;
        continue;
      }
    }
    out += raw.at(i);
  }
  // CRLF and lone CR first become LF, then each LF becomes CRLF, so "a\r\nb\rc" ends with one CRLF
  // per break and no doubled CR.
  out.replace(kCrLf, QStringLiteral("\n"));
  out.replace(u'\r', u'\n');
  out.replace(u'\n', kCrLf);
  return out;
}

// "A1" -> column 0, row 0. False for anything else or beyond the sheet limits.
bool parseCellRef(QStringView ref, const WorkbookLimits& lim, int& col, int& row) {
  qsizetype i = 0;
  qint64 c = 0;
  // At most four ASCII letters form a base-26 column: "AB" gives 1*26 + 2 = 28, stored as column
  // 27.
  while (i < ref.size() && ref.at(i).isLetter() && ref.at(i).unicode() < 128 && i < 4) {
    c = c * 26 + (ref.at(i).toUpper().unicode() - u'A' + 1);
    ++i;
  }
  // Requires at least one letter followed by one to eight characters; a fifth letter stops the
  // letter loop and then fails the digit check below.
  if (i == 0 || i == ref.size() || ref.size() - i > 8) return false;
  qint64 r = 0;
  for (qsizetype j = i; j < ref.size(); ++j) {
    if (ref.at(j) < u'0' || ref.at(j) > u'9') return false;
    r = r * 10 + (ref.at(j).unicode() - u'0');
  }
  // Limits are compared 1-based and the result is made 0-based: "A1" gives column 0, row 0.
  if (c < 1 || c > lim.maxCols || r < 1 || r > lim.maxRows) return false;
  col = int(c - 1);
  row = int(r - 1);
  return true;
}

std::optional<GridColor> parseRgb(QStringView argb) {
  // An 8-digit ARGB value drops its alpha byte; anything that is not then exactly 6 hex digits
  // gives no colour.
  if (argb.size() == 8) argb = argb.sliced(2);
  bool ok = false;
  const uint v = argb.size() == 6 ? argb.toUInt(&ok, 16) : 0;
  if (!ok) return std::nullopt;
  return gridRgb(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
}

bool attrTrue(const QXmlStreamAttributes& a, const char* name, bool whenBare) {
  // A bare element such as <b/> counts as set; with a value only "1" or "true" count, so val="0"
  // or val="false" is false.
  if (!a.hasAttribute(QLatin1String(name))) return whenBare;
  const QStringView v = a.value(QLatin1String(name));
  return v == u"1" || v == u"true";
}

// A part's target relative to the folder of the part that names it.
QString resolveTarget(const QString& fromPart, const QString& target) {
  // A leading "/" names a path from the package root; otherwise "worksheets/sheet1.xml" named by
  // "xl/workbook.xml" becomes "xl/worksheets/sheet1.xml", and cleanPath folds any "../".
  if (target.startsWith(u'/')) return QDir::cleanPath(target.mid(1));
  const qsizetype slash = fromPart.lastIndexOf(u'/');
  const QString folder = slash < 0 ? QString() : fromPart.left(slash + 1);
  return QDir::cleanPath(folder + target);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; the empty name of the package root gives
// "_rels/.rels".
QString relsOf(const QString& part) {
  const qsizetype slash = part.lastIndexOf(u'/');
  return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// Steps through every element start; false at the end or on an error.
bool nextStart(QXmlStreamReader& xml) {
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement) return true;
  }
  return false;
}

struct Relationship {
  QString type;
  QString target;  // resolved part name
};

GridResult readRels(ZipArchive& zip, const QString& part, QHash<QString, Relationship>& rels) {
  const QString name = relsOf(part);
  // A part without a relationships file simply has no relationships.
  if (!zip.contains(name)) return GridResult::success();
  QByteArray bytes;
  if (!zip.read(name, bytes)) return GridResult::failure(zip.error());
  QXmlStreamReader xml(bytes);
  while (nextStart(xml)) {
    if (xml.name() == u"Relationship") {
      const auto a = xml.attributes();
      const QString target = a.value(QLatin1String("Target")).toString();
      // External targets (hyperlinks) are no parts of the package.
      if (a.value(QLatin1String("TargetMode")) == u"External") continue;
      // Keyed by Id; a repeated Id keeps the later entry.
      rels.insert(a.value(QLatin1String("Id")).toString(), Relationship{a.value(QLatin1String("Type")).toString(), resolveTarget(part, target)});
    }
  }
  if (xml.hasError()) return xmlFailure(name, xml);
  return GridResult::success();
}

QString readRunText(QXmlStreamReader& xml, QStringView container) {
  // Concatenates the <t> texts of a <si> or <is>, leaving out phonetic runs.
  QString text;
  // Counts nesting so that <t> inside phonetic runs is left out; reading stops at the container's
  // own end tag.
  int phonetic = 0;
  while (!xml.atEnd()) {
    const auto token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      if (xml.name() == u"rPh") ++phonetic;
      else if (xml.name() == u"t" && phonetic == 0) text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
    } else if (token == QXmlStreamReader::EndElement) {
      if (xml.name() == u"rPh") --phonetic;
      else if (xml.name() == container) break;
    }
  }
  return text;
}

GridResult readSharedStrings(const QByteArray& bytes, const QString& part, const WorkbookLimits& lim,
                             QStringList& strings) {
  QXmlStreamReader xml(bytes);
  while (nextStart(xml)) {
    if (xml.name() != u"si") continue;
    // Checked before appending, so exactly maxStrings strings are accepted and the next one fails.
    if (strings.size() >= lim.maxStrings) {
      return GridResult::failure(QStringLiteral("%1 holds more than %2 strings").arg(part).arg(lim.maxStrings));
    }
    // readRunText consumes up to </si>, so nextStart resumes after it; strings keep file order,
    // which is the index that cells use.
    strings.append(ooxmlText(readRunText(xml, u"si")));
  }
  if (xml.hasError()) return xmlFailure(part, xml);
  return GridResult::success();
}

struct FontSpec {
  QString name;
  double size = 0;
  int style = 0;
  std::optional<GridColor> color;
};

// The style of each cell format (cellXfs), as far as it differs from the default font.
GridResult readStyles(const QByteArray& bytes, const QString& part, QList<WorkbookCellStyle>& xfStyles) {
  QXmlStreamReader xml(bytes);
  QList<FontSpec> fonts;
  QList<std::optional<GridColor>> fills;
  // Font, fill and xf elements count only inside their own list, so the xf entries of cellStyleXfs
  // and the fonts and fills of dxfs are ignored.
  enum class In { None, Fonts, Fills, CellXfs } in = In::None;
  while (!xml.atEnd()) {
    const auto token = xml.readNext();
    if (token == QXmlStreamReader::EndElement) {
      if (xml.name() == u"fonts" || xml.name() == u"fills" || xml.name() == u"cellXfs") in = In::None;
      continue;
    }
    if (token != QXmlStreamReader::StartElement) continue;
    const QStringView n = xml.name();
    const auto a = xml.attributes();
    if (n == u"fonts") in = In::Fonts;
    else if (n == u"fills") in = In::Fills;
    else if (n == u"cellXfs") in = In::CellXfs;
    else if (in == In::Fonts && n == u"font") fonts.append(FontSpec{});
    else if (in == In::Fonts && !fonts.isEmpty()) {
      FontSpec& f = fonts.last();
      if (n == u"name") f.name = a.value(QLatin1String("val")).toString();
      else if (n == u"sz") f.size = a.value(QLatin1String("val")).toDouble();
      else if (n == u"b" && attrTrue(a, "val", true)) f.style |= kFontBold;
      else if (n == u"i" && attrTrue(a, "val", true)) f.style |= kFontItalic;
      else if (n == u"strike" && attrTrue(a, "val", true)) f.style |= kFontStrikeOut;
      else if (n == u"u" && a.value(QLatin1String("val")) != u"none") f.style |= kFontUnderline;
      else if (n == u"color" && a.hasAttribute(QLatin1String("rgb"))) f.color = parseRgb(a.value(QLatin1String("rgb")));
    } else if (in == In::Fills && n == u"fill") {
      fills.append(std::nullopt);
    } else if (in == In::Fills && n == u"patternFill" && !fills.isEmpty()) {
      // GridColor(-1) marks a fill that is not solid, so its fgColor is skipped and no fill is
      // applied; a fill with no patternFill stays nullopt.
      if (a.value(QLatin1String("patternType")) != u"solid") fills.last() = GridColor(-1);  // marker: not solid
    } else if (in == In::Fills && n == u"fgColor" && !fills.isEmpty() && fills.last() != GridColor(-1)) {
      if (a.hasAttribute(QLatin1String("rgb"))) fills.last() = parseRgb(a.value(QLatin1String("rgb")));
    } else if (in == In::CellXfs && n == u"xf") {
      // Styles are kept as differences from font 0; value() gives a default FontSpec or nullopt
      // for an index out of range. Style bits of the base font are removed: a bold base and a bold
      // italic font give italic only.
      const FontSpec base = fonts.value(0);
      const FontSpec f = fonts.value(a.value(QLatin1String("fontId")).toInt());
      const std::optional<GridColor> fill = fills.value(a.value(QLatin1String("fillId")).toInt());
      WorkbookCellStyle s;
      if (f.name != base.name) s.fontName = f.name;
      if (f.size != base.size) s.fontSize = f.size;
      s.fontStyle = f.style & ~base.style;
      if (f.color != base.color) s.fontColor = f.color;
      if (fill && *fill != GridColor(-1)) s.fill = fill;
      // One entry per xf, in order, so a cell's s attribute indexes this list.
      xfStyles.append(s);
    }
  }
  if (xml.hasError()) return xmlFailure(part, xml);
  return GridResult::success();
}

struct SheetEntry {
  QString name;
  QString relId;
};

GridResult readWorkbookPart(const QByteArray& bytes, const QString& part, QList<SheetEntry>& sheets, int& activeTab) {
  QXmlStreamReader xml(bytes);
  while (nextStart(xml)) {
    const auto a = xml.attributes();
    // activeTab is a 0-based position in the sheet list and stays 0 when the attribute is absent.
    if (xml.name() == u"workbookView" && a.hasAttribute(QLatin1String("activeTab"))) {
      activeTab = a.value(QLatin1String("activeTab")).toInt();
    } else if (xml.name() == u"sheet") {
      // r:id: the relationship namespace's "id" attribute.
      QString rid;
      // name() is the local name, so r:id matches whatever its prefix, while sheetId does not.
      for (const QXmlStreamAttribute& at : a) {
        if (at.name() == u"id") rid = at.value().toString();
      }
      sheets.append(SheetEntry{a.value(QLatin1String("name")).toString(), rid});
    }
  }
  if (xml.hasError()) return xmlFailure(part, xml);
  return GridResult::success();
}

class SheetParser {
 public:
  SheetParser(const QString& part, const QStringList& strings, const QList<WorkbookCellStyle>& styles,
              const WorkbookLimits& lim, WorkbookSheet& sheet)
      : m_part(part), m_strings(strings), m_styles(styles), m_lim(lim), m_sheet(sheet) {}

  GridResult parse(const QByteArray& bytes) {
    QXmlStreamReader xml(bytes);
    bool firstView = true;
    while (nextStart(xml)) {
      const QStringView n = xml.name();
      const auto a = xml.attributes();
      if (n == u"sheetView") {
        // Only the first sheetView is read; later ones are skipped whole so their panes cannot
        // overwrite its frozen rows and columns.
        if (!firstView) xml.skipCurrentElement();
        firstView = false;
      } else if (n == u"pane") {
        const QStringView state = a.value(QLatin1String("state"));
        if (state == u"frozen" || state == u"frozenSplit") {
          // Split counts are read as decimals, truncated and kept within the sheet limits.
          m_sheet.frozenCols = std::clamp(int(a.value(QLatin1String("xSplit")).toDouble()), 0, m_lim.maxCols);
          m_sheet.frozenRows = std::clamp(int(a.value(QLatin1String("ySplit")).toDouble()), 0, m_lim.maxRows);
        }
      } else if (n == u"col") {
        // min and max are 1-based and stored 0-based; a missing max gives 0 and sets no column,
        // and a col without width sets nothing.
        const int first = std::max(a.value(QLatin1String("min")).toInt(), 1);
        const int last = std::min(a.value(QLatin1String("max")).toInt(), m_lim.maxCols);
        const int px = columnCharsToPixels(a.value(QLatin1String("width")).toDouble());
        if (a.hasAttribute(QLatin1String("width"))) {
          for (int c = first; c <= last; ++c) m_sheet.colWidthsPx.insert(c - 1, px);
        }
      } else if (n == u"row") {
        if (GridResult r = startRow(a); !r) return r;
      } else if (n == u"c") {
        if (GridResult r = readCell(xml, a); !r) return r;
      }
    }
    if (xml.hasError()) return xmlFailure(m_part, xml);
    return GridResult::success();
  }

 private:
  // Prefixes the part name to the reason.
  GridResult bad(const QString& why) const { return GridResult::failure(QStringLiteral("%1: %2").arg(m_part, why)); }

  // An explicit r sets the row (1-based in the file); without one the row follows the previous
  // row. The column resets so unreferenced cells start at column 0.
  GridResult startRow(const QXmlStreamAttributes& a) {
    if (a.hasAttribute(QLatin1String("r"))) {
      bool ok = false;
      const qint64 r = a.value(QLatin1String("r")).toLongLong(&ok);
      if (!ok || r < 1 || r > m_lim.maxRows) {
        // left(20) keeps an oversized value from filling the message.
        return bad(QStringLiteral("row %1 is outside the sheet (1 to %2)").arg(a.value(QLatin1String("r")).left(20)).arg(m_lim.maxRows));
      }
      m_row = int(r - 1);
    } else {
      ++m_row;
      if (m_row >= m_lim.maxRows) return bad(QStringLiteral("more than %1 rows").arg(m_lim.maxRows));
    }
    m_col = -1;
    if (a.hasAttribute(QLatin1String("ht"))) {
      // Heights in points are converted to pixels; a result of zero or less is not stored.
      if (const int px = rowPointsToPixels(a.value(QLatin1String("ht")).toDouble()); px > 0) m_sheet.rowHeightsPx.insert(m_row, px);
    }
    return GridResult::success();
  }

  GridResult readCell(QXmlStreamReader& xml, const QXmlStreamAttributes& a) {
    // Without r the cell sits right after the previous one; a cell before any row element lands in
    // row 0.
    int col = m_col + 1;
    int row = std::max(m_row, 0);
    if (a.hasAttribute(QLatin1String("r"))) {
      if (!parseCellRef(a.value(QLatin1String("r")), m_lim, col, row)) {
        return bad(QStringLiteral("cell %1 is outside the sheet (A1 to %2 columns, %3 rows)")
                       .arg(a.value(QLatin1String("r")).left(20))
                       .arg(m_lim.maxCols)
                       .arg(m_lim.maxRows));
      }
    } else if (col >= m_lim.maxCols) {
      return bad(QStringLiteral("more than %1 columns").arg(m_lim.maxCols));
    }
    m_col = col;
    const QString type = a.value(QLatin1String("t")).toString();
    const int styleIndex = a.value(QLatin1String("s")).toInt();
    QString value, formula, inlineText;
    bool hasValue = false, hasFormula = false, hasInline = false;
    while (!xml.atEnd()) {
      const auto token = xml.readNext();
      if (token == QXmlStreamReader::EndElement && xml.name() == u"c") break;
      if (token != QXmlStreamReader::StartElement) continue;
      if (xml.name() == u"v") {
        value = xml.readElementText();
        // Whitespace alone counts as no cached value.
        hasValue = !value.trimmed().isEmpty();  // <v></v>: no cached value
      } else if (xml.name() == u"f") {
        formula = xml.readElementText();
        hasFormula = !formula.isEmpty();
      } else if (xml.name() == u"is") {
        // readRunText consumes up to </is>, so the loop goes on to </c>.
        inlineText = readRunText(xml, u"is");
        hasInline = true;
      }
    }
    if (xml.hasError()) return xmlFailure(m_part, xml);

    GridCell cell;
    // Inline strings use only <is>; a <v> in such a cell is ignored.
    if (type == u"inlineStr") {
      if (hasInline) cell = GridCell::makeText(ooxmlText(inlineText));
    } else if (hasValue) {
      if (type == u"s") {
        bool ok = false;
        const int i = value.trimmed().toInt(&ok);
        // The index must name a string read earlier; a workbook with no shared strings part fails
        // on any t="s" cell with a value.
        if (!ok || i < 0 || i >= m_strings.size()) {
          return bad(QStringLiteral("cell %1 names shared string %2, which does not exist")
                         .arg(a.value(QLatin1String("r")).left(20), value.left(20)));
        }
        cell = GridCell::makeText(m_strings.at(i));
      } else if (type == u"str" || type == u"d") {
        cell = GridCell::makeText(ooxmlText(value));
      } else if (type == u"b") {
        // Booleans become 1 or 0 marked kValueBoolean.
        cell = GridCell::makeNumber(value.trimmed() == u"1" || value.trimmed() == u"true" ? 1 : 0, kValueBoolean);
      } else if (type == u"e") {
        cell = GridCell::makeError(workbookErrorCode(value.trimmed()));
      } else {
        bool ok = false;
        const double v = value.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v)) {
          return bad(QStringLiteral("cell %1 holds \"%2\", which is not a number").arg(a.value(QLatin1String("r")).left(20), value.left(20)));
        }
        cell = GridCell::makeNumber(v);
      }
    }
    const qint32 errorLiteral = workbookErrorCode(formula.trimmed());
    // A formula that reads back as the text of the error code it maps to becomes that error; any
    // other formula keeps the cached value and gains a leading "=".
    if (hasFormula && workbookErrorText(errorLiteral).compare(formula.trimmed(), Qt::CaseInsensitive) == 0) {
      // "=#N/A": an error value written as the formula that gives it.
      cell = GridCell::makeError(errorLiteral);
    } else if (hasFormula) {
      if (cell.type == CellType::Empty) cell.type = CellType::Text;  // a formula without a cached value shows nothing
      cell.formula = u'=' + formula;
    }
    // value() gives the default style for an index out of range, as when no styles part was read.
    const WorkbookCellStyle style = m_styles.value(styleIndex);
    if (!cell.isEmpty()) {
      if (m_sheet.cells.size() >= m_lim.maxCells) {
        return bad(QStringLiteral("more than %1 cells hold a value").arg(m_lim.maxCells));
      }
      m_sheet.cells.insert(GridTable::cellKey(col, row), cell);
    }
    if (!style.isDefault()) {
      if (m_sheet.styles.size() >= m_lim.maxCells) return bad(QStringLiteral("more than %1 styled cells").arg(m_lim.maxCells));
      m_sheet.styles.insert(GridTable::cellKey(col, row), style);
    }
    // A formatted cell counts in the used range even when it is empty, as in the spreadsheet programs.
    if (!cell.isEmpty() || styleIndex > 0) m_sheet.extendTo(col, row);
    return GridResult::success();
  }

  // The parser holds references only, so everything it was built with must outlive it;
  // readXlsxSheet uses it as a temporary.
  const QString& m_part;
  const QStringList& m_strings;
  const QList<WorkbookCellStyle>& m_styles;
  const WorkbookLimits& m_lim;
  WorkbookSheet& m_sheet;
  // -1 before any row or cell, so the first unreferenced row is 0 and the first cell column 0.
  int m_row = -1;
  int m_col = -1;
};

// Relationship types are matched by suffix, so any namespace before these endings matches.
const QString kRelOfficeDocument = QStringLiteral("/officeDocument");
const QString kRelWorksheet = QStringLiteral("/worksheet");
const QString kRelSharedStrings = QStringLiteral("/sharedStrings");
const QString kRelStyles = QStringLiteral("/styles");

// Returns the first match in hash order, or an empty name when none matches.
QString findRel(const QHash<QString, Relationship>& rels, const QString& typeSuffix) {
  for (const Relationship& r : rels) {
    if (r.type.endsWith(typeSuffix)) return r.target;
  }
  return {};
}

}  // namespace

GridResult readXlsxSheet(const QString& path, const SheetSelector& selector, const WorkbookLimits& lim,
                         WorkbookSheet& out) {
  // Caps the number of entries, the size of each part and the total unpacked bytes.
  ZipArchive zip(ZipArchive::Limits{lim.maxZipEntries, lim.maxPartBytes, lim.maxUnpackedBytes});
  if (!zip.open(path)) return GridResult::failure(zip.error());

  QHash<QString, Relationship> rootRels;
  if (GridResult r = readRels(zip, QString(), rootRels); !r) return r;
  QString workbookPart = findRel(rootRels, kRelOfficeDocument);
  // Falls back to the usual workbook path when the root relationships name none.
  if (workbookPart.isEmpty()) workbookPart = QStringLiteral("xl/workbook.xml");
  if (!zip.contains(workbookPart)) {
    return GridResult::failure(QStringLiteral("it is a zip file but holds no workbook (%1 is missing)").arg(workbookPart));
  }
  QByteArray bytes;
  if (!zip.read(workbookPart, bytes)) return GridResult::failure(zip.error());
  QList<SheetEntry> sheets;
  int activeTab = 0;
  if (GridResult r = readWorkbookPart(bytes, workbookPart, sheets, activeTab); !r) return r;
  QHash<QString, Relationship> rels;
  if (GridResult r = readRels(zip, workbookPart, rels); !r) return r;

  // Active uses the 0-based activeTab, Index is 1-based, and Name compares without case, the last
  // of repeated names winning.
  int chosen = -1;
  switch (selector.kind) {
    case SheetSelector::Kind::Active: chosen = activeTab; break;
    case SheetSelector::Kind::Index: chosen = selector.index - 1; break;
    case SheetSelector::Kind::Name:
      for (int i = 0; i < sheets.size(); ++i) {
        if (sheets[i].name.compare(selector.name, Qt::CaseInsensitive) == 0) chosen = i;
      }
      break;
  }
  // Any choice outside the list fails, including every choice in a workbook with no sheets.
  if (chosen < 0 || chosen >= sheets.size()) {
    return GridResult::failure(QStringLiteral("the workbook has no %1 (it has %2 worksheets)")
                                   .arg(selector.describe())
                                   .arg(sheets.size()));
  }
  // An unknown relId yields an empty target, reported as a missing part.
  const QString sheetPart = rels.value(sheets[chosen].relId).target;
  if (sheetPart.isEmpty() || !zip.contains(sheetPart)) {
    return GridResult::failure(QStringLiteral("the part of worksheet \"%1\" is missing").arg(sheets[chosen].name));
  }

  // Strings and styles must be loaded before the sheet, because SheetParser resolves cells against
  // them.
  QStringList strings;
  const QString stringsPart = findRel(rels, kRelSharedStrings);
  if (!stringsPart.isEmpty() && zip.contains(stringsPart)) {
    if (!zip.read(stringsPart, bytes)) return GridResult::failure(zip.error());
    if (GridResult r = readSharedStrings(bytes, stringsPart, lim, strings); !r) return r;
  }
  QList<WorkbookCellStyle> styles;
  const QString stylesPart = findRel(rels, kRelStyles);
  if (!stylesPart.isEmpty() && zip.contains(stylesPart)) {
    if (!zip.read(stylesPart, bytes)) return GridResult::failure(zip.error());
    if (GridResult r = readStyles(bytes, stylesPart, styles); !r) return r;
  }

  if (!zip.read(sheetPart, bytes)) return GridResult::failure(zip.error());
  WorkbookSheet sheet;
  if (GridResult r = SheetParser(sheetPart, strings, styles, lim, sheet).parse(bytes); !r) return r;
  // out is assigned only after the whole sheet parsed, so a failure leaves it as it was.
  out = std::move(sheet);
  return GridResult::success();
}

}  // namespace skyfollow
