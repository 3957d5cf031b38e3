// Cost of the tracking controller's decisions. TrackingDecision runs with
// every tracking cycle, up to every 10 ms from the objects window: it must
// stay at comparisons plus, when a flag changes, two picture names.

#include <benchmark/benchmark.h>

#include "app/main_form.h"
#include "rotator/tracking_decision.h"
#include "support/fake_ephemeris.h"
#include "support/fake_serial_port.h"
#include "support/fake_services.h"

namespace {

using namespace skyfollow;

struct Rig {
  test::FakeEphemeris eph;
  test::FixedClock clock;
  test::RecordingMessageBoxes boxes;
  FlagTimers timers;
  test::FakeSerialPort port;
  MainForm form{Services{eph, clock, boxes, timers, port}};

  Rig(ext antennaAz, ext objectAz) {
    applyStartDefaults(form.state);
    form.controller.pictures.setFileCheck([](const QString&) { return QString(); });
    form.state.AutoControlOn = true;
    form.state.AzInd = antennaAz;
    form.state.AzSource = objectAz;
    form.state.ElInd = 30;
    form.state.ElSource = 30.02L;
  }
};

// Antenna on the object: verdicts written, motors idle, AutoControl green.
void BM_TrackingDecision_OnTarget(benchmark::State& st) {
  Rig rig(150, 150.03L);
  for (auto _ : st) {
    rig.form.controller.TrackingDecision();
    benchmark::DoNotOptimize(rig.form.state.MotorCW);
  }
}
BENCHMARK(BM_TrackingDecision_OnTarget);

// Antenna catching up through north: the CW motor keeps running.
void BM_TrackingDecision_Slewing(benchmark::State& st) {
  Rig rig(300, 20);
  for (auto _ : st) {
    rig.form.controller.TrackingDecision();
    benchmark::DoNotOptimize(rig.form.state.MotorCW);
  }
}
BENCHMARK(BM_TrackingDecision_Slewing);

// Worst case: the azimuth motor flips each call (object jumps across the
// antenna), so two arrow pictures change every time.
void BM_TrackingDecision_Flipping(benchmark::State& st) {
  Rig rig(150, 151);
  bool ahead = true;
  for (auto _ : st) {
    rig.form.state.AzSource = ahead ? 151 : 149;
    ahead = !ahead;
    rig.form.controller.TrackingDecision();
    benchmark::DoNotOptimize(rig.form.state.MotorCW);
  }
}
BENCHMARK(BM_TrackingDecision_Flipping);

// The pure decision alone.
void BM_decideTracking(benchmark::State& st) {
  Rig rig(300, 20);
  for (auto _ : st) benchmark::DoNotOptimize(decideTracking(rig.form.state));
}
BENCHMARK(BM_decideTracking);

void BM_HeadingDecision(benchmark::State& st) {
  Rig rig(175, 20);
  rig.form.state.HeadingOn = true;
  rig.form.state.HeadingAz = 250;
  rig.form.state.HeadingEl = 30;
  for (auto _ : st) {
    rig.form.controller.HeadingDecision();
    benchmark::DoNotOptimize(rig.form.state.MotorCW);
  }
}
BENCHMARK(BM_HeadingDecision);

}  // namespace

int main(int argc, char** argv) {
  // The display model and the fakes need no application object.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
