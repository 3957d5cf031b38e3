// CPU cost of the noise meter's audio path: one second of 48 kHz mono audio
// through BandPowerIntegrator (Hann-windowed 4096-point FFTs at 50 %
// overlap, band sum, clip and peak counts, one reading a second), fed in the
// pieces an audio input delivers. `core_share_pct` is the share of one core
// the meter costs while it runs (CPU time per second of audio, in per cent);
// the goal is at most 2 %. The Int16 case adds the conversion of 16-bit
// samples that a PCM stream or a 16-bit sound input needs. (Google Benchmark
// prints the inverted rate with an "s" after it: read it as per cent.)
//
//   bench_noise_audio [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "noise/band_power_integrator.h"

namespace {

using skyfollow::noise::BandPowerIntegrator;
using skyfollow::noise::NoiseReading;

constexpr int kRateHz = 48000;

std::vector<float> noiseSecond() {
  std::mt19937 rng(1);
  std::normal_distribution<float> gauss(0.0f, 0.03f);
  std::vector<float> x(kRateHz);
  for (float& v : x) v = gauss(rng);
  return x;
}

void reportShare(benchmark::State& state) {
  // Inverted iteration rate of 0.01: 100 x CPU seconds per second of audio.
  state.counters["core_share_pct"] =
      benchmark::Counter(0.01, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Argument: samples per piece (480 = the 10 ms an audio input typically delivers).
void BM_BandPowerIntegratorFloat(benchmark::State& state) {
  const std::vector<float> second = noiseSecond();
  const auto piece = static_cast<std::size_t>(state.range(0));
  BandPowerIntegrator integrator(kRateHz);
  integrator.setIntegrationS(1.0);
  std::vector<NoiseReading> readings;
  for (auto _ : state) {
    for (std::size_t at = 0; at < second.size(); at += piece)
      integrator.push(second.data() + at, std::min(piece, second.size() - at), readings);
    benchmark::DoNotOptimize(readings.data());
    readings.clear();
  }
  reportShare(state);
}
BENCHMARK(BM_BandPowerIntegratorFloat)->Arg(480)->Arg(4800)->Unit(benchmark::kMicrosecond);

void BM_BandPowerIntegratorInt16(benchmark::State& state) {
  std::vector<std::int16_t> second(kRateHz);
  {
    const std::vector<float> x = noiseSecond();
    for (std::size_t i = 0; i < x.size(); ++i) second[i] = static_cast<std::int16_t>(x[i] * 32767);
  }
  const std::size_t piece = 480;
  BandPowerIntegrator integrator(kRateHz);
  integrator.setIntegrationS(0.1);  // the shortest integration: the most readings
  std::vector<float> samples(piece);
  std::vector<NoiseReading> readings;
  for (auto _ : state) {
    for (std::size_t at = 0; at < second.size(); at += piece) {
      for (std::size_t i = 0; i < piece; ++i) samples[i] = static_cast<float>(second[at + i]) / 32768.0f;
      integrator.push(samples.data(), piece, readings);
    }
    benchmark::DoNotOptimize(readings.data());
    readings.clear();
  }
  reportShare(state);
}
BENCHMARK(BM_BandPowerIntegratorInt16)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
