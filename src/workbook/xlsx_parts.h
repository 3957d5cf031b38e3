#pragma once
// Pieces of an Office Open XML workbook that XlsxReader and the sheet parser
// share: XML errors, OOXML texts and cell references, the shared strings and
// the cell styles.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <optional>

#include "workbook/grid_result.h"
#include "workbook/workbook_sheet.h"

namespace skyfollow::xlsx {

// "PART is not well-formed XML: reason (line n)".
GridResult xmlFailure(const QString& part, const QXmlStreamReader& xml);

// Text of an OOXML string: "_xHHHH_" stands for the character HHHH; line
// breaks become CR LF, as the grid keeps them.
QString ooxmlText(const QString& raw);

// "A1" -> column 0, row 0. False for anything else or beyond the sheet limits.
bool parseCellRef(QStringView ref, const WorkbookLimits& lim, int& col, int& row);

// "FFRRGGBB" or "RRGGBB" as a grid colour.
std::optional<GridColor> parseRgb(QStringView argb);

// An on/off attribute ("1", "true"); `whenBare` when the attribute is missing.
bool attrTrue(const QXmlStreamAttributes& a, const char* name, bool whenBare);

// Steps to the next element start; false at the end or on an error.
bool nextStart(QXmlStreamReader& xml);

// The <t> texts of a <si> or <is> element, phonetic runs left out.
QString readRunText(QXmlStreamReader& xml, QStringView container);

GridResult readSharedStrings(const QByteArray& bytes, const QString& part, const WorkbookLimits& lim,
                             QStringList& strings);

// The style of each cell format (cellXfs), as far as it differs from the default font.
GridResult readStyles(const QByteArray& bytes, const QString& part, QList<WorkbookCellStyle>& xfStyles);

}  // namespace skyfollow::xlsx
