// Cost of an EME plan: the mutual Moon windows of a home and a DX station,
// with every curve the planner window draws and every edge to the second.
//
//  BM_Plan48hOneDx      the target case: 48 hours, one DX station, one-minute
//                       grid (target: under 200 ms)
//  BM_Plan48hHomeAlone  the same without a DX station
//  BM_Plan7dOneDx       a week, as a longer span of the window
//
// Each run starts at a different hour so the ephemeris cache cannot help.

#include <benchmark/benchmark.h>

#include "core/precise_ephemeris.h"
#include "planner/eme_planner.h"

namespace {

using namespace skyfollow;
using namespace skyfollow::planner;

PlanRequest europeAustralia(std::int64_t spanS, bool withDx) {
  PlanRequest r;
  r.home = PlanStation{"PA3XYZ", 52.8123, 6.3961, 15, 1};
  if (withDx) r.dx = PlanStation{"VK2ZAB", -32.99837, 148.26352, 390, 10};
  r.startUtcS = 1797120000;  // 2026-12-13T00:00:00Z
  r.spanS = spanS;
  return r;
}

void runPlan(benchmark::State& state, std::int64_t spanS, bool withDx) {
  PreciseEphemeris eph;
  EmePlanner planner(eph);
  PlanRequest r = europeAustralia(spanS, withDx);
  std::size_t windows = 0;
  for (auto _ : state) {
    r.startUtcS += 3637;
    const PlanResult plan = planner.compute(r);
    windows += plan.windows.size();
    benchmark::DoNotOptimize(plan.samples.data());
  }
  state.counters["windows"] =
      benchmark::Counter(static_cast<double>(windows), benchmark::Counter::kAvgIterations);
}

void BM_Plan48hOneDx(benchmark::State& state) { runPlan(state, 48 * 3600, true); }
void BM_Plan48hHomeAlone(benchmark::State& state) { runPlan(state, 48 * 3600, false); }
void BM_Plan7dOneDx(benchmark::State& state) { runPlan(state, 7 * 86400, true); }

BENCHMARK(BM_Plan48hOneDx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plan48hHomeAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plan7dOneDx)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
