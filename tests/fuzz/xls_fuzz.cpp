// libFuzzer target for the binary workbook (.xls) reader: any input must be
// read or refused with a message, never crash, and a sheet that was read
// stays within the limits it was read with.
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <cstdint>
#include <cstdlib>

#include "workbook/biff_reader.h"

using namespace skyfollow;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QString path = QStringLiteral("/tmp/skyfollow-xls-fuzz-%1.xls").arg(getpid());
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) {
      return 0;
    }
  }
  WorkbookLimits limits;
  limits.maxCells = 100000;
  WorkbookSheet sheet;
  const GridResult read = readBiffSheet(path, SheetSelector::byIndex(1), limits, sheet);
  if (!read.ok()) {
    if (read.error.isEmpty()) std::abort();
    return 0;
  }
  if (sheet.cells.size() > limits.maxCells || sheet.rows > limits.maxRows || sheet.cols > limits.maxCols) std::abort();
  for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it) {
    if (GridTable::keyCol(it.key()) >= sheet.cols || GridTable::keyRow(it.key()) >= sheet.rows) std::abort();
  }
  return 0;
}
