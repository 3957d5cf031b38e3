/*
 * Reads one worksheet from an .xlsx. The root relationships name the workbook part
 * (xl/workbook.xml when none does), which lists the sheets and the active tab. The workbook's own
 * relationships turn the chosen sheet's id into its part and locate the shared strings and styles.
 * Those two are read before the sheet because XlsxSheetParser resolves string and style indices as
 * it meets cells. `out` is assigned only once the whole parse succeeds.
 */
#include "workbook/xlsx_reader.h"

#include <QDir>
#include <QHash>
#include <QStringList>
#include <QXmlStreamReader>

#include "workbook/xlsx_parts.h"
#include "workbook/xlsx_sheet_parser.h"
#include "workbook/zip_archive.h"

namespace skyfollow {

using namespace xlsx;

namespace {

// A part's target relative to the folder of the part that names it.
QString resolveTarget(const QString& fromPart, const QString& target) {
  // A leading slash means the package root. Otherwise "worksheets/sheet1.xml" named from
  // "xl/workbook.xml" becomes "xl/worksheets/sheet1.xml", with ".." folded by cleanPath.
  if (target.startsWith(u'/')) return QDir::cleanPath(target.mid(1));
  const qsizetype slash = fromPart.lastIndexOf(u'/');
  const QString folder = slash < 0 ? QString() : fromPart.left(slash + 1);
  return QDir::cleanPath(folder + target);
}

QString relsOf(const QString& part) {
  const qsizetype slash = part.lastIndexOf(u'/');
  // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and the empty root part name gives
  // "_rels/.rels".
  return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

struct Relationship {
  QString type;
  QString target;  // resolved part name
};

GridResult readRels(ZipArchive& zip, const QString& part, QHash<QString, Relationship>& rels) {
  const QString name = relsOf(part);
  // A part without a relationships part is not an error; rels stays as it was.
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
      rels.insert(a.value(QLatin1String("Id")).toString(),
                  Relationship{a.value(QLatin1String("Type")).toString(), resolveTarget(part, target)});
    }
  }
  if (xml.hasError()) return xmlFailure(name, xml);
  return GridResult::success();
}

// Kept in <sheet> order, the order that the active tab and the 1-based index refer to.
struct SheetEntry {
  QString name;
  QString relId;
};

GridResult readWorkbookPart(const QByteArray& bytes, const QString& part, QList<SheetEntry>& sheets, int& activeTab) {
  QXmlStreamReader xml(bytes);
  while (nextStart(xml)) {
    const auto a = xml.attributes();
    if (xml.name() == u"workbookView" && a.hasAttribute(QLatin1String("activeTab"))) {
      activeTab = a.value(QLatin1String("activeTab")).toInt();
    } else if (xml.name() == u"sheet") {
      // r:id: the relationship namespace's "id" attribute.
      QString rid;
      for (const QXmlStreamAttribute& at : a) {
        // Matched by local name, so any prefix bound to the relationship namespace works.
        if (at.name() == u"id") rid = at.value().toString();
      }
      sheets.append(SheetEntry{a.value(QLatin1String("name")).toString(), rid});
    }
  }
  if (xml.hasError()) return xmlFailure(part, xml);
  return GridResult::success();
}

// Matched as suffixes of the relationship type, whatever namespace URI comes before them.
const QString kRelOfficeDocument = QStringLiteral("/officeDocument");
const QString kRelSharedStrings = QStringLiteral("/sharedStrings");
const QString kRelStyles = QStringLiteral("/styles");

QString findRel(const QHash<QString, Relationship>& rels, const QString& typeSuffix) {
  // Hash order is unspecified, so when several relationships share a type, any one of them may be
  // returned.
  for (const Relationship& r : rels) {
    if (r.type.endsWith(typeSuffix)) return r.target;
  }
  return {};
}

}  // namespace

GridResult readXlsxSheet(const QString& path, const SheetSelector& selector, const WorkbookLimits& lim,
                         WorkbookSheet& out) {
  ZipArchive zip(ZipArchive::Limits{lim.maxZipEntries, lim.maxPartBytes, lim.maxUnpackedBytes});
  if (!zip.open(path)) return GridResult::failure(zip.error());

  QHash<QString, Relationship> rootRels;
  // The empty part name reads the package's root relationships.
  if (GridResult r = readRels(zip, QString(), rootRels); !r) return r;
  QString workbookPart = findRel(rootRels, kRelOfficeDocument);
  if (workbookPart.isEmpty()) workbookPart = QStringLiteral("xl/workbook.xml");
  if (!zip.contains(workbookPart)) {
    return GridResult::failure(
        QStringLiteral("it is a zip file but holds no workbook (%1 is missing)").arg(workbookPart));
  }
  QByteArray bytes;
  if (!zip.read(workbookPart, bytes)) return GridResult::failure(zip.error());
  QList<SheetEntry> sheets;
  int activeTab = 0;
  if (GridResult r = readWorkbookPart(bytes, workbookPart, sheets, activeTab); !r) return r;
  QHash<QString, Relationship> rels;
  if (GridResult r = readRels(zip, workbookPart, rels); !r) return r;

  // Stays -1 when no name matches. Names compare case-insensitively and the last match wins; Index
  // is 1-based, so index 1 is sheet 0.
  int chosen = -1;
  switch (selector.kind) {
    case SheetSelector::Kind::Active:
      chosen = activeTab;
      break;
    case SheetSelector::Kind::Index:
      chosen = selector.index - 1;
      break;
    case SheetSelector::Kind::Name:
      for (int i = 0; i < sheets.size(); ++i) {
        if (sheets[i].name.compare(selector.name, Qt::CaseInsensitive) == 0) chosen = i;
      }
      break;
  }
  // One check covers every selector kind, an out-of-range active tab included.
  if (chosen < 0 || chosen >= sheets.size()) {
    return GridResult::failure(
        QStringLiteral("the workbook has no %1 (it has %2 worksheets)").arg(selector.describe()).arg(sheets.size()));
  }
  // An unknown relationship id gives an empty target, which fails below.
  const QString sheetPart = rels.value(sheets[chosen].relId).target;
  if (sheetPart.isEmpty() || !zip.contains(sheetPart)) {
    return GridResult::failure(QStringLiteral("the part of worksheet \"%1\" is missing").arg(sheets[chosen].name));
  }

  QStringList strings;
  const QString stringsPart = findRel(rels, kRelSharedStrings);
  // Both parts are optional. Without them the lists stay empty, so a cell naming a shared string
  // then fails in the parser and every cell gets the default style.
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
  // Parsed into a local sheet so that `out` keeps its content when the parse fails.
  WorkbookSheet sheet;
  if (GridResult r = XlsxSheetParser(sheetPart, strings, styles, lim, sheet).parse(bytes); !r) return r;
  out = std::move(sheet);
  return GridResult::success();
}

}  // namespace skyfollow
