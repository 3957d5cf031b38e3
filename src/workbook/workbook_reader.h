#pragma once
// Reads one worksheet of a workbook file, whichever of the two formats it is.
//
// The format is told by the file's first bytes, not its name: the compound
// file signature D0 CF 11 E0 A1 B1 1A E1 is a legacy binary workbook (BIFF,
// read by BiffReader), a zip signature "PK" an Office Open XML workbook
// (.xlsx, XlsxReader). A binary workbook is read by the contained helper
// program (contained_biff_reader.h), never in this process.

#include <QByteArray>
#include <QString>
#include <functional>

#include "workbook/grid_result.h"
#include "workbook/workbook_sheet.h"

namespace skyfollow {

enum class WorkbookFormat { Unknown, Biff, OfficeOpenXml };
WorkbookFormat detectWorkbookFormat(QByteArrayView head);

// Reads one sheet of the workbook at `path`; the failure names the file and the reason.
GridResult readWorkbookSheet(const QString& path, const SheetSelector& selector, WorkbookSheet& sheet,
                             const WorkbookLimits& limits = {});

// The same with another reader of binary workbooks in place of the contained
// helper (the fuzz target runs the helper's reading in process).
using BiffSheetReader =
    std::function<GridResult(const QString&, const SheetSelector&, const WorkbookLimits&, WorkbookSheet&)>;
GridResult readWorkbookSheet(const QString& path, const SheetSelector& selector, WorkbookSheet& sheet,
                             const WorkbookLimits& limits, const BiffSheetReader& biff);

}  // namespace skyfollow
