// skyfollow-stations: station tables between the grid file, workbooks and CSV.
//
//   skyfollow-stations export TABLE            cells of TABLE (.ini, .xls or .xlsx) as
//                                              "column,row,type,value" lines on standard output
//   skyfollow-stations import SOURCE TARGET    a station table from SOURCE (such CSV lines, a
//                                              .ini or a workbook) written to TARGET (.ini, or
//                                              .xls/.xlsx, written as an Office Open XML workbook)
//
// A workbook's first worksheet is read, whatever its name's extension says about its format.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include "stations/grid_ini.h"
#include "stations/grid_model.h"
#include "stations/grid_xls.h"
#include "stations/station_csv.h"
#include "stations/station_table.h"

using namespace skyfollow;

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: skyfollow-stations export TABLE.ini|TABLE.xls|TABLE.xlsx\n"
               "       skyfollow-stations import SOURCE.csv|SOURCE.ini|SOURCE.xls|SOURCE.xlsx TARGET.ini|TARGET.xls|TARGET.xlsx\n");
  return 2;
}

QString extension(const QString& name) { return QFileInfo(name).suffix().toLower(); }
bool isWorkbookName(const QString& name) { return extension(name) == u"xls" || extension(name) == u"xlsx"; }

bool fail(const QString& message) {
  std::fprintf(stderr, "%s\n", qPrintable(message));
  return false;
}

bool readCsv(const QString& csvName, GridTable& table) {
  QFile in(csvName);
  if (!in.open(QIODevice::ReadOnly)) return fail(QStringLiteral("Cannot open %1: %2").arg(csvName, in.errorString()));
  if (in.size() > GridIniLimits{}.maxFileBytes) {
    return fail(QStringLiteral("%1: larger than %2 bytes").arg(csvName).arg(GridIniLimits{}.maxFileBytes));
  }
  QString error;
  if (!importCellsCsv(in.readAll(), table, &error)) return fail(csvName + QStringLiteral(": ") + error);
  return true;
}

// Any table file: the grid file, a workbook or (for import) CSV lines.
bool readTable(const QString& name, GridTable& table, bool csvAllowed) {
  if (csvAllowed && extension(name) == u"csv") return readCsv(name, table);
  if (isWorkbookName(name)) {
    if (GridResult r = loadWorkbookTable(name, SheetSelector::byIndex(1), stationTableTemplate(0), table); !r) {
      return fail(r.error);
    }
    fitStationTable(table);
    return true;
  }
  GridModel grid;
  if (GridResult r = GridIniLoad(grid, name); !r) return fail(name + QStringLiteral(": ") + r.error);
  table = grid.table();
  return true;
}

int exportCsv(const QString& name) {
  GridTable table;
  if (!readTable(name, table, false)) return 1;
  const QByteArray csv = exportCellsCsv(table);
  const bool written = std::fwrite(csv.constData(), 1, size_t(csv.size()), stdout) == size_t(csv.size());
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}

int importTable(const QString& source, const QString& target) {
  GridTable table;
  if (!readTable(source, table, true)) return 1;
  if (isWorkbookName(target)) {
    if (GridResult r = saveWorkbookTable(table, target); !r) return fail(r.error), 1;
    return 0;
  }
  GridModel grid;
  grid.setTable(std::move(table));
  if (GridResult r = GridIniSave(grid, target); !r) return fail(r.error), 1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() == 2 && args[0] == u"export") return exportCsv(args[1]);
  if (args.size() == 3 && args[0] == u"import") return importTable(args[1], args[2]);
  return usage();
}
