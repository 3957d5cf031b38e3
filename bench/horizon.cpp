// Cost of an EME plan with the home station's horizon profile: 48 hours with
// a profile of 360 points, one a degree, rising and falling a few degrees
// from point to point (target: under 60 ms of CPU), home alone and with a DX
// station, and the profile's own look-ups.
//
// Each run starts at a different hour so the ephemeris cache cannot help.

#include <benchmark/benchmark.h>

#include <cmath>

#include "core/precise_ephemeris.h"
#include "horizon/horizon_profile.h"
#include "planner/eme_planner.h"

namespace {

using namespace skyfollow;
using namespace skyfollow::planner;

horizon::HorizonProfile ragged360() {
  std::vector<horizon::HorizonPoint> points;
  for (int az = 0; az < 360; ++az) {
    const double el = 6 + 5 * std::sin(az * 3 * M_PI / 180) + 3 * std::sin(az * 1.7);
    points.push_back({static_cast<double>(az), el});
  }
  return horizon::HorizonProfile(points);
}

void runPlan(benchmark::State& state, bool withDx) {
  PreciseEphemeris eph;
  EmePlanner planner(eph);
  PlanRequest r;
  r.home = PlanStation{"PA3XYZ", 52.8123, 6.3961, 15, 1};
  if (withDx) r.dx = PlanStation{"VK2ZAB", -32.99837, 148.26352, 390, 10};
  r.startUtcS = 1797120000;  // 2026-12-13T00:00:00Z
  r.spanS = 48 * 3600;
  r.minElevationDeg = 0;
  r.homeHorizon = ragged360();
  std::size_t windows = 0;
  for (auto _ : state) {
    r.startUtcS += 3637;
    const PlanResult plan = planner.compute(r);
    windows += plan.homeAbove.size();
    benchmark::DoNotOptimize(plan.samples.data());
  }
  state.counters["home_windows"] =
      benchmark::Counter(static_cast<double>(windows), benchmark::Counter::kAvgIterations);
}

void BM_Plan48hProfile360HomeAlone(benchmark::State& state) { runPlan(state, false); }
void BM_Plan48hProfile360OneDx(benchmark::State& state) { runPlan(state, true); }

void BM_ProfileElevationAt(benchmark::State& state) {
  const horizon::HorizonProfile p = ragged360();
  double az = 0, sum = 0;
  for (auto _ : state) {
    sum += p.elevationAt(az);
    az += 7.31;
  }
  benchmark::DoNotOptimize(sum);
}

BENCHMARK(BM_Plan48hProfile360HomeAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plan48hProfile360OneDx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileElevationAt);

}  // namespace

BENCHMARK_MAIN();
