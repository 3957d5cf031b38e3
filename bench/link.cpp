// Interface link figures:
//  - packet to reply: from a complete position packet handed to the link to
//    its command line handed to the port, per packet over 10,000 packets
//    (p50, p99, max in microseconds; target p99 <= 100 us);
//  - line noise: 10 MB of random bytes through the framing and packet
//    reading; the largest framing buffer seen (must stay below 1024) and the
//    replies sent (must be 0).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "app/main_form.h"
#include "support/fake_ephemeris.h"
#include "support/fake_serial_port.h"
#include "support/fake_services.h"

namespace {

using namespace skyfollow;
using Clock = std::chrono::steady_clock;

struct Rig {
  test::FakeEphemeris eph;
  test::FixedClock clock;
  test::RecordingMessageBoxes boxes;
  FlagTimers timers;
  test::FakeSerialPort port;
  MainForm form{Services{eph, clock, boxes, timers, port}};
  Rig() {
    applyStartDefaults(form.state);
    form.state.AzSource = 210.5L;
    form.state.ElSource = -1.25L;
    form.link.open();
  }
};

void BM_PacketToReply(benchmark::State& state) {
  Rig rig;
  constexpr int kPackets = 10000;
  std::vector<QByteArray> packets;
  for (int i = 0; i < kPackets; ++i)
    packets.push_back("A " + QByteArray::number(100 + (i % 2000) / 10.0, 'f', 1) + " " +
                      QByteArray::number(10 + (i % 700) / 10.0, 'f', 1) + " 0\r");
  std::vector<double> us;
  us.reserve(kPackets);
  Clock::time_point start, replied;
  rig.port.onWrite = [&](const QByteArray&) { replied = Clock::now(); };
  for (auto _ : state) {
    us.clear();
    for (const QByteArray& p : packets) {
      start = Clock::now();
      rig.port.inject(p);
      us.push_back(std::chrono::duration<double, std::micro>(replied - start).count());
      rig.form.state.MotorCW = !rig.form.state.MotorCW;
    }
    rig.port.writes.clear();
  }
  std::sort(us.begin(), us.end());
  state.counters["p50_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[us.size() * 99 / 100];
  state.counters["max_us"] = us.back();
  state.SetItemsProcessed(state.iterations() * kPackets);
}
BENCHMARK(BM_PacketToReply)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LineNoise10MB(benchmark::State& state) {
  std::mt19937 rng(1296);
  std::uniform_int_distribution<int> byte(0, 255), size(1, 2048);
  std::vector<QByteArray> chunks;
  qsizetype total = 0;
  while (total < 10 * 1024 * 1024) {
    QByteArray c(size(rng), '\0');
    for (char& ch : c) ch = static_cast<char>(byte(rng));
    total += c.size();
    chunks.push_back(std::move(c));
  }
  qsizetype largest = 0;
  qsizetype replies = 0;
  for (auto _ : state) {
    Rig rig;
    for (const QByteArray& c : chunks) {
      rig.port.inject(c);
      largest = std::max(largest, rig.form.link.framer().buffer().size());
    }
    replies += rig.port.writes.size();
  }
  state.counters["largest_buffer"] = static_cast<double>(largest);
  state.counters["replies"] = static_cast<double>(replies);
  state.SetBytesProcessed(state.iterations() * total);
}
BENCHMARK(BM_LineNoise10MB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
