// The station database window: the fast find over the shipped table (660
// rows; target at most 50 us median) and opening the window with the table
// loaded (target under 100 ms): the table read from "DADORIDOR.ini", the
// window shown and painted once.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include "stations/fast_find.h"
#include "stations/grid_ini.h"
#include "stations/grid_model.h"
#include "stations/station_form.h"
#include "support/fake_services.h"
#include "ui/station_window.h"

namespace {

using namespace skyfollow;

const QString kShipped = QStringLiteral(SKYFOLLOW_SOURCE_DIR "/data/DADORIDOR.ini");

GridModel& shippedGrid() {
  static GridModel grid;
  static const bool loaded = GridIniLoad(grid, kShipped).ok();
  if (!loaded) std::abort();
  return grid;
}

// The scan of the window's find: a query near the end of the list, and one that no row has
// (the whole table compared, segments included).
void BM_FastFindScan(benchmark::State& state, const char* query) {
  const FindColumns columns = findColumns(shippedGrid());
  const QString q = asciiUpper(QString::fromLatin1(query));
  for (auto _ : state) benchmark::DoNotOptimize(fastFindRow(columns, q));
}
BENCHMARK_CAPTURE(BM_FastFindScan, new_zealand, "ZL")->Unit(benchmark::kMicrosecond)->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_FastFindScan, no_match, "QQ9QQ")->Unit(benchmark::kMicrosecond)->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The whole find of the window for a full call sign: the scan finds nothing,
// the country file's rules name the entity and its row is found.
void BM_FastFindCallSign(benchmark::State& state) {
  TrackingState st;
  DisplayModel main;
  test::RecordingMessageBoxes boxes;
  StationForm form(StationFormLinks{st, main, boxes, {}});
  CallsignLookup lookup;
  if (!lookup.load(QString::fromLatin1(kPackagedCtyPath))) {
    state.SkipWithError("no cty.dat");
    return;
  }
  form.setCallsignLookup(std::move(lookup));
  form.grid.setTable(shippedGrid().table());
  for (auto _ : state) {
    form.FindQuery = QStringLiteral("VK2ABC");
    benchmark::DoNotOptimize(form.FastFind());
  }
}
// The first find after the table changed also takes the compared texts afresh.
void BM_FastFindAfterReload(benchmark::State& state) {
  GridModel& grid = shippedGrid();
  const QString q = QStringLiteral("QQ9QQ");
  for (auto _ : state) benchmark::DoNotOptimize(fastFindRow(findColumns(grid), q));
}
BENCHMARK(BM_FastFindAfterReload)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

BENCHMARK(BM_FastFindCallSign)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_OpenStationWindow(benchmark::State& state) {
  QTemporaryDir dir;
  const QString previous = QDir::currentPath();
  QFile::copy(kShipped, dir.filePath(QString::fromLatin1(kStationFileName)));
  QDir::setCurrent(dir.path());
  TrackingState st;
  DisplayModel main;
  test::RecordingMessageBoxes boxes;
  StationForm form(StationFormLinks{st, main, boxes, {}});
  QWidget mainWindow;
  TForm2 window(form, &mainWindow);
  for (auto _ : state) {
    form.ReloadTable();
    form.Open();
    benchmark::DoNotOptimize(window.grab());
    state.PauseTiming();
    window.hide();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  QDir::setCurrent(previous);
}
BENCHMARK(BM_OpenStationWindow)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
