#pragma once
// Reads a binary workbook (Excel 97-2003 .xls) in a contained child process.
//
// FreeXL, the C library that parses the binary format, is not safe against
// crafted files: a damaged workbook can make it read out of bounds and die.
// So the program never runs it in its own process. The helper program
// skyfollow-xls-reader gets the workbook on its standard input (it opens no
// other file), runs with limits on its address space, CPU time and file
// writes, and answers with the cells in the checked form of biff_reply.h. A
// helper that dies, runs out of time or answers nonsense becomes a failure
// naming the reason; the caller's tables are not touched.
//
// The helper is looked for in $SKYFOLLOW_XLS_READER, beside the program,
// in the tools folder beside it (the build tree) and on the PATH.

#include <QString>

#include "workbook/grid_result.h"
#include "workbook/workbook_sheet.h"

namespace skyfollow {

inline constexpr auto kXlsReaderName = "skyfollow-xls-reader";

struct BiffReaderProcess {
  QString program;                            // empty: findXlsReader()
  int timeoutMs = 30000;                      // wall-clock time for the whole read
  int cpuSeconds = 20;                        // RLIMIT_CPU
  qint64 addressSpaceBytes = 2ll << 30;       // RLIMIT_AS (not under AddressSanitizer)
  qint64 maxReplyBytes = 512ll * 1024 * 1024;  // more than this is nonsense
};

// The helper program's path, or an empty string when there is none.
QString findXlsReader();

// The helper's arguments for a sheet and limits, and their reading back.
QStringList biffReaderArguments(const SheetSelector& selector, const WorkbookLimits& limits);
bool parseBiffReaderArguments(const QStringList& args, SheetSelector& selector, WorkbookLimits& limits);

GridResult readBiffSheetContained(const QString& path, const SheetSelector& selector, const WorkbookLimits& limits,
                                  WorkbookSheet& sheet, const BiffReaderProcess& process = {});

}  // namespace skyfollow
