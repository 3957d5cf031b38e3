// Import of a 500-station workbook in both formats (written by python3-openpyxl
// and python3-xlwt) and export of the station table as a workbook. Target:
// each under 100 ms.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "stations/grid_ini.h"
#include "stations/grid_model.h"
#include "stations/grid_xls.h"
#include "stations/station_table.h"

using namespace skyfollow;

namespace {

// Made once, on the first call, because both locals are static: the script writes the workbooks
// into the temporary folder, which lives until the program ends. A failed script is reported on
// stderr, but the folder is returned anyway, so each import then meets the failure through its own
// result.
QTemporaryDir& books() {
  static QTemporaryDir dir;
  static const bool made = [] {
    const int rc = QProcess::execute(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral(SKYFOLLOW_SOURCE_DIR "/tests/stations/workbooks/make_workbooks.py"), dir.path()});
    if (rc != 0) std::fprintf(stderr, "make_workbooks.py failed (%d): python3-openpyxl and python3-xlwt needed\n", rc);
    return rc == 0;
  }();
  (void)made;
  return dir;
}

void importWorkbook(benchmark::State& state, const char* file) {
  const QString path = books().filePath(QString::fromLatin1(file));
  // Built once outside the loop, so only the load itself is timed.
  const GridTable base = stationTableTemplate(0);
  for (auto _ : state) {
    // Declared inside the loop, so each load starts from an empty table.
    GridTable table;
    const GridResult r = loadWorkbookTable(path, SheetSelector::byIndex(1), base, table);
    if (!r) {
      state.SkipWithError(qPrintable(r.error));
      break;
    }
    benchmark::DoNotOptimize(table.cells.size());
  }
}

void BM_ImportXlsx500(benchmark::State& state) { importWorkbook(state, "stations.xlsx"); }
void BM_ImportXls500(benchmark::State& state) { importWorkbook(state, "stations.xls"); }

// The supplied table with 500 stations filled into rows from 460 on.
void BM_ExportXlsx(benchmark::State& state) {
  GridModel grid;
  if (GridResult r = GridIniLoad(grid, QStringLiteral(SKYFOLLOW_SOURCE_DIR "/data/DADORIDOR.ini")); !r) {
    state.SkipWithError(qPrintable(r.error));
    return;
  }
  GridTable t = grid.table();
  // 460 + 500 = 960 rows, so the added rows 460 to 959 fit.
  t.rowCount = 960;
  for (int i = 0; i < 500; ++i) {
    const int row = 460 + i;
    t.cells.insert(GridTable::cellKey(0, row), GridCell::makeText(QStringLiteral("Station %1").arg(i)));
    t.cells.insert(GridTable::cellKey(1, row), GridCell::makeText(QStringLiteral("K%1ABC").arg(i)));
    // Columns 2 to 12 get numbers; for example, i = 61 and c = 2 give 61 % 60 + 2 = 3.
    for (int c = 2; c < 13; ++c) t.cells.insert(GridTable::cellKey(c, row), GridCell::makeNumber(i % 60 + c));
  }
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("ORBISDB.xls"));
  // Each iteration writes over the same file.
  for (auto _ : state) {
    if (GridResult r = saveWorkbookTable(t, path); !r) {
      state.SkipWithError(qPrintable(r.error));
      break;
    }
  }
  // Counts the 13 × 500 = 6500 cells added, plus the shipped cells whose keys they did not
  // replace.
  state.counters["cells"] = double(t.cells.size());
}

BENCHMARK(BM_ImportXlsx500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportXls500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportXlsx)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Arguments the library does not know end the run with exit code 1, before any benchmark runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
