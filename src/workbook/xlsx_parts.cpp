/*
 * Helpers for reading the XML parts of an .xlsx package: error reports, OOXML text, A1 references,
 * RGB colours, on/off attributes and element stepping, plus the shared-string and style readers.
 * readSharedStrings fills a list whose positions are the indices that cells name. readStyles
 * collects fonts and fills, then turns each cellXfs entry into a WorkbookCellStyle measured
 * against font 0, so its positions match a cell's style index. Each reader parses the given bytes
 * with its own QXmlStreamReader and keeps nothing between calls.
 */
#include "workbook/xlsx_parts.h"

#include <cmath>

namespace skyfollow::xlsx {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// One <font> while the styles part is read; style gathers kFont bits, and color stays empty unless
// an rgb attribute parses.
struct FontSpec {
  QString name;
  double size = 0;
  int style = 0;
  std::optional<GridColor> color;
};

}  // namespace

// Only meaningful once hasError() is true: the message carries the reader's own error text and
// line.
GridResult xmlFailure(const QString& part, const QXmlStreamReader& xml) {
  return GridResult::failure(
      QStringLiteral("%1 is not well-formed XML: %2 (line %3)").arg(part, xml.errorString()).arg(xml.lineNumber()));
}

// Text of an OOXML string: "_xHHHH_" stands for the character HHHH, LF for a line break.
QString ooxmlText(const QString& raw) {
  QString out;
  out.reserve(raw.size());
  for (qsizetype i = 0; i < raw.size(); ++i) {
    // Needs the closing underscore at i+6; if the four characters between are not hex, the
    // underscore is copied as it is and scanning goes on. Example: "_x0041_" becomes "A".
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
  // CR LF collapses to LF and a lone CR becomes LF first, so the last step gives exactly one CR LF
  // per break: "a\r\nb\rc" ends as "a\r\nb\r\nc", with the first break not doubled.
  out.replace(kCrLf, QStringLiteral("\n"));
  out.replace(u'\r', u'\n');
  out.replace(u'\n', kCrLf);
  return out;
}

// "A1" -> column 0, row 0. False for anything else or beyond the sheet limits.
bool parseCellRef(QStringView ref, const WorkbookLimits& lim, int& col, int& row) {
  qsizetype i = 0;
  qint64 c = 0;
  // Bijective base 26 over at most four ASCII letters, lower case accepted: "AB" is 1*26+2 = 28,
  // which is column 27.
  while (i < ref.size() && ref.at(i).isLetter() && ref.at(i).unicode() < 128 && i < 4) {
    c = c * 26 + (ref.at(i).toUpper().unicode() - u'A' + 1);
    ++i;
  }
  // No letters, no digits or more than eight digits fail; a fifth letter lands in the digit part
  // and fails there.
  if (i == 0 || i == ref.size() || ref.size() - i > 8) return false;
  qint64 r = 0;
  for (qsizetype j = i; j < ref.size(); ++j) {
    if (ref.at(j) < u'0' || ref.at(j) > u'9') return false;
    r = r * 10 + (ref.at(j).unicode() - u'0');
  }
  if (c < 1 || c > lim.maxCols || r < 1 || r > lim.maxRows) return false;
  col = int(c - 1);
  row = int(r - 1);
  return true;
}

std::optional<GridColor> parseRgb(QStringView argb) {
  // Eight digits lose their first two (alpha): "FF336699" gives red 0x33, green 0x66 and blue
  // 0x99. Any other length or a non-hex digit gives no colour.
  if (argb.size() == 8) argb = argb.sliced(2);
  bool ok = false;
  const uint v = argb.size() == 6 ? argb.toUInt(&ok, 16) : 0;
  if (!ok) return std::nullopt;
  return gridRgb(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
}

bool attrTrue(const QXmlStreamAttributes& a, const char* name, bool whenBare) {
  if (!a.hasAttribute(QLatin1String(name))) return whenBare;
  const QStringView v = a.value(QLatin1String(name));
  return v == u"1" || v == u"true";
}

// Steps through every element start; false at the end or on an error.
bool nextStart(QXmlStreamReader& xml) {
  // Stops at the end and on an error alike, so callers check hasError() afterwards to tell the two
  // apart.
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement) return true;
  }
  return false;
}

