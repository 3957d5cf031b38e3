// libFuzzer target for the grid file reader, entered as the program loads a
// file (its size limit first). Any input must be read or refused
// with a message, never crash; a table that was read must write a file that
// reads back and writes the very same bytes again.
#include <unistd.h>

#include <QFile>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "stations/grid_ini.h"
#include "stations/grid_model.h"

using namespace skyfollow;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QString path = QStringLiteral("/tmp/skyfollow-grid-fuzz-%1.ini").arg(getpid());
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) {
      return 0;
    }
  }
  GridModel loaded;
  const GridResult read = GridIniLoad(loaded, path);
  if (!read.ok()) {
    if (read.error.isEmpty()) std::abort();
    return 0;
  }
  GridTable table = loaded.table();

  const QByteArray once = serializeGridIni(table);
  GridTable again;
  const GridResult reread = parseGridIni(once, again);
  if (!reread.ok()) {
    std::fprintf(stderr, "written file does not read back: %s\n", qPrintable(reread.error));
    std::abort();
  }
  if (serializeGridIni(again) != once) {
    std::fprintf(stderr, "written file does not write back the same\n");
    std::abort();
  }

  // What the windows do with a loaded table.
  GridModel grid;
  grid.setTable(std::move(table));
  for (int row = 0; row < std::min(grid.rowTotal(), 8); ++row) {
    for (int col = 0; col < std::min(grid.colCount(), 16); ++col) {
      (void)grid.shownText(col, row);
      (void)grid.effectiveColor(col, row);
    }
  }
  grid.setCurrentCell(0, 1);
  return 0;
}
