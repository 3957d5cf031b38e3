#pragma once
// The answer of the contained binary-workbook reader (skyfollow-xls-reader)
// to the program: one worksheet's cells in a small length-prefixed form that
// the program checks against its limits before it believes a byte of it.
//
//   "SFXLS1\n"                      magic
//   'E' u32 n, n bytes UTF-8        the reader's refusal, or
//   'K' u32 cols, u32 rows, u32 count, then count cells:
//       u32 col, u32 row, 'N' f64 | 'T' u32 n, n bytes UTF-8
//
// Integers and numbers little-endian. Nothing may follow the last cell.

#include <QByteArray>

#include "workbook/grid_result.h"
#include "workbook/workbook_sheet.h"

namespace skyfollow {

// Longest text of one cell (a spreadsheet cell holds 32,767 characters) and of a refusal.
inline constexpr quint32 kBiffReplyMaxText = 131072;
inline constexpr quint32 kBiffReplyMaxMessage = 4096;

QByteArray encodeBiffReply(const GridResult& result, const WorkbookSheet& sheet);

// The sheet of a reply, or the reader's refusal (as given), or a failure
// saying why the reply makes no sense.
GridResult decodeBiffReply(QByteArrayView reply, const WorkbookLimits& limits, WorkbookSheet& sheet);

}  // namespace skyfollow
