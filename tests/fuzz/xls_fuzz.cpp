// libFuzzer target for binary workbooks (.xls) as the program reads them:
// the content sniffing and size limits of readWorkbookSheet first, then the
// contained helper's reading (FreeXL) run in this process, its answer encoded
// and decoded by the program's own checks. Any input must be read or refused
// with a message, never crash, and a sheet that was read stays within the
// limits. The input is also given to the program's decoder as if it were the
// helper's answer: nonsense must be refused, never believed or crash.
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "workbook/biff_reader.h"
#include "workbook/biff_reply.h"
#include "workbook/workbook_reader.h"

using namespace skyfollow;

namespace {

void checkWithin(const WorkbookSheet& sheet, const WorkbookLimits& limits) {
  if (sheet.cells.size() > limits.maxCells || sheet.rows > limits.maxRows || sheet.cols > limits.maxCols) std::abort();
  for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it) {
    if (GridTable::keyCol(it.key()) >= sheet.cols || GridTable::keyRow(it.key()) >= sheet.rows) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QString path = QStringLiteral("/tmp/skyfollow-xls-fuzz-%1.xls").arg(getpid());
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  WorkbookLimits limits;
  limits.maxCells = 100000;

  WorkbookSheet answered;
  const GridResult decoded = decodeBiffReply(bytes, limits, answered);
  if (decoded.ok()) checkWithin(answered, limits);
  else if (decoded.error.isEmpty()) std::abort();

  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes.data(), bytes.size()) != bytes.size()) {
      return 0;
    }
  }
  const auto inProcess = [](const QString& p, const SheetSelector& s, const WorkbookLimits& l, WorkbookSheet& out) {
    WorkbookSheet read;
    const GridResult r = readBiffSheet(p, s, l, read);
    const QByteArray reply = encodeBiffReply(r, read);
    const GridResult back = decodeBiffReply(reply, l, out);
    if (r.ok() != back.ok() || (r.ok() && out.cells != read.cells)) {
      std::fprintf(stderr, "the helper's answer reads back otherwise: %s\n", qPrintable(back.error));
      std::abort();
    }
    return back;
  };
  WorkbookSheet sheet;
  const GridResult read = readWorkbookSheet(path, SheetSelector::byIndex(1), sheet, limits, inProcess);
  if (!read.ok()) {
    if (read.error.isEmpty()) std::abort();
    return 0;
  }
  checkWithin(sheet, limits);
  return 0;
}
