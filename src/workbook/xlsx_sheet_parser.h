#pragma once
// XlsxSheetParser: one worksheet part of an .xlsx into a WorkbookSheet: the
// frozen panes of the first sheet view, column widths, row heights and the
// cells with their values, formulas and styles. A cell outside the sheet
// limits, a shared string that does not exist, a number that is none or more
// cells than the limits allow end the parse with the reason.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include "workbook/grid_result.h"
#include "workbook/workbook_sheet.h"

namespace skyfollow {

class XlsxSheetParser {
 public:
  XlsxSheetParser(const QString& part, const QStringList& strings, const QList<WorkbookCellStyle>& styles,
                  const WorkbookLimits& lim, WorkbookSheet& sheet);

  GridResult parse(const QByteArray& bytes);

 private:
  GridResult bad(const QString& why) const;
  GridResult startRow(const QXmlStreamAttributes& a);
  GridResult readCell(QXmlStreamReader& xml, const QXmlStreamAttributes& a);

  const QString& m_part;
  const QStringList& m_strings;
  const QList<WorkbookCellStyle>& m_styles;
  const WorkbookLimits& m_lim;
  WorkbookSheet& m_sheet;
  int m_row = -1;
  int m_col = -1;
};
}  // namespace skyfollow