QString readRunText(QXmlStreamReader& xml, QStringView container) {
  // Concatenates the <t> texts of a <si> or <is>, leaving out phonetic runs.
  QString text;
  // Depth of rPh nesting, so a <t> inside phonetic runs is skipped. The loop stops at the
  // container's end tag, so it must be called right after the container's start.
  int phonetic = 0;
  while (!xml.atEnd()) {
    const auto token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      if (xml.name() == u"rPh")
        ++phonetic;
      else if (xml.name() == u"t" && phonetic == 0)
        text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
    } else if (token == QXmlStreamReader::EndElement) {
      if (xml.name() == u"rPh")
        --phonetic;
      else if (xml.name() == container)
        break;
    }
  }
  return text;
}

GridResult readSharedStrings(const QByteArray& bytes, const QString& part, const WorkbookLimits& lim,
                             QStringList& strings) {
  QXmlStreamReader xml(bytes);
  while (nextStart(xml)) {
    if (xml.name() != u"si") continue;
    // Checked before appending, so at most maxStrings entries come in.
    if (strings.size() >= lim.maxStrings) {
      return GridResult::failure(QStringLiteral("%1 holds more than %2 strings").arg(part).arg(lim.maxStrings));
    }
    strings.append(ooxmlText(readRunText(xml, u"si")));
  }
  if (xml.hasError()) return xmlFailure(part, xml);
  return GridResult::success();
}

// The style of each cell format (cellXfs), as far as it differs from the default font.
GridResult readStyles(const QByteArray& bytes, const QString& part, QList<WorkbookCellStyle>& xfStyles) {
  QXmlStreamReader xml(bytes);
  QList<FontSpec> fonts;
  QList<std::optional<GridColor>> fills;
  // An element's meaning depends on the section it sits in, and each section's end tag resets the
  // state.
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
    if (n == u"fonts")
      in = In::Fonts;
    else if (n == u"fills")
      in = In::Fills;
    else if (n == u"cellXfs")
      in = In::CellXfs;
    else if (in == In::Fonts && n == u"font")
      fonts.append(FontSpec{});
    else if (in == In::Fonts && !fonts.isEmpty()) {
      // Children fill the latest <font>. b, i and strike without val count as on, and u counts
      // unless val is "none", so a bare <u/> means underline.
      FontSpec& f = fonts.last();
      if (n == u"name")
        f.name = a.value(QLatin1String("val")).toString();
      else if (n == u"sz")
        f.size = a.value(QLatin1String("val")).toDouble();
      else if (n == u"b" && attrTrue(a, "val", true))
        f.style |= kFontBold;
      else if (n == u"i" && attrTrue(a, "val", true))
        f.style |= kFontItalic;
      else if (n == u"strike" && attrTrue(a, "val", true))
        f.style |= kFontStrikeOut;
      else if (n == u"u" && a.value(QLatin1String("val")) != u"none")
        f.style |= kFontUnderline;
      else if (n == u"color" && a.hasAttribute(QLatin1String("rgb")))
        f.color = parseRgb(a.value(QLatin1String("rgb")));
    } else if (in == In::Fills && n == u"fill") {
      fills.append(std::nullopt);
    } else if (in == In::Fills && n == u"patternFill" && !fills.isEmpty()) {
      // GridColor(-1) marks a non-solid pattern so that a later fgColor is ignored; the xf step
      // never keeps the marker as a fill.
      if (a.value(QLatin1String("patternType")) != u"solid") fills.last() = GridColor(-1);  // marker: not solid
    } else if (in == In::Fills && n == u"fgColor" && !fills.isEmpty() && fills.last() != GridColor(-1)) {
      if (a.hasAttribute(QLatin1String("rgb"))) fills.last() = parseRgb(a.value(QLatin1String("rgb")));
    } else if (in == In::CellXfs && n == u"xf") {
      // value() gives a default entry for an out-of-range id, and a missing id attribute reads as
      // 0.
      const FontSpec base = fonts.value(0);
      const FontSpec f = fonts.value(a.value(QLatin1String("fontId")).toInt());
      const std::optional<GridColor> fill = fills.value(a.value(QLatin1String("fillId")).toInt());
      WorkbookCellStyle s;
      if (f.name != base.name) s.fontName = f.name;
      if (f.size != base.size) s.fontSize = f.size;
      // Bits the default font already has are dropped: with a bold default, a bold italic font
      // keeps only italic.
      s.fontStyle = f.style & ~base.style;
      if (f.color != base.color) s.fontColor = f.color;
      if (fill && *fill != GridColor(-1)) s.fill = fill;
      xfStyles.append(s);
    }
  }
  if (xml.hasError()) return xmlFailure(part, xml);
  return GridResult::success();
}

}  // namespace skyfollow::xlsx
