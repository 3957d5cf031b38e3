// Cost of one full tracking cycle as the main window runs it, without painting:
// the time base, the home computation, the DX computation and all display-model
// updates, ending in the tracking decision.
//
//  BM_CycleDxPrecise/3  the target case: DX shown and the track-offset preview
//                       on, so three computations of the precise ephemeris
//  BM_CycleDxPrecise/2  DX shown, preview off (two computations)
//  BM_CycleDxFake       the same cycle on a fake ephemeris: the cycle's own cost
//  BM_CycleDxQtClock    as /3 but on the computer clock and system time zone
//
// The fixed clock moves on half a second per cycle, as Timer1 does, so the
// figures change from one cycle to the next like in a run.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>

#include "app/main_form.h"
#include "core/precise_ephemeris.h"
#include "core/qt_clock.h"
#include "support/fake_ephemeris.h"
#include "support/fake_serial_port.h"
#include "support/fake_services.h"
#include "support/sample_stations.h"

namespace {

using namespace skyfollow;

struct Rig {
  explicit Rig(Ephemeris& eph, Clock& clock) : form(Services{eph, clock, boxes, timers, port}) {
    TrackingState& s = form.state;
    test::setSampleStations(s);
    s.TxFreqKHz = 18.0L;
    s.AutoControlOn = true;
    s.SimulateOn = true;
    form.controller.pictures.setFileCheck([](const QString&) { return QString(); });
  }
  test::RecordingMessageBoxes boxes;
  FlagTimers timers;
  test::FakeSerialPort port;
  MainForm form;
};

void runCycles(benchmark::State& state, Ephemeris& eph, bool preview, bool qtClock) {
  test::FixedClock fixed(encodeDateTime(2026, 3, 14, 20, 0, 0), ZoneInfo{-600, -60, false});
  QtClock system;
  Rig rig(eph, qtClock ? static_cast<Clock&>(system) : static_cast<Clock&>(fixed));
  rig.form.state.TrackOffsetOn = preview;
  DateTime local = fixed.localNow();
  for (auto _ : state) {
    local = addMinutes(local, 0.5 / 60.0);
    fixed.setLocal(local);
    rig.form.cycle.TrackingCycle();
  }
  benchmark::DoNotOptimize(rig.form.state.AzSource);
}

void BM_CycleDxPrecise(benchmark::State& state) {
  static PreciseEphemeris eph;
  runCycles(state, eph, state.range(0) == 3, false);
  state.SetLabel(eph.usesDataFiles() ? "Swiss Ephemeris files" : "Moshier theory");
}
BENCHMARK(BM_CycleDxPrecise)->Arg(3)->Arg(2)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CycleDxFake(benchmark::State& state) {
  test::FakeEphemeris eph;
  eph.elevation = 30;
  eph.doppler = 1234;
  eph.polarity = 10;
  runCycles(state, eph, true, false);
}
BENCHMARK(BM_CycleDxFake)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CycleDxQtClock(benchmark::State& state) {
  static PreciseEphemeris eph;
  runCycles(state, eph, true, true);
}
BENCHMARK(BM_CycleDxQtClock)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
